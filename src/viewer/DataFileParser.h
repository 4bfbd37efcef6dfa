#pragma once
#include "viewer/SampleStore.h"

#include <QtGlobal>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Turns the bytes of data files into a SampleStore: a plain parser, fed in chunks of any size, that
/// takes lines of exactly five TAB-separated fields and skips every other line without a word.
/// Lines end with LF, CR LF or the end of the file. Knows no window and no thread.
class DataFileParser {
public:
    /// A data line is some 40 bytes; a longer line than this is not one, whatever its fields, and is
    /// skipped without being held, so a file that is one huge line loads in little memory.
    static constexpr qsizetype kMaxLineBytes = 4096;

    /// A parser that builds a store of its own; expected (a guess at the samples to come) sizes it once.
    explicit DataFileParser(qsizetype expected = 0);
    /// A parser that fills run, of a store that someone else closes.
    explicit DataFileParser(SampleStore::Run& run);
    void feed(const char* bytes, qsizetype size);
    void feed(std::string_view bytes) { feed(bytes.data(), qsizetype(bytes.size())); }
    /// Takes a last line that no line end closed.
    void endInput();
    /// The parser's own store with every accepted line; the parser is spent afterwards.
    std::unique_ptr<SampleStore> finish();
    /// The most bytes of an unfinished line held between two chunks so far.
    qsizetype peakHeldBytes() const { return m_peakHeld; }

private:
    /// One line without its LF; tab holds its first four TABs of tabCount.
    void line(const char* begin, const char* end, const char* const* tab, qsizetype tabCount);
    void keepPartial(const char* begin, const char* end);

    std::unique_ptr<SampleStore> m_ownStore;
    std::optional<SampleStore::Run> m_ownRun;
    SampleStore::Run* m_run;
    std::string m_partial;   ///< the start of a line that the next chunk ends
    bool m_skipLine = false; ///< the partial line is already too long
    qsizetype m_peakHeld = 0;
    char m_lastDate[10] = {}; ///< the date text of the last line with a real date
    qint64 m_lastDay = -1;    ///< its seconds; -1 before the first
};
