/*
 * All dialogs share one runner slot: when a runner is installed it handles every dialog, and
 * otherwise the dialog runs its own exec loop.
 */
#include "browser/TModalRunner.h"

#include <QDialog>

namespace
{

TModalRunner::TRunner& Installed()
{
    static TModalRunner::TRunner runner;
    return runner;
}

} // namespace

int TModalRunner::Exec(QDialog& dialog)
{
    if (Installed())
        return Installed()(dialog);
    return dialog.exec();
}

TModalRunner::TRunner TModalRunner::SetRunner(TRunner runner)
{
    TRunner previous = std::move(Installed());
    Installed() = std::move(runner);
    return previous;
}
