/*
 * Loads, edits and scripts Oracle clusters together with their single index. A load fills the
 * cluster's own values, its storage and its PARALLEL setting from one query row, and keeps a copy
 * of the last two as the server has them. Setters either refuse a change to an existing cluster or
 * report it as a modification. GetDefinition writes the full CREATE script from the current
 * values, while GetAlterPropertyScript compares them with the kept ones and writes only the
 * differences. After a successful save the kept storage and PARALLEL states are taken anew, so the
 * next script starts from there.
 */
#include "OraClusters.h"

#include "MetaDatabase.h"
#include "MetaField.h"
#include "ModifyList.h"
#include "OraDDLOptions.h"
#include "OraTables.h"
#include "StringProcs.h"
#include "uException.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A column the query does not have and a null one both read as an empty string, so a query may
// leave out columns without breaking the load.
QString RowValue(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  return query->FieldExists(name) && !query->FieldIsNullByName(name) ? query->GetString(name).trimmed()
                                                                     : QString();
}

// Falls back to the given value when the text is empty, is not a whole number or does not fit 32
// bits.
qint32 RowInt(TEngQuery* query, const char* column, qint32 otherwise) {
  bool ok = false;
  const qint32 value = RowValue(query, column).toInt(&ok);
  return ok ? value : otherwise;
}

// Every line of a clause (lines broken by LF or CR LF) indented by two blanks, joined by CR LF.
QString Indented(const QString& clause) {
  // For example, "a", CR LF, CR LF, "b" splits into "a" with a CR, a lone CR and "b"; the CRs are
  // cut, the blank line is dropped, and two indented lines remain. Blank input gives an empty
  // string, which callers test before adding a line break.
  QStringList lines;
  for (QString line : clause.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (!line.trimmed().isEmpty()) lines << QStringLiteral("  ") + line;
  }
  return lines.join(kCRLF);
}

// Adds the terminator only when the text does not already end with it, so a text that ends in a
// complete index definition does not get a second one.
QString WithTerminator(TMetaObject* object, QString text) {
  const QString terminator = StatementTerminatorOf(object);
  if (!text.endsWith(terminator)) text += terminator;
  return text;
}

}  // namespace

// Maps 0 to 2 to a name; any other index clears the name and returns false. LoadFromQuery hands
// this function to GetEnumIndex to go the other way, from HASH to 2, so the order of the names is
// part of the stored value's meaning.
bool OraClusterTypeName(int index, QString& name) {
  static const char* const names[] = {"DEFAULT", "INDEX", "HASH"};
  if (index < 0 || index > 2) {
    name.clear();
    return false;
  }
  name = QLatin1String(names[index]);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Cluster properties

void TOraClusterProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  // Without bit 1 in the flags the values stay as they were, so a partial load does not reset
  // them.
  if ((flags & 1) == 0) return;
  Values.RowDependencies =
      IsServerVersion(9, 0, 0, 0) && RowValue(query, "CL_DEPENDENCIES") == QLatin1String("ENABLED");
  Values.SingleTable = RowValue(query, "CL_SINGLE_TABLE") == QLatin1String("Y");
  Values.Cache = RowValue(query, "CL_CACHE") == QLatin1String("Y");
  Values.AvgBlocksPerKey = RowInt(query, "CL_AVG_BLOCKS_PER_KEY", -1);
  Values.KeySize = RowInt(query, "CL_KEY_SIZE", 0);
  Values.HashKeys = RowInt(query, "CL_HASHKEYS", -1);
  Values.HashExpression = RowValue(query, "CL_HASH_EXPRESSION");
  Values.HashFunction = RowValue(query, "CL_FUNCTION");
  const QString type = RowValue(query, "CL_CLUSTER_TYPE");
  const int index = GetEnumIndex(OraClusterTypeName, type.toUpper());
  // A kind this module does not know would be written as a different cluster: the load stops.
  if (index < 0 && !type.isEmpty())
    throw EDatabaseError(QStringLiteral("Unknown cluster type \"%1\" in column CL_CLUSTER_TYPE").arg(type));
  // Only an empty type can still be negative here; it becomes 0, the DEFAULT kind.
  Values.ClusterType = std::max(index, 0);
}

void TOraClusterProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TOraClusterProperties*>(source); other && other != this)
    Values = other->Values;
}

// ---------------------------------------------------------------------------------------------------
// Cluster

TVGObjectClass TOraCluster::TClassMethods::GetOwnerClass() const {
  return TOraClusters::ClassRef();
}

// The three property objects are made here and live as long as the cluster, so the other methods
// use them without a null check. The kept states have no such guarantee before the first
// KeepPhysical.
TOraCluster::TOraCluster(TVGObject* parent) : TMetaFieldContainer(parent) {
  FParallel.reset(static_cast<TOraParallelProperties*>(TOraParallelProperties::ClassRef()->Create(this)));
  FStorage.reset(static_cast<TOraStorageProperties*>(TOraStorageProperties::ClassRef()->Create(this)));
  FProperties.reset(static_cast<TOraClusterProperties*>(TOraClusterProperties::ClassRef()->Create(this)));
}

TOraCluster::~TOraCluster() = default;

void TOraCluster::CreateChildLists() {
  TMetaFieldContainer::CreateChildLists();
  // Both tests let the method run again: the index list is created once and registered once.
  if (!FClusterIndexes) {
    FClusterIndexes.reset(static_cast<TMetaObjectList*>(TOraClusterIndexes::ClassRef()->Create(this)));
    FClusterIndexes->SetItemClass(TOraClusterIndex::ClassRef());
  }
  if (!HasChildList(FClusterIndexes.get())) AddChildList(FClusterIndexes.get());
}

// Searches the tables of the cluster's own schema. A table counts when its cluster name matches
// and its cluster owner is empty or is the table's own owner; a table of HR that names a cluster
// of SALES does not. No schema or no table list gives false.
bool TOraCluster::HasTables() {
  TMetaObject* schema = GetNameSpace();
  TMetaObjectList* tables = schema ? schema->FindChildMetaList(TOraTable::ClassRef()) : nullptr;
  for (int i = 0; tables && i < tables->GetCount(); ++i) {
    auto* table = dynamic_cast<TOraTable*>(tables->GetItem(i));
    if (table && table->GetClusterName() == GetName() &&
        (table->GetClusterOwner().isEmpty() || table->GetClusterOwner() == table->GetOwner()))
      return true;
  }
  return false;
}

// Guards settings that only CREATE CLUSTER can give. Setters call it after their equality test, so
// writing back the same value to an existing cluster passes, and before the assignment, so a
// refused change leaves the old value.
void TOraCluster::RequireNew(const char* setting) {
  if (IsNew()) return;
  throw EDatabaseError(
      QStringLiteral("The %1 of the cluster %2 cannot be changed: it is fixed when the cluster is "
                     "created. Drop the cluster and create it again to change it.")
          .arg(QLatin1String(setting), GetDisplayName(1)));
}

void TOraCluster::SetKeySize(qint32 value) {
  if (Values().KeySize == value) return;
  // The change is reported before the value is stored: a copy that StoreOriginalState takes during
  // this call still holds the old size. The cache setter reports the same detail, so one ALTER
  // covers both settings.
  PropertyChanged(mdOraClusterSizeCache);
  FProperties->Values.KeySize = value;
}

void TOraCluster::SetCache(bool value) {
  if (Values().Cache == value) return;
  PropertyChanged(mdOraClusterSizeCache);
  FProperties->Values.Cache = value;
}

void TOraCluster::SetClusterType(int value) {
  if (Values().ClusterType == value) return;
  RequireNew("type");
  FProperties->Values.ClusterType = value;
}

void TOraCluster::SetSingleTable(bool value) {
  if (Values().SingleTable == value) return;
  RequireNew("SINGLE TABLE setting");
  PropertyChanged(1);
  FProperties->Values.SingleTable = value;
}

void TOraCluster::SetHashKeys(qint32 value) {
  if (Values().HashKeys == value) return;
  RequireNew("number of hash keys");
  PropertyChanged(1);
  FProperties->Values.HashKeys = value;
}

void TOraCluster::SetHashExpression(const QString& value) {
  if (Values().HashExpression == value) return;
  RequireNew("hash expression");
  PropertyChanged(1);
  FProperties->Values.HashExpression = value;
}

void TOraCluster::SetRowDependencies(bool value) {
  if (Values().RowDependencies == value) return;
  RequireNew("row dependency tracking");
  FProperties->Values.RowDependencies = value;
}

// Sets the baseline against which GetAlterPropertyScript compares. Calling it with unsaved changes
// in place would make them look as if the server already had them.
void TOraCluster::KeepPhysical() {
  FKeptParallel = FParallel->CreateKeeper();
  FKeptStorage = FStorage->CreateKeeper();
}

void TOraCluster::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFieldContainer::LoadFromQuery(query, flags);
  FParallel->LoadFromQuery(query, flags);
  FStorage->LoadFromQuery(query, flags);
  FProperties->LoadFromQuery(query, flags);
  // The storage setters record their change after the value is set: what the server has is kept
  // here, as loaded.
  if (flags & 1) KeepPhysical();
}

void TOraCluster::Assign(TObject* source) {
  TMetaFieldContainer::Assign(source);
  auto* other = dynamic_cast<TOraCluster*>(source);
  if (!other || other == this) return;
  FProperties->Assign(other->FProperties.get());
  FParallel->Assign(other->FParallel.get());
  FStorage->Assign(other->FStorage.get());
  // The old indexes go first because TOraClusterIndexes refuses to place an index while it holds
  // one. If either cluster has no index list yet, the target's indexes stay untouched. The kept
  // states are not copied: they describe this cluster's own server state.
  if (FClusterIndexes && other->FClusterIndexes) {
    while (FClusterIndexes->GetCount() > 0) FClusterIndexes->Delete(0);
    for (int i = 0; i < other->FClusterIndexes->GetCount(); ++i) {
      auto* index = static_cast<TMetaObject*>(TOraClusterIndex::ClassRef()->Create(FClusterIndexes.get()));
      index->Assign(other->FClusterIndexes->GetItem(i));
      FClusterIndexes->Add(index);
    }
  }
}

void TOraCluster::StoreOriginalState() {
  TMetaFieldContainer::StoreOriginalState();
  if (IsNew()) return;
  FKept = Values();
  // Fills in the kept states only when they are missing. The storage setters report a change after
  // making it, so taking them again here would record the new values as the old ones.
  if (!FKeptParallel || !FKeptStorage) KeepPhysical();
}

// Names are quoted before they are measured, so quotes count towards the width. With ID and REGION
// the width is 6: ID is followed by four padding blanks and two separating ones, and both types
// start in the same column.
void TOraCluster::GetDefinition(QString& text) {
  TMetaDatabase* database = GetDatabase();
  const auto quote = [database](const QString& name) {
    return database ? database->QuoteIdentifier(name) : name;
  };
  // The key columns, names padded to the longest.
  QStringList names, types;
  TMetaObjectList* fields = GetFields();
  int width = 0;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (!field || field->IsDeleted()) continue;
    QString type;
    field->GetTypeText(type);
    names << quote(field->GetName());
    types << type;
    width = std::max(width, int(names.back().size()));
  }
  QStringList columns;
  for (int i = 0; i < names.size(); ++i)
    columns << QStringLiteral("    ") + names[i].leftJustified(width, u' ') + QStringLiteral("  ") + types[i];
  text =
      QStringLiteral("CREATE CLUSTER %1 (%2)")
          .arg(GetDisplayName(1), kCRLF + columns.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n  "));
  const TOraClusterProperties::TValues& v = Values();
  QStringList options;
  // A size of 0, which is also what a missing column loads as, writes no SIZE clause. A hash
  // cluster with size 512, a single table and 100 keys gives SIZE 512, SINGLE TABLE and HASHKEYS
  // 100, each on its own line.
  if (v.KeySize >= 1) options << QStringLiteral("SIZE %1").arg(v.KeySize);
  if (v.ClusterType == octIndex) options << QStringLiteral("INDEX");
  if (v.ClusterType == octHash) {
    if (v.SingleTable) options << QStringLiteral("SINGLE TABLE");
    options << QStringLiteral("HASHKEYS %1").arg(v.HashKeys);
    if (!v.HashExpression.isEmpty()) options << QStringLiteral("HASH IS %1").arg(v.HashExpression);
  }
  for (const QString& option : options) text += QStringLiteral("\r\n  ") + option;
  const QString storage = Indented(FStorage->GetClauses(nullptr, TOraStorageProperties::spAll));
  if (!storage.isEmpty()) text += kCRLF + storage;
  const QString parallel = FParallel->GetParallelClause(nullptr);
  if (!parallel.isEmpty()) text += QStringLiteral("\r\n  ") + parallel;
  if (IsServerVersion(9, 0, 0, 0))
    text += QStringLiteral("\r\n  ") + OraClusterRowDependenciesWords[v.RowDependencies];
  text += QStringLiteral("\r\n  ") + OraClusterCacheWords[v.Cache];
  // CREATE CLUSTER has to be closed before the index definitions follow, since each of them is a
  // statement of its own.
  text = WithTerminator(this, text);
  QStringList indexes;
  for (int i = 0; FClusterIndexes && i < FClusterIndexes->GetCount(); ++i) {
    auto* index = dynamic_cast<TMetaObject*>(FClusterIndexes->GetItem(i));
    if (!index || index->IsDeleted()) continue;
    QString definition;
    index->GetDefinition(definition);
    if (!definition.isEmpty()) indexes << definition;
  }
  if (!indexes.isEmpty())
    text = WithTerminator(this, text + QStringLiteral("\r\n\r\n") + indexes.join(QStringLiteral("\r\n\r\n")));
}

void TOraCluster::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaFieldContainer::GetAlterPropertyScript(item, text);
  // Text already written by the base class is final, and without an item there is nothing to
  // compare.
  if (!text.isEmpty() || !item) return;
  QStringList clauses;
  switch (item->Detail) {
    case 9:
      throw EDatabaseError(
          QStringLiteral("The tablespace of the cluster %1 cannot be changed: it is fixed when the "
                         "cluster is created.")
              .arg(GetDisplayName(1)));
    case 111:
      clauses << FStorage->GetClauses(FKeptStorage.get(),
                                      TOraStorageProperties::spPhysical | TOraStorageProperties::spStorage);
      break;
    case 119: {
      // Against the values as loaded: back to 1/1 is NOPARALLEL.
      const auto* kept = dynamic_cast<TOraParallelPropertiesKeeper*>(FKeptParallel.get());
      // A missing kept state counts as a change. Loaded as 4/1 and still 4/1, nothing is written;
      // now 1/1 gives NOPARALLEL; now 8/1 takes its clause from GetParallelClause.
      const bool same =
          kept && kept->Degree == FParallel->GetDegree() && kept->Instances == FParallel->GetInstances();
      if (!same) {
        if (FParallel->GetDegree() == 1 && FParallel->GetInstances() == 1)
          clauses << QStringLiteral("NOPARALLEL");
        else
          clauses << FParallel->GetParallelClause(FKeptParallel.get());
      }
      break;
    }
    case mdOraClusterSizeCache:
      // Size and cache are each compared with the loaded value. From 512 to 1024 with the cache
      // unchanged, only SIZE 1024 is written; a size lowered to 0 writes no clause.
      if (Values().KeySize != FKept.KeySize && Values().KeySize >= 1)
        clauses << QStringLiteral("SIZE %1").arg(Values().KeySize);
      if (Values().Cache != FKept.Cache) clauses << OraClusterCacheWords[Values().Cache];
      break;
    default:
      return;
  }
  // Reached also when no clause came out, for example after a value was changed and set back: the
  // item then counts as handled and the text stays empty. An unknown detail has returned before
  // this and stays unhandled.
  if (TModifyList* changes = GetModifyList()) changes->MarkDetailHandled(item->Detail);
  item->Handled = true;
  const QString body = Indented(clauses.join(u'\n'));
  if (!body.isEmpty())
    text = QStringLiteral("ALTER CLUSTER %1\r\n").arg(GetDisplayName(1)) + body + StatementTerminatorOf(this);
}

bool TOraCluster::SaveChanges(bool refreshAfter) {
  const bool saved = TMetaFieldContainer::SaveChanges(refreshAfter);
  // Only a successful save moves the baseline; after a failed one the differences are still there
  // for the next script.
  if (saved && !IsNew()) KeepPhysical();
  return saved;
}

// ---------------------------------------------------------------------------------------------------
// Cluster index

TVGObjectClass TOraClusterIndex::TClassMethods::GetOwnerClass() const {
  return TOraClusterIndexes::ClassRef();
}

// Climbs through the parents, since the index list lies between index and cluster. An index
// outside any cluster gives null.
TOraCluster* TOraClusterIndex::GetCluster() {
  for (TVGObject* up = GetDirectParent(); up; up = up->GetDirectParent())
    if (auto* cluster = dynamic_cast<TOraCluster*>(up)) return cluster;
  return nullptr;
}

namespace {

// The index's own owner comes first, then the cluster's owner, then the cluster's schema name. The
// result is empty when none of them is known, and both name methods then use the inherited form.
QString ClusterSchema(TOraClusterIndex* index) {
  QString schema = index->GetOwner();
  if (TOraCluster* cluster = schema.isEmpty() ? index->GetCluster() : nullptr) {
    schema = cluster->GetOwner();
    if (schema.isEmpty()) cluster->GetSchemaName(schema);
  }
  return schema;
}

}  // namespace

QString TOraClusterIndex::GetDisplayName(int mode) {
  TMetaDatabase* database = GetDatabase();
  const QString schema = ClusterSchema(this);
  if (mode == 0 || !database || schema.isEmpty()) return TOraIndex::GetDisplayName(mode);
  QString name;
  database->GetObjectSQLName(this, false, name);
  return database->QuoteIdentifier(schema) + u'.' + name;
}

QString TOraClusterIndex::GetQualifiedName() {
  const QString schema = ClusterSchema(this);
  return schema.isEmpty() ? TOraIndex::GetQualifiedName() : QualifyName(schema, GetName());
}

// ALTER INDEX takes the new name without a schema, so only the name itself is quoted; without a
// database it is written as it is.
void TOraClusterIndex::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  text = QStringLiteral("ALTER INDEX %1 RENAME TO %2")
             .arg(GetDisplayName(1), database ? database->QuoteIdentifier(GetName()) : GetName()) +
         StatementTerminatorOf(this);
}

TVGObject* TOraClusterIndexes::PlaceObject(TVGObject* object, bool rename, int index) {
  // Checked before the base class touches the list, so a refused index leaves it unchanged.
  if (GetCount() > 0) {
    TMetaObject* cluster = GetOwnerObject();
    throw EDatabaseError(QStringLiteral("The cluster %1 already has its index: a cluster has at most one")
                             .arg(cluster ? cluster->GetDisplayName(1) : QString()));
  }
  return TMetaObjectList::PlaceObject(object, rename, index);
}
