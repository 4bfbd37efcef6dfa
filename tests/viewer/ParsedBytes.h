#pragma once
#include "viewer/DataFileParser.h"

#include <QByteArray>
#include <algorithm>
#include <memory>

/// The store a parser builds from bytes fed in chunks of the given size (0: at once).
inline std::unique_ptr<SampleStore> parse(const QByteArray& bytes, int chunk = 0)
{
    DataFileParser parser;
    if (chunk <= 0)
        chunk = int(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        parser.feed(bytes.constData() + at, std::min<qsizetype>(chunk, bytes.size() - at));
    return parser.finish();
}

inline const QByteArray kLine = "2024-05-01\t10:00:00\t25.0\t24.8\t12.5\r\n";
