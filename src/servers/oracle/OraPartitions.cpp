/*
 * Reads the partitions, subpartitions and partitioning settings of Oracle tables and indexes from
 * catalog rows, and writes the partitioning clause of their owner's CREATE statement. Values enter
 * through the LoadFromQuery overrides, where small column readers turn absent or NULL columns into
 * empty, zero or false. Partition objects hold the bounds, options and storage; the property set
 * holds the type and counts and only points at the owner's lists. GetPartitionClause therefore
 * needs the lists set and the counts filled first. It then walks the partitions, and PartitionText
 * walks the subpartitions of each.
 */
#include "OraPartitions.h"

#include "OraDDLOptions.h"

#include "OraObjects.h"
#include "StringProcs.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

bool Has(TEngQuery* query, const QString& column) {
  // The readers below ask this first, so a row whose query does not select a column leaves a
  // default instead of failing the load.
  return query->FieldExists(column);
}

QString Text(TEngQuery* query, const QString& column) {
  if (!Has(query, column) || query->FieldIsNullByName(column)) return QString();
  return query->GetString(column).trimmed();
}

bool IsText(TEngQuery* query, const QString& column, const char* value) {
  // The comparison is exact and case-sensitive. A missing or NULL column reads as an empty text
  // and so matches none of the words asked for here.
  return Text(query, column) == QLatin1String(value);
}

// 0 for NULL, a missing column or a text that is no whole number.
qint64 Number(TEngQuery* query, const QString& column) {
  bool ok = false;
  const qint64 value = Text(query, column).toLongLong(&ok);
  return ok ? value : 0;
}

QDateTime DateTime(TEngQuery* query, const QString& column) {
  if (!Has(query, column) || query->FieldIsNullByName(column)) return QDateTime();
  // The typed field value is taken, not its text, so no date format is involved. NULL gives an
  // invalid QDateTime, which tells "no date" apart from a real one.
  return query->GetFieldValue(query->GetFieldIndex(column)).toDateTime();
}

bool IsOracle9(TMetaObject* object) {
  // No object, no database or a database of another class all answer false, so the columns that
  // depend on this test are then skipped.
  auto* database = dynamic_cast<TOraDatabase*>(object ? object->GetDatabase() : nullptr);
  return database && database->IsOracle9();
}

QString Quoted(TMetaObject* object, const QString& name) {
  // The object must exist, as it is not tested here. An object outside a database keeps its name
  // unquoted.
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// Every line of the text, empty ones included, after the blanks; the lines joined by CR LF.
QString Indented(const QString& text, int blanks) {
  return IndentLines(text, QString(blanks, u' '), true, false);
}

// The storage clauses as CR LF lines (the storage set joins its own lines by LF).
QString StorageText(TOraStorageProperties* storage, int parts) {
  const QString clauses = storage ? storage->GetClauses(nullptr, parts) : QString();
  // An empty result stays empty, which lets PartitionText test it and add no stray line break.
  return clauses.isEmpty() ? QString() : IndentLines(clauses, QString(), true, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Partitions

TOraCommonPartition::TOraCommonPartition(TVGObject* parent) : TMetaObject(parent) {
  // The storage set exists from construction on, so loading, copying and clause writing use it
  // without a null test.
  FStorage.reset(new TOraStorageProperties(this));
}

TOraCommonPartition::~TOraCommonPartition() = default;

void TOraCommonPartition::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without bit 1 only the inherited part is read, and the fields below keep what they held
  // before, be it defaults or an earlier full reading.
  if (!(flags & 1)) return;
  FStorage->Load(query, flags);
  // Two flags per option keep three states: YES gives on = true and off = false, NO gives the
  // reverse, and NONE leaves both false. PartitionText writes a logging or compression word only
  // when one of the pair is set.
  FLogging = IsText(query, QStringLiteral("PTN_LOGGING"), "YES");
  FCompression = IsText(query, QStringLiteral("PTN_COMPRESSION"), "ENABLED");
  // NONE (a composite partition, whose subpartitions hold the segments) says neither.
  FLoggingOff = IsText(query, QStringLiteral("PTN_LOGGING"), "NO");
  FCompressionOff = IsText(query, QStringLiteral("PTN_COMPRESSION"), "DISABLED");
  FNumRows = Number(query, QStringLiteral("PTN_NUM_ROWS"));
  FSampleSize = Number(query, QStringLiteral("PTN_SAMPLE_SIZE"));
  FLastAnalyzed = DateTime(query, QStringLiteral("PTN_LAST_ANALYZED"));
  FUserStats = IsText(query, QStringLiteral("PTN_USER_STATS"), "YES");
  FGlobalStats = IsText(query, QStringLiteral("PTN_GLOBAL_STATS"), "YES");
  // The version is asked of this partition's own database, so the partition must already be
  // attached to it when loaded, or the bound stays empty.
  const bool oracle9 = IsOracle9(this);
  // The bound is an expression text; only line breaks around it are dropped.
  FHighValue = oracle9 && Has(query, QStringLiteral("PTN_HIGH_VALUE"))
                   ? query->GetString(QStringLiteral("PTN_HIGH_VALUE")).trimmed()
                   : QString();
  FHighValueLength = oracle9 ? qint32(Number(query, QStringLiteral("PTN_HIGH_VALUE_LENGTH"))) : 0;
  FIsComposite = IsText(query, QStringLiteral("PTN_COMPOSITE"), "YES");
}

void TOraCommonPartition::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraCommonPartition*>(source);
  if (!other || other == this) return;
  // The contents go into this partition's own storage set. The pointer is not shared, since each
  // partition owns its set.
  FStorage->Assign(other->FStorage.get());
  FLogging = other->FLogging;
  FCompression = other->FCompression;
  FLoggingOff = other->FLoggingOff;
  FCompressionOff = other->FCompressionOff;
  FNumRows = other->FNumRows;
  FSampleSize = other->FSampleSize;
  FLastAnalyzed = other->FLastAnalyzed;
  FUserStats = other->FUserStats;
  FGlobalStats = other->FGlobalStats;
  FHighValue = other->FHighValue;
  FHighValueLength = other->FHighValueLength;
  FIsComposite = other->FIsComposite;
}

void TOraCommonIndexPartition::LoadFromQuery(TEngQuery* query, int flags) {
  TOraCommonPartition::LoadFromQuery(query, flags);
  // The early return in the inherited reading ends only that call, so the bit has to be tested
  // again here.
  if (!(flags & 1)) return;
  FBLevel = Number(query, QStringLiteral("INDEXPTN_BLEVEL"));
  FLeafBlocks = Number(query, QStringLiteral("INDEXPTN_LEAF_BLOCKS"));
  FDistinctKeys = Number(query, QStringLiteral("INDEXPTN_DISTINCT_KEYS"));
  // This column and the next are spelled without inner underscores. The name must match the
  // query's alias exactly, because a mismatch raises nothing and just reads 0.
  FAvgLeafBlocksPerKey = Number(query, QStringLiteral("INDEXPTNAVGLEAFBLOCKSPERKEY"));
  FAvgDataBlocksPerKey = Number(query, QStringLiteral("INDEXPTNAVGDATABLOCKSPERKEY"));
  // Every other status reads as not usable, and so does a row without the column.
  FUsable = IsText(query, QStringLiteral("INDEXPTN_STATUS"), "USABLE");
  FClusteringFactor = Number(query, QStringLiteral("INDEXPTN_CLUSTERING_FACTOR"));
}

void TOraCommonIndexPartition::Assign(TObject* source) {
  TOraCommonPartition::Assign(source);
  auto* other = dynamic_cast<TOraCommonIndexPartition*>(source);
  // A source of another class has had its inherited part copied by now, and the index statistics
  // here stay unchanged.
  if (!other || other == this) return;
  FBLevel = other->FBLevel;
  FLeafBlocks = other->FLeafBlocks;
  FDistinctKeys = other->FDistinctKeys;
  FAvgLeafBlocksPerKey = other->FAvgLeafBlocksPerKey;
  FAvgDataBlocksPerKey = other->FAvgDataBlocksPerKey;
  FUsable = other->FUsable;
  FClusteringFactor = other->FClusteringFactor;
}

void TOraTablePartition::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TOraCommonPartition::TClassMethods::GetChildClasses(classes, serverVersion);
  // This declares the child class at class level, without an instance. It has to agree with the
  // item class CreateChildLists gives the list.
  classes.Add(TOraTableSubpartition::ClassRef());
}

TOraTablePartition::~TOraTablePartition() = default;

TMetaObjectList* TOraTablePartition::GetSubpartitions() {
  // The list is made on first request. CreateChildLists must fill FSubpartitions, or this getter
  // would hand out null.
  if (!FSubpartitions) CreateChildLists();
  return FSubpartitions.get();
}

void TOraTablePartition::CreateChildLists() {
  TOraCommonPartition::CreateChildLists();
  SetupChildList(true, FSubpartitions, -1, false, TOraTableSubpartitions::ClassRef(),
                 TOraTableSubpartition::ClassRef());
}

void TOraIndexPartition::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TOraCommonIndexPartition::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraIndexSubpartition::ClassRef());
}

TOraIndexPartition::~TOraIndexPartition() = default;

TMetaObjectList* TOraIndexPartition::GetSubpartitions() {
  if (!FSubpartitions) CreateChildLists();
  return FSubpartitions.get();
}

void TOraIndexPartition::CreateChildLists() {
  TOraCommonIndexPartition::CreateChildLists();
  // The index list is set up with index subpartitions, so its items carry the index statistics as
  // well as the common partition values.
  SetupChildList(true, FSubpartitions, -1, false, TOraIndexSubpartitions::ClassRef(),
                 TOraIndexSubpartition::ClassRef());
}

void TOraIndexPartition::LoadFromQuery(TEngQuery* query, int flags) {
  TOraCommonIndexPartition::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FPctDirectAccess = Number(query, QStringLiteral("INDPTN_PCT_DIRECT_ACCESS"));
  const bool oracle9 = IsOracle9(this);
  // Below server 9 both texts are cleared rather than left, so a reload cannot keep values from an
  // earlier reading.
  FDomainIndexOpStatus = oracle9 ? Text(query, QStringLiteral("INDPTN_DOMIDX_OPSTATUS")) : QString();
  FParameters = oracle9 ? Text(query, QStringLiteral("INDPTN_PARAMETERS")) : QString();
}

void TOraIndexPartition::Assign(TObject* source) {
  TOraCommonIndexPartition::Assign(source);
  auto* other = dynamic_cast<TOraIndexPartition*>(source);
  if (!other || other == this) return;
  FPctDirectAccess = other->FPctDirectAccess;
  FDomainIndexOpStatus = other->FDomainIndexOpStatus;
  FParameters = other->FParameters;
}

TOraPartKeyColumns::TOraPartKeyColumns(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

TOraSubpartKeyColumns::TOraSubpartKeyColumns(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

// ---------------------------------------------------------------------------------------------------
// Partitioning property sets

TOraCommonPartitionProps::TOraCommonPartitionProps(TVGObject* parent) : TMetaObjectProperties(parent) {
  FStorage.reset(new TOraStorageProperties(this));
}

TOraCommonPartitionProps::TOraCommonPartitionProps(TVGObject* parent, TMetaObjectList* partitions,
                                                   TMetaObjectList* keyColumns,
                                                   TMetaObjectList* subpartitionKeyColumns)
    : TOraCommonPartitionProps(parent) {
  SetLists(partitions, keyColumns, subpartitionKeyColumns);
}

TOraCommonPartitionProps::~TOraCommonPartitionProps() = default;

void TOraCommonPartitionProps::SetLists(TMetaObjectList* partitions, TMetaObjectList* keyColumns,
                                        TMetaObjectList* subpartitionKeyColumns) {
  // The pointers are borrowed and replaced without deleting the previous lists. Null is accepted:
  // the clause then simply has no names at that place.
  FPartitions = partitions;
  FKeyColumns = keyColumns;
  FSubpartitionKeyColumns = subpartitionKeyColumns;
}

void TOraCommonPartitionProps::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  // Bit 1 is forced for the storage because the property set, unlike a partition, reads its
  // columns whatever the flags say.
  FStorage->Load(query, flags | 1);
  FPartitioningType = Text(query, QStringLiteral("PTNI_PARTITIONING_TYPE"));
  FSubpartitioningType = Text(query, QStringLiteral("PTNI_SUBPARTITIONING_TYPE"));
  FPartitionCount = qint32(Number(query, QStringLiteral("PTNI_PARTITION_COUNT")));
  FSubpartitionCount = qint32(Number(query, QStringLiteral("PTNI_SUBPARTITION_COUNT")));
  FKeyCount = qint32(Number(query, QStringLiteral("PTNI_PARTITIONING_KEY_COUNT")));
  FSubKeyCount = qint32(Number(query, QStringLiteral("PTNI_SUBPARTITIONING_KEY_COUNT")));
  FLogging = IsText(query, QStringLiteral("PTNI_LOGGING"), "YES");
}

void TOraCommonPartitionProps::Assign(TObject* source) {
  TMetaObjectProperties::Assign(source);
  auto* other = dynamic_cast<TOraCommonPartitionProps*>(source);
  if (!other || other == this) return;
  // The three list pointers are not copied. A copy that was given no lists needs SetLists before
  // its clause can name partitions or keys.
  FStorage->Assign(other->FStorage.get());
  FPartitioningType = other->FPartitioningType;
  FSubpartitioningType = other->FSubpartitioningType;
  FPartitionCount = other->FPartitionCount;
  FSubpartitionCount = other->FSubpartitionCount;
  FKeyCount = other->FKeyCount;
  FSubKeyCount = other->FSubKeyCount;
  FLogging = other->FLogging;
}

QString TOraCommonPartitionProps::KeyList(TMetaObjectList* keys) {
  QStringList names;
  if (keys)
    for (int i = 0; i < keys->GetCount(); ++i) {
      auto* key = static_cast<TMetaObject*>(keys->GetItem(i));
      // Each key is quoted through its own database, and list order is key order: keys REGION and
      // SAL give "REGION, SAL" where neither name needs quotes.
      names << Quoted(key, key->GetName());
    }
  return names.join(QStringLiteral(", "));
}

QString TOraCommonPartitionProps::PartitionText(TOraCommonPartition* partition, bool first) {
  // The comma leads each partition except the first, so the list needs no trimming at its end.
  QString text = first ? QString() : QStringLiteral(",");
  text += kCRLF + QStringLiteral("PARTITION ") + Quoted(partition, partition->GetName());
  // HASH partitions have no bounds. With a high value of 100, RANGE gives " VALUES LESS
  // THAN(100)"; LIST with 'N', 'S' gives " VALUES('N', 'S')". The bound is already an SQL
  // expression, so quoting it here would change its meaning.
  if (FPartitioningType != QLatin1String("HASH")) {
    text += QStringLiteral(" VALUES");
    if (FPartitioningType == QLatin1String("RANGE")) text += QStringLiteral(" LESS THAN");
    text += u'(' + partition->GetHighValue() + u')';
  }
  // A HASH partition takes its tablespace and compression only: logging and the physical
  // attributes belong to the table there.
  const bool hash = FPartitioningType == QLatin1String("HASH");
  // Each option as the partition has it; one the catalog gives as NONE is left to the server.
  if (!hash && (partition->GetLogging() || partition->GetLoggingOff()))
    text += kCRLF + OraTableLoggingWords[partition->GetLogging()];
  // Unlike logging, compression is written for HASH partitions too. The flag itself picks the
  // word: index 0 is the off form, index 1 the on form.
  if (partition->GetCompression() || partition->GetCompressionOff())
    text += kCRLF + OraTableCompressWords[partition->GetCompression()];
  // The mask narrows a HASH partition to its tablespace; the other kinds ask for all storage
  // parts.
  if (const QString storage = StorageText(
          partition->GetStorage(), hash ? TOraStorageProperties::spTablespace : TOraStorageProperties::spAll);
      !storage.isEmpty())
    text += kCRLF + storage;
  // The count comes from the property set, not from this partition, so one value decides for the
  // whole clause whether subpartition blocks appear.
  if (FSubpartitionCount > 0) {
    QString subpartitions;
    // A class without subpartitions answers null here, while a table or index partition creates
    // its list on demand.
    if (TMetaObjectList* list = partition->GetSubpartitions())
      for (int i = 0; i < list->GetCount(); ++i) {
        auto* sub = static_cast<TOraCommonPartition*>(list->GetItem(i));
        // Each entry starts with its own line break, so the indented block opens with a line of
        // blanks only, right after the parenthesis.
        QString line = (i == 0 ? QString() : QStringLiteral(",")) + kCRLF + QStringLiteral("SUBPARTITION ") +
                       Quoted(sub, sub->GetName());
        // Only LIST subpartitions get a VALUES part; the others are described by name and
        // tablespace.
        if (FSubpartitioningType == QLatin1String("LIST"))
          line += QStringLiteral(" VALUES(") + sub->GetHighValue() + u')';
        // A subpartition's own segment: its tablespace, the one storage attribute a
        // subpartition description takes.
        if (const QString tablespace = sub->GetStorage()->GetValues().TablespaceName; !tablespace.isEmpty())
          line += QStringLiteral(" TABLESPACE ") + Quoted(sub, tablespace);
        subpartitions += line;
      }
    text += kCRLF + u'(' + Indented(subpartitions, 2) + kCRLF + u')';
  }
  return text;
}

QString TOraCommonPartitionProps::GetPartitionClause() {
  // The stored count decides, not the list's length. An owner built in memory must call
  // SetPartitionCount, or it gets no clause even with partitions in its list.
  if (FPartitionCount == 0) return QString();
  const QString locality = GetLocalityText();
  // A local index takes its partitioning from its table, so the bare word is enough and the lists
  // are not walked. Any other locality, such as GLOBAL, becomes a prefix: "GLOBAL PARTITION BY
  // RANGE (SAL)".
  if (locality == QLatin1String("LOCAL")) return locality;
  QString list;
  if (FPartitions)
    for (int i = 0; i < FPartitions->GetCount(); ++i)
      list += PartitionText(static_cast<TOraCommonPartition*>(FPartitions->GetItem(i)), i == 0);
  const QString subpartitionBy =
      FSubpartitionCount > 0 ? kCRLF + QStringLiteral("  SUBPARTITION BY %1 (%2)")
                                           .arg(FSubpartitioningType, KeyList(FSubpartitionKeyColumns))
                             : QString();
  // All five texts go in through one arg call, which replaces the markers in a single pass. With
  // chained calls, a "%1" inside a quoted name or a bound would itself be taken for a marker.
  return QStringLiteral("%1PARTITION BY %2 (%3)%4\r\n  (%5\r\n  )")
      .arg(locality.isEmpty() ? QString() : locality + u' ', FPartitioningType, KeyList(FKeyColumns),
           subpartitionBy, Indented(list, 4));
}

void TOraTablePartitionProps::LoadFromQuery(TEngQuery* query, int flags) {
  TOraCommonPartitionProps::LoadFromQuery(query, flags);
  FCompression = IsText(query, QStringLiteral("TABPTNI_COMPRESSION"), "YES");
}

void TOraTablePartitionProps::Assign(TObject* source) {
  TOraCommonPartitionProps::Assign(source);
  if (auto* other = dynamic_cast<TOraTablePartitionProps*>(source); other && other != this)
    FCompression = other->FCompression;
}

void TOraIndexPartitionProps::LoadFromQuery(TEngQuery* query, int flags) {
  TOraCommonPartitionProps::LoadFromQuery(query, flags);
  // GetPartitionClause compares this text with "LOCAL" exactly, so it is kept in the catalog's
  // upper case.
  FLocality = Text(query, QStringLiteral("INDPTNI_LOCALITY"));
  FAlignment = Text(query, QStringLiteral("INDPTNI_ALIGNMENT"));
  // This is decided by the set's own server version test, not by the IsOracle9 helper the
  // partitions use.
  FParameters = IsServerVersion(9, 0, 0, 0) ? Text(query, QStringLiteral("INDPTNI_PARAMETERS")) : QString();
}

void TOraIndexPartitionProps::Assign(TObject* source) {
  TOraCommonPartitionProps::Assign(source);
  auto* other = dynamic_cast<TOraIndexPartitionProps*>(source);
  if (!other || other == this) return;
  FLocality = other->FLocality;
  FAlignment = other->FAlignment;
  FParameters = other->FParameters;
}
