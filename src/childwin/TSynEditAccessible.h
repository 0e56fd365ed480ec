#pragma once

#include <QAccessibleWidget>

class QsciScintillaBase;

// What assistive technology reads of an SQL editor: its text, caret and selections, with places
// counted in UTF-16 characters as Qt counts them. QScintilla's own counted every character from
// the start of the text for each place, on each key, caret move and paint: in a large file that
// held the window for seconds, and it ran whenever its reader had once been asked for, listening
// or not. Here a place is found from the editor's index of line starts and counted within its
// line only. The editor tells of its changes (Report...) while assistive technology listens.
class TSynEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
  public:
    explicit TSynEditAccessible(QsciScintillaBase* editor);

    // Makes these the readers of every QScintilla editor made from now on; once is enough.
    static void Install();
    // Keeps the index the places are counted from while assistive technology listens.
    static void KeepIndex(QsciScintillaBase* editor, bool keep);
    // The UTF-16 offset of a byte position in the editor's text, and back.
    static int OffsetOf(const QsciScintillaBase* editor, long position);
    static long PositionOf(const QsciScintillaBase* editor, int offset);

    // Tells assistive technology of a change (from the editor's notice before it is made; told
    // once it is made) and of a moved caret or selection.
    static void ReportChange(QsciScintillaBase* editor, long position, int type, const char* text,
                             long length);
    static void ReportCaret(QsciScintillaBase* editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text kind) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QsciScintillaBase* Editor() const;
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // The piece of text of the kind around the offset, as offsets [first, second): looked for
    // within the offset's line only, but for NoBoundary (the whole text).
    std::pair<int, int> UnitAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
};
