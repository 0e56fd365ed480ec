#include "childwin/TStatementScript.h"

#include "childwin/TStatementText.h"
#include "core/access/TManagedConnection.h"
#include "core/access/TStatementReader.h"
#include "core/text/TSQLTokenizer.h"

namespace
{

// One pass over the text: the text as sent, the whole statement and each statement of the script
// read from the same tokens.
class TScriptPass
{
  public:
    TScriptPass(std::string_view text, ServerType server)
        : text_(text), whole_(server), piece_(server)
    {
        sent_.reserve(text.size());
    }

    void Add(const TSQLToken& token)
    {
        if (sent_.empty() && token.IsBlankOrComment()) {
            Stripped += TStatementText::ShownLineBreaks(token.Text);
            return;
        }
        if (afterSemicolon_ != AnsiString::npos && token.Kind == TSQLToken::Blank &&
            token.HasLineBreak())
            EndStatement(sent_.substr(pieceStart_, afterSemicolon_ - pieceStart_));
        const std::size_t at = sent_.size();
        afterSemicolon_ = token.IsSymbol(';') ? at + 1 : AnsiString::npos;
        if (token.Kind != TSQLToken::Blank && pieceStart_ == AnsiString::npos) {
            pieceStart_ = at;
            pieceLine_ = line_;
        }
        pieceHasCode_ = pieceHasCode_ || !token.IsBlankOrComment();
        Append(token);
        whole_.Add(token, at);
        piece_.Add(token, at);
        line_ += TStatementText::ShownLineBreaks(token.Text);
    }

    // The rest after the last separator is a statement when it is longer than five characters
    // and holds more than comments: a server would call it empty.
    void End(TStatement& whole)
    {
        if (pieceStart_ != AnsiString::npos) {
            AnsiString rest = TStatementText::Trim(sent_.substr(pieceStart_));
            if (rest.size() > 5 && pieceHasCode_)
                Statements.push_back(piece_.Take(std::move(rest), pieceStart_, pieceLine_));
        }
        whole = whole_.Take(TStatementText::Trim(sent_), 0, 0);
    }

    int Stripped = 0;
    bool Separated = false;
    std::vector<TStatement> Statements;

  private:
    void EndStatement(AnsiString text)
    {
        Separated = true;
        Statements.push_back(piece_.Take(std::move(text), pieceStart_, pieceLine_));
        pieceStart_ = AnsiString::npos;
        pieceHasCode_ = false;
    }

    // A line comment whose line ends in a lone CR gets an LF after that CR: the editor shows the
    // line ending there, but MySQL ends such a comment only at an LF.
    void Append(const TSQLToken& token)
    {
        if (loneCRAhead_) {
            sent_ += "\r\n";
            sent_.append(token.Text.substr(1));
        } else {
            sent_.append(token.Text);
        }
        loneCRAhead_ = token.Kind == TSQLToken::LineComment &&
                       TStatementText::IsLoneCR(text_, token.Offset(text_) + token.Text.size());
    }

    std::string_view text_;
    AnsiString sent_;
    TStatementReader whole_;
    TStatementReader piece_;
    int line_ = 0;
    std::size_t pieceStart_ = AnsiString::npos;
    int pieceLine_ = 0;
    bool pieceHasCode_ = false;
    std::size_t afterSemicolon_ = AnsiString::npos;
    bool loneCRAhead_ = false;
};

} // namespace

TStatementScript::TStatementScript(std::string_view text, const TManagedConnection& connection)
    : TStatementScript(text, connection.Syntax(), connection.GetServerType())
{
}

TStatementScript::TStatementScript(std::string_view text, TSQLSyntax syntax, ServerType server)
{
    TScriptPass pass(text, server);
    TSQLTokenizer tokenizer(text, syntax);
    for (TSQLToken token; tokenizer.Next(token);)
        pass.Add(token);
    pass.End(whole_);
    statements_ = std::move(pass.Statements);
    strippedLines_ = pass.Stripped;
    separated_ = pass.Separated;
}

bool TStatementScript::IsScript() const
{
    return separated_ && whole_.Kind() != TStatement::TKind::ProgramUnit;
}

std::vector<AnsiString> TStatementScript::ParameterNames(bool asScript) const
{
    if (!asScript)
        return whole_.ParameterNames();
    std::vector<AnsiString> names;
    for (const TStatement& statement : statements_)
        statement.AddParameterNamesTo(names);
    return names;
}
