/*
 * Loads, edits and scripts the triggers of a Firebird database that belong to no table. Loading
 * runs from the base class down to the class that knows the events, and position, body and events
 * are read only when the rfRows flag is set. Scripting runs the other way:
 * BuildSystemTriggerScript assembles the statement and asks the virtual GetEventClause and
 * AltersEvents for the parts that differ by kind. Changes to a DDL trigger's body or properties
 * come out as RECREATE, while a database trigger uses ALTER unless its event changed, which makes
 * it report that it must be recreated.
 */
#include "DBAIbFbSystemTrigger.h"

#include "DBAIbFbTrigger.h"

#include "IbFbDatabase.h"
#include "IbFbDisplayProperties.h"
#include "IbFbTables.h"
#include "IbFbTypeStorage.h"
#include "StringProcs.h"

// ---------------------------------------------------------------------------------------------------
// TIbFbCommonSystemTrigger

TIbFbCommonSystemTrigger::TIbFbCommonSystemTrigger(TVGObject* parent) : TMetaSystemTrigger(parent) {
  SetBody(DefaultBody());
}

void TIbFbCommonSystemTrigger::SetPosition(int value) {
  if (value == FPosition) return;
  // The change is reported while FPosition still holds the old value. LoadFromQuery and Assign
  // write the field directly and so report nothing for it.
  PropertyChanged(mdChanged);
  FPosition = value;
}

void TIbFbCommonSystemTrigger::ResetQueryText() {
  SetBody(DefaultBody());
}

void TIbFbCommonSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSystemTrigger::LoadFromQuery(query, flags);
  // Anything but "1" counts as active, an empty value included.
  SetActive(query->GetString(QStringLiteral("T_IS_INACTIVE")).trimmed() != u"1");
  SetSystem(IbFbRowInt(query, QStringLiteral("T_IS_SYSTEM"), 0) == 1);
  // Without rfRows the position and the body keep what they held before.
  if (!(flags & rfRows)) return;
  FPosition = IbFbRowInt(query, QStringLiteral("T_POSITION"), 0);
  // AS is cut off because BuildSystemTriggerScript writes its own; a body stored with it would be
  // scripted with the keyword twice.
  const QString body = RemoveAsKeyword(query->GetString(QStringLiteral("T_BODY")), IbFbDatabaseOf(this));
  SetBody(TrimBlankLines(body).trimmed());
}

void TIbFbCommonSystemTrigger::BuildSystemTriggerScript(const QString& operation, QString& text) {
  const bool create = operation == u"CREATE";
  TMetaDatabase* database = GetDatabase();
  QStringList parts;
  parts << QStringLiteral("%1 TRIGGER %2").arg(operation, database ? database->QuoteIdentifier(GetName()) : GetName());
  // CREATE leaves out ACTIVE and POSITION 0, which are the server's defaults, while ALTER and
  // RECREATE state both. A new active CONNECT trigger at position 0 thus has just its name, ON
  // CONNECT, AS and the body.
  if (!create || !IsActive()) parts << (IsActive() ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
  // Only ALTER can omit the events, and only for a kind whose AltersEvents is false; CREATE and
  // RECREATE define the trigger anew and need them.
  if (operation != u"ALTER" || AltersEvents()) parts << GetEventClause();
  if (!create || FPosition > 0) parts << QStringLiteral("POSITION %1").arg(FPosition);
  QString body;
  GetBody(body);
  // The default stands in for a blank body in the script only; the trigger's own body is not
  // changed.
  if (body.trimmed().isEmpty()) body = DefaultBody();
  parts << QStringLiteral("AS\r\n") + body;
  // An empty events clause would otherwise leave a blank line in the joined statement.
  parts.removeAll(QString());
  text = SetTermScript(parts.join(QStringLiteral("\r\n")));
}

void TIbFbCommonSystemTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case mdChanged:
    case mdBody:
      // The full statement carries body, position and active flag together, so all three details
      // are marked as applied. The call is virtual: a DDL trigger answers it with RECREATE.
      GetSystemTriggerAlterScript(text);
      MarkChangesApplied(mdChanged);
      MarkChangesApplied(mdBody);
      MarkChangesApplied(mdFieldFlags);
      break;
    case mdFieldFlags: {
      TMetaDatabase* database = GetDatabase();
      text = QStringLiteral("ALTER TRIGGER %1 %2;")
                 .arg(database ? database->QuoteIdentifier(GetName()) : GetName(),
                      IsActive() ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
      MarkChangesApplied(mdFieldFlags);
      break;
    }
    default:
      break;
  }
}

void TIbFbCommonSystemTrigger::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // With no database to ask, the COMMENT ON form is chosen; the UPDATE is kept for a database
  // known to lack that statement.
  if (!database || database->SupportsCommentStatement()) {
    TMetaSystemTrigger::GetCommentStatement(text);
    return;
  }
  text = IbFbTriggerCommentUpdate(this);
}

void TIbFbCommonSystemTrigger::Assign(TObject* source) {
  TMetaSystemTrigger::Assign(source);
  // A source of another class leaves the position as it was; only the base class's copying applies
  // then.
  if (auto* other = dynamic_cast<TIbFbCommonSystemTrigger*>(source); other && other != this)
    FPosition = other->FPosition;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDatabaseTriggerEvents, TIbFbDatabaseTrigger

void TIbFbDatabaseTriggerEvents::FillStates() {
  // The enum values are the catalog's own type numbers, so a loaded T_TYPE selects its event
  // without a mapping: 8195 is TransactionCommit and scripts as TRANSACTION COMMIT.
  const struct {
    int Value;
    const char* Text;
  } events[] = {{Connect, "CONNECT"},
                {Disconnect, "DISCONNECT"},
                {TransactionStart, "TRANSACTION START"},
                {TransactionCommit, "TRANSACTION COMMIT"},
                {TransactionRollback, "TRANSACTION ROLLBACK"}};
  for (const auto& event : events) AddState(event.Value, QLatin1String(event.Text), QLatin1String(event.Text));
}

TVGObjectClass TIbFbDatabaseTrigger::TClassMethods::GetOwnerClass() const {
  return TIbFbDatabaseTriggers::ClassRef();
}

TVGDisplayPropertiesClass TIbFbDatabaseTrigger::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbDatabaseTriggerDisplayProperties::ClassRef();
}

TIbFbDatabaseTrigger::TIbFbDatabaseTrigger(TVGObject* parent)
    : TIbFbCommonSystemTrigger(parent), FEvent(MakeOwned<TIbFbDatabaseTriggerEvents>(this)) {
  // CONNECT becomes the baseline: the flag is cleared and the value saved after SetValue, so that
  // a fresh trigger does not report a changed event and ask to be recreated.
  FEvent->SetValue(TIbFbDatabaseTriggerEvents::Connect);
  FEvent->ClearModified(false);
  FEvent->SaveOriginalValues();
}

TIbFbDatabaseTrigger::~TIbFbDatabaseTrigger() = default;

QString TIbFbDatabaseTrigger::GetEventText() {
  const TSimpleObjectState* state = FEvent->GetState();
  return state ? state->SQLText : QString();
}

bool TIbFbDatabaseTrigger::EventChanged() {
  // The modified flag alone is not enough; the value must also differ from the saved one.
  // IsModified and NeedsRecreate both build on this answer.
  return FEvent->IsModified() && FEvent->GetValue() != FEvent->GetSavedIndex();
}

void TIbFbDatabaseTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbCommonSystemTrigger::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  FEvent->SetValue(IbFbRowInt(query, QStringLiteral("T_TYPE"), TIbFbDatabaseTriggerEvents::Connect));
  // The loaded event is the new baseline, so these two calls must follow SetValue.
  FEvent->ClearModified(false);
  FEvent->SaveOriginalValues();
}

void TIbFbDatabaseTrigger::ClearModifications(bool keep) {
  TIbFbCommonSystemTrigger::ClearModifications(keep);
  // With keep set, the event's modified flag and saved value stay, and EventChanged goes on
  // answering as before.
  if (keep) return;
  FEvent->ClearModified(false);
  FEvent->SaveOriginalValues();
}

void TIbFbDatabaseTrigger::Assign(TObject* source) {
  TIbFbCommonSystemTrigger::Assign(source);
  // Only the value is copied, not the baseline, so EventChanged then compares the copied event
  // with this trigger's own saved one.
  if (auto* other = dynamic_cast<TIbFbDatabaseTrigger*>(source); other && other != this)
    FEvent->SetValue(other->FEvent->GetValue());
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDDLTrigger

TVGObjectClass TIbFbDDLTrigger::TClassMethods::GetOwnerClass() const {
  return TIbFbDDLTriggers::ClassRef();
}

TVGDisplayPropertiesClass TIbFbDDLTrigger::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbDDLTriggerDisplayProperties::ClassRef();
}

const QStringList& TIbFbDDLTrigger::EventTexts() {
  // The index of a text is its bit number in the catalog type. The empty entries hold places 13 to
  // 15, so that CREATE EXCEPTION stays at 16; the list must keep exactly EventCount entries, since
  // EventList indexes it up to there.
  static const QStringList texts = {
      "ANY DDL STATEMENT", "CREATE TABLE",        "ALTER TABLE",       "DROP TABLE",
      "CREATE PROCEDURE",  "ALTER PROCEDURE",     "DROP PROCEDURE",    "CREATE FUNCTION",
      "ALTER FUNCTION",    "DROP FUNCTION",       "CREATE TRIGGER",    "ALTER TRIGGER",
      "DROP TRIGGER",      "",                    "",                  "",
      "CREATE EXCEPTION",  "ALTER EXCEPTION",     "DROP EXCEPTION",    "CREATE VIEW",
      "ALTER VIEW",        "DROP VIEW",           "CREATE DOMAIN",     "ALTER DOMAIN",
      "DROP DOMAIN",       "CREATE ROLE",         "ALTER ROLE",        "DROP ROLE",
      "CREATE INDEX",      "ALTER INDEX",         "DROP INDEX",        "CREATE SEQUENCE",
      "ALTER SEQUENCE",    "DROP SEQUENCE",       "CREATE USER",       "ALTER USER",
      "DROP USER",         "CREATE COLLATION",    "DROP COLLATION",    "ALTER CHARACTER SET",
      "CREATE PACKAGE",    "ALTER PACKAGE",       "DROP PACKAGE",      "CREATE PACKAGE BODY",
      "DROP PACKAGE BODY", "CREATE MAPPING",      "ALTER MAPPING",     "DROP MAPPING"};
  return texts;
}

TIbFbDDLTrigger::TEvents TIbFbDDLTrigger::EventsOfType(qint64 type) {
  const auto bit = [type](int i) { return ((quint64(type) >> i) & 1U) != 0; };
  bool all = true;
  // Bits 1 to 62 are tested, beyond the 47 that have texts, and bit 13 alone may be clear. One
  // more clear bit means a list of single events.
  for (int i = 1; i <= 62 && all; ++i)
    if (i != 13 && !bit(i)) all = false;
  TEvents events;
  if (all) {
    events.set(0);
    return events;
  }
  // Bit 0 is the timing and is skipped here. For 16387 (bits 0, 1 and 14) only position 1 is set,
  // CREATE TABLE, as 14 has no event.
  for (int i = 1; i < EventCount; ++i)
    if (bit(i) && (i < 13 || i > 15)) events.set(i);
  return events;
}

void TIbFbDDLTrigger::SetDDLEvents(const TEvents& value) {
  TEvents events = value;
  // Cleared before the comparison, so a set that differs only in these positions records no
  // change.
  for (int i = 13; i <= 15; ++i) events.reset(i);
  if (events == FEvents) return;
  PropertyChanged(mdChanged);
  FEvents = events;
}

QString TIbFbDDLTrigger::GetTimingText() {
  TMetaTriggerType* type = GetTriggerType();
  // A missing trigger type reads as BEFORE.
  return type && type->StateIs(type->GetAfterStateClass()) ? QStringLiteral("AFTER") : QStringLiteral("BEFORE");
}

QStringList TIbFbDDLTrigger::EventList() {
  QStringList list;
  for (int i = 0; i < EventCount; ++i)
    if (FEvents.test(i) && !EventTexts()[i].isEmpty()) list << EventTexts()[i];
  return list;
}

QString TIbFbDDLTrigger::GetEventClause() {
  // CREATE TABLE and DROP TABLE after the event give AFTER, then "CREATE TABLE OR" and "DROP
  // TABLE" on indented lines.
  return GetTimingText() + QStringLiteral("\r\n  ") + EventList().join(QStringLiteral(" OR\r\n  "));
}

void TIbFbDDLTrigger::GetEventsText(QString& text) {
  text = EventList().join(QStringLiteral(" OR "));
}

void TIbFbDDLTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbCommonSystemTrigger::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  bool ok = false;
  // Read as text and parsed to 64 bits, because the event bits go beyond the range of an int. Text
  // that is no number becomes 0, which means BEFORE with no events.
  const qint64 type = query->GetString(QStringLiteral("T_TYPE")).trimmed().toLongLong(&ok);
  const qint64 value = ok ? type : 0;
  TMetaTriggerType* timing = GetTriggerType();
  // Odd means AFTER here, the reverse of table triggers in TIbFbTriggerType: 16386 is BEFORE
  // CREATE TABLE and 16387 is AFTER CREATE TABLE.
  if (timing) timing->SetStateClass(value % 2 != 0 ? timing->GetAfterStateClass() : timing->GetBeforeStateClass());
  FEvents = EventsOfType(value);
}

void TIbFbDDLTrigger::Assign(TObject* source) {
  TIbFbCommonSystemTrigger::Assign(source);
  if (auto* other = dynamic_cast<TIbFbDDLTrigger*>(source); other && other != this) FEvents = other->FEvents;
}

// ---------------------------------------------------------------------------------------------------
// Lists

TVGDisplayPropertiesClass TIbFbDatabaseTriggers::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbDatabaseTriggersDisplayProperties::ClassRef();
}

bool TIbFbDatabaseTriggers::Available() {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  // A missing database counts as unsupported; the list is then hidden, not refreshed and without
  // options.
  return database && database->SupportsDatabaseTriggerList();
}

TVGDisplayPropertiesClass TIbFbDDLTriggers::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbDDLTriggersDisplayProperties::ClassRef();
}
