#pragma once

#include "childwin/SqlLexer.h"

// MySQL and MariaDB: backslash escapes, "#" comments and back-quoted names.
class SqlLexerMySQL : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerMySQL(QObject* parent = nullptr);
};
