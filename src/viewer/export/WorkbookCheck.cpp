/*
 * Reads a written zip workbook back through pread and returns the first problem as a text, with an
 * empty text meaning success. verify takes the file size from fstat and has readDirectory turn the
 * central directory into Entry records. It then passes each entry to unpack, which copies or
 * inflates the entry's bytes in pieces into a callback while summing their CRC-32 and length.
 * Sheet parts feed a SheetScan that counts row tags and keeps the last bytes; every other part is
 * gathered whole and parsed as XML.
 */
#include "viewer/export/WorkbookCheck.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace WorkbookCheck {
namespace {

constexpr qint64 kChunk = 1 << 18;
/// Parts other than the sheets are a few kilobytes; one far larger is not what was written.
constexpr qsizetype kMaxSmallPart = 16 << 20;
// The trailing space keeps the row tag from matching longer tag names that begin with "<row".
constexpr std::string_view kRow = "<row ";
constexpr std::string_view kSheetEnd = "</worksheet>";

quint16 le16(const unsigned char* p)
{
    return quint16(p[0] | p[1] << 8);
}
quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint64 le64(const unsigned char* p)
{
    return quint64(le32(p)) | quint64(le32(p + 4)) << 32;
}

// Loops because pread may return fewer bytes than asked; an interrupted call is retried, while an
// error or end of file (a return of 0) gives false.
bool readAt(int fd, qint64 offset, void* out, qint64 size)
{
    auto* o = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, o, std::size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        o += n;
        offset += n;
        size -= n;
    }
    return true;
}

struct Entry {
    QByteArray name;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 packed = 0, size = 0, localOffset = 0;
};

const QString kCut = QStringLiteral("the package is cut short");

/// The entries of the package's central directory (zip, zip64 records included).
QString readDirectory(int fd, qint64 fileSize, std::vector<Entry>& entries)
{
    // The end record is 22 bytes followed by a comment of at most 0xFFFF bytes, so it lies within
    // the last 22 + 0xFFFF bytes; a file shorter than 22 bytes cannot hold one.
    const qint64 tail = std::min<qint64>(fileSize, 22 + 0xFFFF);
    QByteArray buf(tail, Qt::Uninitialized);
    if (tail < 22 || !readAt(fd, fileSize - tail, buf.data(), tail))
        return kCut;
    const auto* b = reinterpret_cast<const unsigned char*>(buf.constData());
    qint64 eocd = tail - 22;
    while (eocd >= 0 && le32(b + eocd) != 0x06054b50)
        --eocd;
    if (eocd < 0)
        return kCut;
    quint64 count = le16(b + eocd + 10), cdSize = le32(b + eocd + 12), cdOffset = le32(b + eocd + 16);
    // A saturated count, size or offset means the real values are in the zip64 end record, reached
    // through the 20-byte locator just before the end record: the locator holds the record's
    // offset at byte 8, the record holds count, size and offset at bytes 32, 40 and 48.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
        unsigned char locator[20], record[56];
        const qint64 locatorAt = fileSize - tail + eocd - 20;
        if (locatorAt < 0 || !readAt(fd, locatorAt, locator, 20) || le32(locator) != 0x07064b50
            || le64(locator + 8) + 56 > quint64(fileSize) || !readAt(fd, qint64(le64(locator + 8)), record, 56)
            || le32(record) != 0x06064b50)
            return kCut;
        count = le64(record + 32);
        cdSize = le64(record + 40);
        cdOffset = le64(record + 48);
    }
    // The directory must lie inside the file and is capped like the small parts, so a damaged size
    // cannot make the buffer below huge.
    if (cdOffset + cdSize > quint64(fileSize) || cdSize > quint64(kMaxSmallPart))
        return kCut;
    QByteArray cd(qsizetype(cdSize), Qt::Uninitialized);
    if (!readAt(fd, qint64(cdOffset), cd.data(), qint64(cdSize)))
        return kCut;
    const auto* p = reinterpret_cast<const unsigned char*>(cd.constData());
    const auto* const end = p + cd.size();
    // Each directory header is 46 fixed bytes, then name, extra field and comment; both length
    // checks keep every read inside cd, so a count larger than the records present ends in kCut.
    for (quint64 k = 0; k < count; ++k) {
        if (end - p < 46 || le32(p) != 0x02014b50)
            return kCut;
        Entry e;
        e.method = le16(p + 10);
        e.crc = le32(p + 16);
        e.packed = le32(p + 20);
        e.size = le32(p + 24);
        e.localOffset = le32(p + 42);
        const int nameLength = le16(p + 28), extraLength = le16(p + 30), commentLength = le16(p + 32);
        if (end - p < 46 + nameLength + extraLength + commentLength)
            return kCut;
        e.name = QByteArray(reinterpret_cast<const char*>(p + 46), nameLength);
        // zip64: the true sizes and offset, in this order, of the fields that say 0xFFFFFFFF.
        const unsigned char* x = p + 46 + nameLength;
        const unsigned char* const xEnd = x + extraLength;
        // Walks the extra field's blocks (2-byte id, 2-byte length, data) while a whole block
        // still fits; only id 1 is read.
        while (xEnd - x >= 4 && xEnd - x - 4 >= le16(x + 2)) {
            const unsigned char* f = x + 4;
            const unsigned char* const fEnd = f + le16(x + 2);
            // Only saturated fields take an 8-byte slot, in the order size, packed, offset, and f
            // moves on only when one is taken: with size and offset saturated, size comes from
            // bytes 0 to 7 and offset from bytes 8 to 15.
            for (quint64* field : {&e.size, &e.packed, &e.localOffset}) {
                if (le16(x) == 1 && *field == 0xFFFFFFFF && fEnd - f >= 8) {
                    *field = le64(f);
                    f += 8;
                }
            }
            x = fEnd;
        }
        entries.push_back(std::move(e));
        p += 46 + nameLength + extraLength + commentLength;
    }
    return {};
}

/// Unpacks an entry into take(bytes, size), piece by piece, and checks its size and checksum.
template <class Take> QString unpack(int fd, qint64 fileSize, const Entry& e, Take&& take)
{
    const QString name = QString::fromUtf8(e.name);
    unsigned char local[30];
    if (e.localOffset + 30 > quint64(fileSize) || !readAt(fd, qint64(e.localOffset), local, 30)
        || le32(local) != 0x04034b50)
        return kCut;
    // The data starts after the 30-byte local header and the name and extra lengths stored in that
    // header, read there rather than taken from the directory.
    qint64 at = qint64(e.localOffset) + 30 + le16(local + 26) + le16(local + 28);
    qint64 left = qint64(e.packed);
    if (at + left > fileSize)
        return kCut;
    if (e.method != 0 && e.method != Z_DEFLATED)
        return QStringLiteral("part %1 is packed in an unknown way").arg(name);
    QByteArray in(kChunk, Qt::Uninitialized), out(kChunk, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    quint64 produced = 0;
    auto give = [&](const char* bytes, qint64 n) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), uInt(n));
        produced += quint64(n);
        take(bytes, n);
    };
    if (e.method == 0) {
        for (; left > 0; at += kChunk, left -= kChunk) {
            const qint64 n = std::min(left, kChunk);
            if (!readAt(fd, at, in.data(), n))
                return kCut;
            give(in.constData(), n);
        }
    } else {
        z_stream z{};
        // Negative window bits select raw deflate without a zlib header, the form zip entries use.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return QStringLiteral("no memory to read it back");
        int status = Z_OK;
        // Stops once output passes the recorded size, so a part that inflates beyond it does not
        // run on; the size check below then rejects it.
        while (status != Z_STREAM_END && produced <= e.size) {
            if (z.avail_in == 0 && left > 0) {
                const qint64 n = std::min(left, kChunk);
                if (!readAt(fd, at, in.data(), n))
                    break;
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = uInt(n);
                at += n;
                left -= n;
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(kChunk);
            status = inflate(&z, Z_NO_FLUSH);
            give(out.constData(), kChunk - qint64(z.avail_out));
            // Z_BUF_ERROR means no progress with the current buffers; while packed bytes remain,
            // the next round refills the input, but with none left the stream ends short and so
            // does the loop.
            if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && left > 0))
                break;
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END)
            return QStringLiteral("part %1 is damaged").arg(name);
    }
    if (produced != e.size || crc != e.crc)
        return QStringLiteral("part %1 does not match its checksum").arg(name);
    return {};
}

/// Counts a sheet's rows as they stream past and keeps its last bytes.
class SheetScan {
public:
    void take(const char* bytes, qint64 n)
    {
        const std::string_view piece(bytes, std::size_t(n));
        // A row tag cut between two pieces: it starts in the carried bytes.
        std::string seam = m_carry;
        seam.append(piece.substr(0, kRow.size() - 1));
        // A tag found in seam at a position inside the carry crosses the boundary; one starting
        // later lies wholly in the piece and is counted by the loop below. Example: carry "x<ro"
        // and piece "w r=..." give seam "x<row r=", a match at 1, counted once.
        for (std::size_t at = seam.find(kRow); at != std::string::npos && at < m_carry.size();
             at = seam.find(kRow, at + 1))
            ++m_rows;
        for (std::size_t at = piece.find(kRow); at != std::string_view::npos; at = piece.find(kRow, at + 1))
            ++m_rows;
        // Four bytes are enough: a tag cut anywhere leaves at most its first four bytes before the
        // cut.
        keepLast(m_carry, piece, kRow.size() - 1);
        keepLast(m_tail, piece, 64);
    }
    qsizetype rows() const { return m_rows; }
    bool ends() const
    {
        std::string_view t(m_tail);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' '))
            t.remove_suffix(1);
        return t.size() >= kSheetEnd.size() && t.substr(t.size() - kSheetEnd.size()) == kSheetEnd;
    }

private:
    // Appends at most count bytes of the piece, then trims from the front, so kept holds the last
    // count bytes of everything seen even when pieces are shorter than count.
    static void keepLast(std::string& kept, std::string_view piece, std::size_t count)
    {
        kept.append(piece.substr(piece.size() > count ? piece.size() - count : 0));
        if (kept.size() > count)
            kept.erase(0, kept.size() - count);
    }
    std::string m_carry, m_tail;
    qsizetype m_rows = 0;
};

// Reads every token; the reader reports bad nesting, bad syntax and a document that stops early as
// errors.
bool wellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

QString verify(int fd, const std::vector<qsizetype>& sheetRows)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("it cannot be read back");
    std::vector<Entry> entries;
    if (QString why = readDirectory(fd, qint64(st.st_size), entries); !why.isEmpty())
        return why;
    std::vector<bool> seenSheet(sheetRows.size(), false);
    bool contentTypes = false, workbook = false;
    for (const Entry& e : entries) {
        const QString name = QString::fromUtf8(e.name);
        const bool isSheet = e.name.startsWith("xl/worksheets/sheet") && e.name.endsWith(".xml");
        if (isSheet) {
            bool number = false;
            // The digits between "xl/worksheets/sheet" (19 characters) and ".xml" give the 1-based
            // number: "xl/worksheets/sheet3.xml" gives mid(19, 1) = "3", so k is 2.
            const qsizetype k = e.name.mid(19, e.name.size() - 19 - 4).toLongLong(&number) - 1;
            if (!number || k < 0 || k >= qsizetype(sheetRows.size()))
                return QStringLiteral("it holds a sheet %1 that was not written").arg(name);
            SheetScan scan;
            if (QString why = unpack(fd, qint64(st.st_size), e, [&](const char* b, qint64 n) { scan.take(b, n); });
                !why.isEmpty())
                return why;
            // A sheet cut short mid-write fails on the row count, the closing tag or both.
            if (scan.rows() != sheetRows[std::size_t(k)] || !scan.ends())
                return QStringLiteral("sheet Data%1 holds %2 of its %3 rows")
                    .arg(k + 1)
                    .arg(scan.rows())
                    .arg(sheetRows[std::size_t(k)]);
            seenSheet[std::size_t(k)] = true;
            continue;
        }
        QByteArray whole;
        bool tooLarge = false;
        // A part over the limit is still unpacked to its end so its size and checksum are checked,
        // but its bytes are no longer kept.
        QString why = unpack(fd, qint64(st.st_size), e, [&](const char* b, qint64 n) {
            if (whole.size() + n > kMaxSmallPart)
                tooLarge = true;
            else
                whole.append(b, n);
        });
        if (!why.isEmpty())
            return why;
        if (tooLarge || ((e.name.endsWith(".xml") || e.name.endsWith(".rels")) && !wellFormed(whole)))
            return QStringLiteral("part %1 is damaged").arg(name);
        contentTypes |= e.name == "[Content_Types].xml";
        workbook |= e.name == "xl/workbook.xml";
    }
    if (!contentTypes || !workbook)
        return QStringLiteral("parts of the package are missing");
    for (std::size_t k = 0; k < seenSheet.size(); ++k)
        if (!seenSheet[k])
            return QStringLiteral("sheet Data%1 is missing").arg(k + 1);
    return {};
}

} // namespace WorkbookCheck
