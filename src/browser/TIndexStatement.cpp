/*
 * Turns the index dialog's entries into one statement. Build quotes the column list and the table
 * through the dialect, then takes one of two paths. On SQL Server it writes a CREATE INDEX with
 * clustering and a WITH clause from MsOptions. On other servers it writes a CREATE INDEX, or an
 * ALTER TABLE that adds a primary key or unique constraint. ShortName and SuggestName work on text
 * alone and give the dialog its proposed name.
 */
#include "browser/TIndexStatement.h"

#include "browser/TTypedName.h"
#include "dialects/ISQL.h"

namespace
{

// Each name is quoted as QuoteSimpleName gives it and joined by ", ". The blank after ")" lets the
// WITH clause or USING INDEX follow directly: columns A and B give "(A, B) ".
AnsiString ColumnList(ISQL& sql, const std::vector<AnsiString>& columns)
{
    AnsiString list;
    for (const AnsiString& column : columns)
        list += (list.empty() ? "" : ", ") + sql.QuoteSimpleName(column);
    return "(" + list + ") ";
}

// PAD_INDEX is written only together with a fill factor. Options are joined by newline, tab and
// comma, and an empty list gives no bare WITH. Fill factor 80 with Pad set and Recompute off gives
// WITH PAD_INDEX, FILLFACTOR = 80 and STATISTICS_NORECOMPUTE, each on its own line.
AnsiString MsOptions(const TIndexEntries& entries)
{
    std::vector<AnsiString> options;
    if (!entries.FillFactor.empty()) {
        if (entries.Pad)
            options.push_back(" PAD_INDEX");
        options.push_back(" FILLFACTOR = " + entries.FillFactor);
    }
    // IGNORE_DUP_KEY is written only for a unique index, whatever the flag says otherwise.
    if (entries.Unique && entries.IgnoreDuplicates)
        options.push_back(" IGNORE_DUP_KEY");
    if (entries.SortInTempdb)
        options.push_back(" SORT_IN_TEMPDB");
    if (!entries.Recompute)
        options.push_back(" STATISTICS_NORECOMPUTE");
    AnsiString text;
    for (const AnsiString& option : options)
        text += (text.empty() ? "" : "\n\t,") + option;
    return text.empty() ? "" : "\n\tWITH" + text;
}

} // namespace

AnsiString TIndexStatement::Build(ISQL& sql, ServerType server, const TIndexEntries& entries)
{
    if (entries.Columns.empty())
        return "";
    const AnsiString columns = ColumnList(sql, entries.Columns);
    const AnsiString table = sql.SchemaObjectName(entries.Table);
    const AnsiString name = TTypedName::InStatement(sql, server, entries.Name);
    // On SQL Server, Kind and UsingIndex play no part; Unique and Clustered choose the words
    // instead.
    if (server == stype::MSSQL)
        return AnsiString("CREATE ") + (entries.Unique ? "UNIQUE " : "") +
               (entries.Clustered ? "CLUSTERED " : "NONCLUSTERED ") + "\nINDEX " + name +
               "\n\tON " + table + columns + MsOptions(entries);
    // Off SQL Server, the Unique, Clustered and WITH options are unused. USING INDEX is added to
    // constraints only.
    const AnsiString usingIndex = entries.UsingIndex ? "\n\tUSING INDEX" : "";
    switch (entries.Kind) {
    case TIndexKind::Index:
        return "CREATE INDEX " + name + "\n    ON " + table + columns + ";";
    case TIndexKind::PrimaryKey:
        return "ALTER TABLE " + table + "\n\tADD CONSTRAINT " + name + "\n\tPRIMARY KEY " +
               columns + usingIndex + ";";
    // Unique, like any kind not named above, adds a UNIQUE constraint.
    default:
        return "ALTER TABLE " + table + "\n\tADD CONSTRAINT " + name + "\n\tUNIQUE " + columns +
               usingIndex + ";";
    }
}

AnsiString TIndexStatement::ShortName(const AnsiString& table)
{
    const size_t dot = table.find('.');
    return dot == AnsiString::npos ? table : table.substr(dot + 1);
}

// Blanks become underscores, so the proposal is a plain name: table "sales.Order Lines" with
// PrimaryKey gives "Order_Lines_PK".
AnsiString TIndexStatement::SuggestName(const AnsiString& table, TIndexKind kind)
{
    AnsiString base = ShortName(table);
    for (char& c : base)
        if (c == ' ')
            c = '_';
    return base + (kind == TIndexKind::Index        ? "_IX"
                   : kind == TIndexKind::PrimaryKey ? "_PK"
                                                    : "_UQ");
}
