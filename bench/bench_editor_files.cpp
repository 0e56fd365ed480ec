// Large files in the SQL editor window, as a user meets them: a .sql file of 25, 50, 100 and
// 200 MB opened with Open, one line typed at its end and saved with Ctrl+S. For each size it
// prints the time of the open and of the save, the longest time the window did not answer
// meanwhile (a 20 ms timer on the user-interface thread), the peak memory each took over the
// file's size, the time of the first key typed at the file's end and of those after it, the
// window painted; then the time a key takes typed at the end of a 1 MB line of one line and the
// processor time the program takes while its caret stays there. On a display it opens the
// 200 MB file once more with assistive technology on (a program of its own on a session bus),
// and the time a key typed at its end takes then.
// Its peer is the plain read and write of the same bytes (QFile), measured in the same run.
// Needs no server.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchClock.h"
#include "ProcessMemory.h"
#include "TUiTicker.h"
#include "childwin/IUserPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "editor/T_ChildSQL.h"

namespace
{

constexpr int MegaByte = 1024 * 1024;

// The peak resident size starts again from what is resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Chooses the files it is given and says yes.
class TBenchPrompt : public IUserPrompt
{
  public:
    AnsiString File;
    bool Confirm(const AnsiString&, const AnsiString&, TButtons) override { return true; }
    TChoice Choose(const AnsiString&, const AnsiString&) override { return TChoice::Yes; }
    int ChooseAction(const AnsiString&, const AnsiString&,
                     const std::vector<AnsiString>& buttons) override
    {
        return int(buttons.size()) - 1;
    }
    AnsiString ChooseOpenFile() override { return File; }
    AnsiString ChooseSaveFile(const AnsiString&) override { return File; }
    bool AskName(AnsiString&, const AnsiString&, const AnsiString&) override { return false; }
};

// Statements as a dump holds them, to the size.
void WriteSqlFile(const QString& path, qint64 size)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int row = 0; block.size() < MegaByte; ++row)
        block += "INSERT INTO customers (id, name, city, balance) VALUES (" +
                 QByteArray::number(row) + ", 'Customer number " + QByteArray::number(row) +
                 "', 'Springfield', " + QByteArray::number(row * 1.25) + ");\n";
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.left(int(std::min<qint64>(block.size(), size - written))));
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Lets what the window does after a command (its timers, its paints) run.
void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct TFigures {
    double Ms = 0;
    double GapMs = 0;
    double PeakOverFile = 0;
};

// Runs a command, measuring its time, the longest gap of the event loop and the peak memory,
// what the window does after it included.
template <class Command> TFigures Measure(qint64 fileBytes, Command command)
{
    const long long before = StatusKilobytes("VmRSS");
    ResetPeak();
    TUiTicker ticker;
    QElapsedTimer clock;
    clock.start();
    command();
    TFigures figures;
    figures.Ms = MsSince(clock);
    Settle();
    figures.GapMs = ticker.LongestGapMs();
    figures.PeakOverFile =
        double(StatusKilobytes("VmHWM") - before) * 1024.0 / double(std::max<qint64>(fileBytes, 1));
    return figures;
}

// A key typed where the caret is, answered and painted.
double KeyMs(QWidget* editor, int key, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    Press(editor, key, Qt::NoModifier, text);
    QApplication::processEvents();
    editor->repaint();
    return MsSince(clock);
}

double MedianKeyMs(QWidget* editor, int keys)
{
    std::vector<double> perKey;
    for (int key = 0; key < keys; ++key)
        perKey.push_back(KeyMs(editor, Qt::Key_X, "x"));
    return Median(perKey);
}

// The share of one processor the program takes over two seconds in which it only waits (its
// caret blinking).
double IdleCpuPercent()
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
    // An event loop of its own, which sleeps while nothing comes: processEvents given a time
    // would not wait for events, and its own loop would take the processor.
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuNs() - before) / double(clock.nsecsElapsed());
}

// The open of the 200 MB file in a program of its own on the display, with assistive
// technology on; the figure it prints, or nothing without a display.
void PrintOpenWithAssistiveTechnology(const char* program)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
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
    std::printf("%s", child.readAllStandardOutput().constData());
}

double PlainReadWriteMs(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QFile out(path + ".copy");
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.flush();
    ::fsync(out.handle());
    out.close();
    const double ms = MsSince(clock);
    QFile::remove(path + ".copy");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const bool assistive = argc > 1 && std::string(argv[1]) == "--a11y";
    if (!assistive)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
    TPreferences::Instance()->ProgramFolder = folder.path().toStdString() + "/program/";
    TPreferences::Instance()->UserFolder = folder.path().toStdString() + "/user/";
    std::vector<AnsiString> errors;
    ErrorBox::SetHandler(
        [&](const AnsiString& message, const AnsiString&) { errors.push_back(message); });

    auto* statusBar = new TStatusBar();
    auto prompt = std::make_shared<TBenchPrompt>();
    T_ChildSQL* window = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBar, prompt);
    window->resize(1000, 700);
    window->show();
    QApplication::setActiveWindow(window);
    Settle();

    if (assistive) {
        // The bus tells the program of the listener a moment after it starts.
        for (int wait = 0; wait < 20 && !QAccessible::isActive(); ++wait)
            Settle();
        if (!QAccessible::isActive())
            std::fprintf(stderr, "assistive technology did not come on\n");
        const int megabytes = argc > 2 ? std::atoi(argv[2]) : 200;
        const QString path = folder.path() + "/dump.sql";
        WriteSqlFile(path, qint64(megabytes) * MegaByte);
        prompt->File = path.toStdString();
        const TFigures open = Measure(0, [&] { window->actFileOpen->trigger(); });
        std::printf("editor_file_%dmb_open_a11y_ms: %.2f\n", megabytes, open.Ms);
        std::printf("editor_file_%dmb_open_a11y_ui_gap_max_ms: %.2f\n", megabytes, open.GapMs);
        TSynEdit* editor = window->Editor;
        Press(editor, Qt::Key_End, Qt::ControlModifier);
        Press(editor, Qt::Key_Return, Qt::NoModifier, "\r");
        Settle();
        std::printf("editor_file_%dmb_key_near_end_a11y_ms: %.2f\n", megabytes,
                    MedianKeyMs(editor, 10));
        window->close();
        QApplication::processEvents();
        return 0;
    }
    // Sizes in megabytes may be named on the command line.
    std::vector<int> sizes{25, 50, 100, 200};
    if (argc > 1)
        sizes.assign(std::atoi(argv[1]) > 0 ? 1 : 0, std::atoi(argv[1]));
    for (const int megabytes : sizes) {
        const QString path = folder.path() + QString("/dump%1.sql").arg(megabytes);
        const qint64 size = qint64(megabytes) * MegaByte;
        WriteSqlFile(path, size);
        const double plainMs = PlainReadWriteMs(path);
        prompt->File = path.toStdString();
        const TFigures open = Measure(size, [&] { window->actFileOpen->trigger(); });
        TSynEdit* editor = window->Editor;
        Press(editor, Qt::Key_End, Qt::ControlModifier);
        const double firstKeyMs = KeyMs(editor, Qt::Key_Return, "\r");
        Settle();
        constexpr int Keys = 10;
        const double keyMs = MedianKeyMs(editor, Keys);
        Settle();
        const TFigures save = Measure(size, [&] { Press(editor, Qt::Key_S, Qt::ControlModifier); });
        if (QFile(path).size() != size + 1 + Keys || !errors.empty()) {
            std::fprintf(stderr, "the save did not write the file: %s\n",
                         errors.empty() ? "" : errors.front().c_str());
            return 1;
        }
        const auto line = [megabytes](const char* name, double value) {
            std::printf("editor_file_%dmb_%s: %.2f\n", megabytes, name, value);
        };
        line("open_ms", open.Ms);
        line("open_ui_gap_max_ms", open.GapMs);
        line("open_peak_memory_over_file", open.PeakOverFile);
        line("save_ms", save.Ms);
        line("save_ui_gap_max_ms", save.GapMs);
        line("save_peak_memory_over_file", save.PeakOverFile);
        line("first_key_ms", firstKeyMs);
        line("key_near_end_ms", keyMs);
        line("plain_read_write_ms", plainMs);
        std::fflush(stdout);
        window->actFileClose->trigger();
        Settle();
        QFile::remove(path);
    }

    // Typing at the end of one line of 1 MB.
    const QString longLine = folder.path() + "/one_line.sql";
    {
        QFile file(longLine);
        file.open(QIODevice::WriteOnly);
        QByteArray values = "INSERT INTO t VALUES ";
        while (values.size() < MegaByte)
            values += "(1, 'abc'), ";
        file.write(values);
    }
    prompt->File = longLine.toStdString();
    window->actFileOpen->trigger();
    Settle();
    TSynEdit* editor = window->Editor;
    Press(editor, Qt::Key_End, Qt::ControlModifier);
    std::printf("editor_1mb_line_key_ms: %.2f\n", MedianKeyMs(editor, 20));
    std::printf("editor_1mb_line_idle_cpu_percent: %.2f\n", IdleCpuPercent());
    std::fflush(stdout);
    window->close();
    QApplication::processEvents();
    if (std::find(sizes.begin(), sizes.end(), 200) != sizes.end())
        PrintOpenWithAssistiveTechnology(argv[0]);
    return 0;
}
