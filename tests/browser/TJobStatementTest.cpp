/*
 * Checks that TJobStatement::Build turns the job dialog's entries into one Oracle DBMS_JOB call,
 * and refuses entries it cannot queue with an exception whose text is the message shown. Every
 * case starts from MyProc's entries and changes only the fields it is about. The expected
 * statements are written out in full, so a change to spacing or quoting in Build shows here. A
 * second test builds the same statement under several default locales to prove the dates do not
 * follow the user's language.
 */
#include "browser/TJobStatement.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace
{

// The shared starting point: a procedure name and a first run on 24 December 2008 at 10:30, which
// FirstRun below spells out as the SQL it must become.
TJobEntries MyProc()
{
    TJobEntries entries;
    entries.Code = "my_proc";
    entries.FirstRun = QDateTime(QDate(2008, 12, 24), QTime(10, 30, 0));
    return entries;
}

// Sets the process's default locale for one test and puts the previous one back.
class TLocaleScope
{
  public:
    // previous_ is built before this body runs, and a default-built QLocale takes the default in
    // force, so it keeps the locale from before setDefault.
    explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(previous_); }

  private:
    QLocale previous_;
};

// Day first and a 24-hour clock, as the DD-MM-YYYY HH24:MI:SS mask says; the procedure's text gets
// a ';' appended and goes into the call in single quotes.
const char* const FirstRun = "TO_DATE('24-12-2008 10:30:00','DD-MM-YYYY HH24:MI:SS')";

} // namespace

TEST(TJobStatement, ComposesTheSubmitCallForEachWayOfRepeating)
{
    // Each row names the case, the change made to MyProc's entries and the whole statement
    // expected; with nothing changed, the interval is the string 'NULL'.
    const struct {
        const char* what;
        void (*change)(TJobEntries&);
        AnsiString expected;
    } cases[] = {
        {"once", [](TJobEntries&) {},
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'my_proc;',") + FirstRun + ",'NULL')"},
        {"every 2 weeks",
         [](TJobEntries& e) {
             // Weeks become days: a count of 2 gives 'SYSDATE + 2*7'.
             e.Repeat = TJobRepeat::Every;
             e.Count = 2;
             e.Unit = "week(s)";
         },
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'my_proc;',") + FirstRun + ",'SYSDATE + 2*7')"},
        {"every 3 seconds",
         [](TJobEntries& e) {
             // Seconds are written as a fraction of a day: 3 gives 3/24/60/60.
             e.Repeat = TJobRepeat::Every;
             e.Count = 3;
             e.Unit = "second(s)";
         },
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'my_proc;',") + FirstRun +
             ",'SYSDATE + 3/24/60/60')"},
        {"a typed unit counts days",
         [](TJobEntries& e) {
             // A unit that is not one of the listed ones leaves the bare count, read by the server
             // as days: 'SYSDATE + 5'.
             e.Repeat = TJobRepeat::Every;
             e.Count = 5;
             e.Unit = "fortnights";
         },
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'my_proc;',") + FirstRun + ",'SYSDATE + 5')"},
        {"next run at a fixed time",
         [](TJobEntries& e) {
             // A fixed next run goes in as a TO_DATE inside the interval string, so its own quotes
             // are doubled.
             e.Repeat = TJobRepeat::At;
             e.NextRun = QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5));
         },
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'my_proc;',") + FirstRun +
             ",'TO_DATE(''02-01-2009 03:04:05'',''DD-MM-YYYY HH24:MI:SS'')')"},
        {"own number",
         [](TJobEntries& e) {
             // With a number of its own the call becomes ISUBMIT and the number goes in as a
             // literal in place of :jobNum.
             e.SpecifyNumber = true;
             e.JobNumber = "42";
         },
         AnsiString("call DBMS_JOB.ISUBMIT(42,'my_proc;',") + FirstRun + ",'NULL')"},
        {"lines and a colon", [](TJobEntries& e) { e.Code = "  begin\r\n x := 'a';\n end;  "; },
         AnsiString("call DBMS_JOB.SUBMIT(:jobNum,'begin  x '||chr(58)||'= ''a'';  end;',") +
             FirstRun + ",'NULL')"},
    };
    // For the last case the code is trimmed, each line break (CRLF or LF) becomes one blank,
    // quotes are doubled and the colon goes in as chr(58); no ';' is appended since it already
    // ends in one.
    for (const auto& c : cases) {
        TJobEntries entries = MyProc();
        c.change(entries);
        EXPECT_EQ(TJobStatement::Build(stype::Oracle, entries), c.expected) << c.what;
    }
}

TEST(TJobStatement, DatesAreWrittenTheSameInEveryLanguage)
{
    // The statement built under the locale in force; each locale below must give the same text.
    const AnsiString usual = TJobStatement::Build(stype::Oracle, MyProc());
    for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt),
                                  QLocale(QLocale::German), QLocale(QLocale::Persian)}) {
        // Scoped to one turn of the loop, so the next locale starts from the one in force before
        // the test.
        TLocaleScope scope(locale);
        EXPECT_EQ(TJobStatement::Build(stype::Oracle, MyProc()), usual)
            << locale.name().toStdString();
    }
}

// Whitespace-only code, a job number with anything besides digits and any server other than Oracle
// are each refused with its own message.
TEST(TJobStatement, RefusesWhatCannotBeQueued)
{
    const struct {
        void (*change)(TJobEntries&);
        ServerType server;
        const char* message;
    } cases[] = {
        {[](TJobEntries& e) { e.Code = " \n "; }, stype::Oracle,
         "Please type a procedure name or text to execute."},
        {[](TJobEntries& e) {
             e.SpecifyNumber = true;
             e.JobNumber = "4); drop table emp; --";
         },
         stype::Oracle, "The job number must be a whole number."},
        {[](TJobEntries&) {}, stype::PostgreSQL, "Jobs are queued on Oracle servers only."},
    };
    for (const auto& c : cases) {
        TJobEntries entries = MyProc();
        c.change(entries);
        try {
            TJobStatement::Build(c.server, entries);
            // Reached only if Build returned instead of throwing.
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
