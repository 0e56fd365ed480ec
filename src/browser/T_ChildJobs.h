#pragma once

#include "browser/T_ChildBasic.h"

// The login user's jobs in the server's job queue: number, whether it runs ("N" for a
// broken job, drawn dimmed) and its code. Run now starts the selected job at once; drop
// removes it from the queue.
class T_ChildJobs : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildJobs(QWidget* owner, TStatusBar* const* statusBar);

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "job"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    // Add job: the job dialog, then the list with the new job.
    void actCreateExecute() override;
    void actDropExecute() override;
    // Run now: no question, and the list stays as it was.
    void actRenameExecute() override;

  protected:
    void UpdateActions() override;
};
