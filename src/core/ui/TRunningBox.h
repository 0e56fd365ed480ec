#pragma once

#include <functional>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

// The small modal box shown while a statement runs: the time it has run so far and a Cancel
// button. Cancel, Esc and the close button ask once for the statement to stop; the box stays
// until the statement has ended. When the server has not stopped it a while after Cancel (a
// server that does not answer at all), the button offers to disconnect, which breaks off the
// connection and gives the window back.
class TRunningBox : public QDialog
{
    Q_OBJECT

  public:
    static constexpr int OfferDisconnectAfterMs = 2000;

    TRunningBox(QWidget* owner, std::function<void()> cancel, std::function<void()> disconnect);

    // Shows the box, counting from when the run started.
    void Start(const QElapsedTimer& started);
    // A line above the time telling how far a run of several statements has come (or that the
    // rest of a result is read first),
    // read again at every tick; unset, or while it is empty: none.
    void SetProgress(std::function<QString()> progress);
    // Work that cannot be stopped (a connect whose library connects in one blocking call): Cancel
    // tells the notice at once, and nothing is asked of the work or offered further.
    void SetUnstoppable(const QString& notice);
    // A cancel that stopped only what ran first: Cancel stops the rest again.
    void Rearm();
    void reject() override;

  private:
    void ShowElapsed();
    void ShowProgress();
    void OfferDisconnect();
    void Clicked();

    std::function<void()> cancel_;
    std::function<void()> disconnect_;
    QElapsedTimer started_;
    QTimer tick_;
    std::function<QString()> progress_;
    QLabel* progressLine_;
    QTimer offer_;
    QLabel* elapsed_;
    QLabel* state_;
    QPushButton* cancelButton_;
    bool cancelled_ = false;
    bool disconnectOffered_ = false;
    QString unstoppable_;
};
