/*
 * Cuts SQL text into tokens in one left-to-right pass. TCutter keeps the read position and the
 * tokens cut so far, and each Next call picks a token kind from the character at that position and
 * moves past the token. The tests run in a fixed order: comments, then quotes, then
 * single-character signs, then words, so "--" never becomes two minus signs. An E'...' string
 * depends on the token cut just before it. Each token is a view into the caller's text, and an
 * unclosed comment or literal runs to the end of that text.
 */
#include "editor/TSQLTokenizer.h"

#include <cctype>

namespace
{

bool IsPunct(char c)
{
    return c == '-' || c == '/' || c == '*' || c == ';' || c == ',' || c == '(' || c == ')';
}

bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as name characters, so multi-byte letters stay inside a name.
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

class TCutter
{
  public:
    TCutter(std::string_view text, bool mySql) : text_(text), mySql_(mySql) {}

    std::vector<TSQLToken> Run()
    {
        tokens_.reserve(text_.size() / 3);
        while (pos_ < text_.size())
            tokens_.push_back(Next());
        return std::move(tokens_);
    }

  private:
    TSQLToken Next()
    {
        const std::size_t start = pos_;
        const char c = text_[pos_];
        if (TSQLTokenizer::IsBlank(c)) {
            while (pos_ < text_.size() && TSQLTokenizer::IsBlank(text_[pos_]))
                ++pos_;
            return Make(TSQLToken::Blank, start);
        }
        // The line comment stops before its line break, so the break starts the next Blank token.
        if (At("--") || (mySql_ && c == '#')) {
            while (pos_ < text_.size() && !TSQLTokenizer::IsLineBreak(text_[pos_]))
                ++pos_;
            return Make(TSQLToken::LineComment, start);
        }
        if (At("/*")) {
            const std::size_t end = text_.find("*/", pos_ + 2);
            pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            return Make(TSQLToken::BlockComment, start);
        }
        if (c == '\'' || c == '"' || c == '`') {
            // Backslash escapes apply under MySQL, or after a lone E word.
            SkipQuoted(c, mySql_ || EscapedString());
            return Make(TSQLToken::Quoted, start);
        }
        // A [ with no ] before the line ends is not a quoted name, so it is cut as a word.
        if (c == '[' && BracketNameCloses()) {
            // The find always succeeds here, because BracketNameCloses has just seen a ].
            pos_ = text_.find(']', pos_) + 1;
            return Make(TSQLToken::Quoted, start);
        }
        if (IsPunct(c)) {
            ++pos_;
            return Make(TSQLToken::Punct, start);
        }
        // When no valid tag follows, pos_ is left unchanged and the $ is read as part of a word.
        if (c == '$' && SkipDollarBody())
            return Make(TSQLToken::Quoted, start);
        while (pos_ < text_.size() && !EndsWord(text_[pos_]))
            ++pos_;
        return Make(TSQLToken::Word, start);
    }

    bool EndsWord(char c) const
    {
        return TSQLTokenizer::IsBlank(c) || IsPunct(c) || c == '\'' || c == '"' || c == '`' ||
               (mySql_ && c == '#');
    }

    bool At(std::string_view what) const { return text_.substr(pos_, what.size()) == what; }

    TSQLToken Make(TSQLToken::TKind kind, std::size_t start) const
    {
        return {kind, text_.substr(start, pos_ - start)};
    }

    // E'...' (a lone E word right before the quote) takes backslash escapes.
    bool EscapedString() const
    {
        // Only a quote right after the E counts: in "E 'x'" the last token is a Blank.
        if (tokens_.empty() || text_[pos_] != '\'')
            return false;
        const TSQLToken& last = tokens_.back();
        return last.Kind == TSQLToken::Word && (last.Text == "E" || last.Text == "e");
    }

    void SkipQuoted(char quote, bool backslash)
    {
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (backslash && c == '\\') {
                // This step and the loop's own step together skip the escaped character, so in
                // 'a\'b' the escaped quote does not end the string.
                ++pos_;
                continue;
            }
            if (c != quote)
                continue;
            // A doubled quote stays inside the literal: 'it''s' is one token.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
                ++pos_;
                continue;
            }
            ++pos_;
            return;
        }
        pos_ = text_.size();
    }

    bool BracketNameCloses() const
    {
        for (std::size_t i = pos_ + 1; i < text_.size(); ++i) {
            if (text_[i] == ']')
                return true;
            if (TSQLTokenizer::IsLineBreak(text_[i]))
                return false;
        }
        return false;
    }

    // A $tag$ ... $tag$ body: skips it whole and answers true; no tag leaves pos alone.
    bool SkipDollarBody()
    {
        // "$$" has an empty tag; "$1" fails, because a digit cannot start a tag.
        std::size_t end = pos_ + 1;
        if (end < text_.size() && text_[end] != '$') {
            if (!IsNameStart(text_[end]))
                return false;
            while (end < text_.size() && IsNameChar(text_[end]))
                ++end;
        }
        if (end >= text_.size() || text_[end] != '$')
            return false;
        const std::string_view tag = text_.substr(pos_, end - pos_ + 1);
        const std::size_t close = text_.find(tag, end + 1);
        // Without a matching closing tag, the body runs to the end of the text.
        pos_ = close == std::string_view::npos ? text_.size() : close + tag.size();
        return true;
    }

    std::string_view text_;
    bool mySql_;
    std::size_t pos_ = 0;
    std::vector<TSQLToken> tokens_;
};

} // namespace

bool TSQLTokenizer::IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\b' || c == '\v';
}

std::vector<TSQLToken> TSQLTokenizer::Tokens(std::string_view text, bool mySql)
{
    return TCutter(text, mySql).Run();
}
