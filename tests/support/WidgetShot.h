#pragma once
#include <QTest>
#include <QWidget>

/// Saves a picture of the widget under VZ3_SHOT_DIR when that is set, for a person to look at.
/// Header only: the support library itself links no widgets.
inline void shot(QWidget& w, const QString& name)
{
    const QByteArray dir = qgetenv("VZ3_SHOT_DIR");
    if (dir.isEmpty())
        return;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return;
    w.grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}
