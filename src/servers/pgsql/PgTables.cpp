/*
 * Loads a PostgreSQL table from its catalog row and writes the SQL that creates, alters, reads and
 * empties it. The CREATE text comes in pieces from overridden hooks (name suffix, column body,
 * options clause, child scripts), and GetTableScript tidies the joined result. The setters that
 * lead to ALTER statements record a change detail, which GetAlterPropertyScript later turns into a
 * statement from the current field values; loading writes those fields directly and records
 * nothing. The partition key and the parent's name are worked out on first request from the child
 * lists and then kept. Server version tests decide which lists exist and which clauses appear.
 */
#include "PgTables.h"

#include "DBACoreClassManager.h"
#include "MetaField.h"
#include "MetaIndex.h"
#include "PgConstraints.h"
#include "PgDatabase.h"
#include "PgFields.h"
#include "PgIndexes.h"
#include "PgInheritance.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "PgStorageOptions.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uVersion.h"

namespace {

// Kinds of the kernel's privilege table.
constexpr int pkSelect = 1, pkInsert = 2, pkUpdate = 3, pkDelete = 4, pkRule = 19, pkReferences = 20,
              pkTrigger = 21, pkTruncate = 47;

// Indexed by FOnCommitAction, so the order is fixed. GetTableOptionsClause checks the range 0 to 2
// before it reads an entry.
const char* const OnCommitKeywords[] = {"PRESERVE ROWS", "DELETE ROWS", "DROP"};

// A column the table takes from a parent and does not define itself.
bool IsInheritedField(TMetaObject* object) {
  // A column that is inherited but also defined locally counts as the table's own and stays in the
  // column list. An object of another class is never treated as inherited.
  auto* field = dynamic_cast<TPgField*>(object);
  return field && !field->GetAttIsLocal();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPgTable

void TPgTable::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TDBACoreClassManager* manager = GetClassManager();
  // Without a class manager the kinds it would choose are left out, but the classes named directly
  // below are still added.
  if (manager) {
    const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
    classes.Add(kind->GetFieldClass(TPgTable::ClassRef()));
    classes.Add(kind->GetIndexClass());
    classes.Add(kind->GetForeignKeyClass());
    classes.Add(kind->GetCheckClass(TPgTable::ClassRef()));
    classes.Add(kind->GetTriggerClass(TPgTable::ClassRef()));
    classes.Add(kind->GetRuleClass());
  }
  classes.Add(TMetaForeignKeyReference::ClassRef());
  classes.Add(TPgParentTable::ClassRef());
  if (serverVersion >= PackVersionNumber(9, 5, 0, 0)) classes.Add(TPgRLSPolicy::ClassRef());
  if (serverVersion >= PackVersionNumber(10, 0, 0, 0)) classes.Add(TPgCustomPartition::ClassRef());
}

// The result can be null, so callers test it and either stop or fall back to names without quotes.
TPgDatabase* TPgTable::PgDatabase() {
  TPgDatabase* database = nullptr;
  AsPgDatabase(GetDatabase(), database);
  return database;
}

void TPgTable::SetTableSpace(const QString& value) {
  // An equal value returns before PropertyChanged, so setting the same value twice does not
  // produce an ALTER statement. On a real change the call is made while the field still holds the
  // old value, an order the other recording setters share.
  if (value == FTableSpace) return;
  PropertyChanged(pgmdTableSpace);
  FTableSpace = value;
}

void TPgTable::SetRowSecurityEnabled(bool value) {
  if (value == FRowSecurity) return;
  PropertyChanged(pgmdRowSecurity);
  FRowSecurity = value;
}

void TPgTable::SetRowSecurityForced(bool value) {
  if (value == FForceRowSecurity) return;
  PropertyChanged(pgmdForceRowSecurity);
  FForceRowSecurity = value;
}

// The parent's name has to be fetched before the flag changes, because GetParentTableName reads
// the parent list only while FPartition is true. Fetched after the flag is cleared, the name would
// be whatever had been stored earlier, possibly nothing, and DETACH would have no parent to name.
void TPgTable::SetPartition(bool value) {
  if (value == FPartition) return;
  // DETACH names the parent: kept from while the table was a partition.
  GetParentTableName();
  PropertyChanged(pgmdPartition);
  FPartition = value;
}

// No change detail is recorded here, which lets LoadFromQuery use this setter too. Without a
// partition list only the kind is stored, and CreateChildLists takes the item class from it later.
void TPgTable::SetPartitionKind(int value) {
  if (value == FPartitionKind) return;
  FPartitionKind = value;
  if (!FPartitions) return;
  // Partitions of the other kind have bounds of the other form.
  FPartitions->Clear();
  FPartitions->SetItemClass(PartitionItemClass());
}

TVGObjectClass TPgTable::PartitionItemClass() const {
  // A hash partition keeps its bound ("WITH (MODULUS m, REMAINDER r)") as the server wrote it.
  if (FPartitionKind == ppkHash) return TPgCustomPartition::ClassRef();
  // Any value other than hash or list falls to the range class, in line with the field's default.
  return FPartitionKind == ppkList ? TPgListBasedPartition::ClassRef() : TPgRangeBasedPartition::ClassRef();
}

TVGObjectClass TPgTable::TClassMethods::GetPropertiesClass() const {
  return TPgTableProperties82::ClassRef();
}

TPgTableProperties82* TPgTable::GetTableProperties() {
  // The cast relies on GetPropertiesClass naming this same class; the two must change together.
  return static_cast<TPgTableProperties82*>(GetProperties());
}

bool TPgTable::GetWithOIDs() {
  return GetTableProperties()->WithOIDs->GetValue();
}

void TPgTable::SetWithOIDs(bool value) {
  GetTableProperties()->WithOIDs->SetValue(value);
}

const QStringList& TPgTable::GetRelationOptions() {
  // The reference is to the bag's own list, so a later load or reset changes what the caller sees.
  return GetTableProperties()->RelationOptions->GetOptions();
}

int TPgTable::GetFillFactor() {
  return AtLeast(8, 2) ? GetTableProperties()->RelationOptions->GetFillFactor() : 100;
}

void TPgTable::SetFillFactor(int value) {
  if (AtLeast(8, 2)) GetTableProperties()->RelationOptions->SetFillFactor(value);
}

// May load the parent list through GetParentTableName. A parent that is not found among the
// database's tables still has its name quoted; only without a database does the name go out as
// stored.
QString TPgTable::GetParentReference() {
  const QString name = GetParentTableName();
  TPgDatabase* database = PgDatabase();
  if (!database || name.isEmpty()) return name;
  if (TMetaTable* parent = FindPgTable(database, name)) return parent->GetDisplayName(1);
  return database->QuoteQualifiedName(name);
}

void TPgTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TPgTable*>(source);
  if (!other || other == this) return;
  FTemporary = other->FTemporary;
  FHasChild = other->FHasChild;
  FPages = other->FPages;
  FShared = other->FShared;
  FTableSpace = other->FTableSpace;
}

void TPgTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  TPgDatabase* database = PgDatabase();
  if (!database) return;
  // A null tablespace means the database's default, so that name is filled in.
  // GetTableOptionsClause compares against the same default and then writes no TABLESPACE clause
  // for such a table.
  if (!database->AtLeast(8, 0))
    FTableSpace.clear();
  else if (query->FieldIsNullByName(QStringLiteral("tablespace")))
    FTableSpace = database->GetTableSpace();
  else
    FTableSpace = query->GetString(QStringLiteral("tablespace"));
  if (database->AtLeast(9, 5)) {
    FRowSecurity = query->GetBooleanDef(QStringLiteral("rowsecurity"), false);
    FForceRowSecurity = query->GetBooleanDef(QStringLiteral("forcerowsecurity"), false);
  }
  if (database->AtLeast(10, 0)) {
    FPartitioned = query->GetBooleanDef(QStringLiteral("is_partitioned"), false);
    if (FPartitioned) {
      const QString strategy = query->GetString(QStringLiteral("partitioning_strategy")).trimmed();
      // "h" is hash, "l" is list and anything else is taken as range. A kind that differs from the
      // current one also empties the partition list.
      SetPartitionKind(strategy == u"h" ? ppkHash : strategy == u"l" ? ppkList : ppkRange);
      // "RANGE (at, (id + 1))": the server's own text of the key, columns and expressions in order.
      const QString definition = query->GetString(QStringLiteral("partition_key")).trimmed();
      // In the example the first parenthesis is at 6 and the text is 20 long, so mid(7, 12) gives
      // "at, (id + 1)" with the inner pair intact. A text without the outer pair leaves the key
      // empty, and GetPartitionKey then builds it from the attribute numbers.
      const qsizetype open = definition.indexOf(u'(');
      FPartitionKey = open >= 0 && definition.endsWith(u')')
                          ? definition.mid(open + 1, definition.size() - open - 2).trimmed()
                          : QString();
      FPartitionAttributes = query->GetString(QStringLiteral("partitioning_attributes"));
    }
    FPartition = query->GetBooleanDef(QStringLiteral("is_partition"), false);
    if (FPartition) {
      // Emptied so that GetParentTableName asks the parent list again instead of returning the
      // name from before the reload.
      FParentTableName.clear();
      // Only the leading words: a value of the bound may hold them too.
      FPartitionBound = PgBareBound(query->GetString(QStringLiteral("partition_bound")));
    }
  }
  // A load without bit 1 keeps the earlier statistics and the temporary flag.
  if (flags & 1) {
    FTemporary = GetName().left(8).compare(u"pg_temp_", Qt::CaseInsensitive) == 0;
    FHasChild = query->GetBooleanDef(QStringLiteral("HasChild"), false);
    FPages = query->GetIntegerDef(QStringLiteral("Pages"), 0);
    FRowCount = PgFloatTextToInt64(query->GetString(QStringLiteral("Rows")));
    FShared = query->GetBooleanDef(QStringLiteral("Shared"), false);
  }
}

void TPgTable::CreateChildLists() {
  TMetaTable::CreateChildLists();
  // The first argument of each call is the condition for having the list: parents on every server,
  // policies from 9.5, partitions from 10. Code that uses the lists therefore tests the pointers
  // first. The partition item class follows the kind known at this moment, and SetPartitionKind
  // corrects it if the kind changes later.
  SetupChildList(true, FParents, -1, false, TPgParentTables::ClassRef(), TPgParentTable::ClassRef());
  SetupChildList(AtLeast(9, 5), FPolicies, -1, false, TMetaRLSPolicies::ClassRef(), TPgRLSPolicy::ClassRef());
  SetupChildList(AtLeast(10, 0), FPartitions, -1, false, TPgPartitions::ClassRef(), PartitionItemClass());
}

const QString& TPgTable::GetPartitionKey() {
  // Returns at once when the key's text is known, or when there are no attribute numbers to build
  // it from.
  if (!FPartitionKey.isEmpty() || FPartitionAttributes.isEmpty()) return FPartitionKey;
  TMetaObjectList* fields = GetFields();
  if (!fields) return FPartitionKey;
  // The key may be asked for before the columns were loaded, so an empty list is read here.
  if (fields->GetCount() == 0) fields->Refresh(rfRows, TMetadataFilter());
  QStringList names;
  // By attribute number: a dropped column leaves a gap in the numbers, not in the list.
  for (const QString& item : FPartitionAttributes.split(u' ', Qt::SkipEmptyParts)) {
    // With attributes "1 4" and column 2 dropped, column 4 is found by its number although it sits
    // at position 2 in the list. The names are joined in the order of the numbers in the text,
    // which is the order of the key.
    const int number = item.toInt();
    for (int i = 0; i < fields->GetCount(); ++i)
      if (auto* field = dynamic_cast<TPgField*>(fields->GetItem(i));
          field && field->GetColumnNumber() == number)
        names << field->GetDisplayName(0);
  }
  FPartitionKey = names.join(QStringLiteral(", "));
  return FPartitionKey;
}

const QString& TPgTable::GetParentTableName() {
  // The list is consulted only for a partition whose name is still unknown. A new table has no
  // parents on the server to read, so it relies on SetParentTableName. A partition has exactly one
  // parent in PostgreSQL, which is why the first item is enough.
  if (FPartition && FParentTableName.isEmpty() && FParents && !IsNew()) {
    if (FParents->GetCount() == 0) FParents->Refresh(rfRows, TMetadataFilter());
    if (FParents->GetCount() > 0) FParentTableName = FParents->GetItem(0)->GetName();
  }
  return FParentTableName;
}

void TPgTable::GetTableScript(bool withIndexes, QString& text) {
  GetCreateTableScript(true, true, text, true, true, withIndexes);
  // PostgreSQL rejects an empty column list after PARTITION OF, so the empty parentheses are taken
  // out. The replacement ends in one space and the options clause begins with one, which together
  // give the usual two-space indent. Only the first occurrence is replaced.
  if (FPartition) {
    const QString empty = QStringLiteral(" (\r\n\r\n)");
    const qsizetype at = text.indexOf(empty);
    if (at >= 0) text.replace(at, empty.size(), QStringLiteral("\r\n "));
  }
}

QString TPgTable::AlterTable(const QString& action) {
  return QStringLiteral("ALTER TABLE %1\r\n  %2;").arg(GetDisplayName(1), action);
}

void TPgTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  TPgDatabase* database = PgDatabase();
  // The item tells only which property changed; the new value is read from the fields when the
  // script is written.
  switch (item->Detail) {
    case pgmdTableSpace:
      text = AlterTable(QStringLiteral("SET TABLESPACE ") +
                        (database ? database->QuoteIdentifier(FTableSpace) : FTableSpace));
      return;
    case pgmdRowSecurity:
      text = AlterTable(FRowSecurity ? QStringLiteral("ENABLE ROW LEVEL SECURITY")
                                     : QStringLiteral("DISABLE ROW LEVEL SECURITY"));
      return;
    case pgmdForceRowSecurity:
      text = AlterTable(FForceRowSecurity ? QStringLiteral("FORCE ROW LEVEL SECURITY")
                                          : QStringLiteral("NO FORCE ROW LEVEL SECURITY"));
      return;
    case pgmdPartition:
      // FPartition already holds the new state, so true means attach and false means detach. Both
      // statements alter the parent and name this table as the operand, which is why AlterTable,
      // which always names this table first, is not used.
      text = FPartition ? QStringLiteral("ALTER TABLE %1\r\n  ATTACH PARTITION %2\r\n  %3;")
                              .arg(GetParentReference(), GetDisplayName(1), PgBoundClause(FPartitionBound))
                        : QStringLiteral("ALTER TABLE %1\r\n  DETACH PARTITION %2;")
                              .arg(GetParentReference(), GetDisplayName(1));
      return;
    default:
      TMetaTable::GetAlterPropertyScript(item, text);
  }
}

void TPgTable::GetAlterScript(QString& text) {
  TMetaTable::GetAlterScript(text);
  TPgTableProperties82* properties = GetTableProperties();
  // The values of the property bag are checked through IsModified, apart from the change items
  // handled in GetAlterPropertyScript. Only switching OIDs off yields a statement.
  if (properties->WithOIDs->IsModified() && !properties->WithOIDs->GetValue())
    AppendParagraph(text, AlterTable(QStringLiteral("SET WITHOUT OIDS")));
  if (AtLeast(8, 2) && properties->RelationOptions->IsModified()) {
    QString clause;
    // The options return a bare entry, so "FILLFACTOR = 70" becomes SET (FILLFACTOR = 70). The
    // test for an empty entry avoids writing SET ().
    properties->RelationOptions->GetSQLClause(clause);
    if (!clause.isEmpty()) AppendParagraph(text, AlterTable(QStringLiteral("SET (%1)").arg(clause)));
  }
}

void TPgTable::GetTypeKeyword(int purpose, QString& text) {
  // GRANT takes a table name without a keyword in front, so the keyword is left empty.
  if (purpose == kpGrant) {
    text.clear();
    return;
  }
  TMetaTable::GetTypeKeyword(purpose, text);
}

int TPgTable::GetImageIndex() {
  // The order of the tests matters. A partition can itself be partitioned and also has an entry in
  // the parent list, so it would match the later tests as well.
  if (FPartition) return 333;
  if (FPartitioned) return 335;
  if (FParents && FParents->GetCount() > 0) return 115;
  return TMetaTable::GetImageIndex();
}

void TPgTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  // Each kind is a bit position: pkSelect sets bit 1, the value 2. The 1 is converted to the set
  // type before the shift because position 47 lies beyond a 32-bit int.
  for (int kind : {pkSelect, pkInsert, pkUpdate, pkDelete, pkReferences, pkTrigger})
    privileges |= TPrivilegeSet(1) << kind;
  if (!AtLeast(8, 2)) privileges |= TPrivilegeSet(1) << pkRule;
  if (AtLeast(8, 4)) privileges |= TPrivilegeSet(1) << pkTruncate;
}

void TPgTable::GetInfoText(QString& text) {
  TMetaTable::GetInfoText(text);
  // A partition also has its parent in the list, so it is excluded here and described by the other
  // branch. This branch shows the parents as far as they are loaded and does not read them itself.
  if (!FPartition && FParents && FParents->GetCount() > 0) {
    QStringList names;
    for (int i = 0; i < FParents->GetCount(); ++i) names << FParents->GetItem(i)->GetName();
    AppendInfoLine(text, LocalizeText(QStringLiteral("langInheritsFrom"), QStringLiteral("Inherits From")),
                   names.join(QStringLiteral(", ")));
  } else if (FPartition) {
    AppendInfoLine(text, LocalizeText(QStringLiteral("langPartitionOf"), QStringLiteral("Partition of")),
                   GetParentTableName());
  }
}

bool TPgTable::CheckRecommendations(QString& message) {
  // A partitioned table passes without the base checks, and the message is then left as the caller
  // passed it.
  return FPartitioned || TMetaTable::CheckRecommendations(message);
}

void TPgTable::GetCreateTableNameSuffix(QString& text) {
  text = FPartition ? QStringLiteral("\r\n  PARTITION OF %1").arg(GetParentReference()) : QString();
}

void TPgTable::GetCreateTableBody(bool withPrimaryKey, bool withIndexes, QString& text, bool withChecks,
                                  bool withForeignKeys) {
  // A stored index loaded without its columns would write its key as "PRIMARY KEY ()" and leave the
  // column's own PRIMARY KEY in place as well: its columns are read first.
  if (TMetaObjectList* indexes = withIndexes && !IsNew() ? GetIndexes() : nullptr)
    for (int i = 0; i < indexes->GetCount(); ++i) {
      // New tables and new indexes are passed over, since the server has no columns to read for
      // them. A stamp of 0 marks a column list that has not been read yet.
      auto* index = dynamic_cast<TMetaIndex*>(indexes->GetItem(i));
      if (index && !index->IsNew() && index->GetColumns() && index->GetColumns()->GetRowsStamp() == 0)
        index->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
  TMetaTable::GetCreateTableBody(withPrimaryKey, withIndexes, text, withChecks, withForeignKeys);
  TMetaObjectList* fields = GetFields();
  if (!fields) return;
  // The parent defines inherited columns: their lines (padded as the base pads them) leave.
  int width = 0;
  // The width is that of the longest column name. With "id" and "amount" it is 6, so "id" is
  // followed by four padding spaces and then the two that separate it from its definition.
  for (int i = 0; i < fields->GetCount(); ++i)
    width = std::max(width, int(fields->GetItem(i)->GetDisplayName(0).size()));
  QStringList lines = text.split(QStringLiteral(",\r\n"));
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (!field || field->IsDeleted() || !IsInheritedField(field)) continue;
    QString definition;
    field->GetColumnDefinition(definition);
    // The line is rebuilt and removed by exact comparison, so it must equal the base class's text
    // character for character. A change to the base's padding or indent would leave inherited
    // columns in the script without any error.
    lines.removeOne(QStringLiteral("  ") + field->GetDisplayName(0).leftJustified(width) +
                    QStringLiteral("  ") + definition);
  }
  // When every line was inherited the body becomes empty, which is the case GetTableScript tidies
  // up for partitions.
  text = lines.join(QStringLiteral(",\r\n"));
}

void TPgTable::GetTableOptionsClause(QString& text) {
  text.clear();
  TPgDatabase* database = PgDatabase();
  const QString separator = QStringLiteral("\r\n");
  // A partition that is partitioned itself needs both clauses, and PostgreSQL expects its bound
  // before PARTITION BY.
  if (FPartition) AppendWithSeparator(text, PgBoundClause(FPartitionBound), separator);
  if (FPartitioned)
    AppendWithSeparator(text,
                        QStringLiteral("PARTITION BY %1 (%2)")
                            .arg(FPartitionKind == ppkList   ? QStringLiteral("LIST")
                                 : FPartitionKind == ppkHash ? QStringLiteral("HASH")
                                                             : QStringLiteral("RANGE"),
                                 GetPartitionKey()),
                        separator);
  // A partition's parent is already named by PARTITION OF, so INHERITS is written only for
  // ordinary inheritance. Parents keep their list order, because that order determines the order
  // of the inherited columns.
  if (!FPartition && FParents && FParents->GetCount() > 0) {
    QStringList parents;
    for (int i = 0; i < FParents->GetCount(); ++i) {
      const QString name = FParents->GetItem(i)->GetName();
      TMetaTable* parent = FindPgTable(database, name);
      parents << (parent ? parent->GetDisplayName(1) : database ? database->QuoteQualifiedName(name) : name);
    }
    AppendWithSeparator(text, QStringLiteral("INHERITS (%1)").arg(parents.join(QStringLiteral(", "))),
                        separator);
  }
  if (FTemporary && IsNew() && AtLeast(7, 4) && FOnCommitAction >= 0 && FOnCommitAction < 3)
    AppendWithSeparator(text,
                        QStringLiteral(" ON COMMIT %1").arg(QLatin1String(OnCommitKeywords[FOnCommitAction])),
                        separator);
  QString storage;
  GetTableProperties()->GetSQLClause(storage);
  AppendWithSeparator(text, storage, separator);
  if (database && AtLeast(8, 0) && !FTableSpace.isEmpty() && FTableSpace != database->GetTableSpace())
    AppendWithSeparator(text, QStringLiteral("TABLESPACE ") + database->QuoteIdentifier(FTableSpace),
                        separator);
  if (text.isEmpty()) return;
  // Indents every line after the first, including breaks inside a piece: the entries within WITH
  // (...) move from two spaces to four and its closing parenthesis to two. The leading space
  // separates the clause from the text before it.
  text.replace(separator, QStringLiteral("\r\n  "));
  text.prepend(u' ');
}

void TPgTable::GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text, bool withChecks) {
  text.clear();
  // Statements for single columns come first, then clustering and row-level security, and the base
  // class's scripts for the child lists last.
  if (TMetaObjectList* fields = GetFields()) {
    for (int i = 0; i < fields->GetCount(); ++i) {
      auto* field = dynamic_cast<TPgField*>(fields->GetItem(i));
      if (!field || field->IsDeleted()) continue;
      QString extra;
      field->GetStatisticsScript(false, extra);
      AppendParagraph(text, extra);
      field->GetSerialContinuationScript(extra);
      AppendParagraph(text, extra);
    }
  }
  // An index created inside CREATE TABLE has no script of its own to carry its clustering.
  if (TMetaObject* index = withIndexes ? ClusteredInlineIndex() : nullptr) {
    const QString name = index->GetDisplayName(0);
    // From 7.4 the ALTER form only marks the index for later clustering. The older CLUSTER command
    // takes the index under its schema and reorders the table at once.
    AppendParagraph(
        text,
        AtLeast(7, 4)
            ? AlterTable(QStringLiteral("CLUSTER ON ") + name)
            : QStringLiteral("CLUSTER %1 ON %2;")
                  .arg(index->GetNameSpace() ? index->GetNameSpace()->GetDisplayName(0) + u'.' + name : name,
                       GetDisplayName(1)));
  }
  // A table re-created from its script keeps its row-level security.
  if (FRowSecurity) AppendParagraph(text, AlterTable(QStringLiteral("ENABLE ROW LEVEL SECURITY")));
  // Enabling and forcing are independent flags in PostgreSQL, so each has a statement of its own.
  // Forcing extends the policies to the table's owner.
  if (FForceRowSecurity) AppendParagraph(text, AlterTable(QStringLiteral("FORCE ROW LEVEL SECURITY")));
  QString children;
  TMetaTable::GetChildObjectsScript(withIndexes, withForeignKeys, children, withChecks);
  AppendParagraph(text, children);
}

// Returns null when there are no indexes, when none is clustered, or when the clustered one is not
// written inline and so has its own script. Deleted indexes are passed over.
TMetaObject* TPgTable::ClusteredInlineIndex() {
  TMetaObjectList* indexes = GetIndexes();
  for (int i = 0; indexes && i < indexes->GetCount(); ++i) {
    auto* index = dynamic_cast<TPgIndex*>(indexes->GetItem(i));
    if (!index || index->IsDeleted() || !index->IsClustered()) continue;
    QString inlineDefinition;
    index->GetInlineDefinition(inlineDefinition);
    // Only the first clustered index counts; the server keeps one.
    return inlineDefinition.isEmpty() ? nullptr : index;
  }
  return nullptr;
}

bool TPgTable::IsScriptableChildList(TVGObjectList* list) {
  // Parents are named in INHERITS; partitions are tables of their own.
  if (list && (list == FParents.get() || list == FPartitions.get())) return false;
  return TMetaTable::IsScriptableChildList(list);
}

void TPgTable::GetFieldNameByNumber(int number, QString& name) {
  // System columns have negative attribute numbers and are not among the table's fields, so the
  // name of oid is supplied here.
  if (number == -2) {
    name = QStringLiteral("oid");
    return;
  }
  TMetaTable::GetFieldNameByNumber(number, name);
}

bool TPgTable::AllowsNoFields() {
  return AtLeast(7, 4);
}

// The statements below all take their table name from here, so reading, counting, paging and
// emptying cover the same rows. Changing one of them to another name would make the count disagree
// with the rows read.
QString TPgTable::GetReadTableName() {
  return FPartitioned ? GetSQLTableName() : QStringLiteral("ONLY ") + GetSQLTableName();
}

void TPgTable::BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                              const TOrderStrings& orderTerms) {
  // The order terms go before the condition here, the reverse of this method's own parameters.
  sql = GetDataContainer()->GetOrderedSelect(GetReadTableName(), columns, orderTerms, whereText);
}

void TPgTable::GetSelectAllSQL(QString& text) {
  GetDataContainer()->GetSelectAll(GetReadTableName(), text);
}

void TPgTable::GetEmptySelectSQL(QString& text) {
  GetDataContainer()->GetStructureSelect(GetReadTableName(), text);
}

void TPgTable::GetDeleteAllSQL(bool truncate, QString& text) {
  GetDataContainer()->GetClearStatement(GetReadTableName(), false, truncate, text);
}

void TPgTable::GetCountSQL(QString& text) {
  text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(GetReadTableName());
}

void TPgTable::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  // The offset goes before the count here, the reverse of this method's own parameters. Both are
  // integers, so the compiler would not notice a swap.
  GetDataContainer()->GetPagedSelect(GetReadTableName(), offset, count, text);
}
