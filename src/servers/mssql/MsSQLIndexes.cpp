/*
 * Holds an MS SQL index: it loads the index from catalog rows and writes the text that creates,
 * drops or recreates it. LoadFromQuery fills the fields; when a script is asked for, GetDefinition
 * takes the base's statement, and the overrides for the type keyword and the options clause supply
 * the MS SQL parts. MajorVersion steers nearly all of this, because versions before 9 use another
 * option syntax, and partitions are kept from 10 on. The filegroup is not a field of the index but
 * lives in its property set. XML indexes depend on their neighbours in the owner list, where a
 * secondary one looks up its primary.
 */
#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaField.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "ModifyList.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLConstraints.h"
#include "MsSQLDatabase.h"
#include "MsSQLStorage.h"
#include "MsSQLTables.h"
#include "StringProcs.h"

namespace {

// Null when the index's constraint is absent or of another class; IsEnabled and SetEnabled then
// treat the index as one that cannot be disabled.
TMsConstraint* MsConstraintOf(TMetaIndex* index) {
  return dynamic_cast<TMsConstraint*>(index->GetConstraint());
}

// The lines of the text, each indented by two blanks.
QString Indented(const QString& text) {
  // An empty text would come back as two blanks, which is why GetWithClause tests for empty
  // options before it calls this.
  QStringList lines = text.split(QStringLiteral("\r\n"));
  for (QString& line : lines) line.prepend(QStringLiteral("  "));
  return lines.join(QStringLiteral("\r\n"));
}

// FindPrimaryXmlIndex compares indexes by this name: an XML index has a single key column, so the
// first one identifies what it covers.
QString FirstColumnName(TMetaIndex* index) {
  TMetaIndexParts* parts = index->GetColumns();
  return parts && parts->GetCount() > 0 ? parts->GetPart(0)->GetColumnName() : QString();
}

// A lock kind is allowed unless the row says it is not (absent or NULL: the server's default).
bool LockAllowed(TEngQuery* query, const QString& name) {
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return true;
  return query->GetBoolean(name);
}

// Indexed by FXmlIndexType in GetIndexOptionsClause, so the words must stand in the order of the
// TMsXmlIndexType values.
const char* const kXmlIndexTypeWords[] = {"PATH", "VALUE", "PROPERTY"};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsIndex

TVGObjectClass TMsIndex::TClassMethods::GetPropertiesClass() const {
  // GetIndexProperties casts the property set statically to this class; a different class here
  // would break that cast.
  return TMsIndexProperties::ClassRef();
}

void TMsIndex::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaIndex::TClassMethods::GetChildClasses(classes, serverVersion);
  // The included columns (2005 and later), which a whole table's refresh loads with the key columns.
  if (serverVersion >= PackServerVersion(9, 0, 0, 0)) {
    // The class manager may supply its own class for included columns; the plain framework class
    // serves when there is no manager.
    TDBACoreClassManager* manager = GetClassManager();
    classes.Add(manager ? manager->ClassMethods()->GetIncludedIndexColumnClass()
                        : TMetaIncludedIndexColumn::ClassRef());
  }
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
  // Not the partitions: their query reads one index's at a time, so they load with the index itself
  // rather than with all indexes of a table at once.
}

TMsIndex::TMsIndex(TVGObject* parent)
    : TMetaIndex(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel3Information::Make)) {}

TMsIndex::~TMsIndex() {
  // The partition list is given up while this class's members still exist, with the same helper
  // that set it up in CreateChildLists.
  SetupChildList(false, FPartitions, -1, false, {}, {});
}

void TMsIndex::CreateChildLists() {
  // The list is wanted from version 10 on. MajorVersion gives 0 when the index cannot reach an MS
  // SQL database, so such an index gets none, and users of GetPartitions must expect null.
  TMetaIndex::CreateChildLists();
  SetupChildList(MajorVersion() >= 10, FPartitions, -1, false, TMsTablePartitionFileGroups::ClassRef(),
                 TMsTablePartitionFileGroup::ClassRef());
}

TMsTablePartitionFileGroups* TMsIndex::GetPartitions() const {
  return dynamic_cast<TMsTablePartitionFileGroups*>(FPartitions.get());
}

QString TMsIndex::GetFullName(int mode, bool includeParents) {
  TMetaObject* owner = GetParentObject();
  // With parents the name is built from schema, owner and index without quoting, and mode plays no
  // part: "dbo.Orders.IX_Date", or "Orders.IX_Date" when the owner has no schema. It is a name to
  // show, not one to put into a statement.
  if (!includeParents || !owner) return TMetaIndex::GetFullName(mode, includeParents);
  TMetaObject* schema = owner->GetNameSpace();
  return (schema ? schema->GetName() + u'.' : QString()) + owner->GetName() + u'.' + GetName();
}

// A stored index can be renamed only under a table; one under a view has to be new still.
bool TMsIndex::CanRename() {
  return TMetaIndex::CanRename() && (IsNew() || dynamic_cast<TMetaTable*>(GetParentObject()));
}

TMsIndexProperties* TMsIndex::GetIndexProperties() {
  return static_cast<TMsIndexProperties*>(GetProperties());
}

int TMsIndex::MajorVersion() {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  // 0 when there is no MS SQL database above the index. Tests of the form ">= 9" then fail, and
  // the scripts take their oldest syntax.
  return database ? database->GetMajorVersion() : 0;
}

void TMsIndex::SetClustered(bool value) {
  Store(FClustered, value);
}

void TMsIndex::SetFillFactor(int value) {
  Store(FFillFactor, value);
}

void TMsIndex::SetPadIndex(bool value) {
  Store(FPadIndex, value);
}

void TMsIndex::SetIgnoreDupKey(bool value) {
  Store(FIgnoreDupKey, value);
}

void TMsIndex::SetStatisticsNoRecompute(bool value) {
  Store(FNoRecompute, value);
}

bool TMsIndex::GetSortInTempDb() {
  // SORT_IN_TEMPDB exists from version 8 on. The field may hold true for an older server, but
  // whoever asks here gets false, and so the option stays out of the script.
  return FSortInTempDb && MajorVersion() >= 8;
}

void TMsIndex::SetSortInTempDb(bool value) {
  // Compares with the effective value that the getter shows, not with the bare field.
  if (value == GetSortInTempDb()) return;
  FSortInTempDb = value;
  Changed();
}

void TMsIndex::SetAllowRowLocks(bool value) {
  Store(FAllowRowLocks, value);
}

void TMsIndex::SetAllowPageLocks(bool value) {
  Store(FAllowPageLocks, value);
}

void TMsIndex::SetMaxDop(int value) {
  Store(FMaxDop, value);
}

void TMsIndex::SetXmlIndexType(TMsXmlIndexType value) {
  Store(FXmlIndexType, value);
}

QString TMsIndex::GetFileGroup() {
  return GetIndexProperties()->GetFileGroup();
}

void TMsIndex::SetFileGroup(const QString& value) {
  if (value == GetFileGroup()) return;
  // The value goes to the property set, a separate object, so the index has to report the change
  // itself.
  GetIndexProperties()->SetFileGroup(value);
  Changed();
}

bool TMsIndex::HasXmlColumn() {
  // The XML type came with version 9, so older servers need no look at the columns.
  if (MajorVersion() < 9) return false;
  TMetaIndexParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i) {
    // A key column whose field or data type cannot be found is passed over, so the answer is true
    // only when a column is known to be XML.
    TMetaField* field = parts->GetPart(i)->GetField();
    TMetaDataType* type = field ? field->GetDataType() : nullptr;
    if (type && type->IsNamed(QStringLiteral("XML"))) return true;
  }
  return false;
}

TMsIndex* TMsIndex::FindPrimaryXmlIndex() {
  TVGObjectList* list = GetOwnerList();
  const QString column = FirstColumnName(this);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* other = dynamic_cast<TMsIndex*>(list->GetItem(i));
    // The mark FXmlFlag decides, not the text of the script: indexes without it, deleted ones and
    // this index itself cannot be the primary.
    if (!other || other == this || other->IsDeleted() || !other->FXmlFlag) continue;
    if (FirstColumnName(other).compare(column, Qt::CaseInsensitive) == 0) return other;
  }
  return nullptr;
}

bool TMsIndex::IsPrimaryXml() {
  if (FXmlFlag) return true;
  // The catalog marks every primary XML index; a stored index without the mark is a secondary one
  // even when its primary is not loaded. Only a new index becomes the primary of its column by
  // being the first.
  return IsNew() && FindPrimaryXmlIndex() == nullptr;
}

// Writes just the options that differ from the server's defaults, in one of two syntaxes. With
// padding on and a fill factor of 80, version 9 gets "PAD_INDEX = ON" and "FILLFACTOR = 80", while
// version 8 gets the bare word "PAD_INDEX" and the same fill factor. With everything at its
// default the text is empty and no WITH is written.
QString TMsIndex::GetOptionsText() {
  QStringList items;
  const int major = MajorVersion();
  if (major >= 9) {
    const auto on = [&items](bool flag, const char* name) {
      if (flag) items << QStringLiteral("%1 = ON").arg(QLatin1String(name));
    };
    on(FPadIndex, "PAD_INDEX");
    on(FIgnoreDupKey, "IGNORE_DUP_KEY");
    on(FNoRecompute, "STATISTICS_NORECOMPUTE");
    on(GetSortInTempDb(), "SORT_IN_TEMPDB");
    // Locks are allowed by default, so these two options appear when they are switched off, the
    // reverse of the ones above.
    if (!FAllowRowLocks) items << QStringLiteral("ALLOW_ROW_LOCKS = OFF");
    if (!FAllowPageLocks) items << QStringLiteral("ALLOW_PAGE_LOCKS = OFF");
    if (FMaxDop != 0) items << QStringLiteral("MAXDOP = %1").arg(FMaxDop);
  } else {
    if (FPadIndex) items << QStringLiteral("PAD_INDEX");
    if (FIgnoreDupKey) items << QStringLiteral("IGNORE_DUP_KEY");
    if (FNoRecompute) items << QStringLiteral("STATISTICS_NORECOMPUTE");
    if (GetSortInTempDb()) items << QStringLiteral("SORT_IN_TEMPDB");
  }
  // The fill factor is written alike in both syntaxes; 0 means the server's default and is left
  // out.
  if (FFillFactor > 0) items << QStringLiteral("FILLFACTOR = %1").arg(FFillFactor);
  if (TMsTablePartitionFileGroups* partitions = MajorVersion() >= 10 ? GetPartitions() : nullptr) {
    QString compression;
    // An index saved in place asks the partitions for a rebuild clause; a full definition lists
    // the compression of the partitions instead.
    if (IsSavingInPlace())
      partitions->GetRebuildCompressionClause(compression);
    else
      partitions->GetJoinedDefinitions(compression);
    if (!compression.isEmpty()) items << compression;
  }
  return items.join(QStringLiteral(",\r\n"));
}

QString TMsIndex::GetWithClause() {
  const QString options = GetOptionsText();
  if (options.isEmpty()) return {};
  // From version 9 on the options stand in parentheses; the older syntax lists them bare after
  // WITH.
  if (MajorVersion() >= 9) return QStringLiteral("WITH (\r\n%1\r\n)").arg(Indented(options));
  return QStringLiteral("WITH\r\n") + Indented(options);
}

void TMsIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  auto* other = dynamic_cast<TMsIndex*>(source);
  if (!other || other == this) return;
  FClustered = other->FClustered;
  FFillFactor = other->FFillFactor;
  FPadIndex = other->FPadIndex;
  FIgnoreDupKey = other->FIgnoreDupKey;
  FNoRecompute = other->FNoRecompute;
  FSortInTempDb = other->FSortInTempDb;
  FAllowRowLocks = other->FAllowRowLocks;
  FAllowPageLocks = other->FAllowPageLocks;
  FMaxDop = other->FMaxDop;
  FXml = other->FXml;
  FXmlFlag = other->FXmlFlag;
  FXmlIndexType = other->FXmlIndexType;
  // The FLoaded values go along with the current ones, so the copy still knows the state last read
  // from the server.
  FLoadedClustered = other->FLoadedClustered;
  FLoadedPrimary = other->FLoadedPrimary;
  FLoadedXml = other->FLoadedXml;
  // The contents are copied into this index's own container; the two indexes share nothing through
  // it.
  FExtendedProperties->Assign(*other->FExtendedProperties);
}

void TMsIndex::GetInfoText(QString& text) {
  TMetaIndex::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

void TMsIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  if (MsRowBool(query, QStringLiteral("is_system_object"))) SetSystem(true);
  FXml = MsRowBool(query, QStringLiteral("is_xml"));
  // Can be true only together with FXml. IsPrimaryXml and FindPrimaryXmlIndex rest on this mark.
  FXmlFlag = FXml && MsRowBool(query, QStringLiteral("using_xml_index_id"));
  FClustered = MsRowBool(query, QStringLiteral("is_clustered"));
  // Without rfRows the row brings only the basic facts above, and the options keep the values they
  // had.
  if (flags & rfRows) {
    FFillFactor = MsRowInt(query, QStringLiteral("fill_factor"), 0);
    FIgnoreDupKey = MsRowBool(query, QStringLiteral("ignore_dup_key"));
    FPadIndex = MsRowBool(query, QStringLiteral("is_padded"));
    FNoRecompute = MsRowBool(query, QStringLiteral("no_recompute"));
    // A choice for the build of the index, not a stored trait: the server does not keep it, so a
    // loaded index starts with it off.
    FSortInTempDb = false;
    if (MajorVersion() >= 9) {
      // P, V and R select the kind of a secondary XML index; any other text leaves FXmlIndexType
      // as it was.
      const QString type = MsRowString(query, QStringLiteral("secondary_type")).trimmed();
      if (type == u"P")
        FXmlIndexType = xitPath;
      else if (type == u"V")
        FXmlIndexType = xitValue;
      else if (type == u"R")
        FXmlIndexType = xitProperty;
    }
    // NULL (a heap's or an XML index's row) leaves the server's default: locks allowed.
    FAllowRowLocks = LockAllowed(query, QStringLiteral("allow_row_locks"));
    FAllowPageLocks = LockAllowed(query, QStringLiteral("allow_page_locks"));
    // The filegroup loads with the property set.
  }
  // Taken last, when the base and the lines above have set the current values, so that the
  // snapshot equals what the server holds.
  FLoadedClustered = FClustered;
  FLoadedPrimary = IsPrimary();
  FLoadedXml = FXml;
}

void TMsIndex::GetIndexTypeKeyword(QString& text) {
  // An XML index takes no UNIQUE or CLUSTERED, so its keyword replaces the base's text. Otherwise
  // CLUSTERED follows what the base gave: "UNIQUE" becomes "UNIQUE CLUSTERED", and an empty text
  // becomes "CLUSTERED".
  if (HasXmlColumn()) {
    text = IsPrimaryXml() ? QStringLiteral("PRIMARY XML") : QStringLiteral("XML");
    return;
  }
  TMetaIndex::GetIndexTypeKeyword(text);
  if (FClustered) text += text.isEmpty() ? QStringLiteral("CLUSTERED") : QStringLiteral(" CLUSTERED");
}

void TMsIndex::GetIndexOptionsClause(QString& text) {
  TMetaIndex::GetIndexOptionsClause(text);
  // The parts must come in the server's order: USING XML INDEX, then WITH, then the data space.
  // Empty parts add no line break.
  const auto append = [&text](const QString& part) {
    if (part.isEmpty()) return;
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += part;
  };
  // FXml answers for an index whose column types are not known, HasXmlColumn for a new one that
  // has not been loaded from the catalog.
  const bool xml = FXml || HasXmlColumn();
  if (xml && HasXmlColumn() && !IsPrimaryXml()) {
    TMsIndex* primary = FindPrimaryXmlIndex();
    // Written without its primary, the index would be made as a primary XML index of its own.
    if (!primary)
      throw EDatabaseError(
          QStringLiteral("The secondary XML index %1 cannot be written: the primary XML index of its column "
                         "%2 is not known")
              .arg(MsQuoteName(GetName()), MsQuoteName(FirstColumnName(this))));
    append(QStringLiteral("USING XML INDEX %1 FOR %2")
               .arg(MsQuoteName(primary->GetName()), QLatin1String(kXmlIndexTypeWords[FXmlIndexType])));
  }
  append(GetWithClause());
  TMsDataspaceProperty* space = GetIndexProperties()->GetDataSpace();
  // An XML index is stored with its table and cannot name a data space of its own.
  if (xml || space->GetDataSpaceName().isEmpty()) return;
  TMetaObject* owner = GetParentObject();
  auto* table = dynamic_cast<TMsTable*>(owner);
  const bool ofView = owner && !table;
  // On a table the clause is written only when the index lies elsewhere than the table, since the
  // table's data space is the default. On a view there is no table to compare with, so a named
  // data space is always written.
  if (ofView || !table || !space->IsSameDataSpace(table->GetTableProperties()->GetDataSpace()))
    append(space->GetClause());
}

void TMsIndex::GetDefinition(QString& text) {
  QString definition;
  TMetaIndex::GetDefinition(definition);
  text.clear();
  // The server creates an index on a view only with these session settings in force, so the SET
  // statements have to come before the CREATE.
  if (dynamic_cast<TMetaView*>(GetParentObject())) {
    static const char* const options[][2] = {{"ARITHABORT", "ON"},         {"CONCAT_NULL_YIELDS_NULL", "ON"},
                                             {"QUOTED_IDENTIFIER", "ON"},  {"ANSI_NULLS", "ON"},
                                             {"ANSI_PADDING", "ON"},       {"ANSI_WARNINGS", "ON"},
                                             {"NUMERIC_ROUNDABORT", "OFF"}};
    for (const auto& option : options)
      MsAppendStatement(text,
                        QStringLiteral("SET %1 %2").arg(QLatin1String(option[0]), QLatin1String(option[1])));
    text += QStringLiteral("\r\n\r\n");
  }
  text += definition;
  // Extended properties are added to an index that exists, so their script follows the CREATE.
  AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
}

void TMsIndex::GetDropIndexScript(bool, QString& text) {
  TMetaObject* owner = GetParentObject();
  const QString ownerName = owner ? owner->GetDisplayName(1) : QString();
  // Version 9 and later name the table after ON; older servers want the table as a prefix: "DROP
  // INDEX IX_Date ON dbo.Orders" against "DROP INDEX dbo.Orders.IX_Date".
  if (MajorVersion() >= 9)
    text = QStringLiteral("DROP INDEX %1 ON %2").arg(GetDisplayName(0), ownerName);
  else
    text = QStringLiteral("DROP INDEX %1.%2").arg(ownerName, GetDisplayName(0));
  if (!text.endsWith(sMsStatementTerminator)) text += sMsStatementTerminator;
}

void TMsIndex::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpComment) {
    // In comments an index that carries a constraint is called by what the user created, the
    // constraint.
    text = IsConstraint() ? QStringLiteral("CONSTRAINT") : QStringLiteral("INDEX");
    return;
  }
  TMetaIndex::GetTypeKeyword(purpose, text);
}

bool TMsIndex::IsEnabled() {
  TMsConstraint* constraint = MsConstraintOf(this);
  // Only a constraint can be disabled here; an index without one counts as enabled, and SetEnabled
  // does nothing to it.
  return !constraint || !constraint->IsDisabled();
}

void TMsIndex::SetEnabled(bool value) {
  if (TMsConstraint* constraint = MsConstraintOf(this)) constraint->SetDisabled(!value);
}

bool TMsIndex::ReadIsUniqueFromQuery(TEngQuery* query) {
  return MsRowBool(query, QStringLiteral("IS_UNIQUE"));
}

bool TMsIndex::SupportsDescendingColumns() {
  return MajorVersion() >= 8;
}

bool TMsIndex::SupportsIncludedColumns() {
  return MajorVersion() >= 9;
}

bool TMsIndex::NeedsRecreate() {
  // Any change beyond the comment means dropping and creating the index again.
  return !IsOnlyCommentChanged();
}

bool TMsIndex::RecreateOnRename() {
  // A name the server made up cannot simply be carried over to a new one, so renaming such a
  // constraint goes through GetRecreateScript.
  return GetConstraint()->IsSystemNamed();
}

void TMsIndex::GetRecreateScript(QString& text) {
  TCommonConstraint* constraint = GetConstraint();
  const bool systemNamed = constraint->IsSystemNamed();
  if (!IsRenamed() || !systemNamed) {
    TMetaIndex::GetRecreateScript(text);
    return;
  }
  // For a renamed constraint with a system name, the mark is lifted while the base writes the
  // script, so that the constraint counts as one with a name of its own. It is put back on both
  // ways out, also when the base raises; otherwise the object would stay altered by merely writing
  // a script.
  constraint->SetSystemNamed(false);
  try {
    TMetaIndex::GetRecreateScript(text);
  } catch (...) {
    constraint->SetSystemNamed(true);
    throw;
  }
  constraint->SetSystemNamed(true);
}

// ---------------------------------------------------------------------------------------------------
// TMsIndexPart, TMsIndexes

bool TMsIndexPart::SupportsSortOrder() {
  return IsServerVersion(8, 0, 0, 0);
}

void TMsIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // Set first, because the same part can be loaded again: a column that was descending before must
  // not stay so when the row or the server version says otherwise.
  SetSortOrder(soAscending);
  if (SupportsSortOrder() && MsRowBool(query, QStringLiteral("is_descending_key")))
    SetSortOrder(soDescending);
}

// Accepts null for a list that does not exist and then answers false; entries that are not MS SQL
// indexes are skipped.
bool MsHasClusteredIndex(TMetaObjectList* indexes) {
  for (int i = 0; indexes && i < indexes->GetCount(); ++i)
    if (auto* index = dynamic_cast<TMsIndex*>(indexes->GetItem(i)); index && index->IsClustered())
      return true;
  return false;
}
