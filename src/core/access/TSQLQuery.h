#pragma once

#include <optional>

#include "core/access/TStatement.h"
#include "core/data/TDataSet.h"
#include "core/data/TParams.h"
#include "core/data/TUpdateSQL.h"
#include "core/text/TSQLSyntax.h"

class TClientConnection;
class TCustomConnection;
struct TBoundSQL;

// A data set over one statement on a connection: ":name" parameters, a result opened as
// rows or a statement executed for its count, and cached changes written back through an
// update object.
class TSQLQuery : public TDataSet
{
  public:
    explicit TSQLQuery(TCustomConnection& connection);
    ~TSQLQuery() override;

    TCustomConnection& Connection() const { return connection_; }

    const AnsiString& SQL() const { return sql_; }
    // Closes the data set; the parameter list becomes the text's own (every name once,
    // no value). A text that creates a program unit has none: its colons belong to its
    // source (":new.id" in a trigger).
    void SetSQL(const AnsiString& sql);
    // As SetSQL, for a statement read once (TStatement): sql is its text as sent (its final ";"
    // cut or not), its parameters are those the reading found, and nothing reads the text
    // again, the client layer neither.
    void SetStatement(const TStatement& statement, const AnsiString& sql);
    TParams& Params() { return params_; }

    // Opens the connection when it is closed and checks that every parameter of the text
    // is in the list.
    void Prepare();
    // Runs the statement; its rows are not read. The data set stays closed.
    void ExecSQL();
    // Rows affected by the last statement, as the driver reports it.
    int RowsAffected() const { return rowsAffected_; }
    // Asks the server to stop the statement in progress.
    void BreakExec();

    // Whose syntax the statement's text is written in: where its parameters, literals and
    // comments are.
    TSQLSyntax Syntax = TSQLSyntax::Generic;
    // That syntax as the session reads text now (its string settings): every reading of the
    // statement asks here.
    TSQLSyntax Reading() const;
    // The local sort order a view put on the rows; a new statement drops it.
    AnsiString IndexFieldNames;
    TUpdateSQL* UpdateObject = nullptr;
    // A field the server computes is never written: the table's writes leave it out.
    bool FieldWritable(int column) const override;

    // Where the last failed statement went wrong, as the server said; -1 when unknown.
    int ErrorLine() const { return errorLine_; }
    int ErrorColumn() const { return errorColumn_; }

  protected:
    std::unique_ptr<TClientCursor> OpenCursor() override;
    std::unique_ptr<TClientCursor> OpenCursorAfter(const std::vector<TValue>& key) override;
    bool ChangesNothing() const override;
    void ApplyRecord(const TCachedUpdate& update) override;

  private:
    // What the reading of a statement read once found: where its markers stand, their names,
    // and what it may change.
    struct TRead {
        std::vector<TParamMark> Marks;
        std::vector<AnsiString> Names;
        TStatementEffects Effects;
    };

    template <class Run> decltype(auto) Recorded(Run&& run);
    // Opens the bound statement, behind the savepoint where one is set; read is what a reading
    // read once found of it (none: the client reads it).
    std::unique_ptr<TClientCursor> OpenBound(TClientConnection& driver, const TBoundSQL& bound,
                                             const TClientSavepoint& savepoint,
                                             const TStatementEffects* read);
    // A value as the table's writes send it: as text where the server reads it in the column's
    // own type.
    TValue Travelling(TValue value) const;
    // The text, and what its reading found when it was read once (none: it is read here).
    void Use(const AnsiString& sql, std::optional<TRead> read);
    std::vector<AnsiString> ParameterNames() const;
    // The statement with the driver's markers and the parameters' values.
    TBoundSQL Bound(const TClientConnection& driver) const;
    const TStatementEffects* Read() const { return read_ ? &read_->Effects : nullptr; }
    // The stored cell a parameter of an update statement stands for: a number is a position
    // from 1 (the fields, then the locating cells), any other text a field's name; -1 when
    // there is none.
    int UpdateColumn(const AnsiString& reference) const;
    TParams UpdateParams(const AnsiString& statement, const TCachedUpdate& update) const;
    bool SameValue(TRowStore::Row a, TRowStore::Row b, int column) const;
    // The fields a change writes: an insert's entered cells, a modify's changed ones.
    std::vector<int> ChangedFields(const TCachedUpdate& update) const;
    // The keyed way that finds the changed row, nullptr when none of them can.
    const TRowCondition* KeyedWay(const TCachedUpdate& update) const;
    std::int64_t RunUpdate(const AnsiString& statement, const TCachedUpdate& update);
    // What a statement that returns rows gave: how many, the first one's cells, and the rows
    // the driver says it affected.
    struct TReadRows {
        std::int64_t Returned = 0;
        std::int64_t Affected = 0;
        std::vector<TValue> First;
    };
    TReadRows ReadRows(const AnsiString& statement, const TCachedUpdate& update);
    // The number a COUNT statement finds for the row as read.
    std::int64_t CountRows(const AnsiString& statement, const TCachedUpdate& update);
    // An insert or an update naming only the cells the change writes (its head and SET list,
    // without the condition); empty for an update that writes none.
    AnsiString WriteStatement(const TCachedUpdate& update) const;
    void WriteToTable(const TCachedUpdate& update);
    void InsertIntoTable(const TCachedUpdate& update);
    // The condition that finds the changed row as it was read: by its key where one finds
    // it, and by every value the server can compare.
    AnsiString ReadRowCondition(const TCachedUpdate& update) const;
    // A write that reached `rows` rows reached exactly one, or fails: none (the row changed
    // since it was read) or several (nothing tells them apart).
    void CheckOneRowReached(std::int64_t rows, const TCachedUpdate& update);
    [[noreturn]] void ChangedElsewhere(const TCachedUpdate& update);
    // After an update the server did not hand back: the row read again by the values it holds
    // now (the new ones where the change wrote).
    void ReadUpdatedRow(const TCachedUpdate& update);
    // The condition that finds the updated row by those values, the columns of the key that
    // found it left out where keyLeftOut says so and the change did not write them; empty
    // when nothing is left to compare.
    AnsiString UpdatedRowCondition(const TCachedUpdate& update, bool keyLeftOut) const;
    // The row as the messages name it: its key's values, or else its first values.
    AnsiString RowText(const TCachedUpdate& update) const;
    // A value as a message quotes it: text cut short, binary as hex digits.
    static AnsiString ValueText(const TValue& value);

    TCustomConnection& connection_;
    AnsiString sql_;
    std::optional<TRead> read_;
    TParams params_;
    int rowsAffected_ = 0;
    int errorLine_ = -1;
    int errorColumn_ = -1;
};
