#pragma once

#include <memory>

#include "browser/T_ChildBasic.h"

class IBaseQuery;

// The tablespaces with the selected one's properties; create and drop through their
// dialogs, rename where the server can, and SYSTEM never dropped. On Oracle two more tabs
// show the tablespace's use: "Segments" (per owner and type, then the segments of a chosen
// type) and "Fragmentation" (used extents and free chunks by size, then the segments owning
// extents of a chosen size).
class T_ChildTablespaces : public T_ChildBasic
{
    Q_OBJECT

  public:
    T_ChildTablespaces(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildTablespaces() override;

    void RefreshList(TVirtualGridModel* list) override;
    AnsiString KindKeyword() const override { return "tablespace"; }
    void ShowProperties(TVirtualGridModel* grid, const AnsiString& name) override;
    void PropertiesShown(const AnsiString& name) override;
    void ClearProperties() override;
    void actCreateExecute() override;
    void actDropExecute() override;
    void SegmentsGridChange();
    void FragGridChange();

    TVirtualGrid* SegmentsGrid = nullptr;
    TVirtualGrid* SegmentsDBGrid = nullptr;
    TVirtualGrid* FragGrid = nullptr;
    TVirtualGrid* FragDBGrid = nullptr;

  protected:
    void UpdateActions() override;

  private:
    bool OnOracle() const;
    void AddUsageTabs();
    TVirtualGrid* AddUsageTab(const char* name, const char* caption, TVirtualGrid*& detail);
    // Opens the statement with the bound values and shows its rows in the grid.
    static void ShowRows(IBaseQuery& query, TVirtualGrid* grid, const char* sql,
                         std::initializer_list<std::pair<AnsiString, AnsiString>> values);

    std::shared_ptr<IBaseQuery> ExtentQuery;
    std::shared_ptr<IBaseQuery> SegmentQuery;
    std::shared_ptr<IBaseQuery> SummaryQuery;
};
