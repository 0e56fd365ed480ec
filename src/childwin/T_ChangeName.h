#pragma once

#include <memory>

#include <QDialog>

#include "core/AnsiString.h"

namespace Ui
{
class T_ChangeName;
}

// Asks for one line of text: a password, a file name, an object name. The caller's variable
// is written only by OK, and only with a non-empty text; the caller reads the modal result.
class T_ChangeName : public QDialog
{
    Q_OBJECT

  public:
    T_ChangeName(QWidget* owner, AnsiString& value, const AnsiString& caption,
                 const AnsiString& label, bool password);
    ~T_ChangeName() override;

    void btnOKClick();

  private:
    std::unique_ptr<Ui::T_ChangeName> ui;
    AnsiString& value_;
};
