/*
 * Chooses a writer for the save dialog's format and sends its output to a file that replaces the
 * target only once writing succeeds. MakeWriter maps TExportOptions to a TResultsWriter subclass,
 * and InsertOptions fills the options from a dialect. ToFile opens an AtomicFile, runs the writer
 * over the rows, flushes and commits.
 */
#include "childwin/TResultsExport.h"

#include "childwin/IExportRows.h"
#include "childwin/TDelimitedWriter.h"
#include "childwin/TExportOutput.h"
#include "childwin/THtmlWriter.h"
#include "childwin/TXmlWriter.h"
#include "core/Exception.h"
#include "core/settings/AtomicFile.h"
#include "dialects/ISQL.h"

std::unique_ptr<TResultsWriter> TResultsExport::MakeWriter(const TExportOptions& options)
{
    std::unique_ptr<TResultsWriter> writer;
    // Comma, Tab and OtherChar all share TDelimitedWriter and differ only in the separator
    // character.
    switch (options.Format) {
    case TExportFormat::Inserts:
        writer = std::make_unique<TInsertWriter>(options.Table, options.QuoteColumn, options.Server,
                                                 options.OverridingSystemValue);
        break;
    case TExportFormat::Comma:
        writer = std::make_unique<TDelimitedWriter>(',');
        break;
    case TExportFormat::Tab:
        writer = std::make_unique<TDelimitedWriter>('\t');
        break;
    case TExportFormat::OtherChar:
        writer = std::make_unique<TDelimitedWriter>(options.Delimiter);
        break;
    case TExportFormat::Html:
        writer = std::make_unique<THtmlWriter>(options.PageTemplate);
        break;
    case TExportFormat::Xml:
        writer = std::make_unique<TXmlWriter>();
        break;
    }
    // The header and hidden-column settings apply to every format, whichever writer was made.
    writer->Header = options.Header;
    writer->HiddenColumn = options.HiddenColumn;
    return writer;
}

TExportOptions TResultsExport::InsertOptions(ISQL& dialect, ServerType server,
                                             const AnsiString& table)
{
    TExportOptions options;
    options.Format = TExportFormat::Inserts;
    options.HiddenColumn = dialect.GetHiddenColumnName();
    options.Table = table;
    // Each column name is quoted by the dialect as it is written.
    options.QuoteColumn = [&dialect](const AnsiString& name) {
        return dialect.QuoteSimpleName(name);
    };
    options.Server = server;
    return options;
}

std::int64_t TResultsExport::ToFile(IExportRows& rows, const TExportOptions& options,
                                    const QString& path)
{
    std::int64_t count = 0;
    // count is set only when Write returns; an exception leaves it unset and propagates out.
    ToFile(path, [&](TExportOutput& out) { count = MakeWriter(options)->Write(rows, out); });
    return count;
}

void TResultsExport::ToFile(const QString& path, const std::function<void(TExportOutput&)>& write)
{
    AtomicFile file(path.toStdString(), AtomicFile::TAccess::Shared);
    // A file that cannot be opened raises Exception with Qt's error text.
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(file.errorString().toStdString());
    TExportOutput out(file);
    write(out);
    // The buffered text is flushed before Commit, so the file that takes the target's name is
    // complete.
    out.Flush();
    file.Commit();
}
