#pragma once

#include <deque>
#include <vector>

#include "childwin/IUserPrompt.h"

// Answers the editor's questions from a script and records what was asked. A question
// beyond the script is answered No / Cancel, so an unexpected question cannot let a run go on.
class TScriptedPrompt : public IUserPrompt
{
  public:
    struct TQuestion {
        AnsiString Text;
        AnsiString Caption;
        TButtons Buttons;
        // The buttons of a ChooseAction question.
        std::vector<AnsiString> Actions;
    };

    std::deque<bool> Answers;
    std::deque<TChoice> Choices;
    // Positions of the buttons chosen in ChooseAction questions; beyond them, the last (Cancel).
    std::deque<int> Actions;
    std::deque<AnsiString> Files;
    std::deque<AnsiString> Names;
    std::vector<TQuestion> Asked;

    bool Confirm(const AnsiString& text, const AnsiString& caption, TButtons buttons) override
    {
        Asked.push_back({text, caption, buttons, {}});
        return Next(Answers, false);
    }
    TChoice Choose(const AnsiString& text, const AnsiString& caption) override
    {
        Asked.push_back({text, caption, TButtons::YesNoCancel, {}});
        return Next(Choices, TChoice::Cancel);
    }
    int ChooseAction(const AnsiString& text, const AnsiString& caption,
                     const std::vector<AnsiString>& buttons) override
    {
        Asked.push_back({text, caption, TButtons::YesNoCancel, buttons});
        return Next(Actions, int(buttons.size()) - 1);
    }
    AnsiString ChooseOpenFile() override { return Next(Files, AnsiString()); }
    AnsiString ChooseSaveFile(const AnsiString&) override { return Next(Files, AnsiString()); }
    bool AskName(AnsiString& value, const AnsiString&, const AnsiString&) override
    {
        const AnsiString name = Next(Names, AnsiString());
        if (!name.empty())
            value = name;
        return !name.empty();
    }

  private:
    template <class T> static T Next(std::deque<T>& script, T otherwise)
    {
        if (script.empty())
            return otherwise;
        T value = script.front();
        script.pop_front();
        return value;
    }
};
