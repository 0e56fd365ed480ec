#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QToolButton;
class TFlowLayout;

// A bar of buttons for the actions added to it (addAction, insertAction) that wraps onto
// another row where the width ends, instead of hiding the buttons that do not fit behind an
// overflow arrow: the catalog windows' side panels are narrow. A separator action leaves a gap,
// an action with a menu opens it.
class TFlowToolBar : public QWidget
{
    Q_OBJECT

  public:
    explicit TFlowToolBar(QWidget* parent = nullptr);

    // Appends a separator: a gap between the buttons before and after it.
    QAction* addSeparator();
    // The button that shows the action; null for one not on the bar or a separator.
    QToolButton* widgetForAction(QAction* action) const;

  protected:
    void actionEvent(QActionEvent* event) override;

  private:
    QWidget* NewItem(QAction* action);
    void KeepTabOrder();

    TFlowLayout* layout_;
    QHash<QAction*, QWidget*> items_;
};
