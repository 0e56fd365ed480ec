#include "core/ui/TRunningBox.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/TFixedDialogSize.h"

namespace
{

// A window manager draws the title in a bold face, centred between the window's icon and its
// buttons, and cuts it short ("Ru... g...") when the window is narrower. Room for the title and
// for three squares of the title bar's height on either side keeps it whole.
int WidthForTitle(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 2 * 3 * (metrics.height() + 8);
}

} // namespace

TRunningBox::TRunningBox(QWidget* owner, std::function<void()> cancel,
                         std::function<void()> disconnect)
    : QDialog(owner), cancel_(std::move(cancel)), disconnect_(std::move(disconnect)),
      progressLine_(new QLabel(this)), elapsed_(new QLabel(this)), state_(new QLabel(this)),
      cancelButton_(new QPushButton("Cancel", this))
{
    setObjectName("RunningBox");
    setWindowTitle("Running...");
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    progressLine_->setObjectName("lblProgress");
    progressLine_->hide();
    elapsed_->setObjectName("lblElapsed");
    elapsed_->setMinimumWidth(fontMetrics().horizontalAdvance("Elapsed: 00:00:00.0") + 20);
    state_->setObjectName("lblState");
    state_->hide();
    cancelButton_->setObjectName("btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressLine_);
    layout->addWidget(elapsed_);
    layout->addWidget(state_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    setMinimumWidth(WidthForTitle(windowTitle()));
    TFixedDialogSize::Keep(this);
    connect(cancelButton_, &QPushButton::clicked, this, &TRunningBox::Clicked);
    tick_.setInterval(100);
    connect(&tick_, &QTimer::timeout, this, &TRunningBox::ShowElapsed);
    offer_.setSingleShot(true);
    offer_.setInterval(OfferDisconnectAfterMs);
    connect(&offer_, &QTimer::timeout, this, &TRunningBox::OfferDisconnect);
}

void TRunningBox::Start(const QElapsedTimer& started)
{
    started_ = started;
    ShowElapsed();
    tick_.start();
    show();
}

void TRunningBox::SetProgress(std::function<QString()> progress)
{
    progress_ = std::move(progress);
    ShowProgress();
}

void TRunningBox::ShowProgress()
{
    const QString text = progress_ ? progress_() : QString();
    progressLine_->setText(text);
    progressLine_->setVisible(!text.isEmpty());
}

void TRunningBox::Rearm()
{
    cancelled_ = false;
    disconnectOffered_ = false;
    offer_.stop();
    state_->hide();
    cancelButton_->setText("Cancel");
    cancelButton_->setEnabled(true);
}

void TRunningBox::SetUnstoppable(const QString& notice)
{
    unstoppable_ = notice;
}

// The statement ends with the server's cancel error; until then the box says it was asked.
void TRunningBox::reject()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    cancelButton_->setEnabled(false);
    if (!unstoppable_.isEmpty()) {
        state_->setText(unstoppable_);
        state_->setWordWrap(true);
        state_->show();
        return;
    }
    cancelButton_->setText("Cancelling...");
    offer_.start();
    cancel_();
}

// Breaking off the connection is the user's choice, made on the button alone: an Esc pressed
// twice must not end the user's transaction with the session.
void TRunningBox::Clicked()
{
    if (!disconnectOffered_) {
        reject();
        return;
    }
    cancelButton_->setEnabled(false);
    cancelButton_->setText("Disconnecting...");
    disconnect_();
}

void TRunningBox::OfferDisconnect()
{
    disconnectOffered_ = true;
    state_->setText("The server does not answer.");
    state_->show();
    cancelButton_->setText("Disconnect");
    cancelButton_->setEnabled(true);
}

void TRunningBox::ShowElapsed()
{
    ShowProgress();
    const qint64 tenths = started_.elapsed() / 100;
    elapsed_->setText(QString("Elapsed: %1:%2:%3.%4")
                          .arg(tenths / 36000, 2, 10, QChar('0'))
                          .arg(tenths / 600 % 60, 2, 10, QChar('0'))
                          .arg(tenths / 10 % 60, 2, 10, QChar('0'))
                          .arg(tenths % 10));
}
