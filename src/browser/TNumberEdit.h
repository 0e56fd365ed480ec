#pragma once

class QLineEdit;

// What a dialog's number box takes as typed: whole numbers, with a sign where the value may be
// negative. Editing keys (backspace, delete, the arrows) work as in any box.
class TNumberEdit
{
  public:
    static void AcceptIntegers(QLineEdit* edit, bool signedValues);
};
