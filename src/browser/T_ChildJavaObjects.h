#pragma once

#include "browser/T_ChildObjects.h"

// The Oracle window for the Java held in the schema: sources, and on request classes, data
// and resources, listed by kind. A source opens in the editor and compiles as the stored
// objects window compiles its programs; the other kinds have no text to show. A new source
// starts from its template, as the stored objects window starts a new program.
class T_ChildJavaObjects : public T_ChildObjects
{
    Q_OBJECT

  public:
    T_ChildJavaObjects(QWidget* owner, TStatusBar* const* statusBar);

    bool RefreshObjects() override;
    void ObjectsListChange(const QModelIndex& node) override;
    void actCompileInvalidExecute() override;

    QAction* actNewJavaSource = nullptr;
    QAction* actNewJavaClass = nullptr;
    QAction* actNewJavaData = nullptr;
    QAction* actNewJavaResource = nullptr;
    QAction* actShowJavaSources = nullptr;
    QAction* actShowJavaClass = nullptr;
    QAction* actShowJavaData = nullptr;
    QAction* actShowJavaResources = nullptr;

  protected:
    void UpdateActions() override;
    // The Java sources, the only kind made here.
    void FillListing(TVirtualGridModel* listing) override;

  private:
    void CreateJavaActions();
};

// The main window's factory of the Java objects window.
T_ChildWin* CreateChildJavaObjects(QWidget* owner, TStatusBar* const* statusBar);
