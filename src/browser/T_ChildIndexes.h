#pragma once

#include "browser/T_ChildBasic.h"

// The indexes of the browsed schema with the selected one's properties.
class T_ChildIndexes : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildIndexes(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "index"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    TListedObject ListedObject(int row) override;
};
