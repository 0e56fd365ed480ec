#pragma once

#include <functional>

#include <QString>
#include <QUrl>

// Opens a link caption with the desktop's handler. Only web and mail addresses are opened:
// a caption can never start a program, run a script or open a local file.
class TLinkOpener
{
  public:
    using Handler = std::function<void(const QUrl&)>;

    // The desktop's own handler (QDesktopServices::openUrl) unless one is given.
    explicit TLinkOpener(Handler handler = {});

    // A caption holding "@" is a mail address: "mailto:" + caption; any other is used as is.
    static QUrl AddressOf(const QString& caption);
    // http, https and mailto addresses.
    static bool IsAllowed(const QUrl& address);

    // False, opening nothing, when the caption's address is not allowed.
    bool Open(const QString& caption) const;

  private:
    Handler handler_;
};
