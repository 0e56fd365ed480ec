#include "shell/TToolbarLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QToolBar>

#include "core/settings/TConfig.h"

namespace
{
constexpr const char* DesignedProperty = "designedButtons";
constexpr const char* ModeProperty = "textMode";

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
    std::snprintf(name, sizeof name, "Button%.2d", index);
    return name;
}

Qt::ToolButtonStyle StyleOf(int mode)
{
    switch (mode) {
    case TToolbarLayout::TextUnderImages:
        return Qt::ToolButtonTextUnderIcon;
    case TToolbarLayout::TextBesideImages:
        return Qt::ToolButtonTextBesideIcon;
    default:
        return Qt::ToolButtonIconOnly;
    }
}
} // namespace

AnsiString TToolbarLayout::Section(QToolBar* bar)
{
    return "Environment\\Toolbars\\" + bar->objectName().toStdString();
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
    return bar->property(ModeProperty).isValid() ? bar->property(ModeProperty).toInt() : NoText;
}

void TToolbarLayout::Initialize(QToolBar* bar)
{
    QVariantList designed;
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            designed.append(QVariant::fromValue<QObject*>(action));
    bar->setProperty(DesignedProperty, designed);
    if (!Options(bar)->ValueExists("Show Captions")) {
        bar->setProperty(ModeProperty, int(NoText));
        Save(bar);
        return;
    }
    if (Options(bar)->ValueExists("Visible"))
        bar->setVisible(Options(bar)->ReadBool("Visible", true));
    const int mode = Options(bar)->ReadInteger("Show Captions", NoText);
    // By the number in the name: "Button100" comes after "Button99".
    std::vector<std::pair<int, AnsiString>> names;
    for (const AnsiString& name : ButtonValues(bar)->GetValueNames())
        if (name.rfind("Button", 0) == 0 && name.size() > 6)
            names.emplace_back(std::atoi(name.c_str() + 6), name);
    std::sort(names.begin(), names.end());
    QStringList captions;
    for (const auto& [number, name] : names)
        captions.append(QString::fromStdString(ButtonValues(bar)->ReadString(name, "")));
    Show(bar, captions, mode);
}

void TToolbarLayout::Show(QToolBar* bar, const QStringList& captions, int mode)
{
    const QList<QAction*> buttons = Buttons(bar);
    bar->setUpdatesEnabled(false);
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        if (action->isSeparator())
            delete action;
    }
    for (const QString& caption : captions) {
        if (caption == Separator) {
            bar->addSeparator();
            continue;
        }
        for (QAction* button : buttons)
            if (button->text() == caption && !bar->actions().contains(button)) {
                bar->addAction(button);
                break;
            }
    }
    bar->setProperty(ModeProperty, mode);
    bar->setToolButtonStyle(StyleOf(mode));
    bar->setUpdatesEnabled(true);
}

void TToolbarLayout::Save(QToolBar* bar)
{
    TConfig::Batch batch;
    Options(bar)->WriteInteger("Show Captions", ModeOf(bar));
    TConfig::Instance()->OpenSection(Section(bar) + "\\Buttons")->Delete("Buttons");
    const QStringList captions = ShownCaptions(bar);
    for (int index = 0; index < captions.size(); ++index)
        ButtonValues(bar)->WriteString(ButtonName(index), captions[index].toStdString());
    batch.Commit();
}
