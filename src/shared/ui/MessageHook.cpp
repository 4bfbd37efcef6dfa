/*
 * Supplies the real MessageHook, which shows each failure text in a blocking warning box.
 */
#include "shared/ui/MessageHook.h"

#include <QCoreApplication>
#include <QMessageBox>

MessageHook messageBoxHook()
{
    return [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    };
}
