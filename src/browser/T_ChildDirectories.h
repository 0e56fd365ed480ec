#pragma once

#include "browser/T_ChildBasic.h"

// The server's directory objects with the selected one's properties.
class T_ChildDirectories : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildDirectories(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "directory"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    // The create dialog; the list then shows what the server holds.
    void actCreateExecute() override;
};
