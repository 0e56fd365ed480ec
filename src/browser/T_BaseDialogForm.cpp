/*
 * Base dialog for composing statements. The constructor wires the buttons, and Preview, Execute
 * and Schedule each call the descendant's BuildSQL before doing anything else. Execute splits the
 * text with Statements when SeveralStatements is set, runs the first statement, calls StatementRan
 * (which accepts the dialog), then runs the others on the same query, rewording a later failure
 * through FollowingFailed. The job dialog is one process-wide function installed through
 * SetJobDialog. On the first show, the Tab order and initial focus are arranged.
 */
#include "browser/T_BaseDialogForm.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include "browser/TModalRunner.h"
#include "browser/TPreviewRun.h"
#include "browser/TTypedName.h"
#include "browser/T_dlgSQLPreview.h"
#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "ui_T_BaseDialogForm.h"

namespace
{

// The pictures of the Preview and Schedule buttons in the shared list.
constexpr int PreviewPicture = 1;
constexpr int SchedulePicture = 37;
// A button that shows its picture alone.
constexpr int PictureButtonWidth = 25;

T_BaseDialogForm::TJobDialog& InstalledJobDialog()
{
    // The function-local static gives every dialog the same job dialog, built on first use and
    // empty until SetJobDialog fills it.
    static T_BaseDialogForm::TJobDialog dialog;
    return dialog;
}

} // namespace

void T_BaseDialogForm::SetJobDialog(TJobDialog dialog)
{
    InstalledJobDialog() = std::move(dialog);
}

T_BaseDialogForm::T_BaseDialogForm(QWidget* owner, TManagedConnection* connection)
    : QDialog(owner), Connection(connection), base(std::make_unique<Ui::T_BaseDialogForm>())
{
    base->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    TFixedDialogSize::Keep(this);
    // Schedule shows only when there is a connection and it is Oracle; a null connection hides it.
    base->btnSchedule->setVisible(connection && connection->GetServerType() == stype::Oracle);
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    base->btnPreview->setIcon(pictures.Icon(PreviewPicture));
    base->btnSchedule->setIcon(pictures.Icon(SchedulePicture));
    connect(base->btnPreview, &QPushButton::clicked, this,
            Guarded(this, &T_BaseDialogForm::btnPreviewClick));
    connect(base->btnSchedule, &QPushButton::clicked, this,
            Guarded(this, &T_BaseDialogForm::btnScheduleClick));
    connect(base->btnExecute, &QPushButton::clicked, this, Guarded([this] { btnExecuteClick(); }));
    // Cancel closes without calling BuildSQL.
    connect(base->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

T_BaseDialogForm::~T_BaseDialogForm() = default;

QWidget* T_BaseDialogForm::Panel() const
{
    return base->Panel;
}

void T_BaseDialogForm::showEvent(QShowEvent* event)
{
    // The flag limits this setup to the first show, so a later show keeps whatever focus the user
    // left.
    if (!shown_) {
        shown_ = true;
        ButtonsLastInTabOrder();
        // A descendant may have chosen a field of its own.
        if (!focusWidget() || !Panel()->isAncestorOf(focusWidget()))
            FirstField()->setFocus(Qt::TabFocusReason);
    }
    QDialog::showEvent(event);
}

QWidget* T_BaseDialogForm::FirstField()
{
    // The loop walks the focus chain from the dialog until it comes back to it. It takes the first
    // panel widget that accepts Tab focus, is enabled and visible, and has no focus proxy, falling
    // back to Execute.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain())
        if (Panel()->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(this) && !next->focusProxy())
            return next;
    return base->btnExecute;
}

void T_BaseDialogForm::ButtonsLastInTabOrder()
{
    QWidget* last = nullptr;
    // The loop finds the last panel widget in the focus chain; the four buttons are then chained
    // after it in order. A panel with no such widget leaves the order untouched.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain())
        if (Panel()->isAncestorOf(next))
            last = next;
    if (!last)
        return;
    for (QWidget* button :
         {static_cast<QWidget*>(base->btnPreview), static_cast<QWidget*>(base->btnSchedule),
          static_cast<QWidget*>(base->btnExecute), static_cast<QWidget*>(base->btnCancel)}) {
        setTabOrder(last, button);
        last = button;
    }
}

// The caption goes to the hint; its key stays the button's.
void T_BaseDialogForm::PicturesOnlyOnPreviewAndSchedule()
{
    for (QPushButton* button : {base->btnPreview, base->btnSchedule}) {
        const QString caption = button->text();
        // "&Preview" gives the hint "Preview", and its mnemonic Alt+P stays on the button through
        // setShortcut.
        button->setToolTip(QString(caption).remove('&'));
        button->setText("");
        button->setShortcut(QKeySequence::mnemonic(caption));
        button->setFixedWidth(PictureButtonWidth);
    }
}

QWidget* T_BaseDialogForm::NewContent()
{
    auto* content = new QWidget(Panel());
    // The layout is created with Panel as its parent, so it becomes Panel's layout; its zero
    // margins let the content fill the panel.
    auto* layout = new QVBoxLayout(Panel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return content;
}

void T_BaseDialogForm::btnPreviewClick()
{
    // The preview gets the text as shown (masked) plus the Unmask callback for running it. An
    // Accepted result means the preview ran it, so StatementRan follows.
    BuildSQL();
    T_dlgSQLPreview preview(this, SQLText, Connection);
    preview.Unmask = [this](const AnsiString& text) { return Unmasked(text); };
    preview.Script = SeveralStatements;
    if (TModalRunner::Exec(preview) == QDialog::Accepted)
        StatementRan();
}

// The dialog closes only after a good run of the first statement: its failure leaves it open
// with its entries; the dialog has done its work when a statement after it fails.
void T_BaseDialogForm::btnExecuteClick()
{
    BuildSQL();
    // Empty text is refused before splitting. Statements never returns an empty vector, so front()
    // below always has an element.
    TPreviewRun::RefuseEmpty(SQLText);
    const std::vector<AnsiString> statements = Statements(Unmasked(SQLText));
    const std::shared_ptr<IBaseQuery> query = NewQuery(Connection, false);
    // A failure of the first statement propagates before StatementRan, so the dialog stays open
    // with its entries.
    TStatementWait::ExecSQL(*query, statements.front());
    StatementRan();
    for (auto following = statements.begin() + 1; following != statements.end(); ++following)
        try {
            TStatementWait::ExecSQL(*query, *following);
        } catch (const std::exception& e) {
            throw Exception(FollowingFailed(e.what()));
        }
}

std::vector<AnsiString> T_BaseDialogForm::Statements(const AnsiString& text) const
{
    if (!SeveralStatements)
        return {text};
    std::vector<AnsiString> statements;
    for (TPreviewRun::TPiece& piece : TPreviewRun::Pieces(text, Connection->Syntax()))
        statements.push_back(std::move(piece.Text));
    // If splitting finds no pieces, the whole text is run as one statement.
    return statements.empty() ? std::vector<AnsiString>{text} : statements;
}

void T_BaseDialogForm::RoomForName(QLineEdit* box)
{
    constexpr int Characters = 36;
    // For example, an average character width of 7 gives 36 * 7 + 12 = 264 pixels.
    box->setMinimumWidth(Characters * box->fontMetrics().averageCharWidth() + 12);
}

AnsiString T_BaseDialogForm::StoredName(const QLineEdit* typed) const
{
    // The text is trimmed before folding, so " Emp " on PostgreSQL becomes "emp".
    return TTypedName::Stored(Connection->GetServerType(), typed->text().trimmed().toStdString());
}

AnsiString T_BaseDialogForm::FollowedBy(const AnsiString& statement, const AnsiString& next)
{
    // Trailing blanks and any run of ";" are stripped and exactly one ";" is added. For example,
    // "A;; " and "B" give "A;\nB;".
    const auto ended = [](const AnsiString& text) {
        QString trimmed = QString::fromStdString(text).trimmed();
        while (trimmed.endsWith(';'))
            trimmed = trimmed.chopped(1).trimmed();
        return trimmed.toStdString() + ";";
    };
    return ended(statement) + "\n" + ended(next);
}

void T_BaseDialogForm::StatementRan()
{
    accept();
}

AnsiString T_BaseDialogForm::FollowingFailed(const AnsiString& error) const
{
    return "The statement ran, but the one after it failed: " + error;
}

void T_BaseDialogForm::btnScheduleClick()
{
    BuildSQL();
    // A difference between the unmasked and shown text means a secret was masked, so scheduling is
    // refused. With no job dialog installed, nothing else happens.
    if (Unmasked(SQLText) != SQLText)
        throw Exception("A statement with a password cannot be scheduled: the job's code would "
                        "keep the password readable on the server.");
    if (InstalledJobDialog())
        InstalledJobDialog()(this, Connection, SQLText);
}
