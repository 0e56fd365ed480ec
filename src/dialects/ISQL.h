#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/AnsiString.h"
#include "core/data/TUpdateSQL.h"
#include "core/text/TSQLSyntax.h"
#include "core/text/TextRoutines.h"
#include "dialects/ReservedWords.h"
#include "dialects/TColumnEdit.h"
#include "dialects/TRowLocator.h"

class IBaseQuery;
class TDataSet;
class TManagedConnection;
class TStrings;
class TVirtualGridModel;

// The dialect of one managed connection: every catalog read, list and property grid, object
// source, DDL and DML text, identifier quoting, compile step, completion list, current user
// and server version passes through it. One subclass per kind of server overrides what its
// server does differently; the bodies here are the defaults and the routines all share.
//
// Grid fillers follow one pattern: lock the grid, clear it, open the statement on the
// catalog query, write one row per result row, and unlock the grid in every case; a failure
// keeps the rows written so far and reaches the calling window as an EFillError, which the
// window shows in its one error box.
class ISQL
{
  public:
    explicit ISQL(std::shared_ptr<IBaseQuery> query);
    virtual ~ISQL();
    ISQL(const ISQL&) = delete;
    ISQL& operator=(const ISQL&) = delete;

    // Reads the current user, then the version; each dialect's constructor calls it.
    virtual void Init();

    virtual AnsiString GetTablesSQL(bool includeSystem, AnsiString owner);
    virtual AnsiString GetViewsSQL(bool includeSystem, AnsiString owner);
    virtual AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner);
    virtual void FillTableNames(TStrings* list);
    virtual void FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner);
    virtual void FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner);
    virtual void FillSequences(TVirtualGridModel* grid, bool includeSystem, AnsiString owner);
    virtual void FillInheritance(TStrings* list, AnsiString table);
    virtual AnsiString GetSchemasSQL();
    virtual void FillSchemas(TStrings* list);
    virtual AnsiString GetColumnsSQL(AnsiString table);
    virtual void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table);
    // The same for a table of the given owner, both names as the server stores them (an
    // empty owner is the browsed schema); by default owner "." table goes to FillColumnNames.
    virtual void FillOwnedColumnNames(TStrings* insertList, TStrings* itemList, AnsiString owner,
                                      AnsiString table);
    // Cells: name, type, nullable text, default, then the dialect's own; cell 6 holds the
    // clause that makes an identity or auto-increment column number itself, as the server
    // words it after the type (empty for a plain column); cell 7 "Y" for a column whose value
    // the server computes and takes none of the user's (generated, computed, identity always).
    virtual void FillColumns(TVirtualGridModel* grid, AnsiString table);
    virtual void FillIndexes(TVirtualGridModel* grid, AnsiString table);
    virtual void FillConstraints(TVirtualGridModel* grid, AnsiString table);
    virtual void FillReferences(TVirtualGridModel* grid, AnsiString table);
    // Whole-schema reads for a reader of every table, one statement instead of one per table.
    // Columns: rows of table, column, type text, by table then column position. Keys: rows of
    // table, column, key letter ("P" primary, "R" reference), referenced table, one per key
    // column, by table then constraint name. False when the server has none: read per table.
    virtual bool FillSchemaColumns(TVirtualGridModel* grid, AnsiString owner);
    virtual bool FillSchemaKeys(TVirtualGridModel* grid, AnsiString owner);
    virtual void FillDependencies(TVirtualGridModel* grid, AnsiString table);
    virtual void FillStatistics(TVirtualGridModel* grid, AnsiString name, bool isSequence);
    virtual void OpenUsers(std::shared_ptr<IBaseQuery> query);
    virtual AnsiString GetProgramsSQL();
    virtual void FillProgramNames(TStrings* insertList, TStrings* itemList);
    virtual void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                              bool triggers, bool packages, bool packageBodies);
    virtual void FillJavaObjects(TVirtualGridModel* grid, bool orderByName, bool classes, bool data,
                                 bool sources, bool resources);
    virtual void FillAllIndexes(TVirtualGridModel* grid);
    virtual void FillAllConstraints(TVirtualGridModel* grid);
    virtual void FillTablespaceNames(TStrings* list);
    virtual void FillTablespaces(TVirtualGridModel* grid);
    virtual void FillTypes(TVirtualGridModel* grid);
    virtual void FillDirectories(TVirtualGridModel* grid);
    virtual void FillSynonyms(TVirtualGridModel* grid);
    virtual void FillDBLinks(TVirtualGridModel* grid);
    virtual void FillJobs(TVirtualGridModel* grid);
    virtual void ShowTableProperties(TVirtualGridModel* grid, AnsiString table);
    virtual void ShowViewProperties(TVirtualGridModel* grid, AnsiString view);
    virtual void ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence);
    virtual void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index);
    virtual void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint);
    virtual void ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name);
    virtual void ShowTypeProperties(TVirtualGridModel* grid, AnsiString name);
    virtual void ShowDirectoryProperties(TVirtualGridModel* grid, AnsiString name);
    virtual void ShowSynonymProperties(TVirtualGridModel* grid, AnsiString name);
    virtual void ShowDBLinkProperties(TVirtualGridModel* grid, AnsiString name);
    virtual void ShowJobProperties(TVirtualGridModel* grid, AnsiString jobNumber);
    virtual void ShowQueryAsProperties(TVirtualGridModel* grid, AnsiString sql, bool clear);
    virtual void GetSource(TStrings* lines, AnsiString name, ObjectKind kind);
    virtual void GetTriggerSource(TStrings* lines, AnsiString trigger);
    virtual int GetRowCount(AnsiString table);
    virtual AnsiString GetDataTypes();
    virtual void DropProgram(AnsiString name, ObjectKind kind);
    virtual void DropTableObject(AnsiString name, TableKind kind);
    virtual void DropIndex(AnsiString index, AnsiString table);
    virtual void DropConstraint(AnsiString constraint, AnsiString table);
    virtual void SetConstraintState(AnsiString constraint, AnsiString table, AnsiString action);
    // Whether the server can switch a trigger off and on again; the commands stay disabled
    // where it cannot.
    virtual bool CanSwitchTriggers();
    virtual void EnableTrigger(AnsiString trigger);
    virtual void DisableTrigger(AnsiString trigger);
    virtual AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName);
    virtual AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                                       AnsiString newColumn);
    virtual AnsiString RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex);
    // The sequence made again for a script whose data follows it: where the server says where
    // the sequence stands, its first number is the one it would give next. Empty for a
    // sequence an identity column makes itself.
    virtual AnsiString CreateSequenceSQL(AnsiString sequence);
    virtual AnsiString RenameObjectSQL(AnsiString parent, AnsiString oldName, AnsiString newName);
    virtual AnsiString CommentColumnSQL(AnsiString table, AnsiString column, AnsiString comment);
    // A column change for a server that restates the whole column (MySQL's MODIFY), read
    // from the catalog so that nothing else of the column is lost; empty where the server
    // changes one property at a time.
    virtual AnsiString ModifyColumnSQL(AnsiString table, const TColumnEdit& edit);
    virtual void RebuildIndex(AnsiString index);
    virtual bool IsObjectValid(AnsiString name, ObjectKind kind);
    // The name a stored-procedure call finds a listed function or procedure by: its listed
    // name, or, where the list keeps an identifier of its own (id), the one it stands for.
    virtual AnsiString ProcedureCallName(AnsiString name, AnsiString id);
    // The owner a new object's template writes before its name: the current user, or, where
    // objects live in schemas apart from their users, the browsed schema.
    virtual AnsiString NewObjectOwner();
    virtual void Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                         int* errorColumn, int* errorLine);
    virtual void CompileInvalid(TStrings* log);
    virtual void CompileInvalidJava(TStrings* log);
    virtual void ReadCurrentUser();
    virtual void SetCurrentSchema(AnsiString name);
    virtual void ReadVersion();
    virtual void FillCompletionObjects(TStrings* insertList, TStrings* itemList);
    virtual AnsiString GetHiddenColumnName();
    virtual AnsiString GetUpdateSQL(AnsiString table, TDataSet* data);
    virtual AnsiString GetInsertSQL(AnsiString table, TDataSet* data);
    virtual AnsiString GetDeleteSQL(AnsiString table, TDataSet* data);
    // How the data set's changes are written to the table, each statement naming only the
    // columns its change writes (never one the server computes), each finding its row by every
    // value the server can compare, and by its primary key, else by a unique key where the row
    // holds one (tried in turn).
    TUpdateSQL UpdateStatements(AnsiString table, TDataSet* data, const TRowLocator& locator);
    // The server's own part of the writes: how values travel, what an insert of defaults
    // alone says, how the rows an update finds are counted, and how the row a change wrote is
    // read back as the server stored it (its defaults, numbers and computed values), by a
    // clause that returns it or a SELECT by its values; by default it is not read back.
    // fields: the table as the data set holds it.
    virtual void CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields);
    // The data set's fields in field order, each quoted as one name.
    AnsiString FieldList(TDataSet& data);
    // The fields, then the expressions that fill the data set's locating cells.
    AnsiString RowSelectList(TDataSet& data, const TRowLocator& fields);
    // The condition that a column holds the value the parameter carries, as it was read from
    // it (from the locating cell, where the column has one); NULL-safe when nullSafe is set.
    // Empty for a column the server cannot compare, which then does not help find the row. The
    // base compares "=" (or "=" or both NULL) and leaves out binary, long text and
    // floating-point columns.
    virtual AnsiString ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                                   bool nullSafe);
    // The same for a value as the user typed it, which the server reads in the column's type;
    // NULL-safe. By default ColumnMatch's.
    virtual AnsiString TypedMatch(const TRowLocator::TColumn& column, const AnsiString& parameter);
    // What a SELECT adds to find a row again by a column whose value, as the server shows it,
    // cannot find it (a time read in the session's zone, which repeats an hour each autumn);
    // empty for any other column, and by default.
    virtual AnsiString LocatingExpression(const TRowLocator::TColumn& column);
    // A key column's value the parameter carries, as the server compares it with the column in
    // the order it sorts the column (so that ORDER BY and ">" agree on every value), read in
    // the column's own type; empty for a column whose rows cannot be placed after a value
    // given. The base leaves out floating-point columns.
    virtual AnsiString OrderedValue(const TRowLocator::TColumn& column,
                                    const AnsiString& parameter);
    // An identifier (possibly owner "." name) as the server expects it in DDL and DML.
    virtual AnsiString QuoteName(AnsiString name);
    // A text as a string literal the connection's session reads back as exactly the text, as
    // the session reads literals now (TStringLiteral).
    AnsiString StringLiteral(const AnsiString& text) const;
    // How the literals of the expressions the catalog hands out (defaults, checks, generated
    // columns) are written: by default as the session reads them now, as PostgreSQL's own
    // deparser writes them.
    virtual TSQLSyntax CatalogTextReading() const;
    // A name as one identifier (a column, a constraint): a "." inside stays part of it.
    virtual AnsiString QuoteSimpleName(AnsiString name);
    // An object of the browsed schema as the statements the dialect composes name it.
    virtual AnsiString SchemaObjectName(AnsiString name);
    // A new object's name, as a CREATE statement writes it, placed in the browsed schema where
    // the server would make it elsewhere (PostgreSQL's search path, Oracle's and DB2's login
    // schema); unchanged where the session's own database is the browsed one.
    virtual AnsiString NewObjectName(AnsiString name);

    // A column the generated DML writes: its quoted name and the parameter that carries its
    // value, the field's position from 1 (the name itself need not be a valid parameter).
    struct TWrittenColumn {
        AnsiString Name;
        AnsiString Position;
    };
    std::vector<TWrittenColumn> WrittenColumns(TDataSet* data);

    // Splits "owner.name" at the first "."; without one the owner is CurrentUser.
    AnsiString SplitOwnerName(AnsiString& name);
    AnsiString BuildUpdateSetClause(AnsiString table, TDataSet* data);

    TManagedConnection* Connection = nullptr;
    std::shared_ptr<IBaseQuery> Query;
    AnsiString CurrentUser;
    AnsiString SchemaOid;
    AnsiString Version;
    // The words QuoteName quotes: the server's own list where the dialect reads or knows it.
    TReservedWords ReservedWords = CommonReservedWords();

  protected:
    // A name of the query's current row as the server stores it.
    virtual AnsiString StoredName(IBaseQuery& query, const AnsiString& field);
    // Writes one listing statement's rows ("sName", "sOwner") from row `first` on.
    void FillObjectRows(TVirtualGridModel* grid, const AnsiString& sql, int first, int image);
    // The grid fillers' pattern: lock the grid, clear it (unless told not to), run body, and
    // unlock the grid in every case. A failure leaves the rows written so far and reaches the
    // caller as an EFillError with the failure's message, the failure itself nested in it.
    static void FillGuarded(TVirtualGridModel* grid, const std::function<void()>& body,
                            bool clear = true);
    // Runs body; any failure leaves it as an EFillError with the same message, which carries
    // the failure itself with its type (std::rethrow_if_nested raises it again).
    static void FailingAsFill(const std::function<void()>& body);
    // Runs a statement of a compile; false when the server refused it, its error then in the
    // messages line by line and, where the server tells it, its 1-based line and column in
    // the two places given.
    bool RunSource(const AnsiString& source, TStrings* messages, int* errorColumn = nullptr,
                   int* errorLine = nullptr);
};
