#pragma once

#include <cstdint>

#include "dialects/ISQL.h"

// The dialect of Firebird and InterBase: everything it knows it reads from the system
// tables, and nearly every list holds only the objects of the current user.
class TFirebird : public ISQL
{
  public:
    explicit TFirebird(std::shared_ptr<IBaseQuery> query);
    ~TFirebird() override;

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void FillConstraints(TVirtualGridModel* grid, AnsiString table) override;
    bool FillSchemaColumns(TVirtualGridModel* grid, AnsiString owner) override;
    bool FillSchemaKeys(TVirtualGridModel* grid, AnsiString owner) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void FillAllConstraints(TVirtualGridModel* grid) override;
    void FillTypes(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    void ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence) override;
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint) override;
    void ShowTypeProperties(TVirtualGridModel* grid, AnsiString name) override;
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    void GetTriggerSource(TStrings* lines, AnsiString trigger) override;
    AnsiString GetDataTypes() override;
    AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                               AnsiString newColumn) override;
    AnsiString CommentColumnSQL(AnsiString table, AnsiString column, AnsiString comment) override;
    AnsiString CreateSequenceSQL(AnsiString sequence) override;
    bool IsObjectValid(AnsiString name, ObjectKind kind) override;
    void EnableTrigger(AnsiString trigger) override;
    void DisableTrigger(AnsiString trigger) override;
    void ReadCurrentUser() override;
    void ReadVersion() override;
    AnsiString QuoteName(AnsiString name) override;
    // IS NOT DISTINCT FROM; the server reads each value in its column's type.
    void CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields) override;
    AnsiString ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                           bool nullSafe) override;

  protected:
    AnsiString StoredName(IBaseQuery& query, const AnsiString& field) override;

  private:
    // The declared type of the column or parameter on which the catalog query stands.
    AnsiString ColumnTypeText();
    // The index column on which the index listing stands: its name, and DESC for a
    // descending index (every column of one is kept in descending order).
    AnsiString IndexColumnText();
    // "[2:5,3]" for an array domain, read on a query of its own.
    AnsiString ArrayBoundsText(const AnsiString& domain);
    // The select-list part of the column statements that names an identity's generator.
    AnsiString IdentitySelect();
    // The identity clause of the column on which the catalog query stands; "" for a plain one.
    AnsiString IdentityClause();
    // The START WITH value that makes a generator made again give next the number the
    // generator would give now; read on a query of its own.
    AnsiString StartValue(const AnsiString& generator, std::int64_t increment);
    // The declaration of the procedure parameter on which the catalog query stands.
    AnsiString ParameterText();
    // Adds the parameter lines of one direction; returns how many there were.
    int AddParameterLines(TStrings* lines, const AnsiString& procedure, int direction,
                          const AnsiString& opening);
    // The statement listing the key segments or the condition of one constraint.
    AnsiString ConstraintDetailSQL(AnsiString name, AnsiString type);
    bool AtLeastVersion3();
    AnsiString UserLiteral();
};
