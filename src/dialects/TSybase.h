#pragma once

#include "dialects/ISQL.h"

// The dialect of Sybase SQL Anywhere: it reads the SYS tables and lists the current user's
// objects, or every creator's with the system objects switched on.
class TSybase : public ISQL
{
  public:
    explicit TSybase(std::shared_ptr<IBaseQuery> query);
    ~TSybase() override;

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    AnsiString GetDataTypes() override;
    void ReadCurrentUser() override;
    void ReadVersion() override;
    // SQL Anywhere switches no single trigger off (only every trigger of a session).
    bool CanSwitchTriggers() override { return false; }
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;

  private:
    // The listing statement from its head, with the owner filter unless system objects count.
    AnsiString ListingSQL(const char* head, bool includeSystem);
    // Opens the table's columns on the catalog query.
    void OpenColumns(const AnsiString& table);
    // "DOMAIN (WIDTH[,SCALE])" of the column row on which the catalog query stands.
    AnsiString ColumnTypeText();
    // The procedures and the triggers part of the programs statement, the current user's.
    AnsiString ProgramsSQL(bool procedures, bool triggers);
};
