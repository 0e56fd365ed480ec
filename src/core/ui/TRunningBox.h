#pragma once

#include <functional>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

// The small modal box shown while a statement runs: the time it has run so far and a Cancel
// button. Cancel, Esc and the close button ask once for the statement to stop; the box stays
// until the statement has ended.
class TRunningBox : public QDialog
{
    Q_OBJECT

  public:
    TRunningBox(QWidget* owner, std::function<void()> cancel);

    // Shows the box, counting from when the run started.
    void Start(const QElapsedTimer& started);
    // A line above the time telling how far a run of several statements has come, read
    // again at every tick; unset: none.
    void SetProgress(std::function<QString()> progress);
    void reject() override;

  private:
    void ShowElapsed();

    std::function<void()> cancel_;
    QElapsedTimer started_;
    QTimer tick_;
    std::function<QString()> progress_;
    QLabel* progressLine_;
    QLabel* elapsed_;
    QPushButton* cancelButton_;
};
