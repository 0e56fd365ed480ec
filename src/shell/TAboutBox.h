#pragma once

#include <memory>

#include <QDialog>

#include "shell/TLinkOpener.h"

namespace Ui
{
class TAboutBox;
}

// The maker's web address shown and opened by the about box.
inline constexpr const char* DefaultMakerAddress = "https://quendralith.example.org";

// Made once at start-up and shown again on each "About...".
class TAboutBox : public QDialog
{
    Q_OBJECT

  public:
    explicit TAboutBox(QWidget* owner = nullptr, const QString& makerAddress = DefaultMakerAddress,
                       TLinkOpener linkOpener = TLinkOpener());
    ~TAboutBox() override;

    void FormCreate();
    void lblLinkClick();
    void lblLinkMouseMove();
    void Panel1MouseMove();
    void FormMouseMove();
    void OKButtonMouseMove();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void ShowHandCursor();
    void ShowDefaultCursor();

    std::unique_ptr<Ui::TAboutBox> ui;
    TLinkOpener linkOpener_;
    // Whether the application-wide hand cursor is ours to take back.
    bool handCursorShown_ = false;
};
