#pragma once

#include "childwin/SqlLexer.h"

// Oracle SQL, PL/SQL, the standard packages and the command-line tool's commands.
class SqlLexerOracle : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerOracle(QObject* parent = nullptr);
};
