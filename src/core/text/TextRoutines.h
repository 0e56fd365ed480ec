#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"

// Kind of a stored program object; also its image index in the object lists.
enum ObjectKind : std::uint8_t {
    okFunction,
    okProcedure,
    okPackage,
    okPackageBody,
    okTrigger,
    okJavaSource,
    okJavaClass,
    okJavaData,
    okJavaResource,
    okType,
    okNone
};

// Kind of a row of the tables list; also its image index.
enum TableKind : std::uint8_t { tkTable, tkView, tkSequence };

// The words statements and captions are built from ("drop " + word + " " + name).
AnsiString ObjectKindName(int kind);
AnsiString TableKindName(int kind);

// The whole file, byte for byte. Raises "Cannot open file <path>" or "Stream read error".
AnsiString LoadFileText(const AnsiString& path);

AnsiString ReplaceChar(AnsiString text, char from, char to);
// Every occurrence of from replaced by to, left to right (a replacement is not searched again).
AnsiString ReplaceAll(AnsiString text, const AnsiString& from, const AnsiString& to);
bool Contains(const AnsiString& text, const AnsiString& part);
// ASCII letters only: for keywords, type names and catalog codes, not for users' names.
AnsiString UpperCase(AnsiString text);
AnsiString LowerCase(AnsiString text);
// Trims characters up to blank from both ends and folds every run of blanks into one.
AnsiString CollapseSpaces(const AnsiString& text);
// Removes line breaks from the start, then from the end. "\r\n" and "\n" both count.
AnsiString TrimLineBreaks(AnsiString text);
// Word boundaries of the editor's case commands.
bool IsDelimiter(char c);
// True for a text that creates a function, procedure, trigger or package (body) ("create",
// "create or replace", "create or alter" or "recreate" before the kind), and for Firebird's
// "execute block": such a text runs whole, keeps its final ";", and its colons belong to its
// source (":new.id"), not to parameters. Comments before and between the words count as blanks.
bool IsProgramUnitDDL(const AnsiString& text, TSQLSyntax syntax);
// The same of a statement's first words, lower-cased (four are enough).
bool BeginsProgramUnit(const std::vector<AnsiString>& words, TSQLSyntax syntax);
// True for a text whose first word starts an anonymous block ("begin", "declare", or a
// "<<label>>" before one): the block's final ";" belongs to it.
bool StartsAnonymousBlock(const AnsiString& text, TSQLSyntax syntax);
// The inside of a single-quoted literal: quotes doubled, every ":" written as
// '||chr(58)||' so the value can never start a parameter name.
AnsiString QuoteSQLString(const AnsiString& text);
// Where the editor shows the character at position (from 1) of a UTF-8 text: its line and column,
// from 1. A lone CR, CR LF and LF each end one line, inside literals too; columns count
// characters. A position past the end is the place after the last character.
void LineColumnAt(std::string_view text, std::size_t position, int& line, int& column);
// The position (from 1) of the character that starts at a byte offset of a UTF-8 text.
std::size_t CharacterPositionAt(std::string_view text, std::size_t offset);
// Reserves room for a text of about `bytes` that is about to be written in small pieces. Room
// for a large one is asked to be backed by huge pages where the kernel offers them: filling it
// then costs a page fault per 2 MB instead of one per 4 KB, which on a busy machine is most of
// the time of writing a text of many megabytes.
void ReserveForWriting(AnsiString& text, std::size_t bytes);
// Every byte of a Latin-1 text as its character in UTF-8.
AnsiString Latin1ToUtf8(std::string_view latin1);
// A UTF-8 text in Latin-1, one byte per character; empty when a character lies beyond
// Latin-1 (or the text is no UTF-8).
std::optional<AnsiString> Utf8ToLatin1(std::string_view utf8);
// Reversible scrambling of saved passwords: same length, never a zero byte.
AnsiString ScrambleText(const AnsiString& text);
AnsiString UnscrambleText(const AnsiString& text);
// The BDE does not exist on Linux.
bool IsBDEAvailable();
// A new GUID in registry form: 38 characters, braces, upper-case hexadecimal.
AnsiString NewGUIDText();
