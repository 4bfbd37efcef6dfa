/*
 * Writes one timestamped text line per frame to a file opened for appending. open() binds the
 * file, and record() stamps each frame with the shared clock and a direction tag, renders it
 * through spell(), and flushes. close() flushes and releases the file, and record() does nothing
 * until open() has succeeded.
 */
#include "FrameLog.h"

#include "shared/Clock.h"

bool FrameLog::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return true;
    if (error)
        *error = m_file.errorString();
    return false;
}

QString FrameLog::spell(const QByteArray& bytes)
{
    QString text;
    for (char ch : bytes) {
        // Each byte is taken as unsigned, so bytes 0x80 and above land in the <xNN> branch instead
        // of comparing as negative; 0x1B becomes <x1B> and 0xE9 becomes <xE9>.
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0x02)
            text += QLatin1String("<STX>");
        else if (b == 0x0D)
            text += QLatin1String("<CR>");
        else if (b == 0x0A)
            text += QLatin1String("<LF>");
        else if (b < 0x20 || b >= 0x7F)
            text += QStringLiteral("<x%1>").arg(QString::number(b, 16).toUpper().rightJustified(2, u'0'));
        else
            text += QLatin1Char(ch);
    }
    return text;
}

void FrameLog::record(const char* direction, const QByteArray& bytes)
{
    if (!m_file.isOpen())
        return;
    const QString line = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u' '
        + QLatin1String(direction) + u' ' + spell(bytes) + u'\n';
    m_file.write(line.toUtf8());
    // Flushed line by line so that a log can be followed while the host runs.
    m_file.flush();
}

void FrameLog::close()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}
