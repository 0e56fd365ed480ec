/*
 * Drives the connect dialog the way a user does: ConnectDialogUser finds its controls by object
 * name, types, clicks and presses keys on them, and then lets the queued events run before a case
 * looks at the result. ConnectFormTest gives every case its own settings folder and new connection
 * and login managers. It records each error box in Errors and each server type a dialect was asked
 * for in Dialects, so a case can check both after the dialog has acted. The cases cover each
 * engine's layout, saved logins and their rows, the server lists, mnemonic letters and keys in the
 * engine box, and real connects, which need a test server from QDB_NEED.
 */
#include "core/ui/T_ConnectForm.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/ConfigFolderFixture.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TLoginManager.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TDM.h"
#include "support/TSmallDisk.h"
#include "support/TestServers.h"
#include "support/UserInput.h"

namespace
{

// One error box as the replaced handler caught it; Errors keeps them in the order shown.
struct ShownError {
    AnsiString Message, Caption;
};

// The dialog as the user sees it: its fields by name, and what a user does with them.
class ConnectDialogUser
{
  public:
    // Only a reference is kept, so the dialog must outlive this helper; every action below works
    // on that one dialog.
    explicit ConnectDialogUser(T_ConnectForm& dialog) : dialog_(dialog) {}

    // A control that is missing, or is not of type W, records a failure that names it and yields
    // null. The accessors below pass the object names of the dialog's own controls.
    template <class W> W* Field(const char* name) const
    {
        W* widget = dialog_.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* Engine() const { return Field<QComboBox>("cbType"); }
    QLineEdit* User() const { return Field<QLineEdit>("edtUser"); }
    QLineEdit* Password() const { return Field<QLineEdit>("edtPassword"); }
    QCheckBox* SavePassword() const { return Field<QCheckBox>("cbPasswd"); }
    QComboBox* Server() const { return Field<QComboBox>("cbServices"); }
    QLineEdit* Port() const { return Field<QLineEdit>("edtPort"); }
    QLineEdit* Database() const { return Field<QLineEdit>("edtDatabase"); }
    QComboBox* Extra() const { return Field<QComboBox>("cbExtra"); }
    TVirtualGrid* Logins() const { return Field<TVirtualGrid>("Connections"); }
    // A label's caption as the user reads it, without the mark of its letter.
    QString Caption(const char* label) const { return Field<QLabel>(label)->text().remove('&'); }

    // Opens the popup, moves its current row to the entry with this text and presses Return in the
    // view, so the box takes the choice as it would from the keyboard. findText gives -1 for an
    // unknown text, and that index is invalid. Settle lets the dialog's reaction run before the
    // caller checks it.
    void ChooseFromList(QComboBox* box, const QString& text) const
    {
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(box->findText(text), 0));
        UserInput::KeyClick(box->view(), Qt::Key_Return);
        Settle();
    }
    // The engine list's entries are ConnectionTypeName texts, so an engine is picked by its name
    // and not by its position in the list.
    void ChooseEngine(ConnectionType type) const
    {
        ChooseFromList(Engine(), QString::fromStdString(ConnectionTypeName(type)));
    }
    // Works on a line edit or on an editable combo box's own edit. Select all and then Delete
    // empties the field first, so the typed text replaces what was there instead of adding to it.
    void Type(QWidget* field, const AnsiString& text) const
    {
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit)
            edit = qobject_cast<QComboBox*>(field)->lineEdit();
        edit->selectAll();
        UserInput::KeyClick(edit, Qt::Key_Delete);
        UserInput::KeyClicks(edit, QString::fromStdString(text));
    }
    // The engine comes first, because choosing one can empty the user and password fields and
    // reset the port. Database and port are typed only where the engine shows them; the port goes
    // in as decimal text.
    void FillIn(ConnectionType type, const TConnectParams& params) const
    {
        ChooseEngine(type);
        Type(User(), params.User);
        Type(Password(), params.Password);
        Type(Server(), params.Server);
        if (Database()->isVisible())
            Type(Database(), params.Database);
        if (Port()->isVisible())
            Type(Port(), std::to_string(params.Port));
    }
    // Any QAbstractButton counts, so tool buttons such as the path button work as well as push
    // buttons. Settle afterwards lets an accept, or the error handler, run before the case checks.
    void Click(const char* button) const
    {
        UserInput::MouseClick(dialog_.findChild<QAbstractButton*>(button));
        Settle();
    }
    // The list the server box drops down.
    QStringList DropServerList() const
    {
        // F4 drops the list as a user would. Its items are then read from the box, and the popup
        // is closed again so that the next key goes to the dialog.
        UserInput::KeyClick(Server(), Qt::Key_F4);
        QStringList items;
        for (int i = 0; i < Server()->count(); ++i)
            items.append(Server()->itemText(i));
        Server()->hidePopup();
        return items;
    }
    // Column 1 is the User column (the headers are "", User, Server, Time); the centre of its cell
    // is where clicks and hints land.
    QRect RowRect(int row) const { return Logins()->visualRect(Logins()->model()->index(row, 1)); }
    void ClickRow(int row) const
    {
        // A single click selects the login, which fills the fields; there is no Settle, and the
        // cases read the fields straight away.
        QTest::mouseClick(Logins()->viewport(), Qt::LeftButton, {}, RowRect(row).center());
    }
    // As the window system delivers a double click: press, release, double click, release.
    void DoubleClickRow(int row) const
    {
        // QTest's double click sends only the double-click event, so a click comes before it and a
        // release after it to make up the full sequence.
        QWidget* rows = Logins()->viewport();
        const QPoint at = RowRect(row).center();
        QTest::mouseClick(rows, Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
        Settle();
    }
    // The help event is sent at once with the row centre in both viewport and screen coordinates;
    // QToolTip::text() then holds what the view showed, and is empty when it showed no tip.
    QString HintOfRow(int row) const
    {
        const QPoint at = RowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, Logins()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Logins()->viewport(), &help);
        return QToolTip::text();
    }
    // Cells 0 to 4 come straight from the grid's own data: five texts, of which the second is the
    // user, the third the server, the fourth the time, and the fifth a number the cases expect to
    // equal the row.
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int column = 0; column <= 4; ++column)
            cells.append(QString::fromStdString(Logins()->GetCells(column, row)));
        return cells;
    }
    // One pass of pending events only; work posted during that pass can wait until the next call.
    static void Settle() { QApplication::processEvents(); }

  private:
    T_ConnectForm& dialog_;
};

// Every case on its own settings folder, a fresh connection manager, no desktop keyring, and
// the error box replaced by a record of what it would show. No dialect layer is linked here:
// the stand-in factory notes the server types it was asked to make a dialect for.
class ConnectFormTest : public ConfigFolderTest
{
  protected:
    // ConfigFolderTest goes first so that every setting read below comes from this case's folder.
    // ReleaseInstance drops a manager left by an earlier case, so the next Instance() builds a new
    // one. With no secret store, passwords stay in the settings. LoadAll then reads the logins of
    // the new folder, which has none, before the error box is redirected.
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        TDatabaseManager::ReleaseInstance();
        TDatabaseManager::SetDialectFactory(
            [this](TManagedConnection* entry) { Dialects.push_back(entry->ServerType); });
        TLoginManager::SetSecretStore(nullptr);
        TLoginManager::Instance()->LoadAll();
        previousHandler_ =
            ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
                Errors.push_back({message, caption});
            });
    }
    // Undoes SetUp in reverse. The factory is cleared before the manager is released, and the
    // folder goes last, after anything that could still write to it.
    void TearDown() override
    {
        ErrorBox::SetHandler(previousHandler_);
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
        ConfigFolderTest::TearDown();
    }

    // A dialog on screen, as the main window shows it.
    std::unique_ptr<T_ConnectForm> OpenDialog()
    {
        // With no parent the dialog is a top-level window, shown without a modal loop, unlike
        // ShowConnectDialog in the cancel case; Settle lets the showing finish before the first
        // look.
        auto dialog = std::make_unique<T_ConnectForm>(nullptr);
        dialog->show();
        ConnectDialogUser::Settle();
        return dialog;
    }

    // The manager's current entry; before any connect, and after a failed one or a cancel, its
    // ConnectionType is None.
    static TManagedConnection* Current() { return TDatabaseManager::Instance()->GetCurrent(); }
    static int ReadSetting(const AnsiString& section, const AnsiString& name)
    {
        // -1 is the default, so a setting that was never written reads differently from any value
        // the cases expect.
        return TConfig::Instance()->OpenSection(section)->ReadInteger(name, -1);
    }
    static void AddLogin(const AnsiString& user, const AnsiString& service, ServerType dbType,
                         ConnectionType type, int extra = 0, const AnsiString& database = "",
                         int port = 0)
    {
        // Adds a login with no password and a false last flag. Extra, database and port default to
        // 0, empty and 0, so only the engines that use them pass them. Each login added shows
        // above the ones added before it.
        TLoginManager::Instance()->Add(user, service, "", dbType, ConnectionTypeName(type), extra,
                                       database, port, false);
    }

    // Server types the dialect factory was asked for, in order; only real connects add to it.
    std::vector<ServerType> Dialects;
    std::vector<ShownError> Errors;

  private:
    // The handler in place before SetUp, put back by TearDown.
    ErrorBox::Handler previousHandler_;
};

TEST_F(ConnectFormTest, FirstUseOffersOdbcWithEmptyFieldsAndEveryEngineButTheBde)
{
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);

    EXPECT_EQ(dialog->windowTitle(), "Connect");
    EXPECT_EQ(user.Logins()->GetRowCount(), 0);
    // Eight engines, with no BDE entry although ctype::BDE exists; the BDE case below relies on
    // that.
    QStringList engines;
    for (int i = 0; i < user.Engine()->count(); ++i)
        engines.append(user.Engine()->itemText(i));
    EXPECT_EQ(engines, QStringList({"Oracle", "MSSQL Server", "DB2", "Sybase", "Firebird/Interbase",
                                    "PostgreSQL", "MySQL", "<Using ODBC>"}));
    EXPECT_EQ(user.Engine()->currentText(), "<Using ODBC>");
    // The engine picked on first opening is written to the settings at once, before the user
    // changes anything.
    EXPECT_EQ(ReadSetting("Environment\\Preferences", "RecentConnType"), 7);
    for (QLineEdit* field : {user.User(), user.Password(), user.Database()})
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(user.Server()->currentText().isEmpty());
    EXPECT_EQ(user.Password()->echoMode(), QLineEdit::Password);
    // The keyboard starts in the user field.
    EXPECT_EQ(dialog->focusWidget(), user.User());

    QStringList captions;
    for (int column = 0; column < 4; ++column)
        captions.append(user.Logins()->model()->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(captions, QStringList({"", "User", "Server", "Time"}));
    // With no width stored, the User column opens at 100; compare the floor of 40 further down.
    EXPECT_EQ(user.Logins()->header()->sectionSize(1), 100);
}

// What each engine shows: server caption, port, database, the extra list and the path button.
TEST_F(ConnectFormTest, EachEngineLaysOutItsOwnFields)
{
    // What one engine is expected to show; Port and Database are the texts expected in those
    // fields, which are empty where the field is hidden.
    struct Layout {
        ConnectionType Type;
        QString ServiceCaption, Port, Database, ExtraCaption;
        QStringList ExtraItems;
        bool PortShown, DatabaseShown, PathShown;
    };
    const Layout layouts[] = {
        {ctype::Oracle,
         "Service name",
         "",
         "",
         "Connect mode",
         {"Normal", "SysDBA", "SysOper"},
         false,
         false,
         false},
        {ctype::MSSQL,
         "Server name",
         "",
         "master",
         "Authentication",
         {"Server", "Windows"},
         false,
         true,
         false},
        {ctype::DB2, "Database", "", "", "", {}, false, false, false},
        {ctype::Sybase, "Server name", "", "", "", {}, false, false, false},
        {ctype::Firebird, "Server name", "", "", "", {}, false, false, true},
        {ctype::PostgreSQL, "Server name", "5432", "", "", {}, true, true, false},
        {ctype::MySQL, "Server name", "3306", "", "", {}, true, true, false},
        {ctype::ODBC, "Server name", "", "", "", {}, false, false, false},
    };
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    // Measured once: switching engines must neither grow nor shrink the dialog.
    const QSize size = dialog->size();
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(ConnectionTypeName(layout.Type));
        // Text typed into the database field before each switch shows that the switch resets it:
        // to the engine's own default, or to empty.
        user.Type(user.Database(), "leftover");
        user.ChooseEngine(layout.Type);
        EXPECT_EQ(user.Caption("lblService"), layout.ServiceCaption);
        EXPECT_EQ(user.Port()->isVisible(), layout.PortShown);
        EXPECT_EQ(user.Field<QLabel>("lblPort")->isVisible(), layout.PortShown);
        // A hidden port holds nothing, to be saved with the login.
        EXPECT_EQ(user.Port()->text(), layout.Port);
        EXPECT_EQ(user.Database()->isVisible(), layout.DatabaseShown);
        EXPECT_EQ(user.Field<QLabel>("lblDatabase")->isVisible(), layout.DatabaseShown);
        EXPECT_EQ(user.Database()->text(), layout.Database);
        const bool extraShown = !layout.ExtraItems.isEmpty();
        EXPECT_EQ(user.Extra()->isVisible(), extraShown);
        if (extraShown) {
            EXPECT_EQ(user.Caption("lblExtra"), layout.ExtraCaption);
            QStringList items;
            for (int i = 0; i < user.Extra()->count(); ++i)
                items.append(user.Extra()->itemText(i));
            EXPECT_EQ(items, layout.ExtraItems);
            EXPECT_EQ(user.Extra()->currentIndex(), 0);
        }
        QWidget* path = user.Field<QToolButton>("btnPath");
        EXPECT_EQ(path->isVisible(), layout.PathShown);
        // The server box gives up the width of whichever neighbour is shown, port first. With
        // PostgreSQL, for example, the server width must equal the user width minus the port width
        // exactly, with no spacing between them.
        const int beside = layout.PortShown   ? user.Port()->width()
                           : layout.PathShown ? path->width()
                                              : 0;
        EXPECT_EQ(user.Server()->width(), user.User()->width() - beside);
        EXPECT_EQ(ReadSetting("Environment\\Preferences", "RecentConnType"), int(layout.Type));
        EXPECT_EQ(dialog->size(), size);
    }
}

TEST_F(ConnectFormTest, ConnectsToPostgreSqlAndASecondDialogReconnectsByDoubleClick)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    {
        auto dialog = OpenDialog();
        ConnectDialogUser user(*dialog);
        user.FillIn(ctype::PostgreSQL, pg);
        // The save box starts off, as the Firebird case shows, so this click turns it on and the
        // password is kept.
        user.SavePassword()->click();
        user.Click("btnOk");

        EXPECT_TRUE(Errors.empty()) << Errors.front().Message;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
    }
    ASSERT_EQ(Current()->ConnectionType, ctype::PostgreSQL);
    EXPECT_EQ(Current()->ServerType, stype::PostgreSQL);
    EXPECT_EQ(Current()->User, pg.User);
    // Exactly one dialect was asked for during the connect, and it was PostgreSQL's.
    EXPECT_EQ(Dialects, std::vector<ServerType>{stype::PostgreSQL});

    // The next start: a fresh connection manager, the logins read back from the settings.
    TDatabaseManager::ReleaseInstance();
    TLoginManager::Instance()->LoadAll();
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    ASSERT_EQ(user.Logins()->GetRowCount(), 1);
    const QStringList row = user.Row(0);
    EXPECT_EQ(row.mid(0, 3), QStringList({"5", QString::fromStdString(pg.User),
                                          QString::fromStdString(pg.Server)}));
    // The time cell is three dot-separated pairs of digits and a time of day, checked only for its
    // shape.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d\d \d\d:\d\d$)").match(row[3]).hasMatch())
        << row[3].toStdString();
    EXPECT_EQ(row[4], "0");
    // The row's hint is user@server.
    EXPECT_EQ(user.HintOfRow(0).toStdString(), pg.User + "@" + pg.Server);
    // The first login fills the fields.
    EXPECT_EQ(user.Engine()->currentText(), "PostgreSQL");
    EXPECT_EQ(user.User()->text().toStdString(), pg.User);
    EXPECT_EQ(user.Password()->text().toStdString(), pg.Password);
    EXPECT_TRUE(user.SavePassword()->isChecked());
    EXPECT_EQ(user.Server()->currentText().toStdString(), pg.Server);
    EXPECT_EQ(user.Port()->text().toInt(), pg.Port);
    EXPECT_EQ(user.Database()->text().toStdString(), pg.Database);
    // Connecting remembered the server for the drop-down list.
    EXPECT_EQ(user.DropServerList(), QStringList{QString::fromStdString(pg.Server)});

    // The typed fields play no part in a double click.
    user.Type(user.Password(), "not this one");
    user.DoubleClickRow(0);
    EXPECT_TRUE(Errors.empty()) << Errors.front().Message;
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(Current()->ConnectionType, ctype::PostgreSQL);
    EXPECT_EQ(Current()->Database, pg.Database);
    EXPECT_GE(Current()->Connection->GetMajorVersion(), 9);
    ASSERT_EQ(TLoginManager::Instance()->Count(), 1);
    EXPECT_EQ(TLoginManager::Instance()->GetLogin(0).Password, pg.Password);
}

TEST_F(ConnectFormTest, ConnectsToAFirebirdFileChosenWithThePathButton)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("connect_form_fb"));
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    user.ChooseEngine(ctype::Firebird);
    user.Type(user.User(), fb.User);
    user.Type(user.Password(), fb.Password);
    // Click below blocks inside the file dialog's own loop, so this timer fires within that loop.
    // It finds the dialog as a child of the form, picks the database file and accepts it.
    QTimer::singleShot(0, [&] {
        auto* files = dialog->findChild<QFileDialog*>();
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(files->nameFilters().contains("Firebird files (*.fdb)"));
        files->selectFile(QString::fromStdString(fb.Server));
        static_cast<QDialog*>(files)->accept(); // as the dialog's own Save button does
    });
    user.Click("btnPath");
    // The chosen path lands in the server box, the field a Firebird file is named in.
    EXPECT_EQ(user.Server()->currentText().toStdString(), fb.Server);
    user.Click("btnOk");

    EXPECT_TRUE(Errors.empty()) << Errors.front().Message;
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Current()->ServerType, stype::Firebird);
    ASSERT_EQ(TLoginManager::Instance()->Count(), 1);
    // The only login is the Firebird one, with the file as its service and Firebird as both engine
    // name and server type.
    const TLogin login = TLoginManager::Instance()->GetLogin(0);
    EXPECT_EQ(login.Service, fb.Server);
    EXPECT_EQ(login.ConnType, "Firebird/Interbase");
    EXPECT_EQ(login.DbType, stype::Firebird);
    // The save box was off: the password stays out of the saved login.
    EXPECT_FALSE(login.SavePassword);
    EXPECT_TRUE(login.Password.empty());
}

TEST_F(ConnectFormTest, AWrongPasswordShowsTheServersMessageAndTheDialogStaysOpen)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    // Prefixing the password makes it wrong while the rest of the parameters stay valid.
    pg.Password = "wrong" + pg.Password;
    user.FillIn(ctype::PostgreSQL, pg);
    user.Click("btnOk");

    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].Message.find("password authentication failed"), AnsiString::npos)
        << Errors[0].Message;
    // The box carries the program's own caption, not a caption from the server.
    EXPECT_EQ(Errors[0].Caption, "Quendralith");
    EXPECT_TRUE(dialog->isVisible());
    // What the user typed stays for another try; no login is saved and the current connection
    // stays the empty one.
    EXPECT_EQ(user.Password()->text().toStdString(), pg.Password);
    EXPECT_EQ(user.Server()->currentText().toStdString(), pg.Server);
    EXPECT_EQ(TLoginManager::Instance()->Count(), 0);
    EXPECT_EQ(Current()->ConnectionType, ctype::None);
}

// A settings folder on a full disk: the connection opens all the same, and the user is told
// once that its login (and any other setting) is not kept.
TEST_F(ConnectFormTest, AFullSettingsDiskIsToldOnceAndTheConnectionOpens)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    // The settings folder moves onto the small disk. Close makes the next Instance() open the file
    // there, and the write below gives it content before the disk is filled.
    TSettingsStore::SetFolder(disk.Path().toStdString() + "/Quendralith");
    TConfig::Instance()->Close();
    const AnsiString path = disk.Path().toStdString() + "/Quendralith/settings.json";
    TConfig::Instance()->OpenSection("Environment\\Preferences")->WriteInteger("WindowState", 2);
    const AnsiString before = LoadFileText(path);
    // Drains any notices so far, so that the check at the end sees only those of the two connects.
    SettingsNotices::Take();
    disk.Fill();

    // Two connects against a full disk: both must open, while the notice appears only once.
    // Releasing the manager after each connect lets the next one start with a new manager.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto dialog = OpenDialog();
        ConnectDialogUser user(*dialog);
        user.FillIn(ctype::PostgreSQL, pg);
        user.Click("btnOk");
        EXPECT_TRUE(Errors.empty()) << Errors.front().Message;
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << attempt;
        EXPECT_FALSE(dialog->isVisible()) << attempt;
        ASSERT_EQ(Current()->ConnectionType, ctype::PostgreSQL);
        EXPECT_EQ(Current()->User, pg.User);
        TDatabaseManager::ReleaseInstance();
    }
    EXPECT_EQ(SettingsNotices::Take(),
              std::vector<AnsiString>{"Cannot save \"" + path +
                                      "\": No space left on device. The file on disk was left as "
                                      "it was. The program goes on; settings changed until the "
                                      "file can be written are not kept."});
    // A failed save leaves the file byte for byte as it was before the disk was filled.
    EXPECT_EQ(LoadFileText(path), before);
}

TEST_F(ConnectFormTest, ADoubleClickOnALoginWithoutItsPasswordTriesAnEmptyOne)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    // A login saved without its password, so the double click has only an empty one to try.
    AddLogin(pg.User, pg.Server, stype::PostgreSQL, ctype::PostgreSQL, 0, pg.Database, pg.Port);
    const AnsiString time = TLoginManager::Instance()->GetLogin(0).Time;
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    // The password typed into the field is ignored by a double click, so the server turns the
    // login down.
    user.Type(user.Password(), pg.Password);
    user.DoubleClickRow(0);

    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].Message.find("password"), AnsiString::npos) << Errors[0].Message;
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Current()->ConnectionType, ctype::None);
    ASSERT_EQ(TLoginManager::Instance()->Count(), 1);
    // A failed connect leaves the login's time as it was.
    EXPECT_EQ(TLoginManager::Instance()->GetLogin(0).Time, time);
}

TEST_F(ConnectFormTest, APortThatIsNoNumberStopsBeforeAnyConnect)
{
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    user.ChooseEngine(ctype::PostgreSQL);
    user.Type(user.Server(), "127.0.0.1");
    // An empty port is not a number and stops the connect with a conversion message.
    user.Type(user.Port(), "");
    user.Click("btnOk");

    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Message, "'' is not a valid integer value.");
    EXPECT_TRUE(dialog->isVisible());
    // Only the empty entry the manager starts with exists, so no connection entry was made for the
    // failed attempt.
    EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 1u);
}

// Oracle is reached through its ODBC driver, which has no SysDBA or SysOper login: the dialog
// offers both modes, and a connect in either stops with a message naming the mode before
// anything reaches the driver; the dialog stays open.
TEST_F(ConnectFormTest, OracleSysDbaAndSysOperAreOfferedAndRefusedThroughOdbc)
{
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    user.ChooseEngine(ctype::Oracle);
    user.Type(user.User(), "sys");
    user.Type(user.Server(), "sales_ora");
    // Each mode gets its own message: Errors is emptied first, so each round sees exactly one.
    for (const char* mode : {"SysDBA", "SysOper"}) {
        Errors.clear();
        user.ChooseFromList(user.Extra(), mode);
        user.Click("btnOk");
        ASSERT_EQ(Errors.size(), 1u) << mode;
        EXPECT_EQ(Errors[0].Message, AnsiString("Connect mode ") + mode +
                                         " is not available through the ODBC driver.");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 1u);
    }
}

TEST_F(ConnectFormTest, CancelLeavesTheEmptyConnectionCurrent)
{
    TManagedConnection* before = Current();
    // ShowConnectDialog runs its own modal loop, so the user's part has to be queued before it
    // starts. The timer runs inside that loop and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<T_ConnectForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ConnectDialogUser user(*dialog);
        TConnectParams typed;
        typed.Server = "127.0.0.1";
        typed.User = "someone";
        typed.Password = "secret";
        typed.Port = 5432;
        user.FillIn(ctype::PostgreSQL, typed);
        user.Click("btnCancel");
    });
    ShowConnectDialog(nullptr);

    EXPECT_TRUE(Errors.empty());
    // Cancel keeps the very same entry current, still unconnected, and no login was saved for the
    // typed fields.
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Current()->ConnectionType, ctype::None);
    EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 1u);
    EXPECT_EQ(TLoginManager::Instance()->Count(), 0);
}

TEST_F(ConnectFormTest, SavedLoginsShowTheirPicturesFillTheFieldsAndCanBeRemoved)
{
    // Four logins added in this order show in the reverse order, the last one added on the first
    // row.
    AddLogin("odbcgeneric", "qdb_sqlite", stype::Other, ctype::ODBC);
    AddLogin("odbcoracle", "orasource", stype::Oracle, ctype::ODBC);
    AddLogin("sa", "mssqlhost", stype::MSSQL, ctype::MSSQL, 1, "sales");
    AddLogin("pguser", "pghost", stype::PostgreSQL, ctype::PostgreSQL, 0, "shop", 5433);
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);

    ASSERT_EQ(user.Logins()->GetRowCount(), 4);
    const QString users[] = {"pguser", "sa", "odbcoracle", "odbcgeneric"};
    // The picture index the dialog gives each row, compared as plain numbers.
    const int images[] = {4, 2, 8, 0};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(user.Row(row)[1], users[row]);
        // The fifth cell numbers the rows from 0.
        EXPECT_EQ(user.Row(row)[4], QString::number(row));
        EXPECT_EQ(dialog->ConnectionsGetImageIndex(user.Logins()->GetNodeAtIndex(row)),
                  images[row]);
        EXPECT_FALSE(user.Logins()->model()->index(row, 0).data(Qt::DecorationRole).isNull());
    }
    // The first row, pguser's login, fills the fields when the dialog opens.
    EXPECT_EQ(user.Port()->text(), "5433");
    EXPECT_EQ(user.Database()->text(), "shop");

    user.ClickRow(1);
    EXPECT_EQ(user.Engine()->currentText(), "MSSQL Server");
    EXPECT_EQ(user.Database()->text(), "sales");
    // The saved extra value 1 selects the second authentication entry.
    EXPECT_EQ(user.Extra()->currentText(), "Windows");
    EXPECT_EQ(user.Server()->currentText(), "mssqlhost");
    EXPECT_EQ(user.User()->text(), "sa");

    // The first action of the dialog's menu removes the login selected by the click above, the
    // second row. Afterwards the rows are numbered 0 to 2 again, and the login manager holds the
    // same three in the same order.
    dialog->findChild<QMenu*>()->actions().front()->trigger();
    ASSERT_EQ(user.Logins()->GetRowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(user.Row(row)[4], QString::number(row));
    EXPECT_EQ(user.Row(1)[1], "odbcoracle");
    ASSERT_EQ(TLoginManager::Instance()->Count(), 3);
    EXPECT_EQ(TLoginManager::Instance()->GetLogin(1).User, "odbcoracle");
    // The login behind each remaining row is still its own.
    user.ClickRow(2);
    EXPECT_EQ(user.User()->text(), "odbcgeneric");
    EXPECT_EQ(user.Engine()->currentText(), "<Using ODBC>");
}

// The engine list has no BDE here: such a login selects no engine and leaves the stored
// engine alone, and the dialog still serves the other logins.
TEST_F(ConnectFormTest, ALoginThroughTheBdeSelectsNoEngine)
{
    AddLogin("bdeuser", "ALIAS", stype::Other, ctype::BDE);
    AddLogin("pguser", "pghost", stype::PostgreSQL, ctype::PostgreSQL, 0, "shop", 5433);
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    ASSERT_EQ(user.Logins()->GetRowCount(), 2);
    // The PostgreSQL login is first and fills the fields on opening, which stores its engine.
    EXPECT_EQ(ReadSetting("Environment\\Preferences", "RecentConnType"), int(ctype::PostgreSQL));

    user.ClickRow(1);
    // No entry matches a BDE login, so the box has no selection; user and server still fill, and
    // the stored engine is not touched.
    EXPECT_EQ(user.Engine()->currentIndex(), -1);
    EXPECT_EQ(user.User()->text(), "bdeuser");
    EXPECT_EQ(user.Server()->currentText(), "ALIAS");
    EXPECT_EQ(ReadSetting("Environment\\Preferences", "RecentConnType"), int(ctype::PostgreSQL));

    user.ClickRow(0);
    EXPECT_EQ(user.Engine()->currentText(), "PostgreSQL");
    EXPECT_EQ(user.Port()->text(), "5433");
}

TEST_F(ConnectFormTest, TheUserColumnKeepsItsWidthOfAtLeastForty)
{
    // A stored width of 10 is below the floor.
    TConfig::Instance()
        ->OpenSection("WindowsData\\T_ConnectForm")
        ->WriteInteger("SecondColumn", 10);
    {
        auto dialog = OpenDialog();
        ConnectDialogUser user(*dialog);
        // Opens at 40, not at the stored 10.
        EXPECT_EQ(user.Logins()->header()->sectionSize(1), 40);
        user.Logins()->header()->resizeSection(1, 130);
    }
    // The dialog is destroyed at the end of the block above and writes back the width the user
    // gave the column.
    EXPECT_EQ(ReadSetting("WindowsData\\T_ConnectForm", "SecondColumn"), 130);
}

TEST_F(ConnectFormTest, AStoredEngineBeyondTheListFallsBackToTheFirst)
{
    // The list has eight engines, so a stored 8 lies past its end; the dialog falls back to the
    // first engine and lays out its fields.
    TConfig::Instance()->OpenSection("Environment\\Preferences")->WriteInteger("RecentConnType", 8);
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    EXPECT_EQ(user.Engine()->currentText(), "Oracle");
    EXPECT_EQ(user.Caption("lblService"), "Service name");
    EXPECT_EQ(user.Extra()->count(), 3);
}

// Remembered servers for the native engines, data sources for ODBC, and for Oracle and SQL
// Server the data sources whose driver reaches that server.
TEST_F(ConnectFormTest, TheServerListDropsDownFromTheEnginesOwnSource)
{
    QDB_NEED(odbc, TestServers::OdbcDataSource("qdb_pg"));
    QTemporaryDir folder;
    const QString ini = folder.filePath("odbc.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two data sources, each naming its driver. The dialog only sees them once ODBCINI points at
    // this file.
    file.write("[ODBC Data Sources]\nsales_ora = Oracle 21 ODBC driver\n"
               "hr_ms = ODBC Driver 18 for SQL Server\n\n"
               "[sales_ora]\nDriver = Oracle 21 ODBC driver\n\n"
               "[hr_ms]\nDriver = ODBC Driver 18 for SQL Server\n");
    file.close();
    // Kept so that the environment can be put back at the end.
    const QByteArray previous = qgetenv("ODBCINI");
    TStrings before;
    // The data sources visible before ODBCINI is changed; the ODBC list must match their count.
    LoadDataSourceNames(&before);
    RememberServer(ctype::MySQL, "db.example.org");
    // Two servers remembered for MySQL, which its list shows with Alpha first.
    RememberServer(ctype::MySQL, "Alpha");

    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    user.ChooseEngine(ctype::ODBC);
    user.Type(user.Server(), "typed");
    const QStringList sources = user.DropServerList();
    EXPECT_EQ(sources.size(), before.Count());
    EXPECT_TRUE(sources.contains("qdb_pg") && sources.contains("qdb_sqlite"));
    // Dropping the list leaves the text the user typed in the box.
    EXPECT_EQ(user.Server()->currentText(), "typed");

    user.ChooseEngine(ctype::MySQL);
    EXPECT_EQ(user.DropServerList(), QStringList({"Alpha", "db.example.org"}));
    user.ChooseEngine(ctype::PostgreSQL);
    // Remembered servers belong to their engine: nothing was remembered for PostgreSQL.
    EXPECT_TRUE(user.DropServerList().isEmpty());

    qputenv("ODBCINI", ini.toLocal8Bit());
    user.ChooseEngine(ctype::Oracle);
    // For these two engines the list holds only the data source whose driver name in the file
    // belongs to that engine, and the box takes that source.
    EXPECT_EQ(user.DropServerList(), QStringList{"sales_ora"});
    EXPECT_EQ(user.Server()->currentText(), "sales_ora");
    user.ChooseEngine(ctype::MSSQL);
    EXPECT_EQ(user.DropServerList(), QStringList{"hr_ms"});
    qputenv("ODBCINI", previous);
}

// A server name typed for one engine stays only for an engine that names its server the same
// way: a Firebird file is no PostgreSQL host, a host is no ODBC data source.
TEST_F(ConnectFormTest, AServerNameStaysOnlyForAnEngineThatNamesItsServerTheSameWay)
{
    // One switch: the engine a name is typed for, the name, the engine chosen next, and the text
    // the server box should then hold.
    const struct {
        ConnectionType From;
        const char* Typed;
        ConnectionType To;
        const char* Kept;
    } cases[] = {
        {ctype::Firebird, "/home/ann/data/shop_2024.fdb", ctype::PostgreSQL, ""},
        {ctype::PostgreSQL, "db.example.org", ctype::Firebird, ""},
        {ctype::PostgreSQL, "db.example.org", ctype::MySQL, "db.example.org"},
        {ctype::MySQL, "127.0.0.1", ctype::MSSQL, "127.0.0.1"},
        {ctype::MySQL, "127.0.0.1", ctype::ODBC, ""},
        {ctype::ODBC, "qdb_pg", ctype::Oracle, ""},
        {ctype::Firebird, "/srv/a.fdb", ctype::Firebird, "/srv/a.fdb"},
    };
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    for (const auto& c : cases) {
        user.ChooseEngine(c.From);
        user.Type(user.Server(), c.Typed);
        user.ChooseEngine(c.To);
        EXPECT_EQ(user.Server()->currentText(), c.Kept)
            << ConnectionTypeName(c.From) << " to " << ConnectionTypeName(c.To);
    }
}

// The keyboard as the user has it in the dialog: the focused control takes the key (the list of
// an open box, which holds the keyboard meanwhile). A list closed gives the keyboard back to
// the dialog, as a window manager does; offscreen, the list's hidden window stays active.
void Press(QWidget* dialog, QKeyCombination key)
{
    // While a list is open it holds the keyboard, so the dialog is made the active window only
    // when no popup is open. The key then goes to the popup's focused widget if it has one, and
    // otherwise to the widget holding the focus.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup && QApplication::activeWindow() != dialog)
        QApplication::setActiveWindow(dialog);
    QWidget* focused =
        popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
    ASSERT_TRUE(focused) << "nothing holds the keyboard";
    QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    ConnectDialogUser::Settle();
}

// The letter a caption marks with "&", null when it marks none.
QChar Letter(const QString& caption)
{
    // A doubled "&&" is a literal ampersand. Replacing it with two other characters keeps the
    // length, so "at" still points into the original caption. Example: "Save && &go" becomes "Save
    // __ &go", "at" is 8 and the letter is G. A caption ending in a lone "&" marks nothing.
    const qsizetype at = QString(caption).replace("&&", "__").indexOf('&');
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toUpper() : QChar();
}

// Every field the dialog shows for an engine is reached by Alt and a letter of its label's own,
// also from the engine box; no two controls shown share a letter.
TEST_F(ConnectFormTest, EveryFieldHasALetterOfItsOwnThatTakesTheKeyboardThere)
{
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    // Every engine from the first to the last in the list, stepped through the enum.
    for (ConnectionType type = ctype::Oracle; type <= ctype::ODBC; ++type) {
        SCOPED_TRACE(ConnectionTypeName(type));
        user.ChooseEngine(type);
        std::map<QChar, QString> letters;
        // First pass: each visible label or button with a marked letter must have a letter that no
        // other visible control has.
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(control);
            auto* button = qobject_cast<QAbstractButton*>(control);
            const QString caption = label ? label->text() : button ? button->text() : QString();
            const QChar letter = Letter(caption);
            if (!control->isVisible() || letter.isNull())
                continue;
            EXPECT_EQ(letters.count(letter), 0u)
                << "Alt+" << QString(letter).toStdString() << " is both "
                << letters[letter].toStdString() << " and " << caption.toStdString();
            letters[letter] = caption;
        }
        for (QWidget* field : dialog->findChildren<QWidget*>()) {
            // Input fields are the combo boxes, the line edits that are not a combo box's own
            // edit, and the logins grid.
            const bool input = qobject_cast<QComboBox*>(field) ||
                               (qobject_cast<QLineEdit*>(field) &&
                                !qobject_cast<QComboBox*>(field->parentWidget())) ||
                               field == user.Logins();
            if (!input || !field->isVisible())
                continue;
            const QLabel* label = nullptr;
            // The field's label is a visible label whose buddy it is; if there are several, the
            // last one found counts.
            for (const QLabel* candidate : dialog->findChildren<QLabel*>())
                if (candidate->buddy() == field && candidate->isVisible())
                    label = candidate;
            ASSERT_TRUE(label) << field->objectName().toStdString() << " has no label";
            const QChar letter = Letter(label->text());
            ASSERT_FALSE(letter.isNull()) << label->text().toStdString() << " marks no letter";
            // Label5's letter goes to the engine box. Each field's letter is pressed from there,
            // so Alt and that letter must move the keyboard out of the engine box without changing
            // the engine. Qt's key codes for letters equal their capitals, which is why Letter
            // returns capitals.
            ASSERT_NO_FATAL_FAILURE(Press(
                dialog.get(),
                QKeyCombination(Qt::AltModifier,
                                Qt::Key(Letter(user.Field<QLabel>("Label5")->text()).unicode()))));
            ASSERT_EQ(QApplication::focusWidget(), user.Engine());
            ASSERT_NO_FATAL_FAILURE(
                Press(dialog.get(), QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode()))));
            EXPECT_EQ(QApplication::focusWidget(), field) << label->text().toStdString();
            EXPECT_EQ(user.Engine()->currentText(),
                      QString::fromStdString(ConnectionTypeName(type)));
        }
    }
}

// The keys a user presses in the engine box, the letters of fields and of nothing among them,
// never switch the engine on their own: what the user typed stays, and a key's list closes again
// with Esc; the engine is chosen in its list with Enter.
TEST_F(ConnectFormTest, NoKeyInTheEngineBoxEmptiesAFieldTheUserTyped)
{
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    user.ChooseEngine(ctype::PostgreSQL);
    const std::pair<QLineEdit*, AnsiString> typed[] = {
        {user.User(), "ann"},
        {user.Password(), "s3cret"},
        {user.Server()->lineEdit(), "db.example.org"},
        {user.Port(), "5433"},
        {user.Database(), "shop"}};
    for (const auto& [field, text] : typed)
        user.Type(field, text);
    // Alt letters of fields and of nothing, a Ctrl combination, movement keys and plain
    // characters; none of them may change the engine.
    const QKeyCombination keys[] = {
        Qt::ALT | Qt::Key_D, Qt::ALT | Qt::Key_S, Qt::ALT | Qt::Key_O, Qt::CTRL | Qt::Key_M,
        Qt::Key_Down,        Qt::Key_Up,          Qt::Key_PageDown,    Qt::Key_End,
        Qt::Key_Home,        Qt::Key_M,           Qt::Key_F,           Qt::Key_Less};
    for (const QKeyCombination key : keys) {
        const std::string name = QKeySequence(key).toString().toStdString();
        SCOPED_TRACE(name);
        // Each key starts from the engine box, reached by its own letter.
        ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), Qt::ALT | Qt::Key_E));
        ASSERT_EQ(QApplication::focusWidget(), user.Engine());
        ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), key));
        // Keys that open the list leave it open; Esc closes it again without choosing.
        if (user.Engine()->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), Qt::Key_Escape));
        }
        EXPECT_FALSE(user.Engine()->view()->isVisible());
        EXPECT_EQ(user.Engine()->currentText().toStdString(), "PostgreSQL");
        for (const auto& [field, text] : typed)
            EXPECT_EQ(field->text().toStdString(), text) << field->objectName().toStdString();
    }
    // Down then Enter is the way to choose: the entry after PostgreSQL is MySQL, which keeps the
    // host typed for PostgreSQL.
    ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), Qt::ALT | Qt::Key_E));
    ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), Qt::Key_Down));
    ASSERT_TRUE(user.Engine()->view()->isVisible()) << "Down opens the list";
    ASSERT_NO_FATAL_FAILURE(Press(dialog.get(), Qt::Key_Return));
    EXPECT_EQ(user.Engine()->currentText().toStdString(), "MySQL");
    EXPECT_EQ(user.Server()->currentText(), "db.example.org");
}

// A user name a saved login filled in is its engine's ("SYSDBA" is Firebird's): another engine
// chosen leaves the user and password fields empty; a name the user typed stays.
TEST_F(ConnectFormTest, AnotherEngineTakesNeitherTheSavedLoginsUserNorItsPort)
{
    // A Firebird login with its password saved, the only login, so it fills the fields on opening.
    TLoginManager::Instance()->Add("SYSDBA", "/home/ann/demo.fdb", "masterkey", stype::Firebird,
                                   ConnectionTypeName(ctype::Firebird), 0, "", 0, true);
    auto dialog = OpenDialog();
    ConnectDialogUser user(*dialog);
    ASSERT_EQ(user.User()->text(), "SYSDBA");
    ASSERT_EQ(user.Password()->text(), "masterkey");
    // Firebird shows no port, and the hidden field is empty.
    EXPECT_EQ(user.Port()->text(), "");

    // The login's user and password are emptied for PostgreSQL, which gets its default port.
    user.ChooseEngine(ctype::PostgreSQL);
    EXPECT_EQ(user.User()->text(), "");
    EXPECT_EQ(user.Password()->text(), "");
    EXPECT_EQ(user.Port()->text(), "5432");
    // A name the user typed survives the switch to ODBC; ODBC shows no port, and the field is
    // empty again.
    user.Type(user.User(), "ann");
    user.ChooseEngine(ctype::ODBC);
    EXPECT_EQ(user.User()->text(), "ann");
    EXPECT_EQ(user.Port()->text(), "");

    // The user's own change of the login's fields keeps them.
    auto again = OpenDialog();
    ConnectDialogUser next(*again);
    ASSERT_EQ(next.User()->text(), "SYSDBA");
    // A password changed by the user makes the fields the user's own, so both stay when MySQL is
    // chosen.
    next.Type(next.Password(), "other");
    next.ChooseEngine(ctype::MySQL);
    EXPECT_EQ(next.User()->text(), "SYSDBA");
    EXPECT_EQ(next.Password()->text(), "other");
}

// The port field of a PostgreSQL login shown before keeps no number for a Firebird file or an
// ODBC source: connecting to them again moves their login to the front, where a leftover port
// made a second one.
TEST_F(ConnectFormTest, ConnectingAgainToAFirebirdFileOrAnOdbcSourceMovesItsLoginToTheFront)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("connect_form_again"));
    QDB_NEED(dataSource, TestServers::OdbcDataSource("qdb_sqlite"));
    // A PostgreSQL login with port 5433, whose port must not carry over to the other places.
    AddLogin("shop", "db.example.org", stype::PostgreSQL, ctype::PostgreSQL, 0, "shop", 5433);
    const struct {
        ConnectionType Type;
        AnsiString User, Password, Server;
    } places[] = {{ctype::Firebird, fb.User, fb.Password, fb.Server},
                  {ctype::ODBC, "", "", dataSource}};
    for (const auto& place : places) {
        SCOPED_TRACE(ConnectionTypeName(place.Type));
        // The first time after the PostgreSQL login was shown, the second after MySQL's port.
        for (int time = 0; time < 2; ++time) {
            auto dialog = OpenDialog();
            ConnectDialogUser user(*dialog);
            // The PostgreSQL login sits on the last row, because logins saved later are shown
            // above it.
            if (time == 0)
                user.ClickRow(TLoginManager::Instance()->Count() - 1);
            else
                user.ChooseEngine(ctype::MySQL);
            ASSERT_EQ(user.Port()->text(), time == 0 ? "5433" : "3306");
            user.ChooseEngine(place.Type);
            user.Type(user.User(), place.User);
            user.Type(user.Password(), place.Password);
            user.Type(user.Server(), place.Server);
            user.Click("btnOk");
            ASSERT_TRUE(Errors.empty()) << Errors.front().Message;
            ASSERT_EQ(dialog->result(), QDialog::Accepted);
        }
        // Both connects to the place ended up in one login, now in front and with port 0.
        const TLogin front = TLoginManager::Instance()->GetLogin(0);
        EXPECT_EQ(front.Service, place.Server);
        EXPECT_EQ(front.Port, 0);
    }
    // Three logins in all: the ODBC source in front, the Firebird file next, and the PostgreSQL
    // login last with its port unchanged.
    ASSERT_EQ(TLoginManager::Instance()->Count(), 3);
    EXPECT_EQ(TLoginManager::Instance()->GetLogin(1).Service, fb.Server);
    EXPECT_EQ(TLoginManager::Instance()->GetLogin(2).Port, 5433);
}

TEST(DataModuleTest, DatabaseImagesFollowServerTypeAndDataSourceRoute)
{
    // The list holds 15 pictures of the size checked next, and each one draws a non-empty image at
    // that size.
    EXPECT_EQ(TDM::Instance().DBImageList.size(), 15);
    EXPECT_EQ(TDM::DBImageSize, QSize(14, 9));
    for (const QIcon& icon : TDM::Instance().DBImageList)
        EXPECT_FALSE(icon.pixmap(TDM::DBImageSize).toImage().isNull());
    struct Case {
        ConnectionType Type;
        ServerType DbType;
        int Image;
    };
    // The picture depends on the server type as well as on the connection type: the same ODBC
    // route gives different pictures for different server types, and PostgreSQL with server type
    // None gives -1, no picture.
    const Case cases[] = {{ctype::ODBC, stype::MSSQL, 9},    {ctype::ODBC, stype::Other, 0},
                          {ctype::BDE, stype::Firebird, 14}, {ctype::Firebird, stype::Firebird, 7},
                          {ctype::Oracle, stype::Oracle, 1}, {ctype::PostgreSQL, stype::None, -1}};
    for (const Case& c : cases) {
        TLogin login;
        login.ConnType = ConnectionTypeName(c.Type);
        login.DbType = c.DbType;
        EXPECT_EQ(TDM::DBImageIndex(login), c.Image) << int(c.Type) << "/" << int(c.DbType);
    }
}

} // namespace
