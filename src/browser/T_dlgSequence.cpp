/*
 * Builds a CREATE SEQUENCE statement from the dialog's fields, shaped for each server. The
 * constructor limits the number boxes and hides or disables the options the server does not take.
 * BuildSQL reads the fields into TSequenceEntries, writes the typed name for the server and passes
 * both to Statement, whose text becomes SQLText.
 */
#include "browser/T_dlgSequence.h"

#include "browser/TNumberEdit.h"
#include "browser/TTypedName.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "ui_T_dlgSequence.h"

namespace
{

// Adds an indented clause only for a non-empty value, so an empty field leaves the value to the
// server. For example, Line("CACHE ", "20") gives "\n  CACHE 20" and Line("CACHE ", "") gives "".
AnsiString Line(const AnsiString& keyword, const AnsiString& value)
{
    return value.empty() ? "" : "\n  " + keyword + value;
}

// Like Line, but an empty value writes the none keyword instead; for example, LineOr("CACHE ", "",
// "NOCACHE") gives "\n  NOCACHE".
AnsiString LineOr(const AnsiString& keyword, const AnsiString& value, const AnsiString& none)
{
    return value.empty() ? "\n  " + none : "\n  " + keyword + value;
}

} // namespace

T_dlgSequence::T_dlgSequence(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgSequence>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Sequence properties");
    resize(419, 188);
    // Start, step and bounds get true and the cache gets false, following the rule that signed
    // input goes where a value may be negative.
    for (QLineEdit* edit : {ui->edtStart, ui->edtIncrement, ui->edtMin, ui->edtMax})
        TNumberEdit::AcceptIntegers(edit, true);
    TNumberEdit::AcceptIntegers(ui->edtCache, false);
    const ServerType server = connection->GetServerType();
    // PostgreSQL and Firebird write neither cycling nor ordering here.
    const bool cycles =
        server != stype::Firebird &&
        !(server == stype::PostgreSQL && connection->GetConnection()->ServerVersionAtLeast(7, 5));
    ui->cbCycle->setVisible(cycles);
    ui->cbOrder->setVisible(cycles);
    // Firebird keeps a start and a step alone.
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->edtMin), static_cast<QWidget*>(ui->lblMin),
          static_cast<QWidget*>(ui->edtMax), static_cast<QWidget*>(ui->lblMax),
          static_cast<QWidget*>(ui->edtCache), static_cast<QWidget*>(ui->lblCache)})
        widget->setEnabled(server != stype::Firebird);
}

T_dlgSequence::~T_dlgSequence() = default;

AnsiString T_dlgSequence::Statement(ServerType server, const AnsiString& name,
                                    const TSequenceEntries& e)
{
    // An empty name gives an empty statement, whatever the entries hold.
    if (name.empty())
        return "";
    const AnsiString head = "CREATE SEQUENCE " + name;
    if (server == stype::PostgreSQL)
        return head + Line("START ", e.Start) + Line("INCREMENT ", e.Increment) +
               Line("MINVALUE ", e.Min) + Line("MAXVALUE ", e.Max) + Line("CACHE ", e.Cache);
    if (server == stype::Firebird)
        return head + Line("START WITH ", e.Start) + Line("INCREMENT BY ", e.Increment);
    // Any other server gets every clause. For example, with only start 1 filled it writes START
    // WITH 1, INCREMENT BY omitted, then NOMINVALUE, NOMAXVALUE, NOCACHE, NOCYCLE and NOORDER,
    // each on its own indented line.
    return head + Line("START WITH ", e.Start) + Line("INCREMENT BY ", e.Increment) +
           LineOr("MINVALUE ", e.Min, "NOMINVALUE") + LineOr("MAXVALUE ", e.Max, "NOMAXVALUE") +
           LineOr("CACHE ", e.Cache, "NOCACHE") + (e.Cycle ? "\n  CYCLE" : "\n  NOCYCLE") +
           (e.Order ? "\n  ORDER" : "\n  NOORDER");
}

AnsiString T_dlgSequence::NewName() const
{
    return StoredName(ui->edtName);
}

void T_dlgSequence::BuildSQL()
{
    const AnsiString typed = ui->edtName->text().toStdString();
    // A hidden cbCycle or cbOrder gives false even when it is ticked.
    TSequenceEntries entries{typed,
                             ui->edtStart->text().toStdString(),
                             ui->edtIncrement->text().toStdString(),
                             ui->edtMin->text().toStdString(),
                             ui->edtMax->text().toStdString(),
                             ui->edtCache->text().toStdString(),
                             ui->cbCycle->isVisible() && ui->cbCycle->isChecked(),
                             ui->cbOrder->isVisible() && ui->cbOrder->isChecked()};
    const ServerType server = Connection->GetServerType();
    // An empty typed name stays empty, so Statement returns empty. Statement uses this written
    // name, not entries.Name, which keeps the raw typed text.
    SQLText = Statement(server,
                        typed.empty() ? "" : TTypedName::NewObject(*Connection->SQL, server, typed),
                        entries);
}
