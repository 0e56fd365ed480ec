#pragma once

#include "childwin/TDialogPrompt.h"

// The stored objects window's questions as dialogs: the change question in its own box with
// the buttons "Keep editing", "Compile" and "Cancel changes", the others as the editor asks.
class TObjectsPrompt : public TDialogPrompt
{
  public:
    explicit TObjectsPrompt(QWidget* owner) : TDialogPrompt(owner), owner_(owner) {}

    TChoice Choose(const AnsiString& text, const AnsiString& caption) override;

  private:
    QWidget* owner_;
};
