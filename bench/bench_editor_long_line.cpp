// Lines of a megabyte in the program's SQL window, on the X server: a file of one line of 1.1 MB
// opened in the SQL window of the main window; the processor time the program takes while its
// caret stays at the line's end (and the longest time its window does not answer meanwhile), the
// time a key takes typed at the line's end, in its middle and at its start, and a BackSpace at its
// start, each answered and painted (and the processor time of each), and the processor time while
// the caret stays at the start. Three lines, as users open them: a count over 135,000 rows of
// values, as a generated statement has them ("editor_1mb_line_"); an extended INSERT as mysqldump
// writes it, rows of numbers, quoted strings (digests, names in letters beyond ASCII, dates)
// and NULLs ("editor_dump_line_"); a select of a number and a digest per row joined by union all
// ("editor_select_union_line_"). It runs once without and once with assistive technology on (a
// program of its own on a session bus with the accessibility bus, the figures' names ending in
// "_a11y"); each time its peer is a plain QsciScintilla with QScintilla's SQL lexer holding the
// same text in a window of its own, measured in the same run.
// Needs a display (DISPLAY) and no server.
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

#include <QAccessible>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "BenchClock.h"
#include "TUiTicker.h"
#include "childwin/IUserPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "editor/T_ChildSQL.h"
#include "shell/TApplication.h"
#include "shell/TChildFactories.h"
#include "shell/TMainForm.h"

namespace
{

// Keys of each kind, their median taken.
constexpr int Keys = 5;

// Chooses the file it is given and says yes.
class TBenchPrompt : public IUserPrompt
{
  public:
    AnsiString File;
    bool Confirm(const AnsiString&, const AnsiString&, TButtons) override { return true; }
    TChoice Choose(const AnsiString&, const AnsiString&) override { return TChoice::No; }
    int ChooseAction(const AnsiString&, const AnsiString&,
                     const std::vector<AnsiString>& buttons) override
    {
        return int(buttons.size()) - 1;
    }
    AnsiString ChooseOpenFile() override { return File; }
    AnsiString ChooseSaveFile(const AnsiString&) override { return {}; }
    bool AskName(AnsiString&, const AnsiString&, const AnsiString&) override { return false; }
};

// How long each line is made: about 1.1 MB.
constexpr int LineBytes = 1100000;

// The statement of one line: select count(*) from (values (0),(1),...,(134999)) as x(a);
QByteArray ValuesLine()
{
    QByteArray line = "select count(*) from (values ";
    for (int row = 0; row < 135000; ++row)
        line += (row ? ",(" : "(") + QByteArray::number(row) + ")";
    return line + ") as x(a);";
}

// A row's digest: 32 hexadecimal digits that differ from row to row.
QByteArray Digest(int row)
{
    return QByteArray::number(quint64(row) * 0x9E3779B97F4A7C15ULL, 16)
        .rightJustified(16, '0')
        .append(QByteArray::number(quint64(row + 1) * 0xC2B2AE3D27D4EB4FULL, 16)
                    .rightJustified(16, '0'));
}

// One extended INSERT as mysqldump writes a table's rows: INSERT INTO `t` VALUES (1,'...',...),...;
// (Its names hold no ASCII quote, which mysqldump writes after a backslash: whether that ends the
// string is the session's reading, not what is measured here.)
QByteArray DumpLine()
{
    static const char* const names[] = {"Anna Kowalska", "Sean O’Brien", "Jürgen Müller",
                                        "Zoë Martin", "李小龙"};
    QByteArray line = "INSERT INTO `customer_orders` VALUES ";
    for (int row = 1; line.size() < LineBytes; ++row) {
        line += (row > 1 ? ",(" : "(") + QByteArray::number(row) + ",'" + Digest(row) + "','" +
                names[row % 5] + "'," + (row % 3 ? QByteArray::number(row % 997) + ".25" : "NULL") +
                ",'2024-03-" + QByteArray::number(10 + row % 18) +
                " 12:" + QByteArray::number(10 + row % 50) + ":00'," + (row % 4 ? "1" : "NULL") +
                ")";
    }
    return line + ";";
}

// select 1 as c1, '<digest>' as h1 union all select 2 as c2, ... ;
QByteArray SelectUnionLine()
{
    QByteArray line;
    for (int row = 1; line.size() < LineBytes; ++row) {
        const QByteArray number = QByteArray::number(row);
        line += (row > 1 ? " union all select " : "select ") + number + " as c" + number + ", '" +
                Digest(row) + "' as h" + number;
    }
    return line + ";";
}

// A line to measure: the file's text and the start of its figures' names.
struct TLine {
    QByteArray Text;
    std::string Prefix;
};

std::vector<TLine> Lines()
{
    return {{ValuesLine(), "editor_1mb_line_"},
            {DumpLine(), "editor_dump_line_"},
            {SelectUnionLine(), "editor_select_union_line_"}};
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Lets what the window does after a command (its timers, its paints) run.
void Settle(int ms = 300)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

double ThreadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct TKeyTimes {
    double Ms = 0;
    // The processor time of the user-interface thread: on a loaded machine the time a key
    // takes is mostly waiting for a processor.
    double CpuMs = 0;
};

// The median times of keys typed at a byte position, each answered and painted, with the text
// put back after each (not timed), so that every key meets the same line.
TKeyTimes MedianKeyTimes(QsciScintilla* editor, long position, int key, const QString& text)
{
    std::vector<double> perKey;
    std::vector<double> cpuPerKey;
    for (int round = 0; round < Keys; ++round) {
        editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
        Settle(100);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = ThreadCpuMs();
        Press(editor, key, Qt::NoModifier, text);
        QApplication::processEvents();
        editor->viewport()->repaint();
        perKey.push_back(MsSince(clock));
        cpuPerKey.push_back(ThreadCpuMs() - cpuBefore);
        editor->undo();
    }
    return {Median(perKey), Median(cpuPerKey)};
}

struct TIdle {
    double CpuPercent = 0;
    double GapMs = 0;
};

// The share of one processor the program takes over two seconds in which it only waits (its
// caret blinking), and the longest time its event loop did not answer meanwhile.
TIdle Idle()
{
    Settle();
    const auto cpuNs = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    };
    const double before = cpuNs();
    QElapsedTimer clock;
    clock.start();
    TUiTicker ticker;
    // An event loop of its own, which sleeps while nothing comes.
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    TIdle idle;
    idle.CpuPercent = 100.0 * (cpuNs() - before) / double(clock.nsecsElapsed());
    idle.GapMs = ticker.LongestGapMs();
    return idle;
}

// Prints the figures of an editor holding the line, given the keyboard in its window.
void MeasureEditor(QsciScintilla* editor, const std::string& prefix, const std::string& suffix)
{
    const auto line = [&prefix, &suffix](const char* name, double value) {
        std::printf("%s%s%s: %.2f\n", prefix.c_str(), name, suffix.c_str(), value);
        std::fflush(stdout);
    };
    editor->setFocus();
    // The caret taken to the line's end as the user takes it there, and left there.
    Press(editor, Qt::Key_End, Qt::ControlModifier);
    const TIdle atEnd = Idle();
    line("idle_cpu_percent", atEnd.CpuPercent);
    line("idle_ui_gap_max_ms", atEnd.GapMs);
    const long end = editor->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto keyLines = [&line](const char* name, TKeyTimes times) {
        line((std::string(name) + "_ms").c_str(), times.Ms);
        line((std::string(name) + "_cpu_ms").c_str(), times.CpuMs);
    };
    keyLines("key_end", MedianKeyTimes(editor, end, Qt::Key_X, "x"));
    keyLines("key_middle", MedianKeyTimes(editor, end / 2, Qt::Key_X, "x"));
    keyLines("key_start", MedianKeyTimes(editor, 0, Qt::Key_X, "x"));
    // A BackSpace after the line's first character, which it deletes.
    keyLines("backspace_start", MedianKeyTimes(editor, 1, Qt::Key_Backspace, "\b"));
    line("idle_start_cpu_percent", Idle().CpuPercent);
}

void MeasureProgram(const TLine& measured, const std::string& suffix)
{
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
    TPreferences::Instance()->UserFolder = folder.path().toStdString() + "/user/";
    InstallDialectFactory();
    // A box (the tips a bench's program folder lacks) is told, not waited on.
    ErrorBox::SetHandler([](const AnsiString& message, const AnsiString&) {
        std::fprintf(stderr, "box: %s\n", message.c_str());
    });
    auto prompt = std::make_shared<TBenchPrompt>();
    TChildFactories::Register(ChildKind::SQL, [prompt](QWidget* owner, TStatusBar* const* bar) {
        return T_ChildWin::Create<T_ChildSQL>(owner, bar, prompt);
    });
    const QString path = folder.path() + "/line.sql";
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(measured.Text);
    }
    prompt->File = path.toStdString();
    TMainForm::Services services;
    services.ExecutablePath = folder.path().toStdString() + "/quendralith";
    services.ConnectDialog = [](QWidget*) {};
    services.OpenUrl = [](const QUrl&) { return true; };
    {
        TMainForm form(nullptr, services);
        form.resize(1000, 700);
        form.show();
        form.activateWindow();
        // The caret blinks in the window the keyboard is in.
        for (int wait = 0; wait < 10 && !form.isActiveWindow(); ++wait)
            Settle(100);
        if (suffix == "_a11y") {
            // The bus tells the program of the listener a moment after it starts.
            for (int wait = 0; wait < 20 && !QAccessible::isActive(); ++wait)
                Settle();
            if (!QAccessible::isActive())
                std::fprintf(stderr, "assistive technology did not come on\n");
        }
        auto* window = qobject_cast<T_ChildSQL*>(form.CreateChildSQL());
        window->actFileOpen->trigger();
        Settle();
        MeasureEditor(window->Editor, measured.Prefix, suffix);
        // The text stays as the file has it: the window closes without a question.
        window->Editor->setModified(false);
    }
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

void MeasurePeer(const TLine& measured, const std::string& suffix)
{
    QsciScintilla peer;
    peer.setUtf8(true);
    peer.setLexer(new QsciLexerSQL(&peer));
    peer.setMarginLineNumbers(0, true);
    peer.resize(1000, 600);
    peer.show();
    peer.activateWindow();
    peer.setText(QString::fromUtf8(measured.Text));
    for (int wait = 0; wait < 10 && !peer.isActiveWindow(); ++wait)
        Settle(100);
    MeasureEditor(&peer, measured.Prefix, "_plain_qscintilla" + suffix);
}

// This program once more on the display with assistive technology on, its figures printed.
void RunWithAssistiveTechnology(const char* program)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The bus of assistive technology is started first, as a desktop session does.
    child.start("dbus-run-session",
                {"--", "sh", "-c",
                 "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                 "--method org.a11y.Bus.GetAddress >/dev/null && exec \"$0\" --a11y",
                 program});
    child.waitForFinished(-1);
    // The figures only: the bus's own programs write to the same output.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("editor_"))
            std::printf("%s\n", line.constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_editor_long_line needs a display (DISPLAY)\n");
        return 0;
    }
    const bool assistive = argc > 1 && std::string(argv[1]) == "--a11y";
    qputenv("QT_QPA_PLATFORM", "xcb");
    TApplication application(argc, argv);
    const std::string suffix = assistive ? "_a11y" : "";
    for (const TLine& line : Lines()) {
        MeasureProgram(line, suffix);
        MeasurePeer(line, suffix);
    }
    if (!assistive)
        RunWithAssistiveTechnology(argv[0]);
    return 0;
}
