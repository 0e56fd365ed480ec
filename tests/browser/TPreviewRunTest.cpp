#include "browser/TPreviewRun.h"

#include <gtest/gtest.h>

TEST(TPreviewRun, KnowsPostgreSQLsStatementsThatRefuseATransactionBlock)
{
    const struct {
        ServerType server;
        const char* text;
        bool outside;
    } cases[] = {
        {stype::PostgreSQL, "VACUUM FULL t", true},
        {stype::PostgreSQL, "  -- maintenance\n/* all */ vacuum;", true},
        {stype::PostgreSQL, "create unique index concurrently ix on t (a)", true},
        {stype::PostgreSQL, "CREATE INDEX CONCURRENTLY ix ON t (a)", true},
        {stype::PostgreSQL, "DROP INDEX CONCURRENTLY ix", true},
        {stype::PostgreSQL, "REINDEX TABLE CONCURRENTLY t", true},
        {stype::PostgreSQL, "CREATE DATABASE d", true},
        {stype::PostgreSQL, "CREATE INDEX ix ON t (a)", false},
        {stype::PostgreSQL, "REINDEX TABLE t", false},
        {stype::PostgreSQL, "ANALYZE t", false},
        {stype::PostgreSQL, "SELECT 'VACUUM'", false},
        {stype::Firebird, "VACUUM t", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPreviewRun::RunsOutsideTransaction(c.server, c.text), c.outside) << c.text;
}
