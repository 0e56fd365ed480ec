#pragma once

#include <QObject>

class QsciScintilla;

// Keeps the variables and blanks of an editor's visible text in the styles TSqlExtraStyles
// gives them, so their syntax colours paint them: before each paint the visible lines are
// styled by the lexer, then restyled. One per editor, made when an SQL lexer is attached to it;
// it works only while one is. Of a very long line only the part in view is looked at.
class TSqlExtraStylesPainter : public QObject
{
    Q_OBJECT

  public:
    static void Attach(QsciScintilla* editor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TSqlExtraStylesPainter(QsciScintilla* editor);
    void RestyleVisibleText();
    // The part of the line the view shows, widened a little, for a line too long to look at
    // whole; the whole line otherwise.
    std::pair<long, long> ShownPart(long line) const;
    void RestyleRange(long start, long end);

    QsciScintilla* editor_;
};
