#pragma once

#include "childwin/SqlLexer.h"

// Microsoft SQL Server 2000 Transact-SQL.
class SqlLexerMSSQL2K : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerMSSQL2K(QObject* parent = nullptr);
};
