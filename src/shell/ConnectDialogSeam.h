#pragma once

class QWidget;

// Shows the connect dialog modally; an OK that succeeded has opened the connection, made it
// current and saved the login; Cancel changes nothing.
void ShowConnectDialog(QWidget* owner);
