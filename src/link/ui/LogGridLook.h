#pragma once
#include "grid/GridTextCache.h"

#include <QIdentityProxyModel>
#include <QSize>
#include <QStyledItemDelegate>

/// The log as the log grid shows it: every header section has a fixed size, so the headers never
/// measure 500 row labels or 512 column numbers again when a row arrives. Knows nothing of the log.
class LogGridModel final : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setSectionSizes(QSize rowHeader, QSize columnHeader);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QSize m_rowHeader;
    QSize m_columnHeader;
};

/// Paints a log cell as its centred text only, from a cache of the few texts a byte can show: a row
/// arrives with every frame and the style's full item painting is too dear for that.
class LogCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable GridTextCache m_texts;
};
