/*
 * Turns a link caption into a URL, refuses all but mailto and http or https addresses with a host,
 * and passes the rest to a handler, the desktop's by default.
 */
#include "shell/TLinkOpener.h"

#include <QDesktopServices>

TLinkOpener::TLinkOpener(Handler handler) : handler_(std::move(handler))
{
    if (!handler_)
        handler_ = [](const QUrl& address) { QDesktopServices::openUrl(address); };
}

QUrl TLinkOpener::AddressOf(const QString& caption)
{
    // StrictMode makes a malformed caption invalid, so IsAllowed refuses it.
    return QUrl(caption.contains('@') ? "mailto:" + caption : caption, QUrl::StrictMode);
}

bool TLinkOpener::IsAllowed(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    const bool web = (scheme == "http" || scheme == "https") && !address.host().isEmpty();
    return address.isValid() && (web || scheme == "mailto");
}

bool TLinkOpener::Open(const QString& caption) const
{
    const QUrl address = AddressOf(caption);
    if (!IsAllowed(address))
        return false;
    handler_(address);
    return true;
}
