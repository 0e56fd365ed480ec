#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right and starts a new row where the width ends, so every one
// stays in view however narrow the parent is made (down to one widget a row).
class TFlowLayout : public QLayout
{
  public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts the widget at the position among the items.
    void InsertWidget(int position, QWidget* widget);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in the rectangle (or only measures) and gives the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};
