#pragma once

// Which client library serves a connection.
enum class TClientKind { PostgreSQL, MySQL, Firebird, ODBC };
