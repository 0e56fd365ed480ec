#pragma once

#include <QStringList>
#include <Qsci/qsciscintilla.h>

// The SQL text editor of the editor windows: QScintilla with the events the windows hook
// into (a command about to run, a command done, files dropped, a repaint), the error line
// painted white on purple, the gutter band of the current block and bracket highlighting.
class TSynEdit : public QsciScintilla
{
    Q_OBJECT

  public:
    // The paste command; every other key command is reported as OtherCommand.
    static constexpr int ecPaste = 604;
    static constexpr int OtherCommand = 0;

    explicit TSynEdit(QWidget* parent = nullptr);

    // Pastes after ProcessCommand(ecPaste) has had its say about the clipboard.
    void paste() override;

    // Frees the keys of these shortcuts from the editor's own bindings, which would
    // otherwise take the keys before the window's actions see them.
    void ReleaseShortcuts(const QList<QKeySequence>& shortcuts);

    // 1-based line painted white on purple; below 1 paints none.
    void SetErrorLine(int line);
    int ErrorLine() const { return errorLine_; }
    // The band in the gutter beside lines start to end (1-based); end < start shows none.
    void SetBlockBand(int start, int end);
    // Highlights the bracket at the caret and its partner in colour (0x00BBGGRR) when on.
    void HighlightBrackets(bool on, unsigned colour);
    // The first and last visible lines, 1-based.
    int FirstVisibleLine() const;
    int LastVisibleLine() const;

  signals:
    void ProcessCommand(int command);
    void CommandProcessed();
    void FilesDropped(const QStringList& files);
    void Painted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DefineBandMarkers();
    static QStringList LocalFiles(const class QMimeData* data);

    int errorLine_ = 0;
    int bandStart_ = 1;
    int bandEnd_ = 0;
};
