#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What assistive technology reads of a combo box: its name is its label's text (the label whose
// buddy it is) or the name given to it, its value the entry shown. Qt's own reader names a box
// by its entry on this desktop, so that "Database engine" was read as "PostgreSQL". Its children
// are the list of entries and, for a box one can type in, the line it is typed in.
class TComboBoxAccessible : public QAccessibleWidget
{
  public:
    explicit TComboBoxAccessible(QComboBox* box);

    // Makes these the readers of every combo box; once is enough.
    static void Install();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

  private:
    QComboBox* Box() const;
    // The children in their order: the list of entries, then the line typed in.
    QList<QObject*> Parts() const;
};
