// The export options come from scripts and shells: any words must end in a command that can run or
// in one line saying why not, never in a half-checked command.
#include "viewer/export/ExportCommandLine.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

namespace {

bool isTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return form.match(text).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Words separated by NUL bytes, as the system hands them over.
    QStringList arguments;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& word : bytes.split('\0'))
        arguments.append(QString::fromUtf8(word));

    const ParsedExportCommand parsed = parseExportCommand(arguments);
    if (!parsed.ok()) {
        for (const QChar c : parsed.error)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) || c == QChar::LineSeparator
                || c == QChar::ParagraphSeparator)
                __builtin_trap();
        return 0;
    }
    const ExportCommand& c = parsed.command;
    if (c.kind == ExportCommand::Kind::Help) {
        if (arguments.size() != 1)
            __builtin_trap();
        return 0;
    }
    if (!wantsCommandLine(arguments) || c.out.isEmpty() || c.file.isEmpty() || !arguments.contains(c.file))
        __builtin_trap();
    if ((!c.from.isEmpty() && !isTime(c.from)) || (!c.to.isEmpty() && !isTime(c.to)))
        __builtin_trap();
    if (!c.from.isEmpty() && !c.to.isEmpty() && c.from > c.to)
        __builtin_trap();
    return 0;
}
