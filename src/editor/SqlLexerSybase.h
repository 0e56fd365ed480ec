/*
 * Declares the SqlLexer subclass for Sybase Transact-SQL, built on a QObject parent.
 */
#pragma once

#include "editor/SqlLexer.h"

// Sybase Transact-SQL.
class SqlLexerSybase : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerSybase(QObject* parent = nullptr);
};
