/*
 * Answers statements from a script for tests: On, OnContaining and OnMatching add rules and Then
 * queues answers, each handing back an answer filled by chained calls. Every execute, open and
 * procedure call goes through Answer, which records the statement, takes a matching rule or the
 * front of the queue, and throws a scripted error. DoOpen wraps the answer's rows in a cursor that
 * hands them out one fetch at a time, while connection and transaction calls only set flags and
 * log events.
 */
#include "support/TScriptedConnection.h"

namespace
{

// ConnectionLost makes Raise drop the connection and transaction state before throwing.
EDatabaseError LostConnection()
{
    EDatabaseError error("server closed the connection unexpectedly", "08006");
    error.ConnectionLost = true;
    return error;
}

// Rows of a scripted answer handed out one at a time; NULL after lostAfter rows when set.
class TScriptedCursor : public TClientCursor
{
  public:
    // The cursor owns its copy of the answer, so later changes to the rule do not reach a result
    // already open.
    explicit TScriptedCursor(TScriptedAnswer answer) : answer_(std::move(answer)) {}
    const std::vector<TColumnInfo>& Columns() const override { return answer_.Columns; }
    bool Fetch(std::vector<TCellRef>& row) override
    {
        // Checked before the end of the rows: LoseAfterRows 2 with 3 rows gives two rows and
        // throws on the third fetch, LoseAfterRows 0 throws on the first, and LoseAfterRows 5 with
        // 3 rows ends normally without throwing.
        if (answer_.LoseAfterRows && next_ == size_t(*answer_.LoseAfterRows))
            throw LostConnection();
        if (next_ >= answer_.Rows.size())
            return false;
        const TScriptedRow& cells = answer_.Rows[next_++];
        // The row always has one cell per column: cells past the scripted ones and nullopt cells
        // stay TCellRef{}, and extra scripted cells are ignored.
        row.assign(answer_.Columns.size(), TCellRef{});
        for (size_t i = 0; i < cells.size() && i < row.size(); ++i)
            if (cells[i])
                row[i] = {cells[i]->data(), std::uint32_t(cells[i]->size()), false};
        return true;
    }

  private:
    TScriptedAnswer answer_;
    size_t next_ = 0;
};

} // namespace

TScriptedAnswer& TScriptedAnswer::Returns(std::vector<TColumnInfo> columns,
                                          std::vector<TScriptedRow> rows)
{
    Columns = std::move(columns);
    Rows = std::move(rows);
    return *this;
}

TScriptedAnswer& TScriptedAnswer::Affects(std::int64_t rows)
{
    RowsAffected = rows;
    return *this;
}

TScriptedAnswer& TScriptedAnswer::Fails(const AnsiString& message, const AnsiString& sqlState,
                                        int line, int column)
{
    // Replaces any earlier error, one set by LosesConnection included.
    Error = EDatabaseError(message, sqlState);
    Error->Line = line;
    Error->Column = column;
    return *this;
}

TScriptedAnswer& TScriptedAnswer::LosesConnection(std::optional<int> rowsFirst)
{
    // With rowsFirst the statement succeeds and the cursor throws later; without it the statement
    // throws at once.
    if (rowsFirst)
        LoseAfterRows = rowsFirst;
    else
        Error = LostConnection();
    return *this;
}

TScriptedAnswer& TScriptedAnswer::Outputs(std::vector<std::pair<AnsiString, TValue>> values)
{
    OutputValues = std::move(values);
    return *this;
}

TScriptedAnswer& TScriptedAnswer::Times(int count)
{
    // Answer takes one off for each statement the rule answers; at 0 Match skips the rule, and a
    // negative count is never lowered.
    Remaining = count;
    return *this;
}

TScriptedConnection::TScriptedConnection(AnsiString placeholderPrefix)
    : TClientConnection({}), prefix_(std::move(placeholderPrefix))
{
}

TScriptedAnswer& TScriptedConnection::AddRule(TRule::Kind how, const AnsiString& text)
{
    // Only Matching rules build a regex, so a bad pattern throws std::regex_error here, when the
    // rule is added.
    TRule rule{how, text, how == TRule::Matching ? std::regex(text) : std::regex(),
               std::make_unique<TScriptedAnswer>()};
    rules_.push_back(std::move(rule));
    return *rules_.back().Answer;
}

TScriptedAnswer& TScriptedConnection::On(const AnsiString& sql)
{
    return AddRule(TRule::Exact, sql);
}

TScriptedAnswer& TScriptedConnection::OnContaining(const AnsiString& part)
{
    return AddRule(TRule::Containing, part);
}

TScriptedAnswer& TScriptedConnection::OnMatching(const AnsiString& regex)
{
    return AddRule(TRule::Matching, regex);
}

TScriptedAnswer& TScriptedConnection::Then()
{
    // A deque keeps references to earlier answers valid when more are queued.
    return queue_.emplace_back();
}

void TScriptedConnection::Procedure(const AnsiString& name, std::vector<TClientParam> params)
{
    // When a name is given twice, DoDescribeProcedure finds the first.
    procedures_.emplace_back(name, std::move(params));
}

TColumnInfo TScriptedConnection::Column(const AnsiString& name, TFieldType type, int size)
{
    TColumnInfo column;
    column.Name = name;
    column.Type = type;
    column.Size = size;
    return column;
}

std::vector<AnsiString> TScriptedConnection::Texts() const
{
    std::vector<AnsiString> texts;
    for (const TScriptedStatement& statement : Statements)
        texts.push_back(statement.Sql);
    return texts;
}

AnsiString TScriptedConnection::Placeholder(int index) const
{
    // Prefix "$" with index 2 gives "$2"; "?" ignores the index.
    return prefix_ == "?" ? prefix_ : prefix_ + std::to_string(index);
}

void TScriptedConnection::DoConnect()
{
    connected_ = true;
    Events.push_back("connect");
}

void TScriptedConnection::DoDisconnect()
{
    connected_ = false;
    // Disconnecting also ends a transaction, without logging a rollback.
    inTransaction_ = false;
    Events.push_back("disconnect");
}

void TScriptedConnection::DoStartTransaction()
{
    inTransaction_ = true;
    Events.push_back("start");
}

void TScriptedConnection::DoCommit()
{
    inTransaction_ = false;
    Events.push_back("commit");
}

void TScriptedConnection::DoRollback()
{
    inTransaction_ = false;
    Events.push_back("rollback");
}

TScriptedAnswer* TScriptedConnection::Match(const AnsiString& sql)
{
    // -1 answers without limit and a positive count means answers are left; only 0 is used up.
    auto usable = [](const TScriptedAnswer& answer) { return answer.Remaining != 0; };
    // All exact rules are tried first, so an exact rule wins even when it was added after a
    // matching substring rule.
    for (TRule& rule : rules_)
        if (rule.How == TRule::Exact && rule.Text == sql && usable(*rule.Answer))
            return rule.Answer.get();
    for (TRule& rule : rules_) {
        // regex_search finds the pattern anywhere in the text, not only across the whole of it.
        const bool hit = rule.How == TRule::Containing ? sql.find(rule.Text) != AnsiString::npos
                         : rule.How == TRule::Matching ? std::regex_search(sql, rule.Pattern)
                                                       : false;
        if (hit && usable(*rule.Answer))
            return rule.Answer.get();
    }
    return nullptr;
}

void TScriptedConnection::Raise(const EDatabaseError& error)
{
    // After a lost connection DoConnected and DoInTransaction report false.
    if (error.ConnectionLost)
        connected_ = inTransaction_ = false;
    throw error;
}

TScriptedAnswer TScriptedConnection::Answer(const AnsiString& sql,
                                            const std::vector<TValue>& params)
{
    // Recorded before matching, so statements that fail, or find no answer, still show in
    // Statements.
    Statements.push_back({sql, params});
    TScriptedAnswer answer;
    if (TScriptedAnswer* rule = Match(sql)) {
        if (rule->Remaining > 0)
            --rule->Remaining;
        // A rule is copied so it can answer again; a queued answer is moved out and answers only
        // once.
        answer = *rule;
    } else if (!queue_.empty()) {
        answer = std::move(queue_.front());
        queue_.pop_front();
    } else if (Strict) {
        throw EDatabaseError("scripted connection: no answer for: " + sql);
    }
    if (answer.Error)
        Raise(*answer.Error);
    return answer;
}

std::int64_t TScriptedConnection::DoExecute(const AnsiString& sql,
                                            const std::vector<TValue>& params)
{
    return Answer(sql, params).RowsAffected;
}

std::unique_ptr<TClientCursor> TScriptedConnection::DoOpen(const AnsiString& sql,
                                                           const std::vector<TValue>& params)
{
    TScriptedAnswer answer = Answer(sql, params);
    // An open also reports the answer's RowsAffected to the connection.
    SetRowsAffected(answer.RowsAffected);
    return std::make_unique<TScriptedCursor>(std::move(answer));
}

std::vector<TClientParam> TScriptedConnection::DoDescribeProcedure(const AnsiString& name)
{
    for (const auto& [procedure, params] : procedures_)
        if (procedure == name)
            return params;
    throw EDatabaseError("procedure " + name + " does not exist");
}

void TScriptedConnection::DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    std::vector<TValue> inputs;
    for (const TClientParam& param : params)
        inputs.push_back(param.Value);
    // The call is recorded and matched as "call <name>", so On("call <name>") scripts it.
    const TScriptedAnswer answer = Answer("call " + name, inputs);
    // Outputs match parameters by name; an output with no parameter of that name is ignored.
    for (const auto& [outputName, value] : answer.OutputValues)
        for (TClientParam& param : params)
            if (param.Name == outputName)
                param.Value = value;
}
