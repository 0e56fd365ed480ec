#pragma once

#include <functional>
#include <optional>

#include <QIcon>
#include <QIconEngine>

// A picture made when it is first drawn or measured: reading or drawing every picture of
// every list at start-up costs more than the few the first window shows. Whether there is a
// picture is answered without making it.
class TIconOnFirstUse : public QIconEngine
{
  public:
    explicit TIconOnFirstUse(std::function<QIcon()> load) : load_(std::move(load)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    const QIcon& Loaded();

    std::function<QIcon()> load_;
    std::optional<QIcon> icon_;
};
