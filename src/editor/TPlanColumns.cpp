/*
 * Describes the plan tree's columns on each server: For gives the captions and widths, and Text
 * maps a column index to one of the step's numbered texts through TextNumber. Positions in For's
 * lists and the numbers in TextNumber must stay in step; a column with no mapped text shows empty.
 */
#include "editor/TPlanColumns.h"

namespace
{

// SQL Server's columns, also given to any server without a list of its own.
const std::vector<TPlanColumns::TColumn> FormColumns{{"Query plan", 280},
                                                     {"Estimate rows", 80},
                                                     {"Estimate IO", 80},
                                                     {"Estimate CPU", 80},
                                                     {"Avg. row size", 80},
                                                     {"Total subtree cost", 105},
                                                     {"Type", 70},
                                                     {"Parallel", TPlanColumns::DefaultWidth},
                                                     {"Estimate executions", 90},
                                                     {"Argument", 180},
                                                     {"Defined values", 180},
                                                     {"Output list", 150},
                                                     {"Physical operation", 120},
                                                     {"Logical operation", 120},
                                                     {"Warnings", 10}};

const std::vector<TPlanColumns::TColumn> OracleColumns{
    {"Query plan", 280}, {"Object name", 110}, {"Cost", 80}, {"Bytes", 80}};

const std::vector<TPlanColumns::TColumn> DB2Columns{
    {"Operator type", 200}, {"Object name", 150}, {"Column count", 80},   {"Total cost", 80},
    {"I/O cost", 80},       {"CPU cost", 80},     {"First row cost", 105}};

} // namespace

std::vector<TPlanColumns::TColumn> TPlanColumns::For(ServerType server)
{
    if (server == stype::Oracle)
        return OracleColumns;
    return server == stype::DB2 ? DB2Columns : FormColumns;
}

AnsiString TPlanColumns::Text(ServerType server, const PlanNode& node, int column)
{
    const int number = TextNumber(server, column);
    // Step texts are numbered from 1; 0 means the column shows nothing.
    return number > 0 ? node.T(number) : AnsiString();
}

int TPlanColumns::TextNumber(ServerType server, int column)
{
    switch (server) {
    case stype::Oracle:
        // Oracle: columns 0 to 3 show texts 1 to 4.
        return column >= 0 && column <= 3 ? column + 1 : 0;
    case stype::MSSQL:
        // SQL Server: column 0 shows text 1 and columns 1 to 14 show texts 5 to 18, so texts 2 to
        // 4 never appear; column 12, Physical operation, shows text 16, the one TPlanLook keys on.
        return column == 0 ? 1 : column >= 1 && column <= 14 ? column + 4 : 0;
    case stype::DB2:
        // DB2: column 0 shows text 19, the operator type TPlanLook keys on, column 1 text 2, and
        // columns 2 to 6 texts 20 to 24.
        return column == 0 ? 19 : column == 1 ? 2 : column >= 2 && column <= 6 ? column + 18 : 0;
    default:
        // Any other server shows no text, though For still gives it SQL Server's captions.
        return 0;
    }
}
