#pragma once

#include "browser/T_ChildBasic.h"

// The synonyms of the login user with the selected one's properties.
class T_ChildSynonyms : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildSynonyms(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "synonym"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    // The create dialog; the list then shows what the server holds.
    void actCreateExecute() override;
};
