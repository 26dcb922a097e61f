// MySQL events: the schedule clauses and the CREATE EVENT script of a new event, and on the loopback
// MariaDB server events of both schedule kinds (names with quotes, blanks and mixed case, a body
// holding "|" and ";", a comment with a quote and a backslash) that load with every property, are
// dropped and recreated from the scripts the model writes, then altered, commented and renamed
// through their ALTER EVENT scripts.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyEvents.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "MyTextCompare.h"

namespace {

// Compares the text that the event classes write with exact strings, first from objects built in
// memory and then from events on the server. In the fixture tests, SQL run by Exec or by
// SaveChanges changes the server, Events() reads the list again, and Snapshot() or Event() takes
// the result from that fresh list. For this reason a test looks its event up again after each save
// before it checks a property. Scripts are taken from loaded events before those events are
// dropped, since they are the only source for making them again. Stamp supplies the fixed times of
// the in-memory tests.
QDateTime Stamp(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(MyEventText, ScheduleClauses) {
  // Only At is set here: the one-time kind, the use of a delay and its length of 1 hour are the
  // defaults of a new schedule, which is why the clause ends in + INTERVAL 1 HOUR.
  TMyEventSchedule once;
  once.At = Stamp("2030-01-02 03:04:05");
  EXPECT_EQ(S(once.GetSQLClause()), S("ON SCHEDULE AT '2030-01-02 03:04:05' + INTERVAL 1 HOUR"));
  EXPECT_EQ(S(once.GetDisplayText()),
            S("Executes once at 2030-01-02 03:04:05 1 hour following its creation"));
  once.UseDelay = false;
  EXPECT_EQ(S(once.GetSQLClause()), S("ON SCHEDULE AT '2030-01-02 03:04:05'"));

  TMyEventSchedule every;
  every.Kind = TMyEventSchedule::skRecurring;
  // The unit is held by its index, not by its text. It is looked up as "hour", yet the clause
  // shows HOUR and the display text shows hour, so the letter case does not come from the
  // argument.
  every.Every = {QStringLiteral("2"), FindMyIntervalUnit(QStringLiteral("hour"))->Index};
  every.Starts = Stamp("2030-01-01 00:00:00");
  EXPECT_EQ(S(every.GetSQLClause()), S("ON SCHEDULE EVERY 2 HOUR STARTS '2030-01-01 00:00:00'"));
  // ENDS is written only together with STARTS; the display names each on its own.
  every.Starts = QDateTime();
  every.Ends = Stamp("2031-01-01 00:00:00");
  EXPECT_EQ(S(every.GetSQLClause()), S("ON SCHEDULE EVERY 2 HOUR"));
  EXPECT_EQ(S(every.GetDisplayText()), S("Recurring every 2 hour and ends at 2031-01-01 00:00:00"));
  // A composite quantity is a string literal.
  every.Every = {QStringLiteral("1:30"), FindMyIntervalUnit(QStringLiteral("HOUR_MINUTE"))->Index};
  EXPECT_EQ(S(every.GetSQLClause()), S("ON SCHEDULE EVERY '1:30' HOUR_MINUTE"));
  // The display text leaves the quotes out and shows the unit's underscore as a blank.
  EXPECT_EQ(S(every.Every.GetDisplayText()), S("1:30 hour minute"));
}

TEST(MyEventText, NewEventScript) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(10, 11, 0, 0));
  TOwned<TMyEvent> event = MakeNamed<TMyEvent>(tree.Database.get(), "ev");
  // A new event proposes the current time for At. The lower bound is taken before that time is
  // read, moved back one second and cut to whole seconds, so milliseconds missing from At cannot
  // fail the check: at 10:00:05.700 the bound is 10:00:04.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TMyEventSchedule schedule = event->GetSchedule();
  EXPECT_GE(schedule.At, QDateTime(before.date(), QTime(before.time().hour(), before.time().minute(),
                                                        before.time().second())));
  // A fixed time replaces the proposed one, so that the script can be compared as a whole.
  schedule.At = Stamp("2030-01-02 03:04:05");
  event->SetSchedule(schedule);
  QString text;
  event->GetDefinition(text);
  EXPECT_EQ(S(text),
            S("DELIMITER |\r\n\r\nCREATE EVENT ev\r\n  ON SCHEDULE AT '2030-01-02 03:04:05' + INTERVAL 1 "
              "HOUR\r\n  DO\r\nBEGIN\r\n  \r\nEND|\r\n\r\nDELIMITER ;"));
  // The first script left out completion, state and comment because they had their default values;
  // now each gets its clause. The new body holds the | that ended the first script, so the
  // delimiter becomes $$. The body also replaces the default BEGIN and END completely.
  event->SetPreserve(true);
  event->SetEnabled(false);
  event->SetComment(QStringLiteral("it's\nnew"));
  event->SetBody(QStringLiteral("SET @a = '|'"));
  event->GetDefinition(text);
  EXPECT_EQ(S(text),
            S("DELIMITER $$\r\n\r\nCREATE EVENT ev\r\n  ON SCHEDULE AT '2030-01-02 03:04:05' + INTERVAL 1 "
              "HOUR\r\n  ON COMPLETION PRESERVE\r\n  DISABLE\r\n  COMMENT 'it\\'s\\nnew'\r\n  DO\r\nSET @a = "
              "'|'$$\r\n\r\nDELIMITER ;"));
  EXPECT_EQ(S(event->GetImageIndex()), S(120));
  event->GetDropIfExistsScript(text, false);
  EXPECT_EQ(S(text), S("DROP EVENT IF EXISTS ev;"));
}

class MyEvents : public TMyServerFixture {
 protected:
  // Leftovers of an earlier run are dropped first, as CREATE EVENT fails on a name in use. The //
  // delimiter lets the first event's body keep its semicolons. That body also holds | and $$, so
  // neither of these can end its script when it is written again.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP EVENT IF EXISTS `My5 ev'1`; DROP EVENT IF EXISTS my5_every; DROP EVENT IF EXISTS `My5 Ev3`;"
        "DROP EVENT IF EXISTS my5_renamed;\n"
        "DELIMITER //\n"
        "CREATE EVENT `My5 ev'1` ON SCHEDULE AT '2030-01-02 03:04:05' ON COMPLETION PRESERVE DISABLE\n"
        "  COMMENT 'it''s \\\\ here' DO\nBEGIN\n  DECLARE x varchar(10) DEFAULT '$$|;';\n"
        "  SET @my5 = x;\nEND//\n"
        "DELIMITER ;\n"
        "CREATE EVENT my5_every ON SCHEDULE EVERY 2 HOUR STARTS '2030-01-01 00:00:00'"
        " ENDS '2031-01-01 00:00:00' DO SET @my5 = 1;\n"
        "CREATE EVENT `My5 Ev3` ON SCHEDULE EVERY '1:30' HOUR_MINUTE STARTS '2030-01-01 00:00:00'"
        " DO SET @my5 = 2;\n");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP EVENT IF EXISTS `My5 ev'1`; DROP EVENT IF EXISTS my5_every; DROP EVENT IF EXISTS `My5 Ev3`;"
        "DROP EVENT IF EXISTS my5_renamed; DROP EVENT IF EXISTS my5_zoned; DROP EVENT IF EXISTS "
        "my5_zoned_at; DROP EVENT IF EXISTS my5_mode;");
  }
  // Refreshes on each call, so the callers see what the server holds now and not the edits pending
  // in an object.
  TMetaObjectList* Events() {
    TMetaObjectList* events = Database->GetEvents();
    EXPECT_NE(events, nullptr);
    events->Refresh(rfRows, TMetadataFilter());
    return events;
  }
  // Gives one line for each event whose name starts with My5 in either case, so other events in
  // the database do not matter. An item of another class replaces the whole result with one text
  // that no test expects.
  QStringList Snapshot() {
    QStringList rows;
    TMetaObjectList* events = Events();
    for (int i = 0; i < events->GetCount(); ++i) {
      auto* event = dynamic_cast<TMyEvent*>(events->GetItem(i));
      if (!event) return {QStringLiteral("not a MySQL event")};
      if (!event->GetName().startsWith(QStringLiteral("My5"), Qt::CaseInsensitive)) continue;
      // Each arg call fills the lowest markers still left, so the calls must keep this order. The
      // two flags print as 0 or 1.
      rows << QStringLiteral("%1 | %2 | preserve %3 enabled %4 | comment [%5] | [%6]")
                  .arg(event->GetName(), event->GetSchedule().GetSQLClause())
                  .arg(event->GetPreserve())
                  .arg(event->GetEnabled())
                  .arg(event->GetComment(), event->GetBody());
    }
    // The sort is by character code, capitals first: My5 Ev3, My5 ev'1, my5_every. The expected
    // text relies on this order.
    rows.sort();
    return rows;
  }
  // Returns null when the list has no such name, which the rename test uses to see that the old
  // name is gone.
  TMyEvent* Event(const QString& name) { return dynamic_cast<TMyEvent*>(Events()->FindObject(name)); }
};

TEST_F(MyEvents, EventsLoadAndRecreateFromTheirScripts) {
  // The fixture wrote LF inside the body and a doubled backslash in the comment; the loaded event
  // shows CR LF and a single backslash.
  const QStringList loaded = Snapshot();
  EXPECT_EQ(
      S(loaded.join("\n")),
      S("My5 Ev3 | ON SCHEDULE EVERY '1:30' HOUR_MINUTE STARTS '2030-01-01 00:00:00' | preserve 0 enabled 1 "
        "| comment [] | [SET @my5 = 2]\n"
        "My5 ev'1 | ON SCHEDULE AT '2030-01-02 03:04:05' | preserve 1 enabled 0 | comment [it's \\ here] | "
        "[BEGIN\r\n  DECLARE x varchar(10) DEFAULT '$$|;';\r\n  SET @my5 = x;\r\nEND]\n"
        "my5_every | ON SCHEDULE EVERY 2 HOUR STARTS '2030-01-01 00:00:00' ENDS '2031-01-01 00:00:00' | "
        "preserve 0 enabled 1 | comment [] | [SET @my5 = 1]"));

  QString script, drops, text;
  TMetaObjectList* events = Events();
  for (int i = 0; i < events->GetCount(); ++i) {
    TMetaObject* event = events->GetMetaItem(i);
    if (!event->GetName().startsWith(QStringLiteral("My5"), Qt::CaseInsensitive)) continue;
    event->GetDefinition(text);
    script += text + QStringLiteral("\n");
    event->GetDropIfExistsScript(text, false);
    drops += text + QStringLiteral("\n");
  }
  // The drops run first because the scripts hold plain CREATE EVENT statements. The empty snapshot
  // in between shows that what is found afterwards came from the scripts alone.
  Exec(drops);
  EXPECT_EQ(S(Snapshot().join("\n")), S(""));
  Exec(script);
  EXPECT_EQ(S(Snapshot().join("\n")), S(loaded.join("\n")));
}

TEST_F(MyEvents, ChangesAreWrittenAsAlterEvent) {
  TMyEvent* event = Event(QStringLiteral("my5_every"));
  ASSERT_NE(event, nullptr);
  event->SetEnabled(false);
  QString text;
  event->GetApplyScript(text);
  // Outside a save the delimiter is always switched.
  EXPECT_EQ(S(text), S("DELIMITER |\r\n\r\nALTER EVENT my5_every\r\n  DISABLE|\r\n\r\nDELIMITER ;"));
  ASSERT_TRUE(event->SaveChanges(false));
  event = Event(QStringLiteral("my5_every"));
  ASSERT_NE(event, nullptr);
  EXPECT_FALSE(event->GetEnabled());

  // Only Every changes in this copy of the schedule, so STARTS and ENDS must survive the save. The
  // new body holds | and ; and must arrive uncut.
  TMyEventSchedule schedule = event->GetSchedule();
  schedule.Every = {QStringLiteral("3"), FindMyIntervalUnit(QStringLiteral("DAY"))->Index};
  event->SetSchedule(schedule);
  event->SetBody(QStringLiteral("BEGIN\r\n  SET @my5 = '|;';\r\nEND"));
  event->SetComment(QStringLiteral("new's"));
  ASSERT_TRUE(event->SaveChanges(false));
  event = Event(QStringLiteral("my5_every"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(S(event->GetSchedule().GetSQLClause()),
            S("ON SCHEDULE EVERY 3 DAY STARTS '2030-01-01 00:00:00' ENDS '2031-01-01 00:00:00'"));
  EXPECT_EQ(S(event->GetBody()), S("BEGIN\r\n  SET @my5 = '|;';\r\nEND"));
  EXPECT_EQ(S(event->GetComment()), S("new's"));

  event->SetObjectName(QStringLiteral("My5 renamed"));
  // The statement still addresses the event by its stored name and gives the new one in RENAME TO.
  // With no other change it comes without the DELIMITER lines.
  event->GetApplyScript(text);
  EXPECT_EQ(S(text), S("ALTER EVENT my5_every\r\n  RENAME TO `My5 renamed`;"));
  ASSERT_TRUE(event->SaveChanges(false));
  EXPECT_NE(Event(QStringLiteral("My5 renamed")), nullptr);
  EXPECT_EQ(Event(QStringLiteral("my5_every")), nullptr);
  // This name has a blank and differs from the my5_renamed that TearDownSQL drops.
  Exec(QStringLiteral("DROP EVENT IF EXISTS `My5 renamed`"));
}

// The catalog shows an event's times in the time zone it was made in; its script, run in a session of
// another zone, starts, ends and runs it at the same moments.
TEST_F(MyEvents, AnEventMadeInAnotherTimeZoneIsRecreatedAtTheSameMoments) {
  // Both events are made at +05:00, then the session moves to +00:00 and stays there for the rest
  // of the test.
  Exec(QStringLiteral(
      "SET time_zone = '+05:00';"
      "CREATE EVENT my5_zoned ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 10:00:00' ENDS '2030-02-01 10:00:00'"
      " DISABLE DO SET @my5 = 3;"
      "CREATE EVENT my5_zoned_at ON SCHEDULE AT '2030-03-04 05:06:07' DISABLE DO SET @my5 = 4;"
      "SET time_zone = '+00:00';"));
  // CONVERT_TZ moves each time from the event's own zone to +00:00, the session's zone, in which
  // UNIX_TIMESTAMP reads it. CONCAT_WS skips nulls, so the recurring event shows two numbers and
  // the one-time event one.
  const QString moments = QStringLiteral(
      "SELECT GROUP_CONCAT(CONCAT_WS(' ', EVENT_NAME, UNIX_TIMESTAMP(CONVERT_TZ(STARTS, TIME_ZONE, "
      "'+00:00')),"
      " UNIX_TIMESTAMP(CONVERT_TZ(ENDS, TIME_ZONE, '+00:00')),"
      " UNIX_TIMESTAMP(CONVERT_TZ(EXECUTE_AT, TIME_ZONE, '+00:00'))) ORDER BY EVENT_NAME SEPARATOR ', ')"
      " FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() AND EVENT_NAME LIKE 'my5\\_zoned%'");
  QString before;
  Database->GetHost()->GetSingleValue(moments, before);
  // 10:00 at +05:00 is 05:00 UTC, which is 1893474000 on 2030-01-01. A script that lost the zone
  // would start the event at 10:00 UTC, 1893492000.
  ASSERT_EQ(S(before), S("my5_zoned 1893474000 1896152400, my5_zoned_at 1898813167"));
  QString script, text;
  for (const QString& name : {QStringLiteral("my5_zoned"), QStringLiteral("my5_zoned_at")}) {
    TMyEvent* event = Event(name);
    ASSERT_NE(event, nullptr);
    event->GetDefinition(text);
    script += text + QStringLiteral("\n");
  }
  SCOPED_TRACE(script.toStdString());
  Exec(QStringLiteral("DROP EVENT my5_zoned; DROP EVENT my5_zoned_at;"));
  Exec(script);
  QString after;
  Database->GetHost()->GetSingleValue(moments, after);
  EXPECT_EQ(S(after), S(before));
}

// An event's body runs under the SQL mode it was made with: made again from its script, or with a
// new body saved, it keeps that mode, and the session's own mode is as it was.
TEST_F(MyEvents, AnEventMadeAgainKeepsTheSQLModeItWasMadeUnder) {
  // With PIPES_AS_CONCAT || joins strings, without it || is a logical OR, so the body means
  // something else under another mode. The session's mode is put back before the model reads the
  // event.
  Exec(QStringLiteral(
      "SET @my5_mode = @@sql_mode; SET sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT');"
      "CREATE EVENT my5_mode ON SCHEDULE AT '2030-01-01 00:00:00' DISABLE DO SET @my5 = 'a' || 'b';"
      "SET sql_mode = @my5_mode;"));
  const QString session = Value(QStringLiteral("SELECT @@sql_mode"));
  // FIND_IN_SET gives the position in the mode list, which depends on the other modes; the
  // comparison turns it into 1 or 0.
  const QString mode = QStringLiteral(
      "SELECT CONCAT(FIND_IN_SET('PIPES_AS_CONCAT', SQL_MODE) > 0, ' ', EVENT_DEFINITION) FROM "
      "information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() AND EVENT_NAME = 'my5_mode'");
  ASSERT_EQ(S(Value(mode)), S("1 SET @my5 = 'a' || 'b'"));
  TMyEvent* event = Event(QStringLiteral("my5_mode"));
  ASSERT_NE(event, nullptr);
  QString script;
  event->GetDefinition(script);
  SCOPED_TRACE(script.toStdString());
  Exec(QStringLiteral("DROP EVENT my5_mode"));
  // The session now lacks PIPES_AS_CONCAT, so the script itself has to set the mode for the CREATE
  // and restore it afterwards.
  Exec(script);
  EXPECT_EQ(S(Value(mode)), S("1 SET @my5 = 'a' || 'b'"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT @@sql_mode"))), S(session));

  event = Event(QStringLiteral("my5_mode"));
  ASSERT_NE(event, nullptr);
  // The server stores the session's mode on ALTER EVENT too, so saving a new body needs the same
  // care as the script.
  event->SetBody(QStringLiteral("SET @my5 = 'c' || 'd'"));
  ASSERT_TRUE(event->SaveChanges(false));
  EXPECT_EQ(S(Value(mode)), S("1 SET @my5 = 'c' || 'd'"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT @@sql_mode"))), S(session));
}

}  // namespace
