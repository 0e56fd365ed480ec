#include "core/client/TOdbcHandle.h"

#include <cctype>
#include <sqlext.h>
#include <utility>

#include "core/client/TOdbcText.h"

namespace
{

// SQL Server's driver tells the line of the failing statement in this field of its own.
constexpr SQLSMALLINT DiagLineField = -1154;

int DiagLine(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record)
{
    SQLINTEGER line = 0; // the driver writes a two-byte number into the low bytes
    const SQLRETURN rc =
        SQLGetDiagField(type, handle, record, DiagLineField, &line, SQL_IS_USMALLINT, nullptr);
    return SQL_SUCCEEDED(rc) && line > 0 ? static_cast<int>(line) : -1;
}

// Drivers that report a killed session under a state of their own still know it is gone.
bool SessionDead(SQLHANDLE session)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return session != SQL_NULL_HANDLE &&
           SQL_SUCCEEDED(SQLGetConnectAttr(session, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

} // namespace

TOdbcHandle::TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type)
{
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (SQL_SUCCEEDED(rc)) {
        session_ = type == SQL_HANDLE_STMT ? parent : type == SQL_HANDLE_DBC ? handle_ : nullptr;
        return;
    }
    handle_ = SQL_NULL_HANDLE;
    if (type == SQL_HANDLE_ENV)
        throw EDatabaseError("The ODBC driver manager cannot allocate an environment");
    throw Error(type == SQL_HANDLE_DBC ? SQL_HANDLE_ENV : SQL_HANDLE_DBC, parent);
}

TOdbcHandle::TOdbcHandle(TOdbcHandle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)),
      session_(std::exchange(other.session_, nullptr))
{
}

TOdbcHandle& TOdbcHandle::operator=(TOdbcHandle&& other) noexcept
{
    if (this != &other) {
        Reset();
        type_ = other.type_;
        handle_ = std::exchange(other.handle_, nullptr);
        session_ = std::exchange(other.session_, nullptr);
    }
    return *this;
}

void TOdbcHandle::Reset()
{
    if (handle_ == SQL_NULL_HANDLE)
        return;
    if (type_ == SQL_HANDLE_DBC) {
        // A session with open work refuses to disconnect; the work is dropped, never kept.
        SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK);
        SQLDisconnect(handle_);
    }
    SQLFreeHandle(type_, handle_);
    handle_ = session_ = nullptr;
}

SQLRETURN TOdbcHandle::Check(SQLRETURN rc) const
{
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        return rc;
    if (rc == SQL_INVALID_HANDLE)
        throw EDatabaseError("Invalid ODBC handle");
    throw Error();
}

EDatabaseError TOdbcHandle::Error(SQLSMALLINT type, SQLHANDLE handle, SQLHANDLE session)
{
    AnsiString message, firstState;
    SQLINTEGER firstNative = 0;
    bool lost = false;
    int line = -1;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR text[2048];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, text,
                                            SQLSMALLINT(std::size(text)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        const AnsiString sqlState = OdbcUtf8(state, 5);
        if (record == 1)
            firstState = sqlState, firstNative = native;
        lost = lost || sqlState.compare(0, 2, "08") == 0;
        if (line < 0)
            line = DiagLine(type, handle, record);
        if (!message.empty())
            message += '\n';
        AnsiString part = OdbcUtf8(text, std::min<std::size_t>(length, std::size(text) - 1));
        // Some drivers end their text with a line break, which would stand inside whatever
        // the message is put in.
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.pop_back();
        message += part;
    }
    if (message.empty())
        message = "The ODBC driver reported an error without a message";
    EDatabaseError error(message, firstState, firstNative);
    error.ConnectionLost = lost || SessionDead(session);
    error.Line = line;
    return error;
}
