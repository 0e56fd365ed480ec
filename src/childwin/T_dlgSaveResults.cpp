/*
 * Saves a result's rows to a file in one of six formats: INSERT statements into a table named from
 * the connection's list, comma-, tab- or other-character-delimited text, an HTML page, or XML. The
 * constructor fills the table list, shows which rows the grid picks, and ties the format buttons
 * to the controls that apply to each format. OK checks the inputs and then calls Write. Write
 * builds the options, loads the page template for HTML, orders sorted or filtered rows, exports
 * under a wait that can be cancelled, and reports any rows left out.
 */
#include "childwin/T_dlgSaveResults.h"

#include <cstdint>
#include <optional>

#include <QFile>
#include <QFileDialog>

#include "childwin/TDataSetExportRows.h"
#include "childwin/TGridRecords.h"
#include "childwin/TPartialExport.h"
#include "core/TScopeExit.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/text/TStrings.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgSaveResults.h"

namespace
{

QList<QRadioButton*> FormatButtons(const Ui::T_dlgSaveResults& ui)
{
    // Format and SetFormat take each button's index as its TExportFormat value, so this order must
    // follow that enumeration.
    return {ui.rbInserts, ui.rbComma, ui.rbTab, ui.rbOther, ui.rbHtml, ui.rbXml};
}

// saveFilter_ indexes this list: 0 is text, 1 is HTML and 2 is XML.
const char* const SaveFilters[] = {"Text files (*.txt)", "Web page (*.htm *.html)",
                                   "XML files (*.xml)", "All files (*)"};

} // namespace

T_dlgSaveResults::T_dlgSaveResults(QWidget* owner, const AnsiString& table, TDataSet* data,
                                   TManagedConnection* connection, TDataGridProxy* view)
    : QDialog(owner), Connection(connection), DataSet(data), View(view),
      ui(std::make_unique<Ui::T_dlgSaveResults>())
{
    ui->setupUi(this);
    TFixedDialogSize::Keep(this);
    FillTables(table);
    const AnsiString picking = data ? TGridRecords(*data, view).Picking() : AnsiString();
    ui->lblRows->setText(QString::fromStdString(picking));
    // Without a data set, the text is empty and the label stays hidden.
    ui->lblRows->setVisible(!picking.empty());
    for (QRadioButton* button : FormatButtons(*ui))
        connect(button, &QRadioButton::toggled, this, [this] { rgDataFormatClick(); });
    connect(ui->btnPath, &QToolButton::clicked, this, [this] { btnPathClick(); });
    connect(ui->OKBtn, &QPushButton::clicked, this, Guarded(this, &T_dlgSaveResults::OKBtnClick));
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // This runs once at the start so the shown controls match the button that starts checked.
    rgDataFormatClick();
}

void T_dlgSaveResults::FillTables(const AnsiString& table)
{
    TStrings tables;
    bool listed = true;
    // The rows held are saved without the server: a list that cannot be read (a server
    // stopped) leaves the name to be typed.
    try {
        // With no connection or no SQL object, the list stays empty and listed stays true, so no
        // name is typed in.
        if (Connection && Connection->SQL)
            TStatementWait::Run([&] { Connection->SQL->FillTableNames(&tables); });
    } catch (const std::exception&) {
        listed = false;
    }
    for (int i = 0; i < tables.Count(); ++i)
        ui->cmbTables->addItem(QString::fromStdString(tables[i]));
    // Only the part after the first dot is kept, so "sales.orders" proposes "orders"; a name
    // without a dot is used whole.
    const auto dot = table.find('.');
    const QString proposed =
        QString::fromStdString(dot == AnsiString::npos ? table : table.substr(dot + 1));
    ui->cmbTables->setCurrentIndex(
        proposed.isEmpty() ? -1 : ui->cmbTables->findText(proposed, Qt::MatchFixedString));
    if (!listed)
        ui->cmbTables->setEditText(proposed);
}

T_dlgSaveResults::~T_dlgSaveResults() = default;

TExportFormat T_dlgSaveResults::Format() const
{
    const auto buttons = FormatButtons(*ui);
    // The first checked button wins; if none is checked, the format is Inserts.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return TExportFormat(i);
    return TExportFormat::Inserts;
}

void T_dlgSaveResults::SetFormat(TExportFormat format)
{
    FormatButtons(*ui)[int(format)]->setChecked(true);
}

void T_dlgSaveResults::rgDataFormatClick()
{
    const bool inserts = Format() == TExportFormat::Inserts;
    ui->lblTables->setVisible(inserts);
    ui->cmbTables->setVisible(inserts);
    ui->cbHeader->setVisible(!inserts);
}

void T_dlgSaveResults::btnPathClick()
{
    // INSERT statements keep the extension and filter chosen last (text files at first).
    const TExportFormat format = Format();
    // These are members, so after HTML a later Inserts choice still opens with the "html" suffix
    // and the web page filter.
    if (format == TExportFormat::Html) {
        saveSuffix_ = "html";
        saveFilter_ = 1;
    } else if (format == TExportFormat::Xml) {
        saveSuffix_ = "xml";
        saveFilter_ = 2;
    } else if (format != TExportFormat::Inserts) {
        saveSuffix_ = "txt";
        saveFilter_ = 0;
    }
    QFileDialog dialog(this, "Save As");
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const char* filter : SaveFilters)
        filters << filter;
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(saveSuffix_);
    dialog.selectNameFilter(filters[saveFilter_]);
    // A cancelled dialog or an empty selection leaves the filename as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui->edtFilename->setText(dialog.selectedFiles().front());
}

void T_dlgSaveResults::OKBtnClick()
{
    // With no open data there is nothing to write, and the dialog just closes as accepted.
    if (!DataSet || !DataSet->Active()) {
        accept();
        return;
    }
    if (ui->edtFilename->text().isEmpty()) {
        ErrorBox::Show("Filename must be specified.", TConfig::ApplicationTitle);
        return;
    }
    // This check closes the dialog as rejected after the message, while the other checks keep it
    // open for correction.
    if (Format() == TExportFormat::OtherChar && ui->edtDelimiter->text().isEmpty()) {
        ErrorBox::Show("The 'delimited char' edit field can't be empty", TConfig::ApplicationTitle);
        reject();
        return;
    }
    if (Format() == TExportFormat::Inserts && ui->cmbTables->currentText().isEmpty()) {
        ErrorBox::Show("Table name must be specified.", TConfig::ApplicationTitle);
        return;
    }
    // accept runs when this scope ends, which also happens when Write returns early or throws, so
    // the dialog closes after every attempt to write.
    const TScopeExit closing([this] { accept(); });
    Write();
}

TExportOptions T_dlgSaveResults::Options() const
{
    TExportOptions options;
    // Without a connection, the options keep their defaults apart from the format, header and
    // delimiter set below.
    if (Connection && Connection->SQL)
        options = TResultsExport::InsertOptions(
            *Connection->SQL, Connection->GetServerType(),
            Connection->SQL->QuoteName(ui->cmbTables->currentText().toStdString()));
    options.Format = Format();
    options.Header = ui->cbHeader->isChecked();
    const QByteArray delimiter = ui->edtDelimiter->text().toUtf8();
    if (!delimiter.isEmpty())
        options.Delimiter = delimiter[0];
    return options;
}

void T_dlgSaveResults::Write()
{
    TExportOptions options = Options();
    if (options.Format == TExportFormat::Html) {
        const QString path =
            QString::fromStdString(TPreferences::Instance()->ProgramFolder + "prototype.html");
        QFile page(path);
        // A missing template stops the save with nothing written, and the dialog still closes.
        if (!page.open(QIODevice::ReadOnly)) {
            ErrorBox::Show("File " + path.toStdString() + " cannot be found.", "Error");
            return;
        }
        options.PageTemplate = page.readAll().toStdString();
    }
    // Rows another call read for its session and not shown yet are the result's too.
    DataSet->TakeFetched();
    // A sort or a filter is worked out on every row first; without them the rows are written
    // as they are read, the rest fetched while the export walks the data set.
    TGridRecords shown(*DataSet, View);
    std::optional<std::vector<int>> records;
    if (shown.Picked()) {
        // If reading the rest of the rows or arranging them fails, nothing is written.
        if (!shown.ReadRest() || !shown.Arrange())
            return;
        // These are the record numbers in the grid's sorted and filtered order. Without a pick,
        // records stays empty, and the rows follow the data set's own order.
        records = shown.Records();
    }
    // The wait keeps the program alive, and its Cancel stops the export before the file is
    // renamed.
    DataSet->DisableControls();
    const TScopeExit enable([data = DataSet] { data->EnableControls(); });
    TDataSetExportRows rows(*DataSet, std::move(records));
    const QString path = ui->edtFilename->text();
    std::int64_t written = 0;
    // The second function is the wait's Cancel; it only flags the rows, and the export checks that
    // flag as it walks them.
    TStatementWait::Run([&] { written = TResultsExport::ToFile(rows, options, path); },
                        [&rows] { rows.Cancelled = true; });
    const AnsiString note = TPartialExport::Note(
        *DataSet, "file", written, shown.Unread().empty() ? rows.Unread() : shown.Unread());
    if (!note.empty())
        ErrorBox::Show(note, TConfig::ApplicationTitle, ErrorBox::TIcon::Information);
}
