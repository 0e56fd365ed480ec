/*
 * Checks the picture lists held by the T_dlgGlobals singleton: each list's count, size and names
 * in order, that every picture draws at that size, where pictures are transparent, that disabled
 * icons turn grey, and that the connect dialog's server icons load from resources. HasPaint and
 * HasTransparency scan every pixel for any alpha above zero or any alpha of zero. ExpectAllDrawn
 * applies them to one list. The tests only read the lists through const references.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include "core/ui/T_dlgGlobals.h"

namespace
{
// Returns at the first pixel with any alpha. An image with no pixels, or with only fully
// transparent ones, gives false.
bool HasPaint(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// The counterpart of HasPaint: true at the first fully transparent pixel.
bool HasTransparency(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                return true;
    return false;
}

struct ListShape {
    const char* Title;
    // A reference, so the table of shapes checks the singleton's own lists.
    const TImageList& List;
    int Count;
    QSize Size;
    QStringList Names;
};

// Every picture is present at the list's size and draws something, but a "none" picture.
void ExpectAllDrawn(const TImageList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(list.Name(i).toStdString());
        // Each picture is asked for at the list's own size, and the pixmap must come back at
        // exactly that size.
        const QPixmap pixmap = list.Icon(i).pixmap(list.Size());
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), list.Size());
        EXPECT_EQ(HasPaint(pixmap.toImage()), list.Name(i) != "none");
    }
}
} // namespace

TEST(ImageLists, CountsSizesNamesAndOrder)
{
    // The two addresses match only if Instance gives the same object on every call.
    const T_dlgGlobals& globals = T_dlgGlobals::Instance();
    EXPECT_EQ(&globals, &T_dlgGlobals::Instance());
    const ListShape shapes[] = {
        {"tables", globals.ImageListTables, 3, QSize(15, 12), {"table", "view", "sequence"}},
        {"objects",
         globals.ImageListObjects,
         11,
         QSize(12, 12),
         {"function", "procedure", "package", "package body", "trigger", "java source",
          "java class", "java data", "java resource", "type", "none"}},
        {"constraints",
         globals.ImageListConstraints,
         6,
         QSize(8, 13),
         {"none", "primary", "foreign", "multiple", "check", "unique"}},
    };
    for (const ListShape& shape : shapes) {
        SCOPED_TRACE(shape.Title);
        EXPECT_EQ(shape.List.Count(), shape.Count);
        EXPECT_EQ(shape.List.Size(), shape.Size);
        for (int i = 0; i < shape.Count; ++i)
            EXPECT_EQ(shape.List.Name(i), shape.Names[i]);
        ExpectAllDrawn(shape.List);
    }
}

TEST(ImageLists, TheNamedListHoldsItsPicturesInOrder)
{
    const QStringList names{"Accept",
                            "Document",
                            "Create",
                            "Delete",
                            "Refresh",
                            "Rename",
                            "Open",
                            "Table",
                            "View",
                            "Sequence",
                            "System",
                            "Commit",
                            "Rollback",
                            "Start transaction",
                            "Cut",
                            "Copy",
                            "Format",
                            "Paste",
                            "Copy_clipboard",
                            "Copy_file",
                            "Window_vert",
                            "Window_min",
                            "Window_tile",
                            "Window_close",
                            "Window_cascade",
                            "Filter",
                            "Search",
                            "SelectAll",
                            "Whitespace",
                            "Brackets",
                            "Up Down",
                            "Stretch",
                            "Users",
                            "Synonyms",
                            "Sql editor",
                            "Sessions",
                            "Options",
                            "Jobs",
                            "Index",
                            "Constraints",
                            "Exit",
                            "Domains",
                            "DBLinks",
                            "Connect",
                            "Compile",
                            "Compile invalid",
                            "Undo",
                            "Redo",
                            "History",
                            "Objects",
                            "Dictionary",
                            "Folders",
                            "BDE",
                            "About",
                            "Help",
                            "Java",
                            "Case lower",
                            "Case upper",
                            "Case capitalize",
                            "Find",
                            "Replace",
                            "Find next",
                            "Tablespace",
                            "Clusters",
                            "Multi Lines",
                            "Execute",
                            "Execution plan",
                            "Save",
                            "On Off",
                            "Record Insert",
                            "Record Delete",
                            "Record Apply",
                            "Record Cancel",
                            "Record Refresh",
                            "Visible",
                            "ERD",
                            "TableCopyOne",
                            "TableCopyColumn",
                            "TableCopyRow"};
    // Name and IndexOf must be inverses for each of the 79 pictures.
    const TImageList& list = T_dlgGlobals::Instance().PngImageList;
    ASSERT_EQ(list.Count(), 79);
    EXPECT_EQ(list.Size(), QSize(16, 16));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(list.Name(i), names[i]);
        EXPECT_EQ(list.IndexOf(names[i]), i);
    }
    ExpectAllDrawn(list);
    // Out of range, IndexOf gives -1, Icon gives a null icon at -1 and at 79, and Name gives an
    // empty string.
    EXPECT_EQ(list.IndexOf("No such picture"), -1);
    EXPECT_TRUE(list.Icon(-1).isNull());
    EXPECT_TRUE(list.Icon(79).isNull());
    EXPECT_EQ(list.Name(79), QString());
}

TEST(ImageLists, TableCopyPicturesSitOnTheWindowColourAndTheOthersOnNothing)
{
    const TImageList& list = T_dlgGlobals::Instance().PngImageList;
    // The expected colour comes from the running application's palette, so it follows the
    // platform's theme.
    const QRgb window = QGuiApplication::palette().color(QPalette::Base).rgba();
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(list.Name(i).toStdString());
        const QImage image = list.Icon(i).pixmap(list.Size()).toImage();
        // Indices 76 to 78 are the last three names, the TableCopy pictures. They must be fully
        // opaque with the Base colour at pixel (0, 0), and every other picture must have a
        // transparent pixel.
        if (i >= 76) {
            EXPECT_FALSE(HasTransparency(image));
            EXPECT_EQ(image.pixel(0, 0), window);
        } else {
            EXPECT_TRUE(HasTransparency(image));
        }
    }
}

TEST(ImageLists, DisabledPicturesAreGrey)
{
    const TImageList& list = T_dlgGlobals::Instance().PngImageList;
    const QIcon icon = list.Icon(list.IndexOf("Delete")); // a red cross
    const QImage normal = icon.pixmap(list.Size()).toImage();
    const QImage disabled = icon.pixmap(list.Size(), QIcon::Disabled).toImage();
    const QPoint centre(8, 8);
    // The centre must be painted, or the colour checks below would compare a transparent pixel. In
    // the normal picture red must exceed green by more than 60.
    ASSERT_GT(qAlpha(normal.pixel(centre)), 0);
    EXPECT_GT(qRed(normal.pixel(centre)), qGreen(normal.pixel(centre)) + 60);
    // Grey here means red, green and blue lie within 16 of each other at the centre.
    const QColor grey = QColor::fromRgba(disabled.pixel(centre));
    EXPECT_LT(std::abs(grey.red() - grey.green()), 16);
    EXPECT_LT(std::abs(grey.green() - grey.blue()), 16);
}

TEST(ImageLists, ServerPicturesForTheConnectDialog)
{
    T_dlgGlobals::Instance(); // links the pictures in
    for (const char* server : {"oracle", "mssql", "db2", "sybase", "firebird", "postgresql",
                               "mysql", "odbc", "database"}) {
        SCOPED_TRACE(server);
        // Each server's icon is read from its resource path and must draw at 16 by 16.
        const QIcon icon(QString(":/icons/servers/%1.svg").arg(server));
        const QPixmap pixmap = icon.pixmap(QSize(16, 16));
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(16, 16));
        EXPECT_TRUE(HasPaint(pixmap.toImage()));
    }
}
