#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QTemporaryDir>

#include "TablesServerFixture.h"

class T_ChildSQL;
class TScriptedPrompt;

// SQL editor windows shown on the fixture's connection, with tab files of the test's own, closed
// again at the end; statements run in them as the user runs them.
class EditorWindowsFixture : public TablesServerFixture
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A window shown, with its questions answered by prompt.
    T_ChildSQL* ShownWindow();
    void CloseWindows();
    // Runs the statement as Ctrl+E does with its text selected.
    static void Run(T_ChildSQL& window, const QString& statement);

    std::shared_ptr<TScriptedPrompt> prompt;

  private:
    QTemporaryDir files_;
    std::vector<QPointer<T_ChildSQL>> windows_;
};
