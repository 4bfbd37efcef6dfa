#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

/// The communication log: one row per frame sent or chunk received, byte by byte, at most 500 rows.
/// The link appends to it; a grid model shows it. It knows nothing of grids, models or the port.
class CommLog final : public QObject {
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
    /// Bytes kept of the longest row since the log was last cleared.
    int widest() const { return m_widest; }
    /// Text of byte column column (1-based) of row: "STX", "CR", "LF" or the character; empty past the end.
    QString cellText(int row, int column) const;
    /// The text a byte shows as.
    static QString byteText(char byte);

Q_SIGNALS:
    /// A row of width bytes is about to be appended as row row.
    void aboutToAppend(int row, int width);
    /// Row row has been appended; for a model of the log, before anyone else hears of the row.
    void appended(int row);
    /// The row just written, to be scrolled into view.
    void activeRowChanged(int row);
    void aboutToClear();
    void cleared();

private:
    struct Row {
        QString label;
        QByteArray bytes;
    };
    QList<Row> m_rows;
    int m_widest = 0;
};
