// Data files come from other machines and may hold anything: the parser must take the same samples
// whatever chunks the bytes arrive in, and the time window and its labels must stay inside the store.
#include "viewer/DataFileLoader.h"
#include "viewer/SelectedRange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool sameNumber(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const uint8_t pickA = data[1], pickB = data[2];
    const char* text = reinterpret_cast<const char*>(data + 3);
    const std::size_t n = size - 3;

    DataFileParser whole;
    whole.feed(text, qsizetype(n));
    std::shared_ptr<const SampleStore> store = whole.finish();
    DataFileParser pieces;
    for (std::size_t at = 0; at < n; at += chunk)
        pieces.feed(text + at, qsizetype(std::min(chunk, n - at)));
    const std::unique_ptr<SampleStore> again = pieces.finish();
    const qsizetype count = store->SampleCount();
    if (again->SampleCount() != count)
        __builtin_trap();
    for (qsizetype i = 0; i < count; ++i) {
        if (store->TimeText(i) != again->TimeText(i) || !sameNumber(store->SV()[i], again->SV()[i])
            || !sameNumber(store->PV()[i], again->PV()[i]) || !sameNumber(store->MV()[i], again->MV()[i]))
            __builtin_trap();
    }

    SelectedRange range;
    range.selectAll(store);
    if (range.Count() != count)
        __builtin_trap();
    for (XLabelFormat format : {XLabelFormat::DateTime, XLabelFormat::Time, XLabelFormat::ElapsedTime}) {
        range.Relabel(format);
        if (count > 0)
            (void)(range.XLabel(0) + range.XLabel(range.Count() - 1));
    }
    if (count == 0)
        return 0;
    // A window between two of the file's own times, then one with texts that are no times at all.
    QString a = store->TimeText(pickA % count), b = store->TimeText(pickB % count);
    if (b < a)
        std::swap(a, b);
    range.RangeStart = a;
    range.RangeEnd = b;
    const bool applied = range.ApplyRange();
    for (qsizetype k = 0; k < range.Count(); ++k) {
        const qsizetype i = range.storeIndex(k);
        if (i < 0 || i >= count)
            __builtin_trap();
        if (applied && (store->TimeText(i) < a || store->TimeText(i) > b))
            __builtin_trap();
        (void)range.XLabel(k);
    }
    range.RangeStart = QString::fromLatin1(text, qsizetype(std::min<std::size_t>(n, 19)));
    range.RangeEnd = range.RangeStart;
    (void)range.ApplyRange();
    if (range.Count() > count)
        __builtin_trap();
    return 0;
}
