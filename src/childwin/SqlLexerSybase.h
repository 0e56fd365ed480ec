/*
 * Declares the highlighter for Sybase servers, which NewSqlLexer builds.
 */
#pragma once

#include "childwin/SqlLexer.h"

// Sybase Transact-SQL.
class SqlLexerSybase : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerSybase(QObject* parent = nullptr);
};
