#pragma once
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

/// Once the next modal loop runs, clicks the dialog's button buttonName; a dialog without it is
/// closed instead, so the test fails rather than hangs. pressed tells which happened.
inline void pressInModal(QObject* context, const QString& buttonName, bool& pressed)
{
    pressed = false;
    QTimer::singleShot(0, context, [buttonName, &pressed] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* button = dialog ? dialog->findChild<QPushButton*>(buttonName) : nullptr;
        if (button) {
            pressed = true;
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (dialog) {
            dialog->done(-1);
        }
    });
}
