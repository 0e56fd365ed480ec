#pragma once

#include <algorithm>

#include <QAbstractItemView>
#include <QColor>
#include <QImage>
#include <QPainter>

#include "support/ScreenClick.h"

// A cell's text as an item view paints it on the screen: the colour of its ink and whether
// its letters are bold, read from the painted pixels.
namespace PaintedText
{
// The part of the view's viewport where the cell's text is painted.
inline QImage Shown(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QRect text = ScreenClick::ItemPart(view, index, QStyle::SE_ItemViewItemText);
    return view->viewport()->grab(text).toImage();
}

// The darkest pixel of the text: the colour of the letters where they cover whole pixels.
inline QColor Ink(QAbstractItemView* view, const QModelIndex& index)
{
    const QImage shown = Shown(view, index);
    QColor darkest = Qt::white;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = shown.pixelColor(x, y);
    return darkest;
}

// How much darker than the background the picture is, summed over its pixels.
inline long InkAmount(const QImage& picture)
{
    const int background = picture.pixelColor(0, 0).lightness();
    long amount = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            amount += std::max(0, background - picture.pixelColor(x, y).lightness());
    return amount;
}

// The text drawn in the font on a white picture of the size, as a cell draws it.
inline QImage Reference(const QString& text, QFont font, bool bold, QSize size, qreal ratio)
{
    QImage picture(size * ratio, QImage::Format_ARGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
    return picture;
}

// True when the cell's letters carry as much ink as bold ones: nearer the text drawn bold in
// the view's font than drawn plain.
inline bool Bold(QAbstractItemView* view, const QModelIndex& index)
{
    const QImage shown = Shown(view, index);
    const QString text = index.data().toString();
    const QSize size = shown.deviceIndependentSize().toSize();
    const qreal ratio = shown.devicePixelRatio();
    const long plain = InkAmount(Reference(text, view->font(), false, size, ratio));
    const long bold = InkAmount(Reference(text, view->font(), true, size, ratio));
    const long painted = InkAmount(shown);
    return std::abs(painted - bold) < std::abs(painted - plain);
}
} // namespace PaintedText
