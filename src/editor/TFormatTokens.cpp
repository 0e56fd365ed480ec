/*
 * Turns the SQL tokenizer's raw tokens into formatter tokens, reading only as far as a Peek
 * reaches. Read merges a run of white space into one Blank and a run of joining tokens into one
 * Word, and NoteLineBreaks then marks the breaks that must stay. Tokens read ahead wait in a ring,
 * and its outgrown storage lives on until the next Pop.
 */
#include "editor/TFormatTokens.h"

#include "editor/TSQLFormater.h"

namespace
{

// Only these one-character signs stand alone; any other symbol, such as . or <, joins a word.
bool IsPunctSign(const TSQLToken& token)
{
    if (token.Kind != TSQLToken::Symbol || token.Text.size() != 1)
        return false;
    const char c = token.Text[0];
    return c == '-' || c == '/' || c == '*' || c == ';' || c == ',' || c == '(' || c == ')';
}

bool JoinsWord(const TSQLToken& token)
{
    return token.Kind == TSQLToken::Word || token.Kind == TSQLToken::Parameter ||
           (token.Kind == TSQLToken::Symbol && !IsPunctSign(token));
}

// The length of the line break at position: CR LF, LF or a lone CR; 0 for none.
std::size_t LineBreakLength(std::string_view text, std::size_t position)
{
    if (position >= text.size())
        return 0;
    if (text[position] == '\r')
        return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
    return text[position] == '\n' ? 1 : 0;
}

// The length of the note at position, its line breaks in any of the three forms, without the
// line break that ends it (the next line's break stands for that one); 0 when that note is not
// there.
std::size_t NoteLength(std::string_view text, std::size_t position, std::string_view note)
{
    // The note's last line break is dropped and left for the next blank. Example: note "\nX\n"
    // against text "\r\nX\r\n" matches 2 + 1 bytes, then finds a break there, giving 3.
    note.remove_suffix(1);
    std::size_t at = position;
    for (const char c : note) {
        const std::size_t length = c == '\n'                           ? LineBreakLength(text, at)
                                   : at < text.size() && text[at] == c ? 1
                                                                       : 0;
        if (length == 0)
            return 0;
        at += length;
    }
    // A match that runs on into more text on its line is not the note.
    return at == text.size() || LineBreakLength(text, at) > 0 ? at - position : 0;
}

} // namespace

TFormatTokens::TFormatTokens(std::string_view text, TSQLSyntax syntax)
    : text_(text), tokenizer_(text, syntax),
      closingNote_(TSQLFormater::NoteFor(TSQLFormater::ClosingBracketNote, syntax)),
      openingNote_(TSQLFormater::NoteFor(TSQLFormater::OpeningBracketNote, syntax)),
      bracketsByLine_(TSQLTokenizer::BracketNamesEndAtLineBreak(syntax))
{
}

std::size_t TFormatTokens::NoteLengthAt(std::size_t position) const
{
    if (const std::size_t closing = NoteLength(text_, position, closingNote_))
        return closing;
    return NoteLength(text_, position, openingNote_);
}

const TFormatToken* TFormatTokens::ReadUpTo(std::size_t ahead)
{
    while (count_ <= ahead) {
        if (count_ == ring_.size())
            Grow();
        // The mask wraps the index because the ring's size stays a power of two: 64, doubled by
        // Grow.
        if (!Read(ring_[(head_ + count_) & (ring_.size() - 1)]))
            return nullptr;
        ++count_;
    }
    return &ring_[(head_ + ahead) & (ring_.size() - 1)];
}

void TFormatTokens::Grow()
{
    // Tokens are copied in order from place 0. With 64 held and head_ at 60, old places 60..63 and
    // then 0..59 become 0..63.
    std::vector<TFormatToken> bigger(ring_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i)
        bigger[i] = ring_[(head_ + i) & (ring_.size() - 1)];
    ring_.swap(bigger);
    // Kept, not freed: a pointer Peek gave to the current token points into it until the next Pop.
    outgrown_.push_back(std::move(bigger));
    head_ = 0;
}

bool TFormatTokens::Read(TFormatToken& token)
{
    const TSQLToken* raw = ReadRaw();
    if (!raw)
        return false;
    token.Text = raw->Text;
    token.Unclosed = raw->Unclosed;
    token.LineBreaks = 0;
    // Read before the switch, because ReadBlank and ReadWord reuse raw_, which raw points to.
    const bool string = raw->Kind == TSQLToken::String;
    bool partsStrings = false;
    switch (raw->Kind) {
    case TSQLToken::Blank:
        // The blank parts strings only when a string precedes it and another one follows it.
        partsStrings = ReadBlank(token) && afterString_;
        break;
    case TSQLToken::LineComment:
    case TSQLToken::BlockComment:
        token.Kind = TFormatToken::Comment;
        break;
    case TSQLToken::String:
    case TSQLToken::QuotedName:
        token.Kind = TFormatToken::Quoted;
        break;
    default:
        if (IsPunctSign(*raw))
            token.Kind = TFormatToken::Punct;
        else
            ReadWord(token);
        break;
    }
    NoteLineBreaks(token, partsStrings);
    afterString_ = string;
    return true;
}

void TFormatTokens::NoteLineBreaks(TFormatToken& token, bool partsStrings)
{
    // breakEndsSomething_ still describes the previous token, so only white space right after a
    // line comment or ; qualifies.
    token.LineBreakStays = token.Kind == TFormatToken::Blank && token.LineBreaks > 0 &&
                           (breakEndsSomething_ || partsStrings);
    token.OpensBracketLine = token.Kind == TFormatToken::Word && bracketsByLine_ &&
                             token.Text.find('[') != std::string_view::npos;
    const bool lineComment = token.Kind == TFormatToken::Comment && !token.Text.starts_with("/*");
    breakEndsSomething_ = lineComment || token.IsPunct(';');
}

// All white space up to the next token, counting its line breaks; a note that starts at its
// last line break is skipped with that line break.
bool TFormatTokens::ReadBlank(TFormatToken& token)
{
    token.Kind = TFormatToken::Blank;
    token.LineBreaks = 0;
    for (const TSQLToken* raw = &raw_;;) {
        token.LineBreaks += LineBreaksIn(raw->Text);
        const std::size_t end = raw->Offset(text_) + raw->Text.size();
        // Where the raw token's last line break would start; a CR LF ending starts at its CR.
        const std::size_t lineBreak = raw->Text.ends_with("\r\n") ? end - 2 : end - 1;
        if (LineBreakLength(text_, lineBreak) > 0) {
            // An earlier formatting's note starts here: its leading break goes uncounted, and the
            // tokenizer skips to the note's closing break, which is read as the next raw token.
            if (const std::size_t note = NoteLengthAt(lineBreak)) {
                --token.LineBreaks;
                tokenizer_.SkipTo(lineBreak + note);
            }
        }
        raw = ReadRaw();
        if (!raw)
            return false;
        if (raw->Kind != TSQLToken::Blank) {
            PutBack();
            return raw->Kind == TSQLToken::String;
        }
    }
}

void TFormatTokens::ReadWord(TFormatToken& token)
{
    token.Kind = TFormatToken::Word;
    std::size_t length = token.Text.size();
    // Joining tokens touch in text_, so the word is one view from the first token's start over
    // their summed lengths: "a.b" is one 3-byte word.
    while (const TSQLToken* raw = ReadRaw()) {
        if (!JoinsWord(*raw)) {
            PutBack();
            break;
        }
        length += raw->Text.size();
    }
    token.Text = std::string_view(token.Text.data(), length);
}

int TFormatTokens::LineBreaksIn(std::string_view blank)
{
    int breaks = 0;
    // A CR LF counts once, on its LF, and a lone CR counts too: "\r\n\r" has 2.
    for (std::size_t i = 0; i < blank.size(); ++i)
        if (blank[i] == '\n' ||
            (blank[i] == '\r' && (i + 1 == blank.size() || blank[i + 1] != '\n')))
            ++breaks;
    return breaks;
}
