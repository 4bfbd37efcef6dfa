#pragma once
#include "protocol/FrameCodec.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

/// A read reply of meter 01 carrying these value fields as they stand (four characters each, or
/// anything a broken meter sends), with a correct checksum when asked.
inline QByteArray readReplyOf(const QStringList& fields, int checksumLength = 0)
{
    QByteArray f(1, mdlVZ3::STX);
    f += "01DRR,OK";
    for (const QString& v : fields)
        f += ',' + v.toLatin1();
    if (checksumLength > 0)
        f += "00";
    f += "\r\n";
    if (checksumLength > 0)
        mdlVZ3::AppendChecksum(f);
    return f;
}

/// The four hexadecimal digits each value travels as.
inline QStringList hexFieldsOf(const QList<int>& values)
{
    QStringList r;
    for (int v : values)
        r << mdlVZ3::EncodeValue(mdlVZ3::RegisterValue::of(v).value());
    return r;
}
