#pragma once

#include <atomic>
#include <set>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class TManagedConnection;

// The kinds of catalog objects the structure export names, in the order of its check boxes.
enum class TStructureKind {
    Tables,
    Indexes,
    Constraints,
    Views,
    Sequences,
    Objects,
    JavaObjects,
    Tablespaces,
    Jobs,
    DBLinks,
    Synonyms,
    Roles,
    Dictionary,
    Clusters
};

// The DDL script of the browsed schema, read through the connection's dialect: the sequences
// (a column's default may draw on one; each starts where the original stands, so rows loaded
// after the script keep their keys and new rows get fresh ones), every table, then the keys and
// checks of every table, then the references, then the indexes (so a reference finds the table and
// the key it names whatever the order of the tables). Names are quoted for the server as the tables
// window's scripts quote them.
class TStructureExport
{
  public:
    explicit TStructureExport(TManagedConnection& connection);

    // Whether the script holds statements of that kind for the server; the other kinds have
    // no DDL reader yet.
    static bool Writes(TStructureKind kind, ServerType server);

    // The tables (or the sequences) as the tables window lists them, in its order.
    std::vector<AnsiString> Tables();
    std::vector<AnsiString> Sequences();

    // The statements of the kinds asked for that the server has, each ending in ";", with a
    // blank line between the parts. Raises Exception once Cancelled is set.
    AnsiString Script(const std::set<TStructureKind>& kinds);

    // Set from another thread to stop the script between two catalog reads.
    std::atomic<bool> Cancelled{false};

  private:
    void CheckCancelled() const;

    TManagedConnection& connection_;
};
