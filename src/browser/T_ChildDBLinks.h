#pragma once

#include "browser/T_ChildBasic.h"

// The database links of the login user with the selected one's properties; a password
// row, should the server show one, is masked.
class T_ChildDBLinks : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildDBLinks(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "dbLink"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    // The create dialog; the list then shows what the server holds.
    void actCreateExecute() override;
};
