#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

// An ordered list of pictures of one size, found by position (the windows' image indices)
// or by name. Disabled states come from QIcon, which draws them blended and grey.
class TImageList
{
  public:
    struct Entry {
        QString Name;
        QString ResourcePath;
        // Drawn over the window background colour instead of over transparency.
        bool OnWindowColour = false;
    };

    TImageList(QSize size, const QList<Entry>& entries);

    int Count() const { return static_cast<int>(icons_.size()); }
    QSize Size() const { return size_; }
    // An empty icon for a position outside the list.
    QIcon Icon(int index) const;
    QString Name(int index) const;
    // -1 when no picture has that name.
    int IndexOf(const QString& name) const;

  private:
    QSize size_;
    QList<QString> names_;
    QList<QIcon> icons_;
};
