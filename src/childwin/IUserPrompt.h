#pragma once

#include <vector>

#include "core/AnsiString.h"

// The questions and choices the editor windows put to the user. The application answers
// through dialogs (TDialogPrompt); tests install their own answers.
class IUserPrompt
{
  public:
    enum class TButtons { YesNo, OkCancel, YesNoCancel };
    enum class TChoice { Yes, No, Cancel };

    virtual ~IUserPrompt() = default;
    // True for Yes or OK.
    virtual bool Confirm(const AnsiString& text, const AnsiString& caption, TButtons buttons) = 0;
    // A question with Yes, No and Cancel buttons; closing the box is Cancel.
    virtual TChoice Choose(const AnsiString& text, const AnsiString& caption) = 0;
    // A question whose buttons name what each does, the last one Cancel: the position of the
    // button chosen. Enter and closing the box choose the last, which leaves things as they are.
    virtual int ChooseAction(const AnsiString& text, const AnsiString& caption,
                             const std::vector<AnsiString>& buttons) = 0;
    // The chosen path of an existing SQL file; empty when cancelled.
    virtual AnsiString ChooseOpenFile() = 0;
    // The chosen path to save to, proposed as startName; empty when cancelled.
    virtual AnsiString ChooseSaveFile(const AnsiString& startName) = 0;
    // One line of text: value in and, on OK with a non-empty text, out.
    virtual bool AskName(AnsiString& value, const AnsiString& caption, const AnsiString& label) = 0;
};
