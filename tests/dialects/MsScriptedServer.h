#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class TManagedConnection;
class TScriptedConnection;
class TMsSQL;

namespace MsScriptedServer
{

// A release's version text as the server gives it: several lines.
inline constexpr const char* Version2019 =
    "Microsoft SQL Server 2019 (RTM-CU22) (KB5027702) - 15.0.4322.2 (X64) \n"
    "\tJul 27 2023 18:11:00 \n\tCopyright (C) 2019 Microsoft Corporation\n";

// Answers what a new SQL Server dialect reads: the user, its default schema and the version.
void AnswerConnect(TScriptedConnection& driver, const AnsiString& schema = "dbo",
                   const AnsiString& version = Version2019);

// A SQL Server entry over a scripted driver, current, with its dialect made on the connect
// answers above.
TMsSQL* AddEntry(TScriptedConnection** driver, const AnsiString& name = "mssql");

} // namespace MsScriptedServer
