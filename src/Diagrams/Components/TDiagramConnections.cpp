/*
 * Owns the diagram's boxes and paints them, the lines between them and the selection, and turns
 * mouse input into selection and dragging. managed_ owns the records and fixes each box's layout
 * index. zOrder_ points to the same records in paint order. hidden_ remembers the boxes that
 * selected-only mode hid. connections_ points at boxes owned through managed_. A press sets the
 * drag state, moves drag the selection or the rubber band, and the release finishes the click or
 * the band. Layout reads boxes and lines through GetManagedObjects and GetConnections. It writes
 * back through MoveBox and RouteConnections, with both sides using the same order.
 */
#include "Diagrams/Components/TDiagramConnections.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "Diagrams/Components/TConnectionGeometry.h"

namespace
{
const QColor Green(0, 128, 0);
// The panel never shrinks below MinWidth x MinHeight. Margin is the empty room kept past the
// farthest box or line point.
constexpr int MinWidth = 300;
constexpr int MinHeight = 150;
constexpr int Margin = 50;

bool CtrlHeld(const QMouseEvent* event)
{
    return event->modifiers() & Qt::ControlModifier;
}

// csThinDash falls to the default and is drawn thin and solid.
QPen ConnectionPen(TkelConnectionStyle style)
{
    switch (style) {
    case TkelConnectionStyle::csThin:
        return QPen(Qt::black, 1, Qt::DotLine);
    case TkelConnectionStyle::csNormal:
        return QPen(Qt::black, 2, Qt::SolidLine);
    default:
        return QPen(Qt::black, 1, Qt::SolidLine);
    }
}
} // namespace

TDiagramConnections::TDiagramConnections(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // PaintDiagram fills the whole exposed area itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // With tracking off, mouseMoveEvent arrives only while a button is held.
    setMouseTracking(false);
}

TDiagramConnections::~TDiagramConnections() = default;

// Only grows, and only on the side that overflows. With a 300 x 150 panel and a box reaching x =
// 320, the width becomes 370 and the height is kept. RecalcSize is the path that can shrink.
void TDiagramConnections::GrowTo(const QRect& bounds)
{
    const int right = bounds.left() + bounds.width();
    const int bottom = bounds.top() + bounds.height();
    QSize size = this->size();
    if (right > size.width())
        size.setWidth(right + Margin);
    if (bottom > size.height())
        size.setHeight(bottom + Margin);
    if (size != this->size())
        resize(size);
}

TERBox* TDiagramConnections::AddManagedObject(std::unique_ptr<TERBox> box)
{
    GrowTo(box->Bounds());
    box->SetVisible(true);
    if (FindManagedControl(box.get()))
        return nullptr;
    // The new record goes to the end of both lists: it is painted on top and takes the next layout
    // index.
    auto record = std::make_unique<TManagedObject>();
    record->Control = std::move(box);
    zOrder_.push_back(record.get());
    managed_.push_back(std::move(record));
    update();
    return managed_.back()->Control.get();
}

bool TDiagramConnections::ConnectObjects(TERBox* from, TERBox* to, TkelConnectionStyle style,
                                         TkelConnectionArrowStyle arrow)
{
    update();
    // A line is added only between two managed boxes. It starts with no bends, so it is drawn
    // straight until routed.
    if (!FindManagedControl(from) || !FindManagedControl(to))
        return false;
    connections_.push_back({from, to, style, arrow, {}});
    return true;
}

void TDiagramConnections::ClearManagedObjects()
{
    // The pointer lists are emptied before managed_, whose clear frees the boxes, so no list
    // outlives the records it points to.
    connections_.clear();
    hidden_.clear();
    zOrder_.clear();
    managed_.clear();
    setGeometry(0, 0, 0, 0);
    Modified = false;
}

TManagedObject* TDiagramConnections::FindManagedControl(const TERBox* box) const
{
    for (const auto& record : managed_)
        if (record->Control.get() == box)
            return record.get();
    return nullptr;
}

// The position in managed_ is the box's layout index, matching GetManagedObjects and MoveBox; -1
// if absent.
int TDiagramConnections::IndexOf(const TERBox* box) const
{
    for (size_t i = 0; i < managed_.size(); ++i)
        if (managed_[i]->Control.get() == box)
            return static_cast<int>(i);
    return -1;
}

std::vector<TERBox*> TDiagramConnections::ManagedControls() const
{
    std::vector<TERBox*> boxes;
    boxes.reserve(managed_.size());
    for (const auto& record : managed_)
        boxes.push_back(record->Control.get());
    return boxes;
}

std::vector<TERBox*> TDiagramConnections::GetSelectedControls() const
{
    std::vector<TERBox*> boxes;
    for (const auto& record : managed_)
        if (record->Selected)
            boxes.push_back(record->Control.get());
    return boxes;
}

TERBox* TDiagramConnections::GetFirstSelected() const
{
    for (const auto& record : managed_)
        if (record->Selected)
            return record->Control.get();
    return nullptr;
}

void TDiagramConnections::ClearSelection()
{
    for (const auto& record : managed_)
        SetSelected(*record, false);
}

void TDiagramConnections::SetSelected(TManagedObject& record, bool selected)
{
    update();
    record.Selected = selected;
    if (selected) {
        // Selecting moves the record to the end of zOrder_, so it paints on top and BoxAt finds it
        // first. Deselecting leaves the order alone.
        std::erase(zOrder_, &record);
        zOrder_.push_back(&record);
    }
}

void TDiagramConnections::SelectObjectsInRect(QRect rect)
{
    // A band dragged up or left has a negative size until normalized. Only boxes wholly inside are
    // added, and the earlier selection is kept.
    rect = rect.normalized();
    for (const auto& record : managed_) {
        const TERBox& box = *record->Control;
        if (box.Visible() && rect.contains(box.Bounds()))
            SetSelected(*record, true);
    }
}

void TDiagramConnections::SetSelectedOnly(bool on)
{
    if (on == selectedOnly_)
        return;
    selectedOnly_ = on;
    // Only boxes that were visible and unselected are hidden and recorded. Turning the mode off
    // then reshows just those, not boxes hidden for other reasons.
    if (on) {
        hidden_.clear();
        for (const auto& record : managed_)
            if (record->Control->Visible() && !record->Selected) {
                record->Control->SetVisible(false);
                hidden_.push_back(record.get());
            }
    } else {
        for (TManagedObject* record : hidden_)
            record->Control->SetVisible(true);
        hidden_.clear();
    }
    update();
}

// The lines count as well as the boxes: a line laid out round other boxes, or a table's loop,
// may reach past every box.
void TDiagramConnections::RecalcSize()
{
    // Unlike GrowTo, this can shrink the panel. One visible box at (100,100) of 185 x 41 reaches
    // (285,141), giving max(300,335) x max(150,191) = 335 x 191. The panel's position is kept.
    int width = MinWidth;
    int height = MinHeight;
    const auto reach = [&width, &height](const QPoint& farthest) {
        width = std::max(width, farthest.x() + Margin);
        height = std::max(height, farthest.y() + Margin);
    };
    for (const auto& record : managed_) {
        const TERBox& box = *record->Control;
        if (box.Visible())
            reach(box.Bounds().topLeft() + QPoint(box.Bounds().width(), box.Bounds().height()));
    }
    for (const TConnection& connection : connections_)
        if (connection.FromControl->Visible() && connection.ToControl->Visible())
            for (const QPoint& point : DrawnLine(connection))
                reach(point);
    setGeometry(x(), y(), width, height);
    if (OnRecalcSize)
        OnRecalcSize();
}

TERBox* TDiagramConnections::BoxAt(const QPoint& point) const
{
    // Walks zOrder_ from the back, so the topmost painted box wins where boxes overlap.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const TERBox& box = *(*it)->Control;
        if (box.Visible() && box.Bounds().contains(point))
            return (*it)->Control.get();
    }
    return nullptr;
}

std::vector<TLayoutBox> TDiagramConnections::GetManagedObjects() const
{
    std::vector<TLayoutBox> boxes;
    boxes.reserve(managed_.size());
    for (const auto& record : managed_) {
        const TERBox& box = *record->Control;
        // Hidden boxes stay in the list with their flag, so index i here is always managed_[i] for
        // MoveBox and the line indices.
        boxes.push_back({box.Visible(), box.Bounds().left(), box.Bounds().top(),
                         box.Bounds().width(), box.Bounds().height()});
    }
    return boxes;
}

std::vector<TLayoutConnection> TDiagramConnections::GetConnections() const
{
    std::vector<TLayoutConnection> lines;
    lines.reserve(connections_.size());
    // A table's reference to itself is drawn as a loop but does not order the rows.
    for (const TConnection& connection : connections_)
        if (connection.FromControl != connection.ToControl)
            lines.push_back({IndexOf(connection.FromControl), IndexOf(connection.ToControl)});
    return lines;
}

void TDiagramConnections::MoveBox(int index, int left, int top)
{
    // at() throws std::out_of_range for a bad index. The box's lines lose their bends, as for a
    // drag.
    managed_.at(index)->Control->MoveTo(left, top);
    StraightenLinesOf(*managed_.at(index)->Control);
    update();
}

void TDiagramConnections::RouteConnections(const std::vector<TLayoutRoute>& routes)
{
    // Routes pair up in order with the lines GetConnections returned, which also skips self
    // references. Lines past the last route keep their bends, and surplus routes are ignored.
    auto route = routes.begin();
    for (TConnection& connection : connections_) {
        if (connection.FromControl == connection.ToControl)
            continue; // not given to the layout
        if (route == routes.end())
            break;
        connection.Bends.clear();
        for (const TLayoutPoint& point : *route++)
            connection.Bends << QPoint(point.X, point.Y);
    }
    update();
}

// A box moved by hand takes its lines with it, straight: their bends kept room for them
// where the box stood.
void TDiagramConnections::StraightenLinesOf(const TERBox& box)
{
    for (TConnection& connection : connections_)
        if (connection.FromControl == &box || connection.ToControl == &box)
            connection.Bends.clear();
}

QPolygon TDiagramConnections::DrawnLine(const TConnection& connection)
{
    const QRect from = connection.FromControl->Bounds();
    const QRect to = connection.ToControl->Bounds();
    if (connection.FromControl == connection.ToControl)
        return TConnectionGeometry::SelfLoop(from);
    if (connection.Bends.isEmpty())
        return QPolygon() << TConnectionGeometry::BorderPoint(from, TConnectionGeometry::Centre(to))
                          << TConnectionGeometry::BorderPoint(to,
                                                              TConnectionGeometry::Centre(from));
    // The laid-out ends sit on the boxes' edges; a box that has since changed its size gets
    // the end facing the line's next point instead.
    QPolygon line = connection.Bends;
    // If a box was resized after layout, the stored end no longer lies on its edge. A new end
    // facing the old one is added, so the line still touches the box.
    if (!TConnectionGeometry::OnBorder(from, line.first()))
        line.prepend(TConnectionGeometry::BorderPoint(from, line.first()));
    if (!TConnectionGeometry::OnBorder(to, line.last()))
        line.append(TConnectionGeometry::BorderPoint(to, line.last()));
    return line;
}

// Painting

void TDiagramConnections::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintDiagram(painter, event->rect());
}

void TDiagramConnections::PaintDiagram(QPainter& painter, const QRect& clip) const
{
    // rect() runs to width - 1 and height - 1, so the bevel sits on the widget's outermost pixels.
    const QRect all = rect();
    if (BackBitmap.isNull())
        painter.fillRect(clip, Qt::white);
    else
        painter.fillRect(clip, QBrush(BackBitmap));
    // The outer raised bevel of 1 pixel.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
    if (TitleLabel)
        TitleLabel->Paint(painter, QRect(1, 1, all.width() - 2, TitleLabel->Height()), nullptr);
    // Lines go before boxes so that any line crossing a box is hidden under it. Selection frames
    // and the rubber band come last so they stay on top.
    PaintConnections(painter, clip);
    PaintBoxes(painter, clip);
    PaintSelectionFrames(painter);
    if (rubberBanding_) {
        painter.setPen(QPen(QColor(192, 192, 192), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rubberRect_.normalized());
    }
}

void TDiagramConnections::PaintConnections(QPainter& painter, const QRect& clip) const
{
    for (const TConnection& connection : connections_) {
        const TERBox& from = *connection.FromControl;
        const TERBox& to = *connection.ToControl;
        if (!from.Visible() || !to.Visible())
            continue;
        // A line runs within its boxes and its bends (a table's own loop a little beyond).
        QRect reach = from.Bounds().united(to.Bounds());
        if (!connection.Bends.isEmpty())
            reach = reach.united(connection.Bends.boundingRect());
        // The 30-pixel margin covers a self loop, which reaches 20 beyond its box, and the
        // arrowhead's 7-pixel wings.
        if (!clip.intersects(reach.adjusted(-30, -30, 30, 30)))
            continue;
        const QPolygon line = DrawnLine(connection);
        QPen pen = ConnectionPen(connection.Style);
        const TManagedObject* record = FindManagedControl(&from);
        // The line's colour follows only its from box's selection, and stays black in
        // selected-only mode.
        pen.setColor(record && record->Selected && !selectedOnly_ ? Green : QColor(Qt::black));
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        painter.drawPolyline(line);
        // DrawnLine always yields at least two points, so size() - 2 is a valid index. The head is
        // aimed along the last segment.
        const QPoint p1 = line.at(line.size() - 2);
        const QPoint p2 = line.last();
        const auto head = TConnectionGeometry::ArrowheadAt(p1, p2);
        if (!head)
            continue;
        // The head is drawn thin and solid even on dotted or 2-pixel lines. A closed head is
        // filled with the white brush set above.
        pen.setWidth(1);
        pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
        if (connection.ArrowStyle == TkelConnectionArrowStyle::asEmptyOpen) {
            const QPoint wing[] = {head->Wing1, p2, head->Wing2};
            painter.drawPolyline(wing, 3);
        } else {
            const QPoint triangle[] = {p2, head->Wing1, head->Wing2};
            painter.drawPolygon(triangle, 3);
        }
    }
}

void TDiagramConnections::PaintBoxes(QPainter& painter, const QRect& clip) const
{
    const QColor panelColor(Qt::white);
    // zOrder_ decides the stacking, so a selected box paints over the boxes it overlaps.
    for (const TManagedObject* record : zOrder_) {
        const TERBox& box = *record->Control;
        if (box.Visible() && clip.intersects(box.Bounds()))
            box.Paint(painter, panelColor, clip);
    }
}

void TDiagramConnections::PaintSelectionFrames(QPainter& painter) const
{
    if (selectedOnly_)
        return;
    painter.setPen(QPen(Green, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    for (const auto& record : managed_) {
        const TERBox& box = *record->Control;
        if (record->Selected && box.Visible())
            painter.drawRect(box.Bounds().adjusted(-1, -1, 0, 0));
    }
}

// Mouse

QRect TDiagramConnections::VisibleArea() const
{
    if (!parentWidget())
        return rect();
    // mapFrom gives the parent's origin in panel coordinates. The result is the part of the panel
    // inside the parent's rectangle, which is what the parent shows.
    return rect().intersected(QRect(mapFrom(parentWidget(), QPoint(0, 0)), parentWidget()->size()));
}

void TDiagramConnections::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    rubberBanding_ = false;
    moving_ = false;
    const QPoint point = event->position().toPoint();
    lastX_ = point.x();
    lastY_ = point.y();
    if (TERBox* box = BoxAt(point)) {
        TManagedObject* record = FindManagedControl(box);
        // Pressing an already selected box keeps the whole selection so it can be dragged as a
        // group. Pressing an unselected box without Ctrl starts a new selection. Any button
        // selects; only the left starts a rubber band on empty space.
        if (!record->Selected && !CtrlHeld(event))
            ClearSelection();
        SetSelected(*record, true);
    } else if (event->button() == Qt::LeftButton) {
        rubberBanding_ = true;
        rubberRect_ = QRect(point, point);
    }
}

void TDiagramConnections::UpdateRubber(const QRect& old)
{
    // Both rectangles grow by a pixel so the band's outline is fully erased and redrawn.
    update(old.normalized().adjusted(-1, -1, 1, 1));
    update(rubberRect_.normalized().adjusted(-1, -1, 1, 1));
}

void TDiagramConnections::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int dx = point.x() - lastX_;
    const int dy = point.y() - lastY_;
    if (rubberBanding_) {
        lastX_ = point.x();
        lastY_ = point.y();
        const QRect old = rubberRect_;
        rubberRect_.setBottomRight(point);
        UpdateRubber(old);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag starts only after the pointer has moved more than 5 pixels across both axes together.
    // lastX_ and lastY_ stay at the press point until then, so the first step carries the whole
    // distance. A press at (10,10) and a move to (14,12) gives 4 + 2 = 6 and moves by (4,2). After
    // that, every move counts.
    if (std::abs(dx) + std::abs(dy) > 5 || moving_) {
        lastX_ = point.x();
        lastY_ = point.y();
        moving_ = true;
        MoveSelection(dx, dy);
    }
}

void TDiagramConnections::MoveSelection(int dx, int dy)
{
    QRect moved;
    bool any = false;
    for (const auto& record : managed_) {
        if (!record->Selected)
            continue;
        TERBox& box = *record->Control;
        // Each axis is checked alone for each box: a step that would put an edge below 0 leaves
        // that coordinate unmoved. With left 3 and dx -5, left stays 3 while the other boxes still
        // move.
        const int left =
            box.Bounds().left() + dx >= 0 ? box.Bounds().left() + dx : box.Bounds().left();
        const int top = box.Bounds().top() + dy >= 0 ? box.Bounds().top() + dy : box.Bounds().top();
        box.MoveTo(left, top);
        StraightenLinesOf(box);
        GrowTo(box.Bounds());
        moved = any ? moved.united(box.Bounds()) : box.Bounds();
        any = true;
        Modified = true;
    }
    if (any)
        AutoScroll(moved, dx, dy);
    // A drag can pull boxes back from the far edges, so the size is recomputed from scratch after
    // growing.
    RecalcSize();
    update();
}

void TDiagramConnections::AutoScroll(const QRect& moved, int dx, int dy)
{
    if (!scrollBox_)
        return;
    QScrollBar* horizontal = scrollBox_->horizontalScrollBar();
    QScrollBar* vertical = scrollBox_->verticalScrollBar();
    const QSize view = scrollBox_->viewport()->size();
    const int oldH = horizontal->value();
    const int oldV = vertical->value();
    const int right = moved.left() + moved.width();
    const int bottom = moved.top() + moved.height();
    // Scrolls just enough to keep the moved boxes' leading edge in view. With a 400-wide view at 0
    // and boxes reaching 420 while moving right, the scroll value becomes 20.
    if (dx > 0 && oldH + view.width() <= right)
        horizontal->setValue(right - view.width());
    if (dy > 0 && oldV + view.height() <= bottom)
        vertical->setValue(bottom - view.height());
    if (dx < 0 && oldH >= moved.left())
        horizontal->setValue(moved.left());
    if (dy < 0 && oldV >= moved.top())
        vertical->setValue(moved.top());
    // The shift is read back from the scroll bars, which clamp to their range. Moving the cursor
    // by it keeps the pointer over the same diagram point.
    const QPoint shift(oldH - horizontal->value(), oldV - vertical->value());
    if (!shift.isNull())
        QCursor::setPos(QCursor::pos() - shift);
}

void TDiagramConnections::Click(const QPoint& point, bool ctrl)
{
    // A release that ended a drag is not a click.
    if (moving_)
        return;
    // Because the press kept a group selection for dragging, a plain click without a drag narrows
    // the selection here to the clicked box. Ctrl adds the box instead.
    if (!ctrl)
        ClearSelection();
    if (TERBox* box = BoxAt(point))
        SetSelected(*FindManagedControl(box), true);
}

void TDiagramConnections::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Click runs before the rubber-band branch, so a band released without Ctrl replaces the
    // selection, while a Ctrl band adds to it.
    if (pressed_ && rect().contains(point))
        Click(point, CtrlHeld(event));
    pressed_ = false;
    moving_ = false;
    if (rubberBanding_) {
        rubberBanding_ = false;
        UpdateRubber(rubberRect_);
        SelectObjectsInRect(rubberRect_);
        return;
    }
    // The popup menu is offered only for a release over the part of the panel the parent shows.
    if (!VisibleArea().contains(point))
        return;
    TERBox* box = BoxAt(point);
    if (box && event->button() == Qt::RightButton)
        if (QMenu* menu = box->PopupMenu())
            menu->popup(event->globalPosition().toPoint());
}

void TDiagramConnections::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (TERBox* box = BoxAt(event->position().toPoint()))
        box->DblClick();
}

bool TDiagramConnections::event(QEvent* event)
{
    // Returning true consumes every tooltip event. A box without a hint, or empty space, hides any
    // tooltip still shown.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TERBox* box = BoxAt(help->pos());
        const QString hint = box ? QString::fromStdString(box->Hint()) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(event);
}
