/*
 * Gathers the Add column dialog's fields into TColumnEntries, and TAddColumnStatement turns them
 * into the ALTER plus, where the server sets comments by a statement of its own, a second comment
 * statement. The base dialog runs SQLText; once the ALTER has run the dialog closes, and a failure
 * of the following comment is reported with the column named as added. The type list comes from
 * the dialect's data types, one per line.
 */
#include "browser/T_dlgAddColumn.h"

#include <QStringList>

#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgAddColumn.h"

namespace
{

// Qt text is converted to the program's string through std::string, as UTF-8.
AnsiString TextOf(const QString& text)
{
    return text.toStdString();
}

} // namespace

T_dlgAddColumn::T_dlgAddColumn(QWidget* owner, const AnsiString& table,
                               TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgAddColumn>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Column properties");
    resize(349, 393);

    ui->edtTableName->setText(QString::fromStdString(table));
    ui->cbDataType->clear();
    // Without a dialect the type box stays empty; blank lines are skipped, and no type is picked
    // until the user chooses one.
    if (Connection->SQL)
        ui->cbDataType->addItems(QString::fromStdString(Connection->SQL->GetDataTypes())
                                     .split('\n', Qt::SkipEmptyParts));
    ui->cbDataType->setCurrentIndex(-1);
    // The comment field is enabled only where the server has some comment form.
    const bool takesComment =
        TAddColumnStatement::CommentForm(Connection->GetServerType()) != TCommentForm::None;
    ui->edtComment->setEnabled(takesComment);
    ui->lblComment->setEnabled(takesComment);
    RoomForName(ui->edtConstraint);
    connect(ui->btnSuggest, &QPushButton::clicked, this,
            Guarded(this, &T_dlgAddColumn::btnSuggestClick));
}

T_dlgAddColumn::~T_dlgAddColumn() = default;

TColumnEntries T_dlgAddColumn::Entries() const
{
    TColumnEntries entries;
    entries.Table = TextOf(ui->edtTableName->text());
    entries.Column = TextOf(ui->edtColumnName->text());
    entries.DataType = TextOf(ui->cbDataType->currentText());
    entries.Length = TextOf(ui->cbLength->currentText());
    entries.Precision = TextOf(ui->cbPrecision->currentText());
    entries.Default = TextOf(ui->edtDefaultData->text());
    entries.NotNull = ui->cbNotNull->isChecked();
    entries.Condition = TextOf(ui->edtCondition->text());
    entries.ConstraintName = TextOf(ui->edtConstraint->text());
    // Text left in a disabled comment box is dropped, so a server without comments is never sent
    // one.
    entries.Comment = ui->edtComment->isEnabled() ? TextOf(ui->edtComment->text()) : "";
    return entries;
}

// The comment, where the server takes it as a statement of its own, follows the ALTER.
void T_dlgAddColumn::BuildSQL()
{
    const TColumnEntries entries = Entries();
    const ServerType server = Connection->GetServerType();
    const AnsiString statement = TAddColumnStatement::Build(*Connection->SQL, server, entries);
    // An empty build leaves SQLText and SeveralStatements as they were.
    if (statement.empty())
        return;
    const AnsiString comment =
        TAddColumnStatement::CommentStatement(*Connection->SQL, server, entries);
    // Set on every build, so rebuilding without a comment clears it.
    SeveralStatements = !comment.empty();
    SQLText = SeveralStatements ? FollowedBy(statement, comment) : statement;
}

// The column exists from here on: the dialog closes whatever the comment does, so that a
// second Execute cannot try to add it again.
void T_dlgAddColumn::StatementRan()
{
    reject();
}

AnsiString T_dlgAddColumn::FollowingFailed(const AnsiString& error) const
{
    const TColumnEntries entries = Entries();
    // Built from the fields as they stand now, naming the column, its table and the server's
    // error.
    return "The column " + entries.Column + " was added to " + entries.Table +
           ", but its comment could not be set: " + error;
}

void T_dlgAddColumn::btnSuggestClick()
{
    // The name is suggested from the table and column fields as typed, whether or not a column
    // name has been entered.
    ui->edtConstraint->setText(QString::fromStdString(TAddColumnStatement::SuggestConstraintName(
        TextOf(ui->edtTableName->text()), TextOf(ui->edtColumnName->text()))));
}
