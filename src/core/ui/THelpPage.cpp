/*
 * Builds the help page's file address from the program folder and opens it through an installed
 * opener or, when none is set, through QDesktopServices. The opener is a function-local static
 * that SetOpener swaps. Each failure is shown through ErrorBox, not thrown.
 */
#include "core/ui/THelpPage.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "core/settings/TPreferences.h"
#include "core/ui/ErrorBox.h"

namespace
{

THelpPage::Opener& CurrentOpener()
{
    static THelpPage::Opener opener;
    return opener;
}

QString PagePath()
{
    // ProgramFolder is joined as it stands, so it must end in a separator for the file to be
    // found.
    return QString::fromStdString(TPreferences::Instance()->ProgramFolder) + THelpPage::File;
}

} // namespace

QUrl THelpPage::Address(const QString& anchor)
{
    QUrl address = QUrl::fromLocalFile(PagePath());
    // An empty anchor leaves no fragment, so the page opens at its top; "editor-keys" gives
    // ".../help/index.html#editor-keys".
    if (!anchor.isEmpty())
        address.setFragment(anchor);
    return address;
}

void THelpPage::Open(const QString& anchor)
{
    // A missing file, or a folder at that path, stops here with its own message, before any
    // browser is started.
    if (!QFileInfo(PagePath()).isFile()) {
        ErrorBox::Show(AnsiString("Help file cannot be found:\n") + File, "Error");
        return;
    }
    const QUrl address = Address(anchor);
    const bool opened =
        CurrentOpener() ? CurrentOpener()(address) : QDesktopServices::openUrl(address);
    if (!opened)
        ErrorBox::Show("Help file cannot be opened: no web browser could be started.\n" +
                           PagePath().toStdString(),
                       "Error");
}

THelpPage::Opener THelpPage::SetOpener(Opener opener)
{
    // std::exchange stores the new opener and returns the old one, so a caller can put it back
    // afterwards.
    return std::exchange(CurrentOpener(), std::move(opener));
}
