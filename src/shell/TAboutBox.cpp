/*
 * Shows the about box, with the maker's address as a link that the given link opener opens and a
 * hand cursor while the mouse is over it. Mouse moves reach the handlers through an event filter
 * on the panel, the link and the OK button, and through the dialog's own mouseMoveEvent. The
 * link's moves stop in the filter; every other move puts the default cursor back. The hand is an
 * application-wide override cursor, taken once and given back once under handCursorShown_, and it
 * is also given back on hide and on destruction.
 */
#include "shell/TAboutBox.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui_TAboutBox.h"

TAboutBox::TAboutBox(QWidget* owner, const QString& makerAddress, TLinkOpener linkOpener)
    : QDialog(owner), ui(std::make_unique<Ui::TAboutBox>()), linkOpener_(std::move(linkOpener))
{
    ui->setupUi(this);
    ui->lblLink->setText(makerAddress);
    // The theme's link colour: a fixed blue does not read on a dark window.
    ui->lblLink->setForegroundRole(QPalette::Link);
    // Tracking makes moves arrive with no button held; without it the hand would only show while
    // dragging.
    setMouseTracking(true);
    for (QWidget* tracked :
         std::initializer_list<QWidget*>{ui->Panel1, ui->lblLink, ui->OKButton}) {
        tracked->setMouseTracking(true);
        tracked->installEventFilter(this);
    }
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    ui->OKButton->setFocus();
    FormCreate();
}

TAboutBox::~TAboutBox()
{
    ShowDefaultCursor();
}

void TAboutBox::FormCreate()
{
    ui->lblVersion->setText("Version: 2.30.00");
}

void TAboutBox::lblLinkClick()
{
    linkOpener_.Open(ui->lblLink->text());
}

void TAboutBox::lblLinkMouseMove()
{
    ShowHandCursor();
}

void TAboutBox::Panel1MouseMove()
{
    ShowDefaultCursor();
}

void TAboutBox::FormMouseMove()
{
    ShowDefaultCursor();
}

void TAboutBox::OKButtonMouseMove()
{
    ShowDefaultCursor();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // Taken here so the move does not travel on to the panel, which would undo the hand.
        if (watched == ui->lblLink) {
            lblLinkMouseMove();
            return true;
        }
        if (watched == ui->Panel1)
            Panel1MouseMove();
        else if (watched == ui->OKButton)
            OKButtonMouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == ui->lblLink) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click counts only when the left button is released still inside the link, so pressing
        // and then dragging off the link does nothing.
        if (mouse->button() == Qt::LeftButton &&
            ui->lblLink->rect().contains(mouse->position().toPoint()))
            lblLinkClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // The box is centred on its screen's available area on every show, not only the first.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    ui->OKButton->setFocus();
    QDialog::showEvent(event);
}

// The hand is application-wide: leaving it behind would show it over every other window.
void TAboutBox::hideEvent(QHideEvent* event)
{
    ShowDefaultCursor();
    QDialog::hideEvent(event);
}

void TAboutBox::ShowHandCursor()
{
    if (handCursorShown_)
        return;
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    handCursorShown_ = true;
}

void TAboutBox::ShowDefaultCursor()
{
    if (!handCursorShown_)
        return;
    QGuiApplication::restoreOverrideCursor();
    handCursorShown_ = false;
}
