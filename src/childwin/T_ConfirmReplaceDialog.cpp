/*
 * Asks whether to replace one match and puts itself beside that match. Each of the four buttons
 * ends the modal loop with its own TAnswer value. Prepare sets the question's text, sizes the
 * dialog to fit it, and moves it to the point PlaceFor works out from the editor's area and the
 * match's position.
 */
#include "childwin/T_ConfirmReplaceDialog.h"

#include <QStyle>

#include "ui_T_ConfirmReplaceDialog.h"

T_ConfirmReplaceDialog::T_ConfirmReplaceDialog(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_ConfirmReplaceDialog>())
{
    ui->setupUi(this);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // Each button closes the dialog with its own answer value, so exec() returns Yes, No, Cancel
    // or YesToAll.
    const std::pair<QPushButton*, TAnswer> answers[] = {{ui->btnReplace, Yes},
                                                        {ui->btnSkip, No},
                                                        {ui->btnCancel, Cancel},
                                                        {ui->btnReplaceAll, YesToAll}};
    for (const auto& [button, answer] : answers)
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
}

T_ConfirmReplaceDialog::~T_ConfirmReplaceDialog() = default;

QPoint T_ConfirmReplaceDialog::PlaceFor(const QSize& dialog, const QRect& editor, int x, int y1,
                                        int y2)
{
    const int w = editor.width();
    const int h = editor.height();
    // For example, with an editor at left 100 and width 400, a dialog 500 wide gets left = 100 -
    // 50 = 50, centred over the editor. A dialog 200 wide at x 350 would end at 550, past 500, so
    // it moves to left 300 and ends at the editor's right edge.
    int left = x;
    if (dialog.width() >= w)
        left = editor.left() - (dialog.width() - w) / 2;
    else if (left + dialog.width() > editor.left() + w)
        left = editor.left() + w - dialog.width();
    // For example, with the editor at top 0 and height 300, a match whose bottom is 250 is below
    // 200, so the dialog goes 4 pixels above the match; otherwise it goes 4 pixels below it.
    const int top = y2 > editor.top() + h * 2 / 3 ? y1 - dialog.height() - 4 : y2 + 4;
    return {left, top};
}

void T_ConfirmReplaceDialog::Prepare(const QRect& editor, int x, int y1, int y2,
                                     const QString& searchText)
{
    ui->lblConfirmation->setText("Replace this occurence of '" + searchText + "'?");
    // The size must fit the new question text before PlaceFor uses size().
    adjustSize();
    move(PlaceFor(size(), editor, x, y1, y2));
}
