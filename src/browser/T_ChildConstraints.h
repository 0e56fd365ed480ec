#pragma once

#include "browser/T_ChildBasic.h"

// The constraints of the browsed schema, each with the picture of its type, and the selected
// one's properties. On Firebird a check's condition shows whole as the hint of its value.
// Create opens the constraint dialog with no table, for the user to choose one.
class T_ChildConstraints : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildConstraints(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "constraint"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    void actCreateExecute() override;
    // The constraint with the table it belongs to, which the server names it through.
    TListedObject ListedObject(int row) override;
    // The hint of a cell of Grid; empty where none shows.
    AnsiString GridGetHint(int row, int column);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AnsiString OwningTable(const AnsiString& constraint);
};
