#include <QMenu>

#include "SQLEditorWindowFixture.h"
#include "editor/FormatOutputMode.h"

namespace
{

class SQLEditorFormatTest : public SQLEditorWindowFixture
{
  protected:
    QAction* FormatItem(const QString& caption) const
    {
        for (QAction* item : window->FormatModeItems)
            if (item->text() == caption)
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(SQLEditorFormatTest, AltFLaysOutTheBlockAroundTheCaretWithTheSavedOptions)
{
    TConfig::Instance()
        ->OpenSection("Environment\\Editor\\Formater")
        ->WriteBool("AfterComma", true);
    OpenWindow();
    PutText("select 1;\n\nselect a, b from t\n\nselect 2", 3);
    QApplication::processEvents();
    QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(window->Editor->text().toStdString(),
              "select 1;\n\nSELECT\n    a,\n    b\nFROM t\n\nselect 2");
    EXPECT_FALSE(
        TConfig::Instance()->OpenSection("Environment\\Editor\\Formater")->ReadBool("UseTab", true))
        << "the missing settings are written with their defaults";
}

TEST_F(SQLEditorFormatTest, ChoosingALanguageTurnsTheSelectionIntoLiteralsAndStaysChosen)
{
    OpenWindow();
    PutText("select \"A\"\nfrom t", 1);
    window->Editor->selectAll();
    FormatItem("&VB")->trigger();
    EXPECT_EQ(window->Editor->text().toStdString(),
              "SQL = \"select \"\"A\"\"\"\r\nSQL = SQL & \" from t\"\r\n");
    EXPECT_EQ(window->FormatMode, std::uint8_t(FormatOutputMode::VB));
    EXPECT_TRUE(FormatItem("&VB")->isChecked());

    PutText("select '$x'", 1);
    window->Editor->selectAll();
    FormatItem("&PHP")->trigger();
    window->Editor->selectAll();
    EXPECT_EQ(window->Editor->text().toStdString(), "$SQL  = 'select \\'$x\\'';\r\n");
    PutText("select 1", 1);
    window->Editor->selectAll();
    window->actFormat->trigger();
    EXPECT_EQ(window->Editor->text().toStdString(), "$SQL  = 'select 1';\r\n")
        << "the mode is kept";
}
