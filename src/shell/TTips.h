#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// The tip of the day: a list of tips, the one to show, and the modal dialog that shows it
// with its "show on start-up" check box and a button for the next tip.
class TTips : public QObject
{
    Q_OBJECT

  public:
    explicit TTips(QObject* parent = nullptr);

    QStringList Tips;
    int CurrentTip = -1;
    bool ShowOnStartup = true;

    // Shows the current tip modally; on closing, ShowOnStartup takes the check box's state
    // and CloseDialog is emitted.
    void Execute(QWidget* owner);

  signals:
    void CloseDialog();
};
