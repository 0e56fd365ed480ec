#pragma once

#include <memory>

#include "childwin/T_ChildWin.h"

class QAction;
class QPrinter;
class QSplitter;
class TERDiagram;
class TObjectModel;
class TVirtualGrid;
class TZoomFrame;

// The child window that draws the entity-relationship diagram of its connection's schema:
// the catalog is read once when it is built; the zoom overview and the list of table names
// sit beside the diagram.
class T_ChildERDiagrams : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildERDiagrams(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildERDiagrams() override;

    void BuildDiagram();
    void actUnhideExecute();
    void actSaveExecute();
    // Saves the picture under a name the save dialog gave; a name without an extension takes
    // the chosen filter's (1-based: 3 PNG, 4 WMF, any other BMP).
    void SavePicture(AnsiString fileName, int filterIndex);
    void actPrintExecute();
    void PrintTo(QPrinter& printer);
    void TableListChange();

    static const char* const PictureFilter;

    std::unique_ptr<TObjectModel> Model;
    std::unique_ptr<TERDiagram> Diagram;
    TZoomFrame* ZoomFrame = nullptr;
    TVirtualGrid* TableList = nullptr;
    QWidget* DiagramPanel = nullptr;
    QWidget* ZoomPanel = nullptr;
    QAction* actUnhide = nullptr;
    QAction* actSave = nullptr;
    QAction* actPrint = nullptr;

  private:
    void BuildControls();
    QAction* NewAction(const char* name, const QString& caption, int image);
};

T_ChildWin* CreateChildERDiagrams(QWidget* owner, TStatusBar* const* statusBar);
