// The environment options window driven as a user would: what it shows of the stored values,
// what OK stores, and that a field it cannot store keeps every value as it was.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "MainFormFixture.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TSynEdit.h"
#include "core/text/ColorValues.h"
#include "shell/TEnvironmentOptions.h"
#include "shell/T_EnvirForm.h"

namespace
{
class EnvironmentOptionsTest : public MainFormFixture
{
  protected:
    // Shortcut to the editor's settings section, read and written directly to set up or check
    // stored values.
    static TConfig* Editor() { return TConfig::Instance()->OpenSection("Environment\\Editor"); }
    static TConfig* Section(const AnsiString& name)
    {
        return TConfig::Instance()->OpenSection(name);
    }
    // Finds a control of the open window by object name; if it is missing, a non-fatal failure is
    // recorded and null is returned.
    template <class Widget> Widget* Field(const char* name)
    {
        auto* found = form_->findChild<Widget*>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    void Open()
    {
        // Each call replaces form_ with a fresh window, destroying the old one, so every opening
        // reads the stored values anew; show, not exec, leaves control with the test.
        form_ = std::make_unique<T_EnvirForm>(nullptr);
        form_->show();
    }
    void ClickOK() { QTest::mouseClick(Field<QPushButton>("OKBtn"), Qt::LeftButton); }
    // Replaces a number field's text as typed: everything selected, then the keys.
    void Retype(const char* field, const QString& text)
    {
        auto* edit = Field<QLineEdit>(field);
        edit->setFocus();
        // Ctrl+A selects the whole text and Backspace clears it, so the typed text replaces the
        // old value, including when text is empty.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<T_EnvirForm> form_;
};
} // namespace

TEST_F(EnvironmentOptionsTest, AFreshProfileGetsTheWindowsDefaultsStoredEvenWhenCancelled)
{
    Open();
    EXPECT_EQ(Field<QLineEdit>("cseSize")->text(), "10");
    // On a fresh profile the Default button starts disabled.
    EXPECT_FALSE(Field<QPushButton>("DefaultBtn")->isEnabled());
    // Escape rejects the window; the reads below show that the defaults were stored anyway.
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    EXPECT_EQ(form_->result(), QDialog::Rejected);

    // Each entry is read with a default of -1, so a missing entry fails; FontSize is stored as 0
    // even though the field shows 10.
    const struct {
        const char* Section;
        const char* Name;
        int Stored;
    } numbers[] = {
        {"Environment\\Editor", "FontSize", 0},
        {"Environment\\Editor", "RightEdge", 80},
        {"Environment\\Editor", "MaxHistoryLines", 15},
        {"Environment\\Editor", "MatchBracketColor", 0xFF0000},
        {"Environment\\Editor", "BackgroundColor", Colors::clWindow},
        {"Environment\\Editor\\Syntax colors\\Space", "foreground", Colors::clNone},
        {"Environment\\Editor\\Syntax colors\\Comment", "foreground", 0x808080},
        {"Environment\\Preferences", "GridZebraColor", 0xF0F0F0},
    };
    for (const auto& value : numbers)
        EXPECT_EQ(Section(value.Section)->ReadInteger(value.Name, -1), value.Stored) << value.Name;
    const std::pair<const char*, const char*> flags[] = {
        {"Environment\\Editor", "SmartTabs"},
        {"Environment\\Editor", "TabToSpace"},
        {"Environment\\Editor\\Formater", "AfterComma"},
        {"Environment\\Editor\\Syntax colors\\PLSQL", "bold"},
    };
    // Flags are read with a default of false, so only a stored true passes; BeforeComma is read
    // with a default of true, so only a stored false passes.
    for (const auto& [section, name] : flags)
        EXPECT_TRUE(Section(section)->ReadBool(name, false)) << name;
    EXPECT_FALSE(Section("Environment\\Editor\\Formater")->ReadBool("BeforeComma", true));
}

TEST_F(EnvironmentOptionsTest, AFontSizeOutsideTheRangeShowsAndStoresTen)
{
    // For each stored size, a fresh window shows 10 and OK writes 10 back.
    for (int stored : {4, 101}) {
        Editor()->WriteInteger("FontSize", stored);
        Open();
        EXPECT_EQ(Field<QLineEdit>("cseSize")->text(), "10") << stored;
        ClickOK();
        EXPECT_EQ(form_->result(), QDialog::Accepted);
        EXPECT_EQ(Editor()->ReadInteger("FontSize", -1), 10) << stored;
    }
    EXPECT_TRUE(boxes.empty());
}

// The font box and its sample show the font the editors draw in, also for a stored name the
// desktop lacks ("Courier New", the default, on most Linux desktops); OK stores what is shown.
TEST_F(EnvironmentOptionsTest, TheFontBoxAndItsSampleShowTheFontTheEditorsDrawIn)
{
    // The three names are one no desktop has, the stored default, and a name in the wrong case;
    // each is compared with the family the editor really resolves.
    for (const char* stored : {"No Such Font Anywhere", "Courier New", "dejavu sans mono"}) {
        Editor()->WriteString("FontName", stored);
        Editor()->WriteInteger("FontSize", 13);
        TSynEdit editor;
        // QFontInfo reports the family actually matched on the desktop, not the requested name.
        const QString drawnIn = QFontInfo(SynEditInitialize(&editor)->font(0)).family();
        Open();
        auto* fonts = Field<QComboBox>("cbFonts");
        EXPECT_EQ(fonts->currentText(), drawnIn) << stored;
        const QFont sample = Field<QLabel>("pnlFontTest")->font();
        EXPECT_EQ(QFontInfo(sample).family(), drawnIn) << stored;
        EXPECT_EQ(sample.pointSize(), 13) << stored;
        ClickOK();
        EXPECT_EQ(Editor()->ReadString("FontName", "?"), drawnIn.toStdString()) << stored;
    }
    // A name stored in lower case is shown with the desktop's own spelling.
    Editor()->WriteString("FontName", "dejavu sans mono");
    Open();
    EXPECT_EQ(Field<QComboBox>("cbFonts")->currentText(), "DejaVu Sans Mono");
}

TEST_F(EnvironmentOptionsTest, AFieldThatCannotBeStoredKeepsEveryValueAsItWasAndTheWindowOpen)
{
    // The cases cover an empty field, a value below the range, and a value too large for an int;
    // each must give the same range message as any other wrong value.
    const struct {
        const char* Field;
        const char* Typed;
        const char* Message;
    } cases[] = {
        {"cseSize", "", "\"Size\" must be a whole number from 4 to 100."},
        {"cseSize", "3", "\"Size\" must be a whole number from 4 to 100."},
        {"cseHistoryLines", "4",
         "\"Maximum history file positions\" must be a whole number "
         "from 5 to 9000."},
        {"edtSpaces", "1000", "\"Spaces\" must be a whole number from 0 to 999."},
        {"cseCompletionInterval", "99999999999",
         "\"Time interval\" must be a whole number "
         "from 1 to 9000."},
    };
    // Opening and cancelling once stores the fresh profile's defaults, so before holds complete
    // values.
    Open();
    form_->reject();
    const TEnvironmentOptions::Values before = TEnvironmentOptions::Load();
    for (const auto& wrong : cases) {
        // The recorded boxes are cleared for each case so exactly one message is expected each
        // time.
        boxes.clear();
        Open();
        // Values the window lists before the wrong one, and one after it.
        QTest::mouseClick(Field<QCheckBox>("cbSavePos"), Qt::LeftButton);
        QTest::mouseClick(Field<QCheckBox>("cbUppercase"), Qt::LeftButton);
        QTest::mouseClick(Field<QCheckBox>("cbHistory"), Qt::LeftButton);
        Retype(wrong.Field, wrong.Typed);
        // Page 2 is shown before OK; the checks after it expect the window to bring the wrong
        // field's page forward and focus that field.
        Field<QTabWidget>("Pages")->setCurrentIndex(2);
        ClickOK();
        EXPECT_TRUE(form_->isVisible()) << wrong.Field;
        // The message is recorded as the caption "Error", a "|" and then the text.
        EXPECT_EQ(boxes, std::vector<AnsiString>{AnsiString("Error|") + wrong.Message});
        EXPECT_TRUE(Field<QLineEdit>(wrong.Field)->isVisible()) << "its page is shown";
        EXPECT_EQ(form_->focusWidget(), Field<QLineEdit>(wrong.Field));
        const TEnvironmentOptions::Values after = TEnvironmentOptions::Load();
        // Every value, including the three ticked boxes, must be unchanged in storage.
        for (const auto& [control, value] : before)
            EXPECT_EQ(after.at(control), value) << wrong.Field << " changed " << control;
        // Rejecting closes this window; the next Open replaces it.
        form_->reject();
    }
}

TEST_F(EnvironmentOptionsTest, OKStoresWhatTheFieldsShow)
{
    Open();
    QTest::mouseClick(Field<QCheckBox>("cbUseTab"), Qt::LeftButton);
    // Ticking Use tab disables the Spaces field.
    EXPECT_FALSE(Field<QLineEdit>("edtSpaces")->isEnabled());
    // Ticking one of the comma choices clears the other; clearing one leaves the other clear.
    QTest::mouseClick(Field<QCheckBox>("cbBeforeComma"), Qt::LeftButton);
    EXPECT_FALSE(Field<QCheckBox>("cbAfterComma")->isChecked());
    QTest::mouseClick(Field<QCheckBox>("cbBeforeComma"), Qt::LeftButton);
    EXPECT_FALSE(Field<QCheckBox>("cbAfterComma")->isChecked());
    Retype("cseRightEdge", "120");
    auto* delay = Field<QLineEdit>("cseTablesChangeDelay");
    delay->setFocus();
    // Up steps the delay by one, and the typed letter and minus are refused, so the text reads 1.
    QTest::keyClick(delay, Qt::Key_Up);
    QTest::keyClicks(delay, "x-");
    EXPECT_EQ(delay->text(), "1") << "digits only";
    ClickOK();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_TRUE(Section("Environment\\Editor\\Formater")->ReadBool("UseTab", false));
    EXPECT_EQ(Section("Environment\\Editor\\Formater")->ReadInteger("IndentSpaces", -1), 4);
    EXPECT_FALSE(Section("Environment\\Editor\\Formater")->ReadBool("AfterComma", true));
    EXPECT_FALSE(Section("Environment\\Editor\\Formater")->ReadBool("BeforeComma", true));
    EXPECT_EQ(Editor()->ReadInteger("RightEdge", -1), 120);
    EXPECT_EQ(Editor()->ReadInteger("TablesChangeDelay", -1), 1);
    // The untouched size field stores 10.
    EXPECT_EQ(Editor()->ReadInteger("FontSize", -1), 10);
}

TEST_F(EnvironmentOptionsTest, SavingRaisesAndWritesNothingForAValueOfTheWrongKind)
{
    // Values maps control names to values; a string given where another kind is expected, and then
    // a missing entry, must each make Save throw.
    TEnvironmentOptions::Values values = TEnvironmentOptions::Load();
    values["cbSavePos"] = false;
    values["cseTabSpace"] = AnsiString("0");
    EXPECT_THROW(TEnvironmentOptions::Save(values), std::exception);
    values["cseTabSpace"] = AnsiString("8");
    values.erase("FgKey");
    EXPECT_THROW(TEnvironmentOptions::Save(values), std::exception);
    // The earlier change to cbSavePos was not written either, so a failed Save writes nothing at
    // all.
    EXPECT_TRUE(Section("Environment\\Preferences")->ReadBool("SaveDesktop", false));
    EXPECT_EQ(Editor()->ReadInteger("TabSpace", -1), 4);
}
