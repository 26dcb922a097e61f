/*
 * Turns catalog rows of Oracle triggers into objects and writes those objects back as CREATE,
 * ALTER and rename statements. TOraTrigger::LoadFromQuery fills the fields and the property set
 * from one row; RefreshChildren later derives the UPDATE OF list from the column children. For
 * output the trigger gets a builder from the factory, keeps it, and the builder reads the
 * trigger's state at each call, so an edit shows in the next script. The body is stored both in
 * the property set and in the base trigger, and scripts read the base one. The pending change
 * details decide between replacing the trigger and just switching its state.
 */
#include "OraTriggers.h"

#include "MetaField.h"
#include "ModifyList.h"
#include "OraErrors.h"
#include "StringProcs.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString Text(TEngQuery* query, const char* column, bool trimmed = true) {
  return OraTriggerRowText(query, column, trimmed);
}

QString TrimmedBody(const QString& text) {
  return OraTrimmedTriggerBody(text);
}

// Matches whole words in any letter case: INSERT is found in "insert or update" but not in
// "INSERTED". The word goes into the pattern unescaped, so it must hold no regular expression
// characters.
bool ContainsWord(const QString& text, const char* word) {
  return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)),
                            QRegularExpression::CaseInsensitiveOption)
      .match(text)
      .hasMatch();
}

// The owner and the name quoted; the name the server knows while a rename is pending when asked.
QString QuotedOwnerAndName(TMetaObject* object, bool loadedName = false) {
  TMetaDatabase* database = object->GetDatabase();
  QString name = object->GetName();
  if (loadedName) object->GetOriginalName(name);
  QString owner = object->GetOwner();
  if (owner.isEmpty()) object->GetSchemaName(owner);
  // Without a database there are no quoting rules to ask for, so the names are joined as they
  // stand.
  if (!database) return owner.isEmpty() ? name : owner + u'.' + name;
  const QString quoted = database->QuoteIdentifier(name);
  return owner.isEmpty() ? quoted : database->QuoteIdentifier(owner) + u'.' + quoted;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Timing, properties and columns

void TOraCommonTriggerType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTriggerType::LoadFromQuery(query, flags);
  const QString type = Text(query, "TRG_TRIGGER_TYPE").toUpper();
  // BEFORE is tested first, then AFTER; the rest counts as instead of. "BEFORE EACH ROW" gives
  // before. "COMPOUND" holds neither word and so also ends at instead of, which does no harm in
  // the script because GetCreateStatement writes no timing for a compound trigger.
  TVGObjectClass state = type.contains(QLatin1String("BEFORE"))  ? GetBeforeStateClass()
                         : type.contains(QLatin1String("AFTER")) ? GetAfterStateClass()
                                                                 : GetInsteadOfStateClass();
  // A timing the kind does not offer is never taken: the kind's first choice stands.
  if (GetStateClasses().Contains(state)) SetStateClass(state);
}

void TOraCommonTriggerProperties::Assign(TObject* source) {
  TOraObjectProperties::Assign(source);
  auto* other = dynamic_cast<TOraCommonTriggerProperties*>(source);
  // The base part is copied even from a source of another class; the fields below need a source of
  // this class and are skipped on self-assignment.
  if (!other || other == this) return;
  Description = other->Description;
  Events = other->Events;
  WhenClause = other->WhenClause;
  Enabled = other->Enabled;
  Body = other->Body;
  Compound = other->Compound;
  SetValid(other->IsValid());
}

void TOraTriggerColumn::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The field test comes first because Text gives an empty string for a missing field, which would
  // read as "not in the list".
  FInColumnList = !query->FieldExists(QStringLiteral("TRGC_COLUMN_LIST")) ||
                  Text(query, "TRGC_COLUMN_LIST") == QLatin1String("YES");
  FUsage = Text(query, "TRGC_COLUMN_USAGE");
}

void TOraTriggerColumn::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraTriggerColumn*>(source);
  if (!other || other == this) return;
  FInColumnList = other->FInColumnList;
  FUsage = other->FUsage;
}

TOraTriggerColumns::TOraTriggerColumns(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

// ---------------------------------------------------------------------------------------------------
// Definition builders

TModifyList* TOraCommonTriggerDefinition::GetModifyList() {
  return FTrigger->GetModifyList();
}

TMetaDatabase* TOraCommonTriggerDefinition::GetDatabase() {
  return FTrigger->GetDatabase();
}

QString TOraCommonTriggerDefinition::Quote(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

bool TOraCommonTriggerDefinition::HasChange(int detail) {
  return FTrigger->HasChangeDetail(detail);
}

void TOraCommonTriggerDefinition::MarkHandled(int detail) {
  FTrigger->MarkChangesApplied(detail);
}

// Uses the current name, so a script written while a rename is pending carries the new name.
QString TOraCommonTriggerDefinition::GetTriggerName() {
  return QuotedOwnerAndName(FTrigger);
}

QString TOraCommonTriggerDefinition::GetTimingText() {
  QString text;
  FTrigger->GetTriggerType()->GetSQLClause(text);
  return text;
}

QString TOraCommonTriggerDefinition::GetOnClause() {
  const QString target = GetTargetText();
  return target.isEmpty() ? QString() : QStringLiteral("ON ") + target;
}

// The condition is stored bare and gets its parentheses here: N.A > 0 becomes WHEN (N.A > 0).
// Storing it with parentheses would double them.
QString TOraCommonTriggerDefinition::GetWhenClause() {
  const QString condition = GetProperties()->WhenClause;
  return condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition);
}

QString TOraCommonTriggerDefinition::GetEnableStatement() {
  return QStringLiteral("ALTER TRIGGER ") + GetTriggerName() + u' ' +
         (FTrigger->IsActive() ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")) + u';';
}

// Builds the statement along one of two paths. A valid, non-compound trigger is put together from
// its parts in the order Oracle's syntax demands; any other is written from the loaded text,
// because its parts were not kept or cannot express it.
QString TOraCommonTriggerDefinition::GetCreateStatement() {
  TOraCommonTriggerProperties* properties = GetProperties();
  QString text = QStringLiteral("CREATE OR REPLACE TRIGGER");
  if (properties->IsValid() && !properties->Compound) {
    // An empty part drops its separator too, so a trigger without a WHEN condition or aliases
    // leaves no blank line in the script.
    const auto add = [&text](const QString& separator, const QString& part) {
      if (!part.isEmpty()) text += separator + part;
    };
    add(QStringLiteral(" "), GetTriggerName());
    add(QStringLiteral("\r\n  "), GetTimingText());
    const QString events = GetEventsText();
    if (!events.isEmpty()) add(kCRLF, IndentLines(events, QStringLiteral("    "), true, false));
    add(QStringLiteral("\r\n  "), GetOnClause());
    add(QStringLiteral("\r\n  "), GetReferencingText());
    add(QStringLiteral("\r\n  "), GetForEachRowText());
    add(QStringLiteral("\r\n  "), GetWhenClause());
    QString body;
    FTrigger->GetBody(body);
    add(kCRLF, body);
  } else {
    // The server's own text of the trigger as loaded (invalid or compound): its description and
    // its body.
    QString body;
    // For a TOraTrigger, LoadFromQuery has already put the description in front of this body. The
    // description brings the name, timing and events, so adding them here would write them twice.
    FTrigger->GetBody(body);
    text += u' ' + body;
  }
  // The slash on its own line ends a PL/SQL block in script tools. A body that already ends with
  // it keeps just that one; "END;" becomes "END;", a line break and "/".
  if (!text.endsWith(QLatin1String("\r\n/"))) text += QStringLiteral("\r\n/");
  return text;
}

QString TOraCommonTriggerDefinition::GetScript(bool full) {
  const auto withState = [this]() {
    QString text = GetCreateStatement();
    // Oracle creates a trigger enabled by default, so an active one needs no second statement.
    if (!FTrigger->IsActive()) text += kCRLF + kCRLF + GetEnableStatement();
    return text;
  };
  if (full) return withState();
  // Details 8 and 1 call for a full replacement, detail 6 just for the state switch. They are
  // tested first because the replacement script covers the state as well.
  if (HasChange(8) || HasChange(1)) {
    // Detail 6 is marked along with the others since withState already expresses the active flag;
    // left pending, it would ask for a further ALTER TRIGGER.
    for (int detail : {6, 8, 1}) MarkHandled(detail);
    return withState();
  }
  if (HasChange(6)) {
    MarkHandled(6);
    return GetEnableStatement();
  }
  return QString();
}

TOraTriggerDefinition::TOraTriggerDefinition(TOraTrigger* trigger) : TOraCommonTriggerDefinition(trigger) {}

TOraTrigger* TOraTriggerDefinition::OraTrigger() const {
  // The cast relies on the constructor taking a TOraTrigger. The base Assign can point the builder
  // at another trigger, so its source must be a builder of the same kind.
  return static_cast<TOraTrigger*>(GetTrigger());
}

TOraCommonTriggerProperties* TOraTriggerDefinition::GetProperties() {
  return OraTrigger()->GetTriggerProperties();
}

// The order is fixed as delete, insert, update, whatever order the catalog gave. Insert plus
// update of A and B gives "INSERT", a line break and "OR UPDATE OF A, B"; the break lets
// GetCreateStatement indent each event on its own line.
QString TOraTriggerDefinition::GetEventsText() {
  TOraTrigger* trigger = OraTrigger();
  QStringList events;
  if (trigger->HasEvent(teDelete)) events << QStringLiteral("DELETE");
  if (trigger->HasEvent(teInsert)) events << QStringLiteral("INSERT");
  if (trigger->HasEvent(teUpdate)) {
    // An empty column list means an update of any column, so the OF part must go with it.
    const QString columns = trigger->GetUpdateColumnsText();
    events << (columns.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + columns);
  }
  return events.join(QStringLiteral("\r\nOR "));
}

QString TOraTriggerDefinition::GetTargetText() {
  TOraTrigger* trigger = OraTrigger();
  QString text;
  if (!trigger->GetNestedTableColumn().isEmpty())
    text = QStringLiteral("NESTED TABLE %1 OF ").arg(Quote(trigger->GetNestedTableColumn()));
  if (TMetaObject* target = trigger->GetParentObject()) text += target->GetDisplayName(1);
  return text;
}

QString TOraTriggerDefinition::GetReferencingText() {
  TOraTrigger* trigger = OraTrigger();
  // A correlation name is written as the trigger's body uses it: a plain or a quoted identifier,
  // nothing else.
  static const QRegularExpression name(QStringLiteral("^(?:[A-Za-z][A-Za-z0-9_$#]*|\"[^\"]+\")$"));
  QStringList names;
  const auto add = [&](const char* keyword, const QString& alias) {
    if (alias.isEmpty()) return;
    // Aliases go into the statement unquoted, so a bad one stops the script with an exception. N
    // and "n-1" in double quotes pass; 1N does not.
    if (!name.match(alias).hasMatch())
      throw Exception(QStringLiteral("The trigger %1 has the correlation name %2, which is no identifier.")
                          .arg(GetTriggerName(), alias));
    names << QLatin1String(keyword) + QStringLiteral(" AS ") + alias;
  };
  add("OLD", trigger->GetOldAlias());
  add("NEW", trigger->GetNewAlias());
  add("PARENT", trigger->GetParentAlias());
  return names.isEmpty() ? QString() : QStringLiteral("REFERENCING ") + names.join(u' ');
}

QString TOraTriggerDefinition::GetForEachRowText() {
  return OraTrigger()->GetForEachRow() ? QStringLiteral("FOR EACH ROW") : QString();
}

TOraSystemTriggerDefinition::TOraSystemTriggerDefinition(TMetaCustomTrigger* trigger)
    : TOraCommonTriggerDefinition(trigger) {
  FProperties.reset(new TOraCommonTriggerProperties(nullptr));
}

TOraSystemTriggerDefinition::~TOraSystemTriggerDefinition() = default;

QString TOraSystemTriggerDefinition::GetEventsText() {
  QString text;
  GetTrigger()->GetEventsText(text);
  return text;
}

TOraCommonTriggerProperties* TOraSystemTriggerDefinition::GetProperties() {
  if (auto* trigger = dynamic_cast<TOraSystemTrigger*>(GetTrigger())) return trigger->GetTriggerProperties();
  return FProperties.get();
}

QString TOraSchemaTriggerDefinition::GetTargetText() {
  // A new trigger of a schema's list watches that schema: a bare SCHEMA would be the schema of
  // whoever runs the script.
  QString owner;
  if (auto* trigger = dynamic_cast<TOraSchemaTrigger*>(GetTrigger())) owner = trigger->GetSchemaOwner();
  // The trigger's own owner, then its schema name, stand in when no watched schema is known. The
  // bare word SCHEMA is the last resort, used when all three are empty.
  if (owner.isEmpty()) owner = GetTrigger()->GetOwner();
  if (owner.isEmpty()) GetTrigger()->GetSchemaName(owner);
  return owner.isEmpty() ? QStringLiteral("SCHEMA") : Quote(owner) + QStringLiteral(".SCHEMA");
}

std::unique_ptr<TOraCommonTriggerDefinition> TOraTriggerDefinitionFactory::Create(
    TMetaCustomTrigger* trigger) {
  // View triggers take this branch too, as TOraViewTrigger derives from TOraTrigger. For a
  // TOraTrigger the result is therefore never null, which GetDefinitionBuilder's callers rely on.
  if (auto* table = dynamic_cast<TOraTrigger*>(trigger))
    return std::make_unique<TOraTriggerDefinition>(table);
  if (dynamic_cast<TOraSchemaTrigger*>(trigger))
    return std::make_unique<TOraSchemaTriggerDefinition>(trigger);
  if (dynamic_cast<TOraDatabaseTrigger*>(trigger))
    return std::make_unique<TOraDatabaseTriggerDefinition>(trigger);
  VG_ASSERT(false, "DBAOracleTrigger: Assertion failure");
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Trigger

void TOraTrigger::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaTrigger::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraTriggerColumn::ClassRef());
  classes.Add(TOraError::ClassRef());
}

// A new trigger starts as a row trigger on INSERT. The body is set in both places, as
// LoadFromQuery does, so that the property set and GetBody agree.
TOraTrigger::TOraTrigger(TVGObject* parent) : TMetaTrigger(parent) {
  FProperties.reset(new TOraCommonTriggerProperties(this));
  SetEvents(TTriggerEvents(1u << teInsert));
  const QString body = QStringLiteral("BEGIN\r\n  /* Type trigger body here. */\r\n  RETURN;\r\nEND;");
  FProperties->Body = body;
  SetBody(body);
}

TOraTrigger::~TOraTrigger() = default;

TOraCommonTriggerDefinition* TOraTrigger::GetDefinitionBuilder() {
  // Built on first use and kept until Assign drops it.
  if (!FDefinition) FDefinition = TOraTriggerDefinitionFactory::Create(this);
  return FDefinition.get();
}

void TOraTrigger::CreateChildLists() {
  TMetaTrigger::CreateChildLists();
  SetupChildList(true, FColumns, -1, false, TOraTriggerColumns::ClassRef(), TOraTriggerColumn::ClassRef());
  SetupChildList(true, FErrors, -1, false, TOraErrors::ClassRef(), TOraError::ClassRef());
}

void TOraTrigger::SetUpdateColumns(const QStringList& columns) {
  if (FUpdateColumns == columns) return;
  // Changed runs while the old value is still in place, and an equal value returns before it, so
  // setting the same value again does not count as an edit. The setters below follow the same
  // order.
  Changed();
  FUpdateColumns = columns;
}

QString TOraTrigger::GetUpdateColumnsText() const {
  return FUpdateColumns.join(QStringLiteral(", "));
}

// The names are stored as typed, so they must already be quoted where Oracle needs it, as
// RebuildUpdateColumns stores them. " A , B " gives A and B. Empty text is handled apart because
// split would return one empty name instead of none.
void TOraTrigger::SetUpdateColumnsText(const QString& text) {
  const QString trimmed = text.trimmed();
  SetUpdateColumns(trimmed.isEmpty() ? QStringList()
                                     : trimmed.split(QRegularExpression(QStringLiteral("\\s*,\\s*"))));
}

void TOraTrigger::SetNestedTableColumn(const QString& value) {
  if (FNestedTableColumn == value) return;
  Changed();
  FNestedTableColumn = value;
}

void TOraTrigger::SetOldAlias(const QString& value) {
  if (FOldAlias == value) return;
  Changed();
  FOldAlias = value;
}

void TOraTrigger::SetNewAlias(const QString& value) {
  if (FNewAlias == value) return;
  Changed();
  FNewAlias = value;
}

void TOraTrigger::SetParentAlias(const QString& value) {
  if (FParentAlias == value) return;
  Changed();
  FParentAlias = value;
}

void TOraTrigger::SetForEachRow(bool value) {
  if (FForEachRow == value) return;
  Changed();
  FForEachRow = value;
}

// The condition lives in the property set, where the builder's GetWhenClause reads it.
void TOraTrigger::SetWhenClause(const QString& value) {
  if (FProperties->WhenClause == value) return;
  Changed();
  FProperties->WhenClause = value;
}

void TOraTrigger::SetEvent(int event, bool value) {
  // The event constants are bit positions, not masks, hence the shift. Clearing one event leaves
  // the others as they are.
  const TTriggerEvents bit = TTriggerEvents(1u << event);
  SetEvents(value ? TTriggerEvents(GetEvents() | bit) : TTriggerEvents(GetEvents() & ~bit));
}

QString TOraTrigger::ExtractAlias(const QString& referencing, const QString& keyword) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("\\b%1\\s+AS\\s+(\\S+)").arg(keyword),
                         QRegularExpression::CaseInsensitiveOption)
          .match(referencing);
  if (!match.hasMatch()) return QString();
  const QString alias = match.captured(1);
  // An alias equal to its keyword is just the default and is dropped, so it is not written back.
  // From "REFERENCING NEW AS N OLD AS OLD", NEW gives N and OLD gives an empty text.
  return alias.compare(keyword, Qt::CaseInsensitive) == 0 ? QString() : alias;
}

QString TOraTrigger::GetCompileDebugScript() {
  return QStringLiteral("ALTER TRIGGER ") + QuotedOwnerAndName(this) + QStringLiteral(" COMPILE DEBUG;");
}

// Writes the state asked for, whatever the trigger's active flag says, unlike the builder's
// GetEnableStatement, which follows the flag.
void TOraTrigger::GetEnableScript(bool enable, QString& text) {
  text = QStringLiteral("ALTER TRIGGER %1 %2")
             .arg(QuotedOwnerAndName(this), enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
  const QString terminator = StatementTerminatorOf(this);
  // An empty terminator counts as already present, so nothing is added then.
  if (!text.endsWith(terminator)) text += terminator;
}

void TOraTrigger::GetNewRowAlias(QString& text) {
  if (FNewAlias.isEmpty())
    TMetaTrigger::GetNewRowAlias(text);
  else
    text = FNewAlias;
}

void TOraTrigger::GetOldRowAlias(QString& text) {
  if (FOldAlias.isEmpty())
    TMetaTrigger::GetOldRowAlias(text);
  else
    text = FOldAlias;
}

QString TOraTrigger::GetQualifiedName() {
  QString owner = GetOwner();
  if (owner.isEmpty()) GetSchemaName(owner);
  return QualifyName(owner, GetName());
}

QString TOraTrigger::GetDisplayName(int mode) {
  if (mode == 0 || !GetDatabase()) return TMetaTrigger::GetDisplayName(0);
  // With a database, the name the server knows is shown until a pending rename is carried out.
  return QuotedOwnerAndName(this, true);
}

void TOraTrigger::GetDefinition(QString& text) {
  text = GetDefinitionBuilder()->GetScript(true);
}

void TOraTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaTrigger::GetAlterPropertyScript(item, text);
  // Text from the base class wins. Otherwise the builder answers for all pending changes of the
  // trigger, not just for this item, and marks them as applied so that one replacement can serve
  // several items.
  if (!text.isEmpty() || !item) return;
  text = GetDefinitionBuilder()->GetScript(false);
}

QString OraTriggerRowText(TEngQuery* query, const char* column, bool trimmed) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QString();
  return trimmed ? query->GetString(name).trimmed() : query->GetString(name);
}

QString OraTrimmedTriggerBody(const QString& text) {
  // CR LF stands first in the pattern so that it counts as one break; otherwise each such line end
  // would add an empty line.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // Only blank lines at the two ends go; those inside stay. Text made up of blank lines alone ends
  // as an empty string.
  const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
  while (!lines.isEmpty() && blank(lines.first())) lines.removeFirst();
  while (!lines.isEmpty() && blank(lines.last())) lines.removeLast();
  return lines.join(kCRLF);
}

QString OraTriggerRenameScript(TMetaObject* trigger) {
  TMetaDatabase* database = trigger->GetDatabase();
  const QString name = trigger->GetName();
  // The old name carries the owner, the new one must not, since Oracle renames within the schema.
  // EMP_A of SCOTT renamed to EMP_B gives ALTER TRIGGER SCOTT.EMP_A RENAME TO EMP_B;
  return QStringLiteral("ALTER TRIGGER %1 RENAME TO %2;")
      .arg(QuotedOwnerAndName(trigger, true), database ? database->QuoteIdentifier(name) : name);
}

void OraLoadCommonTriggerRow(TEngQuery* query, TMetaObject* trigger, TOraCommonTriggerProperties& p) {
  // Any other status, a missing or NULL one included, reads as disabled.
  p.Enabled = Text(query, "TRG_STATUS") == QLatin1String("ENABLED");
  p.Description = Text(query, "TRG_DESCRIPTION");
  // Read untrimmed, because trimming the whole text would strip the indentation of its first line.
  p.Body = TrimmedBody(Text(query, "body", false));
  auto* own = dynamic_cast<TMetaObjectProperties*>(trigger->GetServerProperties());
  // A trigger without such a property set counts as valid.
  p.SetValid(!own || own->IsValid());
}

void TOraTrigger::GetRenameScript(QString& text) {
  text = OraTriggerRenameScript(this);
}

// The order matters: the base load comes first, the common row then settles validity, and validity
// and the compound flag decide how the rest is read. The UPDATE OF columns are not set here; they
// come with the column children.
void TOraTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  // Without bit 1 in the flags the Oracle fields keep their former values.
  if (!(flags & 1)) return;
  TOraCommonTriggerProperties& p = *FProperties;
  OraLoadCommonTriggerRow(query, this, p);
  p.Compound = Text(query, "TRG_TRIGGER_TYPE").compare(QLatin1String("COMPOUND"), Qt::CaseInsensitive) == 0;
  if (p.IsValid()) {
    p.Events = Text(query, "TRG_TRIGGERING_EVENT");
    p.WhenClause = Text(query, "TRG_WHEN_CLAUSE");
  } else {
    // Cleared so that an invalid trigger keeps no events or condition from an earlier load; its
    // event bits below then come out as zero.
    p.Events.clear();
    p.WhenClause.clear();
  }
  // GetCreateStatement writes these two kinds from the body alone, so the description must go in
  // front of it before SetBody takes the text.
  if (!p.IsValid() || p.Compound)
    p.Body = TrimmedBody(Text(query, "TRG_DESCRIPTION", false)) + kCRLF + p.Body;
  TTriggerEvents events = 0;
  if (ContainsWord(p.Events, "DELETE")) events |= TTriggerEvents(1u << teDelete);
  if (ContainsWord(p.Events, "INSERT")) events |= TTriggerEvents(1u << teInsert);
  if (ContainsWord(p.Events, "UPDATE")) events |= TTriggerEvents(1u << teUpdate);
  SetEvents(events);
  // "BEFORE EACH ROW" gives true, "BEFORE STATEMENT" false. "INSTEAD OF" also gives false, so no
  // FOR EACH ROW is written; Oracle runs such triggers per row anyway.
  FForEachRow = Text(query, "TRG_TRIGGER_TYPE").contains(QLatin1String("EACH ROW"), Qt::CaseInsensitive);
  const QString referencing = Text(query, "TRG_REFERENCING_NAMES");
  // The aliases are written straight to the fields, without the setters and their Changed call, as
  // loading them is no edit.
  FOldAlias = ExtractAlias(referencing, QStringLiteral("OLD"));
  FNewAlias = ExtractAlias(referencing, QStringLiteral("NEW"));
  FParentAlias = ExtractAlias(referencing, QStringLiteral("PARENT"));
  FNestedTableColumn = Text(query, "TRG_COLUMN_NAME");
  SetActive(p.Enabled);
  SetBody(p.Body);
}

// Replaces the whole UPDATE OF list, including one set by hand, and does so without calling
// Changed. Before CreateChildLists has made the column list, the old one stays.
void TOraTrigger::RebuildUpdateColumns() {
  if (!FColumns) return;
  QStringList columns;
  TMetaDatabase* database = GetDatabase();
  for (int i = 0; i < FColumns->GetCount(); ++i) {
    auto* column = static_cast<TOraTriggerColumn*>(FColumns->GetItem(i));
    // Columns the trigger merely uses in its body are left out; listing them would change which
    // updates fire the rewritten trigger.
    if (column->GetInColumnList())
      columns << (database ? database->QuoteIdentifier(column->GetName()) : column->GetName());
  }
  FUpdateColumns = columns;
}

void TOraTrigger::RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                                  const TMetadataFilter& filter) {
  TMetaTrigger::RefreshChildren(flags, itemClass, secondItemClass, filter);
  // Runs after the base refresh, which loads the children it reads. A null item class stands for
  // no restriction; a refresh limited to another class, such as the compile errors, leaves the
  // list alone.
  if ((flags & rfRows) && (!itemClass || itemClass.InheritsFrom(TOraTriggerColumn::ClassRef())))
    RebuildUpdateColumns();
}

void TOraTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TOraTrigger*>(source);
  if (!other || other == this) return;
  FUpdateColumns = other->FUpdateColumns;
  FNestedTableColumn = other->FNestedTableColumn;
  FOldAlias = other->FOldAlias;
  FNewAlias = other->FNewAlias;
  FParentAlias = other->FParentAlias;
  FForEachRow = other->FForEachRow;
  // The contents are copied, not the pointer, as each trigger owns its property set.
  FProperties->Assign(other->FProperties.get());
  // The next GetDefinitionBuilder call makes a new builder, so a builder pointer obtained earlier
  // must not be used after Assign.
  FDefinition.reset();
}

TVGObjectClass TOraViewTrigger::TClassMethods::GetOwnerClass() const {
  return TOraViewTriggers::ClassRef();
}

void TOraViewTriggers::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langViewTriggers"), QStringLiteral("View triggers"));
}
