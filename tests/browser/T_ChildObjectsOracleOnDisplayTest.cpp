// The stored objects window on an Oracle connection over the scripted driver: a function whose
// value comes back as its first output parameter shows that row in bold, a procedure's first
// output does not, and each parameter shows the picture of its direction.
#include <gtest/gtest.h>

#include <QTest>

#include "OracleScriptedFixture.h"
#include "browser/TFlowToolBar.h"
#include "browser/T_ChildObjects.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/T_dlgGlobals.h"
#include "support/PaintedPicture.h"
#include "support/PaintedText.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildObjects.h"

namespace
{

class T_ChildObjectsOracleOnDisplayTest : public OracleScriptedFixture
{
  protected:
    void SetUp() override
    {
        OracleScriptedFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        driver->OnContaining("FROM SYS.ALL_OBJECTS O")
            .Returns(
                {Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS"), Text("TRIGGER_STATUS")},
                {{"F_NET", "FUNCTION", "VALID", std::nullopt},
                 {"P_OUT", "PROCEDURE", "VALID", std::nullopt}});
        driver->OnContaining("FROM SYS.ALL_SOURCE").Returns({Text("TEXT")}, {{"BEGIN NULL; END;"}});
        // The function's value is its first output, as a driver describes a return value.
        driver->Procedure("F_NET", {{"RETURN_VALUE", ftInteger, pdOutput, {}},
                                    {"GROSS", ftInteger, pdInput, {}}});
        driver->Procedure("P_OUT", {{"TAX", ftInteger, pdOutput, {}},
                                    {"GROSS", ftInteger, pdInput, {}},
                                    {"RATE", ftInteger, pdInputOutput, {}}});
        driver->Procedure("DBMS_OUTPUT.GET_LINE",
                          {{"LINE", ftString, pdOutput, {}}, {"STATUS", ftInteger, pdOutput, {}}});
        driver->On("call DBMS_OUTPUT.GET_LINE").Outputs({{"STATUS", TValue::Of(ftInteger, "1")}});
        window.reset(CreateChildObjects(nullptr, &statusBarField));
        objects = static_cast<T_ChildObjects*>(window.get());
        objects->ObjectsChangeTimer.setInterval(0);
        objects->Prompt = std::make_shared<TScriptedPrompt>();
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        OracleScriptedFixture::TearDown();
    }

    TVirtualGrid& List() { return *objects->ui->ObjectsList; }
    TVirtualGrid& Params() { return *objects->ui->gridParams; }
    // Selects the object with a click and runs Execute from the list's menu: the parameter
    // grid opens with the object's parameters, for the inputs to be typed.
    void Execute(const AnsiString& name)
    {
        int row = 0;
        while (row < List().GetRowCount() && List().GetCells(0, row) != name)
            ++row;
        ASSERT_LT(row, List().GetRowCount()) << name << " is not listed";
        const QModelIndex node = List().model()->index(row, 0);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(&List(), node));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(
            List().viewport(), List().visualRect(node).center(), Qt::RightButton, "&Execute"));
        Params().clearSelection();
        Params().setCurrentIndex({});
    }
    // Each parameter's name in bold or not, with the picture of its direction.
    void ExpectLooks(const std::vector<std::tuple<QString, TParamDirection, bool>>& looks)
    {
        ASSERT_EQ(Params().GetRowCount(), int(looks.size()));
        const TImageList& pictures = T_dlgGlobals::Instance().ImageListParamTypes;
        const int extent =
            Params().style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &Params());
        for (int row = 0; row < int(looks.size()); ++row) {
            const auto& [name, direction, bold] = looks[row];
            const QModelIndex cell = Params().model()->index(row, 0);
            ASSERT_EQ(cell.data().toString(), name);
            EXPECT_EQ(PaintedText::Bold(&Params(), cell), bold) << name.toStdString();
            const QImage shown = Params().viewport()->grab(Params().visualRect(cell)).toImage();
            EXPECT_TRUE(PaintedPicture::Shows(shown, pictures.Icon(int(direction) - 1),
                                              QSize(extent, extent)))
                << name.toStdString();
        }
    }

    std::unique_ptr<T_ChildWin> window;
    T_ChildObjects* objects = nullptr;
};

TEST_F(T_ChildObjectsOracleOnDisplayTest, AFunctionsFirstOutputIsItsValueInBold)
{
    ASSERT_NO_FATAL_FAILURE(Execute("F_NET"));
    ASSERT_NO_FATAL_FAILURE(
        ExpectLooks({{"RETURN_VALUE", pdOutput, true}, {"GROSS", pdInput, false}}));

    ASSERT_NO_FATAL_FAILURE(Execute("P_OUT"));
    ASSERT_NO_FATAL_FAILURE(ExpectLooks(
        {{"TAX", pdOutput, false}, {"GROSS", pdInput, false}, {"RATE", pdInputOutput, false}}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A refilled list has no row chosen: the source, the parameters and the actions of the object
// shown before go, after a kind's button as after a list that failed, whose error is told once.
TEST_F(T_ChildObjectsOracleOnDisplayTest, ARefilledListTakesTheFormerObjectAlong)
{
    const auto expectNothingShown = [this] {
        EXPECT_FALSE(List().currentIndex().isValid());
        EXPECT_TRUE(objects->SynEdit->text().isEmpty()) << objects->SynEdit->text().toStdString();
        EXPECT_TRUE(objects->CurrentName.empty()) << objects->CurrentName;
        EXPECT_FALSE(objects->ui->pnlParameters->isVisible());
        EXPECT_EQ(Params().GetRowCount(), 0);
        EXPECT_FALSE(objects->actExecute->isEnabled());
    };
    ASSERT_NO_FATAL_FAILURE(Execute("F_NET"));
    ASSERT_TRUE(objects->SynEdit->text().contains("BEGIN NULL; END;"));
    ASSERT_TRUE(objects->ui->pnlParameters->isVisible());
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickButtonOf(objects->TBXToolbarShowHide, objects->actShowProcedures));
    ASSERT_FALSE(objects->actShowProcedures->isChecked());
    expectNothingShown();

    ASSERT_NO_FATAL_FAILURE(Execute("F_NET"));
    AnsiString listing;
    for (const TScriptedStatement& sent : driver->Statements)
        if (sent.Sql.find("FROM SYS.ALL_OBJECTS O") != AnsiString::npos)
            listing = sent.Sql;
    ASSERT_FALSE(listing.empty());
    driver->On(listing).Fails("ORA-03113: end-of-file on communication channel");
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickButtonOf(objects->TBXToolbarObjects, objects->actRefreshObjects));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("ORA-03113"), AnsiString::npos) << errors.front();
    expectNothingShown();
}

} // namespace
