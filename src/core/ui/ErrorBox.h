#pragma once

#include <functional>

#include "core/AnsiString.h"

// The one place that shows an error in a modal box, with the error icon or, for what the user
// is told rather than warned of, the information icon. The application shows a message box;
// tests install their own handler to see what would be shown.
namespace ErrorBox
{

using Handler = std::function<void(const AnsiString& message, const AnsiString& caption)>;

enum class TIcon { Error, Information };

void Show(const AnsiString& message, const AnsiString& caption = "Error",
          TIcon icon = TIcon::Error);
// The message as the application's own error box shows it: a "." is added when the last
// character sorts after "." (bytes compared unsigned).
AnsiString ApplicationText(const AnsiString& message);

// The caption of the information box that tells of a statement the user cancelled.
constexpr const char* CancelledCaption = "Information";

// Shows the error that is being handled, captioned with the application's title. A database
// error shows the server's own message, but one the user cancelled is told in an information
// box captioned CancelledCaption; an EInformation is told in an information box captioned
// "Error".
void ShowCurrentException();

// Installs a handler and returns the one it replaces; an empty handler restores the box.
Handler SetHandler(Handler handler);

} // namespace ErrorBox
