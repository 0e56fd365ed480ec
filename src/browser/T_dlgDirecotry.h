#pragma once

#include <functional>
#include <memory>

#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgDirecotry;
}

// Creates an Oracle directory object: a name for a folder on the server.
class T_dlgDirecotry : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgDirecotry(QWidget* owner, TManagedConnection* connection);
    ~T_dlgDirecotry() override;

    void BuildSQL() override;
    // Puts the chosen folder into the path box.
    void btnPathClick();

    // Asks for a folder, starting at the given one; empty when the user cancels. A folder
    // dialog unless a test puts its own.
    std::function<AnsiString(const AnsiString& start)> ChooseFolder;
    std::unique_ptr<Ui::T_dlgDirecotry> ui;
};
