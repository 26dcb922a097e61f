/*
 * Turns a MySQL scheduled event into SQL text and reads it back from a catalog row. Interval and
 * schedule values build their own clauses, and the event object joins these with its name, flags,
 * comment and body into create, alter, rename and drop scripts. LoadFromQuery writes the fields
 * directly, while the setters record a change detail first, and GetPropertiesClause later reads
 * those details to decide what an ALTER carries. The time zone and SQL mode loaded with an event
 * shape its scripts: times are converted from that zone, and a script holding the body is wrapped
 * in that mode.
 */
#include "MyEvents.h"

#include "MetaDisplayProperties.h"
#include "ModifyList.h"
#include "MyDatabase.h"
#include "MyTextParsers.h"
#include "MyTriggers.h"
#include "StringProcs.h"
#include "uException.h"
#include "uMySQLCommon.h"

#include <QTimeZone>

// ---------------------------------------------------------------------------------------------------
// Intervals and schedules

const std::vector<TMyIntervalUnit>& MyIntervalUnits() {
  // Built once, on the first call, and never changed afterwards, so the pointers
  // FindMyIntervalUnit returns into it stay valid. Loaded and default intervals refer to a unit by
  // Index, so renumbering an entry changes what those numbers mean.
  static const std::vector<TMyIntervalUnit> units = {
      {1, QStringLiteral("Year"), QStringLiteral("YEAR")},
      {2, QStringLiteral("Quarter"), QStringLiteral("QUARTER")},
      {3, QStringLiteral("Month"), QStringLiteral("MONTH")},
      {4, QStringLiteral("Week"), QStringLiteral("WEEK")},
      {5, QStringLiteral("Day"), QStringLiteral("DAY")},
      {6, QStringLiteral("Hour"), QStringLiteral("HOUR")},
      {7, QStringLiteral("Minute"), QStringLiteral("MINUTE")},
      {8, QStringLiteral("Second"), QStringLiteral("SECOND")},
      {9, QStringLiteral("Year month"), QStringLiteral("YEAR_MONTH")},
      {10, QStringLiteral("Day hour"), QStringLiteral("DAY_HOUR")},
      {11, QStringLiteral("Day minute"), QStringLiteral("DAY_MINUTE")},
      {12, QStringLiteral("Day second"), QStringLiteral("DAY_SECOND")},
      {13, QStringLiteral("Hour minute"), QStringLiteral("HOUR_MINUTE")},
      {14, QStringLiteral("Hour second"), QStringLiteral("HOUR_SECOND")},
      {15, QStringLiteral("Minute second"), QStringLiteral("MINUTE_SECOND")},
  };
  return units;
}

// Matches the Index field, not the position in the list. An index outside 1 to 15 gives null,
// which callers have to test for.
const TMyIntervalUnit* FindMyIntervalUnit(int index) {
  for (const TMyIntervalUnit& unit : MyIntervalUnits())
    if (unit.Index == index) return &unit;
  return nullptr;
}

const TMyIntervalUnit* FindMyIntervalUnit(const QString& keyword) {
  for (const TMyIntervalUnit& unit : MyIntervalUnits())
    if (unit.Keyword.compare(keyword.trimmed(), Qt::CaseInsensitive) == 0) return &unit;
  return nullptr;
}

QString TMyEventInterval::GetSQLClause() const {
  const TMyIntervalUnit* unit = FindMyIntervalUnit(Unit);
  // A composite quantity ("1:30") is a string; a plain number stands as itself.
  bool number = false;
  // The parse serves only as a test for a whole number. " 2 " with unit 6 becomes 2 HOUR, while
  // "1:30" with unit 13 fails the parse and becomes '1:30' HOUR_MINUTE.
  Quantity.trimmed().toLongLong(&number);
  const QString quantity = number ? Quantity.trimmed() : MySQLQuoteString(Quantity);
  return quantity + u' ' + (unit ? unit->Keyword : QString());
}

QString TMyEventInterval::GetDisplayText() const {
  const TMyIntervalUnit* unit = FindMyIntervalUnit(Unit);
  // Lower case is applied to the joined text, so quantity "1:30" with the caption "Hour minute"
  // reads "1:30 hour minute".
  return (Quantity + u' ' + (unit ? unit->Caption : QString())).toLower();
}

QString TMyEventSchedule::FormatTimestamp(const QDateTime& value) {
  return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TMyEventSchedule::GetSQLClause(const QString& zoneLiteral) const {
  // The server reads the times in the session's zone.
  const auto time = [&zoneLiteral](const QDateTime& value) {
    const QString literal = u'\'' + FormatTimestamp(value) + u'\'';
    // The zone literal must arrive already quoted, as it goes into the call unchanged. With
    // '+02:00', a time of 08:00 on 1 May 2024 becomes CONVERT_TZ('2024-05-01 08:00:00', '+02:00',
    // @@session.time_zone).
    return zoneLiteral.isEmpty()
               ? literal
               : QStringLiteral("CONVERT_TZ(%1, %2, @@session.time_zone)").arg(literal, zoneLiteral);
  };
  if (Kind == skOneTime) {
    QString text = QStringLiteral("ON SCHEDULE AT ") + time(At);
    // The delay is added outside the conversion, to the time already expressed in the session's
    // zone.
    if (UseDelay) text += QStringLiteral(" + INTERVAL ") + Delay.GetSQLClause();
    return text;
  }
  QString text = QStringLiteral("ON SCHEDULE EVERY ") + Every.GetSQLClause();
  // ENDS only together with STARTS.
  if (Starts.isValid()) {
    text += QStringLiteral(" STARTS ") + time(Starts);
    if (Ends.isValid()) text += QStringLiteral(" ENDS ") + time(Ends);
  }
  return text;
}

// Shows the stored wall-clock times without the zone conversion GetSQLClause can apply.
QString TMyEventSchedule::GetDisplayText() const {
  if (Kind == skOneTime)
    return QStringLiteral("Executes once at %1").arg(FormatTimestamp(At)) +
           (UseDelay ? QStringLiteral(" %1 following its creation").arg(Delay.GetDisplayText()) : QString());
  QString text = QStringLiteral("Recurring every %1").arg(Every.GetDisplayText());
  if (Starts.isValid()) text += QStringLiteral(" starts at %1").arg(FormatTimestamp(Starts));
  if (Ends.isValid()) text += QStringLiteral(" and ends at %1").arg(FormatTimestamp(Ends));
  return text;
}

namespace {

// A timestamp column as the server prints it; null for NULL or, unless required, a text that is no
// timestamp (a required one raises).
QDateTime ReadTimestamp(TEngQuery* query, const QString& column, bool required) {
  // A missing column is treated like NULL, so a query that leaves out an optional timestamp still
  // loads.
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) {
    if (required) throw EConvertError(QStringLiteral("'' is not a valid date and time."));
    return QDateTime();
  }
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  QDateTime result;
  if (value.typeId() == QMetaType::QDateTime) {
    // Rebuilding the value from its date and time parts drops the attached zone without shifting
    // the hour; converting between zones here would change the time later written to the script.
    const QDateTime stamp = value.toDateTime();
    // The wall-clock value as the server shows it, whatever zone the driver attached.
    result = QDateTime(stamp.date(), stamp.time());
  } else {
    const QString text = value.toString().trimmed();
    // Nineteen characters are exactly "yyyy-MM-dd HH:mm:ss", so a fractional part such as
    // ".000000" is cut off before parsing.
    result = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!result.isValid() && required)
      throw EConvertError(QStringLiteral("'%1' is not a valid date and time.").arg(text));
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMyEvent

TVGObjectClass TMyEvent::TClassMethods::GetOwnerClass() const {
  return TMyEvents::ClassRef();
}

TVGDisplayPropertiesClass TMyEvent::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaEventDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TMyEvents::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaEventsDisplayProperties::ClassRef();
}

TMyEvent::TMyEvent(TVGObject* parent) : TMetaObject(parent), FBody(NewBody) {
  const QDateTime now = QDateTime::currentDateTime();
  // Milliseconds are dropped because FormatTimestamp writes whole seconds. With the default
  // schedule, which uses a delay of 1 HOUR, the first run falls one hour after this moment.
  FSchedule.At = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// An equal value returns early, so no change detail is recorded and GetPropertiesClause leaves the
// clause out of the ALTER. PropertyChanged runs while the field still holds the old value. The
// other setters follow the same pattern.
void TMyEvent::SetSchedule(const TMyEventSchedule& value) {
  if (value == FSchedule) return;
  PropertyChanged(mdEventSchedule);
  FSchedule = value;
}

void TMyEvent::SetPreserve(bool value) {
  if (value == FPreserve) return;
  PropertyChanged(mdEventPreserve);
  FPreserve = value;
}

void TMyEvent::SetEnabled(bool value) {
  if (value == FEnabled) return;
  PropertyChanged(mdEnabled);
  FEnabled = value;
}

void TMyEvent::SetBody(const QString& value) {
  if (value == FBody) return;
  PropertyChanged(mdBody);
  FBody = value;
}

int TMyEvent::GetImageIndex() {
  return FEnabled ? TMetaObject::GetImageIndex() : 120;
}

// GetObjectSQLName rewrites the name in place; without a database the bare, unquoted name is
// returned.
QString TMyEvent::QualifiedName() {
  QString name = GetName();
  if (TMetaDatabase* database = GetDatabase()) database->GetObjectSQLName(this, true, name);
  return name;
}

QString TMyEvent::Terminator() {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

QString TMyEvent::ScheduleClause() {
  // The catalog shows a loaded event's times in its own zone, which the session running the script
  // need not share: written plainly, a recreated event would start hours off.
  if (FTimeZone.isEmpty()) return FSchedule.GetSQLClause();
  TMyDatabase* database = MyDatabaseOf(this);
  return FSchedule.GetSQLClause(database ? database->QuoteMySQLString(FTimeZone)
                                         : MySQLQuoteString(FTimeZone));
}

// The clauses follow the order of MySQL's ALTER EVENT grammar, with DO last because everything
// after it belongs to the body. A loaded event that was only disabled gives just "DISABLE"; one
// without changes gives an empty text, which GetAlterScript takes as nothing to alter.
void TMyEvent::GetPropertiesClause(QString& text) {
  text.clear();
  const bool all = IsNew();
  const QString separator = QStringLiteral("\r\n  ");
  if (all || HasChangeDetail(mdEventSchedule)) AppendWithSeparator(text, ScheduleClause(), separator);
  // NOT PRESERVE is spelled out, unlike in GetDefinition: ALTER EVENT keeps whatever it does not
  // mention, so switching the option off has to be stated.
  if (all || HasChangeDetail(mdEventPreserve))
    AppendWithSeparator(text, QStringLiteral("ON COMPLETION %1PRESERVE").arg(FPreserve ? "" : "NOT "),
                        separator);
  if (all || HasChangeDetail(mdEnabled))
    AppendWithSeparator(text, FEnabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"), separator);
  if (all || HasChangeDetail(mdBody)) AppendWithSeparator(text, QStringLiteral("DO\r\n") + FBody, separator);
}

void TMyEvent::GetDefinition(QString& text) {
  const QString body = FBody.trimmed();
  const QString delimiter = GetAlternativeDelimiter(body);
  // Only departures from the server's defaults (NOT PRESERVE, ENABLE, no comment) are listed, in
  // the order the CREATE EVENT grammar demands.
  QStringList options;
  if (FPreserve) options << QStringLiteral("ON COMPLETION PRESERVE");
  if (!FEnabled) options << QStringLiteral("DISABLE");
  if (!GetComment().isEmpty()) {
    // Under the event's own SQL mode, the literal is that mode's.
    const std::optional<TMySQLEscapeMode> mode = MyEscapeModeOf(FSqlMode);
    TMyDatabase* database = MyDatabaseOf(this);
    options << QStringLiteral("COMMENT ") + (mode       ? MySQLQuoteString(GetComment(), *mode)
                                             : database ? database->QuoteMySQLString(GetComment())
                                                        : MySQLQuoteString(GetComment()));
  }
  const QString joined = options.join(QStringLiteral("\r\n  "));
  // The body goes as it is: the server keeps what follows DO, so indenting it here would shift it
  // further on every save.
  text = QStringLiteral("DELIMITER ") + delimiter + QStringLiteral("\r\n\r\n") +
         QStringLiteral("CREATE EVENT %1\r\n  %2%3\r\n  DO\r\n%4")
             .arg(QualifiedName(), ScheduleClause(),
                  joined.isEmpty() ? QString() : QStringLiteral("\r\n  ") + joined, body);
  if (!text.endsWith(delimiter)) text += delimiter;
  text += QStringLiteral("\r\n\r\nDELIMITER ;");
  text = MyWithinSqlMode(FSqlMode, text);
}

void TMyEvent::ApplyChanges() {
  // The inherited method is named explicitly inside the callback; an unqualified call would come
  // back to this override and recurse.
  MyApplyKeepingSessionMode(this, [this] { TMetaObject::ApplyChanges(); });
}

void TMyEvent::GetAlterScript(QString& text) {
  // The comment statement of the framework's change walk.
  TMetaObject::GetAlterScript(text);
  // While saving, a change that leaves the body alone goes out as a plain statement with the usual
  // terminator. A changed body may hold semicolons of its own, so it needs DELIMITER commands, and
  // a script produced outside saving gets them in either case.
  const bool switchDelimiter = HasChangeDetail(mdBody) || !IsSaving();
  const QString delimiter = GetAlternativeDelimiter(FBody);
  QString clause;
  GetPropertiesClause(clause);
  // Whatever the inherited call produced, such as a lone comment statement, stays in the text as
  // the whole script.
  if (clause.isEmpty()) return;
  if (switchDelimiter)
    AppendWithSeparator(text, QStringLiteral("DELIMITER ") + delimiter, QStringLiteral("\r\n\r\n"));
  AppendWithSeparator(text, QStringLiteral("ALTER EVENT %1\r\n  %2").arg(QualifiedName(), clause),
                      QStringLiteral("\r\n\r\n"));
  if (switchDelimiter) {
    if (!text.endsWith(delimiter)) text += delimiter;
    text += QStringLiteral("\r\n\r\nDELIMITER ;");
    // A new body is parsed under the session's mode, which the server then keeps with the event.
    if (HasChangeDetail(mdBody)) text = MyWithinSqlMode(FSqlMode, text);
  } else {
    const QString terminator = Terminator();
    if (!text.endsWith(terminator)) text += terminator;
  }
}

// The comment travels in a statement of its own, which is why GetPropertiesClause has no COMMENT
// clause.
void TMyEvent::GetAlterCommentScript(QString& text) {
  TMyDatabase* database = MyDatabaseOf(this);
  text = QStringLiteral("ALTER EVENT %1\r\n  COMMENT %2")
             .arg(QualifiedName(),
                  database ? database->QuoteMySQLString(GetComment()) : MySQLQuoteString(GetComment())) +
         Terminator();
}

void TMyEvent::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  // The loaded name: the event is still called so on the server.
  const QString loaded = GetLoadedName();
  QString oldName = QualifiedName();
  if (database && !loaded.isEmpty() && loaded != GetName()) {
    // The qualified name with the loaded name in place of the new one.
    const QString quoted = database->QuoteIdentifier(GetName());
    // For an event loaded as old_job and now named new_job, the quoted new name is cut from the
    // end of the qualified name and the quoted old one appended, keeping the database prefix. If
    // the qualified name does not end that way, the old name stands alone.
    if (oldName.endsWith(quoted))
      oldName.chop(quoted.size());
    else
      oldName.clear();
    oldName += database->QuoteIdentifier(loaded);
  }
  text = QStringLiteral("ALTER EVENT %1\r\n  RENAME TO %2")
             .arg(oldName, database ? database->QuoteIdentifier(GetName()) : GetName()) +
         Terminator();
}

void TMyEvent::GetDropIfExistsScript(QString& text, bool) {
  text = QStringLiteral("DROP EVENT IF EXISTS ") + QualifiedName() + Terminator();
}

// Fields are set directly instead of through the setters, so loading records no changes. Each
// optional column is tested first, which lets shorter queries use the same method.
void TMyEvent::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (query->FieldExists(QStringLiteral("ON_COMPLETION")))
    FPreserve = query->GetString(QStringLiteral("ON_COMPLETION")) == u"PRESERVE";
  // Only the exact text ENABLED counts as enabled; any other status, SLAVESIDE_DISABLED included,
  // loads as disabled.
  if (query->FieldExists(QStringLiteral("STATUS")))
    FEnabled = query->GetString(QStringLiteral("STATUS")) == u"ENABLED";
  if (query->FieldExists(QStringLiteral("SQL_MODE")))
    FSqlMode = query->GetString(QStringLiteral("SQL_MODE")).trimmed();
  if (query->FieldExists(QStringLiteral("TIME_ZONE")))
    FTimeZone = query->GetString(QStringLiteral("TIME_ZONE")).trimmed();
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("EVENT_TYPE"))) return;
  // The schedule is filled in a local copy because a bad EXECUTE_AT raises; FSchedule then keeps
  // its previous value.
  TMyEventSchedule schedule;
  if (query->GetString(QStringLiteral("EVENT_TYPE"))
          .trimmed()
          .compare(QLatin1String("RECURRING"), Qt::CaseInsensitive) == 0) {
    schedule.Kind = TMyEventSchedule::skRecurring;
    schedule.Starts = ReadTimestamp(query, QStringLiteral("STARTS"), false);
    schedule.Ends = ReadTimestamp(query, QStringLiteral("ENDS"), false);
    // A keyword that matches no unit leaves the default, 5 (DAY).
    if (const TMyIntervalUnit* unit = FindMyIntervalUnit(query->GetString(QStringLiteral("INTERVAL_FIELD"))))
      schedule.Every.Unit = unit->Index;
    // A composite quantity comes quoted ('1:30').
    schedule.Every.Quantity = MyUnquotedText(query->GetString(QStringLiteral("INTERVAL_VALUE")).trimmed());
  } else {
    schedule.Kind = TMyEventSchedule::skOneTime;
    schedule.At = ReadTimestamp(query, QStringLiteral("EXECUTE_AT"), true);
    // EXECUTE_AT is already the final moment. The default of true would add another hour to it
    // each time the event was scripted.
    schedule.UseDelay = false;
  }
  FSchedule = schedule;
  if (query->FieldExists(QStringLiteral("body")))
    FBody = TrimBlankLines(NormalizeLineBreaks(query->GetString(QStringLiteral("body"))));
}

void TMyEvent::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMyEvent*>(source);
  if (!other || other == this) return;
  // The setters record what differs, so assigning to a loaded event yields an ALTER with just
  // those clauses.
  SetSchedule(other->FSchedule);
  SetPreserve(other->FPreserve);
  SetEnabled(other->FEnabled);
  SetBody(other->FBody);
  // The zone must travel with the schedule, whose times are wall-clock values of that zone, and
  // the SQL mode with the body parsed under it. Neither records a change detail.
  FTimeZone = other->FTimeZone;
  FSqlMode = other->FSqlMode;
}
