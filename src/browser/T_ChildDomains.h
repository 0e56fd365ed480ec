#pragma once

#include "browser/T_ChildBasic.h"

// The domains of the browsed schema (object types on Oracle) with the selected one's
// properties.
class T_ChildDomains : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildDomains(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "domain"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
};
