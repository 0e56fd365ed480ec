// A large file opens and saves a part at a time with the window alive: a box tells how far the
// work has come, and its Cancel stops it with nothing half done (no tab of part of the file, the
// file on disk as it was).
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "SQLEditorWindowFixture.h"
#include "core/ui/TProgressWait.h"

namespace
{

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Statements as a dump holds them, with a few characters beyond ASCII, to about the size.
QByteArray Dump(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 200);
    for (int row = 0; text.size() < size; ++row)
        text += "INSERT INTO \"Kunden\" (id, name) VALUES (" + QByteArray::number(row) +
                ", 'M\xC3\xBCller \xE2\x82\xAC " + QByteArray::number(row) + "');\r\n";
    return text;
}

// The box of the work the window is doing, as the user sees it while it runs; the user
// presses its Cancel once it shows some progress, when told to.
class TBoxWatcher
{
  public:
    explicit TBoxWatcher(bool cancel) : cancel_(cancel)
    {
        // Every round of events the work lets run.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    QString Caption;
    int MostProgress = 0;
    bool Cancelled = false;

  private:
    void Look()
    {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Caption = box->findChild<QLabel*>()->text();
        MostProgress = std::max(MostProgress, box->findChild<QProgressBar*>()->value());
        if (!cancel_ || Cancelled || MostProgress == 0)
            return;
        auto* button = box->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->text(), "Cancel");
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        ASSERT_TRUE(box->rect().contains(button->geometry()));
        Cancelled = true;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool cancel_;
    QTimer timer_;
};

class LargeFileOnDisplay : public SQLEditorWindowFixture
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        // The box at once and a round of events between every two parts: a few megabytes
        // show every step of the work.
        TProgressWait::SetPace(0, 0);
        path = folder.path() + "/dump.sql";
        bytes = Dump(6 * 1024 * 1024);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void TearDown() override
    {
        TProgressWait::SetPace(TProgressWait::ShowBoxAfterMs, TProgressWait::SliceMs);
        SQLEditorWindowFixture::TearDown();
    }

    void Open(TBoxWatcher& watcher)
    {
        prompt->Files = {path.toStdString()};
        window->actFileOpen->trigger();
        EXPECT_EQ(watcher.Caption, "Opening " + path + "...");
        EXPECT_GT(watcher.MostProgress, 0);
    }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int index = 0; index < window->TabSet->count(); ++index)
            texts << window->TabSet->tabText(index);
        return texts;
    }

    QString path;
    QByteArray bytes;
};

} // namespace

TEST_F(LargeFileOnDisplay, ACancelledOpenLeavesNoTabAndTheNextOpenReadsItWhole)
{
    OpenWindow();
    const QStringList before = TabTexts();
    const qsizetype editors = window->findChildren<TSynEdit*>().size();
    {
        TBoxWatcher watcher(true);
        Open(watcher);
        ASSERT_TRUE(watcher.Cancelled);
    }
    EXPECT_EQ(TabTexts(), before);
    EXPECT_EQ(window->findChildren<TSynEdit*>().size(), editors) << "no editor left over";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ReadBytes(path), bytes);

    TBoxWatcher watcher(false);
    Open(watcher);
    EXPECT_EQ(TabTexts(), before + QStringList{"dump"});
    EXPECT_EQ(window->TabFile(window->CurrentTab()).Path, path.toStdString());
    EXPECT_TRUE(window->Editor->Bytes() == std::string_view(bytes.constData(), bytes.size()));
    EXPECT_FALSE(window->Editor->isModified());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LargeFileOnDisplay, ACancelledSaveLeavesTheFileAsItWasAndTheTextInItsTab)
{
    OpenWindow();
    {
        TBoxWatcher watcher(false);
        Open(watcher);
    }
    QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
    Type("-- mine");
    {
        TBoxWatcher watcher(true);
        PressShortcut(Qt::Key_S);
        ASSERT_TRUE(watcher.Cancelled);
        EXPECT_EQ(watcher.Caption, "Saving " + path + "...");
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.quendralith-save"}, QDir::Files | QDir::Hidden),
              QStringList())
        << "no part of the new text left beside it";
    EXPECT_TRUE(window->Editor->isModified());

    TBoxWatcher watcher(false);
    PressShortcut(Qt::Key_S);
    EXPECT_GT(watcher.MostProgress, 0);
    EXPECT_EQ(ReadBytes(path), bytes + "-- mine");
    EXPECT_FALSE(window->Editor->isModified());
    EXPECT_TRUE(errors.empty()) << errors.front();
}
