#include "core/grid/TIconOnFirstUse.h"

#include <QPixmap>

void TIconOnFirstUse::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state)
{
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap TIconOnFirstUse::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().pixmap(size, mode, state);
}

QPixmap TIconOnFirstUse::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                      qreal scale)
{
    return Loaded().pixmap(size, scale, mode, state);
}

QSize TIconOnFirstUse::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().actualSize(size, mode, state);
}

QList<QSize> TIconOnFirstUse::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Loaded().availableSizes(mode, state);
}

// Asked by every button and menu entry as it is laid out, long before it is drawn: a picture
// not made yet counts as there (each list names pictures that draw), so laying out a window
// reads none of them.
bool TIconOnFirstUse::isNull()
{
    return icon_ && icon_->isNull();
}

QString TIconOnFirstUse::key() const
{
    return "TIconOnFirstUse";
}

QIconEngine* TIconOnFirstUse::clone() const
{
    return new TIconOnFirstUse(*this);
}

const QIcon& TIconOnFirstUse::Loaded()
{
    if (!icon_)
        icon_ = load_();
    return *icon_;
}
