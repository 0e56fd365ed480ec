/*
 * The entity-relationship diagram view. It keeps one box per shown table, interface or unit
 * package in boxes_, keyed by name; the panel owns the boxes, paints them and draws their
 * connections. InitFromModel rebuilds everything for the current package: it clears, adds boxes
 * (with extra boxes for ancestors and referred tables owned elsewhere), places them from the
 * layout file or lays them out anew, then connects them. The model and the shown unit package
 * report changes through listener calls that clear and rebuild. Export painting, the zoom overview
 * and scrolling all work from the boxes' bounds and the panel's size.
 */
#include "Diagrams/Views/TERDiagram.h"

#include <cmath>

#include <QPainter>
#include <QScrollBar>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERClass.h"
#include "Diagrams/Components/TERInterface.h"
#include "Diagrams/Components/TERUnitPackage.h"
#include "Diagrams/Components/TERUnitPackageName.h"
#include "Diagrams/Layout/TKelLayout.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TInterface.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TUnitDependency.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "Diagrams/Views/TDiagramLayoutFile.h"
#include "Diagrams/Views/TERDiagramFrame.h"
#include "Diagrams/Views/TScrollBoxWithNotify.h"
#include "core/TScopeExit.h"

namespace
{
// std::nearbyint rounds half to even under the default rounding mode, so 2.5 gives 2.
int Round(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Boxes missing from the layout file cascade from here.
constexpr int CascadeStart = 50;
// Unplaced boxes go down a diagonal: the first at (50, 50), the next at (75, 75), and so on.
constexpr int CascadeStep = 25;
const QColor ZoomBoxColor(0xF8, 0xF4, 0xEA);
} // namespace

TERDiagram::TERDiagram(TObjectModel* model, QWidget* parent)
    : TDiagramIntegrator(model, parent), Panel(new TDiagramConnections),
      Frame(new TERDiagramFrame(parent, this))
{
    Panel->setObjectName("DiagramPanel");
    // The panel paints this image behind the diagram; PaintTo removes it while exporting.
    Panel->BackBitmap = Frame->DiaBackImage;
    Frame->ScrollBox->setWidget(Panel);
    Panel->SetScrollBox(Frame->ScrollBox);
    // Both a panel resize and a viewport resize redraw the zoom overview through OnUpdateZoom.
    Panel->OnRecalcSize = [this] { DoOnUpdateZoom(); };
    Frame->ScrollBox->OnResize = [this] { DoOnUpdateZoom(); };
    // As a model listener, the view is cleared by ModelBeforeChange and rebuilt by
    // ModelAfterChange.
    Model->AddListener(this);
    ClearDiagram();
}

std::unique_ptr<TERDiagram> TDiagramIntegrator::CreateDiagram(TObjectModel* model, QWidget* parent)
{
    return std::make_unique<TERDiagram>(model, parent);
}

TERDiagram::~TERDiagram()
{
    // The frame, panel and overview outlive the view a moment: their events stop here.
    Panel->hide();
    // SetPackage(nullptr) stores a changed layout and leaves the unit package's listeners while
    // the boxes still exist.
    SetPackage(nullptr);
    ClearDiagram();
    Model->RemoveListener(this);
    Panel->OnRecalcSize = nullptr;
    Frame->ScrollBox->OnResize = nullptr;
    // The frame's pointers back to this view are cleared, so its Hide action then finds no view.
    Frame->Diagram = nullptr;
    Frame->ERDiagram = nullptr;
    OnUpdateZoom = nullptr;
    OnUpdateToolbar = nullptr;
}

TERDiagram::TBoxKey TERDiagram::KeyOf(const AnsiString& name)
{
    // The key holds the lowercased name together with the name as given.
    return {QString::fromStdString(name).toLower().toStdString(), name};
}

// Boxes come out in the map's key order.
std::vector<TERBox*> TERDiagram::BoxesInOrder() const
{
    std::vector<TERBox*> boxes;
    boxes.reserve(boxes_.size());
    for (const auto& [name, box] : boxes_)
        boxes.push_back(box);
    return boxes;
}

TERBox* TERDiagram::GetBox(const AnsiString& name) const
{
    const auto found = boxes_.find(KeyOf(name));
    return found == boxes_.end() ? nullptr : found->second;
}

bool TERDiagram::HasChanged() const
{
    // The view counts as changed when its own settings or hidden boxes changed (IsModified), or
    // when the panel marks itself modified, as DoLayout does.
    return IsModified || Panel->Modified;
}

void TERDiagram::ClearDiagram()
{
    // The panel owns the boxes, so after this boxes_ holds dangling pointers until the clear
    // below.
    Panel->ClearManagedObjects();
    Panel->TitleLabel.reset();
    boxes_.clear();
    HasHidden = false;
    IsModified = false;
}

void TERDiagram::ModelBeforeChange(TModelEntity*)
{
    // Leaving the package first stores a changed layout while its boxes still exist;
    // ModelAfterChange then picks the package afresh.
    SetPackage(nullptr);
    IsAllClasses = false;
    ClearDiagram();
}

void TERDiagram::ModelAfterChange(TModelEntity*)
{
    InitFromModel();
}

void TERDiagram::AddChild(TModelEntity*, TModelEntity* newChild)
{
    // Only tables and interfaces get a box here. Associations are then resolved again for every
    // box, so the new box gets connected.
    if (dynamic_cast<TERTable*>(newChild) || dynamic_cast<TInterface*>(newChild)) {
        AddBox(newChild);
        ResolveAssociations();
    }
}

void TERDiagram::SetPackage(TAbstractPackage* package)
{
    // The outgoing package's layout is stored while Package still names that package.
    if (Package && HasChanged())
        StoreDiagram();
    // The listener moves from the old unit package to the new one, so only the shown unit reports
    // to this view.
    if (auto* unit = dynamic_cast<TUnitPackage*>(Package))
        unit->RemoveListener(static_cast<IAfterUnitPackageListener*>(this));
    TDiagramIntegrator::SetPackage(package);
    if (auto* unit = dynamic_cast<TUnitPackage*>(Package))
        unit->AddListener(static_cast<IAfterUnitPackageListener*>(this));
    // A new package starts scrolled to the top left.
    Frame->ScrollBox->horizontalScrollBar()->setValue(0);
    Frame->ScrollBox->verticalScrollBar()->setValue(0);
}

void TERDiagram::SetShowAssoc(bool show)
{
    // Only an actual change marks the view modified.
    if (show != ShowAssoc)
        IsModified = true;
    TDiagramIntegrator::SetShowAssoc(show);
}

void TERDiagram::SetVisibilityFilter(TVisibility filter)
{
    if (filter == VisibilityFilter)
        return;
    // The panel is hidden while every box changes its filter, then resized once and shown again.
    Panel->hide();
    for (const auto& [name, box] : boxes_)
        box->SetMinVisibility(filter);
    Panel->RecalcSize();
    Panel->show();
    IsModified = true;
    TDiagramIntegrator::SetVisibilityFilter(filter);
}

void TERDiagram::InitFromModel()
{
    // Compared before a package may be chosen below, so with no package this is false unless
    // AllClassesPackage() is null too.
    IsAllClasses = Package == AllClassesPackage();
    Panel->hide();
    if (!Package) {
        TLogicPackage* root = Model->RootPackage();
        TAbstractPackage* shown = root;
        IModelIteratorRef packages = root->GetPackages();
        // With exactly two packages the second is shown instead of the root; with any other count
        // the root is shown.
        if (packages->Count() == 2) {
            packages->Next();
            shown = static_cast<TAbstractPackage*>(packages->Next());
        }
        SetPackage(shown);
    }
    // Cleared after SetPackage, which may store the old layout from the current boxes.
    ClearDiagram();
    if (auto* unit = dynamic_cast<TUnitPackage*>(Package)) {
        // A unit package gets its name as the title and a box for each of its classifiers.
        Panel->TitleLabel = std::make_unique<TERUnitPackageName>(unit, true);
        for (const auto& classifier : unit->Classifiers())
            AddBox(classifier.get());
    } else if (IsAllClasses) {
        // All units except the one named UnknownName are shown; IsAllClasses stops AddBox from
        // adding extra ancestor and referred boxes.
        for (TUnitPackage* unit : Model->RootPackage()->AllUnits())
            if (unit->Name() != TLogicPackage::UnknownName)
                for (const auto& classifier : unit->Classifiers())
                    AddBox(classifier.get());
    } else if (auto* logic = dynamic_cast<TLogicPackage*>(Package)) {
        // A logic package shows one box per subpackage, skipping the unknown one.
        for (IModelIteratorRef packages = logic->GetPackages(); packages->HasNext();)
            if (TModelEntity* package = packages->Next();
                package->Name() != TLogicPackage::UnknownName)
                AddBox(package);
    }
    const int found = FetchDiagram();
    ResolveAssociations();
    // A fresh layout runs when no box was placed from the file or when more than two are missing.
    // With 10 boxes, 8 found keeps the file's places and 7 found lays out. The cast to int keeps
    // the bound negative instead of wrapping when there are fewer than two boxes.
    if (found == 0 || found < static_cast<int>(boxes_.size()) - 2)
        DoLayout();
    Panel->RecalcSize();
    // A fresh load is unmodified, even when DoLayout has just marked the panel.
    Panel->Modified = false;
    DoOnUpdateToolbar();
    DoOnUpdateZoom();
    Panel->show();
    Panel->setFocus();
    // This also undoes the IsModified set by the SetVisibilityFilter and SetShowAssoc calls in
    // FetchDiagram.
    IsModified = false;
}

void TERDiagram::AddBoxOf(std::unique_ptr<TERBox> box)
{
    TERBox* added = box.get();
    const TBoxKey name = KeyOf(added->Entity()->GetFullName());
    // A box whose key is already present is dropped; its unique_ptr deletes it on return.
    if (boxes_.count(name))
        return;
    boxes_.emplace(name, added);
    Panel->AddManagedObject(std::move(box));
}

void TERDiagram::AddBox(TModelEntity* entity)
{
    if (auto* unit = dynamic_cast<TUnitPackage*>(entity)) {
        AddBoxOf(std::make_unique<TERUnitPackage>(unit, Frame, VisibilityFilter));
    } else if (auto* table = dynamic_cast<TERTable*>(entity)) {
        if (!IsAllClasses) {
            // Outside the all-classes view, an ancestor or referred table owned elsewhere gets its
            // own box so that its line can be drawn. Referred tables are shown as interface boxes.
            TERTable* ancestor = table->Ancestor();
            if (ancestor && ancestor->Owner() != table->Owner() && !GetBox(ancestor->Name()))
                AddBoxOf(std::make_unique<TERClass>(ancestor, Frame, VisibilityFilter));
            for (TERTable* referred : table->RefersTo())
                if (referred->Owner() != table->Owner() && !GetBox(referred->Name()))
                    AddBoxOf(std::make_unique<TERInterface>(referred, Frame, VisibilityFilter));
        }
        // The table may already have a box, added earlier as another table's ancestor or referred
        // table.
        if (!GetBox(table->Name()))
            AddBoxOf(std::make_unique<TERClass>(table, Frame, VisibilityFilter));
    } else if (auto* interface = dynamic_cast<TInterface*>(entity)) {
        TInterface* ancestor = interface->Ancestor();
        if (!IsAllClasses && ancestor && ancestor->Owner() != interface->Owner() &&
            !GetBox(ancestor->Name()))
            AddBoxOf(std::make_unique<TERInterface>(ancestor, Frame, VisibilityFilter));
        if (!GetBox(interface->Name()))
            AddBoxOf(std::make_unique<TERInterface>(interface, Frame, VisibilityFilter));
    }
}

void TERDiagram::ResolveAssociations()
{
    // A connection is made only when the target has a box; a null target, or one without a box, is
    // skipped.
    const auto connect = [this](TERBox* from, const TModelEntity* to, TkelConnectionStyle style) {
        if (TERBox* target = to ? GetBox(to->Name()) : nullptr)
            Panel->ConnectObjects(from, target, style, TkelConnectionArrowStyle::asEmptyOpen);
    };
    for (const auto& [name, box] : boxes_) {
        // Class boxes hold tables: a solid line goes to the ancestor and thin dashed lines go to
        // the referred tables.
        if (dynamic_cast<TERClass*>(box)) {
            auto* table = static_cast<TERTable*>(box->Entity());
            connect(box, table->Ancestor(), TkelConnectionStyle::csNormal);
            for (TERTable* referred : table->RefersTo())
                connect(box, referred, TkelConnectionStyle::csThinDash);
        } else if (auto* interface = dynamic_cast<TInterface*>(box->Entity())) {
            connect(box, interface->Ancestor(), TkelConnectionStyle::csNormal);
        } else if (auto* unit = dynamic_cast<TUnitPackage*>(box->Entity())) {
            // A unit box gets a dashed line to each package it depends on.
            for (IModelIteratorRef dependencies = unit->GetUnitDependencies();
                 dependencies->HasNext();)
                connect(box, static_cast<TUnitDependency*>(dependencies->Next())->Package,
                        TkelConnectionStyle::csThinDash);
        }
    }
}

int TERDiagram::FetchDiagram()
{
    // Read-only lookup. With no layout file every box stays where it is and 0 is returned, which
    // makes InitFromModel lay out.
    const std::unique_ptr<TDiagramLayoutFile> storage = GetStorage(false);
    if (!storage)
        return 0;
    int found = 0;
    int cascade = CascadeStart;
    const AnsiString package = Package->Name();
    for (const auto& [name, box] : boxes_) {
        // Sections are named by the package name and the entity name, in the form "Box: <package>
        // - <entity>".
        const AnsiString section = "Box: " + package + " - " + box->Entity()->Name();
        if (storage->SectionExists(section)) {
            ++found;
            // A missing X or Y keeps the box's current coordinate.
            box->MoveTo(storage->ReadInteger(section, "X", box->Bounds().left()),
                        storage->ReadInteger(section, "Y", box->Bounds().top()));
            const bool shown = storage->ReadBool(section, "Visible", true);
            box->SetVisible(shown);
            HasHidden = HasHidden || !shown;
        } else {
            // A box missing from the file goes down the diagonal and is not counted in found.
            box->MoveTo(cascade, cascade);
            cascade += CascadeStep;
        }
    }
    const AnsiString diagram = "Diagram: " + package;
    if (storage->SectionExists(diagram)) {
        QScrollBar* vertical = Frame->ScrollBox->verticalScrollBar();
        QScrollBar* horizontal = Frame->ScrollBox->horizontalScrollBar();
        // The size is recalculated first, so the scroll bars' ranges cover the boxes just placed
        // before their values are set.
        Panel->RecalcSize();
        // "OffsetX" has always held the vertical position, and "OffsetY" the horizontal one.
        vertical->setValue(storage->ReadInteger(diagram, "OffsetX", vertical->value()));
        horizontal->setValue(storage->ReadInteger(diagram, "OffsetY", horizontal->value()));
        // Visibility is clamped to 0..3 before it becomes a TVisibility; an absent or unreadable
        // value gives 0.
        SetVisibilityFilter(static_cast<TVisibility>(
            std::clamp(storage->ReadInteger(diagram, "Visibility", 0), 0, 3)));
        SetShowAssoc(storage->ReadBool(diagram, "ShowAssoc", ShowAssoc));
    }
    return found;
}

void TERDiagram::DoLayout()
{
    if (boxes_.empty())
        return;
    {
        Panel->hide();
        const TScopeExit showing([this] { Panel->show(); });
        TKelLayout::CreateLayout(Panel)->Execute();
    }
    Panel->Modified = true;
    Panel->RecalcSize();
    Panel->update();
}

QSize TERDiagram::GetDiagramSize() const
{
    return Panel->size();
}

QRect TERDiagram::GetSelectedRect() const
{
    QRect bounds;
    for (TERBox* box : Panel->GetSelectedControls())
        bounds = bounds.isNull() ? box->Bounds() : bounds.united(box->Bounds());
    return bounds.isNull() ? QRect(0, 0, 0, 0) : bounds;
}

void TERDiagram::PaintTo(QPainter& painter, int x, int y, bool selectedOnly)
{
    // The background is set aside so that the export shows only the diagram, and it is put back at
    // the end.
    const QPixmap background = Panel->BackBitmap;
    Panel->BackBitmap = QPixmap();
    // A full picture clears the selection so that no box is drawn selected. With selectedOnly and
    // a selection, the panel paints in selected-only mode until the reset below.
    if (!selectedOnly)
        Panel->ClearSelection();
    else if (Panel->GetFirstSelected())
        Panel->SetSelectedOnly(true);
    painter.save();
    painter.translate(x, y);
    // A picture painted in bands clips the painter to each band in turn.
    const QRect clip = painter.hasClipping()
                           ? painter.clipBoundingRect().toAlignedRect().intersected(Panel->rect())
                           : Panel->rect();
    Panel->PaintDiagram(painter, clip);
    painter.restore();
    Panel->SetSelectedOnly(false);
    Panel->BackBitmap = background;
}

std::vector<std::pair<AnsiString, TModelEntity*>> TERDiagram::GetClickAreas() const
{
    std::vector<std::pair<AnsiString, TModelEntity*>> areas;
    for (const auto& [name, box] : boxes_) {
        const QRect& r = box->Bounds();
        // Right and bottom are left + width and top + height. A box at 10,20 of 100 x 40 gives
        // "10,20,110,60".
        areas.emplace_back(std::to_string(r.left()) + "," + std::to_string(r.top()) + "," +
                               std::to_string(r.left() + r.width()) + "," +
                               std::to_string(r.top() + r.height()),
                           box->Entity());
    }
    return areas;
}

void TERDiagram::DrawZoom(QPainter& painter, int width, int height)
{
    const QSize panel = Panel->size();
    // An empty panel or overview draws nothing, which avoids dividing by zero.
    if (panel.width() <= 0 || panel.height() <= 0 || width <= 0 || height <= 0)
        return;
    // One scale fits the whole panel and keeps its aspect: a 2000 x 1000 panel in 200 x 200 gives
    // 0.1, so the diagram is drawn 200 x 100.
    const double scale = std::min(double(width) / panel.width(), double(height) / panel.height());
    const auto scaled = [scale](const QRect& r) {
        return QRect(
            QPoint(Round(r.left() * scale), Round(r.top() * scale)),
            QPoint(Round((r.left() + r.width()) * scale), Round((r.top() + r.height()) * scale)));
    };
    painter.fillRect(0, 0, width, height, QColor(240, 240, 240));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    const int diagramWidth = Round(panel.width() * scale);
    const int diagramHeight = Round(panel.height() * scale);
    // A drawRect with a one-pixel pen covers one pixel more each way, hence the -1.
    painter.drawRect(0, 0, diagramWidth - 1, diagramHeight - 1);
    painter.setBrush(ZoomBoxColor);
    for (const auto& [name, box] : boxes_)
        if (box->Visible()) {
            const QRect r = scaled(box->Bounds());
            painter.drawRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
        }
    const QSize view = Frame->ScrollBox->viewport()->size();
    // The scaled viewport size is kept for SetZoomedScroll, which uses it to centre on a click.
    ZoomViewWidth = Round(view.width() * scale);
    ZoomViewHeight = Round(view.height() * scale);
    const QRect viewRect(Round(Frame->ScrollBox->horizontalScrollBar()->value() * scale),
                         Round(Frame->ScrollBox->verticalScrollBar()->value() * scale),
                         ZoomViewWidth, ZoomViewHeight);
    // When the whole diagram fits in the viewport there is no viewport frame to draw.
    if (viewRect.left() == 0 && viewRect.top() == 0 && ZoomViewWidth >= diagramWidth &&
        ZoomViewHeight >= diagramHeight)
        return;
    // XOR draws the viewport frame over the boxes, so the frame shows on any fill.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.setBrush(ZoomBoxColor);
    painter.drawRect(viewRect.adjusted(0, 0, -1, -1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TERDiagram::SetZoomedScroll(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const QSize panel = Panel->size();
    // f undoes DrawZoom's scale, since the larger ratio equals 1 / min. A 2000 x 1000 panel in 200
    // x 200 gives f = 10.
    const double f = std::max(double(panel.width()) / width, double(panel.height()) / height);
    QScrollBar* horizontal = Frame->ScrollBox->horizontalScrollBar();
    QScrollBar* vertical = Frame->ScrollBox->verticalScrollBar();
    // A scroll bar's maximum is its range less the visible part; it keeps values below 0 at 0.
    horizontal->setValue(std::min(Round(f * (x - ZoomViewWidth / 2)), horizontal->maximum()));
    vertical->setValue(std::min(Round(f * (y - ZoomViewHeight / 2)), vertical->maximum()));
}

void TERDiagram::ScrollIntoView(const TERBox& box)
{
    const QRect& r = box.Bounds();
    // The view scrolls only as far as needed to show the box's centre with half its size as
    // margin, so the whole box shows when it fits.
    Frame->ScrollBox->ensureVisible(r.left() + r.width() / 2, r.top() + r.height() / 2,
                                    r.width() / 2, r.height() / 2);
}

void TERDiagram::ScreenCenterEntity(TModelEntity* entity)
{
    for (const auto& [name, box] : boxes_)
        if (box->Entity() == entity) {
            ScrollIntoView(*box);
            return;
        }
}

void TERDiagram::ScreenCenterEntityByName(const AnsiString& name)
{
    // The entity's name is compared exactly, letter case included, and the first match in key
    // order wins.
    for (const auto& [folded, box] : boxes_)
        if (box->Entity()->Name() == name) {
            ScrollIntoView(*box);
            return;
        }
}

void TERDiagram::CurrentEntityChanged()
{
    TModelEntity* current = GetCurrentEntity();
    TModelEntity* package = current;
    // Walks up the owners to the nearest package, which may be current itself.
    while (package && !dynamic_cast<TAbstractPackage*>(package))
        package = package->Owner();
    // A change of package rebuilds the diagram before scrolling to the entity.
    if (package && package != Package) {
        SetPackage(static_cast<TAbstractPackage*>(package));
        InitFromModel();
    }
    // Only tables and interfaces are scrolled to; packages are not.
    if (dynamic_cast<TERTable*>(current) || dynamic_cast<TInterface*>(current))
        ScreenCenterEntity(current);
}

void TERDiagram::OpenSelectedPackage()
{
    // Acts only when the first selected box is a unit package.
    auto* box = dynamic_cast<TERUnitPackage*>(Panel->GetFirstSelected());
    if (!box)
        return;
    TUnitPackage* package = box->Package;
    // SetPackage stores the current layout before InitFromModel replaces the boxes.
    SetPackage(package);
    InitFromModel();
    SetCurrentEntity(package);
}

void TERDiagram::HideSelectedDiagramElements()
{
    const std::vector<TERBox*> selected = Panel->GetSelectedControls();
    if (selected.empty())
        return;
    for (TERBox* box : selected)
        box->SetVisible(false);
    // Hidden boxes stay in boxes_: DrawZoom skips them, and their Visible flag is the one
    // FetchDiagram reads back.
    HasHidden = true;
    IsModified = true;
    // The selection is cleared so that no hidden box stays selected.
    Panel->ClearSelection();
    Panel->RecalcSize();
    Panel->update();
}

void TERDiagram::UnHideAllElements()
{
    // Shows every box, including those hidden by the layout file.
    for (const auto& [name, box] : boxes_)
        box->SetVisible(true);
    Panel->RecalcSize();
    Panel->update();
    HasHidden = false;
    IsModified = true;
}
