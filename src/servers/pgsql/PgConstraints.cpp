/*
 * Loads PostgreSQL check and foreign key constraints from catalog rows and writes the PostgreSQL
 * parts of their SQL. A foreign key's row gives its columns as attribute numbers: LoadFromQuery
 * turns the key's own numbers into names at once but only stores the referenced ones in the parts.
 * The names on the referenced side are looked up when a definition or info text is asked for,
 * through FindPgTable if the key has no table object at hand, and are then kept in the part. In
 * both loaders, bit 1 of the flags decides whether the detail columns are read.
 */
#include "PgConstraints.h"

#include "MetaTable.h"
#include "PgDatabase.h"
#include "StringProcs.h"

namespace {

// The two zeros leave only the major and minor version to decide.
bool AtLeast(TMetaObject* object, int major, int minor) {
  return object->IsServerVersion(major, minor, 0, 0);
}

// The constraint keyword a COMMENT statement names a table constraint with.
void ConstraintTypeKeyword(int purpose, QString& text) {
  if (purpose == kpComment) text = QStringLiteral("CONSTRAINT");
}

}  // namespace

// Finds a table by its plain or schema-qualified name and returns null if there is none or if the
// object found is not a TMetaTable. A name with a schema is looked for in that schema alone, with
// its case respected; a name without one is left to the database's FindTable.
TMetaTable* FindPgTable(TMetaDatabase* database, const QString& qualifiedName) {
  if (!database) return nullptr;
  QString schemaName, tableName = qualifiedName;
  if (qualifiedName.contains(u'"')) {
    // Quoted parts may hold dots of their own.
    const QStringList parts = database->SplitQualifiedName(qualifiedName);
    // The last two parts count, so a leading database name is ignored. On an empty list, value()
    // yields an empty string instead of failing.
    tableName = parts.value(parts.size() - 1);
    if (parts.size() > 1) schemaName = parts.value(parts.size() - 2);
  } else if (const qsizetype dot = qualifiedName.indexOf(u'.'); dot >= 0) {
    schemaName = qualifiedName.left(dot);
    tableName = qualifiedName.mid(dot + 1);
  }
  TMetaObject* found = nullptr;
  if (schemaName.isEmpty()) {
    found = database->FindTable(tableName);
  } else if (TMetaObjectList* schemas = database->GetNameSpaces()) {
    for (int i = 0; !found && i < schemas->GetCount(); ++i)
      if (schemas->GetItem(i)->GetName() == schemaName)
        found = schemas->GetMetaItem(i)->FindMetaChild(tableName, TMetaTable::ClassRef());
  }
  return found && found->InheritsFrom(TMetaTable::StaticClass()) ? static_cast<TMetaTable*>(found) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TPgConstraint

void TPgConstraint::GetConstraintName(QString& text) {
  // An owner that supplies constraint names itself takes precedence; the inherited rule serves the
  // other owners.
  if (auto* source = dynamic_cast<IPgConstraintNameSource*>(GetOwnerObject())) {
    text = source->GetConstraintName();
    return;
  }
  TCommonConstraint::GetConstraintName(text);
}

// ---------------------------------------------------------------------------------------------------
// TPgCheck

void TPgCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  // Without this bit the condition and the validation state keep their former values.
  if (!(flags & 1)) return;
  QString condition = query->GetString(QStringLiteral("Def")).trimmed();
  // Just one outer pair of parentheses is removed: "((a > 0) AND (b > 0))" becomes "(a > 0) AND (b
  // > 0)".
  if (condition.startsWith(u'(') && condition.endsWith(u')'))
    condition = condition.mid(1, condition.size() - 2);
  SetCondition(condition);
  // A query without the validated column leaves the check counted as validated.
  FNotValidated =
      query->FieldExists(QStringLiteral("validated")) && !query->GetBoolean(QStringLiteral("validated"));
}

void TPgCheck::GetCheckOptionsClause(QString& text) {
  text = FNotValidated ? QStringLiteral("NOT VALID") : QString();
}

void TPgCheck::Assign(TObject* source) {
  TMetaCheck::Assign(source);
  if (auto* other = dynamic_cast<TPgCheck*>(source); other && other != this)
    FNotValidated = other->FNotValidated;
}

void TPgCheck::GetTypeKeyword(int purpose, QString& text) {
  // The inherited keyword stands for every purpose except kpComment, so the base call has to come
  // first.
  TMetaCheck::GetTypeKeyword(purpose, text);
  ConstraintTypeKeyword(purpose, text);
}

// The catalog pg_constraint, where a constraint has its OID, exists from PostgreSQL 7.3.
bool TPgCheck::HasOID() {
  return AtLeast(this, 7, 3);
}

// ---------------------------------------------------------------------------------------------------
// TPgForeignKeyPart

QString TPgForeignKeyPart::ResolveReferencedFieldName() {
  // Returns the known name or finds it by the stored number, loading the referenced table's field
  // list if that is still empty. When the table or the column cannot be found the result is empty
  // and nothing is stored, so a later call tries again.
  QString name = GetReferencedFieldName();
  if (!name.isEmpty() || FReferencedNumber < 0) return name;
  TMetaForeignKey* key = GetForeignKey();
  if (!key) return name;
  TMetaObject* table = key->GetForeignTable();
  if (!table || !table->InheritsFrom(TMetaTable::StaticClass()))
    table = FindPgTable(GetDatabase(), key->GetForeignTableName());
  if (!table) return name;
  auto* referenced = static_cast<TMetaTable*>(table);
  if (referenced->GetFields() && referenced->GetFields()->GetCount() == 0)
    referenced->GetFields()->Refresh(rfRows, TMetadataFilter());
  referenced->GetFieldNameByNumber(FReferencedNumber, name);
  if (name.isEmpty()) return name;
  // Completing what was loaded is no edit of the key.
  const bool modified = IsModified();
  SetReferencedFieldName(name);
  // Changes made before this call must survive, so the mark is cleared only if the part was
  // unmodified on entry.
  if (!modified) ClearChanges();
  return name;
}

void TPgForeignKeyPart::Assign(TObject* source) {
  TMetaForeignKeyPart::Assign(source);
  // The number goes along so that a copy made before the name was resolved can still resolve it.
  if (auto* other = dynamic_cast<TPgForeignKeyPart*>(source); other && other != this)
    FReferencedNumber = other->FReferencedNumber;
}

// ---------------------------------------------------------------------------------------------------
// TPgForeignKey

void TPgForeignKey::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TPgForeignKeyPart::ClassRef());
}

void TPgForeignKey::SetDeferrable(bool value) {
  // Setting the same value again does not mark the key as changed. For a new value, Changed() runs
  // before the field is written; the two setters below keep that order too.
  if (value == FDeferrable) return;
  Changed();
  FDeferrable = value;
}

void TPgForeignKey::SetInitiallyDeferred(bool value) {
  if (value == FInitiallyDeferred) return;
  Changed();
  FInitiallyDeferred = value;
}

void TPgForeignKey::SetMatchType(int value) {
  if (value == FMatchType) return;
  Changed();
  FMatchType = value;
}

QString TPgForeignKey::MatchTypeText(int type) {
  switch (type) {
    case pmtFull:
      return QStringLiteral("Full");
    case pmtPartial:
      return QStringLiteral("Partial");
    default:
      return QStringLiteral("Simple");
  }
}

void TPgForeignKey::SetMatchTypeText(const QString& text) {
  // Case is ignored, so "FULL" selects pmtFull; a text that matches no name falls back to
  // pmtSimple.
  for (int type : {pmtSimple, pmtFull, pmtPartial})
    if (text.compare(MatchTypeText(type), Qt::CaseInsensitive) == 0) return SetMatchType(type);
  SetMatchType(pmtSimple);
}

QStringList TPgForeignKey::MatchTypeChoices() {
  // Partial is left out because PostgreSQL does not implement MATCH PARTIAL.
  return {MatchTypeText(pmtSimple), MatchTypeText(pmtFull)};
}

QStringList TPgForeignKey::DeferralChoices() {
  // These describe INITIALLY IMMEDIATE and INITIALLY DEFERRED, in that order.
  return {QStringLiteral("After each statement"), QStringLiteral("At the end of the transaction")};
}

quint8 TPgForeignKey::RuleFromLetter(const QString& letter) {
  // An empty or longer text counts as no action, as does any letter not listed below, such as the
  // catalog's "a".
  if (letter.size() != 1) return frNoAction;
  switch (letter.at(0).toLower().unicode()) {
    case u'r':
      return frRestrict;
    case u'c':
      return frCascade;
    case u'n':
      return frSetNull;
    case u'd':
      return frSetDefault;
    default:
      return frNoAction;
  }
}

// Reads an array's text form: "{2,3}" gives 2 and 3, "{}" gives an empty list. The braces are
// optional, and an item that is not a number becomes 0.
QList<int> TPgForeignKey::ParseAttributeNumbers(const QString& text) {
  QString inner = text.trimmed();
  if (inner.startsWith(u'{')) inner.remove(0, 1);
  if (inner.endsWith(u'}')) inner.chop(1);
  QList<int> numbers;
  for (const QString& item : inner.split(u',', Qt::SkipEmptyParts)) numbers << item.trimmed().toInt();
  return numbers;
}

void TPgForeignKey::Assign(TObject* source) {
  TMetaForeignKey::Assign(source);
  auto* other = dynamic_cast<TPgForeignKey*>(source);
  if (!other || other == this) return;
  // The setters are used on purpose: a copy that alters one of these values marks this key as
  // changed.
  SetDeferrable(other->FDeferrable);
  SetInitiallyDeferred(other->FInitiallyDeferred);
  SetMatchType(other->FMatchType);
}

void TPgForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(GetDatabase(), database)) return;
  const QString schema = query->GetString(QStringLiteral("nspname"));
  const QString table = query->GetString(QStringLiteral("FTblName"));
  SetReferencedTableName(schema.isEmpty() ? table : schema + u'.' + table);
  FReferencedTableOID = query->GetString(QStringLiteral("confrelid")).toLongLong();

  const QList<int> own = ParseAttributeNumbers(query->GetString(QStringLiteral("ConKey")));
  const QList<int> referenced = ParseAttributeNumbers(query->GetString(QStringLiteral("ConFKey")));
  TMetaForeignKeyParts* parts = GetColumns();
  TMetaTable* keyTable = GetTable();
  WithinUpdateOf(*parts, [&] {
    parts->Clear();
    // The two lists pair up by position: own {2,3} with referenced {1,4} links column 2 to 1 and
    // column 3 to 4. Taking the shorter length keeps both indexes in range.
    for (qsizetype i = 0; i < std::min(own.size(), referenced.size()); ++i) {
      QString name;
      if (keyTable) keyTable->GetFieldNameByNumber(own[i], name);
      auto* part = static_cast<TMetaForeignKeyPart*>(parts->AddNew());
      part->SetObjectName(name);
      if (auto* pgPart = dynamic_cast<TPgForeignKeyPart*>(part))
        pgPart->SetReferencedColumnNumber(referenced[i]);
      // The parts describe what the server already holds, so they must not stay marked as new.
      part->SetNew(false);
    }
  });

  if (!(flags & 1)) return;
  // Both fields are written directly, since their setters would call Changed() for values that
  // were merely loaded.
  FDeferrable = query->GetBooleanDef(QStringLiteral("TgDeferrable"), false);
  FInitiallyDeferred = query->GetBooleanDef(QStringLiteral("TgInitDeferred"), false);
  if (database->AtLeast(7, 3)) {
    SetUpdateRule(RuleFromLetter(query->GetString(QStringLiteral("CUpdAct"))));
    SetDeleteRule(RuleFromLetter(query->GetString(QStringLiteral("CDelAct"))));
    // Only "f" loads as full; every other letter, "p" included, becomes simple.
    FMatchType = query->GetString(QStringLiteral("matchtype")).startsWith(u'f') ? pmtFull : pmtSimple;
  }
}

void TPgForeignKey::GetRulesClause(QString& text) {
  TMetaForeignKey::GetRulesClause(text);
  const QString separator = QStringLiteral("\r\n    ");
  // PostgreSQL's syntax wants MATCH ahead of the ON UPDATE and ON DELETE rules, hence the prepend,
  // and the deferral words after them. A full match with a cascading delete, deferred, reads MATCH
  // FULL, ON DELETE CASCADE, DEFERRABLE, INITIALLY DEFERRED, one to a line.
  if (FMatchType == pmtFull)
    text.prepend(QStringLiteral("MATCH FULL") + (text.isEmpty() ? QString() : separator));
  // FInitiallyDeferred has no effect on the text unless the key is deferrable.
  if (!FDeferrable) return;
  AppendWithSeparator(text, QStringLiteral("DEFERRABLE"), separator);
  AppendWithSeparator(
      text, FInitiallyDeferred ? QStringLiteral("INITIALLY DEFERRED") : QStringLiteral("INITIALLY IMMEDIATE"),
      separator);
}

void TPgForeignKey::GetTypeKeyword(int purpose, QString& text) {
  TMetaForeignKey::GetTypeKeyword(purpose, text);
  ConstraintTypeKeyword(purpose, text);
}

// Called for its effect on the parts; the returned names are dropped. A part whose name is already
// known costs no lookup.
void TPgForeignKey::ResolveReferencedFieldNames() {
  TMetaForeignKeyParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    if (auto* part = dynamic_cast<TPgForeignKeyPart*>(parts->GetPart(i))) part->ResolveReferencedFieldName();
}

// The names are filled in before the inherited code composes its text, here and in the two methods
// below. Asking for a text can therefore refresh the referenced table's field list.
void TPgForeignKey::GetDefinition(QString& text) {
  ResolveReferencedFieldNames();
  TMetaForeignKey::GetDefinition(text);
}

void TPgForeignKey::GetInlineDefinition(QString& text) {
  ResolveReferencedFieldNames();
  TMetaForeignKey::GetInlineDefinition(text);
}

void TPgForeignKey::GetInfoText(QString& text) {
  ResolveReferencedFieldNames();
  TMetaForeignKey::GetInfoText(text);
}
