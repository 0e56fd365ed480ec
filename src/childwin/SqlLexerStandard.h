#pragma once

#include "childwin/SqlLexer.h"

// The SQL of the standard: the dialect of servers without words of their own.
class SqlLexerStandard : public SqlLexer
{
    Q_OBJECT

  public:
    explicit SqlLexerStandard(QObject* parent = nullptr);
};
