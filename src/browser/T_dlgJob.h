#pragma once

#include <memory>

#include "browser/TJobStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgJob;
}

// Queues code as an Oracle job: the code, its first run, and whether and how it repeats;
// the server assigns the job's number unless the user gives one. Opened empty from the jobs
// window and with a dialog's statement from that dialog's Schedule button.
class T_dlgJob : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgJob(QWidget* owner, TManagedConnection* connection);
    ~T_dlgJob() override;

    // Installs the job dialog behind every DDL dialog's Schedule button.
    static void InstallAsScheduler();

    void SetJobText(const AnsiString& text);
    void BuildSQL() override;
    TJobEntries Entries() const;

    void cbSpecifyNumberClick();
    void rgIntervalClick();

    std::unique_ptr<Ui::T_dlgJob> ui;
};
