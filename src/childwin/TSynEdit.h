#pragma once

#include <string>
#include <string_view>

#include <QAccessible>
#include <QStringList>
#include <Qsci/qsciscintilla.h>

// The SQL text editor of the editor windows: QScintilla with the events the windows hook
// into (a command about to run, a command done, files dropped), the error line of a failed
// run painted white on purple, the gutter band of the current block and bracket highlighting.
class TSynEdit : public QsciScintilla, private QAccessible::ActivationObserver
{
    Q_OBJECT

  public:
    // The paste command; every other key command is reported as OtherCommand.
    static constexpr int ecPaste = 604;
    static constexpr int OtherCommand = 0;

    explicit TSynEdit(QWidget* parent = nullptr);
    ~TSynEdit() override;

    // Pastes after ProcessCommand(ecPaste) has had its say about the clipboard.
    void paste() override;
    // Attaches the lexer, which folds only while the editor shows folds.
    void setLexer(QsciLexer* lexer = nullptr) override;

    // Frees the keys of these shortcuts from the editor's own bindings, which would
    // otherwise take the keys before the window's actions see them.
    void ReleaseShortcuts(const QList<QKeySequence>& shortcuts);

    // Moves the caret to where a statement run from the editor failed and marks the line it
    // lands on as the error line, painted white on purple until the first editor command after
    // a paint has shown it. line and column are 1-based within the text that ran, which began
    // at the selection's first line or, without a selection, at the editor's line textStart; a
    // column below 1 is the first.
    void ShowErrorAt(int line, int column, int textStart);
    // The editor's line (from 1) of a line of the text that ran, counted as ShowErrorAt does.
    int EditorLineOf(int line, int textStart) const;
    // The 1-based error line; below 1 for none.
    int ErrorLine() const { return errorLine_; }
    // Whether a paint has shown the error line on screen since the last MarkErrorLineUnseen.
    bool ErrorLinePainted() const { return errorLinePainted_; }
    // A new run: a line left from an earlier one must be shown again before a command takes it
    // away.
    void MarkErrorLineUnseen() { errorLinePainted_ = false; }
    // The band in the gutter beside lines start to end (1-based); end < start shows none.
    void SetBlockBand(int start, int end);
    // The whole text as the editor holds it, UTF-8 with zero characters included (text() ends
    // at the first one), and a part of it; both valid until the text changes.
    std::string_view Bytes() const;
    std::string_view BytesAt(long position, long length) const;
    // A line's text with its line end, as Bytes gives it.
    std::string LineBytes(int line) const;
    // What selectedText() gives, as UTF-8, without its way through UTF-16: a selected script
    // may be megabytes.
    std::string SelectedBytes() const;
    // Text put in a part at a time (a file being read), as the unchanged state with nothing to
    // undo once EndAppending has come: BeginAppending empties the editor, a part is UTF-8.
    void BeginAppending();
    void AppendBytes(const QByteArray& part);
    void EndAppending();
    // Makes room in the empty editor for about the bytes to come, so that a text put in a part
    // at a time is not copied again and again as it grows. It touches the text's memory only,
    // and may run on another thread while nothing else reaches the editor (one not yet shown):
    // filling hundreds of megabytes can take seconds.
    void MakeRoom(qint64 bytes);
    // The caret's line and its character in the line (from 0), as QScintilla's own gives them
    // but without asking Scintilla once for each character before the caret: on a line of a
    // megabyte that took most of the time of every key.
    void getCursorPosition(int* line, int* index) const;
    void lineIndexFromPosition(int position, int* line, int* index) const;
    // The line end new lines get: "\r\n", "\n" or "\r".
    void SetLineEnd(const QString& lineEnd);
    // The line end of the editor's text, which every line put into it takes, so that its file
    // keeps one kind of line end.
    QString LineEnd() const { return LineEndOf(*this); }
    static QString LineEndOf(const QsciScintilla& editor);
    // Text from elsewhere (a file, the history, a list) with its line breaks made the editor's.
    QString WithOwnLineEnds(const QString& text) const;
    // The offset in text() of an editor position, and back.
    int CharOffsetOf(long position) const;
    long PositionOf(int charOffset) const;
    // Selects text()'s [start, end) with the caret at caretAt (start or end).
    void SelectChars(int start, int end, int caretAt);
    // Has whatever styles the view (the SQL lexer's painter) style it now: a caret moved next
    // lays its line out in the final styles, once. Scintilla lays a line out again whenever its
    // styles changed, and a line not yet styled takes long pieces no measure is kept of: on a
    // line of a megabyte that took a third of a second.
    void StyleView() { emit StyleWanted(-1, -1); }
    // Highlights the bracket at the caret and its partner in colour (0x00BBGGRR) when on.
    void HighlightBrackets(bool on, unsigned colour);

  signals:
    void ProcessCommand(int command);
    void CommandProcessed();
    void FilesDropped(const QStringList& files);
    // The view is to be styled now, before the caret moves (StyleView), after a change that ends
    // at changeEnd, the styles after it kept up to keptEnd (both -1 when not told).
    void StyleWanted(long changeEnd, long keptEnd);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The editor reports its changes with their place (TSynEditAccessible) only while assistive
    // technology listens: on a large text even a cheap count of each place cost time.
    void accessibilityActiveChanged(bool active) override;
    void DefineBandMarkers();
    // Esc with nothing of the editor's to cancel, and an Alt key that no editor command has,
    // are the window's (a dialog closes, an access key is looked for), never typed.
    bool LeavesToWindow(const QKeyEvent& event) const;
    bool HasSomethingToCancel() const;
    // Types a character key as Scintilla types it when the caret stands alone, but lets the view
    // be styled before the caret moves past it (StyleView); false, doing nothing, for
    // any other key or state.
    bool TypeCharacter(QKeyEvent* event);
    // Deletes the character before the caret for a BackSpace as Scintilla deletes it, but lets
    // the view be styled before the caret's line is laid out anew; false, doing nothing, for
    // any other key or state, or where Scintilla joins lines or takes an indent away.
    bool DeleteCharacterBack(QKeyEvent* event);
    bool TypesPlainly() const;
    // StyleView after a change of the text that ends at changeEnd, behind which the text kept
    // its styles up to keptEnd: the lexer colours from the change only until its styles meet
    // those kept, not up to the view's end (a key at the start of a line of a megabyte had all
    // of it coloured anew).
    void StyleViewAfterChange(long changeEnd, long keptEnd)
    {
        emit StyleWanted(changeEnd, keptEnd);
    }
    // Emits cursorPositionChanged when the caret has moved (QScintilla's bracket matching, which
    // the editor does not use, is not done: HighlightBrackets is the editor's).
    void ReportCaretMove();
    // Reports the command about to run; the first one after the error line was shown
    // takes it away.
    void StartCommand(int command);
    void SetErrorLine(int line);
    // Takes the band's markers away from the lines they are on.
    void ClearBand();
    // Has Scintilla keep the measures of as many pieces of text as the longest line in view may
    // hold different ones, up to a limit.
    void KeepPiecesOfLinesInViewMeasured();
    // The first and last visible lines, 1-based.
    int FirstVisibleLine() const;
    int LastVisibleLine() const;
    static QStringList LocalFiles(const class QMimeData* data);

    int errorLine_ = 0;
    bool errorLinePainted_ = false;
    // Whether the caret line is coloured when no error line is shown.
    bool caretLineShown_ = false;
    // A text put in a part at a time is told to assistive technology as the tab it becomes.
    bool appending_ = false;
    long reportedCaret_ = -1;
    // How many measured pieces of text Scintilla keeps (its own default at first).
    unsigned long measuredPieces_ = 1024;
    int bandStart_ = 1;
    int bandEnd_ = 0;
    // Lines came or went since the band was marked: its markers may have moved with them.
    bool bandShifted_ = false;
};
