// The peer of the start-up figures: a minimal Qt main window (a menu, a toolbar, a status bar
// and an empty MDI area) that prints "shown 0" once it is shown and ends, as the program does
// under its start probe.
#include <cstdio>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace
{
class TMinimalWindow : public QMainWindow
{
  public:
    TMinimalWindow()
    {
        menuBar()->addMenu("&File")->addAction("E&xit", this, &QWidget::close);
        addToolBar("Main")->addAction("Connect");
        setCentralWidget(new QMdiArea(this));
        statusBar()->showMessage("Ready");
    }

  protected:
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        std::printf("shown 0\n");
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TMinimalWindow window;
    window.show();
    return application.exec();
}
