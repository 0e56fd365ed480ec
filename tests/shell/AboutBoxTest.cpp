/*
 * Tests the about box's labels, its OK button, which link captions it opens, and the hand cursor
 * over the link. ShownAboutBox builds and shows a box whose link opener records each address in
 * opened instead of opening it. UserInput drives the mouse and keys, and HandShown reads the
 * application's override cursor.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "shell/TAboutBox.h"
#include "support/UserInput.h"

namespace
{
// The about box on screen, with every address it would open recorded instead of opened.
struct ShownAboutBox {
    // opened is declared before box, so it is built before the lambda can append to it and
    // outlives box.
    explicit ShownAboutBox(const QString& link = DefaultMakerAddress)
        : box(nullptr, link,
              TLinkOpener([this](const QUrl& url) { opened.append(url.toString()); }))
    {
        box.show();
    }
    // Finds a child by object name, giving nullptr when none matches.
    template <typename T> T* Child(const char* name) { return box.findChild<T*>(name); }
    void MoveOver(const char* name)
    {
        QWidget* widget = Child<QWidget>(name);
        UserInput::MouseMove(widget, widget->rect().center());
    }
    // The point (2, 2) lies on the box itself rather than on one of its named children.
    void MoveOverTheBox() { UserInput::MouseMove(&box, QPoint(2, 2)); }

    QStringList opened;
    TAboutBox box;
};

// Reports the hand only when it is the override cursor currently on top.
bool HandShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::PointingHandCursor;
}
} // namespace

TEST(AboutBox, ShowsProductVersionLinkAndDatabases)
{
    ShownAboutBox shown;
    EXPECT_EQ(shown.box.windowTitle(), "About");
    EXPECT_EQ(shown.Child<QLabel>("lblProductName")->text(), "Quendralith");
    EXPECT_EQ(shown.Child<QLabel>("lblVersion")->text(), "Version: 2.30.00");
    EXPECT_EQ(shown.Child<QLabel>("lblLink")->text(), "https://quendralith.example.org");
    EXPECT_TRUE(shown.Child<QLabel>("lblLink")->font().underline());
    EXPECT_EQ(shown.Child<QLabel>("lblDatabases")->text(), "List of supported databases:");
    EXPECT_EQ(shown.Child<QLabel>("lblDatabaseList")->text(),
              "- Oracle\n- Microsoft SQL Server\n- DB2\n- PostgreSQL\n- Interbase\n- Firebird\n"
              "- MySQL\n- Sybase");

    auto* ok = shown.Child<QPushButton>("OKButton");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(shown.box.focusWidget(), ok);
    // Return presses the default OK button, which accepts and hides the box.
    UserInput::KeyClick(&shown.box, Qt::Key_Return);
    EXPECT_EQ(shown.box.result(), QDialog::Accepted);
    EXPECT_FALSE(shown.box.isVisible());
}

TEST(AboutBox, ClickingTheLinkOpensOnlyWebAndMailAddresses)
{
    const struct {
        const char* Caption;
        const char* Opened; // nullptr: refused
    } cases[] = {
        {"https://quendralith.example.org", "https://quendralith.example.org"},
        {"http://quendralith.example.org/downloads", "http://quendralith.example.org/downloads"},
        {"support@quendralith.example.org", "mailto:support@quendralith.example.org"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"https://", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        ShownAboutBox shown(c.Caption);
        UserInput::MouseClick(shown.Child<QLabel>("lblLink"));
        // An e-mail caption gains a mailto: prefix. Refused captions must record nothing at all.
        EXPECT_EQ(shown.opened, c.Opened ? QStringList{c.Opened} : QStringList{});
    }
}

TEST(AboutBox, HandOverTheLinkDefaultOverPanelBoxAndButton)
{
    ShownAboutBox shown;
    for (const char* back : {"Panel1", "OKButton", ""}) {
        SCOPED_TRACE(back);
        shown.MoveOver("lblLink");
        // The second move must not leave a second override behind. After moving away,
        // overrideCursor must be null, not merely something other than the hand.
        shown.MoveOver("lblLink"); // many moves, one hand to take back
        EXPECT_TRUE(HandShown());
        if (*back)
            shown.MoveOver(back);
        else
            shown.MoveOverTheBox();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The other labels of the panel leave the cursor as it is.
    shown.MoveOver("lblLink");
    // lblVersion shares the panel with the link, and moving onto it must keep the hand.
    shown.MoveOver("lblVersion");
    EXPECT_TRUE(HandShown());
}

TEST(AboutBox, ClosingWithTheKeyboardOverTheLinkTakesTheHandBack)
{
    ShownAboutBox shown;
    shown.MoveOver("lblLink");
    ASSERT_TRUE(HandShown());
    // Escape closes the box without any mouse move off the link, yet the override must still be
    // removed.
    UserInput::KeyClick(&shown.box, Qt::Key_Escape);
    EXPECT_FALSE(shown.box.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
