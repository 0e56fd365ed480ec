/*
 * Builds the structure export's DDL script from the catalog through the connection's dialect.
 * Script reads the table list and fills column, constraint and index grids for each table. It
 * turns them into a TScriptTable and collects TTableScripts' statements into one list per kind.
 * Sequences are read separately, and the lists are then joined in a fixed order. The Cancelled
 * flag is polled between catalog reads, and a cancel throws instead of returning a partial script.
 */
#include "browser/TStructureExport.h"

#include "browser/TTableScripts.h"
#include "browser/TTablesRules.h"
#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/ISQL.h"

namespace
{

// Each row's name is taken from the column the tables window uses for that server.
std::vector<AnsiString> ListedNames(TVirtualGridModel& list, ServerType server)
{
    std::vector<AnsiString> names;
    for (int row = 0; row < list.GetRowCount(); ++row)
        names.push_back(list.GetCells(TTablesRules::CurrentTableColumn(server), row));
    return names;
}

// An empty part adds nothing, not even a separator. Parts are split by a blank line, statements
// within a part by a single newline.
void AppendPart(AnsiString& script, const std::vector<AnsiString>& statements)
{
    if (statements.empty())
        return;
    if (!script.empty())
        script += "\n\n";
    for (std::size_t i = 0; i < statements.size(); ++i)
        script += (i ? "\n" : "") + statements[i];
}

} // namespace

TStructureExport::TStructureExport(TManagedConnection& connection) : connection_(connection) {}

bool TStructureExport::Writes(TStructureKind kind, ServerType server)
{
    switch (kind) {
    case TStructureKind::Tables:
    case TStructureKind::Indexes:
    case TStructureKind::Constraints:
        return true;
    case TStructureKind::Sequences:
        return TTablesRules::HasSequences(server);
    default:
        return false;
    }
}

std::vector<AnsiString> TStructureExport::Tables()
{
    TVirtualGridModel list;
    connection_.SQL->FillTables(&list, false, connection_.GetConnection()->GetDatabaseName());
    return ListedNames(list, connection_.GetServerType());
}

std::vector<AnsiString> TStructureExport::Sequences()
{
    TVirtualGridModel list;
    connection_.SQL->FillSequences(&list, false, "0");
    return ListedNames(list, connection_.GetServerType());
}

AnsiString TStructureExport::Script(const std::set<TStructureKind>& kinds)
{
    ISQL& sql = *connection_.SQL;
    const ServerType server = connection_.GetServerType();
    const auto wanted = [&](TStructureKind kind) {
        return kinds.contains(kind) && Writes(kind, server);
    };
    std::vector<AnsiString> tables, keys, references, indexes, sequences;
    // The per-table catalog is read when any of the three table-based kinds is wanted, because all
    // three come from the same grids. Lists of kinds not asked for are filled but dropped when the
    // script is assembled.
    if (wanted(TStructureKind::Tables) || wanted(TStructureKind::Constraints) ||
        wanted(TStructureKind::Indexes))
        for (const AnsiString& name : Tables()) {
            CheckCancelled();
            TVirtualGridModel columns, constraints, tableIndexes;
            // The columns grid's check box says NOT NULL.
            columns.SetCheckSupport(true);
            sql.FillColumns(&columns, name);
            sql.FillConstraints(&constraints, name);
            sql.FillIndexes(&tableIndexes, name);
            const TScriptTable table =
                TScriptTable::FromGrids(name, columns, constraints, tableIndexes, server);
            const TTableScripts scripts(sql, server, table);
            tables.push_back(scripts.CreateTable());
            for (const AnsiString& statement : scripts.ConstraintStatements(false))
                keys.push_back(statement);
            for (const AnsiString& statement : scripts.ConstraintStatements(true))
                references.push_back(statement);
            for (const AnsiString& statement : scripts.IndexStatements())
                indexes.push_back(statement);
        }
    if (wanted(TStructureKind::Sequences))
        for (const AnsiString& name : Sequences()) {
            CheckCancelled();
            // A sequence whose statement comes back empty is left out of the script.
            if (const AnsiString statement = sql.CreateSequenceSQL(name); !statement.empty())
                sequences.push_back(statement);
        }
    // A cancel set during the last catalog read still throws, instead of returning the script.
    CheckCancelled();
    AnsiString script;
    AppendPart(script, sequences);
    if (wanted(TStructureKind::Tables))
        AppendPart(script, tables);
    if (wanted(TStructureKind::Constraints)) {
        // The key statements also carry MySQL's auto-increment column changes, so these land after
        // the primary keys and before the references.
        AppendPart(script, keys);
        AppendPart(script, references);
    }
    if (wanted(TStructureKind::Indexes))
        AppendPart(script, indexes);
    return script;
}

void TStructureExport::CheckCancelled() const
{
    // Throwing discards everything collected so far, so no partial script is returned.
    if (Cancelled)
        throw Exception("Cancelled.");
}
