/*
 * Reads a table's options from one catalog row and turns them back into Oracle DDL. LoadFromQuery
 * fills the fields and passes the same row to the owned storage, parallel, statistics and
 * partitioning objects. The setters record change details, which GetAlterPropertyScript later
 * turns into ALTER TABLE statements, comparing tablespace, storage and parallel settings with the
 * state that SaveToKeeper stored before editing. For a new table, GetTableOptionsClause supplies
 * what follows the column list, including the partition clause. Where required names, cluster
 * columns or partition data are missing, the script methods throw instead of writing incomplete
 * SQL.
 */
#include "OraTables.h"

#include "DBACoreClassManager.h"
#include "MetaDataType.h"
#include "MetaField.h"
#include "OraDDLOptions.h"
#include "OraFields.h"
#include "OraObjects.h"
#include "StringProcs.h"

namespace {

// The row's text in the column, trimmed; empty for NULL or a column the row does not have.
QString RowText(TEngQuery* query, const QString& column, bool trim = true) {
  // The existence test comes first so that a query without this column gives an empty string and
  // the later calls are not made with an unknown name.
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QString();
  const QString text = query->GetString(column);
  return trim ? text.trimmed() : text;
}

// Compares the trimmed text with exact case. A NULL or absent column reads as empty, so a flag
// tested against "YES" or "Y" becomes false in both cases.
bool RowIs(TEngQuery* query, const char* column, const char* value) {
  return RowText(query, QLatin1String(column)) == QLatin1String(value);
}

// Narrows a catalog number to 32 bits, with -1 standing for "no figure". A value that does not fit
// also becomes -1 instead of wrapping: 3000000000 exceeds 2147483647 and gives -1, while 0 stays a
// real 0.
qint32 RowNumber32(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name)) return -1;
  const qint64 value = OraRowNumber(query, name);
  return value > std::numeric_limits<qint32>::max() || value < -1 ? -1 : qint32(value);
}

// The counterpart of RowNumber32 for figures that may exceed 32 bits; it has no range check, and a
// column the query does not have gives -1.
qint64 RowNumber64(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  return query->FieldExists(name) ? OraRowNumber(query, name) : -1;
}

// The exact name as a quoted identifier, its quotes doubled.
QString QuotedName(const QString& name) {
  // Works on a copy, so the caller's name is unchanged. The name a"b becomes "a""b", which Oracle
  // reads back as a"b with its case kept.
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The privilege kinds of the framework an Oracle table offers.
constexpr int kTablePrivileges[] = {1, 2, 3, 4, 11, 12, 20, 33, 34, 35, 36};

}  // namespace

QString OraTableTypeWord(TOraTableType type) {
  switch (type) {
    case ottIndexOrganized:
      return QStringLiteral("INDEX");
    case ottCluster:
      return QStringLiteral("CLUSTER");
    case ottStandard:
      break;
  }
  // The standard type and any value outside the enum end here, so the function returns a word even
  // for an integer that was cast to the type.
  return QStringLiteral("HEAP");
}

QString OraTableTypeCaption(TOraTableType type) {
  switch (type) {
    case ottIndexOrganized:
      return QStringLiteral("INDEX-ORGANIZED");
    case ottCluster:
      return QStringLiteral("CLUSTERED");
    case ottStandard:
      break;
  }
  return QStringLiteral("STANDARD");
}

// Searches through OraTableTypeCaption itself, so captions are spelled in one place and the two
// directions cannot drift apart. "CLUSTERED" gives ottCluster; when nothing matches, type keeps
// the value the caller put in.
bool OraTableTypeOfCaption(const QString& caption, TOraTableType& type) {
  for (TOraTableType candidate : {ottStandard, ottIndexOrganized, ottCluster})
    if (OraTableTypeCaption(candidate) == caption) {
      type = candidate;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Statistics

void TOraTableStatistic::LoadFromQuery(TEngQuery* query, int flags) {
  TOraMultiRowContainerStatistic::LoadFromQuery(query, flags);
  // Bit 1 of flags says whether the detail columns are to be read. Without it the figures below
  // keep their earlier values; they are not reset to -1.
  if (!(flags & 1)) return;
  FBlocks = RowNumber32(query, "TBL_BLOCKS");
  FEmptyBlocks = RowNumber32(query, "TBL_EMPTY_BLOCKS");
  FAvgSpace = RowNumber64(query, "TBL_AVG_SPACE");
  FChainCount = RowNumber64(query, "TBL_CHAIN_CNT");
  FAvgRowLength = RowNumber32(query, "TBL_AVG_ROW_LEN");
  FAvgSpaceFreeListBlocks = RowNumber32(query, "TBL_AVG_SPACE_FREELIST_BLOCKS");
  FNumFreeListBlocks = RowNumber32(query, "TBL_NUM_FREELIST_BLOCKS");
}

void TOraTableStatistic::Assign(TObject* source) {
  TOraMultiRowContainerStatistic::Assign(source);
  auto* other = dynamic_cast<TOraTableStatistic*>(source);
  // A source of another class has nothing more to give after the base's copy, and copying from
  // itself would be pointless.
  if (!other || other == this) return;
  FBlocks = other->FBlocks;
  FEmptyBlocks = other->FEmptyBlocks;
  FAvgSpace = other->FAvgSpace;
  FChainCount = other->FChainCount;
  FAvgRowLength = other->FAvgRowLength;
  FAvgSpaceFreeListBlocks = other->FAvgSpaceFreeListBlocks;
  FNumFreeListBlocks = other->FNumFreeListBlocks;
}

TOraTableKeeper::~TOraTableKeeper() = default;

// ---------------------------------------------------------------------------------------------------
// Table

void TOraTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  // The server version is ignored, so the partition classes are listed here even for an Express
  // edition, where CreateChildLists makes no lists for them.
  for (TVGObjectClass cls : {TOraIndex::ClassRef(), TOraCheck::ClassRef(), TOraField::ClassRef(),
                             TOraForeignKey::ClassRef(), TOraTrigger::ClassRef(),
                             TMetaForeignKeyReference::ClassRef(), TOraTablePartition::ClassRef(),
                             TOraPartKeyColumn::ClassRef(), TOraSubpartKeyColumn::ClassRef()})
    classes.Add(cls);
}

TOraTable::TOraTable(TVGObject* parent) : TMetaTable(parent) {
  // These three objects exist from construction on and take the table as their parent. Assign, the
  // keeper methods and the script methods use them without a null test and rely on that.
  FStorage.reset(static_cast<TOraStorageProperties*>(TOraStorageProperties::ClassRef()->Create(this)));
  FParallel.reset(static_cast<TOraParallelProperties*>(TOraParallelProperties::ClassRef()->Create(this)));
  FStatistic.reset(static_cast<TOraTableStatistic*>(TOraTableStatistic::ClassRef()->Create(this)));
  // The starting value is the server's own default, so GetTableOptionsClause writes no monitoring
  // word for a new table until someone changes the setting.
  FMonitoring = GetDefaultMonitoring();
  // The base made its lists before this class could answer that it keeps checks.
  CreateChildLists();
}

TOraTable::~TOraTable() = default;

TOraDatabase* TOraTable::OraDatabase() {
  // Null when the table has no database or the database is not an Oracle one; callers must test
  // the result.
  return dynamic_cast<TOraDatabase*>(GetDatabase());
}

// Without an Oracle database the answer is false, the same as for a server before version 10.
bool TOraTable::GetDefaultMonitoring() {
  TOraDatabase* database = OraDatabase();
  return database && database->IsServerVersion(10, 0, 0, 0);
}

bool TOraTable::IsTemporary() {
  // Properties of another class, or none at all, count as not temporary.
  auto* properties = dynamic_cast<TOraObjectProperties*>(GetProperties());
  return properties && properties->GetTemporary();
}

void TOraTable::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  GetOraPageSelect(this, count, offset, text);
}

// Can be called repeatedly: a list is created only while its pointer is null and registered only
// if it is not yet among the child lists. During the base constructor a virtual call reaches the
// base's version, so the constructor of this class has to call it again.
void TOraTable::CreateChildLists() {
  TMetaTable::CreateChildLists();
  TOraDatabase* database = OraDatabase();
  // Leaving here keeps the three lists and FPartitionProps null, which is why other methods test
  // them before use.
  if (database && database->IsExpressEdition()) return;
  // The partitions and their key columns, in this order; the class manager names the items.
  const auto make = [this](TOwned<TMetaObjectList>& list, TVGObjectClass listClass,
                           TVGObjectClass itemClass) {
    if (!list) {
      list.reset(static_cast<TMetaObjectList*>(listClass->Create(this)));
      list->SetItemClass(itemClass);
    }
    if (!HasChildList(list.get())) AddChildList(list.get());
  };
  // The lists must be made before FPartitionProps, which receives their raw pointers. As a class's
  // members are destroyed in reverse order of declaration, FPartitionProps is also destroyed
  // before the lists it points to.
  make(FPartitions, TOraTablePartitions::ClassRef(), TOraTablePartition::ClassRef());
  make(FPartKeyColumns, TOraPartKeyColumns::ClassRef(), TOraPartKeyColumn::ClassRef());
  make(FSubpartKeyColumns, TOraSubpartKeyColumns::ClassRef(), TOraSubpartKeyColumn::ClassRef());
  if (!FPartitionProps)
    FPartitionProps.reset(new TOraTablePartitionProps(this, FPartitions.get(), FPartKeyColumns.get(),
                                                      FSubpartKeyColumns.get()));
}

QString TOraTable::GetPartitionClause() {
  // Only what the server reports as partitioned has a partitioning of its own to write.
  if (!FPartitioned || !FPartitionProps) return QString();
  // A partitioned table has a partitioning type (read when the table itself is refreshed, not with
  // the schema's list), at least one partition and one key column; without them the clause would be
  // no SQL or the table would lose its partitioning, so the script stops instead.
  const qint32 keys = FPartitionProps->GetKeyCount();
  // A key count of zero or less skips the comparison of counts. With a reported count of 2 and one
  // loaded key column the test fails and the script stops, since a clause with half the key would
  // partition the new table differently. The lists need no null test because FPartitionProps is
  // created together with them.
  if (FPartitionProps->GetPartitioningType().isEmpty() || FPartitions->GetCount() == 0 ||
      FPartKeyColumns->GetCount() == 0 || (keys > 0 && FPartKeyColumns->GetCount() != keys))
    throw EDatabaseError(
        QStringLiteral("The table %1 cannot be written: its partitions or partitioning key are not known")
            .arg(GetDisplayName(1)));
  // The text itself comes from the partitioning object, which combines the data of the table's row
  // with the child lists.
  return FPartitionProps->GetPartitionClause();
}

// Copies the values straight into the fields and not through the setters, so the assignments made
// here record no change details.
void TOraTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TOraTable*>(source);
  if (!other || other == this) return;
  // Either side may lack the lists, for example when one of the tables belongs to an Express
  // edition. Then this table keeps what it has.
  if (FPartitions && other->FPartitions) FPartitions->Assign(other->FPartitions.get());
  if (FPartKeyColumns && other->FPartKeyColumns) FPartKeyColumns->Assign(other->FPartKeyColumns.get());
  if (FSubpartKeyColumns && other->FSubpartKeyColumns)
    FSubpartKeyColumns->Assign(other->FSubpartKeyColumns.get());
  if (FPartitionProps && other->FPartitionProps) FPartitionProps->Assign(other->FPartitionProps.get());
  FParallel->Assign(other->FParallel.get());
  FStorage->Assign(other->FStorage.get());
  FStatistic->Assign(other->FStatistic.get());
  FLogging = other->FLogging;
  FBackedUp = other->FBackedUp;
  FCache = other->FCache;
  FTableLock = other->FTableLock;
  FPartitioned = other->FPartitioned;
  FSecondary = other->FSecondary;
  FNested = other->FNested;
  FRowMovement = other->FRowMovement;
  FSkipCorrupt = other->FSkipCorrupt;
  FMonitoring = other->FMonitoring;
  FRowDependencies = other->FRowDependencies;
  FCompression = other->FCompression;
  FClusterOwner = other->FClusterOwner;
  FClusterName = other->FClusterName;
  FIOTType = other->FIOTType;
  FIOTName = other->FIOTName;
  FTableTypeOwner = other->FTableTypeOwner;
  FTableTypeName = other->FTableTypeName;
  FDuration = other->FDuration;
  FObjectIdType = other->FObjectIdType;
  FTableType = other->FTableType;
}

// Stores the state that LoadFromKeeper can restore and that the ALTER script compares with.
// Statistics, partitions and partition keys are not put into the keeper here. A field added to the
// table's options has to be added in both keeper methods and in Assign.
void TOraTable::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaTable::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TOraTableKeeper*>(keeper);
  // A keeper of another class receives only what the base saves.
  if (!kept) return;
  kept->Secondary = FSecondary;
  kept->RowDependencies = FRowDependencies;
  kept->Cache = FCache;
  kept->Partitioned = FPartitioned;
  kept->Nested = FNested;
  kept->Monitoring = FMonitoring;
  kept->TableLock = FTableLock;
  kept->BackedUp = FBackedUp;
  kept->SkipCorrupt = FSkipCorrupt;
  kept->RowMovement = FRowMovement;
  kept->TableTypeOwner = FTableTypeOwner;
  kept->TableTypeName = FTableTypeName;
  kept->ObjectIdType = FObjectIdType;
  kept->IOTType = FIOTType;
  kept->ClusterName = FClusterName;
  kept->ClusterOwner = FClusterOwner;
  kept->Duration = FDuration;
  kept->IOTName = FIOTName;
  kept->Compression = FCompression;
  kept->Logging = FLogging;
  kept->TableType = FTableType;
  // release() gives up ownership and the setter takes it over in a unique_ptr, so saving twice
  // into one keeper frees the earlier nested keeper.
  kept->SetParallelKeeper(FParallel->CreateKeeper().release());
  kept->SetStorageKeeper(FStorage->CreateKeeper().release());
}

void TOraTable::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaTable::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TOraTableKeeper*>(keeper);
  if (!kept) return;
  FSecondary = kept->Secondary;
  FRowDependencies = kept->RowDependencies;
  FPartitioned = kept->Partitioned;
  FNested = kept->Nested;
  FTableLock = kept->TableLock;
  FBackedUp = kept->BackedUp;
  FSkipCorrupt = kept->SkipCorrupt;
  FTableTypeOwner = kept->TableTypeOwner;
  FTableTypeName = kept->TableTypeName;
  FObjectIdType = kept->ObjectIdType;
  FIOTType = kept->IOTType;
  FClusterName = kept->ClusterName;
  FClusterOwner = kept->ClusterOwner;
  FDuration = kept->Duration;
  FIOTName = kept->IOTName;
  // Through the setters, so that what differs counts as a change.
  SetCache(kept->Cache);
  SetMonitoring(kept->Monitoring);
  SetRowMovement(kept->RowMovement);
  SetCompression(kept->Compression);
  SetLogging(kept->Logging);
  // A missing nested keeper leaves the current parallel or storage settings as they are.
  if (kept->GetParallelKeeper()) FParallel->LoadFromKeeper(kept->GetParallelKeeper());
  if (kept->GetStorageKeeper()) FStorage->LoadFromKeeper(kept->GetStorageKeeper());
  FTableType = TOraTableType(kept->TableType);
}

// Oracle's RENAME statement works on objects of the session user's own schema, hence the
// comparison with the user name. The table's owner is used first and the name of its schema if the
// owner is empty; when both are empty the answer is false. A new table has no name on the server
// yet, so it can take any.
bool TOraTable::CanRename() {
  if (IsNew()) return true;
  TMetaDatabase* database = GetDatabase();
  TMetaObject* schema = GetNameSpace();
  const QString owner = !GetOwner().isEmpty() ? GetOwner() : schema ? schema->GetName() : QString();
  return database && !owner.isEmpty() && owner == database->GetUserName();
}

void TOraTable::GetCreateScript(QString& text) {
  TMetaTable::GetCreateScript(text);
  // For an existing table the base's script stands alone; the sequence and trigger are written
  // only along with a new table.
  if (!IsNew()) return;
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TOraField*>(fields->GetItem(i));
    // The loop passes over ordinary columns, and the first auto-increment column ends it: its
    // script is appended, or the method returns or throws. Later auto-increment columns are not
    // looked at.
    if (!field || !field->IsAutoIncrement()) continue;
    // Only a new integer key column gets its sequence and trigger made with the table.
    if (!field->IsNew() || !field->IsIntegerType() || !field->CanBePrimaryKey()) return;
    const TPropertySuite& suite = *field->GetPropertySuite();
    // A trigger without a name, or one reading a sequence without a name, would be no SQL.
    if (suite.GetValue(QStringLiteral("AUTO_INC_TRIGGER_NAME")).trimmed().isEmpty() ||
        suite.GetValue(QStringLiteral("AUTO_INC_GENERATOR_NAME")).trimmed().isEmpty())
      throw EDatabaseError(QStringLiteral("The counter of %1.%2 cannot be written: its sequence or trigger has no name")
                               .arg(GetDisplayName(1), field->GetDisplayName(0)));
    AppendParagraph(text, TOraField::GetAutoIncrementScript(GetDatabase(), GetDisplayName(1),
                                                            field->GetDisplayName(0), suite));
    return;
  }
}

// Turns one recorded change into one ALTER TABLE statement. After SetCache(true) the item carries
// detail 116, the switch picks the cache word for true, and the statement is built around it. If
// the base has already written text, nothing is added.
void TOraTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaTable::GetAlterPropertyScript(item, text);
  if (!text.isEmpty() || !item) return;
  // A detail outside this list returns before Handled is set, so this method does not claim it.
  // The table type, 121, is absent because NeedsRecreate answers it by recreating the table. A new
  // case in the switch needs its number here too.
  static const int kDetails[] = {9, 111, 114, 115, 116, 117, 119, 120};
  if (std::find(std::begin(kDetails), std::end(kDetails), item->Detail) == std::end(kDetails)) return;
  QString clause;
  switch (item->Detail) {
    case 9: {
      const auto* kept = dynamic_cast<TOraTableKeeper*>(GetKeptState());
      const auto* keptStorage =
          kept ? dynamic_cast<TOraStoragePropertiesKeeper*>(kept->GetStorageKeeper()) : nullptr;
      // Written when the tablespace differs from the kept one, or when there is no kept state to
      // compare with. A change from USERS to DATA gives MOVE TABLESPACE "DATA"; an emptied name
      // gives no clause, as there is no target to move to.
      const QString current = FStorage->GetValues().TablespaceName;
      // The tablespace is a name like any other: quoted, so that no text of the editor reaches the
      // statement as SQL.
      if (!current.isEmpty() && (!keptStorage || keptStorage->Values.TablespaceName != current))
        clause = QStringLiteral("MOVE %1").arg(QStringLiteral("TABLESPACE %1").arg(QuotedName(current)));
      break;
    }
    case 111: {
      const auto* kept = dynamic_cast<TOraTableKeeper*>(GetKeptState());
      // The kept storage lets the clause be limited to what changed, and the mask restricts it to
      // the physical and storage settings. The tablespace has its own case, 9, because it needs
      // MOVE.
      clause = FStorage->GetClauses(kept ? kept->GetStorageKeeper() : nullptr,
                                    TOraStorageProperties::spPhysical | TOraStorageProperties::spStorage);
      break;
    }
    case 114:
      // The flag serves as the array index, false for entry 0 and true for entry 1, so the order
      // of the two words in the array matters. The other flag cases below work the same way.
      clause = OraTableLoggingWords[FLogging];
      break;
    case 115:
      clause = OraTableCompressWords[FCompression];
      break;
    case 116:
      clause = OraTableCacheWords[FCache];
      break;
    case 117:
      clause = OraTableMonitoringWords[FMonitoring];
      break;
    case 119: {
      const auto* kept = dynamic_cast<TOraTableKeeper*>(GetKeptState());
      // A null keeper is passed when no state was kept, leaving the parallel object without an
      // earlier value to compare with.
      clause = FParallel->GetParallelClause(kept ? kept->GetParallelKeeper() : nullptr);
      break;
    }
    case 120:
      clause = OraTableRowMovementWords[FRowMovement];
      break;
  }
  if (!clause.isEmpty())
    text = QStringLiteral("ALTER TABLE %1 %2").arg(GetDisplayName(1), clause) + StatementTerminatorOf(this);
  // The other changes of this detail are covered by the same statement.
  if (TModifyList* changes = GetModifyList()) changes->MarkDetailHandled(item->Detail);
  // Set even if the clause came out empty: a detail of this list is then settled without a
  // statement.
  item->Handled = true;
}

// Replaces text instead of appending to it. The names carry no schema because Oracle's RENAME
// accepts none, and this fits CanRename, which limits existing tables to the user's own schema.
// Without a database the names go in unquoted.
void TOraTable::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  QString oldName;
  GetOriginalName(oldName);
  const auto quote = [database](const QString& name) {
    return database ? database->QuoteIdentifier(name) : name;
  };
  text = QStringLiteral("RENAME %1 TO %2").arg(quote(oldName), quote(GetName())) + StatementTerminatorOf(this);
}

// The names, the table type and the owned objects are handled on each call; the option flags below
// need bit 1 of flags and otherwise keep their values.
void TOraTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // The cluster's owner and name are left untrimmed because they are later quoted as exact
  // identifiers and used to find the cluster, where a lost blank would mean another name.
  FClusterOwner = RowText(query, QStringLiteral("TBL_CLUSTER_OWNER"), false);
  FClusterName = RowText(query, QStringLiteral("TBL_CLUSTER_NAME"), false);
  FIOTType = RowText(query, QStringLiteral("TBL_IOT_TYPE"));
  FIOTName = RowText(query, QStringLiteral("TBL_IOT_NAME"));
  FTableTypeOwner = RowText(query, QStringLiteral("TBL_TABLE_TYPE_OWNER"));
  FTableTypeName = RowText(query, QStringLiteral("TBL_TABLE_TYPE"));
  // A clustered table stays one whatever else the row says.
  FTableType = !FClusterName.isEmpty() ? ottCluster : !FIOTType.isEmpty() ? ottIndexOrganized : ottStandard;
  FParallel->LoadFromQuery(query, flags);
  FStorage->LoadFromQuery(query, flags);
  FStatistic->LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // This first reading also turns NULL into false. The step after it corrects that for partitioned
  // tables: with TBL_LOGGING NULL, TBL_PARTITIONED "YES" and PTNI_LOGGING NULL, FLogging ends up
  // true.
  FLogging = RowIs(query, "TBL_LOGGING", "YES");
  // A partitioned table has no segment and no logging of its own (NULL): its default for new
  // partitions stands for it, and only an explicit NO is NOLOGGING.
  if (RowText(query, QStringLiteral("TBL_LOGGING")).isEmpty() && RowIs(query, "TBL_PARTITIONED", "YES"))
    FLogging = !RowIs(query, "PTNI_LOGGING", "NO");
  FBackedUp = RowIs(query, "TBL_BACKED_UP", "Y");
  FCache = RowIs(query, "TBL_CACHE", "Y");
  FTableLock = RowIs(query, "TBL_TABLE_LOCK", "ENABLED");
  FPartitioned = RowIs(query, "TBL_PARTITIONED", "YES");
  FSecondary = RowIs(query, "TBL_SECONDARY", "Y");
  FNested = RowIs(query, "TBL_NESTED", "YES");
  FRowMovement = RowIs(query, "TBL_ROW_MOVEMENT", "ENABLED");
  FSkipCorrupt = RowIs(query, "TBL_SKIP_CORRUPT", "ENABLED");
  FMonitoring = RowIs(query, "TBL_MONITORING", "YES");
  FRowDependencies = RowIs(query, "TBL_DEPENDENCIES", "ENABLED");
  TOraDatabase* database = OraDatabase();
  // Without an Oracle database, or when IsOracle10 answers false, the flag is false whatever the
  // row contains.
  FCompression = database && database->IsOracle10() && RowIs(query, "TBL_COMPRESSION", "ENABLED");
  FDuration = RowText(query, QStringLiteral("TBL_DURATION"));
  FObjectIdType = RowText(query, QStringLiteral("TBL_OBJECT_ID_TYPE"));
  // The partitioning columns come with the table's row (an outer join: NULL when not partitioned).
  if (FPartitionProps && query->FieldExists(QStringLiteral("PTNI_PARTITIONING_TYPE")))
    FPartitionProps->LoadFromQuery(query, flags);
}

// Oracle's GRANT names a table without the word TABLE, as in GRANT SELECT ON EMP, so the keyword
// is empty for that kind.
void TOraTable::GetTypeKeyword(int kind, QString& text) {
  if (kind == kpGrant)
    text.clear();
  else
    TMetaTable::GetTypeKeyword(kind, text);
}

void TOraTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  // Privilege kind n is bit n of the set, so kinds 1 and 2 give 2 + 4 = 6. The 1 is converted to
  // the set's type before the shift because kinds 33 to 36 lie beyond a 32-bit int.
  for (int kind : kTablePrivileges) privileges |= TPrivilegeSet(1) << kind;
}

void TOraTable::GetCreateTablePrefix(QString& text) {
  // The trailing blank separates the prefix from the word that follows it.
  text = IsTemporary() ? QStringLiteral("GLOBAL TEMPORARY ") : QString();
}

// Owner and name are quoted separately and then joined by the dot; quoting the joined text would
// make it one identifier. An empty owner leaves just the name.
QString TOraTable::QualifiedClusterName() {
  TMetaDatabase* database = GetDatabase();
  if (!database) return QualifyName(FClusterOwner, FClusterName);
  return FClusterOwner.isEmpty()
             ? database->QuoteIdentifier(FClusterName)
             : database->QuoteIdentifier(FClusterOwner) + u'.' + database->QuoteIdentifier(FClusterName);
}

// Collects the non-empty parts in the order they are written and puts each on its own line. CREATE
// TABLE has no earlier state, so null keepers are passed to the parallel and storage objects.
void TOraTable::GetTableOptionsClause(QString& text) {
  QStringList parts;
  const auto add = [&parts](const QString& part) {
    if (!part.isEmpty()) parts << part;
  };
  add(FParallel->GetParallelClause(nullptr));
  switch (FTableType) {
    case ottIndexOrganized:
      add(QStringLiteral("ORGANIZATION INDEX"));
      break;
    case ottCluster: {
      // The cluster's key columns are those of the table that the cluster joins on.
      QStringList columns;
      // A null at any of these steps, whether no schema, no cluster list, no such cluster or an
      // object without fields, leaves the column list empty and leads to the exception below.
      auto* clusters = GetNameSpace() ? GetNameSpace()->FindChildMetaList(TOraCluster::ClassRef()) : nullptr;
      TMetaObject* cluster = clusters ? clusters->FindObject(FClusterName) : nullptr;
      auto* container = dynamic_cast<TMetaFieldContainer*>(cluster);
      TMetaObjectList* clusterFields = container ? container->GetFields() : nullptr;
      for (int i = 0; clusterFields && i < clusterFields->GetCount(); ++i)
        columns << clusterFields->GetItem(i)->GetDisplayName(0);
      // Without the cluster's key columns the clause would be no SQL: the script stops instead.
      if (columns.isEmpty())
        throw EDatabaseError(QStringLiteral("The table %1 cannot be written: the key columns of its cluster %2 are not known")
                                    .arg(GetDisplayName(1), QualifiedClusterName()));
      add(QStringLiteral("CLUSTER %1 (%2)").arg(QualifiedClusterName(), columns.join(QStringLiteral(", "))));
      break;
    }
    case ottStandard: {
      QStringList lines;
      // The storage text is split and rejoined to indent its lines by two blanks. Empty lines are
      // dropped, so a storage object with nothing to say adds no part.
      for (const QString& line :
           FStorage->GetClauses(nullptr, TOraStorageProperties::spAll).split(u'\n', Qt::SkipEmptyParts))
        lines << QStringLiteral("  ") + line;
      add(lines.join(QStringLiteral("\r\n")));
      break;
    }
  }
  QStringList lobs;
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TOraField*>(fields->GetItem(i));
    // The data type can be null, so it is tested before it is asked whether the column holds a
    // large object.
    if (field && field->GetDataType() && field->GetDataType()->IsLargeObjectType()) {
      const QString clause = field->GetLOBStorageClause();
      if (!clause.isEmpty()) lobs << clause;
    }
  }
  add(lobs.join(QStringLiteral("\r\n")));
  // Logging, compression and cache are written only when they differ from the values a new
  // TOraTable starts with: logging on, the other two off.
  if (!FLogging) add(OraTableLoggingWords[false]);
  add(GetPartitionClause());
  if (FCompression) add(OraTableCompressWords[true]);
  if (FCache) add(OraTableCacheWords[true]);
  // Written only against the server's default: from version 10 that means when monitoring is off,
  // before it when monitoring is on.
  if (FMonitoring != GetDefaultMonitoring()) add(OraTableMonitoringWords[FMonitoring]);
  // The result is assigned last, so an exception from the cluster or partition part leaves the
  // caller's text unchanged. The leading line break sets the options apart from the text before
  // them; without options the result is empty.
  text = parts.isEmpty() ? QString() : QStringLiteral("\r\n") + parts.join(QStringLiteral("\r\n"));
}
