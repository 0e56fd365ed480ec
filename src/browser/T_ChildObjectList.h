#pragma once

#include "browser/T_ChildBasic.h"

class TManagedConnection;

// The window of a kind of catalog object that needs nothing beyond its list and details reads
// and its create dialog: the synonyms of the login user, the server's directory objects. Each
// kind keeps the class name its settings and window names have always had.
class T_ChildObjectList : public T_ChildBasic
{
    Q_OBJECT

  public:
    // What tells the windows of the kinds apart.
    struct TKind {
        const char* ClassName;
        const char* Caption;
        TListedKind Listed;
        const char* Keyword;
        void (ISQL::*Fill)(TVirtualGridModel* list);
        void (ISQL::*Show)(TVirtualGridModel* grid, AnsiString name);
        // Shows the kind's create dialog over owner, modal.
        void (*RunCreateDialog)(QWidget* owner, TManagedConnection* connection);
    };
    static const TKind Synonyms;
    static const TKind Directories;

    T_ChildObjectList(QWidget* owner, TStatusBar* const* statusBar, const TKind& kind);

    AnsiString ClassName() const override { return kind_.ClassName; }
    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return kind_.Keyword; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    // The create dialog; the list then shows what the server holds.
    void actCreateExecute() override;

  private:
    const TKind kind_;
};
