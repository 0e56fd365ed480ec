#pragma once

#include <Qsci/qscilexersql.h>

#include "childwin/TSqlExtraStyles.h"
#include "core/text/TSQLSyntax.h"

// The SQL dialects the editors colour for.
enum class TSQLDialect { sqlStandard, sqlInterbase6, sqlMySQL, sqlOracle, sqlSybase, sqlMSSQL2K };

// The SQL highlighter of the editors: each dialect is a subclass that brings its own words.
// Its token kinds are the styles below, which the syntax colour settings paint.
class SqlLexer : public QsciLexerSQL
{
    Q_OBJECT

  public:
    // Keyword set 2 holds table names, which come from the catalog and not the dialect.
    static constexpr int TableName = 16;
    static constexpr int DataType = KeywordSet5;
    static constexpr int Function = KeywordSet6;
    static constexpr int Package = KeywordSet7;
    static constexpr int ProceduralWord = KeywordSet8;
    // Variables and blanks, which the lexer does not tell apart: styled over its styles
    // (TSqlExtraStyles) in every editor the lexer is attached to.
    static constexpr int Variable = TSqlExtraStyles::Variable;
    static constexpr int Space = TSqlExtraStyles::Space;

    // Lower-case words separated by blanks (the lexer compares lower-cased words); null when
    // the dialect has none of a kind.
    struct WordLists {
        const char* Reserved = nullptr;
        const char* DataTypes = nullptr;
        const char* Functions = nullptr;
        const char* Packages = nullptr;
        const char* ProceduralWords = nullptr;
        const char* ToolCommands = nullptr;
    };

    TSQLDialect Dialect() const { return dialect_; }
    // Colours literals as a session of the syntax reads them (whether a backslash escapes); true
    // when that changed, the editors' text then to be coloured anew.
    bool ReadAs(TSQLSyntax syntax);
    const char* keywords(int set) const override;
    QString description(int style) const override;
    // A style's twin (TSqlExtraStyles) is set up, and painted, as the style.
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;
    bool eolFill(int style) const override;
    void setEditor(QsciScintilla* editor) override;

  protected:
    SqlLexer(TSQLDialect dialect, const WordLists& words, QObject* parent);

  private:
    TSQLDialect dialect_;
    WordLists words_;
};
