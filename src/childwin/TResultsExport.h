#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "childwin/TInsertWriter.h"

class IExportRows;
class ISQL;
class TExportOutput;

// The formats of the save-results dialog, in the order of its choices.
enum class TExportFormat { Inserts, Comma, Tab, OtherChar, Html, Xml };

struct TExportOptions {
    TExportFormat Format = TExportFormat::Inserts;
    char Delimiter = ';'; // for OtherChar
    bool Header = false;
    AnsiString HiddenColumn;
    // For Inserts: the table as the dialect quotes it, how it quotes a column, the server.
    AnsiString Table;
    TInsertWriter::TQuote QuoteColumn;
    ServerType Server = stype::Other;
    // For Inserts: the values go into a column the server otherwise numbers itself
    // (PostgreSQL's GENERATED ALWAYS identity).
    bool OverridingSystemValue = false;
    // For Html: the page template's text.
    std::string PageTemplate;
};

// Writes rows to a file in one format as the rows are read. The text goes to a temporary file
// beside the target, which takes the target's name only when everything was written: a
// failure leaves no half-written file, and an older file of that name stays as it was.
class TResultsExport
{
  public:
    static std::unique_ptr<TResultsWriter> MakeWriter(const TExportOptions& options);
    // INSERT statements into table (quoted by the caller) as the connection's dialect writes
    // them: its quoting of columns, its hidden column left out, its server's literals.
    static TExportOptions InsertOptions(ISQL& dialect, ServerType server, const AnsiString& table);
    // Returns the rows written; raises Exception when the file cannot be written.
    static std::int64_t ToFile(IExportRows& rows, const TExportOptions& options,
                               const QString& path);
    // What write puts out becomes the file at path, all of it or nothing; raises Exception
    // when the file cannot be written, and passes on what write raises.
    static void ToFile(const QString& path, const std::function<void(TExportOutput&)>& write);
};
