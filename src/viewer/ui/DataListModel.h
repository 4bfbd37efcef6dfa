#pragma once
#include "viewer/SelectedRange.h"

#include <QAbstractTableModel>
#include <QColor>
#include <memory>

class ExportSamples;

/// The data list's table, read in place from the viewer's arrays (nothing is copied per cell):
/// "Date / Time", "PV", "SV", "MV" of the selected range, or of the whole file with the rows inside
/// the range on #FFFFC0. NoValue shows as an empty cell. Each fill takes the viewer's range anew
/// while it is still of the file the list opened on; once another file has been loaded the list
/// keeps the rows it had, never mixing two files. Knows no window.
class DataListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class View { SelectedRange, AllData };
    static inline const QColor kHighlight{0xFF, 0xFF, 0xC0};

    explicit DataListModel(const SelectedRange& range, QObject* parent = nullptr);
    /// Several files: the rows of their union table instead (both views alike, nothing highlighted).
    void setSeveral(std::shared_ptr<const ExportSamples> samples);
    void setView(View view); ///< fills the table again
    View view() const { return m_view; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool highlighted(int row) const;

    const SelectedRange& m_live;
    SelectedRange m_range; ///< what the rows show, taken from m_live at each fill of the same file
    View m_view = View::SelectedRange;
    std::shared_ptr<const ExportSamples> m_several;
};
