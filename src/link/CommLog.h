#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

/// The communication log: one row per frame sent or chunk received, byte by byte. A grid shows it;
/// the log knows nothing of the grid or of the port.
class CommLog final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 500;
    static constexpr int kMaxByteColumns = 512;

    explicit CommLog(QObject* parent = nullptr);

    /// Appends one row ("Send" or "Recv" and the bytes, of which the first 512 are kept); the 501st row
    /// clears the log first.
    void LogFrame(const QString& label, const QByteArray& bytes);
    void clear();

    int rows() const { return int(m_rows.size()); }
    QString label(int row) const { return m_rows.value(row).label; }
    QByteArray bytes(int row) const { return m_rows.value(row).bytes; }
    /// Text of byte column column (1-based) of row: "STX", "CR", "LF" or the character; empty past the end.
    QString cellText(int row, int column) const;
    /// The text a byte shows as.
    static QString byteText(char byte);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    /// The row just written, to be scrolled into view.
    void activeRowChanged(int row);

private:
    struct Row {
        QString label;
        QByteArray bytes;
    };
    QList<Row> m_rows;
    int m_columns = 0;
};
