#pragma once

#include <memory>

#include <QDialog>

#include "childwin/TResultsExport.h"
#include "core/AnsiString.h"

namespace Ui
{
class T_dlgSaveResults;
}
class TDataSet;
class TManagedConnection;

// "Save query results": writes every record of an open data set to a file in the chosen
// format (TResultsExport). The table combo lists the connection's tables for INSERT
// statements; the header check box serves the other formats.
class T_dlgSaveResults : public QDialog
{
    Q_OBJECT

  public:
    // table: the table to propose (its part after the first "."), empty for none.
    T_dlgSaveResults(QWidget* owner, const AnsiString& table, TDataSet* data,
                     TManagedConnection* connection);
    ~T_dlgSaveResults() override;

    TExportFormat Format() const;
    void SetFormat(TExportFormat format);
    void rgDataFormatClick();
    void btnPathClick();
    // Checks the entries and writes the file; the dialog closes unless the name is missing.
    void OKBtnClick();

    TManagedConnection* Connection;
    TDataSet* DataSet;
    std::unique_ptr<Ui::T_dlgSaveResults> ui;

  private:
    TExportOptions Options() const;
    void Write();

    // The save dialog's default extension and chosen filter, kept from one use to the next.
    QString saveSuffix_ = "txt";
    int saveFilter_ = 0;
};
