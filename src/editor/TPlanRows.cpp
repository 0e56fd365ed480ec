/*
 * Turns the rows of an explain-plan query into steps of a TPlanTree. A per-server table names the
 * column with each step's id and, for every text a step shows, the column it comes from and how
 * that value becomes text. Read walks the table for one row, and TextOf does each conversion.
 * Build walks the query from its first row and adds each step under the id named in its parent
 * column.
 */
#include "editor/TPlanRows.h"

#include <vector>

#include <QLocale>

#include "childwin/TStatementText.h"
#include "core/access/IBaseQuery.h"

namespace
{

// How a column's value becomes text: as the query gives it, trimmed, as an integer, as a formatted
// plan number, or as SQL Server step text with its tree drawing cut off.
enum class TRead { AsIs, Trimmed, Integer, Number, StatementText };

struct TTextField {
    int Text;
    const char* Field;
    TRead How;
};

// Id is the column with the step's own id; each entry of Texts pairs a text number with the column
// and conversion that fill it.
struct TServerFields {
    const char* Id;
    std::vector<TTextField> Texts;
};

const TServerFields OracleFields{"id",
                                 {{1, "query_plan", TRead::AsIs},
                                  {2, "object_name", TRead::Trimmed},
                                  {3, "cost", TRead::Integer},
                                  {4, "bytes", TRead::Integer}}};

const TServerFields MSSQLFields{"nodeid",
                                {{1, "stmttext", TRead::StatementText},
                                 {5, "EstimateRows", TRead::Number},
                                 {6, "EstimateIO", TRead::Number},
                                 {7, "EstimateCPU", TRead::Number},
                                 {8, "AvgRowSize", TRead::Trimmed},
                                 {9, "TotalSubtreeCost", TRead::Number},
                                 {10, "Type", TRead::Trimmed},
                                 {11, "Parallel", TRead::Trimmed},
                                 {12, "EstimateExecutions", TRead::Number},
                                 {13, "Argument", TRead::Trimmed},
                                 {14, "DefinedValues", TRead::Trimmed},
                                 {15, "OutputList", TRead::Trimmed},
                                 {16, "PhysicalOp", TRead::Trimmed},
                                 {17, "LogicalOp", TRead::Trimmed},
                                 {18, "Warnings", TRead::Trimmed}}};

const TServerFields DB2Fields{"id",
                              {{2, "OBJECT_NAME", TRead::AsIs},
                               {19, "OPERATOR_TYPE", TRead::AsIs},
                               {20, "COLUMN_COUNT", TRead::Integer},
                               {21, "TOTAL_COST", TRead::Number},
                               {22, "IO_COST", TRead::Number},
                               {23, "CPU_COST", TRead::Number},
                               {24, "FIRST_ROW_COST", TRead::Number}}};

// Oracle and DB2 have their own tables; every other server is read with the SQL Server table.
const TServerFields& FieldsOf(ServerType server)
{
    if (server == stype::Oracle)
        return OracleFields;
    return server == stype::DB2 ? DB2Fields : MSSQLFields;
}

AnsiString TextOf(const TField& field, TRead how)
{
    switch (how) {
    case TRead::Trimmed:
        return TStatementText::Trim(field.AsString());
    case TRead::Integer:
        return std::to_string(field.AsInteger());
    case TRead::Number:
        return TPlanRows::FormatPlanNumber(field.AsFloat());
    case TRead::StatementText:
        return TPlanRows::CleanStatementText(field.AsString());
    case TRead::AsIs:
        break;
    }
    return field.AsString();
}

} // namespace

void TPlanRows::Build(ServerType server, IBaseQuery& plan, TPlanTree& tree)
{
    for (plan.First(); !plan.Eof(); plan.Next()) {
        // On Oracle, only rows whose statement_id is StatementTag are steps of this plan; the
        // other servers take every row.
        if (server == stype::Oracle && plan.FieldByName("statement_id")->AsString() != StatementTag)
            continue;
        // Add finds the parent among the steps already added, so a row read before its parent's
        // row lands at the top level.
        tree.Add(plan.FieldByName("parent")->AsInteger(), Read(server, plan));
    }
}

PlanNode TPlanRows::Read(ServerType server, IBaseQuery& plan)
{
    const TServerFields& fields = FieldsOf(server);
    PlanNode node;
    node.Id = plan.FieldByName(fields.Id)->AsInteger();
    for (const TTextField& text : fields.Texts)
        node.T(text.Text) = TextOf(*plan.FieldByName(text.Field), text.How);
    return node;
}

AnsiString TPlanRows::FormatPlanNumber(double value)
{
    // From 10^18 up, a value is written in E notation with 17 decimals, so 2.5e20 gives
    // 2.50000000000000000E+20; below that, it is fixed point with 4 decimals. Non-finite values
    // take the fixed-point branch.
    constexpr int Precision = 18;
    // Whole digits beyond the precision cannot be written in fixed point.
    const bool scientific = std::isfinite(value) && std::abs(value) >= std::pow(10.0, Precision);
    const QString text =
        scientific ? QString::number(value, 'E', Precision - 1) : QString::number(value, 'f', 4);
    // Qt writes '.' as the separator, so it is swapped for the current locale's; 1.5000 becomes
    // 1,5000 where the comma is the decimal point.
    return QString(text).replace('.', QLocale().decimalPoint()).toStdString();
}

AnsiString TPlanRows::CleanStatementText(const AnsiString& text)
{
    const AnsiString trimmed = TStatementText::Trim(text);
    // The first "|--" marks the end of the drawing: "|    |--Sort" after trimming gives "Sort".
    // Text without one is returned trimmed.
    const std::size_t drawing = trimmed.find("|--");
    return drawing == AnsiString::npos ? trimmed : trimmed.substr(drawing + 3);
}
