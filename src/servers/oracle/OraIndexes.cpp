/*
 * Models an Oracle index: loads it from a catalog row, keeps its conflicting options apart, and
 * writes the SQL that creates, alters, rebuilds, renames or drops it. TOraIndex delegates
 * parallelism, storage, statistics and attributes to objects it owns, and partitioning to one that
 * exists only where the edition allows it. Its setters report a change before storing it, while
 * loading writes most fields directly. ClearModifications saves the current state to a keeper, and
 * RebuildClause compares with such a keeper to write the differences. GetDefinition builds a whole
 * CREATE INDEX, whereas GetAlterPropertyScript answers one change item and marks the changes its
 * statement covers.
 */
#include "OraIndexes.h"

#include "MetaTable.h"
#include "OraDDLOptions.h"
#include "OraObjects.h"
#include "StringProcs.h"
#include "uException.h"

#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The position of a text is its oit value, in both directions of the conversion: an entry inserted
// in the middle would shift the types after it.
const char* const kIndexTypeTexts[] = {
    "NORMAL", "BITMAP", "FUNCTION-BASED NORMAL", "FUNCTION-BASED BITMAP", "DOMAIN", "IOT - TOP", "CLUSTER"};

bool Has(TEngQuery* query, const char* column) {
  return query->FieldExists(QLatin1String(column));
}

// A missing column and a NULL both give an empty string, so one loader can read catalog rows with
// different sets of columns.
QString Text(TEngQuery* query, const char* column, bool trimmed = true) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QString();
  return trimmed ? query->GetString(name).trimmed() : query->GetString(name);
}

// Empty text, text that is no whole number and a value beyond 32 bits all fail in toInt and give
// the default.
qint32 Number(TEngQuery* query, const char* column, qint32 defaultValue) {
  bool ok = false;
  const qint32 value = Text(query, column).toInt(&ok);
  return ok ? value : defaultValue;
}

// Every line after the blanks, joined by CR LF.
QString Indented(const QString& text, int blanks) {
  return IndentLines(text, QString(blanks, u' '), true, false);
}

void AddLine(QStringList& lines, const QString& line) {
  if (!line.isEmpty()) lines << line;
}

}  // namespace

// An unknown text also gives oitNormal, so the result alone does not show whether the text was
// recognised. LoadFromQuery converts the type back to text and compares to find out.
int OraIndexTypeFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  for (int i = 0; i < int(std::size(kIndexTypeTexts)); ++i)
    if (trimmed.compare(QLatin1String(kIndexTypeTexts[i]), Qt::CaseInsensitive) == 0) return i;
  return oitNormal;
}

QString OraIndexTypeText(int type) {
  return type >= 0 && type < int(std::size(kIndexTypeTexts)) ? QLatin1String(kIndexTypeTexts[type])
                                                             : QString();
}

// ---------------------------------------------------------------------------------------------------
// Attributes

TVGObjectKeeperClass TOraIndexAttributes::TClassMethods::GetKeeperClass() const {
  // SaveToKeeper and LoadFromKeeper cast to this same class and do nothing beyond the base part
  // for a keeper of another one.
  return TVGObjectKeeperClass::Of<TOraIndexAttributesKeeper>();
}

void TOraIndexAttributes::SetReverse(bool value) {
  // An equal value returns here, so it records no change and does not touch the index. Only
  // switching on reaches the owner, which then drops the options that exclude a reverse key;
  // switching off has no further effect.
  if (FReverse == value) return;
  RecordChange(mdOraIndexReverse);
  FReverse = value;
  if (value)
    if (auto* index = dynamic_cast<TOraIndex*>(GetOwnerObject())) index->ReverseSwitchedOn();
}

void TOraIndexAttributes::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  if (Has(query, "IND_LOGGING")) FLogging = Text(query, "IND_LOGGING") == QLatin1String("YES");
  // -1 stands for no compression, 0 for compression without a stated prefix length, and a positive
  // number for that many leading columns. ENABLED with a prefix length of 2 gives 2, later written
  // as COMPRESS 2; ENABLED without a readable length gives 0.
  FCompressedColumns =
      Text(query, "IND_COMPRESSION") == QLatin1String("ENABLED") ? Number(query, "IND_PREFIX_LENGTH", 0) : -1;
}

void TOraIndexAttributes::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  auto* other = dynamic_cast<TOraIndexAttributes*>(source);
  if (!other || other == this) return;
  // The values go through the setters rather than straight into the fields; for the reverse flag
  // this means that a difference is recorded as a change of this object.
  SetCompressedColumns(other->FCompressedColumns);
  SetLogging(other->FLogging);
  SetOnline(other->FOnline);
  SetNotSorted(other->FNotSorted);
  SetReverse(other->FReverse);
  SetComputeStatistic(other->FComputeStatistic);
}

void TOraIndexAttributes::SaveToKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TOraIndexAttributesKeeper*>(keeper);
  if (!kept) return;
  kept->Logging = FLogging;
  kept->CompressedColumns = FCompressedColumns;
  kept->ComputeStatistic = FComputeStatistic;
  kept->NotSorted = FNotSorted;
  kept->Online = FOnline;
  kept->Reverse = FReverse;
}

void TOraIndexAttributes::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TOraIndexAttributesKeeper*>(keeper);
  if (!kept) return;
  SetCompressedColumns(kept->CompressedColumns);
  SetLogging(kept->Logging);
  SetOnline(kept->Online);
  SetNotSorted(kept->NotSorted);
  SetReverse(kept->Reverse);
  SetComputeStatistic(kept->ComputeStatistic);
}

// ---------------------------------------------------------------------------------------------------
// Index

TVGObjectKeeperClass TOraIndex::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TOraIndexKeeper>();
}

void TOraIndex::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaIndex::TClassMethods::GetChildClasses(classes, serverVersion);
  // Only classes the base has not listed are added, so none appears twice.
  for (TVGObjectClass cls :
       {TOraIndexPartition::ClassRef(), TOraPartKeyColumn::ClassRef(), TOraSubpartKeyColumn::ClassRef()})
    if (!classes.Contains(cls)) classes.Add(cls);
}

TOraIndex::TOraIndex(TVGObject* parent) : TMetaIndex(parent) {
  // Each part gets the index as its owner; TOraIndexAttributes::SetReverse finds its way back
  // through that link. The methods below use these four without a null check, so they must exist
  // for the whole life of the index.
  FParallel.reset(new TOraParallelProperties(this));
  FStorage.reset(new TOraIndexStorageProperties(this));
  FStatistic.reset(new TOraIndexStatistic(this));
  FAttributes.reset(new TOraIndexAttributes(this));
}

TOraIndex::~TOraIndex() = default;

void TOraIndex::CreateChildLists() {
  TMetaIndex::CreateChildLists();
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  // An Express edition partitions nothing.
  const bool partitioning = !database || !database->IsExpressEdition();
  SetupChildList(partitioning, FPartitions, -1, false, TOraIndexPartitions::ClassRef(),
                 TOraIndexPartition::ClassRef());
  SetupChildList(partitioning, FPartKeyColumns, -1, false, TOraPartKeyColumns::ClassRef(),
                 TOraPartKeyColumn::ClassRef());
  SetupChildList(partitioning, FSubpartKeyColumns, -1, false, TOraSubpartKeyColumns::ClassRef(),
                 TOraSubpartKeyColumn::ClassRef());
  // The properties work on the three lists made above, so they can only be created after them. A
  // null FPartitionProps is how the other methods see that the index has no partitioning; a
  // repeated call keeps the existing object.
  if (partitioning && !FPartitionProps)
    FPartitionProps.reset(new TOraIndexPartitionProps(this, FPartitions.get(), FPartKeyColumns.get(),
                                                      FSubpartKeyColumns.get()));
  else if (!partitioning)
    FPartitionProps.reset();
}

bool TOraIndex::IsOracle11() {
  // Without an Oracle database this is false, so no visibility clause or statement is written.
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  return database && database->IsOracle11();
}

void TOraIndex::SetIndexType(int value) {
  if (FIndexType == value) return;
  // The pattern of the setters here: an equal value reports nothing, and a change is reported
  // while the field still holds the old value.
  PropertyChanged(mdOraIndexType);
  FIndexType = value;
}

void TOraIndex::SetBitmap(bool value) {
  if (FBitmap == value) return;
  PropertyChanged(mdOraIndexBitmap);
  FBitmap = value;
  // Runs after the field is set, and only for true. That ends the chain: SetBitmap(true) calls
  // SetDomain(false), which stores its value and switches nothing else.
  if (value) BitmapSwitchedOn();
}

void TOraIndex::SetDomain(bool value) {
  if (FDomain == value) return;
  PropertyChanged(mdOraIndexDomain);
  FDomain = value;
  if (value) DomainSwitchedOn();
}

void TOraIndex::SetInvisible(bool value) {
  if (FInvisible == value) return;
  PropertyChanged(mdOraIndexInvisible);
  FInvisible = value;
}

void TOraIndex::SetIndexTypeOwner(const QString& value) {
  if (FIndexTypeOwner == value) return;
  PropertyChanged(mdOraIndexTypeOwner);
  FIndexTypeOwner = value;
}

void TOraIndex::SetIndexTypeName(const QString& value) {
  if (FIndexTypeName == value) return;
  PropertyChanged(mdOraIndexTypeName);
  FIndexTypeName = value;
}

void TOraIndex::SetParameters(const QString& value) {
  if (FParameters == value) return;
  PropertyChanged(mdOraIndexParameters);
  FParameters = value;
}

// A bitmap index can be neither unique nor a key, nor have a reverse or domain form, so the kind
// goes back to plain and the other two options are switched off.
void TOraIndex::BitmapSwitchedOn() {
  SetIndexKind(ikPlain);
  FAttributes->SetReverse(false);
  SetDomain(false);
}

void TOraIndex::DomainSwitchedOn() {
  SetIndexKind(ikPlain);
  SetBitmap(false);
}

// The counterpart for a reverse key, called from the attributes object once its flag is already
// true. The SetReverse(false) in BitmapSwitchedOn does not come back here, so the two cannot call
// each other in a circle.
void TOraIndex::ReverseSwitchedOn() {
  SetIndexKind(ikPlain);
  SetBitmap(false);
  SetDomain(false);
}

// The opposite direction: a new key or unique kind wins over the options. It only switches off,
// and switching off never calls SetIndexKind, so the kind that has just been set is not put back
// to plain.
void TOraIndex::KindBecameConstraintOrUnique() {
  SetBitmap(false);
  SetDomain(false);
  FAttributes->SetReverse(false);
}

void TOraIndex::DoPrimaryChanged() {
  TMetaIndex::DoPrimaryChanged();
  // Acts only when the flag has become true; an index that stops being primary keeps its options
  // as they are. The two methods below follow the same rule.
  if (IsPrimary()) KindBecameConstraintOrUnique();
}

void TOraIndex::DoUniqueChanged() {
  TMetaIndex::DoUniqueChanged();
  if (IsUnique()) KindBecameConstraintOrUnique();
}

void TOraIndex::DoUniqueConstraintChanged() {
  TMetaIndex::DoUniqueConstraintChanged();
  if (IsUniqueConstraint()) KindBecameConstraintOrUnique();
}

bool TOraIndex::CanBeBitmap() {
  return !IsPrimary() && CanBeUnique() && !IsUnique();
}

bool TOraIndex::CanBeReverse() {
  // Refused only while the bitmap option is on and also allowed; a bitmap flag on an index that
  // cannot be a bitmap does not count.
  return !CanBeBitmap() || !FBitmap;
}

bool TOraIndex::CanBeInvisible() {
  return IsOracle11();
}

QString TOraIndex::GetQualifiedName() {
  QString schema = GetOwner();
  // An index without an owner of its own takes the schema name that GetSchemaName supplies.
  if (schema.isEmpty()) GetSchemaName(schema);
  return QualifyName(schema, GetName());
}

QString TOraIndex::GetDisplayName(int mode) {
  TMetaDatabase* database = GetDatabase();
  if (!database) return TMetaIndex::GetDisplayName(mode);
  QString name;
  database->GetObjectSQLName(this, false, name);
  // Mode 0 gives the bare name. Other modes put the quoted schema before it when one is known; the
  // statements below ask for mode 1, so they do not depend on the current schema of the session.
  if (mode == 0) return name;
  QString schema = GetOwner();
  if (schema.isEmpty()) GetSchemaName(schema);
  return schema.isEmpty() ? name : database->QuoteIdentifier(schema) + u'.' + name;
}

bool TOraIndex::BelongsToIndexOrganizedTable() {
  // Either sign is enough: the type read from the catalog, or the parent table saying that it is
  // index-organized.
  if (FIndexType == oitIOTTop) return true;
  auto* owner = dynamic_cast<IOraIndexOrganized*>(GetParentObject());
  return owner && owner->IsIndexOrganized();
}

bool TOraIndex::UsesTableStorage() {
  auto* storable = dynamic_cast<IStorable*>(GetParentObject());
  if (!storable || !storable->GetStorageProperties()) return false;
  // Storage that is empty or equal to that of the parent counts as the table's, and
  // GetPhysicalOptions then writes no storage clauses. A parent without storage properties gives
  // false, so the index states its own.
  return FStorage->IsEmpty() || FStorage->IsSameAs(storable->GetStorageProperties());
}

QString TOraIndex::GetPhysicalOptions() {
  // The index of an index-organized table is the table itself, so its physical options are not
  // written with the index.
  if (BelongsToIndexOrganizedTable()) return QString();
  QStringList lines;
  AddLine(lines, FParallel->GetParallelClause(nullptr));
  // 0 gives COMPRESS, 2 gives COMPRESS 2, and a negative number writes nothing, since a new index
  // is uncompressed unless told otherwise.
  const qint32 compressed = FAttributes->GetCompressedColumns();
  if (compressed == 0)
    lines << QStringLiteral("COMPRESS");
  else if (compressed > 0)
    lines << QStringLiteral("COMPRESS %1").arg(compressed);
  if (FAttributes->GetOnline()) lines << QStringLiteral("ONLINE");
  if (FAttributes->GetComputeStatistic()) lines << QStringLiteral("COMPUTE STATISTICS");
  if (FAttributes->GetReverse()) lines << OraIndexReverseWords[true];
  // Only the switched-off state is written when creating an index. RebuildClause, in contrast,
  // must be able to write both words, because there the old state may be either.
  if (!FAttributes->GetLogging()) lines << OraIndexLoggingWords[false];
  if (!UsesTableStorage()) {
    const QString storage = FStorage->GetClauses(nullptr, TOraStorageProperties::spAll);
    if (!storage.isEmpty()) lines << IndentLines(storage, QString(), true, false);
  }
  return lines.join(kCRLF);
}

QString TOraIndex::DomainClause() {
  // Raised before any text is built: INDEXTYPE IS without a name would not be a valid statement.
  if (FIndexTypeName.isEmpty())
    throw Exception(QStringLiteral("The domain index %1 has no index type: it cannot be written without one.")
                        .arg(GetDisplayName(1)));
  TMetaDatabase* database = GetDatabase();
  const auto quote = [database](const QString& name) {
    return database ? database->QuoteIdentifier(name) : name;
  };
  QStringList lines;
  // Owner and name are quoted separately, so the dot between them stays a separator. Without an
  // owner the bare name is left for the server to resolve.
  lines << QStringLiteral("INDEXTYPE IS ") + (FIndexTypeOwner.isEmpty()
                                                  ? quote(FIndexTypeName)
                                                  : quote(FIndexTypeOwner) + u'.' + quote(FIndexTypeName));
  AddLine(lines, FParallel->GetParallelClause(nullptr));
  if (!FParameters.isEmpty())
    lines << QStringLiteral("PARAMETERS ('%1')")
                 .arg(database ? database->QuoteStringLiteral(FParameters)
                               : QString(FParameters).replace(u'\'', QStringLiteral("''")));
  return lines.join(kCRLF);
}

void TOraIndex::GetIndexOptionsClause(QString& text) {
  QStringList lines;
  // A domain index takes its index type and parameters in place of the physical options;
  // compression, reverse and storage clauses do not appear with it. An index that backs a
  // constraint takes the physical options.
  if (IsDomainIndex() && !IsConstraint())
    lines << DomainClause();
  else
    AddLine(lines, GetPhysicalOptions());
  if (FPartitionProps) AddLine(lines, FPartitionProps->GetPartitionClause());
  // Left out for a constraint, where GetDefinition adds a separate ALTER INDEX statement after the
  // key instead.
  if (FInvisible && !IsConstraint() && IsOracle11()) lines << QStringLiteral("INVISIBLE");
  // A key's index options follow USING INDEX, which a key may also name without options when its
  // index keeps storage of its own.
  if (IsConstraint() && (!lines.isEmpty() || !UsesTableStorage()))
    lines.prepend(QStringLiteral("USING INDEX"));
  text = lines.join(kCRLF);
}

void TOraIndex::GetIndexTypeKeyword(QString& text) {
  // Unique is tested before bitmap because CREATE INDEX takes only one of the two words. Other
  // indexes, domain indexes included, get no keyword.
  if (IsUnique())
    text = QStringLiteral("UNIQUE");
  else if (FBitmap)
    text = QStringLiteral("BITMAP");
  else
    text.clear();
}

void TOraIndex::GetOnTargetKeyword(QString& text) {
  // The parent decides: an index under a cluster is created ON CLUSTER, and an empty text means an
  // ordinary table. GetDefinition also uses this answer to leave out the column list.
  text = dynamic_cast<TOraCluster*>(GetParentObject()) ? QStringLiteral("CLUSTER") : QString();
}

QString TOraIndex::GetVisibilityStatement() {
  // Empty below Oracle 11, which has no invisible indexes; callers test for that before they
  // append the statement.
  if (!IsOracle11()) return QString();
  QString text =
      QStringLiteral("ALTER INDEX %1 %2")
          .arg(GetDisplayName(1), FInvisible ? QStringLiteral("INVISIBLE") : QStringLiteral("VISIBLE"));
  const QString terminator = StatementTerminatorOf(this);
  // Guards against a doubled terminator when the text already ends with it.
  if (!text.endsWith(terminator)) text += terminator;
  return text;
}

void TOraIndex::GetDefinition(QString& text) {
  // A primary or unique key is written by the base class as a constraint, and its index options
  // come in as USING INDEX. Visibility is no part of that text, so an invisible index needs a
  // second statement, set off by a blank line.
  if (IsConstraint()) {
    TMetaIndex::GetDefinition(text);
    if (FInvisible) {
      const QString visibility = GetVisibilityStatement();
      if (!visibility.isEmpty()) text += kCRLF + kCRLF + visibility;
    }
    return;
  }
  TMetaObject* owner = GetParentObject();
  VG_ASSERT(owner != nullptr, "OraIndexes: an index is defined on its table");
  if (!FUnknownIndexType.isEmpty())
    throw Exception(QStringLiteral("The index %1 is of the type %2, which cannot be written.")
                        .arg(GetDisplayName(1), FUnknownIndexType));
  // The catalog names an expression of a function-based index by the hidden column the server made
  // for it; that name would make another index.
  if (FIndexType == oitFunctionBasedNormal || FIndexType == oitFunctionBasedBitmap)
    if (TMetaIndexParts* parts = GetColumns())
      for (int i = 0; i < parts->GetCount(); ++i) {
        // A part named SYS_NC00012$ that is not marked as an expression stops the script.
        // TOraIndexPart::LoadFromQuery replaces the name and sets the mark when the row holds an
        // expression, so parts with a known expression pass.
        TMetaIndexPart* part = parts->GetPart(i);
        if (!part->IsExpression() &&
            QRegularExpression(QStringLiteral("^SYS_NC\\d+\\$$")).match(part->GetName()).hasMatch())
          throw Exception(QStringLiteral("The function-based index %1 names the hidden column %2: its "
                                         "expression is not known, so the index cannot be written.")
                              .arg(GetDisplayName(1), part->GetName()));
      }
  // The index is made in its own schema, which need not be the session's.
  QString typeKeyword, onTarget, columns, options;
  GetIndexTypeKeyword(typeKeyword);
  GetOnTargetKeyword(onTarget);
  // A cluster index covers the cluster key and names no columns.
  if (onTarget.isEmpty()) GetColumnListText(columns);
  GetIndexOptionsClause(options);
  // The blank belongs to the keyword: "BITMAP " gives CREATE BITMAP INDEX, and an empty keyword
  // gives CREATE INDEX without a double blank.
  if (!typeKeyword.isEmpty()) typeKeyword += u' ';
  if (!onTarget.isEmpty()) onTarget += u' ';
  // All four texts go into a single arg call, which fills the places in one pass: a quoted name
  // that itself contains %3 or %4 is left alone. Chained calls would replace it.
  text = QStringLiteral("CREATE %1INDEX %2\r\n  ON %3%4")
             .arg(typeKeyword, GetDisplayName(1), onTarget, owner->GetDisplayName(1));
  if (onTarget.isEmpty()) text += QStringLiteral("\r\n  (%1)").arg(columns);
  if (!options.isEmpty()) text += kCRLF + Indented(options, 2);
  text += StatementTerminatorOf(this);
}

QString TOraIndex::RebuildClause() {
  // The state to compare with. Without it there is nothing to leave out as unchanged, and settings
  // such as reverse, compression and logging are all written.
  TOraIndexKeeper* kept = Kept();
  QStringList parts;
  // Compared with the kept value so that both directions can be written: the word is chosen by the
  // present flag, whether reverse has been switched on or off.
  if (!kept || kept->Attributes.Reverse != FAttributes->GetReverse())
    parts << OraIndexReverseWords[FAttributes->GetReverse()];
  AddLine(parts, FParallel->GetParallelClause(kept ? &kept->Parallel : nullptr));
  if (const QString storage =
          FStorage->GetClauses(kept ? &kept->Storage : nullptr, TOraStorageProperties::spAll);
      !storage.isEmpty())
    parts << IndentLines(storage, QString(), true, false);
  if (!kept || kept->Parameters != FParameters) {
    TMetaDatabase* database = GetDatabase();
    parts << QStringLiteral("PARAMETERS ('%1')")
                 .arg(database ? database->QuoteStringLiteral(FParameters)
                               : QString(FParameters).replace(u'\'', QStringLiteral("''")));
  }
  // ONLINE and COMPUTE STATISTICS say how the rebuild is carried out, so they are written whenever
  // they are set, not only when they have changed.
  if (FAttributes->GetOnline()) parts << QStringLiteral("ONLINE");
  if (FAttributes->GetComputeStatistic()) parts << QStringLiteral("COMPUTE STATISTICS");
  const qint32 compressed = FAttributes->GetCompressedColumns();
  // Going from -1 to 2 with nothing else changed or set gives REBUILD COMPRESS 2; going back from
  // 2 to -1 must say NOCOMPRESS, since silence would leave the compression in place.
  if (!kept || kept->Attributes.CompressedColumns != compressed)
    parts << (compressed < 0    ? QStringLiteral("NOCOMPRESS")
              : compressed == 0 ? QStringLiteral("COMPRESS")
                                : QStringLiteral("COMPRESS %1").arg(compressed));
  if (!kept || kept->Attributes.Logging != FAttributes->GetLogging())
    parts << OraIndexLoggingWords[FAttributes->GetLogging()];
  return parts.isEmpty() ? QString() : QStringLiteral("REBUILD ") + parts.join(kCRLF);
}

void TOraIndex::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaIndex::GetAlterPropertyScript(item, text);
  // A text from the base class means that the item is already handled. Nothing is marked as
  // applied here in that case.
  if (!text.isEmpty() || !item) return;
  QString clause;
  switch (item->Detail) {
    case 9:
    case 111:
    case mdOraIndexComputeStatistic:
    case mdOraIndexOnline:
    case mdOraIndexReverse:
    case mdOraIndexCompression:
    case mdOraIndexLogging:
    case mdOraIndexParameters:
      // One REBUILD carries all the settings of this group, whichever of them the item names. All
      // are marked as applied together, so that the next item of the group does not lead to a
      // second rebuild of the same index.
      clause = RebuildClause();
      for (int detail :
           {9, 111, int(mdOraIndexComputeStatistic), int(mdOraIndexOnline), int(mdOraIndexReverse),
            int(mdOraIndexCompression), int(mdOraIndexLogging), int(mdOraIndexParameters)})
        MarkChangesApplied(detail);
      // The rebuild carries a changed PARALLEL setting too.
      if (!FParallel->GetParallelClause(Kept() ? &Kept()->Parallel : nullptr).isEmpty())
        MarkChangesApplied(119);
      break;
    case 119:
      // A change of the parallel setting alone needs no rebuild: ALTER INDEX takes the clause
      // directly.
      clause = FParallel->GetParallelClause(Kept() ? &Kept()->Parallel : nullptr);
      MarkChangesApplied(119);
      break;
    case mdOraIndexInvisible:
      if (IsOracle11()) clause = FInvisible ? QStringLiteral("INVISIBLE") : QStringLiteral("VISIBLE");
      // Marked even below Oracle 11, where no statement can be written for it, so the change does
      // not stay pending.
      MarkChangesApplied(mdOraIndexInvisible);
      break;
    default:
      break;
  }
  // With no clause the text stays empty, which tells the caller that this item needs no statement;
  // a bare ALTER INDEX would be invalid.
  if (clause.isEmpty()) return;
  text = QStringLiteral("ALTER INDEX %1\r\n").arg(GetDisplayName(1)) + Indented(clause, 2) +
         StatementTerminatorOf(this);
}

bool TOraIndex::NeedsRecreate() {
  // These changes alter what the index is, and the index has to be made anew for them. Parameters,
  // compression, logging and visibility are not in the list because GetAlterPropertyScript can
  // change them in place.
  return TMetaIndex::NeedsRecreate() ||
         HasAnyChangeOf({1, int(mdOraIndexReverse), int(mdOraIndexType), int(mdOraIndexTypeOwner),
                         int(mdOraIndexTypeName), int(mdOraIndexBitmap), int(mdOraIndexDomain)});
}

void TOraIndex::GetRenameScript(QString& text) {
  TMetaIndex::GetRenameScript(text);
  if (!text.isEmpty()) return;
  TMetaDatabase* database = GetDatabase();
  text = QStringLiteral("ALTER INDEX %1\r\n  RENAME TO %2")
             .arg(GetDisplayName(1), database ? database->QuoteIdentifier(GetName()) : GetName()) +
         StatementTerminatorOf(this);
}

void TOraIndex::GetDropIndexScript(bool, QString& text) {
  text = QStringLiteral("DROP INDEX %1").arg(GetDisplayName(1)) + StatementTerminatorOf(this);
}

void TOraIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  // A loaded index gets its lists after its row: the partitioning set must be there to read it.
  if (!FPartitionProps) CreateChildLists();
  if (FPartitionProps) FPartitionProps->Load(query, flags);
  // A row of the short list form has none of these columns: the defaults stand then.
  if (Has(query, "PP_DEGREE")) FParallel->Load(query, flags);
  FStorage->Load(query, flags);
  if (Has(query, "IND_NUM_ROWS")) FStatistic->Load(query, flags);
  FAttributes->Load(query, flags);
  if (flags & 1) {
    auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
    // A reverse-key index is NORMAL/REV (FUNCTION-BASED NORMAL/REV); a domain index over an
    // expression FUNCTION-BASED DOMAIN.
    const QString typeText = Text(query, "IND_INDEX_TYPE").toUpper();
    // "FUNCTION-BASED NORMAL/REV" loses its last four characters and is found as FUNCTION-BASED
    // NORMAL, with reversed true. The suffix has to go before the lookup, which compares whole
    // texts.
    QString known = typeText;
    const bool reversed = known.endsWith(QLatin1String("/REV"));
    if (reversed) known.chop(4);
    if (known == QLatin1String("FUNCTION-BASED DOMAIN")) known = OraIndexTypeText(oitDomain);
    FIndexType = OraIndexTypeFromText(known);
    // A type outside the table, such as LOB, has come back as oitNormal, whose text differs from
    // LOB; the text of the row is then kept and GetDefinition refuses to write the index. An empty
    // type counts as NORMAL and is not unknown.
    FUnknownIndexType = !known.isEmpty() && OraIndexTypeText(FIndexType) != known ? typeText : QString();
    // Written straight to the field: SetReverse would record a change and set the kind to plain,
    // so a unique index loaded as NORMAL/REV would lose its uniqueness.
    FAttributes->FReverse = reversed;
    // Derived from the type, not from a column of its own, and set directly so that loading
    // neither reports a change nor switches other options off.
    FBitmap = FIndexType == oitBitmap || FIndexType == oitFunctionBasedBitmap;
    // A row without the column means visible.
    FInvisible = Has(query, "IS_VISIBLE") && Text(query, "IS_VISIBLE") != QLatin1String("VISIBLE");
    FPctThreshold = Number(query, "IND_PCT_THRESHOLD", 0);
    FIncludeColumn = Number(query, "IND_INCLUDE_COLUMN", 0);
    // Read from Oracle 10 on only; for older servers, or without an Oracle database, the status
    // stays empty. The join index and redundant key flags below depend on the version in the same
    // way.
    FStatus = database && database->IsOracle10() ? Text(query, "IND_INDEX_STATUS") : QString();
    FPartitioned = Text(query, "IND_PARTITIONED") == QLatin1String("YES");
    FTemporary = Text(query, "IND_TEMPORARY") == QLatin1String("Y");
    FGenerated = Text(query, "IND_GENERATED") == QLatin1String("Y");
    FSecondary = Text(query, "IND_SECONDARY") == QLatin1String("Y");
    FDuration = Text(query, "IND_DURATION");
    FPctDirectAccess = Number(query, "IND_PCT_DIRECT_ACCESS", 0);
    FIndexTypeOwner = Text(query, "IND_ITYP_OWNER");
    FIndexTypeName = Text(query, "IND_ITYP_NAME");
    // The parameters of a domain index are its own text: only surrounding line breaks go.
    FParameters = Text(query, "IND_PARAMETERS");
    FDomainIndexStatus = Text(query, "IND_DOMIDX_STATUS");
    FDomainIndexOpStatus = Text(query, "IND_DOMIDX_OPSTATUS");
    FFunctionIndexStatus = Text(query, "IND_FUNCIDX_STATUS", false);
    FJoinIndex = database && database->IsOracle9() && Text(query, "IND_JOIN_INDEX") == QLatin1String("YES");
    FIOTRedundantPKeyElim = database && database->IsOracle10() &&
                            Text(query, "IND_IOT_REDUNDANT_PKEY_ELIM") == QLatin1String("YES");
  }
  // The columns of a primary key carry the key's mark; a loaded mark is no change. A unique key
  // marks nothing: its columns may belong to the primary key as well.
  if (IsPrimary() && GetColumns())
    if (TMetaTable* table = GetTable())
      for (int i = 0; i < table->GetFields()->GetCount(); ++i) {
        auto* field = static_cast<TMetaField*>(table->GetFields()->GetItem(i));
        if (!ContainsColumn(field->GetName())) continue;
        // ClearChanges runs only when the key mark is the sole change of the field. A field that
        // was modified before keeps its pending changes, which clearing would discard.
        const bool wasModified = field->IsModified();
        field->SetPrimaryKey(true);
        if (!wasModified && field->IsModified()) field->ClearChanges();
      }
}

namespace {

// A flag column the catalog query computes as 1 or 0: a missing column, NULL or zero is not set; a
// text that is no number raises.
bool RowFlag(TEngQuery* query, const char* column) {
  const QString text = Text(query, column);
  if (text.isEmpty()) return false;
  bool ok = false;
  // Read as a decimal number, so "1" and "1.0" are set and "0" is not, while a letter such as "Y"
  // raises the error below.
  const double value = text.toDouble(&ok);
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' is not a valid flag value (column %2)").arg(text, QLatin1String(column)));
  return value != 0;
}

}  // namespace

bool TOraIndex::ReadIsPrimaryFromQuery(TEngQuery* query) {
  // Like the two flags after it, this goes through RowFlag, so a row without the column reads as
  // false instead of raising.
  return RowFlag(query, "IS_PRIMARY_KEY");
}

bool TOraIndex::ReadIsUniqueConstraintFromQuery(TEngQuery* query) {
  return RowFlag(query, "IS_UNIQUE_CONSTRAINT");
}

bool TOraIndex::ReadIsUniqueFromQuery(TEngQuery* query) {
  return RowFlag(query, "IS_UNIQUE");
}

void TOraIndex::ClearModifications(bool keep) {
  TMetaIndex::ClearModifications(keep);
  // With keep the earlier snapshot stays as it is. Otherwise the present state is saved over it,
  // in a keeper made on first use, and becomes the state that later differences are measured from.
  if (keep) return;
  if (!FKept) FKept = std::make_unique<TOraIndexKeeper>();
  SaveToKeeper(FKept.get());
}

void TOraIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  auto* other = dynamic_cast<TOraIndex*>(source);
  // Another kind of object gives only what the base class can copy, and copying an index to itself
  // stops here.
  if (!other || other == this) return;
  // The index's own fields are copied directly, without change reports and without the
  // switching-off of other options; only the parts further down are copied by their own Assign.
  FIndexType = other->FIndexType;
  FUnknownIndexType = other->FUnknownIndexType;
  FBitmap = other->FBitmap;
  FDomain = other->FDomain;
  FInvisible = other->FInvisible;
  FIndexTypeOwner = other->FIndexTypeOwner;
  FIndexTypeName = other->FIndexTypeName;
  FParameters = other->FParameters;
  FPctThreshold = other->FPctThreshold;
  FIncludeColumn = other->FIncludeColumn;
  FStatus = other->FStatus;
  FPartitioned = other->FPartitioned;
  FTemporary = other->FTemporary;
  FGenerated = other->FGenerated;
  FSecondary = other->FSecondary;
  FDuration = other->FDuration;
  FPctDirectAccess = other->FPctDirectAccess;
  FDomainIndexStatus = other->FDomainIndexStatus;
  FDomainIndexOpStatus = other->FDomainIndexOpStatus;
  FFunctionIndexStatus = other->FFunctionIndexStatus;
  FJoinIndex = other->FJoinIndex;
  FIOTRedundantPKeyElim = other->FIOTRedundantPKeyElim;
  FParallel->Assign(other->FParallel.get());
  FStorage->Assign(other->FStorage.get());
  FAttributes->Assign(other->FAttributes.get());
  FStatistic->Assign(other->FStatistic.get());
  // Copied only when both sides have partitioning: an index of an Express edition has no
  // properties to copy from or to.
  if (FPartitionProps && other->FPartitionProps) FPartitionProps->Assign(other->FPartitionProps.get());
}

void TOraIndex::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaIndex::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TOraIndexKeeper*>(keeper);
  // A keeper of another class holds just the base part.
  if (!kept) return;
  kept->IndexType = FIndexType;
  kept->IndexTypeOwner = FIndexTypeOwner;
  kept->IndexTypeName = FIndexTypeName;
  kept->Parameters = FParameters;
  kept->Bitmap = FBitmap;
  kept->Domain = FDomain;
  kept->Invisible = FInvisible;
  // The parts write into keepers nested in this one, so a single object holds the state that
  // RebuildClause compares. Statistics and partitioning are not saved here.
  FAttributes->SaveToKeeper(&kept->Attributes);
  FStorage->SaveToKeeper(&kept->Storage);
  FParallel->SaveToKeeper(&kept->Parallel);
}

void TOraIndex::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaIndex::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TOraIndexKeeper*>(keeper);
  if (!kept) return;
  // Restoring goes through the setters, so a value that differs from the present one is reported
  // as a change, unlike in LoadFromQuery.
  SetIndexType(kept->IndexType);
  SetIndexTypeOwner(kept->IndexTypeOwner);
  SetIndexTypeName(kept->IndexTypeName);
  SetParameters(kept->Parameters);
  SetBitmap(kept->Bitmap);
  SetDomain(kept->Domain);
  SetInvisible(kept->Invisible);
  FAttributes->LoadFromKeeper(&kept->Attributes);
  FStorage->LoadFromKeeper(&kept->Storage);
  FParallel->LoadFromKeeper(&kept->Parallel);
}

// ---------------------------------------------------------------------------------------------------
// Index columns

void TOraIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  SetSortOrder(Text(query, "INDC_DESCEND") == QLatin1String("ASC") ? soAscending : soDescending);
  // The part of a function-based index is its expression (as the server keeps it, never quoted).
  if (const QString expression = Text(query, "INDC_COLUMN_EXPRESSION"); !expression.isEmpty()) {
    // The expression takes the place of the name, which for such a part is the server's hidden
    // column. The mark set next keeps GetDefinition from refusing it; without an expression in the
    // row the part stays an ordinary column.
    SetObjectName(expression);
    SetIsExpression(true);
  }
}
