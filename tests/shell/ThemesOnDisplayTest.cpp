// Every theme as the user sees it, read from the painted pixels: the main window with a tables
// window (its data grid with every second row in a colour of its own, a bar with an enabled and
// a disabled button, a bar too narrow for its buttons) and a SQL editor. Text stands out from
// its background by the contrast the accessibility guidelines ask (4.5:1), a disabled button
// is fainter than an enabled one, and a theme change reaches the windows already open.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "browser/T_dlgDBLink.h"
#include "browser/T_dlgDirecotry.h"
#include "browser/T_dlgExportDML.h"
#include "browser/T_dlgJob.h"
#include "browser/T_dlgObjectChange.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgSynonym.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgTablespaceDrop.h"
#include "browser/T_dlgTruncation.h"
#include "browser/T_dlgView.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TDialogPrompt.h"
#include "childwin/TSynEdit.h"
#include "childwin/T_ChangeName.h"
#include "childwin/T_ConfirmReplaceDialog.h"
#include "childwin/T_DateTimeDialog.h"
#include "childwin/T_TextReplaceDialog.h"
#include "childwin/T_TextSearchDialog.h"
#include "childwin/T_dlgSaveResults.h"
#include "core/data/TDataSet.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/ConnectionKinds.h"
#include "core/text/ColorContrast.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TRunningBox.h"
#include "core/ui/T_ConnectForm.h"
#include "editor/T_ChildSQL.h"
#include "editor/T_dlgHistory.h"
#include "shell/TAboutBox.h"
#include "shell/TThemes.h"
#include "shell/TTips.h"
#include "shell/TToolbarEditForm.h"
#include "shell/TToolbarEditNewForm.h"
#include "shell/TToolbarLayout.h"
#include "shell/T_EnvirForm.h"
#include "shell/T_dlgGuid.h"
#include "support/PaintedText.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildTables.h"

namespace
{
// What a part of the screen shows: the colour most of its pixels have (the background) and
// how the others stand out from it.
struct TShown {
    QImage Picture;

    QColor Background() const
    {
        std::map<QRgb, int> counts;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                ++counts[Picture.pixel(x, y) | 0xFF000000u];
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first);
    }
    // The contrast of the pixel that stands out most: the ink of text where its letters
    // cover whole pixels.
    double Contrast() const
    {
        const QColor background = Background();
        double most = 1;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                most = std::max(most, ColorContrast::Ratio(Picture.pixelColor(x, y), background));
        return most;
    }
    // How much the whole picture stands out: the contrast above none, summed over its pixels.
    double Salience() const
    {
        const QColor background = Background();
        double sum = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                sum += ColorContrast::Ratio(Picture.pixelColor(x, y), background) - 1;
        return sum;
    }
    // The pixels that stand out at least as the guidelines ask of a picture (3:1).
    int Seen() const
    {
        const QColor background = Background();
        int seen = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                seen += ColorContrast::Ratio(Picture.pixelColor(x, y), background) >= 3;
        return seen;
    }
};

TShown Grabbed(QWidget* widget, QRect part = {})
{
    return {widget->grab(part.isNull() ? widget->rect() : part).toImage()};
}

// How an outline is read: a field's or a button's frame by its pixel that stands out most (its
// straight edges show their colour whole); a check box's or a radio button's box, a few pixels
// wide, and a text area's edge, which its text may reach, as most of its drawn pixels show it
// (a thin circle smoothed all along shows its colour nowhere whole, which its one best pixel
// would hide, as a letter at an editor's edge would hide a faint edge).
enum class TOutlineRead { BestPixel, MostPixels };

// How a control's outline stands out from what is around it: the part of the screen around
// the rectangle (of a widget, in its parent's or viewport's coordinates) read with a margin;
// what is behind is the colour most pixels of the margin have, the outline the pixels of the
// rectangle's outer two drawn apart from it, but for those of the box's own fill (the colour
// most pixels inside have), which its outer two pixels may reach. The margin is the pixel next
// to the outline: a wider one reaches what is drawn beside the control, as the frame a grid
// draws along the edges of its focused cell, a few pixels off that cell's check box.
constexpr int Margin = 1;
// A pixel this far from what is behind is drawn apart from it; one this near the fill is the
// fill's.
constexpr double Apart = 1.5;
constexpr double FillLike = 1.1;

QColor MostOf(const std::map<QRgb, int>& counts)
{
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

double OutlineContrast(QWidget* surface, QRect place, TOutlineRead read = TOutlineRead::BestPixel)
{
    // A control at the surface's edge has what is around it on its other sides only.
    const QRect part = place.adjusted(-Margin, -Margin, Margin, Margin) & surface->rect();
    const QImage shown = surface->grab(part).toImage();
    const qreal scale = shown.devicePixelRatio();
    const QRect outer = place.translated(-part.topLeft());
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    std::map<QRgb, int> around;
    std::map<QRgb, int> within;
    std::vector<QColor> edge;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint at(int(x / scale), int(y / scale));
            if (!outer.contains(at))
                ++around[shown.pixel(x, y) | 0xFF000000u];
            else if (!inner.contains(at))
                edge.push_back(shown.pixelColor(x, y));
            else
                ++within[shown.pixel(x, y) | 0xFF000000u];
        }
    if (around.empty())
        return 1;
    const QColor behind = MostOf(around);
    std::vector<double> drawn;
    for (const QColor& pixel : edge)
        if (read == TOutlineRead::BestPixel ||
            (ColorContrast::Ratio(pixel, behind) >= Apart &&
             (within.empty() || ColorContrast::Ratio(pixel, MostOf(within)) >= FillLike)))
            drawn.push_back(ColorContrast::Ratio(pixel, behind));
    if (drawn.empty())
        return 1;
    if (read == TOutlineRead::BestPixel)
        return *std::max_element(drawn.begin(), drawn.end());
    const auto middle = drawn.begin() + drawn.size() / 2;
    std::nth_element(drawn.begin(), middle, drawn.end());
    return *middle;
}

// The widgets of the window (not of a window within it) that the user sees.
QList<QWidget*> Shown(QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && !widget->visibleRegion().isEmpty() &&
            widget->window() == window)
            shown.append(widget);
    return shown;
}

// The item view whose cells the widget shows, when it is one's viewport.
QAbstractItemView* ViewOf(QWidget* viewport)
{
    auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
    return view && view->viewport() == viewport && !qobject_cast<QHeaderView*>(view) ? view
                                                                                     : nullptr;
}

// The cells of a view's first rows in sight (of its top level: those a tree shows first).
std::vector<QModelIndex> ShownCells(QAbstractItemView* view)
{
    std::vector<QModelIndex> cells;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return cells;
    const auto* table = qobject_cast<QTableView*>(view);
    for (int row = 0; row < std::min(model->rowCount(), 40); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (table && (table->isRowHidden(row) || table->isColumnHidden(column)))
                continue;
            if (view->viewport()->rect().contains(view->visualRect(cell)))
                cells.push_back(cell);
        }
    return cells;
}

// What the widget is called in a report: a view's viewport by its view's name.
QString Called(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return ScreenClick::NameOf(view && view->viewport() == widget ? view : widget);
}

// A text the user reads and the part of its widget where it is drawn.
struct TTextPart {
    QString Text;
    QRect Place;
};

// The part of a button with a check box or a radio button where its text is drawn, beside
// the box (which stands out on its own and would hide a faint text).
QRect CaptionPlace(QAbstractButton* box)
{
    const bool check = qobject_cast<QCheckBox*>(box);
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, box);
}

QRect GroupTitlePlace(QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                          group);
}

// The texts a widget shows: a label's, a button's caption, a group's title, the caption of
// each tab, what a field or a box holds.
std::vector<TTextPart> TextsOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return {{label->text(), label->rect()}};
    if (auto* tool = qobject_cast<QToolButton*>(widget))
        return {{tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : tool->text(),
                 tool->rect()}};
    if (auto* button = qobject_cast<QPushButton*>(widget))
        // A button's text on its face, inside its outline.
        return {{button->text(), button->rect().adjusted(3, 3, -3, -3)}};
    if (auto* box = qobject_cast<QAbstractButton*>(widget);
        box && (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)))
        return {{box->text(), CaptionPlace(box)}};
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return {{group->title(), GroupTitlePlace(group)}};
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        std::vector<TTextPart> captions;
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->isTabVisible(tab) && tabs->isTabEnabled(tab))
                captions.push_back({tabs->tabText(tab), tabs->tabRect(tab).adjusted(2, 2, -2, -2)});
        return captions;
    }
    if (auto* header = qobject_cast<QHeaderView*>(widget->parentWidget());
        header && header->viewport() == widget) {
        std::vector<TTextPart> captions;
        for (int section = 0; section < header->count(); ++section) {
            const int at = header->sectionViewportPosition(section);
            const int size = header->sectionSize(section);
            if (header->isSectionHidden(section) || at < 0 || size <= 4)
                continue;
            const QRect place = header->orientation() == Qt::Horizontal
                                    ? QRect(at, 0, size, widget->height())
                                    : QRect(0, at, widget->width(), size);
            captions.push_back(
                {header->model()->headerData(section, header->orientation()).toString(),
                 place.adjusted(2, 2, -2, -2)});
        }
        return captions;
    }
    if (QAbstractItemView* view = ViewOf(widget)) {
        std::vector<TTextPart> texts;
        for (const QModelIndex& cell : ShownCells(view))
            texts.push_back({cell.data().toString(),
                             ScreenClick::ItemPart(view, cell, QStyle::SE_ItemViewItemText)});
        return texts;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget);
        line && line->echoMode() == QLineEdit::Normal)
        return {{line->text(), line->rect().adjusted(3, 3, -3, -3)}};
    if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        return {
            {box->currentText(), box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, box)}};
    }
    return {};
}

// Every text the widget shows reads on its background (4.5:1).
void ExpectTextsOfReadable(QWidget* widget, const std::string& where)
{
    for (const auto& [text, place] : TextsOf(widget)) {
        if (text.trimmed().isEmpty() || place.isEmpty())
            continue;
        const TShown shown = Grabbed(widget, place);
        EXPECT_GE(shown.Contrast(), ColorContrast::ReadableText)
            << where << ": " << Called(widget).toStdString() << " \"" << text.toStdString()
            << "\" on " << shown.Background().name().toStdString();
    }
}

// Every text of the window reads on its background.
void ExpectTextsReadable(QWidget* window, const std::string& where)
{
    for (QWidget* widget : Shown(window))
        ExpectTextsOfReadable(widget, where);
}

// Whether the widget is an area the user types text into (an editor, a text box).
bool IsTextArea(QWidget* widget)
{
    return widget->inherits("QsciScintillaBase") || widget->inherits("QTextEdit") ||
           widget->inherits("QPlainTextEdit");
}

// Where a control's outline lies in its parent: a check box's or a radio button's box, the
// whole of a field, box, button or text area; none for a control drawn without one.
std::optional<QRect> OutlinePlace(QWidget* widget)
{
    if (auto* box = qobject_cast<QAbstractButton*>(widget);
        box && (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(qobject_cast<QCheckBox*>(box)
                                                                 ? QStyle::SE_CheckBoxIndicator
                                                                 : QStyle::SE_RadioButtonIndicator,
                                                             &option, box);
        return indicator.translated(box->pos());
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (!line->hasFrame() || qobject_cast<QComboBox*>(line->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            return std::nullopt;
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->isFlat())
            return std::nullopt;
    } else if (IsTextArea(widget)) {
        // One that fills what holds it has its window's edge.
        if (widget->geometry().contains(widget->parentWidget()->rect()))
            return std::nullopt;
    } else if (!qobject_cast<QComboBox*>(widget) && !qobject_cast<QAbstractSpinBox*>(widget))
        return std::nullopt;
    return widget->geometry();
}

// The outline of a field, box, button or check box stands out from what is around it (3:1),
// and so do the check boxes of a view's cells in sight.
void ExpectOutlineSeen(QWidget* widget, const std::string& where)
{
    if (QAbstractItemView* view = ViewOf(widget)) {
        for (const QModelIndex& cell : ShownCells(view))
            if (cell.data(Qt::CheckStateRole).isValid() && (cell.flags() & Qt::ItemIsEnabled)) {
                EXPECT_GE(OutlineContrast(widget,
                                          ScreenClick::ItemPart(
                                              view, cell, QStyle::SE_ItemViewItemCheckIndicator),
                                          TOutlineRead::MostPixels),
                          ColorContrast::SeenOutline)
                    << where << ": the check box of " << ScreenClick::NameOf(view).toStdString()
                    << " row " << cell.row() << " column " << cell.column();
            }
        return;
    }
    if (const std::optional<QRect> place = OutlinePlace(widget)) {
        const bool most = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
                          IsTextArea(widget);
        EXPECT_GE(OutlineContrast(widget->parentWidget(), *place,
                                  most ? TOutlineRead::MostPixels : TOutlineRead::BestPixel),
                  ColorContrast::SeenOutline)
            << where << ": the outline of " << ScreenClick::NameOf(widget).toStdString();
    }
}

// The outline of every field, box, button, check box and text area of the window is seen.
void ExpectOutlinesSeen(QWidget* window, const std::string& where)
{
    for (QWidget* widget : Shown(window))
        ExpectOutlineSeen(widget, where);
}

// The most a picture painted on a widget stands out from what it covers: the widget grabbed
// as shown and again with a clear picture of the same size in its place; each pixel the
// picture changed is compared with the pixel it hides.
double PictureContrast(QWidget* widget, const std::function<void()>& clear,
                       const std::function<void()>& restore)
{
    const QImage with = widget->grab().toImage();
    clear();
    const QImage without = widget->grab().toImage();
    restore();
    double most = 1;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y)
        for (int x = 0; x < std::min(with.width(), without.width()); ++x)
            most = std::max(most,
                            ColorContrast::Ratio(with.pixelColor(x, y), without.pixelColor(x, y)));
    return most;
}

QPixmap Clear(QSize size, qreal scale = 1)
{
    QPixmap clear(size * scale);
    clear.setDevicePixelRatio(scale);
    clear.fill(Qt::transparent);
    return clear;
}

// The picture of every button and of every label that shows one is seen on what is behind
// it (3:1).
void ExpectPicturesSeen(QWidget* window, const std::string& where)
{
    for (QWidget* widget : Shown(window)) {
        double contrast = 0;
        auto* button = qobject_cast<QAbstractButton*>(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        if (button && !button->icon().isNull() &&
            (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
            const QIcon shown = button->icon();
            contrast = PictureContrast(
                button,
                [&] { button->setIcon(QIcon(Clear(shown.actualSize(button->iconSize())))); },
                [&] { button->setIcon(shown); });
        } else if (label && !label->pixmap().isNull()) {
            const QPixmap shown = label->pixmap();
            contrast = PictureContrast(
                label,
                [&] {
                    label->setPixmap(
                        Clear(shown.deviceIndependentSize().toSize(), shown.devicePixelRatio()));
                },
                [&] { label->setPixmap(shown); });
        } else
            continue;
        EXPECT_GE(contrast, ColorContrast::SeenOutline)
            << where << ": the picture of " << ScreenClick::NameOf(widget).toStdString();
    }
}

void ExpectWindowReadable(QWidget* window, const std::string& where)
{
    ExpectTextsReadable(window, where);
    ExpectOutlinesSeen(window, where);
    ExpectPicturesSeen(window, where);
}

// A menu shown reads: each entry's text (on the selection for the first), and each entry's
// picture is seen beside it (but on the selection, where the entry's text names it and a
// picture in the selection's own hue cannot stand out).
void ExpectMenuReadable(QMenu* menu, QPoint at, const std::string& where)
{
    menu->popup(at);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << where;
    QAction* first = nullptr;
    for (QAction* entry : menu->actions())
        if (!first && entry->isVisible() && entry->isEnabled() && !entry->isSeparator())
            first = entry;
    menu->setActiveAction(first);
    const int pictures = std::max(menu->style()->pixelMetric(QStyle::PM_SmallIconSize), 20) + 4;
    for (QAction* entry : menu->actions()) {
        const QRect place = menu->actionGeometry(entry);
        if (!entry->isVisible() || !entry->isEnabled() || entry->isSeparator() || place.isEmpty())
            continue;
        const std::string name = where + ": \"" + entry->text().toStdString() + "\"";
        const TShown text = Grabbed(menu, place.adjusted(pictures, 1, 0, -1));
        EXPECT_GE(text.Contrast(), ColorContrast::ReadableText)
            << name << " on " << text.Background().name().toStdString();
        if (!entry->icon().isNull() && !entry->isCheckable() && entry != first) {
            EXPECT_GE(Grabbed(menu, QRect(place.left(), place.top(), pictures, place.height()))
                          .Contrast(),
                      ColorContrast::SeenOutline)
                << name << "'s picture";
        }
    }
    menu->close();
}

// The list a box drops down reads.
void ExpectDropDownReadable(QComboBox* box, const std::string& where)
{
    box->showPopup();
    QWidget* list = box->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list)) << where;
    ExpectTextsReadable(list, where);
    box->hidePopup();
}

// The dialog shown reads on each of its pages, the one it opens on first.
void ExpectEveryPageReadable(QDialog* dialog, const std::string& where)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ExpectWindowReadable(dialog, where);
    for (QTabWidget* pages : dialog->findChildren<QTabWidget*>())
        for (int page = 0; page < pages->count(); ++page) {
            if (!pages->isVisible() || page == pages->currentIndex() ||
                !pages->isTabVisible(page) || !pages->isTabEnabled(page))
                continue;
            ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(pages, pages->widget(page)));
            ExpectWindowReadable(dialog, where + ", page " + pages->tabText(page).toStdString());
        }
    dialog->reject();
}

// Runs the check on the modal dialog the call brings up, then closes it.
void ExpectModalReadable(const std::function<void()>& open, const std::string& where)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                dialog = QApplication::activeModalWidget();
                return dialog && dialog->isVisible();
            })) {
            ADD_FAILURE() << where << ": no dialog came up";
            return;
        }
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectWindowReadable(dialog, where);
        dialog->close();
    });
    open();
    EXPECT_TRUE(seen) << where;
}

// The states a user meets on a control besides its first look (a disabled control is read
// apart): the pointer over it, the mouse button held on it, the keyboard's focus brought by
// Tab, and its selection (a ticked box, a clicked entry, the text chosen in a field).
enum class TState { Hovered, Pressed, Focused, Selected };

std::string NameOf(TState state)
{
    switch (state) {
    case TState::Hovered:
        return "hovered";
    case TState::Pressed:
        return "pressed";
    case TState::Focused:
        return "focused";
    case TState::Selected:
        return "selected";
    }
    return {};
}

// A control and the states the user meets on it; for a view, its viewport and the cell.
struct TStateCase {
    QWidget* Control;
    QModelIndex Cell;
    std::vector<TState> States;
};

// Where the user points at a control: a cell's check box or its text, a check box's or a
// radio button's box, the middle of any other control.
QPoint Spot(const TStateCase& shown)
{
    if (QAbstractItemView* view = ViewOf(shown.Control))
        return ScreenClick::ItemPart(view, shown.Cell,
                                     shown.Cell.data(Qt::CheckStateRole).isValid()
                                         ? QStyle::SE_ItemViewItemCheckIndicator
                                         : QStyle::SE_ItemViewItemText)
            .center();
    if (qobject_cast<QCheckBox*>(shown.Control) || qobject_cast<QRadioButton*>(shown.Control))
        return OutlinePlace(shown.Control)->translated(-shown.Control->pos()).center();
    return shown.Control->rect().center();
}

// Where the mouse button held on a control is let go, so that the press does nothing: off a
// button, and on a cell's text beside its check box.
QPoint LetGoSpot(const TStateCase& shown)
{
    if (QAbstractItemView* view = ViewOf(shown.Control))
        return ScreenClick::ItemPart(view, shown.Cell, QStyle::SE_ItemViewItemText).center();
    return QPoint(-4, -4);
}

// The pointer moved over the spot of the control, as the user moves the mouse: on an X server
// the pointer itself moves too.
void PointAt(QWidget* control, QPoint at)
{
    QWidget* window = control->window();
    QCursor::setPos(control->mapToGlobal(at));
    QTest::mouseMove(window->windowHandle(), control->mapTo(window, at));
    ASSERT_TRUE(QTest::qWaitFor([control] { return control->underMouse(); }))
        << "the pointer is not over " << Called(control).toStdString();
}

// Tab pressed in the window till the keyboard's focus is in the control (a view, for its
// viewport; a group, for the button of it that Tab stops at), as the user reaches it without
// the mouse; a control that has the focus already is left with Shift+Tab first.
void TabTo(QWidget* control)
{
    QWidget* target = ViewOf(control) ? control->parentWidget() : control;
    QWidget* window = control->window();
    const auto reached = [target] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == target || target->isAncestorOf(focused));
    };
    if (reached())
        QTest::keyClick(window->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    for (int press = 0; press < 100 && !reached(); ++press)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(reached()) << Called(control).toStdString() << " is not reached by Tab";
}

// The control brought into the state as the user brings it, read, and left again: the held
// button let go where it does nothing, a ticked box ticked back.
void InState(const TStateCase& shown, TState state, const std::function<void()>& read)
{
    QWidget* control = shown.Control;
    // The user works in the active window: what a click focuses there has the keyboard's focus
    // (which a view shows on its current row).
    control->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(control->window()));
    QWindow* window = control->window()->windowHandle();
    const auto onWindow = [control](QPoint at) { return control->mapTo(control->window(), at); };
    switch (state) {
    case TState::Hovered:
        ASSERT_NO_FATAL_FAILURE(PointAt(control, Spot(shown)));
        read();
        break;
    case TState::Pressed:
        ASSERT_NO_FATAL_FAILURE(PointAt(control, Spot(shown)));
        QTest::mousePress(window, Qt::LeftButton, {}, onWindow(Spot(shown)));
        read();
        QTest::mouseMove(window, onWindow(LetGoSpot(shown)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, onWindow(LetGoSpot(shown)));
        break;
    case TState::Focused:
        ASSERT_NO_FATAL_FAILURE(TabTo(control));
        read();
        break;
    case TState::Selected:
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(box));
            read();
            ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(box));
        } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
            ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(field, "NOTE_2"));
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            ASSERT_TRUE(field->hasSelectedText());
            read();
        } else {
            ASSERT_NO_FATAL_FAILURE(
                ScreenClick::ClickAt(control, ScreenClick::ItemPart(ViewOf(control), shown.Cell,
                                                                    QStyle::SE_ItemViewItemText)
                                                  .center()));
            read();
        }
        break;
    }
}

// What a control (and what it holds) shows reads: its texts on their background, its outline
// (a view's check boxes) on what is around it.
void ExpectControlReadable(QWidget* control, const std::string& where)
{
    QList<QWidget*> read = Shown(control->window());
    read.removeIf(
        [control](QWidget* widget) { return widget != control && !control->isAncestorOf(widget); });
    for (QWidget* widget : read) {
        ExpectTextsOfReadable(widget, where);
        ExpectOutlineSeen(widget, where);
    }
}

class ThemesOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    }
    void TearDown() override
    {
        TThemes::Apply("Default");
        TToolbarLayout::SetFontSizeID(TToolbarLayout::Small);
        TToolbarLayout::SetTooltipsShown(true);
        ShownMainFormFixture::TearDown();
    }

    // A Firebird database with a table of a few rows, the program connected to it and
    // showing it in a tables window beside a SQL editor.
    void OpenWindows(const char* name)
    {
        firebird = TestServers::NewFirebirdDatabase(OnThisPlatform(name).toStdString());
        if (!firebird)
            GTEST_SKIP() << "no Firebird";
        ConnectOnOk(ctype::Firebird, *firebird);
        ASSERT_NO_FATAL_FAILURE(StartShown());
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        for (const char* statement :
             {"CREATE TABLE THEMED (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
              "AMOUNT NUMERIC(12,2), NOTE VARCHAR(60))",
              "INSERT INTO THEMED VALUES (0, 'Åström', 0.00, NULL)",
              "INSERT INTO THEMED VALUES (1, 'Ärger & Söhne', 12.50, NULL)",
              "INSERT INTO THEMED VALUES (2, 'Brandt', -0.75, 'second row')",
              "INSERT INTO THEMED VALUES (3, 'Cole', 1000000.00, 'third')",
              "INSERT INTO THEMED VALUES (4, 'Dávila', 3.14, '')"})
            connection->Execute(statement);
        if (connection->InTransaction())
            connection->Commit();
        form->resize(1280, 800);
        if (Bar("SideBar")->isHidden())
            form->findChild<QAction*>("actViewSideBar")->trigger();
        tables = ShownTables::OpenFromToolBar(*form);
        ASSERT_TRUE(tables);
        TVirtualGrid* list = tables->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == "THEMED")
                list->SetIndex(row);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Grid()->model()->rowCount() == 5; }));
        ScreenClick::ClickButtonOf(Bar("StandardToolBar"), form->findChild<QAction*>("actSQL"));
        editor = qobject_cast<T_ChildSQL*>(
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder).last());
        ASSERT_TRUE(editor);
        Editor()->setText("select NAME from THEMED");
        // Side by side, each wide enough for its bars.
        const QSize area = form->MDIArea()->viewport()->size();
        tables->setGeometry(0, 0, area.width() * 3 / 5, area.height());
        editor->setGeometry(area.width() * 3 / 5, 0, area.width() * 2 / 5, area.height());
        tables->ui->Indexes_Constraints->setCurrentWidget(tables->ui->TabColumns);
        QApplication::processEvents();
        ASSERT_TRUE(Grid()->isVisible());
        ASSERT_TRUE(ColumnsBar()->isVisible());
    }
    QToolBar* Bar(const char* name) const { return form->findChild<QToolBar*>(name); }
    QTableView* Grid() const { return tables->ui->DBGrid; }
    QToolBar* ColumnsBar() const { return tables->findChild<QToolBar*>("ColumnsGridBar"); }
    // The editor of the tab shown.
    TSynEdit* Editor() const { return editor->Editor; }
    QToolButton* ButtonOf(QWidget* bar, const char* action) const
    {
        return qobject_cast<QToolButton*>(
            ScreenClick::ButtonOf(bar, bar->window()->findChild<QAction*>(action)));
    }
    // The painted text of a cell of the data grid.
    TShown Cell(int row, int column) const
    {
        return {PaintedText::Shown(Grid(), Grid()->model()->index(row, column))};
    }
    // The place of a word of the editor's first line as painted.
    TShown EditorWord(const QString& word) const
    {
        TSynEdit* shown = Editor();
        const long at = shown->text().indexOf(word);
        const long x = shown->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, at);
        const long end =
            shown->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, at + word.size());
        const long y = shown->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, at);
        const long height = shown->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0);
        return Grabbed(shown->viewport(), QRect(int(x), int(y), int(end - x), int(height)));
    }
    // The theme chosen as the user chooses it: in force and stored, so that a dialog which
    // puts back the stored theme when cancelled keeps it.
    void Show(const QString& theme)
    {
        TConfig::Instance()
            ->OpenSection("Environment\\Toolbars")
            ->WriteString("Theme", theme.toStdString());
        TThemes::Apply(theme.toStdString());
        QApplication::processEvents();
    }

    // Each control of the cases, in each state the user meets on it, reads in every theme:
    // the state is brought once, and every theme is shown while it holds.
    void ExpectReadableInEveryState(const std::vector<TStateCase>& cases, const std::string& where)
    {
        for (const TStateCase& shown : cases)
            for (const TState state : shown.States) {
                const std::string name =
                    where + ", " + Called(shown.Control).toStdString() + " " + NameOf(state);
                ASSERT_NO_FATAL_FAILURE(InState(shown, state, [&] {
                    for (const QString& theme : TThemes::Names()) {
                        Show(theme);
                        ExpectControlReadable(shown.Control, theme.toStdString() + " " + name);
                    }
                })) << name;
            }
    }

    // Every dialog the program opens (but those of Oracle's objects), made anew
    // under the theme in force, by what the user calls it.
    std::vector<std::pair<std::string, std::unique_ptr<QDialog>>> Dialogs()
    {
        QWidget* owner = form.get();
        TManagedConnection* connection = TDatabaseManager::Instance()->GetCurrent();
        std::vector<std::pair<std::string, std::unique_ptr<QDialog>>> dialogs;
        const auto add = [&](const char* name, QDialog* dialog) {
            dialogs.emplace_back(name, std::unique_ptr<QDialog>(dialog));
        };
        add("Preferences", new T_EnvirForm(owner));
        add("Customize", new TToolbarEditNewForm(owner, "Environment\\Toolbars", Bar("SideBar")));
        add("Customize toolbar",
            new TToolbarEditForm(owner, "Environment\\Toolbars", Bar("StandardToolBar")));
        add("About", new TAboutBox(owner, "https://quendralith.example.org"));
        add("Connect", new T_ConnectForm(owner));
        add("GUID", new T_dlgGuid(owner));
        add("Find", new T_TextSearchDialog(owner));
        add("Replace", new T_TextReplaceDialog(owner));
        add("Confirm replace", new T_ConfirmReplaceDialog(owner));
        add("Change name", new T_ChangeName(owner, changedName, "Rename", "New name:", false));
        add("Date and time", new T_DateTimeDialog(owner));
        add("Save query results", new T_dlgSaveResults(owner, "THEMED", &rows, connection));
        add("History", new T_dlgHistory(owner, history.filePath("history.sql").toStdString()));
        add("Running", new TRunningBox(
                           owner, [] {}, [] {}));
        add("Create table", new T_dlgAddTable(owner, connection));
        add("Add column", new T_dlgAddColumn(owner, "THEMED", connection));
        add("Add index", new T_dlgAddIndex(owner, "THEMED", connection));
        // Each kind of constraint shows controls of its own.
        for (const char* kind : {"Foreign key", "Primary key", "Check", "Unique"}) {
            auto* constraint = new T_dlgAddConstraint(owner, "THEMED", connection);
            constraint->findChild<QComboBox*>("cbType")->setCurrentText(kind);
            dialogs.emplace_back(std::string("Add constraint, ") + kind, constraint);
        }
        add("Create view", new T_dlgView(owner, connection));
        add("Create sequence", new T_dlgSequence(owner, connection));
        add("Rename", new T_dlgRename(owner, TRenameMode::Column, "NAME", "THEMED", connection));
        add("Truncate", new T_dlgTruncation(owner, "THEMED", connection));
        add("Export data", new T_dlgExportDML(owner, connection));
        add("Object changed", new T_dlgObjectChange(owner));
        add("Preview", new T_dlgSQLPreview(owner,
                                           "ALTER TABLE THEMED ADD NOTE2 VARCHAR(20);\n"
                                           "COMMENT ON TABLE THEMED IS 'Söhne'",
                                           connection));
        return dialogs;
    }

    std::optional<TConnectParams> firebird;
    T_ChildTables* tables = nullptr;
    T_ChildSQL* editor = nullptr;
    AnsiString changedName = "NAME";
    TDataSet rows;
    QTemporaryDir history;
};
} // namespace

TEST_F(ThemesOnDisplayTest, EveryThemeShowsItsTextReadableAndItsDisabledButtonsFaint)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_readable"));
    if (!firebird)
        return;
    QToolButton* commit = ButtonOf(Bar("TransactionToolBar"), "actTransactionCommit");
    ASSERT_TRUE(commit);
    std::map<QString, double> disabledCommit;
    for (const QString& theme : TThemes::Names()) {
        SCOPED_TRACE(theme.toStdString());
        Show(theme);
        // The data grid: each row's text on its own colour, every second row in the theme's.
        const TShown first = Cell(0, 1);
        const TShown second = Cell(1, 1);
        EXPECT_GE(first.Contrast(), ColorContrast::ReadableText);
        EXPECT_GE(second.Contrast(), ColorContrast::ReadableText);
        EXPECT_NE(first.Background(), second.Background()) << "no zebra rows";
        EXPECT_EQ(ColorContrast::IsDark(first.Background()),
                  ColorContrast::IsDark(second.Background()))
            << "the zebra rows do not follow the theme";
        for (int row = 0; row < 4; ++row)
            EXPECT_GE(Cell(row, 2).Contrast(), ColorContrast::ReadableText) << "row " << row;

        EXPECT_GE(Grabbed(tables->findChild<QLabel*>("pnlDatabase")).Contrast(),
                  ColorContrast::ReadableText)
            << "the database bar";
        // The columns' bar: Add column enabled, Apply changes disabled with nothing changed.
        QToolButton* add = ButtonOf(ColumnsBar(), "actAddColumn");
        QToolButton* apply = ButtonOf(ColumnsBar(), "actApplyColumn");
        ASSERT_TRUE(add && apply);
        ASSERT_TRUE(add->isEnabled());
        ASSERT_FALSE(apply->isEnabled());
        const double enabled = Grabbed(add).Contrast();
        EXPECT_GE(enabled, ColorContrast::ReadableText) << "Add column";
        EXPECT_LT(Grabbed(apply).Contrast() * 1.5, enabled) << "Apply changes looks enabled";
        // The side bar's captions under their pictures.
        QToolButton* sql = ButtonOf(Bar("SideBar"), "actSQL");
        ASSERT_TRUE(sql);
        EXPECT_GE(Grabbed(sql).Contrast(), ColorContrast::ReadableText) << "the side bar";
        // The Connect picture's shape is seen on the bar.
        QToolButton* connect = ButtonOf(Bar("StandardToolBar"), "actConnect");
        ASSERT_TRUE(connect);
        const qreal ratio = connect->devicePixelRatioF();
        EXPECT_GE(Grabbed(connect).Seen(), int(40 * ratio * ratio)) << "the Connect picture";

        // The SQL editor: a keyword and a name on the line of the caret.
        EXPECT_GE(EditorWord("select").Contrast(), ColorContrast::ReadableText);
        EXPECT_GE(EditorWord("THEMED").Contrast(), ColorContrast::ReadableText);

        ASSERT_FALSE(commit->isEnabled());
        disabledCommit[theme] = Grabbed(commit).Salience();
    }

    // With a transaction open Commit is enabled: in every theme its picture stands out more
    // than the disabled one did.
    ScreenClick::ClickButtonOf(Bar("TransactionToolBar"),
                               form->findChild<QAction*>("actTransactionStart"));
    ASSERT_TRUE(commit->isEnabled());
    for (const QString& theme : TThemes::Names()) {
        Show(theme);
        EXPECT_LT(disabledCommit[theme], Grabbed(commit).Salience() * 0.6)
            << theme.toStdString() << ": the disabled Commit is not fainter";
    }
    ScreenClick::ClickButtonOf(Bar("TransactionToolBar"),
                               form->findChild<QAction*>("actTransactionRollback"));
}

// A bar too narrow for its buttons shows "»" readable in every theme, and it opens the
// commands that do not fit.
TEST_F(ThemesOnDisplayTest, EveryThemeShowsTheOverflowButtonAndItOpensTheHiddenCommands)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_overflow"));
    if (!firebird)
        return;
    tables->resize(420, tables->height());
    QApplication::processEvents();
    QToolButton* more = ColumnsBar()->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_TRUE(more);
    ASSERT_TRUE(QTest::qWaitFor([more] { return more->isVisible(); }));
    QAction* apply = tables->findChild<QAction*>("actApplyColumn");
    ASSERT_EQ(ScreenClick::ButtonOf(ColumnsBar(), apply), nullptr) << "Apply changes still fits";
    for (const QString& theme : TThemes::Names()) {
        Show(theme);
        EXPECT_GE(Grabbed(more).Contrast(), ColorContrast::ReadableText) << theme.toStdString();
    }
    // In the dark theme (the last), the » shows the commands that do not fit: in a list of its
    // own, or in the bar made larger over the window.
    ASSERT_EQ(TThemes::Current(), "Xito");
    QMenu* commands = nullptr;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown && shown->isVisible()) {
            commands = shown;
            shown->close();
        }
    });
    watch.start();
    ScreenClick::Click(more);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return (commands && commands->actions().contains(apply)) ||
               ScreenClick::ButtonOf(ColumnsBar(), apply);
    })) << "the » opened nothing";
}

// A tables window and a SQL editor opened under the dark theme take the light one at once when
// the user switches to it in the Customize dialog.
TEST_F(ThemesOnDisplayTest, AThemeChangeReachesTheWindowsAlreadyOpen)
{
    TConfig::Instance()->OpenSection("Environment\\Toolbars")->WriteString("Theme", "Xito");
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_change"));
    if (!firebird)
        return;
    auto* bar = tables->findChild<QLabel*>("pnlDatabase");
    ASSERT_EQ(TThemes::Current(), "Xito");
    ASSERT_TRUE(ColorContrast::IsDark(EditorWord("select").Background()));
    const QColor darkBar = Grabbed(bar).Background();

    TToolbarEditNewForm dialog(form.get(), "Environment\\Toolbars", Bar("SideBar"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ScreenClick::ClickBox(dialog.findChild<QRadioButton*>("rbThemeOfficeXP"));
    ScreenClick::Click(dialog.findChild<QPushButton*>("btnOK"));
    ASSERT_EQ(TThemes::Current(), "OfficeXP");
    QApplication::processEvents();

    EXPECT_EQ(Grabbed(bar).Background().rgb(), QApplication::palette().color(QPalette::Dark).rgb())
        << "the database bar keeps the colour of the theme it opened in";
    EXPECT_NE(Grabbed(bar).Background(), darkBar);
    EXPECT_GE(Grabbed(bar).Contrast(), ColorContrast::ReadableText);
    EXPECT_FALSE(ColorContrast::IsDark(Cell(0, 1).Background()));
    EXPECT_FALSE(ColorContrast::IsDark(Cell(1, 1).Background()));
    EXPECT_FALSE(ColorContrast::IsDark(EditorWord("select").Background()))
        << "the editor keeps its dark paper";
    EXPECT_GE(EditorWord("select").Contrast(), ColorContrast::ReadableText);
}

// A zebra colour the user chose stays in every theme.
TEST_F(ThemesOnDisplayTest, AZebraColourTheUserChoseStaysInEveryTheme)
{
    TConfig::Instance()
        ->OpenSection("Environment\\Preferences")
        ->WriteInteger("GridZebraColor", 0x60C0FF); // orange, as 0x00BBGGRR
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_zebra"));
    if (!firebird)
        return;
    for (const QString& theme : {QString("OfficeXP"), QString("Xito")}) {
        Show(theme);
        EXPECT_EQ(Cell(1, 1).Background(), QColor(0xFF, 0xC0, 0x60)) << theme.toStdString();
    }
}

// Every window, dialog and popup in every theme, read from the pixels: each text reads on its
// background (4.5:1), each field's, box's, button's, check box's and text area's outline
// stands out from what is around it (3:1), the pictures of a maximised window's buttons too;
// the editor's syntax colours and line numbers, a grid's "(null)" on a plain and on a zebra
// row, the unchecked check boxes of the columns grid, the completion list's types and the About
// box's link; the line numbers' margin and the workspace behind the windows dark in a dark
// theme and light in a light one.
TEST_F(ThemesOnDisplayTest, EveryWindowDialogAndPopupReadsInEveryTheme)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_every_window"));
    if (!firebird)
        return;
    Editor()->setText("select upper(NAME), 'Söhne' from THEMED /* a note */");
    tables->ui->Indexes_Constraints->setCurrentWidget(tables->ui->TabColumns);
    TVirtualGrid* columns = tables->ui->ColumnsGrid;
    ASSERT_TRUE(QTest::qWaitFor([columns] { return columns->model()->rowCount() >= 4; }));
    QModelIndex unchecked;
    for (int row = 0; row < columns->model()->rowCount() && !unchecked.isValid(); ++row)
        for (int column = 0; column < columns->model()->columnCount(); ++column) {
            const QModelIndex cell = columns->model()->index(row, column);
            if (cell.data(Qt::CheckStateRole).isValid() &&
                cell.data(Qt::CheckStateRole).toInt() == Qt::Unchecked)
                unchecked = cell;
        }
    ASSERT_TRUE(unchecked.isValid()) << "no unchecked check box in the columns grid";
    // Room left bare in the workspace's corner.
    const QSize area = form->MDIArea()->viewport()->size();
    editor->resize(editor->width() - 40, editor->height() - 40);

    for (const QString& theme : TThemes::Names()) {
        SCOPED_TRACE(theme.toStdString());
        Show(theme);
        const std::string name = theme.toStdString();
        ExpectWindowReadable(form.get(), name + " main window");

        for (const char* word : {"select", "upper", "'Söhne'", "note"})
            EXPECT_GE(EditorWord(word).Contrast(), ColorContrast::ReadableText) << word;
        // The margins left of the text (the line numbers where they are shown).
        const long lineHeight = Editor()->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0);
        long margins = 0;
        for (int margin = 0; margin < 5; ++margin)
            margins += Editor()->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, margin);
        ASSERT_GT(margins, 0) << "no margin";
        const TShown margin =
            Grabbed(Editor()->viewport(), QRect(0, 0, int(margins), int(lineHeight)));
        if (Editor()->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0) > 0) {
            EXPECT_GE(margin.Contrast(), ColorContrast::ReadableText) << "the line numbers";
        }
        EXPECT_EQ(ColorContrast::IsDark(margin.Background()),
                  ColorContrast::IsDark(QApplication::palette().color(QPalette::Window)))
            << "the line numbers' margin does not follow the theme";
        const TShown workspace = Grabbed(form->MDIArea()->viewport(),
                                         QRect(area.width() - 20, area.height() - 20, 10, 10));
        EXPECT_EQ(ColorContrast::IsDark(workspace.Background()),
                  ColorContrast::IsDark(QApplication::palette().color(QPalette::Window)))
            << "the workspace does not follow the theme";

        // A NULL's "(null)", drawn where a value's text would be, on a row of each colour.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex null = Grid()->model()->index(row, 3);
            Grid()->scrollTo(null);
            const TShown shown = Grabbed(Grid()->viewport(), Grid()->visualRect(null));
            EXPECT_GE(shown.Contrast(), ColorContrast::ReadableText)
                << "(null) in row " << row << " on " << shown.Background().name().toStdString();
        }
        columns->scrollTo(unchecked);
        EXPECT_GE(OutlineContrast(columns->viewport(),
                                  ScreenClick::ItemPart(columns, unchecked,
                                                        QStyle::SE_ItemViewItemCheckIndicator),
                                  TOutlineRead::MostPixels),
                  ColorContrast::SeenOutline)
            << "an unchecked check box of the columns grid";

        // The completion list: a name, then its type in the colour of its kind, on the
        // selection in the first row.
        TCompletionPopup completion(nullptr, {"CONSTRUCTOR_ABCDEFGHIJ"}, 320);
        completion.SetItems({{"ID", "ID\\column{}\\color{clNavy}int4"},
                             {"AMOUNT", "AMOUNT\\column{}\\color{clNavy}numeric(10,2)"},
                             {"NAME", "NAME\\column{}\\color{clGreen}varchar(80)"}});
        completion.ShowAt(form->mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&completion));
        const int typeLeft =
            completion.fontMetrics().horizontalAdvance("CONSTRUCTOR_ABCDEFGHIJ") + 8;
        for (int row = 0; row < 3; ++row) {
            const QRect item = completion.visualRect(completion.model()->index(row, 0));
            EXPECT_GE(Grabbed(completion.viewport(),
                              QRect(typeLeft, item.top(), item.right() - typeLeft, item.height()))
                          .Contrast(),
                      ColorContrast::ReadableText)
                << "the completion list's type in row " << row;
        }
        completion.hide();

        TAboutBox about(form.get(), "https://quendralith.example.org");
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        ExpectWindowReadable(&about, name + " About box");
        EXPECT_GE(Grabbed(about.findChild<QLabel*>("lblLink")).Contrast(),
                  ColorContrast::ReadableText)
            << "the About box's link";
        about.accept();

        T_ConnectForm connect(form.get());
        connect.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&connect));
        ExpectWindowReadable(&connect, name + " connect dialog");
        connect.reject();

        TToolbarEditNewForm customize(form.get(), "Environment\\Toolbars", Bar("SideBar"));
        customize.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&customize));
        ExpectWindowReadable(&customize, name + " Customize dialog");
        customize.reject();

        // A maximised window's buttons on the menu bar's row.
        const QRect place = tables->geometry();
        tables->showMaximized();
        QWidget* buttons = form->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_TRUE(QTest::qWaitFor([buttons] { return buttons && buttons->isVisible(); }))
            << "no window buttons on the menu bar";
        EXPECT_GE(Grabbed(buttons).Contrast(), ColorContrast::SeenOutline)
            << "the maximised window's buttons";
        ExpectTextsReadable(form.get(), name + " main window, maximised");
        tables->showNormal();
        tables->setGeometry(place);
        QApplication::processEvents();
    }
}

// Every dialog the program opens, each of its pages, in every theme: its texts read, its
// fields', boxes' and buttons' outlines and its pictures are seen; the tip of the day, the
// error and information boxes and the questions too.
TEST_F(ThemesOnDisplayTest, EveryDialogReadsOnEveryPageInEveryTheme)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_every_dialog"));
    if (!firebird)
        return;
    rows.FieldDefs().Add("NAME", ftString, 40);
    rows.Open();
    rows.InsertRecord({TValue::Of(ftString, "Ärger & Söhne")});
    for (const QString& theme : TThemes::Names()) {
        SCOPED_TRACE(theme.toStdString());
        Show(theme);
        for (auto& [name, dialog] : Dialogs()) {
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(
                ExpectEveryPageReadable(dialog.get(), theme.toStdString() + " " + name));
        }
        TTips tips;
        tips.Tips = {"A tip of a few words, to read on the dialog's background."};
        tips.CurrentTip = 0;
        TDialogPrompt prompt(form.get());
        const ErrorBox::Handler caught = ErrorBox::SetHandler({});
        const std::pair<const char*, std::function<void()>> modal[] = {
            {"Tip of the Day", [&] { tips.Execute(form.get()); }},
            {"error box", [] { ErrorBox::Show("The statement failed: \"THEMED\" is locked."); }},
            {"information box",
             [] {
                 ErrorBox::Show("Nothing to save.", "Information", ErrorBox::TIcon::Information);
             }},
            {"question", [&] { prompt.Choose("Save the changes to THEMED?", "Confirm"); }},
            {"confirmation",
             [&] { prompt.Confirm("Drop THEMED?", "Confirm", IUserPrompt::TButtons::OkCancel); }}};
        for (const auto& [name, open] : modal)
            ExpectModalReadable(open, theme.toStdString() + " " + name);
        ErrorBox::SetHandler(caught);
    }
    EXPECT_TRUE(boxes.empty()) << "a dialog could not open: " << boxes.front();
}

// Every menu and drop-down list in every theme: the main menu's, the context menus of the
// tables window, a colour button's colours in Preferences and the lists of the boxes of
// Preferences and the connect dialog; each entry's text reads, on the selection too, and its
// picture is seen.
TEST_F(ThemesOnDisplayTest, EveryMenuAndDropDownReadsInEveryTheme)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_every_menu"));
    if (!firebird)
        return;
    for (const QString& theme : TThemes::Names()) {
        SCOPED_TRACE(theme.toStdString());
        Show(theme);
        const std::string name = theme.toStdString();
        QMenuBar* bar = form->menuBar();
        for (QAction* title : bar->actions())
            if (title->menu() && title->isVisible()) {
                ASSERT_NO_FATAL_FAILURE(ExpectMenuReadable(
                    title->menu(), bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()),
                    name + " menu " + title->text().toStdString()));
            }
        for (QWidget* owner :
             {static_cast<QWidget*>(tables->ui->TablesList), static_cast<QWidget*>(Grid())}) {
            QMenu context;
            context.addActions(owner->actions());
            ASSERT_NO_FATAL_FAILURE(ExpectMenuReadable(
                &context, owner->mapToGlobal(QPoint(20, 20)),
                name + " context menu of " + ScreenClick::NameOf(owner).toStdString()));
        }

        T_EnvirForm preferences(form.get());
        preferences.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences));
        auto* zebra = preferences.findChild<QToolButton*>("clrbZebra");
        ASSERT_TRUE(zebra && zebra->menu());
        ASSERT_NO_FATAL_FAILURE(ExpectMenuReadable(zebra->menu(),
                                                   zebra->mapToGlobal(zebra->rect().bottomLeft()),
                                                   name + " Preferences' colours"));
        for (QComboBox* box : preferences.findChildren<QComboBox*>())
            ASSERT_NO_FATAL_FAILURE(ExpectDropDownReadable(
                box, name + " Preferences' " + ScreenClick::NameOf(box).toStdString()));
        preferences.reject();

        T_ConnectForm connect(form.get());
        connect.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&connect));
        for (QComboBox* box : connect.findChildren<QComboBox*>())
            if (box->isVisible()) {
                ASSERT_NO_FATAL_FAILURE(ExpectDropDownReadable(
                    box, name + " connect dialog's " + ScreenClick::NameOf(box).toStdString()));
            }
        connect.reject();
    }
}

// The dialogs of an Oracle server's objects, over the scripted driver, in every theme; there the
// rename and truncate dialogs show Preview and Schedule as pictures alone, which are seen.
TEST_F(ThemesOnDisplayTest, TheDialogsOfAnOracleServerReadInEveryTheme)
{
    auto scripted = std::make_unique<TScriptedConnection>();
    scripted->OnContaining("FROM DUAL")
        .Returns({TScriptedConnection::Column("USER", ftString, 128),
                  TScriptedConnection::Column("UID", ftBCD)},
                 {{"SCOTT", "5"}});
    scripted->OnContaining("V$VERSION")
        .Returns({TScriptedConnection::Column("BANNER", ftString, 128)}, {{"Oracle Database 19c"}});
    RegisterConnection(std::move(scripted), {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
    TManagedConnection* oracle = TDatabaseManager::Instance()->GetCurrent();
    for (const QString& theme : TThemes::Names()) {
        SCOPED_TRACE(theme.toStdString());
        Show(theme);
        const std::pair<const char*, std::unique_ptr<QDialog>> dialogs[] = {
            {"Rename",
             std::make_unique<T_dlgRename>(nullptr, TRenameMode::Table, "EMP", "", oracle)},
            {"Truncate", std::make_unique<T_dlgTruncation>(nullptr, "EMP", oracle)},
            {"Database link", std::make_unique<T_dlgDBLink>(nullptr, oracle)},
            {"Directory", std::make_unique<T_dlgDirecotry>(nullptr, oracle)},
            {"Job", std::make_unique<T_dlgJob>(nullptr, oracle)},
            {"Synonym", std::make_unique<T_dlgSynonym>(nullptr, oracle)},
            {"Tablespace", std::make_unique<T_dlgTablespace>(nullptr, "", oracle)},
            {"Drop tablespace", std::make_unique<T_dlgTablespaceDrop>(nullptr, "USERS", oracle)}};
        for (const auto& [name, dialog] : dialogs) {
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(
                ExpectEveryPageReadable(dialog.get(), theme.toStdString() + " " + name));
        }
    }
    EXPECT_TRUE(boxes.empty()) << "a dialog could not open: " << boxes.front();
}

// Each kind of control, in each state the user meets on it (hovered, pressed, focused by the
// keyboard, selected), in every theme: a check box in a grid's cell and a list's entry in the
// main window, a theme's radio button, a check box and a button in Customize, a field and a
// box in the Add column dialog, a number box in the History dialog.
TEST_F(ThemesOnDisplayTest, EveryControlReadsInEveryStateAUserMeets)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindows("themes_states"));
    if (!firebird)
        return;
    TVirtualGrid* columns = tables->ui->ColumnsGrid;
    ASSERT_TRUE(QTest::qWaitFor([columns] { return columns->model()->rowCount() >= 4; }));
    ASSERT_FALSE(columns->selectionModel()->hasSelection());
    TVirtualGrid* list = tables->ui->TablesList;
    QModelIndex themed;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString() == "THEMED")
            themed = list->model()->index(row, 0);
    ASSERT_TRUE(themed.isValid());
    const std::vector all{TState::Focused, TState::Hovered, TState::Pressed, TState::Selected};
    // The focus comes to the grid's row unselected first, and selected last.
    const std::vector grid{TState::Focused, TState::Hovered, TState::Pressed, TState::Selected,
                           TState::Focused};
    const std::vector unselected{TState::Focused, TState::Hovered, TState::Pressed};
    const std::vector field{TState::Focused, TState::Hovered, TState::Selected};
    const std::vector box{TState::Focused, TState::Hovered};
    // The Tables list is clicked first: from the SQL editor, which keeps Tab for its text, Tab
    // reaches no grid.
    const std::vector clickedFirst{TState::Selected, TState::Hovered, TState::Pressed,
                                   TState::Focused};
    ASSERT_NO_FATAL_FAILURE(
        ExpectReadableInEveryState({{list->viewport(), themed, clickedFirst},
                                    {columns->viewport(), columns->model()->index(1, 0), grid}},
                                   "main window"));

    Show("Default");
    TToolbarEditNewForm customize(form.get(), "Environment\\Toolbars", Bar("SideBar"));
    customize.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&customize));
    auto* other = customize.findChild<QRadioButton*>("rbThemeXito");
    ASSERT_TRUE(other && !other->isChecked());
    ASSERT_NO_FATAL_FAILURE(ExpectReadableInEveryState(
        {{customize.findChild<QGroupBox*>("rgThemes"), {}, {TState::Focused}},
         {other, {}, {TState::Hovered, TState::Pressed}},
         {customize.findChild<QCheckBox*>("CheckBox1"), {}, all},
         {customize.findChild<QPushButton*>("btnOK"), {}, unselected}},
        "Customize"));
    customize.reject();

    T_dlgAddColumn column(form.get(), "THEMED", TDatabaseManager::Instance()->GetCurrent());
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    ASSERT_NO_FATAL_FAILURE(
        ExpectReadableInEveryState({{column.findChild<QLineEdit*>("edtColumnName"), {}, field},
                                    {column.findChild<QComboBox*>("cbDataType"), {}, box}},
                                   "Add column"));
    column.reject();

    T_dlgHistory shown(form.get(), history.filePath("history.sql").toStdString());
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    ASSERT_NO_FATAL_FAILURE(ExpectReadableInEveryState(
        {{shown.findChild<QSpinBox*>("TBXItemCounter"), {}, box}}, "History"));
    shown.reject();
}
