#pragma once

#include <QListView>

class QStandardItemModel;
class TCompletionDelegate;
class TImageList;

// The list a completion proposal shows at the caret: one row per item, drawn by
// TCompletionDelegate from the item's formatting codes. It never takes the focus: the
// editor keeps the keyboard and the proposal steers the list.
class TCompletionPopup : public QListView
{
    Q_OBJECT

  public:
    TCompletionPopup(const TImageList* images, const QStringList& columnSamples, int width);

    // Rows of (text inserted, text displayed); the current item stays current when it is
    // among them, else the first is.
    void SetItems(const QList<QPair<QString, QString>>& items);
    int Count() const;
    // The insert text of the current row; empty when there is none.
    QString CurrentInsertText() const;
    QString DisplayText(int row) const;
    // Moves the current row by delta rows, kept inside the list.
    void MoveCurrent(int delta);
    void ShowAt(const QPoint& globalTopLeft);
    // Takes effect at the next showing.
    void SetWidth(int width) { width_ = width; }
    void SetColumnSample(int column, const QString& sample);

  private:
    static QString SpokenText(const QString& displayText);

    QStandardItemModel* model_;
    TCompletionDelegate* delegate_;
    int width_;
};
