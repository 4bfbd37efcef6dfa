/*
 * LogGridModel passes the log through unchanged, except that it answers header size hints with two
 * fixed sizes. LogCellDelegate draws only a cell's centred text, using a GridTextCache.
 */
#include "link/ui/LogGridLook.h"

#include <QPainter>

void LogGridModel::setSectionSizes(QSize rowHeader, QSize columnHeader)
{
    m_rowHeader = rowHeader;
    m_columnHeader = columnHeader;
}

QVariant LogGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Every section gets the same size, whatever its number; until setSectionSizes is called, both
    // sizes are invalid QSize values.
    if (role == Qt::SizeHintRole)
        return orientation == Qt::Vertical ? m_rowHeader : m_columnHeader;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void LogCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty cell is not painted at all: no background, no selection.
    if (text.isEmpty())
        return;
    // The cache keeps laid-out text for each text and font, so repeated byte texts are laid out
    // once.
    const QStaticText& laid = m_texts.text(text, option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawStaticText(alignedTextPosition(option.rect, laid.size(), Qt::AlignCenter), laid);
}
