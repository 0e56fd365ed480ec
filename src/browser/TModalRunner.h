#pragma once

#include <functional>

class QDialog;

// Shows a dialog modally. The application runs the dialog's own loop; tests install a runner
// that works the dialog as a user would and returns its result.
class TModalRunner
{
  public:
    using TRunner = std::function<int(QDialog& dialog)>;

    static int Exec(QDialog& dialog);
    // Installs a runner and returns the one it replaces; an empty one restores the loop.
    static TRunner SetRunner(TRunner runner);
};
