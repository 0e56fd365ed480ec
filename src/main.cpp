#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quendralith");
    QMessageBox::information(nullptr, "Quendralith",
                             "The workbench's windows are not built yet.");
    return 0;
}
