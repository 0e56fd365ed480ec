#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include <QObject>

class QsciScintilla;

// Keeps the variables and blanks of an editor's visible text in the styles TSqlExtraStyles
// gives them, so their syntax colours paint them: before each paint the visible lines are
// styled by the lexer, then restyled. One per editor, made when an SQL lexer is attached to it;
// it works only while one is. Of a very long line only the part in view is looked at; of a view
// far beyond the coloured text only a little of the text before it.
class TSqlExtraStylesPainter : public QObject
{
    Q_OBJECT

  public:
    static void Attach(QsciScintilla* editor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TSqlExtraStylesPainter(QsciScintilla* editor);
    // A change of the text that ends at End, behind which the text kept its styles up to Kept;
    // none while End is -1.
    struct TChange {
        long End = -1;
        long Kept = -1;
    };
    void RestyleVisibleText(TChange change);
    // Has the lexer colour a change from where its styling stopped only until its styles meet
    // those kept after it, up to end at most, the styling then ending where it ended before: a
    // key at the start of a line of a megabyte coloured all of it.
    void ColourChange(TChange change, long end);
    // The part of the line the view shows, widened a little, for a line too long to look at
    // whole; the whole line otherwise.
    std::pair<long, long> ShownPart(long line) const;
    // The bytes of [start, end), the start of a long line and its end or a byte past those in
    // view, that may show between the x positions shown has, walked from the line's start: a plain
    // character takes plainWidth's first to within its second, any other character of UTF-8 no more
    // than CharacterWidth. None when a byte Scintilla shows otherwise than in its font comes first
    // (a tab, a control character).
    std::optional<std::pair<long, long>>
    WalkedShownPart(long start, long end, std::pair<double, double> shown,
                    std::pair<double, double> plainWidth) const;
    // The editor's font, its size and zoom.
    std::string FontNow() const;
    // The most a character of UTF-8 (zero-terminated) takes in a line, a "0" being advance wide;
    // -1 for one Scintilla shows otherwise than in its font.
    double CharacterWidth(const char* character, double advance) const;
    // How many bytes from start on, up to end, are plain characters (printable ASCII), each
    // shown in one column.
    long PlainBytes(long start, long end) const;
    // What a restyling was done for: the view, the text's length and the end of its styling,
    // and a character given an extra style (Witness, -1 for none) with the style it was given.
    struct TShown {
        long First = -1;
        long Last = -1;
        long XOffset = 0;
        int Width = 0;
        long Styled = 0;
        long Length = 0;
        long Witness = -1;
        long WitnessStyle = 0;
        bool operator==(const TShown& other) const
        {
            return First == other.First && Last == other.Last && XOffset == other.XOffset &&
                   Width == other.Width && Styled == other.Styled && Length == other.Length;
        }
    };
    TShown Shown(long first, long last) const;
    // Whether the view of lines first to last is as its last restyling left it.
    bool StillRestyled(long first, long last) const;
    // Restyles the text of [start, end); the first character of an extra style in it, or -1.
    long RestyleRange(long start, long end);
    // Has the lexer style [start, end), start being where it can take up its work, and styles
    // its long runs in pieces (TSqlExtraStyles::SplitLongRuns), which Scintilla keeps measured.
    void Colourise(long start, long end);
    // Gives the text from start on these styles, the end of the lexer's styling left where it is.
    void SetStyles(long start, const std::string& styles);
    // Where the lexer starts again to style the text from styled on: on a long line, after a
    // blank shortly before it rather than at the line's start.
    long LexStart(long styled);
    // The end of the lexer's styling, moved back to the start of the text a paint skipped when
    // the view shows some of it or a change in it has moved the end into it.
    long StyledEnd(long viewStart, long viewEnd);
    // Where the colouring of a view far beyond the coloured text starts: a line start a little
    // before it after a statement's end, 0 when there is none after styled. The text skipped is
    // remembered, to be coloured when it comes into view.
    long SkipTo(long styled, long firstLine);
    // The start of the last line in [start, end) after a line that ends a statement (";"), 0
    // for none; that line's end is styled as the lexer styles it.
    long AfterStatementEnd(long start, long end);
    // The text of [start, end) and the style of each of its characters.
    std::pair<std::string, std::string> StyledText(long start, long end) const;

    QsciScintilla* editor_;
    // The text [first, second) before the coloured text in view that the lexer skipped; none
    // while second is 0.
    std::pair<long, long> skipped_;
    TShown shown_;
    // CharacterWidth's answers by the character's bytes, for the width of a "0" and the font
    // FontNow told.
    mutable std::unordered_map<std::uint32_t, double> characterWidths_;
    mutable std::string widthsFont_;
};
