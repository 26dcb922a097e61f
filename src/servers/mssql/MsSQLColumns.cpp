/*
 * Models the columns of MS SQL tables and views with their defaults, rules, comments and identity
 * settings, and writes the T-SQL that creates, changes and drops them. A catalog row passes
 * through TMsCustomField::LoadFromQuery into the column and its property objects, where the
 * default and the rule keep the loaded values beside the current ones. TMsField::GetAlterScript
 * drops what depends on the column by the loaded values, alters the column, and puts the
 * dependents back by the current ones. ClearModifications then makes the current values the loaded
 * ones. Default objects, rules and default constraints write their own scripts.
 */
#include "MsSQLColumns.h"
#include "MsSQLTables.h"

#include "DBACoreHost.h"
#include "MetaProcedures.h"
#include "MetaTable.h"
#include "ModifyList.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "StringProcs.h"
#include "uException.h"
#include "uFieldTypes.h"

// ---------------------------------------------------------------------------------------------------
// Routines

QString MsQualifyName(const QString& schema, const QString& name) {
  // An empty name gives an empty result even with a schema, so a row without a rule or default
  // does not turn into "dbo.".
  if (name.isEmpty()) return {};
  return schema.isEmpty() ? name : schema + u'.' + name;
}

QString MsProcedureNameLiteral(const QStringList& parts) {
  QStringList quoted;
  for (const QString& part : parts)
    if (!part.isEmpty()) quoted << MsQuoteName(part);
  return MsUnicodeLiteral(quoted.join(u'.'));
}

namespace {

// The parentheses at 0 and at the end pair with each other.
bool EnclosedInParentheses(const QString& text) {
  if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')')) return false;
  // Looking at the first and last character is not enough: in "(a)+(b)" the depth falls to 0 at
  // index 2, before the last index 6, so the outer two do not belong together. In "((1))" it
  // reaches 0 at index 4, the last one.
  int depth = 0;
  QChar quote;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    // Parentheses in quoted text or names do not count, so "(')')" is one pair around a literal. A
    // doubled quote closes and at once reopens the quoting, which leaves the depth as it was. An
    // unclosed quote hides the last parenthesis, the depth stays above 0 and the answer is false.
    if (c == u'\'' || c == u'"' || c == u'[') {
      quote = c == u'[' ? QChar(u']') : c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth == 0 && i != text.size() - 1) return false;
    }
  }
  return depth == 0;
}

}  // namespace

// The server stores a default of 0 as "((0))". Both layers come off, so the loaded text compares
// equal to the 0 a user types. "(a)+(b)" stays whole.
QString MsStripEnclosingParentheses(const QString& text) {
  QString result = text.trimmed();
  while (EnclosedInParentheses(result)) result = result.mid(1, result.size() - 2).trimmed();
  return result;
}

QString MsDefaultValueOfDefinition(const QString& definition) {
  // The position comes from the upper-cased copy; the value from the text as the user wrote it.
  const int as = MsFindKeyword(definition.toUpper(), QStringLiteral("AS"), true, 1);
  if (as == 0) throw Exception(QStringLiteral("Unknown default definition!"));
  // The position counts from 1, with 0 for no match. In "CREATE DEFAULT d AS 0" the keyword is at
  // 18, so mid(19), which counts from 0, starts right behind it and leaves 0.
  return MsTrimTrailingLineBreaks(MsTrimLeadingBlankLines(definition.mid(as + 1))).trimmed();
}

// Takes the first AS that follows a space, tab or line feed. In "CREATE RULE BASE_R AS @v > 0" the
// AS within BASE_R follows a B and is passed over; the next one gives "@v > 0". An AS at index 0
// has no character before it to test and is skipped too.
QString MsRuleConditionOfDefinition(const QString& definition) {
  const QString upper = definition.toUpper();
  for (qsizetype at = upper.indexOf(QStringLiteral("AS")); at >= 0;
       at = upper.indexOf(QStringLiteral("AS"), at + 1)) {
    if (at == 0) continue;
    const QChar before = upper.at(at - 1);
    if (before == u' ' || before == u'\n' || before == u'\t')
      return MsTrimTrailingLineBreaks(MsTrimLeadingBlankLines(definition.mid(at + 2))).trimmed();
  }
  throw Exception(QStringLiteral("Unknown rule definition!"));
}

void MsRegisterColumnClasses() {
  for (TVGObjectClass cls :
       {TMsField::ClassRef(), TMsDefault::ClassRef(), TMsRule::ClassRef(), TMsIndex::ClassRef(),
        TMsDefaultConstraint::ClassRef(), TMsExtendedProperty::ClassRef()})
    MsRegisterObjectClass(cls);
}

QString TMsObjectName::Quoted() const {
  return Schema.isEmpty() ? MsQuoteName(Name) : MsQuoteName(Schema) + u'.' + MsQuoteName(Name);
}

// Splits at the first dot, the reverse of MsQualifyName: "dbo.a.b" gives the schema dbo and the
// name a.b. Text without a dot is a name with an empty schema. Brackets are not interpreted, so
// the names are expected unquoted.
TMsObjectName TMsObjectName::Parse(const QString& qualified) {
  const qsizetype dot = qualified.indexOf(u'.');
  if (dot < 0) return {QString(), qualified};
  return {qualified.left(dot), qualified.mid(dot + 1)};
}

// ---------------------------------------------------------------------------------------------------
// Default properties

void TAbstractDefaultValueProperty::SetDefault(const QString&, const QString&, const QString&) {
  // The base refuses, so a kind of default that can be set has to override this.
  throw Exception(QStringLiteral("MsSQLColumns: the default of a column of this kind cannot be set"));
}

QString TSimpleDefaultValueProperty::GetInlineClause() {
  return FValue.isEmpty() ? QString() : QStringLiteral("DEFAULT ") + FValue;
}

// The bound default and the constraint name are ignored, and unlike TDefaultValueProperty this
// records no change.
void TSimpleDefaultValueProperty::SetDefault(const QString&, const QString&, const QString& value) {
  FValue = MsStripEnclosingParentheses(value);
}

void TSimpleDefaultValueProperty::Assign(TObject* source) {
  TAbstractDefaultValueProperty::Assign(source);
  if (auto* other = dynamic_cast<TSimpleDefaultValueProperty*>(source)) FValue = other->FValue;
}

// Null when the owner is no TMsCustomField. TableName and ColumnName then give empty text, and the
// scripts for binding and unbinding test for it before they use the field.
TMsCustomField* TDefaultValueProperty::GetField() {
  return dynamic_cast<TMsCustomField*>(GetOwnerObject());
}

QString TDefaultValueProperty::TableName() {
  TMetaObject* table = GetField() ? GetField()->GetParentObject() : nullptr;
  return table ? table->GetDisplayName(1) : QString();
}

QString TDefaultValueProperty::ColumnName() {
  return GetField() ? MsQuoteName(GetField()->GetName()) : QString();
}

// Value and column go in through one arg call, which replaces both in a single pass, so a "%2"
// inside the default's text stays as it is. With an empty constraint name the CONSTRAINT part is
// left out and the server makes up a name.
QString TDefaultValueProperty::AddStatement(const QString& constraintName, const QString& value) {
  QString clause = QStringLiteral("ADD ");
  if (!constraintName.isEmpty()) clause += QStringLiteral("CONSTRAINT %1 ").arg(MsQuoteName(constraintName));
  clause += QStringLiteral("DEFAULT %1 FOR %2").arg(value, ColumnName());
  QString script;
  MsAppendStatement(script, QStringLiteral("ALTER TABLE %1\r\n  %2").arg(TableName(), clause));
  return script;
}

QString TDefaultValueProperty::GetBindScript() {
  if (FBoundDefault.IsEmpty() || !GetField()) return {};
  QString script;
  MsAppendStatement(script, QStringLiteral("EXEC sp_bindefault %1, %2")
                                .arg(MsProcedureNameLiteral({FBoundDefault.Schema, FBoundDefault.Name}),
                                     GetField()->GetProcedureName()));
  return script;
}

// A bound default comes first and excludes the rest, since SetDefault does not let it stand beside
// a name or a value. With nothing set the result is empty.
QString TDefaultValueProperty::GetAddScript() {
  if (!FBoundDefault.IsEmpty()) return GetBindScript();
  // A named constraint keeps its name; a system-named one and a bare value get one from the server.
  if (!FConstraintName.isEmpty()) return AddStatement(FSystemNamed ? QString() : FConstraintName, FValue);
  if (!FValue.isEmpty()) return AddStatement(QString(), FValue);
  return {};
}

// A modified default is dropped by its saved values, because those are what the server still
// holds: after a change from DF_a to DF_b this drops DF_a and GetAddScript adds DF_b. An
// unmodified one, dropped because its column changes type or goes away, uses the current values.
QString TDefaultValueProperty::GetDropScript() {
  const bool previous = IsModified();
  const TMsObjectName& bound = previous ? FSavedBoundDefault : FBoundDefault;
  const QString& constraint = previous ? FSavedConstraintName : FConstraintName;
  QString script;
  if (!bound.IsEmpty() && GetField())
    MsAppendStatement(script, QStringLiteral("EXEC sp_unbindefault %1").arg(GetField()->GetProcedureName()));
  else if (!constraint.isEmpty())
    MsAppendStatement(
        script,
        QStringLiteral("ALTER TABLE %1\r\n  DROP CONSTRAINT %2").arg(TableName(), MsQuoteName(constraint)));
  return script;
}

// A bound default has no inline form: sp_bindefault needs an existing column, so
// GetPostCreateScript writes it afterwards. A system-named constraint is written as a bare
// DEFAULT, which keeps the server's generated name out of the script.
QString TDefaultValueProperty::GetInlineClause() {
  if (!FBoundDefault.IsEmpty()) return {};
  if (!FConstraintName.isEmpty() && !FSystemNamed)
    return QStringLiteral("CONSTRAINT %1 DEFAULT %2").arg(MsQuoteName(FConstraintName), FValue);
  return FValue.isEmpty() ? QString() : QStringLiteral("DEFAULT ") + FValue;
}

void TDefaultValueProperty::SetDefault(const QString& boundDefault, const QString& constraintName,
                                       const QString& value) {
  // Valid input has one of four shapes: a bound default alone, a value alone, a constraint name
  // with or without a value, or nothing, which clears the default. A bound default together with a
  // name or a value raises before any field has changed.
  const bool onlyBound = !boundDefault.isEmpty() && constraintName.isEmpty() && value.isEmpty();
  const bool onlyValue = boundDefault.isEmpty() && constraintName.isEmpty() && !value.isEmpty();
  const bool named = boundDefault.isEmpty() && !constraintName.isEmpty();
  const bool nothing = boundDefault.isEmpty() && constraintName.isEmpty() && value.isEmpty();
  if (!(onlyBound || onlyValue || named || nothing))
    throw Exception(
        QStringLiteral("MsSQLColumns: a default is a bound default, a value or a named constraint"));
  const TMsObjectName bound = TMsObjectName::Parse(boundDefault);
  const QString stripped = MsStripEnclosingParentheses(value);
  // A value alone keeps the present constraint name: with DF_a and 0 stored, setting "((5))" gives
  // DF_a with 5. The comparison below uses the stripped value, so setting "((0))" there would be
  // no change.
  const QString constraint = onlyValue ? FConstraintName : constraintName;
  if (bound == FBoundDefault && constraint == FConstraintName && stripped == FValue) return;
  MarkModified();
  FBoundDefault = bound;
  // A new name counts as chosen by the user until SetSystemNamed says otherwise.
  if (constraint != FConstraintName) FSystemNamed = false;
  FConstraintName = constraint;
  FValue = stripped;
  RecordChange(mdDefault);
}

QString TDefaultValueProperty::GetDisplayText() {
  if (!FBoundDefault.IsEmpty()) return FBoundDefault.Qualified();
  if (!FValue.isEmpty()) return FValue;
  return FConstraintName;
}

void TDefaultValueProperty::ResetValues() {
  FBoundDefault = {};
  FConstraintName.clear();
  FValue.clear();
}

// The saved values stand for what the server holds, and GetDropScript reads them while a change is
// pending. Calling this before the change is applied or given up would lose the name of the
// constraint to drop.
void TDefaultValueProperty::SaveOriginalValues() {
  FSavedValue = FValue;
  FSavedConstraintName = FConstraintName;
  FSavedBoundDefault = FBoundDefault;
}

// The saved values are not copied: they stay those of the target.
void TDefaultValueProperty::Assign(TObject* source) {
  TAbstractDefaultValueProperty::Assign(source);
  if (auto* other = dynamic_cast<TDefaultValueProperty*>(source); other && other != this) {
    FValue = other->FValue;
    FConstraintName = other->FConstraintName;
    FBoundDefault = other->FBoundDefault;
    FSystemNamed = other->FSystemNamed;
  }
}

// ---------------------------------------------------------------------------------------------------
// Rule reference

void TMsRuleReference::SetRuleName(const QString& qualified) {
  const TMsObjectName rule = TMsObjectName::Parse(qualified);
  if (rule == FRule) return;
  MarkModified();
  FRule = rule;
  RecordChange(mdChanged);
}

// Sets the loaded and the current rule together and records no change, unlike SetRuleName.
void TMsRuleReference::LoadRuleName(const QString& qualified) {
  FRule = TMsObjectName::Parse(qualified);
  FPrevious = FRule;
}

QString TMsRuleReference::GetBindScript(const QString& columnName) {
  if (FRule.IsEmpty()) return {};
  QString script;
  MsAppendStatement(script, QStringLiteral("EXEC sp_bindrule %1, %2")
                                .arg(MsProcedureNameLiteral({FRule.Schema, FRule.Name}), columnName));
  return script;
}

// Unbinding goes by the loaded rule and binding by the current one: after a change from dbo.r1 to
// dbo.r2 this unbinds the column, and GetBindScript then binds dbo.r2. Without a loaded rule there
// is nothing to unbind, even when one has been set since.
QString TMsRuleReference::GetUnbindScript(const QString& columnName) {
  if (FPrevious.IsEmpty()) return {};
  QString script;
  MsAppendStatement(script, QStringLiteral("EXEC sp_unbindrule %1").arg(columnName));
  return script;
}

// With keep the change stays pending, so the loaded rule must still be known for the unbind
// script.
void TMsRuleReference::ClearModified(bool keep) {
  TCustomObjectProperties::ClearModified(keep);
  if (!keep) FPrevious = FRule;
}

void TMsRuleReference::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TMsRuleReference*>(source)) FRule = other->FRule;
}

// ---------------------------------------------------------------------------------------------------
// TMsCustomField

TMsCustomFieldProperties::TMsCustomFieldProperties(TVGObject* parent)
    : TMsCustomFieldProperties(parent, TEmptyDefaultValueProperty::ClassRef()) {}

TMsCustomFieldProperties::TMsCustomFieldProperties(TVGObject* parent, TVGObjectClass defaultClass)
    : TCustomMetaObjectProperties(parent) {
  // The static casts are unchecked, so defaultClass must be a kind of
  // TAbstractDefaultValueProperty. The kind of default is settled here, when the properties are
  // made.
  FRule = static_cast<TMsRuleReference*>(AddProperty(TMsRuleReference::ClassRef()));
  FComment = static_cast<TMsCommentProperty*>(AddProperty(TMsCommentProperty::ClassRef()));
  FDefault = static_cast<TAbstractDefaultValueProperty*>(AddProperty(defaultClass));
}

namespace {

// A table's column (or one not yet in any list) defaults through the table; a view's has none.
TVGObjectClass TableColumnDefaultClass(TVGObject* columnObject) {
  auto* column = dynamic_cast<TMetaObject*>(columnObject);
  TMetaObject* owner = column ? column->GetParentObject() : nullptr;
  return !owner || dynamic_cast<TMetaTable*>(owner) ? TDefaultValueProperty::ClassRef()
                                                     : TEmptyDefaultValueProperty::ClassRef();
}

}  // namespace

TMsTableFieldProperties::TMsTableFieldProperties(TVGObject* parent)
    : TMsCustomFieldProperties(parent, TableColumnDefaultClass(parent)) {}

TMsCustomField::TMsCustomField(TVGObject* parent)
    : TMetaField(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel3Information::Make)) {}

TMsCustomField::~TMsCustomField() = default;

TVGObjectClass TMsCustomField::TClassMethods::GetPropertiesClass() const {
  return TMsCustomFieldProperties::ClassRef();
}

TMsCustomFieldProperties* TMsCustomField::GetFieldProperties() {
  return static_cast<TMsCustomFieldProperties*>(GetProperties());
}

// The version is one number with the major part in the millions: 9000000 gives 9, and the 8000000
// in GetChildClasses means major version 8. Without a database the result is 0, so the tests for a
// minimum version fail.
int TMsCustomField::MajorVersion() {
  TMetaDatabase* database = GetDatabase();
  return database ? database->GetServerVersion() / 1000000 : 0;
}


// Gives the bare type name without length or precision. Field types that are not listed, plain
// integers among them, become INT.
void TMsCustomField::TClassMethods::GetTypeNameForFieldType(int fieldType, int, QString& text, int) const {
  switch (fieldType) {
    case ftString:
      text = QStringLiteral("VARCHAR");
      break;
    case ftSmallint:
      text = QStringLiteral("SMALLINT");
      break;
    case ftWord:
      text = QStringLiteral("TINYINT");
      break;
    case ftBoolean:
      text = QStringLiteral("BIT");
      break;
    case ftFloat:
      text = QStringLiteral("FLOAT");
      break;
    case ftBCD:
      text = QStringLiteral("DECIMAL");
      break;
    case ftDateTime:
      text = QStringLiteral("DATETIME");
      break;
    case ftBytes:
      text = QStringLiteral("BINARY");
      break;
    case ftVarBytes:
      text = QStringLiteral("VARBINARY");
      break;
    case ftBlob:
      text = QStringLiteral("IMAGE");
      break;
    case ftMemo:
      text = QStringLiteral("TEXT");
      break;
    case ftWideString:
      text = QStringLiteral("NVARCHAR");
      break;
    case ftLargeint:
      text = QStringLiteral("BIGINT");
      break;
    case ftVariant:
      text = QStringLiteral("SQL_VARIANT");
      break;
    case ftGuid:
      text = QStringLiteral("UNIQUEIDENTIFIER");
      break;
    default:
      text = QStringLiteral("INT");
      break;
  }
}

void TMsCustomField::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaField::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= 8000000) classes.Add(TMsExtendedProperty::ClassRef());
}

TVGObjectKeeperClass TMsCustomField::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TMsFieldKeeper>();
}

// The default is kept as three separate texts, from which LoadFromKeeper picks a combination that
// SetDefault accepts. A keeper of another class gets the framework's part and nothing more.
void TMsCustomField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TMsFieldKeeper*>(keeper);
  if (!kept) return;
  kept->Formula = FFormula;
  kept->Persisted = FPersisted;
  kept->RowGuidCol = FRowGuidCol;
  kept->IdentitySeed = FIdentitySeed;
  kept->IdentityIncrement = FIdentityIncrement;
  kept->NotForReplication = FNotForReplication;
  kept->RuleName = GetRuleName();
  kept->BoundDefault = GetDefaultProperty()->GetBoundDefaultName();
  kept->ConstraintName = GetDefaultProperty()->GetConstraintName();
  kept->DefaultValue = GetDefaultProperty()->GetValueText();
}

void TMsCustomField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  auto* kept = dynamic_cast<TMsFieldKeeper*>(keeper);
  TMetaField::LoadFromKeeper(keeper);
  if (!kept) return;
  SetFormula(kept->Formula);
  // Written directly, because SetPersisted(false) on a persisted column would also clear its key
  // and NOT NULL flags.
  FPersisted = kept->Persisted;
  SetRowGuidCol(kept->RowGuidCol);
  FIdentitySeed = kept->IdentitySeed;
  FIdentityIncrement = kept->IdentityIncrement;
  FNotForReplication = kept->NotForReplication;
  SetRuleName(kept->RuleName);
  // The framework's default text is not this column's default: the kept one is put back last.
  if (!kept->BoundDefault.isEmpty())
    GetDefaultProperty()->SetDefault(kept->BoundDefault, {}, {});
  else if (!kept->ConstraintName.isEmpty())
    GetDefaultProperty()->SetDefault({}, kept->ConstraintName, kept->DefaultValue);
  else
    GetDefaultProperty()->SetDefault({}, {}, kept->DefaultValue);
}

void TMsCustomField::SetFormula(const QString& value) {
  if (value == FFormula) return;
  FFormula = value;
  PropertyChanged(116);
}

void TMsCustomField::SetPersisted(bool value) {
  if (value == FPersisted) return;
  FPersisted = value;
  PropertyChanged(102);
  // T-SQL allows NOT NULL on a computed column only together with PERSISTED, so giving up the one
  // gives up the other. The key flag goes with them.
  if (!value) {
    SetPrimaryKey(false);
    SetNotNull(false);
  }
}

void TMsCustomField::SetRowGuidCol(bool value) {
  if (value == FRowGuidCol) return;
  FRowGuidCol = value;
  PropertyChanged(115);
}

void TMsCustomField::SetDefault(const QString& boundDefault, const QString& constraintName,
                                const QString& value) {
  GetDefaultProperty()->SetDefault(boundDefault, constraintName, value);
}

// Names the column for the bind and unbind procedures, with [dbo].[t].[c] inside the literal for
// column c of dbo.t. A namespace that is the parent object itself is not added, which would repeat
// the same name.
QString TMsCustomField::GetProcedureName() {
  TMetaObject* table = GetParentObject();
  TMetaObject* schema = table ? table->GetNameSpace() : nullptr;
  return MsProcedureNameLiteral({schema && schema != table ? schema->GetName() : QString(),
                                 table ? table->GetName() : QString(), GetName()});
}

// The bind procedures work on an existing column, so these statements have to follow the one that
// creates it.
QString TMsCustomField::GetPostCreateScript() {
  QString script = GetDefaultProperty()->GetBindScript();
  AppendParagraph(script, GetRuleReference()->GetBindScript(GetProcedureName()));
  return script;
}

// Needs major version 8 or later. A type that is not built in passes as well, since it may rest on
// a character type; IsCollationEditable narrows this down through CollationApplies.
bool TMsCustomField::CanHaveCollation() {
  TMsDataType* type = GetMsDataType();
  return !IsComputed() && MajorVersion() >= 8 && type && (type->IsCharacterType() || !type->IsBuiltIn());
}

bool TMsCustomField::IsCollationEditable() {
  TMsDataType* type = GetMsDataType();
  return CanHaveCollation() && type && type->CollationApplies();
}

bool TMsCustomField::OwnedByFunction() {
  TMetaObject* owner = GetParentObject();
  return owner && owner->InheritsFrom(TMetaFunction::StaticClass());
}

bool TMsCustomField::CanDrop() {
  return OwnedByFunction() || TMetaField::CanDrop();
}

void TMsCustomField::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Each kind is a bit number: {1, 3} gives 2 + 8 = 10, and {1, 20} gives 2 + 1048576 = 1048578.
  // One is converted to TPrivilegeSet before the shift, so the shift has the width of the set.
  const auto set = [](std::initializer_list<int> kinds) {
    TPrivilegeSet result = 0;
    for (int kind : kinds) result |= TPrivilegeSet(1) << kind;
    return result;
  };
  // The framework's numbers: 1 Select, 2 Insert, 3 Update, 4 Delete, 20 References.
  if (MajorVersion() >= 9)
    privileges = OwnedByFunction() ? set({1, 20}) : set({1, 2, 3, 4, 20});
  else
    privileges = set({1, 3});
}

// Columns of a function's result take no rule. For a type with the max size flag the type itself
// decides.
bool TMsCustomField::CanHaveRule() {
  if (OwnedByFunction()) return false;
  TMsDataType* type = GetMsDataType();
  if (type && type->GetMaxSizeFlag()) return type->AllowsRuleOnMax();
  return true;
}

// A primary key implies NOT NULL, so a key column needs no clause of its own.
void TMsCustomField::GetNullClause(QString& text) {
  text = !IsPrimaryKey() && IsNotNull() ? QStringLiteral("NOT NULL") : QString();
}

void TMsCustomField::GetColumnDefinition(QString& text) {
  // The formula a + b, persisted, not null and the key, gives "AS a + b PERSISTED NOT NULL PRIMARY
  // KEY". NOT NULL is nested under PERSISTED because the server accepts it on a computed column
  // only there. The early return keeps the type, IDENTITY and ROWGUIDCOL out of a computed column.
  if (IsComputed()) {
    text = QStringLiteral("AS ") + FFormula;
    if (FPersisted) {
      text += QStringLiteral(" PERSISTED");
      if (IsNotNull()) text += QStringLiteral(" NOT NULL");
    }
    if (IsPrimaryKey()) text += QStringLiteral(" PRIMARY KEY");
    QString part;
    GetColumnConstraintClause(part);
    AppendWithSeparator(text, part, QStringLiteral(" "));
    return;
  }
  TMetaField::GetColumnDefinition(text);
  TMsDataType* type = GetMsDataType();
  // The type is asked as well as the flag, so a column whose type cannot be an identity gets no
  // IDENTITY clause even while the flag is set.
  if (IsAutoIncrement() && type && type->CanBeIdentity()) {
    text += QStringLiteral(" IDENTITY(%1, %2)").arg(FIdentitySeed).arg(FIdentityIncrement);
    if (FNotForReplication) text += QStringLiteral(" NOT FOR REPLICATION");
  }
  if (FRowGuidCol) text += QStringLiteral(" ROWGUIDCOL");
}

// The text is either the name of a default object or a value, and a search through the schemas
// decides which. An unqualified name is taken from the first schema that has it, while
// "dbo.d_zero" is looked up in dbo alone, letter case aside. "1.5" splits into the schema 1 and
// the name 5; unless such a default exists, the text stays a value. Empty text removes the
// default.
void TMsCustomField::SetDefaultValue(const QString& text) {
  if (text.isEmpty() || text == NoDefaultValue()) {
    GetDefaultProperty()->SetDefault({}, {}, {});
    return;
  }
  // A default object of the database binds it.
  if (TMetaDatabase* database = GetDatabase())
    for (int i = 0; i < database->GetNameSpaces()->GetCount(); ++i) {
      TMetaObject* schema = database->GetNameSpaces()->GetMetaItem(i);
      auto* list = schema ? dynamic_cast<TMetaObjectList*>(
                                schema->FindChildListByItemClass(TMsDefault::ClassRef(), false))
                          : nullptr;
      const TMsObjectName name = TMsObjectName::Parse(text);
      if (list && (name.Schema.isEmpty() || name.Schema.compare(schema->GetName(), Qt::CaseInsensitive) == 0))
        if (TMetaObject* found = list->FindObject(name.Name)) {
          GetDefaultProperty()->SetDefault(MsQualifyName(schema->GetName(), found->GetName()), {}, {});
          return;
        }
    }
  GetDefaultProperty()->SetDefault({}, {}, text);
}

// Identity and computed columns get their values from the server, which leaves no place for a
// default.
bool TMsCustomField::CanHaveDefault() {
  if (IsAutoIncrement() || IsComputed()) return false;
  TMsDataType* type = GetMsDataType();
  if (type && type->GetMaxSizeFlag()) return type->CanHaveDefault();
  return true;
}

bool TMsCustomField::CanRename() {
  return !IsComputed() || IsNew() || IsFullyLoaded();
}

QString TMsCustomField::GetComment() {
  return GetCommentProperty()->GetComment();
}

void TMsCustomField::SetComment(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed == GetCommentProperty()->GetValue()) return;
  GetCommentProperty()->SetValue(trimmed);
  TMetaField::SetComment(trimmed);
}

void TMsCustomField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  SetPrimaryKey(MsRowBool(query, QStringLiteral("is_primary_key")));
  SetAutoIncrement(MsRowBool(query, QStringLiteral("is_identity")));
  FIsComputedFlag = MsRowBool(query, QStringLiteral("is_computed"));
  SetNullable(MsRowBool(query, QStringLiteral("is_nullable")));
  SetNotNull(!IsNullable());
  // Without rfRows the comment, the rule, the default and the formula keep their former values.
  if (flags & rfRows) {
    GetCommentProperty()->SetValue(MsRowString(query, QStringLiteral("comment")).trimmed());
    GetCommentProperty()->SaveOriginalValues();
    GetCommentProperty()->ClearModified(false);
    FRowGuidCol = MsRowBool(query, QStringLiteral("is_rowguidcol"));
    FNotForReplication = MsRowBool(query, QStringLiteral("is_replicated"));
    // A query without rule columns leaves the rule as it was instead of clearing it.
    if (query->FieldExists(QStringLiteral("rule_schema")))
      GetRuleReference()->LoadRuleName(MsQualifyName(MsRowString(query, QStringLiteral("rule_schema")),
                                        MsRowString(query, QStringLiteral("rule_name"))));
    const QString defaultName = MsQualifyName(MsRowString(query, QStringLiteral("default_schema")),
                                              MsRowString(query, QStringLiteral("default_name")));
    // The flag decides what the name stands for: with it, a default object bound to the column,
    // addressed by schema and name; without it, a default constraint that carries a value of its
    // own. A row with neither clears a default left from an earlier load.
    if (MsRowBool(query, QStringLiteral("use_default_object")))
      GetDefaultProperty()->SetDefault(defaultName, {}, {});
    else if (!defaultName.isEmpty())
      // A default constraint is addressed by its own name within its table.
      GetDefaultProperty()->SetDefault({}, MsRowString(query, QStringLiteral("default_name")),
                           MsTrimRight(MsRowString(query, QStringLiteral("default_value"))));
    else
      GetDefaultProperty()->SetDefault({}, {}, {});
    // Has to follow SetDefault, which resets the flag when the constraint name changes. Set
    // earlier, the flag would be lost and a generated name would appear in the scripts as if the
    // user had chosen it.
    if (auto* table = dynamic_cast<TDefaultValueProperty*>(GetDefaultProperty()))
      table->SetSystemNamed(MsRowBool(query, QStringLiteral("is_system_named")));
    // SetDefault has marked a differing default as modified. Saving the values and clearing the
    // mark makes them the loaded state; otherwise GetAlterScript would drop and add a default that
    // nobody changed.
    GetDefaultProperty()->SaveOriginalValues();
    GetDefaultProperty()->ClearModified(false);
    if (FIsComputedFlag) {
      FFormula = MsStripEnclosingParentheses(MsRowString(query, QStringLiteral("column_formula")));
      FPersisted = MsRowBool(query, QStringLiteral("is_persisted"));
    }
  }
  // A column without identity gets 0 and 0, so a reload leaves no seed from a former identity.
  if (IsAutoIncrement()) {
    FIdentitySeed = MsRowInt(query, QStringLiteral("ident_seed"), 1);
    FIdentityIncrement = MsRowInt(query, QStringLiteral("ident_incr"), 1);
  } else {
    FIdentitySeed = 0;
    FIdentityIncrement = 0;
  }
}

void TMsCustomField::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TMsCustomField*>(source);
  if (!other || other == this) return;
  // The fields are copied without their setters: each setter would record a change, and
  // SetPersisted could clear the key and NOT NULL flags.
  FFormula = other->FFormula;
  FIsComputedFlag = other->FIsComputedFlag;
  FPersisted = other->FPersisted;
  FRowGuidCol = other->FRowGuidCol;
  FNotForReplication = other->FNotForReplication;
  FIdentitySeed = other->FIdentitySeed;
  FIdentityIncrement = other->FIdentityIncrement;
  GetCommentProperty()->Assign(other->GetCommentProperty());
  GetRuleReference()->Assign(other->GetRuleReference());
  GetDefaultProperty()->Assign(other->GetDefaultProperty());
  FExtendedProperties->Assign(*other->FExtendedProperties);
}

void TMsCustomField::GetInfoText(QString& text) {
  TMetaField::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

void TMsCustomField::ClearModifications(bool keep) {
  TMetaField::ClearModifications(keep);
  if (keep) return;
  // The table's default constraint is the column's default: once the column's changes are applied
  // or dropped, the constraint has none pending either. By the name as loaded and as it is now.
  auto* table = dynamic_cast<TMsTable*>(GetParentObject());
  TMsDefaultConstraints* constraints = table ? table->GetDefaultConstraints() : nullptr;
  // Must run before SaveOriginalValues below, which overwrites the saved name. After a change from
  // DF_a to DF_b the list may know the constraint by either name, so both are looked up.
  if (constraints) {
    auto* property = dynamic_cast<TDefaultValueProperty*>(GetDefaultProperty());
    for (const QString& name : {property ? property->GetSavedConstraintName() : QString(), GetDefaultProperty()->GetConstraintName()})
      if (!name.isEmpty())
        if (TMsDefaultConstraint* constraint = constraints->FindConstraint(name)) constraint->ResetChangeState();
  }
  GetDefaultProperty()->SaveOriginalValues();
  GetDefaultProperty()->ClearModified(false);
  GetRuleReference()->ClearModified(false);
  GetCommentProperty()->SaveOriginalValues();
  GetCommentProperty()->ClearModified(false);
}

// ---------------------------------------------------------------------------------------------------
// TMsField

TVGObjectClass TMsField::TClassMethods::GetPropertiesClass() const {
  return TMsTableFieldProperties::ClassRef();
}

// PERSISTED exists from major version 9 on. A new column qualifies even before it has a formula.
bool TMsField::CanBePersisted() {
  return MajorVersion() >= 9 && (IsComputed() || IsNew());
}

QString TMsField::TableStatement(const QString& clause) {
  TMetaObject* table = GetParentObject();
  QString script;
  MsAppendStatement(
      script,
      QStringLiteral("ALTER TABLE %1\r\n  %2").arg(table ? table->GetDisplayName(1) : QString(), clause));
  return script;
}

void TMsField::GetDefinition(QString& text) {
  QString definition;
  GetColumnDefinition(definition);
  text = TableStatement(QStringLiteral("ADD %1 %2").arg(MsQuoteName(GetName()), definition));
  AppendParagraph(text, GetPostCreateScript());
}

// The server refuses to drop a column that a default constraint or a bound rule still depends on,
// so these go first. DROP COLUMN takes the loaded name, because a pending rename has not reached
// the server.
void TMsField::GetDropScript(QString& text, bool) {
  text = GetDefaultProperty()->GetDropScript();
  AppendParagraph(text, GetRuleReference()->GetUnbindScript(GetProcedureName()));
  QString loaded;
  GetOriginalName(loaded);
  AppendParagraph(text, TableStatement(QStringLiteral("DROP COLUMN %1").arg(MsQuoteName(loaded))));
}

// A detail without a case, such as the 116 that SetFormula records, leaves the text empty. For 102
// and 115 the script follows the column's present state, not the item, which lets GetAlterScript
// pass items it makes on the spot.
void TMsField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  const QString column = MsQuoteName(GetName());
  switch (item->Detail) {
    case 3:
      GetAlterCommentScript(text);
      return;
    case 102:
      text = TableStatement(QStringLiteral("ALTER COLUMN %1 %2")
                                .arg(column, GetPersisted() ? QStringLiteral("ADD PERSISTED")
                                                            : QStringLiteral("DROP PERSISTED")));
      return;
    case 115:
      text = TableStatement(QStringLiteral("ALTER COLUMN %1 %2")
                                .arg(column, GetRowGuidCol() ? QStringLiteral("ADD ROWGUIDCOL")
                                                             : QStringLiteral("DROP ROWGUIDCOL")));
      return;
    case 1:
      TMetaField::GetAlterPropertyScript(item, text);
      return;
    default:
      return;
  }
}

namespace {

// Lets callers pass on whatever a script method gave them: blank text adds nothing, and a missing
// terminator is appended.
void AddStatement(QString& script, const QString& statement, TMetaObject* object) {
  if (statement.trimmed().isEmpty()) return;
  QString part = statement;
  AppendIfMissing(part, StatementTerminatorOf(object));
  AppendParagraph(script, part);
}

// The primary key is left out because GetAlterScript drops and restores it in steps of its own;
// counted here too, it would be scripted twice.
bool IndexHoldsColumn(TMetaIndex* index, const QString& column) {
  return index && !index->IsPrimary() && index->ContainsColumn(column);
}

}  // namespace

// The order of the statements follows the dependencies. Changing the type of column c with the
// default DF_c and the index IX_c gives: drop IX_c, drop DF_c, ALTER COLUMN, add DF_c again,
// create IX_c again. Any other order would have the server refuse the change or miss the column's
// dependents afterwards.
void TMsField::GetAlterScript(QString& text) {
  text.clear();
  TMetaTable* table = GetOwnerTable();
  TMetaObjectList* indexes = table ? table->GetIndexes() : nullptr;
  const int indexCount = indexes ? indexes->GetCount() : 0;
  const auto index = [indexes](int i) { return dynamic_cast<TMetaIndex*>(indexes->GetMetaItem(i)); };
  TMetaIndex* primary = table ? FindPrimaryKeyIndex(table) : nullptr;
  const bool recreate = NeedsRecreate();
  // Each of these three touches the type or replaces the column, so indexes, default and rule must
  // be out of the way even when they have no change of their own.
  const bool retype = HasChangeDetail(2) || HasChangeDetail(112) || recreate;
  const bool keyChanged = IsPrimaryKeyChanged();
  QString loaded;
  GetOriginalName(loaded);

  // Indexes that hold the column go before its type changes.
  if (retype)
    for (int i = 0; i < indexCount; ++i)
      if (IndexHoldsColumn(index(i), loaded)) {
        QString drop;
        index(i)->GetDropStatement(false, false, drop, false);
        AddStatement(text, drop, this);
      }
  // The comparison tells whether the column was in the key before: in it now and unchanged, or out
  // of it now and changed, both mean yes, so the old key has to go. In it now and changed means
  // the column is new to the key, and nothing is dropped for it.
  if ((retype || keyChanged) && primary && (IsPrimaryKey() != keyChanged)) {
    QString drop;
    primary->GetDropStatement(false, false, drop, false);
    AddStatement(text, drop, this);
  }

  TAbstractDefaultValueProperty* defaultValue = GetDefaultProperty();
  TMsRuleReference* rule = GetRuleReference();
  if (recreate) {
    QString part;
    // The qualified call runs TMetaObject's version and passes over TMetaField's; a plain virtual
    // call would come back to this method.
    TMetaObject::GetAlterScript(part);
    AddStatement(text, part, this);
    AddStatement(text, GetCommentProperty()->GetAlterScript(), this);
  } else {
    // Drops come before ALTER COLUMN and the matching adds after it. For an unmodified default
    // GetDropScript and GetAddScript both use the current values, so the same default returns.
    if (defaultValue->IsModified() || retype) AddStatement(text, defaultValue->GetDropScript(), this);
    if (rule->IsModified() || retype) AddStatement(text, rule->GetUnbindScript(GetProcedureName()), this);
    QString nullText;
    if (HasChangeDetail(mdFieldFlags) && IsNotNullChanged())
      nullText = IsNotNull() ? QStringLiteral("NOT NULL") : QStringLiteral("NULL");
    // The server makes no primary key of a nullable column: the column becomes NOT NULL first.
    else if (keyChanged && IsPrimaryKey() && IsNullable())
      nullText = QStringLiteral("NOT NULL");
    // ALTER COLUMN has to repeat the type even when nothing but the nullability changes, as in
    // "ALTER COLUMN [c] INT NOT NULL". MsTrimRight takes off the blank that an empty null clause
    // leaves behind.
    if ((table && !nullText.isEmpty()) || HasChangeDetail(2) || HasChangeDetail(112)) {
      QString type;
      GetTypeText(type);
      AddStatement(text,
                   TableStatement(MsTrimRight(
                       QStringLiteral("ALTER COLUMN %1 %2 %3").arg(MsQuoteName(GetName()), type, nullText))),
                   this);
    }
    TModifyItem rowGuid(ckProperty, GetName(), 115), persisted(ckProperty, GetName(), 102);
    QString part;
    if (HasChangeDetail(115)) {
      GetAlterPropertyScript(&rowGuid, part);
      AddStatement(text, part, this);
    }
    if (HasChangeDetail(102)) {
      GetAlterPropertyScript(&persisted, part);
      AddStatement(text, part, this);
    }
    AddStatement(text, GetCommentProperty()->GetAlterScript(), this);
    if (rule->IsModified() || retype) AddStatement(text, rule->GetBindScript(GetProcedureName()), this);
    if (defaultValue->IsModified() || retype) AddStatement(text, defaultValue->GetAddScript(), this);
    if ((retype || keyChanged) && IsPrimaryKey()) {
      // An index object for the key scripts itself with its own name and options. Without one, a
      // plain ADD PRIMARY KEY on this column has to do.
      if (primary) {
        QString create;
        primary->GetCreateScript(create);
        AddStatement(text, create, this);
      } else {
        // A table can have one clustered index, and a primary key is clustered unless told
        // otherwise. With a clustered index already there, the new key must say NONCLUSTERED or
        // the server refuses it.
        bool clustered = false;
        for (int i = 0; i < indexCount; ++i)
          if (auto* ms = dynamic_cast<TMsIndex*>(index(i)); ms && ms->IsClustered()) clustered = true;
        AddStatement(text,
                     TableStatement(QStringLiteral("ADD PRIMARY KEY%1 (%2)")
                                        .arg(clustered ? QStringLiteral(" NONCLUSTERED") : QString(),
                                             MsQuoteName(GetName()))),
                     this);
      }
    }
  }
  // The indexes come back after the change, the last one first.
  if (retype)
    for (int i = indexCount - 1; i >= 0; --i)
      if (IndexHoldsColumn(index(i), GetName()) || IndexHoldsColumn(index(i), loaded)) {
        // Matched under both names, since after a rename an index may list the column by the new
        // one, while the drop above went by the loaded one.
        QString create;
        index(i)->GetCreateScript(create);
        AddStatement(text, create, this);
      }
}

// Turns the default into something another server can read. getdate() becomes CURRENT_TIME,
// CURRENT_DATE or CURRENT_TIMESTAMP by the column's type, and user_name() on a character column
// becomes CURRENT_USER. In "host_name()" the parentheses start at 9 and the length is 11; 9 + 2 =
// 11 marks a call at the very end, and the default is left out. A constant such as 0 passes
// unchanged.
void TMsField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  TMetaField::SaveToTransferInfo(info);
  QString value = GetDefaultProperty()->GetValueText();
  info.HasDefault = info.HasDefault && !value.isEmpty();
  TMsDataType* type = GetMsDataType();
  if (type && type->IsUniqueIdentifier()) info.HasDefault = false;
  // The two reserved numbers carry seed and increment, in the order in which LoadFromTransferInfo
  // reads them back.
  if (IsAutoIncrement()) {
    info.Reserved1 = GetIdentitySeed();
    info.Reserved2 = GetIdentityIncrement();
  }
  if (!info.HasDefault || !type) return;
  if (value.compare(QStringLiteral("getdate()"), Qt::CaseInsensitive) == 0) {
    info.Default = type->IsTimeType()   ? QStringLiteral("CURRENT_TIME")
                   : type->IsDateType() ? QStringLiteral("CURRENT_DATE")
                                        : QStringLiteral("CURRENT_TIMESTAMP");
  } else if (type->IsCharacterType() &&
             value.compare(QStringLiteral("user_name()"), Qt::CaseInsensitive) == 0) {
    info.Default = QStringLiteral("CURRENT_USER");
  } else if (const qsizetype call = value.indexOf(QStringLiteral("()"));
             call >= 0 && call + 2 == value.size()) {
    // Another server has none of this server's functions.
    info.HasDefault = false;
    info.Default.clear();
  } else {
    info.Default = value;
  }
}

void TMsField::LoadFromTransferInfo(const TVGFieldSerializationInfo& info) {
  TMetaField::LoadFromTransferInfo(info);
  if (!info.HasDefault || info.Default == NoDefaultValue()) {
    SetDefault({}, {}, {});
  } else {
    // The counterpart of SaveToTransferInfo: getdate() on a date column travels as CURRENT_DATE
    // and arrives here as CURRENT_TIMESTAMP, which also yields the current date when the server
    // converts it to the column's type.
    TMsDataType* type = GetMsDataType();
    const bool dated = type && (type->IsDateType() || type->IsDateTimeType());
    SetDefault({}, {},
               dated && info.Default == QLatin1String("CURRENT_DATE") ? QStringLiteral("CURRENT_TIMESTAMP")
                                                                      : info.Default);
  }
  if (IsAutoIncrement()) {
    SetIdentitySeed(info.Reserved1);
    SetIdentityIncrement(info.Reserved2);
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsFields

QString TMsFields::GetNamesText() {
  TMetaDatabase* database = GetDatabase();
  QStringList names;
  for (int i = 0; i < GetCount(); ++i) {
    const QString& name = GetField(i)->GetName();
    // Names that need no quotes stay plain, and without a database to ask none is quoted.
    names << (database && database->NeedsQuoting(name) ? MsQuoteName(name) : name);
  }
  return names.join(QStringLiteral(", "));
}

TMetaField* TMsFields::GetPrimaryKeyField() {
  // For a key of several columns this is the first of them in list order; null means no column is
  // flagged.
  for (int i = 0; i < GetCount(); ++i)
    if (GetField(i)->IsPrimaryKey()) return GetField(i);
  return nullptr;
}

TMetaField* TMsFields::GetIdentityField() {
  // The server allows one identity column per table, so the first match is enough.
  for (int i = 0; i < GetCount(); ++i)
    if (GetField(i)->IsAutoIncrement()) return GetField(i);
  return nullptr;
}

bool TMsFields::HasLargeObjectColumn() {
  // Goes by the names of the old large object types; a VARCHAR of max size does not count.
  for (int i = 0; i < GetCount(); ++i)
    if (GetField(i)->GetDataType()->NameIsOneOf({"TEXT", "NTEXT", "IMAGE"})) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TMsDefault, TMsRule

namespace {

QString SchemaQualifiedName(TMetaObject* object) {
  // A namespace that is the object itself is no schema for it, and the name then stands alone.
  TMetaObject* schema = object->GetNameSpace();
  return TMsObjectName{schema && schema != object ? schema->GetName() : QString(), object->GetName()}
      .Quoted();
}

QString StoredDefinition(TMetaObject* object, TEngQuery* query) {
  // The name of the row's text column depends on the server: "definition" from major version 9,
  // "text" before it.
  const bool catalogViews = object->IsServerVersion(9, 0, 0, 0);
  return MsTrimRight(
      MsRowString(query, catalogViews ? QStringLiteral("definition") : QStringLiteral("text")));
}

}  // namespace

TMsSchemaTextObject::TMsSchemaTextObject(TVGObject* parent)
    : TMetaObject(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel2Information::Make)) {}

TMsSchemaTextObject::~TMsSchemaTextObject() = default;

void TMsSchemaTextObject::SetValue(const QString& value) {
  if (value == FValue) return;
  FValue = value;
  PropertyChanged(8);
}

void TMsSchemaTextObject::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  // The catalog keeps the whole CREATE statement, and ValueOfDefinition cuts the value out of it,
  // so FDefinition has to be set first.
  FDefinition = StoredDefinition(this, query);
  FValue = ValueOfDefinition(FDefinition);
}

// The statement is composed from the object's current name, so it need not match the stored
// FDefinition. The extended properties follow it because they can be added only to an object that
// exists.
void TMsSchemaTextObject::GetDefinition(QString& text) {
  text.clear();
  MsAppendStatement(
      text, QStringLiteral("CREATE %1 %2%3").arg(Keyword(), SchemaQualifiedName(this), ValueClause()));
  AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
}

void TMsSchemaTextObject::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, QStringLiteral("DROP %1 %2").arg(Keyword(), SchemaQualifiedName(this)));
}

void TMsSchemaTextObject::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpComment)
    text = Keyword();
  else
    TMetaObject::GetTypeKeyword(purpose, text);
}

// ---------------------------------------------------------------------------------------------------
// TMsDefaultConstraint

void TMsDefaultConstraint::SetValue(const QString& value) {
  // Stripped before the comparison, so "((0))" against a stored 0 is no change.
  const QString stripped = MsStripEnclosingParentheses(value);
  if (stripped == FValue) return;
  FValue = stripped;
  Changed();
}

void TMsDefaultConstraint::SetFieldName(const QString& value) {
  if (value == FFieldName) return;
  FFieldName = value;
  Changed();
}

// All four fields are read whatever the flags say, so the query must supply their columns in a
// plain list load too.
void TMsDefaultConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FFieldName = MsRowString(query, QStringLiteral("column_name"));
  FValue = MsStripEnclosingParentheses(MsRowString(query, QStringLiteral("default_value")));
  FSystemNamed = MsRowBool(query, QStringLiteral("is_system_named"));
  FDisabled = MsRowBool(query, QStringLiteral("is_disabled"));
}

void TMsDefaultConstraint::GetInlineDefinition(QString& text) {
  text = QStringLiteral("DEFAULT ") + FValue;
  if (!FSystemNamed) text = QStringLiteral("CONSTRAINT %1 ").arg(MsQuoteName(GetName())) + text;
}

void TMsDefaultConstraint::GetDefinition(QString& text) {
  text.clear();
  // Without a value there is no valid statement to write, and the text stays empty.
  if (FValue.isEmpty()) return;
  QString clause = QStringLiteral("DEFAULT %1 FOR %2").arg(FValue, MsQuoteName(FFieldName));
  // The CONSTRAINT part is formatted by itself and put in front. Formatting the joined text
  // instead would let arg replace a "%1" that belongs to the default's value.
  if (!FSystemNamed) clause = QStringLiteral("CONSTRAINT %1 \r\n    ").arg(MsQuoteName(GetName())) + clause;
  TMetaObject* table = GetParentObject();
  MsAppendStatement(
      text,
      QStringLiteral("ALTER TABLE %1\r\n  ADD %2").arg(table ? table->GetDisplayName(1) : QString(), clause));
}

// A constraint renamed here from DF_a to DF_b is still DF_a on the server, so the drop uses the
// loaded name.
void TMsDefaultConstraint::GetDropScript(QString& text, bool) {
  text.clear();
  QString loaded;
  GetOriginalName(loaded);
  TMetaObject* table = GetParentObject();
  MsAppendStatement(text, QStringLiteral("ALTER TABLE %1\r\n  DROP CONSTRAINT %2")
                              .arg(table ? table->GetDisplayName(1) : QString(), MsQuoteName(loaded)));
}

// A name that is set explicitly has to survive scripting, so the constraint no longer counts as
// system-named and both definitions write CONSTRAINT with the name.
void TMsDefaultConstraint::SetObjectName(const QString& name) {
  TMetaObject::SetObjectName(name);
  FSystemNamed = false;
}

void TMsDefaultConstraint::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpComment)
    text = QStringLiteral("CONSTRAINT");
  else
    TMetaObject::GetTypeKeyword(purpose, text);
}

// ---------------------------------------------------------------------------------------------------
// TMsDefaultConstraints

TMsDefaultConstraints::TMsDefaultConstraints(TVGObject* parent) : TMetaObjectList(parent) {
  SetItemClass(TMsDefaultConstraint::ClassRef());
}

// The comparison is exact, letter case included. Callers must expect null, as for a name that was
// set on the column but is not in this list.
TMsDefaultConstraint* TMsDefaultConstraints::FindConstraint(const QString& name) {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* constraint = dynamic_cast<TMsDefaultConstraint*>(GetItem(i)); constraint && constraint->GetName() == name)
      return constraint;
  return nullptr;
}
