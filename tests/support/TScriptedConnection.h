#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "core/EDatabaseError.h"
#include "core/client/TClientConnection.h"

// A row of a scripted result: one text per column, std::nullopt for NULL.
using TScriptedRow = std::vector<std::optional<AnsiString>>;

// What the scripted connection answers to a statement (or a procedure call, seen as the
// statement "call <name>"): rows, a count, an error, output values.
class TScriptedAnswer
{
  public:
    TScriptedAnswer& Returns(std::vector<TColumnInfo> columns, std::vector<TScriptedRow> rows = {});
    TScriptedAnswer& Affects(std::int64_t rows);
    TScriptedAnswer& Fails(const AnsiString& message, const AnsiString& sqlState = {},
                           int line = -1, int column = -1);
    // The session dies: on the statement itself, or after rowsFirst rows of its result.
    TScriptedAnswer& LosesConnection(std::optional<int> rowsFirst = std::nullopt);
    // Output values of a procedure call, by parameter name.
    TScriptedAnswer& Outputs(std::vector<std::pair<AnsiString, TValue>> values);
    // Answers only this many statements, then lets later rules answer.
    TScriptedAnswer& Times(int count);

    std::vector<TColumnInfo> Columns;
    std::vector<TScriptedRow> Rows;
    std::int64_t RowsAffected = 0;
    std::optional<EDatabaseError> Error;
    std::optional<int> LoseAfterRows;
    std::vector<std::pair<AnsiString, TValue>> OutputValues;
    int Remaining = -1; // -1: any number of times
};

// One statement as the driver received it.
struct TScriptedStatement {
    AnsiString Sql;
    std::vector<TValue> Params;
};

// A driver that runs nothing: it records every statement with its parameter values and
// answers from a script, for the servers that cannot run here. Rules are tried in this
// order: exact texts, then substrings and regular expressions in the order they were
// given, then answers queued with Then() (each used once, in order); a statement nothing
// answers gives an empty result and 0 rows, or an error when Strict is set.
class TScriptedConnection : public TClientConnection
{
  public:
    // placeholderPrefix "?" gives "?" markers; "$" or ":" give "$1", ":1", ...
    explicit TScriptedConnection(AnsiString placeholderPrefix = "?");

    TScriptedAnswer& On(const AnsiString& sql);
    TScriptedAnswer& OnContaining(const AnsiString& part);
    TScriptedAnswer& OnMatching(const AnsiString& regex);
    TScriptedAnswer& Then();
    // The parameters DescribeProcedure gives for name.
    void Procedure(const AnsiString& name, std::vector<TClientParam> params);

    static TColumnInfo Column(const AnsiString& name, TFieldType type, int size = 0);

    bool Strict = false;
    // The release the server reports; set before the first statement.
    TServerVersion Version{1, 0, "scripted 1.0"};
    std::vector<TScriptedStatement> Statements;
    // "start", "commit", "rollback", "connect", "disconnect", "cancel" as they happened.
    std::vector<AnsiString> Events;
    // The statements received, texts only.
    std::vector<AnsiString> Texts() const;

    AnsiString Placeholder(int index) const override;
    void DoCancel() override { Events.push_back("cancel"); }

  protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override { return connected_; }
    bool DoInTransaction() override { return inTransaction_; }
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                          const std::vector<TValue>& params) override;
    TServerVersion DoServerVersion() override { return Version; }
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;

  private:
    struct TRule {
        enum Kind { Exact, Containing, Matching } How;
        AnsiString Text;
        std::regex Pattern;
        std::unique_ptr<TScriptedAnswer> Answer;
    };

    TScriptedAnswer& AddRule(TRule::Kind how, const AnsiString& text);
    // Records the statement and finds its answer; raises the scripted error.
    TScriptedAnswer Answer(const AnsiString& sql, const std::vector<TValue>& params);
    TScriptedAnswer* Match(const AnsiString& sql);
    [[noreturn]] void Raise(const EDatabaseError& error);

    AnsiString prefix_;
    std::vector<TRule> rules_;
    std::deque<TScriptedAnswer> queue_;
    std::vector<std::pair<AnsiString, std::vector<TClientParam>>> procedures_;
    bool connected_ = false;
    bool inTransaction_ = false;
};
