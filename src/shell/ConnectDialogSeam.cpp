#include "shell/ConnectDialogSeam.h"

// Stand-in until the connect dialog arrives: the start goes on without a connection.
void ShowConnectDialog(QWidget*) {}
