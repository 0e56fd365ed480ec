#pragma once

#include <QPixmap>

#include "Diagrams/Model/ModelTypes.h"

class QMenu;
class TERBox;

// What boxes take from the frame that holds the diagram: the key icons of column labels, the
// popup menus of table and package boxes, and the request to open a package.
class TBoxResources
{
  public:
    virtual ~TBoxResources() = default;
    // The 7 x 11 icon of a key kind; null for keyNone.
    virtual const QPixmap* KeyImage(TVisibility kind) const = 0;
    virtual QMenu* ClassInterfacePopupMenu() const = 0;
    virtual QMenu* PackagePopupMenu() const = 0;
    // A package box was double-clicked.
    virtual void PackageChange() = 0;
};
