/*
 * Shows the tip at CurrentTip from Tips in a modal dialog that is built afresh on each Execute,
 * with a check box that holds ShowOnStartup and a button that steps to the next tip. The dialog
 * lives on the stack and owns every widget and layout made here, so all of them are freed when
 * Execute returns. Next Tip changes CurrentTip itself, so the tip reached stays for the next call.
 * After the dialog closes, the check box's state goes back to ShowOnStartup and CloseDialog is
 * emitted.
 */
#include "shell/TTips.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ui/TFixedDialogSize.h"

namespace
{
QString TipText(const QStringList& tips, int index)
{
    // An index out of range, such as the initial -1, gives an empty text instead of a failed
    // lookup.
    return index >= 0 && index < tips.size() ? tips.at(index) : QString();
}
} // namespace

TTips::TTips(QObject* parent) : QObject(parent)
{
    setObjectName("Tips");
}

void TTips::Execute(QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setObjectName("TipDialog");
    dialog.setWindowTitle("Tip of the Day");
    TFixedDialogSize::Keep(&dialog);

    auto* glyph = new QLabel(&dialog);
    const int glyphSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    glyph->setPixmap(
        dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(glyphSize));
    glyph->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel("Did you know...", &dialog);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* tip = new QLabel(TipText(Tips, CurrentTip), &dialog);
    tip->setObjectName("lblTip");
    tip->setWordWrap(true);
    // Plain text keeps a tip's characters from being read as rich-text markup.
    tip->setTextFormat(Qt::PlainText);
    tip->setMinimumSize(360, 90);
    tip->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* showOnStartup = new QCheckBox("&Show tips on startup", &dialog);
    showOnStartup->setObjectName("chkShowOnStartup");
    showOnStartup->setChecked(ShowOnStartup);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* next = buttons->addButton("&Next Tip", QDialogButtonBox::ActionRole);
    next->setObjectName("btnNextTip");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("btnClose");
    // As the default button, Close answers the Enter key.
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The dialog is the connection's context, so the lambda runs only while the dialog and the
    // captured label exist.
    connect(next, &QPushButton::clicked, &dialog, [this, tip] {
        if (Tips.isEmpty())
            return;
        // From -1 the first click shows tip 0; with three tips, a click at tip 2 gives (2 + 1) % 3
        // = 0 and wraps around.
        CurrentTip = (CurrentTip + 1) % Tips.size();
        tip->setText(TipText(Tips, CurrentTip));
    });

    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(tip, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(glyph);
    body->addLayout(text, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body, 1);
    layout->addWidget(showOnStartup);
    layout->addWidget(buttons);

    dialog.exec();
    // The box is read after exec returns, so its state counts whether Close, Esc or the window's
    // button ended the dialog.
    ShowOnStartup = showOnStartup->isChecked();
    emit CloseDialog();
}
