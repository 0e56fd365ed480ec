#pragma once

#include "childwin/SqlLexer.h"

// Firebird and InterBase 6 SQL with their procedural words.
class SqlLexerInterbase6 : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerInterbase6(QObject* parent = nullptr);
};
