// The stored-procedure backends above the scripted driver.
#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TStoredProcMSSQL.h"
#include "core/access/TStoredProcOracle.h"
#include "core/access/TStoredProcSD.h"
#include "support/TScriptedConnection.h"

namespace
{

class StoredProcScriptedTest : public ::testing::Test
{
  protected:
    // Builds the scripted driver and keeps a raw pointer to it before moving ownership into the
    // connection, since the unique_ptr is empty after the move. The driver then lives exactly as
    // long as `connection`. `add_one` is described with the result first and `x` second, so `x` is
    // the value at index 1 of the sent call.
    StoredProcScriptedTest()
    {
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        connection = std::make_unique<TCustomConnection>(std::move(scripted));
        driver->Procedure("add_one", {{"result", ftInteger, pdResult, {}},
                                      {"x", ftInteger, pdInput, {}},
                                      {"note", ftString, pdOutput, {}}});
        // Each backend's call of `add_one` gets back 42 for `result` and "done" for `note` from
        // the driver, whatever `x` holds.
        driver->On("call add_one")
            .Outputs(
                {{"result", TValue::Of(ftInteger, "42")}, {"note", TValue::Of(ftString, "done")}});
    }

    struct Backend {
        std::shared_ptr<IBaseStoredProc> proc;
        // The MSSQL entry expects "" even though the driver returns 42 for `result`. Its GetResult
        // does not report the scripted result output.
        const char* result; // GetResult after calling add_one
    };
    std::vector<Backend> AllBackends()
    {
        // Each call builds fresh backend objects, all sharing one connection and one scripted
        // driver. That is why the tests clear `driver->Statements` or `Events` before each check.
        return {{std::make_shared<TStoredProcOracle>(connection.get()), "42"},
                {std::make_shared<TStoredProcMSSQL>(connection.get()), ""},
                {std::make_shared<TStoredProcSD>(connection.get()), "42"}};
    }

    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TCustomConnection> connection;
};

} // namespace

TEST_F(StoredProcScriptedTest, CallSendsTheValuesSetAfterPreparingAndBringsOutputsBack)
{
    for (const Backend& b : AllBackends()) {
        EXPECT_EQ(b.proc->ProcName, "");
        EXPECT_EQ(b.proc->Params->Count(), 0);
        b.proc->SetStoredProcName("add_one");
        EXPECT_EQ(b.proc->ProcName, "add_one");
        b.proc->Prepare();
        ASSERT_EQ(b.proc->Params->Count(), 3);
        EXPECT_EQ(b.proc->Params->Items(0).ParamType, pdResult);
        b.proc->Params->ParamByName("x").SetAsInteger(41);

        driver->Statements.clear();
        // Clearing first leaves exactly the one statement the call sends. Index 1 holds `x`'s text
        // "41" because index 0 is the `pdResult` parameter.
        EXPECT_EQ(b.proc->ExecProc(), -1);
        ASSERT_EQ(driver->Statements.size(), 1u);
        EXPECT_EQ(driver->Statements[0].Params.at(1).Text, "41");
        EXPECT_EQ(b.proc->GetResult(), b.result);
        EXPECT_EQ(b.proc->Params->ParamByName("note").AsString(), "done");
        EXPECT_EQ(b.proc->Params->ParamByName("x").AsInteger(), 41);
        EXPECT_FALSE(b.proc->GetActive());

        // With the parameters cleared and the name emptied, GetResult falls back to "", whatever
        // the last call returned.
        b.proc->Params->Clear();
        b.proc->SetStoredProcName("");
        EXPECT_EQ(b.proc->ProcName, "");
        EXPECT_EQ(b.proc->GetResult(), "");
    }
}

TEST_F(StoredProcScriptedTest, ValuesSetBetweenTwoPreparationsOfOneCallAreSent)
{
    // `add_two` also has a parameter named `x`. The final check shows that a value does not carry
    // across procedures by name.
    driver->Procedure("add_two", {{"x", ftInteger, pdInput, {}}});
    for (const Backend& b : AllBackends()) {
        b.proc->SetStoredProcName("add_one");
        b.proc->Prepare();
        b.proc->Params->ParamByName("x").SetAsString("41");
        // A second Prepare of the same name keeps the value set after the first, so "41" is still
        // sent.
        b.proc->Prepare();
        EXPECT_EQ(b.proc->Params->ParamByName("x").AsString(), "41");
        driver->Statements.clear();
        b.proc->ExecProc();
        ASSERT_EQ(driver->Statements.size(), 1u);
        EXPECT_EQ(driver->Statements[0].Params.at(1).Text, "41");

        // Another procedure starts without values, though it has a parameter of that name.
        b.proc->SetStoredProcName("add_two");
        b.proc->Prepare();
        EXPECT_TRUE(b.proc->Params->ParamByName("x").IsNull());
    }
}

TEST_F(StoredProcScriptedTest, EmptyParameterListCallsWithoutPreparing)
{
    // `refresh_all` is never described with Procedure, so its parameter list stays empty. ExecProc
    // then sends only the bare call, with no describe step before it.
    driver->On("call refresh_all").Affects(0);
    for (const Backend& b : AllBackends()) {
        b.proc->SetStoredProcName("refresh_all"); // the driver cannot describe it
        driver->Statements.clear();
        EXPECT_EQ(b.proc->ExecProc(), -1);
        EXPECT_EQ(driver->Texts(), (std::vector<AnsiString>{"call refresh_all"}));
        EXPECT_EQ(b.proc->GetResult(), "");
    }
}

TEST_F(StoredProcScriptedTest, ErrorsPassUnchangedOnlyOracleTellsWhereAndEveryBackendCancels)
{
    driver->Procedure("broken", {{"x", ftInteger, pdInput, {}}});
    driver->On("call broken").Fails("ORA-06550: line 2, column 5", "HY000", 2, 5);
    int line = 0, column = 0;
    for (const Backend& b : AllBackends()) {
        b.proc->SetStoredProcName("broken");
        b.proc->Prepare();
        EXPECT_THROW(b.proc->ExecProc(), EDatabaseError);
        // Only the Oracle backend takes the position from the error (2, 5). The others report -1,
        // -1.
        b.proc->GetErrorPos(line, column);
        const bool oracle = dynamic_cast<TStoredProcOracle*>(b.proc.get()) != nullptr;
        EXPECT_EQ(std::pair(line, column), oracle ? std::pair(2, 5) : std::pair(-1, -1));
        driver->Events.clear();
        // BreakExec reaches the driver as one "cancel" event for every backend, even after the
        // call has already failed.
        b.proc->BreakExec();
        EXPECT_EQ(driver->Events, (std::vector<AnsiString>{"cancel"}));
    }
    // The SD backend's Prepare of a name the driver cannot describe throws.
    auto sd = std::make_shared<TStoredProcSD>(connection.get());
    sd->SetStoredProcName("missing");
    EXPECT_THROW(sd->Prepare(), EDatabaseError);
}
