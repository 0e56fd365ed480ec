#pragma once

#include <functional>

#include "childwin/TResultsWriter.h"
#include "core/settings/ConnectionKinds.h"

// One INSERT statement per row, over two lines: "insert into <table> (<columns>)" and
// "values (<values>);". Table and column names come quoted by the connection's dialect;
// values are literals of the server (TSqlLiteral). With overridingSystemValue the first line
// ends in "overriding system value": PostgreSQL then takes the values of a GENERATED ALWAYS
// identity column.
class TInsertWriter : public TResultsWriter
{
  public:
    using TQuote = std::function<AnsiString(const AnsiString&)>;

    // table is written as it is given: the caller quotes it.
    TInsertWriter(AnsiString table, TQuote quoteColumn, ServerType server,
                  bool overridingSystemValue = false);

  protected:
    void WriteHead(TExportOutput& out) override;
    void WriteRow(const IExportRows& rows, TExportOutput& out) override;

  private:
    AnsiString table_;
    TQuote quoteColumn_;
    ServerType server_;
    bool overridingSystemValue_;
    std::string head_;
    std::string line_;
};
