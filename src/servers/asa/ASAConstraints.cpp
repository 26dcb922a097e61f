/*
 * Turns catalog rows into table-level SQL Anywhere objects and writes those objects back as DDL
 * fragments. Each LoadFromQuery runs the base load first and then adds the columns special to this
 * server; the clause methods later build text from the stored fields, which the base definition
 * code is expected to combine. Loads write most fields directly, while the index and foreign key
 * setters report a change first, so that a later script can tell an edited object from a freshly
 * loaded one. A clustered flag is held both by an index and by its key constraint, and the two
 * have to agree.
 */
#include "ASAConstraints.h"

#include "ASACommon.h"
#include "ASADatabase.h"
#include "MetaDatabase.h"
#include "MetaSQLText.h"
#include "ModifyList.h"
#include "StringProcs.h"
#include "uVersion.h"

#include <QRegularExpression>

namespace {

// A column the row may lack (the constraint object is loaded from index, key and check rows) reads
// as empty; the probe is not a read.
QString OptionalText(TEngQuery* query, const QString& name) {
  // The existence test comes first, so the null test is never asked about a column the row does
  // not have.
  return query->FieldExists(name) && !query->FieldIsNullByName(name) ? query->GetString(name).trimmed()
                                                                     : QString();
}

// Entries of other kinds do not count, and an object without a change list counts as unchanged.
bool HasPropertyChange(TMetaObject* object) {
  TModifyList* changes = object->GetModifyList();
  if (!changes) return false;
  for (int i = 0; i < changes->Count(); ++i)
    if (changes->GetModifyItem(i)->Kind == ckProperty) return true;
  return false;
}

// Without a database there are no quoting rules to ask for, so the name goes out as it is.
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

QString ASACheckCondition(const QString& text) {
  // The word boundaries keep names such as "checked" or "check_date" whole, since an underscore is
  // a word character too. "CHECK (a > 0)" first becomes " (a > 0)", then "(a > 0)" after trimming,
  // and finally "a > 0".
  static const QRegularExpression checkWord(QStringLiteral("\\bCHECK\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  QString condition = text;
  const QRegularExpressionMatch match = checkWord.match(condition);
  if (match.hasMatch()) condition.remove(match.capturedStart(), match.capturedLength());
  // Trimming has to come before the parenthesis test: removing the keyword leaves a blank in
  // front, and the opening parenthesis must be the first character.
  condition = TrimBlankLines(condition).trimmed();
  // Only a pair that encloses the whole condition: "(a > 0) AND (b > 0)" keeps both of its pairs.
  if (IsWrappedInParentheses(condition)) condition = condition.mid(1, condition.size() - 2).trimmed();
  return condition;
}

// ---------------------------------------------------------------------------------------------------
// TASAConstraint

void TASAConstraint::GetConstraintName(QString& text) {
  if (FName.isEmpty())
    TCommonConstraint::GetConstraintName(text);
  else
    text = FName;
}

void TASAConstraint::GetClausePrefix(QString& text) {
  // Written between the key word and the column list: "PRIMARY KEY CLUSTERED (a)".
  text = FClustered ? QStringLiteral("CLUSTERED ") : QString();
}

void TASAConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  FName = OptionalText(query, QStringLiteral("constraint_name"));
  // Any non-empty table name in this column marks the key as clustered; a row without the column
  // leaves it not clustered.
  FClustered = !OptionalText(query, QStringLiteral("clustered_table_name")).isEmpty();
  SetSystemNamed(StartsWithASA(FName));
}

void TASAConstraint::Assign(TObject* source) {
  TCommonConstraint::Assign(source);
  if (auto* other = dynamic_cast<TASAConstraint*>(source)) {
    FName = other->FName;
    FClustered = other->FClustered;
  }
}

// ---------------------------------------------------------------------------------------------------
// TASAIndex

void TASAIndex::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASAIndexPart::ClassRef());
}

void TASAIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  const QString order = query->GetString(QStringLiteral("part_order")).trimmed();
  SetSortOrder(order.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? soDescending : soAscending);
}

void TASAIndex::SetDbspace(const QString& value) {
  if (value == FDbspace) return;
  // Reported before the assignment, so the old value is still in the field during the call. The
  // other setters here keep the same order.
  PropertyChanged(mdASAIndexDbspace);
  FDbspace = value;
}

void TASAIndex::SetClustered(bool value) {
  if (value == FClustered) return;
  PropertyChanged(mdASAIndexClustered);
  FClustered = value;
  // The constraint writes its own CLUSTERED prefix from its own flag, while GetIndexTypeKeyword
  // uses the index's. Without this copy a key's definition would keep the old setting.
  if (IsConstraint())
    if (auto* constraint = dynamic_cast<TASAConstraint*>(GetConstraint())) constraint->SetClustered(value);
}

void TASAIndex::SetNullsNotDistinct(bool value) {
  if (value == FNullsNotDistinct) return;
  PropertyChanged(mdASANullsNotDistinct);
  FNullsNotDistinct = value;
}

QString TASAIndex::GetDbspaceClause() {
  if (FDbspace.isEmpty()) return {};
  auto* database = dynamic_cast<TASADatabase*>(GetDatabase());
  // The dbspace is left out when it matches the default. With no default set, "system" gives no
  // clause, while "idx_space" gives IN followed by the quoted name.
  QString reference = database ? database->DefaultTableSpace : QString();
  if (reference.isEmpty()) reference = QStringLiteral("SYSTEM");
  if (FDbspace.compare(reference, Qt::CaseInsensitive) == 0) return {};
  return QStringLiteral("IN ") + Quoted(this, FDbspace);
}

QString TASAIndex::WithConstraintName(const QString& text, const QString& separator) {
  TCommonConstraint* constraint = GetConstraint();
  QString own;
  constraint->GetConstraintName(own);
  // The text stays as the base wrote it for a plain index, for an unnamed constraint, and when
  // both names are equal and nothing needs replacing.
  if (!IsConstraint() || !constraint->IsNamedConstraint() || own == GetName()) return text;
  // The search text must match the base output exactly, including the line break and indent in the
  // separator; otherwise nothing is found and the text is returned unchanged. For index "orders"
  // with constraint "pk_orders", only the name in the first match changes.
  const QString framework = QStringLiteral("CONSTRAINT ") + GetDisplayName(0) + separator;
  const int at = text.indexOf(framework);
  if (at < 0) return text;
  return QString(text).replace(at, framework.size(),
                               QStringLiteral("CONSTRAINT ") + Quoted(this, own) + separator);
}

void TASAIndex::GetDefinition(QString& text) {
  TMetaIndex::GetDefinition(text);
  // The separator differs from the one in GetInlineDefinition by its indent: two blanks here, four
  // there.
  text = WithConstraintName(text, QStringLiteral("\r\n  "));
}

void TASAIndex::GetInlineDefinition(QString& text) {
  TMetaIndex::GetInlineDefinition(text);
  text = WithConstraintName(text, QStringLiteral("\r\n    "));
}

void TASAIndex::GetAlterScript(QString& text) {
  text.clear();
  // An empty result tells the caller there is nothing to alter. Changed columns count as well as
  // the index's own properties.
  if (HasChangedChildren() || HasPropertyChange(this)) GetRecreateScript(text);
}

void TASAIndex::GetRenameScript(QString& text) {
  QString original;
  GetOriginalName(original);
  TMetaObject* table = GetParentObject();
  // The server still knows the index by its original name, so that name identifies it, and the
  // current name becomes the target.
  const QString reference = IsPrimary() ? QStringLiteral("PRIMARY KEY") : Quoted(this, original);
  text = QStringLiteral("ALTER INDEX %1\r\n  ON %2\r\n  RENAME TO %3")
             .arg(reference, table ? table->GetDisplayName(1) : QString(), Quoted(this, GetName()));
  const QString terminator = StatementTerminatorOf(this);
  if (!text.endsWith(terminator)) text += terminator;
}

void TASAIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  FDbspace = query->GetString(QStringLiteral("dbspace_name")).trimmed();
  FClustered = !query->FieldIsNullByName(QStringLiteral("clustered_table_name"));
  TMetaDatabase* database = GetDatabase();
  // The version test comes first, so the column is read only from servers of version 16 or later;
  // for older ones the flag is false.
  FNullsNotDistinct = database && database->GetServerVersion() >= PackVersionNumber(16, 0, 0, 0) &&
                      query->GetBoolean(QStringLiteral("NULLS_NOT_DISTINCT"));
}

void TASAIndex::GetIndexTypeKeyword(QString& text) {
  QStringList words;
  if (IsUnique()) words << QStringLiteral("UNIQUE");
  if (FClustered) words << QStringLiteral("CLUSTERED");
  text = words.join(u' ');
}

void TASAIndex::GetIndexOptionsClause(QString& text) {
  QStringList parts;
  TMetaDatabase* database = GetDatabase();
  if (database && database->GetServerVersion() >= PackVersionNumber(16, 0, 0, 0) &&
      (IsUnique() || IsUniqueConstraint()) && FNullsNotDistinct)
    parts << QStringLiteral("WITH NULLS NOT DISTINCT");
  // The dbspace is written for plain and unique indexes only, never for a key constraint. A unique
  // index on version 16 with both settings gets two lines, the NULLS option first.
  if (!IsConstraint())
    if (const QString clause = GetDbspaceClause(); !clause.isEmpty()) parts << clause;
  text = parts.join(QStringLiteral("\r\n"));
}

void TASAIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  if (auto* other = dynamic_cast<TASAIndex*>(source); other && other != this) {
    FDbspace = other->FDbspace;
    FClustered = other->FClustered;
    FNullsNotDistinct = other->FNullsNotDistinct;
  }
}

// ---------------------------------------------------------------------------------------------------
// Foreign keys

void TASAMatchTypeEnum::FillStates() {
  // The numbers must equal the catalog's match_type values, because loading selects a state by
  // that number. The empty SQL text of the default makes GetRulesClause leave out MATCH.
  AddState(0, QStringLiteral("Default"), QString());
  AddState(1, QStringLiteral("Simple"), QStringLiteral("SIMPLE"));
  AddState(2, QStringLiteral("Full"), QStringLiteral("FULL"));
  AddState(129, QStringLiteral("Unique simple"), QStringLiteral("UNIQUE SIMPLE"));
  AddState(130, QStringLiteral("Unique full"), QStringLiteral("UNIQUE FULL"));
}

void TASAForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(query->GetString(QStringLiteral("foreign_column_name")).trimmed());
}

void TASAForeignKey::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASAForeignKeyPart::ClassRef());
}

TASAForeignKey::TASAForeignKey(TVGObject* parent)
    : TMetaForeignKey(parent), FMatchType(MakeOwned<TASAMatchTypeEnum>(this)) {
  SetDeleteRule(frRestrict);
  SetUpdateRule(frRestrict);
}

TASAForeignKey::~TASAForeignKey() = default;

QList<quint8> TASAForeignKey::GetSupportedRules(int) {
  return {frRestrict, frCascade, frSetNull, frSetDefault};
}

quint8 TASAForeignKey::RuleFromCode(const QString& code) {
  // Blanks and case are ignored, so " c " means CASCADE; an empty code falls through to NO ACTION.
  const QString c = code.trimmed().toUpper();
  if (c == u"R") return frRestrict;
  if (c == u"C") return frCascade;
  if (c == u"N") return frSetNull;
  if (c == u"D") return frSetDefault;
  return frNoAction;
}

void TASAForeignKey::SetCheckOnCommit(bool value) {
  if (value == FCheckOnCommit) return;
  PropertyChanged(1);
  FCheckOnCommit = value;
}

void TASAForeignKey::SetNullsAllowed(bool value) {
  if (value == FNullsAllowed) return;
  PropertyChanged(1);
  FNullsAllowed = value;
}

bool TASAForeignKey::NeedsRecreate() {
  // Compares the current match type with the one saved at load, so setting it back to the loaded
  // value no longer asks for a recreate.
  return TMetaForeignKey::NeedsRecreate() || FMatchType->GetValue() != FMatchType->GetSavedIndex();
}

void TASAForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  // The name keeps its schema: a table of the same name in another schema is another table.
  SetReferencedTableName(query->GetString(QStringLiteral("foreign_table_schema")).trimmed() + u'.' +
                         query->GetString(QStringLiteral("foreign_table_name")).trimmed());
  FCheckOnCommit = query->GetString(QStringLiteral("check_on_commit")).trimmed() == u"Y";
  FNullsAllowed = query->GetString(QStringLiteral("nulls")).trimmed() == u"Y";
  FMatchType->SetStateByIndex(query->GetInteger(QStringLiteral("match_type")));
  // Makes the loaded match type the baseline for NeedsRecreate. It must follow SetStateByIndex, or
  // the previous state would be saved instead.
  FMatchType->SaveOriginalValues();
  SetDeleteRule(RuleFromCode(query->GetString(QStringLiteral("delete_referential_action"))));
  SetUpdateRule(RuleFromCode(query->GetString(QStringLiteral("update_referential_action"))));
}

void TASAForeignKey::GetRulesClause(QString& text) {
  QStringList parts;
  if (const TSimpleObjectState* state = FMatchType->GetState(); state && !state->SQLText.isEmpty())
    parts << QStringLiteral("MATCH ") + state->SQLText;
  QString rule;
  GetDeleteRuleClause(rule);
  if (!rule.isEmpty()) parts << rule;
  // The same string is reused, so this call has to overwrite it even when there is no update rule;
  // otherwise the delete clause would be added twice.
  GetUpdateRuleClause(rule);
  if (!rule.isEmpty()) parts << rule;
  if (FCheckOnCommit) parts << QStringLiteral("CHECK ON COMMIT");
  text = parts.join(QStringLiteral("\r\n    "));
}

void TASAForeignKey::GetForeignKeyKeywordPrefix(QString& text) {
  text = FNullsAllowed ? QString() : QStringLiteral("NOT NULL");
}

void TASAForeignKey::Assign(TObject* source) {
  TMetaForeignKey::Assign(source);
  if (auto* other = dynamic_cast<TASAForeignKey*>(source); other && other != this) {
    // Each key owns its enum object, so the state is copied into it and the pointer is not shared.
    FMatchType->Assign(other->FMatchType.get());
    FCheckOnCommit = other->FCheckOnCommit;
    FNullsAllowed = other->FNullsAllowed;
  }
}

// ---------------------------------------------------------------------------------------------------
// TASACheck

void TASACheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  // Without bit 1 in the flags, "body" is not read and the condition stays as it was.
  if (flags & 1) SetCondition(ASACheckCondition(query->GetString(QStringLiteral("body"))));
  // Runs after the base load and goes by the check's own name, whereas a key goes by its
  // "constraint_name" column.
  GetConstraint()->SetSystemNamed(StartsWithASA(GetName()));
}
