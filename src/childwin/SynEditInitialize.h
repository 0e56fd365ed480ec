#pragma once

#include <optional>

#include "childwin/SqlLexer.h"
#include "core/settings/ConnectionKinds.h"

class QString;
class QsciScintilla;

// The highlighter dialect a kind of server asks for; none for the kinds that keep the dialect
// their editor already has.
std::optional<TSQLDialect> DialectForServer(ServerType serverType);

// A new highlighter of the dialect, owned by the parent.
SqlLexer* NewSqlLexer(TSQLDialect dialect, QObject* parent);

// Gives a SQL editor the look every editor of the program shares: the highlighter dialect of
// the current connection's kind of server, reading literals as its session does, then font,
// background, tabs, active line and right margin from "Environment\Editor" and the token colours
// from its "Syntax colors" subkeys. The editor owns its highlighter: one of another dialect
// replaces the attached one, and an editor without one gets the standard dialect. Returns the
// highlighter now attached.
SqlLexer* SynEditInitialize(QsciScintilla* editor);

// Gives the editor and its highlighter the look "Environment\Editor" now stores, keeping the
// highlighter's dialect: for an editor already set up whose settings changed.
void SynEditApplySettings(QsciScintilla* editor, SqlLexer* lexer);

// The font family an editor shows for a stored "FontName": the family the desktop draws it in,
// which for a name the desktop lacks is its own fixed-width font.
QString EditorFontFamily(const QString& storedName);
