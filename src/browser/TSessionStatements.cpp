/*
 * Builds the sessions window's queries, its confirmation questions and its kill and disconnect
 * statements. SessionsSQL and LocksSQL pick a fixed query by server type. Kill and Disconnect pass
 * every session cell through Number, which lets only trimmed runs of 1 to 18 decimal digits
 * through and throws Exception otherwise. The questions show the cells as given, because they are
 * only displayed.
 */
#include "browser/TSessionStatements.h"

#include <algorithm>

#include "core/Exception.h"

namespace
{
// Lists the sessions that have a username, with the text of their current SQL outer-joined from
// V$SQLAREA. It adds each session's count of locks held (LMODE > 0) and requested (REQUEST > 0).
// These counts are outer-joined too, so a session without locks keeps its row, with NULL counts
// because DECODE turns 0 into NULL.
const char* const OracleSessions =
    "SELECT S.SID, S.SERIAL, S.MACHINE, S.PROGRAM, S.USERNAME, S.STATUS, S.LOGON_TIME, S.LOCKWA"
    "IT, LH.LOCKS_HOLDING, LR.LOCKS_REQUESTING, S.SQL_TEXT FROM (SELECT SID, SERIAL# SERIAL, MA"
    "CHINE, PROGRAM, USERNAME, STATUS, LOGON_TIME, LOCKWAIT, SQL_TEXT FROM V$SESSION A, V$SQLAR"
    "EA C WHERE A.SQL_HASH_VALUE = C.HASH_VALUE(+) AND USERNAME IS NOT NULL ORDER BY SID ) S, ("
    " SELECT SID LH_SID, DECODE(COUNT(LMODE), 0, NULL, count(LMODE)) LOCKS_HOLDING         FROM"
    " SYS.V_$LOCK WHERE LMODE > 0   GROUP BY SID ) LH, ( SELECT SID LR_SID, DECODE(COUNT(REQUES"
    "T), 0, NULL, count(REQUEST)) LOCKS_REQUESTING         FROM SYS.V_$LOCK WHERE REQUEST > 0  "
    " GROUP BY SID ) LR WHERE S.SID = LH.LH_SID(+) AND S.SID = LR.LR_SID(+) ORDER BY S.SID";

// A union of three lock listings: non-DML locks other than exclusive transaction locks, DML locks
// with the object's name, and exclusive transaction locks labelled with their rollback segment.
// Lock codes and modes become short labels, and the rows are sorted by the held and requested
// columns (5, 6).
const char* const OracleLocks =
    "select trim(osuser)||' '||lpad(p.spid, 5) Username_Pid, trim(s.username)||' '||lpad(s.sid,"
    " 4)||' '||lpad(s.serial#, 5) Username_ID_Serial, decode(l.type,         'MR', 'Media Reco'"
    ",         'RT', 'Redo Thred',         'UN', 'User Name',         'TX', 'Trans',         'T"
    "M', 'DML',         'UL', 'PL/SQL Usr',         'DX', 'Dist. Tran',         'CF', 'Cntrl Fi"
    "le',         'IS', 'Inst State',         'FS', 'File Set',         'IR', 'Inst Reco',     "
    "    'ST', 'Disk Space',         'TS', 'Temp Seg',         'IV', 'Cache Inv',         'LS',"
    " 'Log Switch',         'RW', 'Row Wait',         'SQ', 'Seq Number',         'TE', 'Extend"
    " Tbl',         'TT', 'Temp Table',         l.type) locktype, ' ' Object_Name, decode(lmode"
    ",1,Null,2,'Row Share',3,'Row Excl',4,'Share',         5,'Sh Row Ex',6,'Exclusive',' ') Loc"
    "k_Held, decode(request,1,Null,2,'Row Share',3,'Row Excl',4,'Share',         5,'Sh Row Ex',"
    "6,'Exclusive',' ') Lock_Requested from v$lock l, v$session s, v$process p where s.sid = l."
    "sid and         s.username <> ' ' and         s.paddr = p.addr and         l.type <> 'TM' "
    "and         (l.type <> 'TX' or l.type = 'TX' and l.lmode <> 6) union select trim(osuser)||"
    "' '||lpad(p.spid, 5) osuser, trim(s.username)||' '||lpad(s.sid, 4)||' '||lpad(s.serial#, 5"
    ") username, decode(l.type,         'MR', 'Media Reco',         'RT', 'Redo Thred',        "
    " 'UN', 'User Name',         'TX', 'Trans',         'TM', 'DML',         'UL', 'PL/SQL Usr'"
    ",         'DX', 'Dist. Tran',         'CF', 'Cntrl File',         'IS', 'Inst State',     "
    "    'FS', 'File Set',         'IR', 'Inst Reco',         'ST', 'Disk Space',         'TS',"
    " 'Temp Seg',         'IV', 'Cache Inv',         'LS', 'Log Switch',         'RW', 'Row Wai"
    "t',         'SQ', 'Seq Number',         'TE', 'Extend Tbl',         'TT', 'Temp Table',   "
    "      l.type) locktype, object_name, decode(lmode,1,NULL,2,'Row Share',3,'Row Excl',4,'Sha"
    "re',         5,'Sh Row Ex',6,'Exclusive',NULL) held, decode(request,1,NULL,2,'Row Share',3"
    ",'Row Excl',4,'Share',         5,'Sh Row Ex',6,'Exclusive',NULL) request from v$lock l, v$"
    "session s, v$process p, sys.dba_objects o where s.sid = l.sid and         o.object_id = l."
    "id1 and         l.type = 'TM' and         s.username <> ' ' and         s.paddr = p.addr u"
    "nion select trim(osuser)||' '||lpad(p.spid, 5) osuser, trim(s.username)||' '||lpad(s.sid, "
    "4)||' '||lpad(s.serial#, 5) username, decode(l.type,         'MR', 'Media Reco',         '"
    "RT', 'Redo Thred',         'UN', 'User Name',         'TX', 'Trans',         'TM', 'DML', "
    "        'UL', 'PL/SQL Usr',         'DX', 'Dist. Tran',         'CF', 'Cntrl File',       "
    "  'IS', 'Inst State',         'FS', 'File Set',         'IR', 'Inst Reco',         'ST', '"
    "Disk Space',         'TS', 'Temp Seg',         'IV', 'Cache Inv',         'LS', 'Log Switc"
    "h',         'RW', 'Row Wait',         'SQ', 'Seq Number',         'TE', 'Extend Tbl',     "
    "    'TT', 'Temp Table',         l.type) locktype, '(Rollback='||rtrim(r.name)||')' object_"
    "name, decode(lmode,1,NULL,2,'Row Share',3,'Row Excl',4,'Share',         5,'Sh Row Ex',6,'E"
    "xclusive',NULL) held, decode(request,1,NULL,2,'Row Share',3,'Row Excl',4,'Share',         "
    "5,'Sh Row Ex',6,'Exclusive',NULL) request from v$lock l, v$session s, v$process p, v$rolln"
    "ame r where s.sid = l.sid and         l.type = 'TX' and         l.lmode = 6 and         tr"
    "unc(l.id1/65536) = r.usn and         s.username <> ' ' and         s.paddr = p.addr order "
    "by 5, 6";

// More digits than a 64-bit number holds would only be a way to smuggle text past the check.
constexpr std::size_t MaxDigits = 18;

// Only spaces and tabs are stripped, not line breaks. All blanks give an empty string, which
// Number refuses.
AnsiString Trimmed(const AnsiString& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == AnsiString::npos)
        return {};
    // Example: for "  42 ", first is 2 and last is 3, so the length is 2 and the result is "42".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

AnsiString OracleSession(const AnsiString& sid, const AnsiString& serial)
{
    // Oracle names the session by a quoted 'sid, serial' string. Both parts are checked as digits
    // first, so nothing but digits, a comma and a blank ever appear between the quotes. For
    // example, " 123" and "4567" give '123, 4567'.
    return "'" + TSessionStatements::Number(sid) + ", " + TSessionStatements::Number(serial) + "'";
}
} // namespace

AnsiString TSessionStatements::SessionsSQL(ServerType server)
{
    // Every server other than MySQL gets the Oracle query.
    return server == stype::MySQL ? "SHOW PROCESSLIST" : OracleSessions;
}

AnsiString TSessionStatements::LocksSQL(ServerType server)
{
    // Empty exactly where HasLocks is false, that is, on any server other than Oracle.
    return HasLocks(server) ? OracleLocks : "";
}

AnsiString TSessionStatements::Number(const AnsiString& cell)
{
    const AnsiString number = Trimmed(cell);
    // Signs, decimal points and inner blanks are all refused. Eighteen digits stay below the
    // largest signed 64-bit value, about 9.22e18. "007" is accepted and keeps its zeros, while
    // "-1" throws with the raw cell quoted in the message.
    const bool digits =
        !number.empty() && number.size() <= MaxDigits &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        throw Exception("\"" + cell + "\" is not a session number.");
    return number;
}

AnsiString TSessionStatements::KillQuestion(ServerType server, const AnsiString& id,
                                            const AnsiString& serial)
{
    if (server == stype::MySQL)
        return "Are you sure you want to kill the process\nID: " + id + "?";
    return "Are you sure you want to kill the session\nSID: " + id + ", Serial: " + serial + "?";
}

AnsiString TSessionStatements::Kill(ServerType server, const AnsiString& id,
                                    const AnsiString& serial)
{
    // MySQL's KILL takes only the process id, and the serial is ignored.
    if (server == stype::MySQL)
        return "KILL " + Number(id);
    return "alter system kill session " + OracleSession(id, serial);
}

AnsiString TSessionStatements::DisconnectQuestion(const AnsiString& sid, const AnsiString& serial)
{
    return "Are you sure you want to disconnect the session\nSID: " + sid + ", Serial: " + serial +
           "?";
}

AnsiString TSessionStatements::Disconnect(const AnsiString& sid, const AnsiString& serial)
{
    // post_transaction makes Oracle end the session only once its current transaction is over.
    return "alter system disconnect session " + OracleSession(sid, serial) + " post_transaction";
}
