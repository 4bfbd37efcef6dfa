#pragma once
#include <QByteArray>
#include <QtGlobal>

/// The texts of elapsed-time labels; knows nothing of samples.
namespace XLabelText {

/// "H:MM:SS" of a whole number of seconds, hours without an upper bound ("27:03:09"); a negative
/// span (a sample before the first one in a file out of time order) gets a leading "-".
void appendElapsed(qint64 seconds, QByteArray& out);

} // namespace XLabelText
