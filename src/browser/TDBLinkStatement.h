#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the database link dialog's fields hold.
struct TDBLinkEntries {
    AnsiString Name;
    AnsiString Host;
    bool Shared = false;
    bool Public = false;
    bool Connect = false;
    bool CurrentUser = false;
    AnsiString User;
    AnsiString Password;
    bool Authenticated = false;
    AnsiString AuthUser;
    AnsiString AuthPassword;
};

// The CREATE DATABASE LINK statement. It is composed with the passwords masked, which is
// what any preview shows; the passwords go in only when the statement is about to run, so
// they are never shown, kept in a job's code or written anywhere else.
class TDBLinkStatement
{
  public:
    static constexpr const char* ConnectMask = "<password>";
    static constexpr const char* AuthenticationMask = "<authentication password>";

    // Raises with a message when there is no name or the server is not Oracle.
    static AnsiString Masked(ISQL& sql, ServerType server, const TDBLinkEntries& entries);
    // The text with each mask replaced by its password, quoted.
    static AnsiString Unmasked(const AnsiString& text, const TDBLinkEntries& entries);
};
