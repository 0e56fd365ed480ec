#pragma once

#include <cstdint>

#include "core/AnsiString.h"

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
// True for a text that creates a function, procedure, trigger or package (body): such a
// text runs whole and keeps its final ";".
bool IsProgramUnitDDL(const AnsiString& text);
// True for a text whose first word starts an anonymous block ("begin", "declare", or a
// "<<label>>" before one): the block's final ";" belongs to it.
bool StartsAnonymousBlock(const AnsiString& text);
// The inside of a single-quoted literal: quotes doubled, every ":" written as
// '||chr(58)||' so the value can never start a parameter name.
AnsiString QuoteSQLString(const AnsiString& text);
// Reversible scrambling of saved passwords: same length, never a zero byte.
AnsiString ScrambleText(const AnsiString& text);
AnsiString UnscrambleText(const AnsiString& text);
// The Borland Database Engine does not exist on Linux.
bool IsBDEAvailable();
// A new GUID in registry form: 38 characters, braces, upper-case hexadecimal.
AnsiString NewGUIDText();
