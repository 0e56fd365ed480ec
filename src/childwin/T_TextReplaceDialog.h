#pragma once

#include "childwin/T_TextSearchDialog.h"

// The search dialog with a replacement text and its history, and "Replace All".
class T_TextReplaceDialog : public T_TextSearchDialog
{
    Q_OBJECT

  public:
    explicit T_TextReplaceDialog(QWidget* owner);

    TTypedText Replacement() const;
    void SetReplacement(const TTypedText& replacement);

    void cbSearchTextChange() override;
    void FormCloseQuery(int result) override;
};
