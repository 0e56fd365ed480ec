/*
 * Builds a 30-table shop schema in a schema of its own on a PostgreSQL test server, opens the
 * ER-diagram window on it at 900 by 600 and checks what the window shows. SetUp registers the
 * connection, recreates the schema from ShopTables, and points both the server's search_path and
 * the connection's dialect at it before the window is created; TearDown closes the window and then
 * drops the schema. The tests check the starting scroll position and the diagram's shape. They
 * check that every connecting line is painted on screen and in the saved .png, .bmp and .wmf
 * pictures, and that clicking a table in the list scrolls its box into view. Messages meant for
 * the error box are collected in the session instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERBox.h"
#include "Diagrams/DrawnLines.h"
#include "Diagrams/Model/TModelEntity.h"
#include "Diagrams/T_ChildERDiagrams.h"
#include "Diagrams/Views/TERDiagram.h"
#include "Diagrams/Views/TERDiagramFrame.h"
#include "Diagrams/Views/TScrollBoxWithNotify.h"
#include "Diagrams/Window/TWindowTestSession.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "support/RegisterConnection.h"
#include "support/ScreenClick.h"
#include "support/TestServers.h"

namespace
{

// A shop's schema as users have it: 30 tables, 25 of them referring to "customer" (one of them
// twice), others to each other, a table referring to itself, names that are reserved words or
// hold a blank or a capital, and the server's everyday column types.
const char* const ShopTables[] = {
    R"sql(CREATE TABLE customer (id serial PRIMARY KEY, email text NOT NULL UNIQUE,
        full_name varchar(120), created timestamptz DEFAULT now(), vip boolean,
        balance numeric(12,2), profile jsonb, avatar bytea))sql",
    R"sql(CREATE TABLE category (id serial PRIMARY KEY, parent_id integer REFERENCES category,
        name varchar(80) NOT NULL))sql",
    R"sql(CREATE TABLE product (id serial PRIMARY KEY, category_id integer REFERENCES category,
        name varchar(200), price numeric(10,2), weight real, attrs jsonb))sql",
    R"sql(CREATE TABLE staff (id serial PRIMARY KEY, name text, hired date))sql",
    R"sql(CREATE TABLE plan (id smallint PRIMARY KEY, name text, monthly numeric(8,2)))sql",
    R"sql(CREATE TABLE address (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        street text, city varchar(80), zip char(5)))sql",
    R"sql(CREATE TABLE "order" (id bigserial PRIMARY KEY, customer_id integer REFERENCES customer,
        address_id integer REFERENCES address, placed timestamptz, total numeric(12,2)))sql",
    R"sql(CREATE TABLE order_line (id bigserial PRIMARY KEY, order_id bigint REFERENCES "order",
        product_id integer REFERENCES product, customer_id integer REFERENCES customer,
        quantity integer, price numeric(10,2)))sql",
    R"sql(CREATE TABLE invoice (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        order_id bigint REFERENCES "order", issued date, amount numeric(12,2)))sql",
    R"sql(CREATE TABLE payment (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        invoice_id integer REFERENCES invoice, paid timestamptz, amount numeric(12,2)))sql",
    R"sql(CREATE TABLE shipment (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        order_id bigint REFERENCES "order", address_id integer REFERENCES address,
        tracking varchar(40), sent timestamp))sql",
    R"sql(CREATE TABLE cart (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        updated timestamptz))sql",
    R"sql(CREATE TABLE cart_item (cart_id integer REFERENCES cart,
        product_id integer REFERENCES product, customer_id integer REFERENCES customer,
        quantity integer, PRIMARY KEY (cart_id, product_id)))sql",
    R"sql(CREATE TABLE review (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        product_id integer REFERENCES product, stars smallint, body text))sql",
    R"sql(CREATE TABLE wishlist (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        title varchar(60)))sql",
    R"sql(CREATE TABLE wishlist_item (wishlist_id integer REFERENCES wishlist,
        product_id integer REFERENCES product, customer_id integer REFERENCES customer,
        added date, PRIMARY KEY (wishlist_id, product_id)))sql",
    R"sql(CREATE TABLE loyalty_account (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, points integer))sql",
    R"sql(CREATE TABLE loyalty_entry (id serial PRIMARY KEY,
        account_id integer REFERENCES loyalty_account, customer_id integer REFERENCES customer,
        points integer, booked timestamptz))sql",
    R"sql(CREATE TABLE support_ticket (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, staff_id integer REFERENCES staff,
        subject text, opened timestamptz))sql",
    R"sql(CREATE TABLE ticket_message (id serial PRIMARY KEY,
        ticket_id integer REFERENCES support_ticket, customer_id integer REFERENCES customer,
        staff_id integer REFERENCES staff, body text))sql",
    R"sql(CREATE TABLE subscription (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, plan_id smallint REFERENCES plan,
        since date, until date))sql",
    R"sql(CREATE TABLE refund (id serial PRIMARY KEY, customer_id integer REFERENCES customer,
        payment_id integer REFERENCES payment, amount numeric(12,2), reason text))sql",
    R"sql(CREATE TABLE return_request (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, order_line_id bigint REFERENCES order_line,
        requested timestamptz))sql",
    R"sql(CREATE TABLE "Customer Note" (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, staff_id integer REFERENCES staff,
        note text))sql",
    R"sql(CREATE TABLE newsletter (customer_id integer PRIMARY KEY REFERENCES customer,
        confirmed boolean))sql",
    R"sql(CREATE TABLE login_event (id bigserial PRIMARY KEY,
        customer_id integer REFERENCES customer, at timestamptz, ip inet))sql",
    R"sql(CREATE TABLE password_reset (token uuid PRIMARY KEY,
        customer_id integer REFERENCES customer, expires timestamptz))sql",
    R"sql(CREATE TABLE "paymentMethod" (id serial PRIMARY KEY,
        customer_id integer REFERENCES customer, kind varchar(20), last4 char(4)))sql",
    R"sql(CREATE TABLE consent (customer_id integer REFERENCES customer, topic varchar(40),
        given timestamptz, PRIMARY KEY (customer_id, topic)))sql",
    R"sql(CREATE TABLE referral (id serial PRIMARY KEY, referrer_id integer REFERENCES customer,
        referred_id integer REFERENCES customer, at date))sql",
};

// The ER-diagram window on that schema, opened as the main window opens it: the keyboard goes
// to its first control.
class ShopDiagramOnDisplay : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Stops at once when the session's temporary settings folder could not be made, since the
        // settings store has been pointed at that folder.
        ASSERT_TRUE(session.Ready());
        QDB_NEED(params, TestServers::PostgreSQL());
        RegisterConnection(TClientKind::PostgreSQL, params,
                           Attributes(ctype::PostgreSQL, stype::PostgreSQL, params.Server,
                                      params.User, params.Database));
        // The connection just registered becomes the fixture's connection; Exec runs every
        // statement below on it.
        connection = TDatabaseManager::Instance()->GetCurrent();
        // Keeps PostgreSQL's notices out, such as the one DROP ... IF EXISTS gives when the schema
        // is absent or CASCADE gives for each dropped table.
        Exec("SET client_min_messages = warning");
        // Clears whatever an earlier run left under this schema name, its tables included, so the
        // CREATE SCHEMA below cannot fail on an existing schema.
        Exec("DROP SCHEMA IF EXISTS " + Schema() + " CASCADE");
        Exec("CREATE SCHEMA " + Schema());
        // The CREATE TABLE statements name no schema, so search_path decides that they, and the
        // tables their REFERENCES name, live in the new schema.
        Exec("SET search_path TO " + Schema());
        // Runs in array order: each REFERENCES names a table created earlier in the list, apart
        // from category's reference to itself, so no statement refers to a missing table.
        for (const char* table : ShopTables)
            Exec(table);
        // search_path only affects the server session; the dialect object gets the schema too, and
        // this happens before the window below is created.
        connection->SQL->SetCurrentSchema(Schema());

        // The factory is handed the address of a null status-bar pointer; the test reads nothing
        // from it afterwards.
        TStatusBar* noStatusBar = nullptr;
        // static_cast takes the factory's result as a T_ChildERDiagrams unchecked, so the test
        // relies on the factory making that type.
        window = static_cast<T_ChildERDiagrams*>(CreateChildERDiagrams(nullptr, &noStatusBar));
        // A fixed size keeps the viewport, and so what lies in view at the top left, the same on
        // every run.
        window->resize(900, 600);
        window->show();
        // Grabbing, clicking and reading scroll positions later need the window laid out and on
        // screen, so this waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // processEvents after it lets the events it queued run before a test reads the scroll
        // bars.
        window->TakeKeyboard();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // window is still null when an assertion in SetUp stopped it before the window was made.
        if (window) {
            // The window is closed and its events are handled before the schema it shows is
            // dropped.
            window->close();
            QApplication::processEvents();
        }
        // An exception from the drop is caught and ignored, so it cannot hide the test's own
        // result; SetUp's DROP ... IF EXISTS clears a schema left behind.
        try {
            // connection is still null when SetUp stopped before registering it.
            if (connection)
                Exec("DROP SCHEMA IF EXISTS " + Schema() + " CASCADE");
        } catch (const std::exception&) {
        }
    }

    // Runs one statement on a new query of the fixture's connection, so SetUp must have set
    // connection first.
    void Exec(const AnsiString& sql) { NewQuery(connection, false)->ExecSQL(sql); }

    // With a suffix of "_123" the schema is erd_shop_123; because Suffix hashes the test's name
    // and the platform, different tests or displays usually get different schemas.
    static AnsiString Schema() { return "erd_shop" + TWindowTestSession::Suffix(); }

    // Both shortcuts dereference the window's diagram without a check, so they need SetUp to have
    // created the window.
    TDiagramConnections& Panel() const { return *window->Diagram->Panel; }
    QScrollArea& ScrollBox() const { return *window->Diagram->Frame->ScrollBox; }

    // Declared first, so it is built before and destroyed after the other members: the settings
    // folder and the error handler stay in place for the whole test.
    TWindowTestSession session;
    // Temporary folder for the pictures the second test saves; it and its files are removed when
    // the fixture goes.
    QTemporaryDir pictures;
    TManagedConnection* connection = nullptr;
    // Stays null until SetUp creates the window, which TearDown checks before closing it.
    T_ChildERDiagrams* window = nullptr;
};

// Puts each item on its own indented line, so an empty list gives an empty string and a failed
// EXPECT_EQ prints one offending item per line; {"a", "b"} gives "\n  a\n  b".
std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST_F(ShopDiagramOnDisplay, OpensAtTheTopLeftOfADiagramShapedForTheScreenOnPostgreSQL)
{
    // One box for each of the 30 tables in ShopTables.
    ASSERT_EQ(window->Diagram->BoxesInOrder().size(), 30u);
    // One line per foreign key, so referral's two references to customer give two lines; each
    // comparison adds 0 or 1.
    int toCustomer = 0;
    for (const TConnection& line : Panel().Connections())
        toCustomer += line.ToControl->Entity()->Name() == "customer";
    EXPECT_EQ(toCustomer, 26) << "25 tables, one of them twice";
    // The list's first table, the row it takes on its own with the keyboard, lies out of sight
    // of the top left: the window does not scroll there.
    const QRect viewport(QPoint(0, 0), ScrollBox().viewport()->size());
    // Guards the premise: were the first listed table's box already in view, scroll bars left at
    // zero below would prove nothing.
    ASSERT_FALSE(
        viewport.contains(window->Diagram->GetBox(window->TableList->GetCells(0, 0))->Bounds()));
    // Both scroll bars at 0 means the view shows the diagram's top left corner.
    EXPECT_EQ(ScrollBox().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(ScrollBox().verticalScrollBar()->value(), 0);
    // The longer side divided by the shorter must be at most 3; a diagram of 3000 by 900 gives
    // 3.33 and fails.
    const QSize size = window->Diagram->GetDiagramSize();
    EXPECT_LE(double(std::max(size.width(), size.height())) / std::min(size.width(), size.height()),
              3.0)
        << size.width() << " x " << size.height();
    // No message reached the error box during SetUp or this test.
    EXPECT_EQ(session.Errors, std::vector<AnsiString>());
}

TEST_F(ShopDiagramOnDisplay, EveryLineIsPaintedInsideTheDiagramOnScreenAndInItsPicturesOnPostgreSQL)
{
    // First on screen: no line reported by Stray, and every line painted in a grab of the panel
    // itself.
    EXPECT_EQ(Listed(DrawnLines::Stray(Panel())), "");
    EXPECT_EQ(Listed(DrawnLines::Unpainted(Panel(), Panel().grab().toImage())), "");

    // Three SavePicture calls on one base name, with 3, 2 and 4; the checks below then read
    // base.png, base.bmp and base.wmf from the temporary folder.
    const QString base = pictures.path() + "/shop";
    window->SavePicture(base.toStdString(), 3);
    window->SavePicture(base.toStdString(), 2);
    window->SavePicture(base.toStdString(), 4);
    for (const QString& picture : {base + ".png", base + ".bmp"}) {
        SCOPED_TRACE(picture.toStdString());
        const QImage image(picture);
        // An equal size lets each line be looked for in the picture at its panel coordinates.
        EXPECT_EQ(image.size(), Panel().size());
        EXPECT_EQ(Listed(DrawnLines::Unpainted(Panel(), image)), "");
    }
    QFile wmf(base + ".wmf");
    // ASSERT stops the test if the .wmf was not written, since parsing needs its bytes.
    ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
    const DrawnLines::TWmfFile metafile = DrawnLines::ParseWmf(wmf.readAll());
    // SizesAddUp is the parser's own consistency check of the file; its Width and Height must then
    // equal the panel's pixel size.
    EXPECT_TRUE(metafile.SizesAddUp);
    EXPECT_EQ(QSize(metafile.Width, metafile.Height), Panel().size());
    EXPECT_EQ(Listed(DrawnLines::MissingFromMetafile(Panel(), metafile)), "");
}

TEST_F(ShopDiagramOnDisplay, ATableClickedInTheListComesIntoViewOnPostgreSQL)
{
    TVirtualGrid& list = *window->TableList;
    const QRect viewport(QPoint(0, 0), ScrollBox().viewport()->size());
    // The table whose box lies farthest from the top left: out of view at the start.
    int farthest = 0;
    QRect box;
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const QRect bounds = window->Diagram->GetBox(list.GetCells(0, row))->Bounds();
        if (bounds.bottom() + bounds.right() > box.bottom() + box.right()) {
            farthest = row;
            box = bounds;
        }
    }
    // Premise: the chosen box starts wholly out of view, otherwise the scroll check below proves
    // nothing.
    ASSERT_FALSE(viewport.intersects(box));
    const QModelIndex index = list.model()->index(farthest, 0);
    // Scrolls the list first so the row has an on-screen rectangle to click.
    list.scrollTo(index);
    // Clicks at the centre of the row's rectangle in the list's viewport.
    ScreenClick::ClickAt(list.viewport(), list.visualRect(index).center());
    QApplication::processEvents();
    // The scroll bar values are the visible area's offset within the diagram, so the viewport
    // shifted by them is the part in view; the box's centre must lie in it.
    const QPoint scrolled(ScrollBox().horizontalScrollBar()->value(),
                          ScrollBox().verticalScrollBar()->value());
    EXPECT_TRUE(viewport.translated(scrolled).contains(box.center())) << list.GetCells(0, farthest);
}

} // namespace
