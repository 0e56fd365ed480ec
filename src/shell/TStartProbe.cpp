/*
 * Drives a start with no person present. It filters the whole application's events and answers
 * each dialog as it shows. Once the watched main form signals it has shown, it prints the number
 * of child windows and ends the event loop. FromEnvironment creates one only when the switch is
 * set.
 */
#include "shell/TStartProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

#include "shell/TMainForm.h"

TStartProbe::TStartProbe(QObject* parent, bool connects) : QObject(parent), connects_(connects)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TStartProbe* TStartProbe::FromEnvironment(QObject* parent)
{
    const char* mode = std::getenv(Switch);
    if (!mode || !*mode)
        return nullptr;
    // Any other non-empty value leaves connects_ false, so the connect dialog is cancelled.
    return new TStartProbe(parent, std::strcmp(mode, "connect") == 0);
}

void TStartProbe::Watch(TMainForm* form)
{
    connect(form, &TMainForm::Shown, this, [form] {
        std::printf("shown %d\n", int(form->MDIArea()->subWindowList().size()));
        std::fflush(stdout);
        // Ends the loop without closing the windows: the saved desktop stays as it was.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    });
}

bool TStartProbe::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || !dialog)
        return false;
    const char* answer = "btnCancel";
    if (dialog->objectName() == "T_ConnectForm" && connects_)
        answer = "btnOk";
    QPushButton* button = dialog->findChild<QPushButton*>(answer);
    // Deferred until the dialog has finished showing; with the dialog as context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, button] {
        if (button && dialog->objectName() == "T_ConnectForm")
            button->click();
        else
            dialog->reject();
    });
    // Never consumes the event, so the dialog still shows.
    return false;
}
