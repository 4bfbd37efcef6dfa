#pragma once
#include "viewer/SampleStore.h"
#include "viewer/ViewerTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

/// The X-axis range and the samples of the store inside it, with their X labels in the current
/// format: what the chart, the data list and the exports show. Values and labels are read through
/// the store (no copies); entry k is the k-th selected sample in store order. A copy is cheap and
/// shares the store and the list of indices: a snapshot that a later load or range leaves as it is.
/// Knows no window.
///
/// Samples whose time text is not a date and time are in the selection after a load (the whole
/// file) but outside every range that ApplyRange filters. In a file out of time order the selection
/// is exactly the samples inside the range, and labels always belong to the selected samples.
class SelectedRange {
public:
    /// Time texts of the range ends ("YYYY-MM-DD HH:MM:SS"); set these, then call ApplyRange.
    QString RangeStart;
    QString RangeEnd;

    /// Selects the whole store (after a load): the range is FirstTime..LastTime, labels DateTime.
    void selectAll(std::shared_ptr<const SampleStore> store);
    /// selectAll for a store that begins with every sample of the current one (a file read on as it
    /// grows): what is known of the time order of those samples is kept, so that a range applied
    /// next reads only the new ones.
    void selectLonger(std::shared_ptr<const SampleStore> longer);
    /// Selects the samples whose time lies in RangeStart..RangeEnd, both ends included, and labels
    /// them in the current format. When no sample lies there (or a bound is not a date and time) the
    /// selection stays as it was and false is returned; only the two range texts have changed.
    bool ApplyRange();
    /// Labels the current selection in format; values are not touched.
    void Relabel(XLabelFormat format);
    XLabelFormat format() const { return m_format; }

    qsizetype Count() const { return m_indices ? qsizetype(m_indices->size()) : m_last - m_first + 1; }
    /// Store indices (from 0) of the first and the last selected sample; 0 and -1 when none.
    qsizetype FirstIndex() const { return m_first; }
    qsizetype LastIndex() const { return m_last; }
    /// The store index of entry k.
    qsizetype storeIndex(qsizetype k) const { return m_indices ? (*m_indices)[std::size_t(k)] : m_first + k; }
    /// True when the selection is the run FirstIndex..LastIndex of the store without holes.
    bool isRun() const { return !m_indices; }

    double PV(qsizetype k) const { return m_store->PV()[std::size_t(storeIndex(k))]; }
    double SV(qsizetype k) const { return m_store->SV()[std::size_t(storeIndex(k))]; }
    double MV(qsizetype k) const { return m_store->MV()[std::size_t(storeIndex(k))]; }
    QString XLabel(qsizetype k) const;
    /// The label's bytes appended to out, without building a QString.
    void appendXLabel(qsizetype k, QByteArray& out) const;

    /// The store the selection reads; never null after selectAll.
    const SampleStore* store() const { return m_store.get(); }
    std::shared_ptr<const SampleStore> sharedStore() const { return m_store; }

private:
    void setOrigin();
    /// Whether every sample has a date and time and none is earlier than the one before; learnt
    /// once per store and then only for the samples added since.
    bool timesAscending();

    std::shared_ptr<const SampleStore> m_store = std::make_shared<SampleStore>();
    qsizetype m_first = 0, m_last = -1;
    std::shared_ptr<const std::vector<qsizetype>> m_indices; ///< null when the selection is a run
    XLabelFormat m_format = XLabelFormat::DateTime;
    std::optional<qint64> m_origin; ///< the time elapsed labels count from
    qsizetype m_orderKnown = 0;     ///< leading samples of the store whose order was looked at
    bool m_ascending = true;        ///< of those samples
};
