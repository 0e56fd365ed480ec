/*
 * Rebuilds toolbars from lists of button captions and stores them in the settings. Bind records a
 * bar's designed actions in a property, which is the pool every display update picks buttons from
 * by caption, and adds the bar to the bound bars that share one font size. The tooltip switch is
 * shared by every styled button. Each bar keeps its values under its key and object name: the text
 * mode and font size under Options, and the shown captions as numbered values under Buttons.
 * TBXInitializeToolbar binds and restores a bar at start; later changes go through
 * TBXUpdateToolbarDisplay, and TBXSaveToolbarButtons stores what the bar shows.
 */
#include "shell/TToolbarLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include "core/settings/TConfig.h"

namespace
{
constexpr const char* DesignedProperty = "designedButtons";
constexpr const char* KeyProperty = "toolbarsKey";
constexpr const char* ModeProperty = "textMode";
// Font sizes as percentages of the desktop's tool button font, indexed by size id.
constexpr int FontPercents[] = {82, 100, 118};

// One size is shared by every bar; each restored bar with a stored size overwrites it, so the last
// such bar restored sets it.
int fontSizeId = TToolbarLayout::Small;

// The bars bound so far, which share the font size.
std::vector<QPointer<QToolBar>>& BoundBars()
{
    static std::vector<QPointer<QToolBar>> bars;
    // Bars already destroyed drop out here, before each use of the list.
    std::erase_if(bars, [](const QPointer<QToolBar>& bar) { return bar.isNull(); });
    return bars;
}

TConfig* Options(QToolBar* bar)
{
    return TConfig::Instance()->OpenSection(TToolbarLayout::Section(bar) + "\\Options");
}

TConfig* ButtonValues(QToolBar* bar)
{
    return TConfig::Instance()->OpenSection(TToolbarLayout::Section(bar) + "\\Buttons");
}

AnsiString ButtonName(int index)
{
    char name[24];
    // Numbers get at least two digits: index 3 gives "Button03" and index 100 gives "Button100".
    std::snprintf(name, sizeof name, "Button%.2d", index);
    return name;
}

// Keeps a bar's buttons from showing tooltips while the user has switched them off.
class TTooltipGate : public QObject
{
  public:
    bool Shown = true;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the tooltip event while Shown is false; other events pass on.
        return event->type() == QEvent::ToolTip ? !Shown : QObject::eventFilter(watched, event);
    }
};

TTooltipGate& TooltipGate()
{
    static TTooltipGate gate;
    return gate;
}

// The desktop's font at the chosen share of its size.
QFont ScaledFont(int sizeId)
{
    QFont font = QApplication::font("QToolButton");
    // Ids outside 0 to 2 are clamped. A 9 point font at Small becomes 9 × 0.82 = 7.38 points, and
    // a font set at 13 pixels becomes 15 pixels at Large.
    const double share = FontPercents[std::clamp(sizeId, 0, 2)] / 100.0;
    // pointSizeF is -1 for a font sized in pixels, which is why the second branch scales the pixel
    // size instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * share);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * share))));
    return font;
}

// Each shown button in the mode: text under its picture, text beside the picture for the
// buttons tagged for it, or the picture alone; the font at the size in force.
void StyleButtons(QToolBar* bar, int mode)
{
    // The bar is icon only in both other modes; text beside the image is set per button below.
    bar->setToolButtonStyle(mode == TToolbarLayout::TextUnderImages ? Qt::ToolButtonTextUnderIcon
                                                                    : Qt::ToolButtonIconOnly);
    bar->setFont(ScaledFont(fontSizeId));
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button)
            continue;
        button->installEventFilter(&TooltipGate());
        const bool beside = mode == TToolbarLayout::TextBesideImages &&
                            action->property(TToolbarLayout::TagProperty).toInt() > 0;
        button->setToolButtonStyle(beside ? Qt::ToolButtonTextBesideIcon : bar->toolButtonStyle());
        // With text under the images, a 24 pixel tall icon gives a minimum width of 44; the other
        // modes drop the minimum.
        button->setMinimumWidth(
            mode == TToolbarLayout::TextUnderImages ? bar->iconSize().height() + 20 : 0);
    }
}
} // namespace

AnsiString TToolbarLayout::Section(QToolBar* bar)
{
    return bar->property(KeyProperty).toString().toStdString() + "\\" +
           bar->objectName().toStdString();
}

int TToolbarLayout::FontSizeID()
{
    return fontSizeId;
}

void TToolbarLayout::SetFontSizeID(int size)
{
    fontSizeId = size;
}

void TToolbarLayout::SaveFontSize()
{
    TConfig::Batch batch;
    for (QToolBar* bar : BoundBars())
        Options(bar)->WriteInteger("Font Size", fontSizeId);
    batch.Commit();
}

bool TToolbarLayout::TooltipsShown()
{
    return TooltipGate().Shown;
}

void TToolbarLayout::SetTooltipsShown(bool shown)
{
    TooltipGate().Shown = shown;
}

QList<QAction*> TToolbarLayout::Buttons(QToolBar* bar)
{
    QList<QAction*> buttons;
    for (const QVariant& item : bar->property(DesignedProperty).toList())
        if (auto* action = qobject_cast<QAction*>(item.value<QObject*>()))
            buttons.append(action);
    return buttons;
}

QStringList TToolbarLayout::ShownCaptions(QToolBar* bar)
{
    QStringList captions;
    for (QAction* action : bar->actions())
        captions.append(action->isSeparator() ? QString(Separator) : action->text());
    return captions;
}

int TToolbarLayout::ModeOf(QToolBar* bar)
{
    // A bar that was never displayed reads as NoText.
    return bar->property(ModeProperty).isValid() ? bar->property(ModeProperty).toInt() : NoText;
}

void TToolbarLayout::Bind(QToolBar* bar, const AnsiString& key)
{
    bar->setProperty(KeyProperty, QString::fromStdString(key));
    // The designed buttons are taken only at the first binding, so later binds only change the key
    // and the bar is listed once.
    if (bar->property(DesignedProperty).isValid())
        return;
    QVariantList designed;
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            designed.append(QVariant::fromValue<QObject*>(action));
    bar->setProperty(DesignedProperty, designed);
    BoundBars().push_back(bar);
}

void TToolbarLayout::TBXInitializeToolbar(QToolBar* bar, const AnsiString& key, int mode)
{
    Bind(bar, key);
    // The tooltip switch is shared, so each bar initialized here sets it for all bars from its
    // key, with tooltips on by default.
    TooltipGate().Shown = TConfig::Instance()->OpenSection(key)->ReadBool(TooltipsValue, true);
    TBXRestoreToolbarButtons(bar, mode);
}

void TToolbarLayout::TBXRestoreToolbarButtons(QToolBar* bar, int& mode)
{
    // A bar with nothing stored is stored as it is, in the mode it comes with.
    if (!Options(bar)->ValueExists("Show Captions")) {
        // Storing first means the reading below finds the bar's own buttons again.
        TBXSaveToolbarButtons(bar, mode);
    } else {
        if (Options(bar)->ValueExists("Visible"))
            bar->setVisible(Options(bar)->ReadBool("Visible", true));
        // The stored mode goes back to the caller through the reference.
        mode = Options(bar)->ReadInteger("Show Captions", mode);
        if (Options(bar)->ValueExists("Font Size"))
            fontSizeId = Options(bar)->ReadInteger("Font Size", fontSizeId);
    }
    // By the number in the name: "Button100" comes after "Button99".
    std::vector<std::pair<int, AnsiString>> names;
    for (const AnsiString& name : ButtonValues(bar)->GetValueNames())
        if (name.rfind("Button", 0) == 0 && name.size() > 6)
            names.emplace_back(std::atoi(name.c_str() + 6), name);
    std::sort(names.begin(), names.end());
    QStringList captions;
    for (const auto& [number, name] : names)
        captions.append(QString::fromStdString(ButtonValues(bar)->ReadString(name, "")));
    TBXUpdateToolbarDisplay(bar, captions, mode);
}

void TToolbarLayout::TBXSaveToolbarButtons(QToolBar* bar, int mode)
{
    TConfig::Batch batch;
    Options(bar)->WriteInteger("Show Captions", mode);
    Options(bar)->WriteInteger("Font Size", fontSizeId);
    ButtonValues(bar)->Delete("Buttons");
    // One value per shown entry, separators included, numbered from 0.
    const QStringList captions = ShownCaptions(bar);
    for (int index = 0; index < captions.size(); ++index)
        ButtonValues(bar)->WriteString(ButtonName(index), captions[index].toStdString());
    batch.Commit();
}

int TToolbarLayout::TBXFindToolbarButton(QToolBar* bar, const QString& caption)
{
    const QList<QAction*> buttons = Buttons(bar);
    // The search runs from the end, so of two designed buttons with the same caption the later one
    // is found.
    for (int index = int(buttons.size()) - 1; index >= 0; --index)
        if (buttons[index]->text() == caption)
            return index;
    return -1;
}

void TToolbarLayout::TBXUpdateToolbarDisplay(QToolBar* bar, const QStringList& captions, int mode)
{
    const QList<QAction*> buttons = Buttons(bar);
    // Updates stay off during the rebuild so the bar is not repainted half built.
    bar->setUpdatesEnabled(false);
    for (QAction* action : bar->actions()) {
        // Every action leaves the bar, and separators are deleted because each update makes new
        // ones; the designed buttons live on in the property.
        bar->removeAction(action);
        if (action->isSeparator())
            delete action;
    }
    for (const QString& caption : captions) {
        if (caption == Separator) {
            bar->addSeparator();
            continue;
        }
        const int index = TBXFindToolbarButton(bar, caption);
        // Unknown captions and buttons already on the bar are skipped, so each button shows at
        // most once, while separators may repeat.
        if (index >= 0 && !bar->actions().contains(buttons[index]))
            bar->addAction(buttons[index]);
    }
    bar->setProperty(ModeProperty, mode);
    StyleButtons(bar, mode);
    bar->setUpdatesEnabled(true);
    // The other bars are restyled in their own modes, so a changed font size reaches all of them.
    for (QToolBar* other : BoundBars())
        if (other != bar)
            StyleButtons(other, ModeOf(other));
}
