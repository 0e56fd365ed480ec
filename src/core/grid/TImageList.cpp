/*
 * Builds an ordered list of same-size icons whose pictures load only when first drawn or measured.
 * Icons and names are looked up by position or by name, and a position outside the list gives an
 * empty icon or name.
 */
#include "core/grid/TImageList.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "core/grid/TIconOnFirstUse.h"

namespace
{
QIcon LoadOnWindowColour(const QString& path, QSize size)
{
    // The fill colour is read from the palette when the icon first loads, not when the list is
    // built.
    QPixmap pixmap(size);
    pixmap.fill(QGuiApplication::palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, QIcon(path).pixmap(size));
    painter.end();
    return QIcon(pixmap);
}
} // namespace

TImageList::TImageList(QSize size, const QList<Entry>& entries) : size_(size)
{
    for (const Entry& entry : entries) {
        names_.append(entry.Name);
        // The lambda keeps its own copies of the entry and the size, so the list passed in need
        // not outlive the icons.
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
