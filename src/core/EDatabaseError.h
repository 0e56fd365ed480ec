#pragma once

#include "core/Exception.h"

// A failure reported by a database client library: the server's or library's own message,
// its code (SQLSTATE or the native number, where the library gives one) and, where the
// server says where the error lies, the line and column inside the statement (1-based) as the
// editor shows it: a lone CR, CR LF and LF each end one line, and columns count characters.
class EDatabaseError : public Exception
{
  public:
    explicit EDatabaseError(const AnsiString& message, AnsiString sqlState = {},
                            long nativeCode = 0)
        : Exception(message), SqlState(std::move(sqlState)), NativeCode(nativeCode)
    {
    }

    // The same failure told in other words (a message whose line numbers were made the
    // editor's): codes, position and the lost connection stay.
    EDatabaseError WithMessage(const AnsiString& message) const
    {
        EDatabaseError told(*this);
        static_cast<Exception&>(told) = Exception(message);
        return told;
    }

    // Raises the failure being handled again in other words (a note added): a database error
    // keeps its codes, position and lost connection; any other failure leaves as Exception.
    [[noreturn]] static void RethrowWithMessage(const AnsiString& message)
    {
        try {
            throw;
        } catch (const EDatabaseError& error) {
            throw error.WithMessage(message);
        } catch (...) {
            throw Exception(message);
        }
    }

    AnsiString SqlState;
    long NativeCode = 0;
    int Line = -1;
    int Column = -1;
    // The connection to the server was lost while the statement ran.
    bool ConnectionLost = false;
    // The user stopped the statement (the running box's Cancel): the message says so, and the
    // failure is told as what the user asked for, not as an error.
    bool Cancelled = false;
    // The statement failed after the rows it answered with had all come (a later statement of a
    // procedure it called, which MariaDB tells after the procedure's first result): those rows
    // are whole, and stand beside the failure as the server's own client shows them.
    bool AfterRows = false;
};
