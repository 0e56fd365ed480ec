#include "core/grid/TImageList.h"

#include <functional>
#include <optional>

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace
{
QIcon LoadOnWindowColour(const QString& path, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QGuiApplication::palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, QIcon(path).pixmap(size));
    painter.end();
    return QIcon(pixmap);
}

// Reads its picture when it is first drawn or measured: parsing every picture of every list
// at start-up costs more than the few the first window shows.
class TIconOnFirstUse : public QIconEngine
{
  public:
    explicit TIconOnFirstUse(std::function<QIcon()> load) : load_(std::move(load)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return Loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().availableSizes(mode, state);
    }
    bool isNull() override { return Loaded().isNull(); }
    QString key() const override { return "TIconOnFirstUse"; }
    QIconEngine* clone() const override { return new TIconOnFirstUse(*this); }

  private:
    const QIcon& Loaded()
    {
        if (!icon_)
            icon_ = load_();
        return *icon_;
    }

    std::function<QIcon()> load_;
    std::optional<QIcon> icon_;
};
} // namespace

TImageList::TImageList(QSize size, const QList<Entry>& entries) : size_(size)
{
    for (const Entry& entry : entries) {
        names_.append(entry.Name);
        icons_.append(QIcon(new TIconOnFirstUse([entry, size] {
            return entry.OnWindowColour ? LoadOnWindowColour(entry.ResourcePath, size)
                                        : QIcon(entry.ResourcePath);
        })));
    }
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? icons_[index] : QIcon();
}

QString TImageList::Name(int index) const
{
    return index >= 0 && index < Count() ? names_[index] : QString();
}

int TImageList::IndexOf(const QString& name) const
{
    return static_cast<int>(names_.indexOf(name));
}
