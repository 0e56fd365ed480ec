#pragma once

#include <memory>

#include <QDialog>

#include "childwin/TResultsExport.h"
#include "core/AnsiString.h"

namespace Ui
{
class T_dlgSaveResults;
}
class TDataGridProxy;
class TDataSet;
class TManagedConnection;

// "Save query results": writes the records of an open data set to a file in the chosen
// format (TResultsExport): the rows its grid shows, in the grid's order, where the grid sorts
// or filters them (the dialog says so), else every record, the rows still to be read included
// (TGridRecords). The rows held are saved without the server: a result not read to its end
// writes the rows read, and the user is told so. The table combo lists the connection's tables
// for INSERT statements (none when they cannot be read; a name can be typed); the header check
// box serves the other formats.
class T_dlgSaveResults : public QDialog
{
    Q_OBJECT

  public:
    // table: the table to propose (its part after the first "."), empty for none; view: the
    // grid's sorted and filtered view of data, null for none.
    T_dlgSaveResults(QWidget* owner, const AnsiString& table, TDataSet* data,
                     TManagedConnection* connection, TDataGridProxy* view = nullptr);
    ~T_dlgSaveResults() override;

    TExportFormat Format() const;
    void SetFormat(TExportFormat format);
    void rgDataFormatClick();
    void btnPathClick();
    // Checks the entries and writes the file; the dialog closes unless the name is missing.
    void OKBtnClick();

    TManagedConnection* Connection;
    TDataSet* DataSet;
    TDataGridProxy* View;
    std::unique_ptr<Ui::T_dlgSaveResults> ui;

  private:
    void FillTables(const AnsiString& table);
    TExportOptions Options() const;
    void Write();

    // The save dialog's default extension and chosen filter, kept from one use to the next.
    QString saveSuffix_ = "txt";
    int saveFilter_ = 0;
};
