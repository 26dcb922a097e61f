/*
 * Turns event and schedule objects into SQL Anywhere scripts and fills them from catalog queries.
 * The setters compare, mark the change and then store; an event records which detail changed, and
 * GetAlterScript later writes just those clauses, while a schedule is only marked as changed.
 * Catalog codes and captions are resolved through parallel lists to one index, which the clause
 * builders turn into SQL words. ScheduleClause serves both the schedule's own ALTER EVENT ... ADD
 * script and, through SchedulesText, the event's CREATE EVENT. Event types come from the host of
 * the event's database, so writing a TYPE clause needs that connection's list.
 */
#include "ASAEvents.h"

#include "ASACommon.h"
#include "ASAGrammar.h"
#include "ASADatabase.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaSQLText.h"
#include "ModifyList.h"
#include "StringProcs.h"
#include "uException.h"

namespace {

// The test ignores case, so a text that already ends with the terminator in other letters does not
// get a second one.
QString Terminated(TMetaObject* object, const QString& text) {
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator, Qt::CaseInsensitive) ? text : text + terminator;
}

// Without a database the name is quoted here by the standard rule: embedded double quotes are
// doubled, so a"b becomes "a""b".
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  return database ? database->QuoteIdentifier(name) : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Trims the searched text but not the list entries, so a code padded with blanks still matches.
// The result is -1 when nothing matches, and each caller picks its own fallback for that.
int IndexOfText(const QStringList& list, const QString& text) {
  for (int i = 0; i < list.size(); ++i)
    if (list.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The types written in double quotes in a TYPE clause.
bool IsQuotedEventType(const QString& name) {
  for (const char* quoted : {"Connect", "Disconnect", "RAISERROR"})
    if (name.compare(QLatin1String(quoted), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The column may arrive as a time, as a date with time, or as text, depending on how the value was
// delivered. Text is tried against the formats from longest to shortest; fromString needs the
// whole text to fit, so the order does not change the result.
QTime ReadTime(TEngQuery* query, const QString& column) {
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  if (value.typeId() == QMetaType::QTime) return value.toTime();
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
  const QString text = value.toString().trimmed();
  for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    const QTime time = QTime::fromString(text, QLatin1String(format));
    if (time.isValid()) return time;
  }
  // The catalog's TIME column with fractions of a second beyond milliseconds.
  const QTime truncated = QTime::fromString(text.left(12), QStringLiteral("HH:mm:ss.zzz"));
  if (truncated.isValid()) return truncated;
  // Raises instead of falling back to midnight, because a made-up time would end up in the next
  // script written for the schedule.
  throw EConvertError(QStringLiteral("The schedule column %1 holds \"%2\", which is not a time").arg(column, text));
}

QDate ReadDate(TEngQuery* query, const QString& column) {
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
  const QString text = value.toString().trimmed();
  // Only the first ten characters count, so a text such as 2024-03-01 00:00:00 gives the date
  // 2024-03-01.
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (date.isValid()) return date;
  throw EConvertError(QStringLiteral("The schedule column %1 holds \"%2\", which is not a date").arg(column, text));
}

// Fractions of a second are dropped: 01:02:03.456 is written as '01:02:03'.
QString TimeLiteral(const QTime& time) {
  return u'\'' + time.toString(QStringLiteral("HH:mm:ss")) + u'\'';
}

// CREATE and DROP EVENT statements name the event class.
[[maybe_unused]] const bool kStatementClassRegistered = [] {
  // Runs during static initialization; the constant exists only so that its initializer makes this
  // call.
  RegisterASAStatementObjectClass(satASAEvent, TASAEvent::ClassRef());
  return true;
}();

}  // namespace

namespace ASAEventValues {
// Captions, codes and words of locations share one index, so the three lists must keep the same
// order and length. Catalog code R is found at 1, which shows as Remote and is written as REMOTE.
const QStringList& LocationCaptions() {
  static const QStringList list{QStringLiteral("Consolidated"), QStringLiteral("Remote"), QStringLiteral("All")};
  return list;
}
const QStringList& LocationCodes() {
  static const QStringList list{QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("A")};
  return list;
}
const QStringList& LocationWords() {
  static const QStringList list{QStringLiteral("CONSOLIDATED"), QStringLiteral("REMOTE"), QStringLiteral("ALL")};
  return list;
}
// The unit lists are parallel in the same way: code NN is index 1, shown as Minute and written as
// MINUTES.
const QStringList& UnitCaptions() {
  static const QStringList list{QStringLiteral("Hour"), QStringLiteral("Minute"), QStringLiteral("Second")};
  return list;
}
const QStringList& UnitCodes() {
  static const QStringList list{QStringLiteral("HH"), QStringLiteral("NN"), QStringLiteral("SS")};
  return list;
}
const QStringList& UnitWords() {
  static const QStringList list{QStringLiteral("HOURS"), QStringLiteral("MINUTES"), QStringLiteral("SECONDS")};
  return list;
}
const QStringList& WeekdayWords() {
  // The position is the bit number in a schedule's weekday mask, so the order must start at Sunday
  // and stay as it is.
  static const QStringList list{QStringLiteral("SUNDAY"),   QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"),
                                QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"),
                                QStringLiteral("SATURDAY")};
  return list;
}
}  // namespace ASAEventValues

using namespace ASAEventValues;

// ---------------------------------------------------------------------------------------------------
// TASAEvent

TVGObjectClass TASAEvent::TClassMethods::GetOwnerClass() const {
  return TASAEvents::ClassRef();
}

void TASAEvent::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TASASchedule::ClassRef());
}

TASAEvent::TASAEvent(TVGObject* parent) : TMetaObject(parent), FBody(QStringLiteral("BEGIN\r\n\r\nEND")) {
  // Virtual dispatch in a constructor goes no further than the class being built, so the base
  // constructor could not have reached this override. The qualified call sets up the schedule list
  // here.
  TASAEvent::CreateChildLists();
}

TASAEvent::~TASAEvent() {
  SetupChildList(false, FSchedules, -1, false, {}, {});
}

void TASAEvent::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FSchedules, -1, false, TASASchedules::ClassRef(), TASASchedule::ClassRef());
}

void TASAEvent::SetBody(const QString& value) {
  if (value == FBody) return;
  PropertyChanged(mdASABody);
  FBody = value;
}

void TASAEvent::SetEnabled(bool value) {
  if (value == FEnabled) return;
  PropertyChanged(mdASAEventEnabled);
  FEnabled = value;
}

void TASAEvent::SetLocation(int value) {
  // An index outside the list is ignored without marking a change, which keeps FLocation usable as
  // an index into all three location lists.
  if (value == FLocation || value < 0 || value >= LocationWords().size()) return;
  PropertyChanged(mdASAEventLocation);
  FLocation = value;
}

void TASAEvent::SetLocationByCaption(const QString& caption) {
  const int index = IndexOfText(LocationCaptions(), caption);
  if (index >= 0) SetLocation(index);
}

void TASAEvent::SetCondition(const QString& value) {
  if (value == FCondition) return;
  PropertyChanged(mdASAEventCondition);
  FCondition = value;
}

QStringList TASAEvent::GetEventTypes() {
  TMetaDatabase* database = GetDatabase();
  auto* host = database ? dynamic_cast<TASAHost*>(database->GetHost()) : nullptr;
  return host ? host->GetEventTypes() : QStringList();
}

QStringList TASAEvent::GetEventTypeCaptions() {
  QStringList captions;
  // Section 1 runs to the end of the pair, so a description that itself contains an equals sign is
  // kept whole.
  for (const QString& pair : GetEventTypes()) captions << pair.section(u'=', 1);
  return captions;
}

void TASAEvent::SetEventTypeByCaption(const QString& caption) {
  // Stays empty when no caption matches, which clears the type below. The loop does not stop at a
  // match, so of two equal captions the later pair wins.
  QString name;
  for (const QString& pair : GetEventTypes())
    if (pair.section(u'=', 1).compare(caption, Qt::CaseInsensitive) == 0) name = pair.section(u'=', 0, 0);
  if (name == FEventType) return;
  PropertyChanged(mdASAEventType);
  FEventType = name;
}

QString TASAEvent::GetEventTypeCaption() {
  for (const QString& pair : GetEventTypes())
    if (pair.section(u'=', 0, 0).compare(FEventType, Qt::CaseInsensitive) == 0) return pair.section(u'=', 1);
  return QString();
}

void TASAEvent::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FEnabled = IsYesFlag(query->GetString(QStringLiteral("enabled")).trimmed(), true);
  // Bit 1 of the flags asks for details. Without it the condition, type, body and location keep
  // the values they had.
  if ((flags & 1) == 0) return;
  FCondition = query->GetString(QStringLiteral("condition"));
  FEventType = query->GetString(QStringLiteral("event_type_name"));
  QString body;
  GetTextAfterSQLKeyword(query->GetString(QStringLiteral("body")), QStringLiteral("BEGIN"), GetDatabase(), body,
                         true, true);
  FBody = TrimBlankLines(body);
  const int location = IndexOfText(LocationCodes(), query->GetString(QStringLiteral("location")));
  // An unknown code leaves the current location in place.
  if (location >= 0) FLocation = location;
}

QString TASAEvent::AtClause() const {
  return QStringLiteral("AT ") + LocationWords().value(FLocation, LocationWords().at(0));
}

// An empty or unlisted type gives DELETE TYPE for an existing event and nothing for a new one,
// which has no type to remove.
QString TASAEvent::TypeClause() {
  if (!FEventType.isEmpty()) {
    for (const QString& pair : GetEventTypes()) {
      const QString name = pair.section(u'=', 0, 0);
      if (name.compare(FEventType, Qt::CaseInsensitive) != 0) continue;
      // The name as the server lists it, so a typed text never reaches the script.
      return QStringLiteral("TYPE ") +
             (IsQuotedEventType(name) ? u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"' : name);
    }
  }
  return IsNew() ? QString() : QStringLiteral("DELETE TYPE");
}

// WHERE NULL takes the condition away from an existing event. The blank test uses a trimmed copy,
// but the condition is written exactly as entered.
QString TASAEvent::WhereClause() {
  if (!FCondition.trimmed().isEmpty()) return QStringLiteral("WHERE ") + FCondition;
  return IsNew() ? QString() : QStringLiteral("WHERE NULL");
}

QString TASAEvent::SchedulesText() {
  QStringList clauses;
  // Deleted schedules can still be in the list and are skipped, so a script does not create them
  // again.
  for (int i = 0; FSchedules && i < FSchedules->GetCount(); ++i)
    if (auto* schedule = dynamic_cast<TASASchedule*>(FSchedules->GetItem(i)); schedule && !schedule->IsDeleted())
      clauses << schedule->ScheduleClause();
  return clauses.join(QStringLiteral(",\r\n"));
}

// Writes up to two statements: CREATE EVENT with schedules, state, location and handler, then an
// ALTER EVENT for type and condition. The first must be terminated before the second is appended,
// since the second needs the event to exist.
void TASAEvent::GetDefinition(QString& text) {
  QStringList parts;
  const QString schedules = SchedulesText();
  if (!schedules.isEmpty()) parts << schedules;
  parts << (FEnabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")) << AtClause();
  text = QStringLiteral("CREATE EVENT ") + Quoted(this, GetName()) + QStringLiteral("\r\n") +
         IndentBlock(parts.join(QStringLiteral("\r\n")), 1) + QStringLiteral("\r\nHANDLER\r\n") + FBody;
  text = Terminated(this, text);
  // A created event has no type or condition to take away: only those it has are written.
  QStringList clauses;
  // The prefix test filters out DELETE TYPE, which TypeClause returns for an already loaded event
  // without a listed type.
  if (TypeClause().startsWith(QLatin1String("TYPE "))) clauses << TypeClause();
  if (!FCondition.trimmed().isEmpty()) clauses << WhereClause();
  if (clauses.isEmpty()) return;
  text += QStringLiteral("\r\n\r\n") +
          Terminated(this, QStringLiteral("ALTER EVENT ") + Quoted(this, GetName()) + QStringLiteral("\r\n") +
                               IndentBlock(clauses.join(QStringLiteral("\r\n")), 1));
}

// The event's own ALTER EVENT comes first and the framework's statements follow, separated by a
// blank line only when both exist. With no tracked detail changed, the text is the framework's
// part alone.
void TASAEvent::GetAlterScript(QString& text) {
  QString own;
  if (HasAnyChangeOf({mdASAEventLocation, mdASAEventType, mdASAEventCondition, mdASAEventEnabled, mdASABody})) {
    QStringList lines;
    if (HasChangeDetail(mdASAEventLocation)) lines << AtClause();
    if (HasChangeDetail(mdASAEventType)) lines << TypeClause();
    if (HasChangeDetail(mdASAEventCondition)) lines << WhereClause();
    if (HasChangeDetail(mdASAEventEnabled)) lines << (FEnabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
    // TypeClause and WhereClause may return an empty text for a new event; removing those avoids
    // blank lines in the statement.
    lines.removeAll(QString());
    own = QStringLiteral("ALTER EVENT ") + Quoted(this, GetName());
    if (!lines.isEmpty()) own += QStringLiteral("\r\n") + IndentBlock(lines.join(QStringLiteral("\r\n")), 1);
    // The handler goes after all other clauses. When only the body changed, it follows the event
    // name directly.
    if (HasChangeDetail(mdASABody)) own += QStringLiteral("\r\nHANDLER\r\n") + FBody;
    own = Terminated(this, own);
  }
  QString framework;
  TMetaObject::GetAlterScript(framework);
  framework = TrimBlankLines(framework);
  text = own;
  if (!framework.isEmpty()) text = text.isEmpty() ? framework : text + QStringLiteral("\r\n\r\n") + framework;
}

void TASAEvent::GetQueryTextCaption(QString& text) {
  LocalizeMetaText(QStringLiteral("langBody"), QStringLiteral("Body"), text);
}

// Copies the fields directly instead of through the setters, so these assignments record no change
// details.
void TASAEvent::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TASAEvent*>(source);
  if (!other || other == this) return;
  FBody = other->FBody;
  FEnabled = other->FEnabled;
  FLocation = other->FLocation;
  FCondition = other->FCondition;
  FEventType = other->FEventType;
}

// ---------------------------------------------------------------------------------------------------
// TASASchedule

TVGObjectClass TASASchedule::TClassMethods::GetOwnerClass() const {
  return TASASchedules::ClassRef();
}

void TASASchedule::SetStartTime(const QTime& value) {
  if (value == FStartTime) return;
  Changed();
  FStartTime = value;
}

void TASASchedule::SetStopTime(bool has, const QTime& value) {
  // The flag and the value are compared separately, and the value is stored even when the flag is
  // off. ScheduleClause looks at the flag, so a switched-off stop time is remembered but not
  // written.
  if (has == FHasStopTime && value == FStopTime) return;
  Changed();
  FHasStopTime = has;
  FStopTime = value;
}

void TASASchedule::SetStartDate(bool has, const QDate& value) {
  if (has == FHasStartDate && value == FStartDate) return;
  Changed();
  FHasStartDate = has;
  FStartDate = value;
}

void TASASchedule::SetDaysOfWeek(bool has, quint8 value) {
  // Masked before the comparison, so 0xFF equals a stored 0x7F and does not count as a change.
  value &= 0x7F;
  if (has == FHasDaysOfWeek && value == FDaysOfWeek) return;
  Changed();
  FHasDaysOfWeek = has;
  FDaysOfWeek = value;
}

void TASASchedule::SetDaysOfMonth(bool has, quint32 value) {
  if (has == FHasDaysOfMonth && value == FDaysOfMonth) return;
  Changed();
  FHasDaysOfMonth = has;
  FDaysOfMonth = value;
}

void TASASchedule::SetInterval(bool has, int unit, int amount) {
  // An invalid unit becomes 0, Hour, which keeps the index valid for the unit lists.
  if (unit < 0 || unit >= UnitWords().size()) unit = 0;
  if (has == FHasInterval && unit == FIntervalUnit && amount == FIntervalAmount) return;
  Changed();
  FHasInterval = has;
  FIntervalUnit = unit;
  FIntervalAmount = amount;
}

QString TASASchedule::GetIntervalUnitCaption() const {
  return UnitCaptions().value(FIntervalUnit);
}

void TASASchedule::SetIntervalUnitByCaption(const QString& caption) {
  int unit = IndexOfText(UnitCaptions(), caption);
  // Minute has to be chosen here, because SetInterval would turn -1 into Hour.
  if (unit < 0) unit = 1;
  SetInterval(FHasInterval, unit, FIntervalAmount);
}

void TASASchedule::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // Kept for IsRecurring only; ScheduleClause decides on EVERY and ON from the interval and day
  // fields.
  FRecurring = query->GetInt64Def(QStringLiteral("recurring"), 0) == 1;
  FStartTime = ReadTime(query, QStringLiteral("start_time"));
  // A null column means the clause is absent. The flag is set first, because ReadTime would raise
  // on a null value.
  FHasStopTime = !query->FieldIsNullByName(QStringLiteral("stop_time"));
  if (FHasStopTime) FStopTime = ReadTime(query, QStringLiteral("stop_time"));
  FHasStartDate = !query->FieldIsNullByName(QStringLiteral("start_date"));
  if (FHasStartDate) FStartDate = ReadDate(query, QStringLiteral("start_date"));
  FHasDaysOfWeek = !query->FieldIsNullByName(QStringLiteral("days_of_week"));
  FDaysOfWeek = FHasDaysOfWeek ? quint8(query->GetInt64(QStringLiteral("days_of_week")) & 0x7F) : 0;
  FHasDaysOfMonth = !query->FieldIsNullByName(QStringLiteral("days_of_month"));
  // The catalog keeps the 32 bits of the mask; read wider, a value with the sign bit set arrives as
  // a negative or as a number above 2^31 alike.
  FDaysOfMonth = FHasDaysOfMonth ? quint32(query->GetInt64(QStringLiteral("days_of_month")) & 0xFFFFFFFFLL) : 0;
  FHasInterval = !query->FieldIsNullByName(QStringLiteral("interval_units"));
  if (FHasInterval) {
    const int unit = IndexOfText(UnitCodes(), query->GetString(QStringLiteral("interval_units")));
    FIntervalUnit = unit < 0 ? 0 : unit;
    FIntervalAmount = query->GetInteger(QStringLiteral("interval_amt"));
  }
}

// Builds the clauses in a fixed order: name, time, interval, days, start date. GetDefinition puts
// the result after ADD, and SchedulesText joins several with commas.
QString TASASchedule::ScheduleClause() {
  QStringList parts{QStringLiteral("SCHEDULE ") + Quoted(this, GetName())};
  // BETWEEN already carries the start time, so START TIME is written only when there is no stop
  // time.
  if (FHasStopTime)
    parts << QStringLiteral("BETWEEN %1 AND %2").arg(TimeLiteral(FStartTime), TimeLiteral(FStopTime));
  else
    parts << QStringLiteral("START TIME ") + TimeLiteral(FStartTime);
  if (FHasInterval)
    parts << QStringLiteral("EVERY %1 %2").arg(FIntervalAmount).arg(UnitWords().value(FIntervalUnit));
  // At most one ON list is written, and weekdays win over days of the month. A mask of 0 counts as
  // no days, so the month mask is then tried. Weekday mask 65 has bits 0 and 6 and gives ON
  // ('SUNDAY', 'SATURDAY').
  if (FHasDaysOfWeek && FDaysOfWeek != 0) {
    QStringList days;
    for (int i = 0; i < 7; ++i)
      if (FDaysOfWeek & (1u << i)) days << u'\'' + WeekdayWords().at(i) + u'\'';
    parts << QStringLiteral("ON (") + days.join(QStringLiteral(", ")) + u')';
  } else if (FHasDaysOfMonth && FDaysOfMonth != 0) {
    QStringList days;
    // The loop below tests bits 0 to 30 only, so the sign bit is handled here. Mask 0x80000001
    // gives ON (0, 1), the last and the first day.
    if (FDaysOfMonth & 0x80000000u) days << QStringLiteral("0");
    for (int day = 1; day <= 31; ++day)
      if (FDaysOfMonth & (1u << (day - 1))) days << QString::number(day);
    parts << QStringLiteral("ON (") + days.join(QStringLiteral(", ")) + u')';
  }
  if (FHasStartDate) parts << QStringLiteral("START DATE '%1'").arg(FStartDate.toString(QStringLiteral("yyyy-MM-dd")));
  return TrimBlankLines(parts.join(QStringLiteral("\r\n  ")));
}

void TASASchedule::GetDefinition(QString& text) {
  TMetaObject* event = GetEvent();
  // The two-argument form of arg replaces both markers in one pass, so a %2 inside an event name
  // is left as it is.
  text = Terminated(this, QStringLiteral("ALTER EVENT %1 ADD %2")
                              .arg(Quoted(this, event ? event->GetName() : QString()), ScheduleClause()));
}

void TASASchedule::GetDropScript(QString& text, bool) {
  TMetaObject* event = GetEvent();
  // Uses the loaded name because the server still knows the schedule by it: after a rename from s1
  // to s2, s1 is deleted and GetDefinition adds s2.
  text = Terminated(this, QStringLiteral("ALTER EVENT %1\r\n  DELETE SCHEDULE %2")
                              .arg(Quoted(this, event ? event->GetName() : QString()), Quoted(this, GetLoadedName())));
}

void TASASchedule::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* o = dynamic_cast<TASASchedule*>(source);
  if (!o || o == this) return;
  FRecurring = o->FRecurring;
  FStartTime = o->FStartTime;
  FHasStopTime = o->FHasStopTime;
  FStopTime = o->FStopTime;
  FHasStartDate = o->FHasStartDate;
  FStartDate = o->FStartDate;
  FHasDaysOfWeek = o->FHasDaysOfWeek;
  FDaysOfWeek = o->FDaysOfWeek;
  FHasDaysOfMonth = o->FHasDaysOfMonth;
  FDaysOfMonth = o->FDaysOfMonth;
  FHasInterval = o->FHasInterval;
  FIntervalUnit = o->FIntervalUnit;
  FIntervalAmount = o->FIntervalAmount;
}
