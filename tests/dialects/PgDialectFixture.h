#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "DialectTestSupport.h"
#include "core/AnsiString.h"
#include "core/text/TStrings.h"

class TCustomConnection;
class TPostgreSQL;
class TVirtualGridModel;

// A PostgreSQL connection made as a connect makes it (manager entry, dialect from the
// factory) and two schemas of the test's own, filled with one of each kind of object:
//   A: items (commented, defaults, array, numeric), parent/child with composite keys in a
//      non-alphabetic order, a partitioned table, a view, a materialized view, a sequence,
//      a domain with a check, overloaded functions, a set-returning function, a function
//      with an SQL-standard body, a procedure, two triggers, a table inheriting from a
//      table of A and one of B, a mixed-case table with a mixed-case index, an aggregate.
//   B: another "items" with other columns, the second parent.
// The dialect starts on schema A. The schemas are dropped again afterwards.
class PgDialectFixture : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    TPostgreSQL& Sql() const { return *sql_; }
    // Runs one statement on a connection of its own; "#a#" and "#b#" stand for the schemas.
    void Exec(const AnsiString& sql);
    // The first field of the first row, "" when there is none.
    AnsiString Scalar(const AnsiString& sql);
    AnsiString Named(AnsiString sql) const;

    // A grid of `columns` columns, as the windows make them.
    static std::unique_ptr<TVirtualGridModel> Grid(int columns, bool checks = false);
    // Every row's cells 0 .. columns-1 joined by "|".
    static std::vector<AnsiString> Rows(TVirtualGridModel& grid, int columns)
    {
        return DialectTest::Rows(grid, columns);
    }
    // Property grid as "name=value" lines.
    static std::vector<AnsiString> Properties(TVirtualGridModel& grid);
    static std::vector<AnsiString> Lines(const TStrings& strings);

    AnsiString SchemaA;
    AnsiString SchemaB;

  private:
    std::shared_ptr<TPostgreSQL> sql_;
    TCustomConnection* admin_ = nullptr;
};
