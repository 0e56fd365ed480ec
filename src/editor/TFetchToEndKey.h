#pragma once

#include <QObject>

class QAbstractItemView;

// Ctrl+End in a results grid goes to the result's last row, not to the last row fetched so
// far: the grid reads the rest of the result first, batch by batch, painting in between so
// the program stays alive on a long result.
class TFetchToEndKey : public QObject
{
  public:
    // Watches the grid's keys for as long as the grid lives.
    explicit TFetchToEndKey(QAbstractItemView* grid);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FetchToEnd();

    QAbstractItemView* grid_;
};
