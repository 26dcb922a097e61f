/*
 * Models DB2 table spaces, their containers and buffer pools, and writes the SQL that creates and
 * alters them. Loading fills the fields directly, while a setter stores a differing value and
 * reports a detail code; GetAlterPropertyScript later turns that code into an ALTER statement from
 * the fields' current values. A container has no statement of its own: it is added and dropped by
 * altering its table space, whose management kind shapes the container's clause. The lists of
 * tables and indexes in a space are not queried but gathered from tables already loaded, by the
 * space names in their storage settings.
 */
#include "DB2Storage.h"

#include "DB2Common.h"
#include "DB2Indexes.h"
#include "DB2Tables.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "StringProcs.h"

namespace {

// Joins the clause to the statement on a new indented line; empty clauses are skipped.
void AddClause(QString& text, const QString& clause) {
  if (!clause.isEmpty()) text += QStringLiteral("\r\n  ") + clause;
}

// Empty and "0" both count as not given. "-1" passes, which lets an automatic prefetch size reach
// the script.
bool IsSetSize(const QString& value) {
  return !value.isEmpty() && value != u"0";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Container

TVGObjectClass TDB2Container::TClassMethods::GetOwnerClass() const {
  return TDB2Containers::ClassRef();
}

TDB2Container::TDB2Container(TVGObject* parent) : TMetaObject(parent) {}

bool TDB2Container::IsFile() const {
  // The type may arrive as a number or as a tag, so both spellings are listed. The match is exact,
  // including case.
  static const QLatin1String kinds[] = {QLatin1String("6"), QLatin1String("FILE_EXTENT_TAG"),
                                        QLatin1String("FILE_PAGE_TAG"), QLatin1String("PATH")};
  for (const QLatin1String& kind : kinds)
    if (FContainerType == kind) return true;
  return false;
}

TDB2TableSpace* TDB2Container::GetTableSpace() {
  // Null when the parent is no table space; the callers below check for that.
  return dynamic_cast<TDB2TableSpace*>(GetParentObject());
}

QString TDB2Container::GetContainerClause(bool forDrop) {
  TDB2TableSpace* space = GetTableSpace();
  const QString path = QuoteSQLString(GetName());
  // System-managed space takes the quoted path alone. Database-managed space takes keyword, path
  // and page count, for example 5000, and a drop leaves the count out. Without a space or a known
  // management the clause is empty.
  switch (space ? space->GetManagement() : 0) {
    case TDB2TableSpace::tmSystem:
      return path;
    case TDB2TableSpace::tmDatabase:
      return GetFileKeyword() + u' ' + path + (forDrop ? QString() : u' ' + QString::number(FSize));
    default:
      return QString();
  }
}

void TDB2Container::GetDefinition(QString& text) {
  TDB2TableSpace* space = GetTableSpace();
  // Both values go into one arg() call, so a % followed by a digit in a path is not taken for a
  // placeholder, as it could be with two chained calls.
  text = DB2Terminated(this, QStringLiteral("ALTER TABLESPACE %1\r\n  ADD (%2)")
                              .arg(space ? space->GetDisplayName(1) : QString(), GetContainerClause(false)));
}

void TDB2Container::GetDropScript(QString& text, bool) {
  TDB2TableSpace* space = GetTableSpace();
  // The clause is asked for in its drop form, which names the container without its size.
  text = DB2Terminated(this, QStringLiteral("ALTER TABLESPACE %1\r\n  DROP (%2)")
                              .arg(space ? space->GetDisplayName(1) : QString(), GetContainerClause(true)));
}

void TDB2Container::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // These fields are read on each load, with no test of the detail flag, unlike those of the table
  // space and the buffer pool.
  FSize = DB2RowInt64(query, QStringLiteral("TOTALPAGES"));
  FUsablePages = DB2RowInt64(query, QStringLiteral("USABLEPAGES"));
  FAccessible = DB2RowIs(query, QStringLiteral("ACCESSIBLE"), "1");
  FContainerType = DB2RowText(query, QStringLiteral("CONTAINER_TYPE"));
}

void TDB2Container::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2Container*>(source);
  if (!other || other == this) return;
  FSize = other->FSize;
  FUsablePages = other->FUsablePages;
  FAccessible = other->FAccessible;
  FContainerType = other->FContainerType;
}

// ---------------------------------------------------------------------------------------------------
// TDB2TableSpace

TDB2TableSpace::TDB2TableSpace(TVGObject* parent) : TMetaTableSpace(parent) {
  // A virtual call in a constructor does not reach a derived class; the qualified name makes that
  // plain. The lists must exist early because Assign and GetDefinition use FContainers without a
  // null check.
  TDB2TableSpace::CreateChildLists();
}

TDB2TableSpace::~TDB2TableSpace() = default;

QString TDB2TableSpace::GetManagementKeyword() const {
  return FManagement == tmSystem     ? QStringLiteral("SYSTEM")
         : FManagement == tmDatabase ? QStringLiteral("DATABASE")
                                     : QString();
}

QString TDB2TableSpace::GetManagementCaption() const {
  return FManagement == tmSystem     ? QStringLiteral("System")
         : FManagement == tmDatabase ? QStringLiteral("Database")
                                     : QString();
}

QString TDB2TableSpace::GetDataTypeKeyword() const {
  // Indexed by FDataType, so the order must follow the enum and the letters "ALTU" used when
  // loading: L is the second letter and gives LARGE. The range test keeps a larger value from
  // reading past the array.
  static const char* const keywords[] = {"", "REGULAR", "LARGE", "SYSTEM TEMPORARY", "USER TEMPORARY"};
  return FDataType <= dtUserTemporary ? QString::fromLatin1(keywords[FDataType]) : QString();
}

QString TDB2TableSpace::GetDataTypeCaption() const {
  // Same order as the keywords above; a new data type has to be added to both arrays and to the
  // range test.
  static const char* const captions[] = {"", "Regular", "Large", "System temporary", "User temporary"};
  return FDataType <= dtUserTemporary ? QString::fromLatin1(captions[FDataType]) : QString();
}

void TDB2TableSpace::SetOverhead(const QString& value) {
  // Setting an equal value records nothing, so no ALTER comes of it. The comparison is of text:
  // "24.1" and "24.10" count as different.
  if (value == FOverhead) return;
  FOverhead = value;
  // The detail code must have a case in GetAlterPropertyScript; a code without one adds no
  // statement there.
  PropertyChanged(cdOverhead);
}

void TDB2TableSpace::SetTransferRate(const QString& value) {
  if (value == FTransferRate) return;
  FTransferRate = value;
  PropertyChanged(cdTransferRate);
}

void TDB2TableSpace::SetDropRecovery(bool value) {
  if (value == FDropRecovery) return;
  FDropRecovery = value;
  PropertyChanged(cdDropRecovery);
}

QString TDB2TableSpace::GetPrefetchSize() const {
  // The field keeps the catalog's "-1"; callers and scripts see the keyword.
  return FPrefetchSize == u"-1" ? QStringLiteral("AUTOMATIC") : FPrefetchSize;
}

void TDB2TableSpace::SetPrefetchSize(const QString& value) {
  // Compared with the visible form, so setting "AUTOMATIC" while "-1" is stored changes nothing.
  if (value == GetPrefetchSize()) return;
  FPrefetchSize =
      value.compare(QLatin1String("AUTOMATIC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("-1") : value;
  PropertyChanged(cdPrefetchSize);
}

void TDB2TableSpace::SetBufferPool(const QString& value) {
  if (value == FBufferPool) return;
  FBufferPool = value;
  PropertyChanged(cdBufferPool);
}

void TDB2TableSpace::SetFileSystemCaching(bool value) {
  if (value == FFileSystemCaching) return;
  FFileSystemCaching = value;
  PropertyChanged(cdFileSystemCaching);
}

void TDB2TableSpace::Assign(TObject* source) {
  TMetaTableSpace::Assign(source);
  auto* other = dynamic_cast<TDB2TableSpace*>(source);
  if (!other || other == this) return;
  // Fields are copied directly and not through the setters, so copying reports no property changes
  // from here.
  FManagement = other->FManagement;
  FDataType = other->FDataType;
  FOverhead = other->FOverhead;
  FTransferRate = other->FTransferRate;
  PartitionGroup = other->PartitionGroup;
  FDropRecovery = other->FDropRecovery;
  ExtentSize = other->ExtentSize;
  FPrefetchSize = other->FPrefetchSize;
  PageSize = other->PageSize;
  FBufferPool = other->FBufferPool;
  FFileSystemCaching = other->FFileSystemCaching;
  // Containers are part of the space's definition and are copied; the table and index lists are
  // not, since a refresh rebuilds them.
  FContainers->Assign(other->FContainers.get());
}

void TDB2TableSpace::GetDefinition(QString& text) {
  const QString type = GetDataTypeKeyword();
  // An unknown data type leaves the prefix out, giving plain CREATE TABLESPACE with no double
  // blank.
  text = QStringLiteral("CREATE %1TABLESPACE %2")
             .arg(type.isEmpty() ? QString() : type + u' ', GetDisplayName(1));
  if (!PartitionGroup.isEmpty()) AddClause(text, QStringLiteral("IN ") + DB2QuotedName(this, PartitionGroup));
  if (IsSetSize(PageSize)) AddClause(text, QStringLiteral("PAGESIZE ") + PageSize);
  // With neither management kind known, the whole MANAGED BY clause is left out, since the
  // containers would have no text to give.
  if (FManagement == tmSystem || FManagement == tmDatabase) {
    QString list;
    const int count = FContainers->GetCount();
    for (int i = 0; i < count; ++i) {
      auto* container = static_cast<TDB2Container*>(FContainers->GetItem(i));
      // Each container goes on its own line, with a comma after all but the last: two of them give
      // "USING (", the first path and a comma, then the second path and ")".
      list += QStringLiteral("\r\n    ") + container->GetContainerClause(false);
      if (i + 1 < count) list += QStringLiteral(", ");
    }
    AddClause(text, QStringLiteral("MANAGED BY %1 USING (%2)").arg(GetManagementKeyword(), list));
  }
  if (IsSetSize(ExtentSize)) AddClause(text, QStringLiteral("EXTENTSIZE ") + ExtentSize);
  // The test looks at the stored value and the text at the visible one: "-1" is written as
  // PREFETCHSIZE AUTOMATIC, "0" is left out.
  if (IsSetSize(FPrefetchSize)) AddClause(text, QStringLiteral("PREFETCHSIZE ") + GetPrefetchSize());
  if (!FBufferPool.isEmpty()) AddClause(text, QStringLiteral("BUFFERPOOL ") + DB2QuotedName(this, FBufferPool));
  if (!FOverhead.isEmpty()) AddClause(text, QStringLiteral("OVERHEAD ") + FOverhead);
  if (!FTransferRate.isEmpty()) AddClause(text, QStringLiteral("TRANSFERRATE ") + FTransferRate);
  // Recovery and caching are written in both states, so the script does not depend on the server's
  // defaults.
  AddClause(text, FDropRecovery ? QStringLiteral("DROPPED TABLE RECOVERY ON")
                                : QStringLiteral("DROPPED TABLE RECOVERY OFF"));
  AddClause(text, FFileSystemCaching ? QStringLiteral("FILE SYSTEM CACHING")
                                     : QStringLiteral("NO FILE SYSTEM CACHING"));
  text = DB2Terminated(this, text);
}

QString TDB2TableSpace::AlterStatement(const QString& clause) {
  return DB2Terminated(this, QStringLiteral("ALTER TABLESPACE %1\r\n  %2").arg(GetDisplayName(1), clause));
}

void TDB2TableSpace::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaTableSpace::GetAlterPropertyScript(item, text);
  // For a null item or another Kind, the text stays as the base class left it.
  if (!item || item->Kind != 2) return;
  QString clause;
  switch (item->Detail) {
    case cdDropRecovery:
      clause = FDropRecovery ? QStringLiteral("DROPPED TABLE RECOVERY ON")
                             : QStringLiteral("DROPPED TABLE RECOVERY OFF");
      break;
    case cdBufferPool:
      clause = QStringLiteral("BUFFERPOOL ") + DB2QuotedName(this, FBufferPool);
      break;
    case cdOverhead:
      clause = QStringLiteral("OVERHEAD ") + FOverhead;
      break;
    case cdTransferRate:
      clause = QStringLiteral("TRANSFERRATE ") + FTransferRate;
      break;
    case cdPrefetchSize:
      clause = QStringLiteral("PREFETCHSIZE ") + GetPrefetchSize();
      break;
    case cdFileSystemCaching:
      clause = FFileSystemCaching ? QStringLiteral("FILE SYSTEM CACHING")
                                  : QStringLiteral("NO FILE SYSTEM CACHING");
      break;
    default:
      // Leaves before the append below; otherwise an unknown detail would add an ALTER TABLESPACE
      // with no clause.
      return;
  }
  // Each changed property gets a statement of its own, added after what the text already holds.
  AppendParagraph(text, AlterStatement(clause));
}

void TDB2TableSpace::GetRenameScript(QString& text) {
  QString oldName;
  GetOriginalName(oldName);
  text = QStringLiteral("RENAME TABLESPACE %1 TO %2").arg(DB2QuotedName(this, oldName), DB2QuotedName(this, GetName()));
}

void TDB2TableSpace::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTableSpace::LoadFromQuery(query, flags);
  // Without the detail bit the fields below keep their earlier values.
  if (!(flags & 1)) return;
  // S gives the first management value and D the second; another letter gives 0, for which no
  // MANAGED BY is written.
  FManagement = quint8(CodeIndex(DB2RowText(query, QStringLiteral("TBSPACETYPE")), QStringLiteral("SD")));
  FDataType = quint8(CodeIndex(DB2RowText(query, QStringLiteral("DATATYPE")), QStringLiteral("ALTU")));
  FOverhead = DB2RowText(query, QStringLiteral("OVERHEAD"));
  FTransferRate = DB2RowText(query, QStringLiteral("TRANSFERRATE"));
  PartitionGroup = DB2RowText(query, QStringLiteral("DBPGNAME"));
  FDropRecovery = DB2RowText(query, QStringLiteral("DROP_RECOVERY")) == u"Y";
  ExtentSize = DB2RowText(query, QStringLiteral("EXTENTSIZE"));
  FPrefetchSize = DB2RowText(query, QStringLiteral("PREFETCHSIZE"));
  PageSize = DB2RowText(query, QStringLiteral("PAGESIZE"));
  FBufferPool = DB2RowText(query, QStringLiteral("BPNAME"));
  // The snapshot reports whether caching is bypassed; no answer leaves caching on.
  FFileSystemCaching = DB2RowInteger(query, QStringLiteral("IGNORE_FILE_SYSTEM_CACHING")) == 0;
}

void TDB2TableSpace::CreateChildLists() {
  TMetaTableSpace::CreateChildLists();
  SetupChildList(true, FContainers, -1, false, TDB2Containers::ClassRef(), TDB2Container::ClassRef());
  // These two lists show tables and indexes that live in their schemas; their ExecuteRefresh fills
  // them.
  SetupChildList(true, FTables, -1, false, TDB2TableSpaceTables::ClassRef(), TMetaTable::ClassRef());
  SetupChildList(true, FIndexes, -1, false, TDB2TableSpaceIndexes::ClassRef(), TMetaIndex::ClassRef());
}

namespace {

// Every loaded table of every loaded schema of the space's database that passes the test; nothing
// is refreshed for it.
template <typename F>
void ForEachLoadedTable(TMetaObject* space, F&& work) {
  // A missing space, database or schema list ends in a loop that does not run, so callers need no
  // checks of their own. Tables not loaded yet are simply absent from the result.
  TMetaDatabase* database = space ? space->GetDatabase() : nullptr;
  TMetaObjectList* schemas = database ? database->GetNameSpaces() : nullptr;
  for (int s = 0; schemas && s < schemas->GetCount(); ++s) {
    TMetaObject* schema = schemas->GetMetaItem(s);
    TVGObjectList* tables = schema ? schema->FindChildListByItemClass(TDB2Table::ClassRef(), false) : nullptr;
    for (int t = 0; tables && t < tables->GetCount(); ++t)
      if (auto* table = dynamic_cast<TDB2Table*>(tables->GetItem(t))) work(table);
  }
}

// Whether a table's storage clause names the space: as the database matches names, so that a
// delimited "Ts1" is not taken for TS1.
bool NamesSpace(TMetaObject* space, const QString& name) {
  TMetaDatabase* database = space->GetDatabase();
  return database && database->CompareObjectNames(name, space->GetName()) == 0;
}

}  // namespace

void TDB2TableSpaceTables::ExecuteRefresh(TQueryInfoList*, int) {
  TMetaObject* space = GetOwnerObject();
  // Clearing and refilling happen inside one update of the list, and clearing first keeps a second
  // refresh from adding the same tables again.
  WithinUpdateOf(*this, [&] {
    Clear();
    // With no owner the walk visits nothing, so NamesSpace, which uses the space unchecked, is not
    // called with null.
    ForEachLoadedTable(space, [&](TDB2Table* table) {
      if (NamesSpace(space, table->GetStorage()->DataTableSpace)) Add(table);
    });
  });
}

void TDB2TableSpaceIndexes::ExecuteRefresh(TQueryInfoList*, int) {
  TMetaObject* space = GetOwnerObject();
  WithinUpdateOf(*this, [&] {
    Clear();
    ForEachLoadedTable(space, [&](TDB2Table* table) {
      const TDB2Storage* storage = table->GetStorage();
      // Indexes with no space of their own are stored with the data. A table with data in TS1 and
      // indexes in TS2 lists its indexes under TS2; with the index space empty they appear under
      // TS1.
      const QString& stored =
          storage->IndexTableSpace.isEmpty() ? storage->DataTableSpace : storage->IndexTableSpace;
      if (!NamesSpace(space, stored)) return;
      TMetaObjectList* indexes = table->GetIndexes();
      for (int i = 0; indexes && i < indexes->GetCount(); ++i)
        if (auto* index = dynamic_cast<TDB2Index*>(indexes->GetItem(i))) Add(index);
    });
  });
}

void TDB2TableSpace::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkUsage});
}

// ---------------------------------------------------------------------------------------------------
// TDB2BufferPool

TVGObjectClass TDB2BufferPool::TClassMethods::GetOwnerClass() const {
  return TDB2BufferPools::ClassRef();
}

void TDB2BufferPool::SetSize(qint64 value) {
  if (value == FSize) return;
  FSize = value;
  PropertyChanged(cdSize);
}

void TDB2BufferPool::SetBlockSize(qint64 value) {
  if (value == FBlockSize) return;
  FBlockSize = value;
  // Block size and block pages share one detail code because a single ALTER clause carries both.
  PropertyChanged(cdBlocks);
}

void TDB2BufferPool::SetBlockPages(qint64 value) {
  if (value == FBlockPages) return;
  FBlockPages = value;
  PropertyChanged(cdBlocks);
}

void TDB2BufferPool::SetDeferred(bool value) {
  if (value == FDeferred) return;
  FDeferred = value;
  // DEFERRED is no ALTER of its own but a word in the SIZE statement, so a change of the flag is
  // reported as a size change.
  PropertyChanged(cdSize);
}

void TDB2BufferPool::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2BufferPool*>(source);
  if (!other || other == this) return;
  FIdentifier = other->FIdentifier;
  FSize = other->FSize;
  PageSize = other->PageSize;
  FBlockSize = other->FBlockSize;
  FBlockPages = other->FBlockPages;
  FDeferred = other->FDeferred;
  PartitionGroups = other->PartitionGroups;
}

void TDB2BufferPool::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE BUFFERPOOL ") + GetDisplayName(1);
  if (FDeferred) text += QStringLiteral(" DEFERRED");
  // No groups means the pool spans all partitions, which is also the state after a load that found
  // no group.
  if (PartitionGroups.isEmpty()) {
    AddClause(text, QStringLiteral("ALL DBPARTITIONNUMS"));
  } else {
    QStringList groups;
    for (const QString& group : PartitionGroups) groups << DB2QuotedName(this, group);
    AddClause(text, QStringLiteral("DATABASE PARTITION GROUP\r\n    ") + groups.join(QStringLiteral(", ")));
  }
  // 1000 pages is DB2's default and -2 its AUTOMATIC: neither is written.
  if (FSize > 0 && FSize != 1000) AddClause(text, QStringLiteral("SIZE %1").arg(FSize));
  // BLOCKSIZE is written as part of NUMBLOCKPAGES: 400 pages with size 32 give "NUMBLOCKPAGES 400
  // BLOCKSIZE 32", while 0 pages drop the clause even if a block size is set.
  if (FBlockPages > 0) {
    QString blocks = QStringLiteral("NUMBLOCKPAGES %1").arg(FBlockPages);
    if (FBlockSize > 0) blocks += QStringLiteral(" BLOCKSIZE %1").arg(FBlockSize);
    AddClause(text, blocks);
  }
  if (!PageSize.isEmpty()) AddClause(text, QStringLiteral("PAGESIZE ") + PageSize);
  text = DB2Terminated(this, text);
}

void TDB2BufferPool::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaObject::GetAlterPropertyScript(item, text);
  if (!item || item->Kind != 2) return;
  // Both ALTER forms begin with this head, which states IMMEDIATE outright where CREATE merely
  // leaves DEFERRED out. The later arg() calls apply to the added literals and not to the head, so
  // a % in the name stays as it is.
  const QString head =
      QStringLiteral("ALTER BUFFERPOOL %1\r\n  %2")
          .arg(GetDisplayName(1), FDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE"));
  if (item->Detail == cdSize)
    AppendParagraph(text, DB2Terminated(this, head + QStringLiteral(" SIZE %1").arg(FSize)));
  else if (item->Detail == cdBlocks)
    AppendParagraph(
        text,
        DB2Terminated(
            this,
            head + QStringLiteral("\r\n  NUMBLOCKPAGES %1 BLOCKSIZE %2").arg(FBlockPages).arg(FBlockSize)));
}

void TDB2BufferPool::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // The rows read below are appended, so a reload without this would list each group twice.
  PartitionGroups.clear();
  FIdentifier = DB2RowInteger(query, QStringLiteral("BUFFERPOOLID"));
  FSize = DB2RowInt64(query, QStringLiteral("NPAGES"));
  PageSize = DB2RowText(query, QStringLiteral("PAGESIZE"));
  FBlockSize = DB2RowInt64(query, QStringLiteral("BLOCKSIZE"));
  FBlockPages = DB2RowInt64(query, QStringLiteral("NUMBLOCKPAGES"));
  // DEFERRED says how a change is to be applied and is not read from the row, so a load resets it.
  FDeferred = false;
  TMetaDatabase* database = GetDatabase();
  // Without a host the other fields are still loaded; the group list stays empty and is scripted
  // as all partitions.
  if (!database || !database->GetHost()) return;
  // The groups come from a second query keyed by the identifier, which must therefore be read from
  // the row before this point.
  database->GetHost()->QueryForEach(
      QStringLiteral("SELECT DBPGNAME FROM SYSCAT.BUFFERPOOLS WHERE BUFFERPOOLID = %1").arg(FIdentifier), 0,
      [this](TEngQuery* row, int) {
        // A pool not limited to a group has no name here; skipping the empty text keeps the list
        // empty instead of holding a blank group.
        const QString group = DB2RowText(row, QStringLiteral("DBPGNAME"));
        if (!group.isEmpty()) PartitionGroups << group;
      });
}
