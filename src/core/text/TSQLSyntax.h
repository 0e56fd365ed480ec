#pragma once

#include <cstdint>

// Whose rules a statement's text is read by: where its strings, quoted names and comments
// begin and end, and which signs mean something of their own. The rules of a kind of server
// (its family; the generic rules serve a server of unknown kind), as one session reads them:
// a session's settings change where its plain literals end (PostgreSQL's
// standard_conforming_strings, MySQL's NO_BACKSLASH_ESCAPES), so the syntax of a session
// comes from the session (TManagedConnection::Syntax), never from its kind alone.
//
// TSQLSyntax::MySQL and its siblings name a family; a family converts to its syntax as a new
// session of it reads text. A syntax compared with a family asks for its family, whatever
// the session's settings: "syntax == TSQLSyntax::MySQL" holds for every MySQL reading. Two
// readings compare with SameReading.
class TSQLSyntax
{
  public:
    enum class TFamily : std::uint8_t {
        Generic,
        Oracle,
        MSSQL,
        MySQL,
        PostgreSQL,
        DB2,
        Sybase,
        Firebird
    };
    using enum TFamily;

    // As a session of the family reads text with the server's defaults: a MySQL backslash
    // escapes, a PostgreSQL one (standard_conforming_strings on since 9.1) does not.
    constexpr TSQLSyntax(TFamily family = Generic)
        : family_(family), backslashEscapes_(family == MySQL)
    {
    }

    constexpr TFamily Family() const { return family_; }
    // Whether a backslash in a plain '...' literal (and in MySQL's "..." strings) escapes the
    // character after it, so that \' does not end the literal. PostgreSQL's E'...' strings
    // always escape, its dollar-quoted bodies never do, whatever the session's setting.
    constexpr bool BackslashEscapes() const { return backslashEscapes_; }
    constexpr TSQLSyntax WithBackslashEscapes(bool escapes) const
    {
        TSQLSyntax syntax = *this;
        syntax.backslashEscapes_ = escapes;
        return syntax;
    }
    constexpr bool SameReading(TSQLSyntax other) const
    {
        return family_ == other.family_ && backslashEscapes_ == other.backslashEscapes_;
    }

    friend constexpr bool operator==(TSQLSyntax syntax, TFamily family)
    {
        return syntax.family_ == family;
    }
    // Not between two syntaxes: a family written there would stand for its default reading,
    // and a session that changed its settings would read as another server. SameReading says
    // it.
    friend bool operator==(TSQLSyntax, TSQLSyntax) = delete;

  private:
    TFamily family_;
    bool backslashEscapes_;
};
