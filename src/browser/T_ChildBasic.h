#pragma once

#include <functional>
#include <memory>

#include <QTimer>

#include "browser/TLeftPanelWidth.h"
#include "browser/TObjectListStatements.h"
#include "childwin/T_ChildWin.h"
#include "core/AnsiString.h"

class ISQL;
class IUserPrompt;
class QAction;
class TVirtualGrid;
class TVirtualGridModel;
namespace Ui
{
class T_ChildBasic;
}

// The window of one kind of catalog object: the objects on the left, the selected one's
// properties as name/value rows on the right, and create, rename, drop and refresh on a small
// bar and the list's menu. A descendant supplies its list and details reads, the word naming
// its kind and, where it has one, its create dialog; the connection's dialect does the reading.
// Create shows only where a descendant has a dialog, rename only where the server can rename
// the kind, and neither drop nor rename acts without a selected row.
class T_ChildBasic : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildBasic(QWidget* owner, TStatusBar* const* statusBar, const char* caption,
                 TListedKind kind);
    ~T_ChildBasic() override;

    void LoadLayout() override;
    void SaveLayout() override;

    // The list's rows read through the dialect (in the statement wait, off this thread).
    virtual void RefreshList(TVirtualGridModel*) {}
    virtual AnsiString KindKeyword() const { return ""; }
    // The selected row's details read through the dialect (in the statement wait, off this
    // thread), for Grid.
    virtual void ShowProperties(TVirtualGridModel*, const AnsiString&) {}
    // Further details a descendant shows once Grid has them.
    virtual void PropertiesShown(const AnsiString&) {}
    // Blanks the details of an object no longer listed: Grid, and what a descendant adds.
    virtual void ClearProperties();
    // The list row as the drop and rename statements need it.
    virtual TListedObject ListedObject(int row);

    void MainListChange();
    // Reads the list again; the selected object stays selected while it is listed, its details
    // read anew, and its details go with it when it is not.
    void actRefreshExecute();
    virtual void actDropExecute();
    virtual void actCreateExecute() {}
    virtual void actRenameExecute();

    // Column 0 of the selected row; empty when none is selected.
    AnsiString SelectedName() const;
    int LeftPanelWidth() const { return leftPanel_->Width(); }

    // Where the window's questions go; a dialog over the window unless a test puts its own.
    std::shared_ptr<IUserPrompt> Prompt;
    std::unique_ptr<Ui::T_ChildBasic> ui;
    QAction* actCreate = nullptr;
    QAction* actRename = nullptr;
    QAction* actDrop = nullptr;
    QAction* actRefresh = nullptr;
    // The list's selection reaches MainListChange once it has settled for 200 ms.
    QTimer ListChangeTimer;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    ISQL& Dialect() const;
    bool HasDialect() const;
    // Runs a statement on the window's connection in the statement wait.
    void ExecuteWaiting(const AnsiString& sql);
    // Runs a dialect's fill, showing its failure in the error box; the rows read stay.
    static void Reporting(const std::function<void()>& fill);
    // The list's columns: visible captions (the header shows only with two or more), and the
    // cells each row carries.
    void SetListColumns(std::initializer_list<const char*> captions, int cells);
    // Create is offered (its handler being the descendant's actCreateExecute).
    void OfferCreate();
    // The list the window opens with, read now or once the session is free (ReadOpeningList).
    void ReadListOnOpen();
    // Enables drop and rename from the selection; descendants add their own rules.
    virtual void UpdateActions();

    const TListedKind Kind;

  private:
    void CreateActions();
    // Selects the row listing that name; false when none does.
    bool SelectListed(const AnsiString& name);

    TLeftPanelWidth* leftPanel_ = nullptr;
};
