/*
 * Declares the IUserPrompt that asks its questions as Qt dialogs. Each dialog is modal over the
 * one owner widget given at construction.
 */
#pragma once

#include "childwin/IUserPrompt.h"

class QWidget;

// The editor's questions as modal dialogs over the owner window.
class TDialogPrompt : public IUserPrompt
{
  public:
    explicit TDialogPrompt(QWidget* owner) : owner_(owner) {}

    bool Confirm(const AnsiString& text, const AnsiString& caption, TButtons buttons) override;
    TChoice Choose(const AnsiString& text, const AnsiString& caption) override;
    int ChooseAction(const AnsiString& text, const AnsiString& caption,
                     const std::vector<AnsiString>& buttons) override;
    AnsiString ChooseOpenFile() override;
    AnsiString ChooseSaveFile(const AnsiString& startName) override;
    bool AskName(AnsiString& value, const AnsiString& caption, const AnsiString& label) override;

  private:
    // Passed as the parent of every dialog. The class only keeps the pointer.
    QWidget* owner_;
};
