// What painting the "Variable" and "Space" syntax colours costs an editor: the time a screen of
// a long script takes to show as the user scrolls through it, and the time a key typed on a
// single line of 1 MB takes to show, each with the program's SQL highlighter (which restyles
// the variables and blanks in view before each paint) and with its peer, the same lexer of
// QScintilla without them, in the same run.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "childwin/SynEditInitialize.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"

namespace
{

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString Script(int lines)
{
    const char* const pieces[] = {
        "select a.id, :name, @total, b.value::text from t a join u b on a.id = b.id\n",
        "where a.state = 'open -- :no' and b.x between :low and :high -- a comment\n",
        "update t set v = @v + 1, w = 'it''s' where id in (select id from u);\n",
    };
    QString text;
    for (int line = 0; line < lines; ++line)
        text += pieces[line % 3];
    return text;
}

// The average time a screen takes to show at random places of the script.
double ScrollMs(QsciScintilla& editor, int screens)
{
    std::mt19937 random(7);
    const int lines = editor.lines();
    const auto start = Clock::now();
    for (int screen = 0; screen < screens; ++screen) {
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                             static_cast<long>(random() % unsigned(lines)));
        editor.viewport()->repaint();
    }
    return MillisecondsSince(start) / screens;
}

// The average time a key typed in the middle of the one long line takes to show.
double TypeMs(QsciScintilla& editor, int keys)
{
    editor.setCursorPosition(0, editor.text(0).size() / 2);
    editor.ensureCursorVisible();
    editor.viewport()->repaint();
    const auto start = Clock::now();
    for (int key = 0; key < keys; ++key) {
        const bool blank = key % 2 == 1;
        QKeyEvent press(QEvent::KeyPress, blank ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                        blank ? " " : "a");
        QApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
    }
    return MillisecondsSince(start) / keys;
}

void Measure(const char* name, QsciScintilla& editor)
{
    editor.resize(1000, 800);
    editor.show();
    QApplication::processEvents();
    editor.setText(Script(30000));
    std::printf("editor_paint_scroll_ms_per_screen%s: %.2f\n", name, ScrollMs(editor, 300));
    const QString line = Script(15000).replace('\n', ' ');
    editor.setText(line);
    std::printf("editor_paint_long_line_mb%s: %.2f\n", name, double(line.size()) / 1e6);
    std::printf("editor_paint_long_line_ms_per_key%s: %.2f\n", name, TypeMs(editor, 40));
    editor.hide();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString());

    QsciScintilla highlighted;
    SynEditInitialize(&highlighted);
    Measure("", highlighted);

    QsciScintilla plain;
    plain.setLexer(new QsciLexerSQL(&plain));
    plain.setFont(highlighted.font());
    plain.lexer()->setFont(highlighted.font());
    Measure("_plain_lexer", plain);
    TConfig::Instance()->Close();
    return 0;
}
