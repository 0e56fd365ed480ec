#pragma once

#include <cstdint>

// Whose words a statement's reader knows: what its first words make of it and which of its
// routines are known. A server kind, kept apart from how the session reads literals and
// comments (TSQLSyntax), which may differ between two sessions of one server.
enum class TStatementDialect : std::uint8_t { Standard, PostgreSQL, MySQL, Firebird };
