#pragma once

#include <QObject>

class QComboBox;
class QKeyEvent;

// Keys in a closed box whose choice lays out the fields around it (the connect dialog's engine)
// never change its entry on their own: an arrow, a page key or a letter opens its list there,
// where the user looks for an entry and chooses it with Enter (Esc leaves the box as it was),
// and a key with Alt or Ctrl that no label or command takes does nothing. Stepping through the
// entries as a plain box does, or Alt+D searching for "DB2", emptied what the user had typed.
class TListChoiceKeys : public QObject
{
  public:
    explicit TListChoiceKeys(QComboBox* box);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether the key would move the closed box's entry, or search its entries for its text.
    static bool Moves(const QKeyEvent& key);
    static bool Searches(const QKeyEvent& key);
    void OpenListWith(const QKeyEvent& key);

    QComboBox* box_;
};
