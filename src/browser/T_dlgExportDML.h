#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "core/AnsiString.h"

namespace Ui
{
class T_dlgExportDML;
}
class TManagedConnection;

// "Export data to DML statements": the connection's tables listed with check boxes on the
// left, the file on the right. Export writes the rows of the ticked tables as INSERT
// statements (TDmlExport) and shows what it wrote; the dialog stays open for another file.
class T_dlgExportDML : public QDialog
{
    Q_OBJECT

  public:
    T_dlgExportDML(QWidget* owner, TManagedConnection* connection);
    ~T_dlgExportDML() override;

    std::vector<AnsiString> TickedTables() const;

    void cbAllClick();
    void btnPathClick();
    void OKBtnClick();

    TManagedConnection* Connection;
    std::unique_ptr<Ui::T_dlgExportDML> ui;

  private:
    void UpdateButtons();
};
