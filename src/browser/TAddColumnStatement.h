#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the column dialog's fields hold.
struct TColumnEntries {
    AnsiString Table;
    AnsiString Column;
    AnsiString DataType;
    AnsiString Length;
    AnsiString Precision;
    AnsiString Default;
    bool NotNull = false;
    AnsiString Condition;
    AnsiString ConstraintName;
    AnsiString Comment;
};

// How a server takes a column comment: not at all, inside the column's definition
// (MySQL's COMMENT clause), or as a statement of its own after the column exists.
enum class TCommentForm { None, Inline, Statement };

// The column dialog's statements: the ALTER TABLE that adds the column, and the comment in
// the server's own form.
class TAddColumnStatement
{
  public:
    static TCommentForm CommentForm(ServerType server);
    // A type whose default is written as a string literal: it names "text" or "char" in any
    // case.
    static bool IsCharacterType(const AnsiString& type);
    // The ALTER TABLE statement; empty when no column name was given.
    static AnsiString Build(ISQL& sql, ServerType server, const TColumnEntries& entries);
    // The comment statement run after the column was added; empty when no comment was typed
    // or the server takes none of its own.
    static AnsiString CommentStatement(ISQL& sql, ServerType server, const TColumnEntries& entries);
    // The name the server stores for the typed one: between quotes exactly as typed there, a
    // bare word folded as the server folds it, any other text as typed.
    static AnsiString StoredColumnName(ServerType server, const AnsiString& typed);
    // table (without its owner) + "_" + column + "_CHK".
    static AnsiString SuggestConstraintName(const AnsiString& table, const AnsiString& column);
};
