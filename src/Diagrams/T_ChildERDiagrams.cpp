/*
 * Builds the ER diagram child window: a toolbar of actions, and a splitter with the zoom overview
 * and the table name list on the left and the diagram on the right. The model, the diagram view on
 * it and the zoom frame on the view are made after the controls. The catalog is read on opening
 * only when a connection with a dialect is present. Picking a table name centres the diagram on
 * it, and the actions unhide, save as picture and print through the diagram view.
 */
#include "Diagrams/T_ChildERDiagrams.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/TERCatalogReader.h"
#include "Diagrams/Views/TERDiagram.h"
#include "Diagrams/Views/TZoomFrame.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TImageList.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"

// Its order gives the 1-based indexes SavePicture reads: 1 all files, 2 bitmaps, 3 PNG, 4
// metafiles.
const char* const T_ChildERDiagrams::PictureFilter =
    "All files (*.bmp *.png *.wmf);;Bitmaps (*.bmp);;Portable Network Graphics (*.png);;"
    "Metafiles (*.wmf)";

namespace
{
constexpr int ImageUnhide = 74;
constexpr int ImageSave = 67;

// A slot lets no exception escape into Qt: it goes to the one error box.
template <class Handler> auto Guard(Handler handler)
{
    // Copies the handler into the returned slot, which catches everything and reports it instead
    // of letting it reach the event loop.
    return [handler] {
        try {
            handler();
        } catch (...) {
            ErrorBox::ShowCurrentException();
        }
    };
}
} // namespace

T_ChildWin* CreateChildERDiagrams(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildERDiagrams>(owner, statusBar);
}

T_ChildERDiagrams::T_ChildERDiagrams(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildWin(owner, statusBar)
{
    setWindowTitle("ERDiagrammer");
    resize(480, 384);
    // Comes first, since the diagram and the zoom frame are placed in the panels it creates.
    BuildControls();
    Model = std::make_unique<TObjectModel>();
    Diagram = TDiagramIntegrator::CreateDiagram(Model.get(), DiagramPanel);
    ZoomFrame = new TZoomFrame(ZoomPanel, Diagram.get());
    if (Connection && Connection->GetConnection() && Connection->SQL)
        ReadOpeningList([this] { BuildDiagram(); });
}

T_ChildERDiagrams::~T_ChildERDiagrams()
{
    // The view goes before the model it listens to; the frames go with the controls.
    Diagram.reset();
    // The frame still exists here, since child widgets go after this body, so it is told that the
    // diagram it watched is gone.
    if (ZoomFrame)
        ZoomFrame->DiagramGone();
    Model.reset();
}

QAction* T_ChildERDiagrams::NewAction(const char* name, const QString& caption, int image)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(caption);
    action->setStatusTip(caption);
    // A negative image leaves the action without an icon, as for Print.
    if (image >= 0)
        action->setIcon(T_dlgGlobals::Instance().PngImageList.Icon(image));
    addAction(action);
    return action;
}

void T_ChildERDiagrams::BuildControls()
{
    actUnhide = NewAction("actUnhide", "Unhide diagrams", ImageUnhide);
    actSave = NewAction("actSave", "Save as picture", ImageSave);
    actPrint = NewAction("actPrint", "Print", -1);
    connect(actUnhide, &QAction::triggered, this, Guard([this] { actUnhideExecute(); }));
    connect(actSave, &QAction::triggered, this, Guard([this] { actSaveExecute(); }));
    connect(actPrint, &QAction::triggered, this, Guard([this] { actPrintExecute(); }));

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(ClientArea());
    toolbar->setObjectName("TBXToolbar1");
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Print is left off the toolbar; it stays on the window through NewAction.
    toolbar->addAction(actUnhide);
    toolbar->addAction(actSave);
    layout->addWidget(toolbar);

    auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(3);
    auto* panel2 = new QWidget(splitter);
    panel2->setObjectName("Panel2");
    auto* leftLayout = new QVBoxLayout(panel2);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* zoom = new QFrame(panel2);
    zoom->setObjectName("ZoomPanel");
    zoom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    zoom->setFixedHeight(129);
    auto* zoomLayout = new QVBoxLayout(zoom);
    zoomLayout->setContentsMargins(1, 1, 1, 1);
    ZoomPanel = zoom;
    leftLayout->addWidget(zoom);
    TableList = new TVirtualGrid(panel2);
    TableList->setObjectName("TableList");
    TableList->SetColCount(1);
    TableList->Model()->SetCaption(0, "Name");
    TableList->setColumnWidth(0, 183);
    TableList->SetIncrementalSearch(true);
    TableList->setSelectionBehavior(QAbstractItemView::SelectRows);
    leftLayout->addWidget(TableList);
    DiagramPanel = new QWidget(splitter);
    DiagramPanel->setObjectName("DiagramPanel");
    auto* diagramLayout = new QVBoxLayout(DiagramPanel);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(panel2);
    splitter->addWidget(DiagramPanel);
    // Extra width goes to the diagram; the list keeps its size.
    splitter->setStretchFactor(1, 1);
    // 185 plus 295 is the 480 the window is resized to.
    splitter->setSizes({185, 295});
    layout->addWidget(splitter, 1);
    // A row the user selects, not the current row the list takes on its own when it gets the
    // keyboard: that would scroll the diagram away from its top left as the window opens.
    connect(TableList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guard([this] { TableListChange(); }));
}

void T_ChildERDiagrams::BuildDiagram()
{
    // Cleared first, so a failed read does not leave the last read's names.
    TableList->SetRowCount(0);
    std::vector<AnsiString> names;
    try {
        TERCatalogReader::BuildDiagram(
            *Connection->SQL, Connection->GetConnection()->GetDatabaseName(), *Model,
            [&names](int, const AnsiString& name) { names.push_back(name); });
    } catch (...) {
        // On failure the names listed so far are shown before the exception is rethrown.
        TableList->SetRowCount(int(names.size()));
        for (size_t row = 0; row < names.size(); ++row)
            TableList->SetCells(0, int(row), names[row]);
        throw;
    }
    TableList->SetRowCount(int(names.size()));
    for (size_t row = 0; row < names.size(); ++row)
        TableList->SetCells(0, int(row), names[row]);
}

void T_ChildERDiagrams::TableListChange()
{
    const QModelIndex current = TableList->currentIndex();
    // Acts only when the current row is also selected, so the current row the list sets on focus
    // moves nothing.
    if (current.isValid() && TableList->selectionModel()->isRowSelected(current.row()))
        Diagram->ScreenCenterEntityByName(TableList->GetCells(0, current.row()));
}

void T_ChildERDiagrams::actUnhideExecute()
{
    Diagram->UnHideAllElements();
}

void T_ChildERDiagrams::actSaveExecute()
{
    QFileDialog dialog(this, QString(), QString(), PictureFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // indexOf gives 0-based positions, or -1 when not found, which becomes 0 and so a bitmap
    // extension.
    const int filterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    SavePicture(dialog.selectedFiles().first().toStdString(), filterIndex);
}

void T_ChildERDiagrams::SavePicture(AnsiString fileName, int filterIndex)
{
    // Only a name without any suffix is extended: "plan" with filter 3 becomes "plan.png", while
    // "plan.jpg" is kept as given.
    if (QFileInfo(QString::fromStdString(fileName)).suffix().isEmpty())
        fileName += filterIndex == 3 ? ".png" : filterIndex == 4 ? ".wmf" : ".bmp";
    Diagram->SaveAsPicture(fileName);
}

void T_ChildERDiagrams::actPrintExecute()
{
    Diagram->Print();
}

void T_ChildERDiagrams::PrintTo(QPrinter& printer)
{
    // Prints to the given printer, unlike the action, which calls Print with no printer.
    Diagram->Print(&printer);
}
