/*
 * Loads tables, views, foreign keys and checks from catalog rows and writes them as Transact-SQL,
 * adding to the framework's classes what SQL Server needs. The LoadFromQuery methods of these four
 * take the basic attributes from the row at hand and go on to the rest only when the flags hold
 * rfRows. The server's major version decides which child lists are made, which columns are read
 * and which privileges are offered. A table's script has its storage options after the column list
 * and then the child objects, where constraints written inline but disabled get a NOCHECK
 * statement. A view's child lists depend on its schema binding and check option, so loading a row
 * that changes either makes them again.
 */
#include "MsSQLTables.h"

#include "DBACoreEngine.h"
#include "ModifyList.h"
#include "MsSQLClrTriggers.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLConstraints.h"
#include "MsSQLDataTypes.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "MsSQLStorage.h"
#include "MsSQLTriggers.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uVersion.h"

namespace {

// Null for a null object as well as for one whose database is missing or of another class.
TMsDataBase* MsDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMsDataBase*>(object->GetDatabase()) : nullptr;
}

// Without a SQL Server database the version is 0, so the tests for a minimum version in this code
// fail and the object is treated like one on the oldest server.
int MajorVersionOf(TMetaObject* object) {
  TMsDataBase* database = MsDatabaseOf(object);
  return database ? database->GetMajorVersion() : 0;
}

// A missing constraint, or one of another class, counts as enabled, so no NOCHECK statement is
// written for it.
bool IsConstraintDisabled(TCommonConstraint* common) {
  auto* constraint = dynamic_cast<TMsConstraint*>(common);
  return constraint && constraint->IsDisabled();
}

// "ALTER TABLE [s].[t]\r\n  NOCHECK CONSTRAINT [c]" ended by the terminator.
QString NoCheckStatement(TMetaObject* constraint) {
  // The table is the constraint's parent and the schema is the table's namespace. If either is
  // missing, its part of the name stays empty and the statement is still built.
  TMetaObject* table = constraint->GetParentObject();
  TMetaObject* schema = table ? table->GetNameSpace() : nullptr;
  const TMsObjectName tableName{schema ? schema->GetName() : QString(), table ? table->GetName() : QString()};
  QString text;
  MsAppendStatement(text, QStringLiteral("ALTER TABLE %1\r\n  NOCHECK CONSTRAINT %2")
                              .arg(tableName.Quoted(), MsQuoteName(constraint->GetName())));
  return text;
}

// Some column keeps its values apart from the row, where TEXTIMAGE_ON puts them: text, ntext,
// image, xml and the (max) types.
bool HasLargeValueColumn(TMetaTable* table) {
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    auto* type = field ? dynamic_cast<TMsDataType*>(field->GetDataType()) : nullptr;
    if (!type) continue;
    if (type->NameIsOneOf({"TEXT", "NTEXT", "IMAGE", "XML"})) return true;
    // Types that take a size count only with the max flag set: varchar(max) makes the answer true,
    // varchar(50) does not.
    if (type->SupportsMaxSize() && type->GetMaxSizeFlag()) return true;
  }
  return false;
}

// The privileges a table or view grants (the framework's numbers: 1 Select, 2 Insert, 3 Update,
// 4 Delete, 12 Alter, 20 References, 30 View definition, 31 Control, 32 Take ownership).
TMetaObject::TPrivilegeSet ContainerPrivileges(TMetaObject* object) {
  static const QList<int> catalogViewKinds = {1, 2, 3, 4, 12, 20, 30, 31, 32};
  static const QList<int> olderKinds = {1, 2, 3, 4, 20};
  TMetaObject::TPrivilegeSet result = 0;
  // Each kind sets the bit of its own number, so the older kinds 1, 2, 3, 4 and 20 give 2 + 4 + 8
  // + 16 + 1048576 = 1048606. The 1 is made a TPrivilegeSet before the shift because kind 32 lies
  // beyond the bits of a 32-bit int.
  for (int kind : MajorVersionOf(object) >= 9 ? catalogViewKinds : olderKinds)
    result |= TMetaObject::TPrivilegeSet(1) << kind;
  return result;
}

// Action 0 and any number not listed fall to NO ACTION, so an unexpected value cannot turn into a
// rule that changes referencing rows.
quint8 RuleOfAction(int action) {
  switch (action) {
    case 1:
      return frCascade;
    case 2:
      return frSetNull;
    case 3:
      return frSetDefault;
    default:
      return frNoAction;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsTable

TVGObjectClass TMsTable::TClassMethods::GetPropertiesClass() const {
  return TMsTableProperties::ClassRef();
}

// The unchecked cast rests on GetPropertiesClass above naming TMsTableProperties as the class of
// the property set; the two have to change together.
TMsTableProperties* TMsTable::GetTableProperties() {
  return static_cast<TMsTableProperties*>(GetProperties());
}

QString TMsTable::GetFileGroup() {
  return GetTableProperties()->GetFileGroup();
}

void TMsTable::SetFileGroup(const QString& value) {
  GetTableProperties()->SetFileGroup(value);
}

QString TMsTable::GetPartitionColumn() {
  return GetTableProperties()->GetPartitionColumn();
}

void TMsTable::SetPartitionColumn(const QString& value) {
  GetTableProperties()->SetPartitionColumn(value);
}

void TMsTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // 2000 marks its own tables by a negative status; 2005 answers 0 and is_ms_shipped says it.
  if (MsRowInt(query, QStringLiteral("status"), 0) < 0) SetSystem(true);
  // The data space loads with the property set.
  if (!(flags & rfRows)) return;
  // A load without rfRows has returned by now, so the name read by an earlier full load stays in
  // place.
  FTextImageFileGroup = MsTrimRight(MsRowString(query, QStringLiteral("textgroup")));
}

void TMsTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  // A source of another class hands over only what the framework copies. The test against this
  // keeps the extended properties container from being assigned to itself.
  if (auto* other = dynamic_cast<TMsTable*>(source); other && other != this) {
    FTextImageFileGroup = other->FTextImageFileGroup;
    FExtendedProperties->Assign(*other->FExtendedProperties);
  }
}

// The extended properties container is made with the table, while the child lists come later from
// CreateChildLists, so code that uses the container needs no null check.
TMsTable::TMsTable(TVGObject* parent)
    : TMetaTable(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel2Information::Make)) {}

// The thresholds add up: version 8 offers extended properties, version 9 also CLR triggers,
// version 10 also partitions. The last two match the conditions in CreateChildLists, so a class
// offered here has a list there.
void TMsTable::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaTable::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
  if (serverVersion >= PackServerVersion(9, 0, 0, 0)) classes.Add(TMsCLRTrigger::ClassRef());
  if (serverVersion >= PackServerVersion(10, 0, 0, 0)) classes.Add(TMsTablePartitionFileGroup::ClassRef());
}

void TMsTable::GetInfoText(QString& text) {
  TMetaTable::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

TMsTable::~TMsTable() {
  // The member owns this list, but the framework's child lists refer to it too. Members are
  // destroyed before the base class destructor runs, so the list is taken out here; otherwise the
  // base would be left with a reference to a destroyed object.
  if (FDefaultConstraints && HasChildList(FDefaultConstraints.get()))
    RemoveChildList(FDefaultConstraints.get());
  // The same calls as in CreateChildLists, with false in place of the version condition, made
  // while the members that own the two lists still exist.
  SetupChildList(false, FCLRTriggers, -1, false, {}, {});
  SetupChildList(false, FPartitions, -1, false, {}, {});
}

void TMsTable::CreateChildLists() {
  TMetaTable::CreateChildLists();
  // This method can run more than once. The default constraints list is made only the first time,
  // so its content survives; later runs take it out and insert it again, because the framework's
  // call above may have changed the lists around it.
  if (!FDefaultConstraints) FDefaultConstraints = MakeOwned<TMsDefaultConstraints>(this);
  if (HasChildList(FDefaultConstraints.get())) RemoveChildList(FDefaultConstraints.get());
  // The place is right behind the indexes, or behind the fields when the table has no index list
  // among its children, or at the end when neither is there. With the indexes at place 1, the
  // default constraints go to place 2.
  TVGObjectList* after = GetIndexes() && HasChildList(GetIndexes()) ? GetIndexes() : GetFields();
  const int position =
      after && HasChildList(after) ? IndexOfChildList(after) + 1 : int(GetChildLists().size());
  InsertChildList(position, FDefaultConstraints.get());
  SetupChildList(MajorVersionOf(this) >= 9, FCLRTriggers, -1, false, TMsCLRTriggers::ClassRef(),
                 TMsCLRTrigger::ClassRef());
  SetupChildList(SupportsPartitionOptions(), FPartitions, -1, false, TMsTablePartitionFileGroups::ClassRef(),
                 TMsTablePartitionFileGroup::ClassRef());
}

TMetaObjectList* TMsTable::GetCLRTriggers() const {
  return FCLRTriggers.get();
}

TMsTablePartitionFileGroups* TMsTable::GetPartitions() const {
  return dynamic_cast<TMsTablePartitionFileGroups*>(FPartitions.get());
}

bool TMsTable::SupportsPartitionOptions() {
  return MajorVersionOf(this) >= 10;
}

void TMsTable::GetPrimaryKeyClause(QString& text) {
  if (IsNew())
    TMetaTable::GetPrimaryKeyClause(text);
  else
    text.clear();
}

bool TMsTable::IsScriptableChildList(TVGObjectList* list) {
  return list != FDefaultConstraints.get() && list != FPartitions.get() &&
         TMetaTable::IsScriptableChildList(list);
}

void TMsTable::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpGrant)
    text.clear();
  else
    TMetaTable::GetTypeKeyword(purpose, text);
}

void TMsTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ContainerPrivileges(this);
}

bool TMsTable::SupportsGrantOption(TMetaObject*) {
  return MajorVersionOf(this) >= 9;
}

void TMsTable::GetTableOptionsClause(QString& text) {
  text.clear();
  TMsDataspaceProperty* space = GetTableProperties()->GetDataSpace();
  // The comparison ignores case, so a data space named "primary" writes no ON clause either. An
  // empty name passes this test, and then it is up to GetClause whether anything is written.
  if (space->GetDataSpaceName().compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) != 0) {
    const QString clause = space->GetClause();
    if (!clause.isEmpty()) text += u' ' + clause;
  }
  // SQL Server rejects TEXTIMAGE_ON for a table without a large-value column, so a stored
  // filegroup name alone is not enough to write it.
  if (!FTextImageFileGroup.isEmpty() && HasLargeValueColumn(this))
    text += QStringLiteral("\r\nTEXTIMAGE_ON ") + MsQuoteName(FTextImageFileGroup);
  TMsTablePartitionFileGroups* partitions = SupportsPartitionOptions() ? GetPartitions() : nullptr;
  if (!partitions) return;
  // A table changed in place rebuilds its partitions, so a partition going back to NONE is named too.
  QString options;
  if (IsSavingInPlace())
    partitions->GetRebuildCompressionClause(options);
  else
    partitions->GetJoinedDefinitions(options);
  if (options.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  // The options may span several lines, and each further line is indented to stand under the
  // first: "a\r\nb" becomes "  a\r\n  b" between the parentheses.
  text += QStringLiteral("WITH\r\n(\r\n  %1\r\n)")
              .arg(options.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n  ")));
}

// Builds the script in the order it has to run: bound defaults, rules and extended properties of
// the columns, NOCHECK statements, the framework's child objects, and last the extended properties
// of keys written inline. The first two groups are collected beforehand and put in front once the
// framework has delivered its part.
void TMsTable::GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text, bool withChecks) {
  QString disabled;
  const auto addDisabled = [&disabled](TMetaObjectList* list) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* object = dynamic_cast<TMetaObject*>(list->GetItem(i));
      if (!object || object->IsDeleted()) continue;
      // Inline only: a constraint written on its own carries its NOCHECK statement itself.
      QString inlineText;
      object->GetInlineDefinition(inlineText);
      if (inlineText.isEmpty()) continue;
      QString statement;
      if (auto* key = dynamic_cast<TMsForeignKey*>(object))
        statement = key->GetDisableStatement();
      else if (auto* check = dynamic_cast<TMsCheck*>(object); check && !check->IsEnabled())
        statement = NoCheckStatement(check);
      // An enabled key or check leaves the statement empty and adds nothing, not even a blank
      // line.
      if (statement.isEmpty()) continue;
      if (!disabled.isEmpty()) disabled += QStringLiteral("\r\n\r\n");
      disabled += statement;
    }
  };
  if (withForeignKeys) addDisabled(GetForeignKeys());
  if (withChecks) addDisabled(GetChecks());
  // What CREATE TABLE cannot say of a column: the bound default and rule, then the extended
  // properties of every column.
  // The table's own extended properties are a child list of it and come with the framework's part.
  QString columns;
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMsCustomField*>(fields->GetItem(i)); field && !field->IsDeleted())
      AppendParagraph(columns, field->GetPostCreateScript());
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMsCustomField*>(fields->GetItem(i)); field && !field->IsDeleted())
      AppendParagraph(columns, field->GetExtendedPropertiesContainer()->GetDefinitionScript());
  TMetaTable::GetChildObjectsScript(withIndexes, withForeignKeys, text, withChecks);
  // Each of these two lines puts its block in front of the text, so the block added last comes out
  // first: columns, then NOCHECK statements, then the framework's part. Swapping the lines would
  // swap the blocks.
  if (!disabled.isEmpty()) text = text.isEmpty() ? disabled : disabled + QStringLiteral("\r\n\r\n") + text;
  if (!columns.isEmpty()) text = text.isEmpty() ? columns : columns + QStringLiteral("\r\n\r\n") + text;
  // A key written inside CREATE TABLE brings its extended properties here; an index written on its
  // own brings them with its definition.
  TMetaObjectList* indexes = withIndexes ? GetIndexes() : nullptr;
  for (int i = 0; indexes && i < indexes->GetCount(); ++i) {
    auto* index = dynamic_cast<TMsIndex*>(indexes->GetItem(i));
    if (!index || index->IsDeleted()) continue;
    QString inlineText;
    index->GetInlineDefinition(inlineText);
    if (!inlineText.isEmpty())
      AppendParagraph(text, index->GetExtendedPropertiesContainer()->GetDefinitionScript());
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsView

QString MsViewQueryText(const QString& definition) {
  // The keyword may be written in any case; a simple per-character upper case keeps the positions.
  QString upper = definition;
  // QString::toUpper can change the length, as "ß" becomes "SS", and a position found in the copy
  // would then no longer fit the definition.
  for (QChar& c : upper) c = c.toUpper();
  const int position = MsFindKeyword(upper, QStringLiteral("AS"));
  // The position counts from 1, and 0 or less means that no AS was found. In "CREATE VIEW v AS
  // SELECT 1" it is 15, so the text is taken from index 15 - 1 + 2 + 1 = 17, which is the S of
  // SELECT.
  if (position <= 0) return definition.trimmed();
  // Past the keyword and the one delimiter after it.
  return definition.mid(position - 1 + 2 + 1).trimmed();
}

void TMsView::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaView::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= PackServerVersion(9, 0, 0, 0)) classes.Add(TMsCLRTrigger::ClassRef());
}

TMsView::~TMsView() {
  // Lets go of the list while the member that owns it still exists, as in the table's destructor.
  SetupChildList(false, FCLRTriggers, -1, false, {}, {});
}

bool TMsView::HasCLRTriggers() {
  return MsDatabaseOf(this) && MajorVersionOf(this) >= 9 && !GetCheckOption();
}

void TMsView::CreateChildLists() {
  TMetaView::CreateChildLists();
  SetupChildList(HasCLRTriggers(), FCLRTriggers, -1, false, TMsCLRTriggers::ClassRef(),
                 TMsCLRTrigger::ClassRef());
}

TMetaObjectList* TMsView::GetCLRTriggers() const {
  return FCLRTriggers.get();
}

void TMsView::LoadFromQuery(TEngQuery* query, int flags) {
  // Both values are kept before the row overwrites them. A new view starts as not schema-bound, so
  // the first row that says otherwise makes the lists again, now with SupportsIndexes answering
  // true.
  const bool wasSchemaBound = FSchemaBound, hadCheckOption = GetCheckOption();
  LoadViewRow(query, flags);
  // Indexes exist only for a schema-bound view, triggers only without a check option: the lists
  // follow what the row says.
  if (FSchemaBound != wasSchemaBound || GetCheckOption() != hadCheckOption) CreateChildLists();
}

void TMsView::GetDefinition(QString& text) {
  TMetaView::GetDefinition(text);
  if (IsSavingExisting()) return;
  const auto appendList = [&text](TMetaObjectList* list) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
      TMetaObject* object = list->GetMetaItem(i);
      // A child marked as deleted is left out, or the script would create it again.
      if (!object || object->IsDeleted()) continue;
      QString part;
      object->GetDefinition(part);
      AppendParagraph(text, part);
    }
  };
  if (SupportsTriggers()) appendList(GetTriggers());
  if (HasCLRTriggers()) appendList(FCLRTriggers.get());
  if (SupportsIndexes()) appendList(GetIndexes());
}

// The schema binding is read before the framework's load, so a SupportsIndexes asked during that
// load already answers for this row.
void TMsView::LoadViewRow(TEngQuery* query, int flags) {
  if (MajorVersionOf(this) >= 9) {
    FSchemaBound = MsRowBool(query, QStringLiteral("is_schema_bound"));
    FViewMetadata = MsRowBool(query, QStringLiteral("has_opaque_metadata"));
  } else {
    // Older servers keep both attributes as bits of one number: a status of 0x4008000 sets both,
    // 0x8000 only the view metadata.
    const int status = MsRowInt(query, QStringLiteral("status"), 0);
    FSchemaBound = (status & 0x4000000) != 0;
    FViewMetadata = (status & 0x8000) != 0;
  }
  TMetaView::LoadFromQuery(query, flags);
  // System views show by a negative object id from 2005 on, and by a negative status before.
  if (MajorVersionOf(this) >= 9 ? MsRowInt(query, QStringLiteral("oid"), 0) < 0
                                : MsRowInt(query, QStringLiteral("status"), 0) < 0)
    SetSystem(true);
  // These two are read on every load, full or not, because LoadFromQuery compares the check option
  // afterwards to decide about the child lists.
  FEncrypted = MsRowBool(query, QStringLiteral("encrypted"));
  SetCheckOption(MsRowBool(query, QStringLiteral("with_check_option")));
  if (!(flags & rfRows)) return;
  // The server gives out no definition for an encrypted view, so a notice takes the place of the
  // query and the reading below is skipped.
  if (FEncrypted) {
    SetQueryText(LocalizeText(QStringLiteral("langEncryptedText"),
                              QStringLiteral("/* The body is encrypted and cannot be shown */")));
    return;
  }
  QString definition;
  if (MajorVersionOf(this) >= 9) {
    definition = MsRowString(query, QStringLiteral("definition"));
  } else {
    // Before 2005 the definition comes in pieces, two in this row and the rest through the
    // callback. They are joined before MsViewQueryText looks for AS, since the keyword may lie
    // across the border of two pieces.
    definition = MsRowString(query, QStringLiteral("text")) + MsRowString(query, QStringLiteral("text2"));
    LoadRemainingDefinitionText(this, query, 0, [&definition](TEngQuery* row) {
      definition += row->GetString(QStringLiteral("text"));
    });
  }
  SetQueryText(MsViewQueryText(definition));
}

void TMsView::Assign(TObject* source) {
  // The attributes are copied before the framework copies its part, so a SupportsIndexes asked
  // meanwhile answers as the source would.
  if (auto* other = dynamic_cast<TMsView*>(source); other && other != this) {
    FEncrypted = other->FEncrypted;
    FSchemaBound = other->FSchemaBound;
    FViewMetadata = other->FViewMetadata;
  }
  TMetaView::Assign(source);
}

void TMsView::GetDefinitionClause(int position, QString& text) {
  if (position != 1) {
    TMetaView::GetDefinitionClause(position, text);
    return;
  }
  // The words are joined by commas, so a view that is schema-bound and encrypted gives "WITH
  // SCHEMABINDING, ENCRYPTION" and a line break. With none of the three set the text is empty and
  // no lone WITH is left.
  QStringList words;
  if (FSchemaBound) words << QStringLiteral("SCHEMABINDING");
  if (FViewMetadata) words << QStringLiteral("VIEW_METADATA");
  if (FEncrypted) words << QStringLiteral("ENCRYPTION");
  text = words.isEmpty()
             ? QString()
             : QStringLiteral("WITH ") + words.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

void TMsView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ContainerPrivileges(this);
}

bool TMsView::SupportsGrantOption(TMetaObject*) {
  return MajorVersionOf(this) >= 9;
}

void TMsView::SetSchemaBound(bool value) {
  if (value == FSchemaBound) return;
  // The field is set before the lists are made again, because SupportsIndexes answers from it.
  FSchemaBound = value;
  PropertyChanged(8);
  CreateChildLists();
}

bool TMsView::SupportsTriggers() {
  return MajorVersionOf(this) >= 8 && !GetCheckOption();
}

// ---------------------------------------------------------------------------------------------------
// TMsForeignKey

bool TMsForeignKey::TClassMethods::SupportsRule(int, int serverVersion) const {
  // The kind of rule makes no difference. The threshold is the one LoadFromQuery uses, so rules
  // are read from the same version on as they are supported.
  return serverVersion >= PackServerVersion(8, 0, 0, 0);
}

void TMsForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  // The referenced table is set on every load, even one without rfRows, while the rules and the
  // replication flag need a full load.
  SetReferencedTableName(MsQualifyName(MsRowString(query, QStringLiteral("reference_table_schema")),
                                       MsRowString(query, QStringLiteral("reference_table"))));
  if (MsRowBool(query, QStringLiteral("is_system_object"))) SetSystem(true);
  if (!(flags & rfRows)) return;
  FNotForReplication = MsRowBool(query, QStringLiteral("is_not_for_replication"));
  // Before 2000 the server knows no referential actions.
  const bool rules = MajorVersionOf(this) >= 8;
  // From version 8 on, a delete_action of 1 gives frCascade and an update_action of 0 gives
  // frNoAction. On version 7 neither column is read, so the row need not have them.
  SetDeleteRule(rules ? RuleOfAction(MsRowInt(query, QStringLiteral("delete_action"), 0))
                      : static_cast<quint8>(frNoAction));
  SetUpdateRule(rules ? RuleOfAction(MsRowInt(query, QStringLiteral("update_action"), 0))
                      : static_cast<quint8>(frNoAction));
}

void TMsForeignKey::Assign(TObject* source) {
  TMetaForeignKey::Assign(source);
  if (auto* other = dynamic_cast<TMsForeignKey*>(source); other && other != this)
    FNotForReplication = other->FNotForReplication;
}

void TMsForeignKey::GetRulesClause(QString& text) {
  TMetaForeignKey::GetRulesClause(text);
  // Transact-SQL wants NOT FOR REPLICATION after the ON DELETE and ON UPDATE rules, so it is added
  // behind the framework's clause.
  if (FNotForReplication) text += QStringLiteral("\r\n  NOT FOR REPLICATION");
}

void TMsForeignKey::GetDefinition(QString& text) {
  TMetaForeignKey::GetDefinition(text);
  // A constraint is enabled when it is created, so the disabled state takes a second statement
  // after the definition.
  if (IsConstraintDisabled(GetConstraint())) MsAppendStatement(text, NoCheckStatement(this));
}

// For a key written inside CREATE TABLE: TMsTable::GetChildObjectsScript collects this statement
// there, as GetDefinition, which would add it, is not what writes such a key.
QString TMsForeignKey::GetDisableStatement() {
  return IsConstraintDisabled(GetConstraint()) ? NoCheckStatement(this) : QString();
}

void TMsForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(MsRowString(query, QStringLiteral("referenced_column")));
}

// ---------------------------------------------------------------------------------------------------
// TMsCheck

void TMsCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  if (MsRowBool(query, QStringLiteral("is_system_object"))) SetSystem(true);
  if (!(flags & rfRows)) return;
  // Only parentheses around the whole condition go: "([qty]>(0))" becomes "[qty]>(0)", with the
  // inner pair kept.
  SetCondition(MsStripEnclosingParentheses(MsRowString(query, QStringLiteral("definition"))));
  FNotForReplication = MsRowBool(query, QStringLiteral("is_not_for_replication"));
}

void TMsCheck::Assign(TObject* source) {
  TMetaCheck::Assign(source);
  if (auto* other = dynamic_cast<TMsCheck*>(source); other && other != this)
    FNotForReplication = other->FNotForReplication;
}

// Besides a check that is not disabled, one without a SQL Server constraint object also counts as
// enabled. The table's script asks this before it writes a NOCHECK statement.
bool TMsCheck::IsEnabled() {
  return !IsConstraintDisabled(GetConstraint());
}

void TMsCheck::GetDefinition(QString& text) {
  TMetaCheck::GetDefinition(text);
  // Works as for a foreign key: the check is created enabled and then switched off by a statement
  // of its own.
  if (IsConstraintDisabled(GetConstraint())) MsAppendStatement(text, NoCheckStatement(this));
}

// Registers the trigger classes as well, so a caller needs no separate calls for them.
void MsRegisterTableClasses() {
  MsRegisterClrTriggerClasses();
  MsRegisterTriggerClasses();
  for (TVGObjectClass cls :
       {TMsTable::ClassRef(), TMsView::ClassRef(), TMsForeignKey::ClassRef(), TMsForeignKeyPart::ClassRef(),
        TMsCheck::ClassRef(), TMsIndexPart::ClassRef(), TMsIndexes::ClassRef(), TMsViewField::ClassRef()})
    MsRegisterObjectClass(cls);
}
