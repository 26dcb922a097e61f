/*
 * Reads configuration parameters, event monitors and partition groups from the catalog and writes
 * the latter two back as CREATE statements. Parameters are replaced as a whole list; the other
 * objects load the base's fields from any row and their own fields on a detail load alone, with a
 * further query for the parts that have several values. GetDefinition sends no query, so it needs
 * that detail load first. Coded options are kept as 1-based positions, so the enum, the letter
 * string given to CodeIndex and the texts given to CodeText must stay in the same order.
 */
#include "DB2DatabaseObjects.h"

#include "DB2Common.h"
#include "DBADB2QueryManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "StringProcs.h"

#include <QSet>

namespace {

// The text of a 1-based code among the texts; empty for 0 or beyond.
QString CodeText(int code, std::initializer_list<const char*> texts) {
  // The index is compared, then advanced: for code 2 among File, Pipe, Table, "File" is tested as
  // 1 and "Pipe" as 2, so "Pipe" is returned.
  int index = 1;
  for (const char* text : texts)
    if (index++ == code) return QString::fromLatin1(text);
  return QString();
}

// The non-empty "NAME" of every row of the catalog query on the object's host.
QStringList NamesOf(TMetaObject* object, const QString& sql) {
  // The query has to return its value under the column name NAME, whatever it holds; partition
  // numbers come through here too. Without a query or a host the result is empty, not an error.
  QStringList names;
  THost* host = object->GetHost();
  if (sql.isEmpty() || !host) return names;
  host->QueryForEach(sql, 0, [&names](TEngQuery* row, int) {
    const QString name = DB2RowText(row, QStringLiteral("NAME"));
    if (!name.isEmpty()) names << name;
  });
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Variable, TDB2Variables

void TDB2Variable::Assign(TObject* source) {
  TMetaVariable::Assign(source);
  // A source of another class gives just what the base copies, and the deferred value here stays
  // as it was.
  if (auto* other = dynamic_cast<TDB2Variable*>(source)) DeferredValue = other->DeferredValue;
}

// Both arguments are ignored, so every refresh reads the whole view.
void TDB2Variables::ExecuteRefresh(TQueryInfoList*, int) {
  TMetaDatabase* database = GetDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  // Without a database or host the list keeps its present items.
  if (!host) return;
  struct TRow {
    QString Name;
    QString Value;
    QString Deferred;
  };
  // The rows first: a failing read leaves the list as it was.
  std::vector<TRow> rows;
  QSet<QString> seen;
  host->QueryForEach(QStringLiteral("SELECT NAME, VALUE, DEFERRED_VALUE FROM SYSIBMADM.DBCFG ORDER BY NAME"), 0,
                     [&](TEngQuery* query, int) {
                       TRow row{DB2RowText(query, QStringLiteral("NAME")), DB2RowText(query, QStringLiteral("VALUE")),
                                DB2RowText(query, QStringLiteral("DEFERRED_VALUE"))};
                       // The view has a row per partition. Two rows of one name with values 3 and
                       // 5 give one variable with value 3.
                       if (row.Name.isEmpty() || seen.contains(row.Name)) return;
                       seen.insert(row.Name);
                       rows.push_back(std::move(row));
                     });
  WithinUpdateOf(*this, [&] {
    Clear();
    for (const TRow& row : rows) {
      // The cast relies on the item class TDB2Variable that the TDB2Database constructor registers
      // for this list.
      auto* variable = static_cast<TDB2Variable*>(AddNew());
      variable->SetObjectName(row.Name);
      variable->AssignValue(row.Value);
      variable->DeferredValue = row.Deferred;
      // These two come last, so that the values just set do not leave the variable looking new or
      // edited.
      variable->SetNew(false);
      variable->ClearChanges();
    }
  });
}

// ---------------------------------------------------------------------------------------------------
// TDB2EventTable

TVGObjectClass TDB2EventTable::TClassMethods::GetOwnerClass() const {
  return TDB2EventTables::ClassRef();
}

void TDB2EventTable::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TDB2EventTable*>(source)) {
    LogicalDataGroup = other->LogicalDataGroup;
    PCTDeactivate = other->PCTDeactivate;
    PTabschema = other->PTabschema;
  }
}

// The base reads its fields on every load; the three below need bit 1 of the flags and otherwise
// keep their values.
void TDB2EventTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  LogicalDataGroup = DB2RowText(query, QStringLiteral("LOGICAL_GROUP"));
  PCTDeactivate = DB2RowInteger(query, QStringLiteral("PCTDEACTIVATE"));
  PTabschema = DB2RowText(query, QStringLiteral("TABSCHEMA"));
}

// ---------------------------------------------------------------------------------------------------
// TDB2EventMonitor

TVGObjectClass TDB2EventMonitor::TClassMethods::GetOwnerClass() const {
  return TDB2EventMonitors::ClassRef();
}

void TDB2EventMonitor::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2EventTable::ClassRef());
}

TDB2EventMonitor::TDB2EventMonitor(TVGObject* parent) : TMetaObject(parent) {
  // A base constructor cannot reach this class's override, so the event table list has to be made
  // here. The qualified call states that no further derived override will run.
  TDB2EventMonitor::CreateChildLists();
}

TDB2EventMonitor::~TDB2EventMonitor() = default;

QString TDB2EventMonitor::GetTargetTypeText() const {
  return CodeText(TargetType, {"File", "Pipe", "Table"});
}

// GetDefinition writes this text in upper case into the statement, as it does the write mode. The
// words are therefore DB2 keywords as well as display text, and rewording or translating them
// would change the DDL.
QString TDB2EventMonitor::GetIOModeText() const {
  return CodeText(IOMode, {"Blocked", "Nonblocked"});
}

QString TDB2EventMonitor::GetWriteModeText() const {
  return CodeText(WriteMode, {"Append", "Replace"});
}

// For display alone; GetDefinition tests the scope code itself, so this wording is free of SQL.
QString TDB2EventMonitor::GetMonitorScopeText() const {
  return CodeText(MonitorScope, {"Local", "Global", "Per node where table space exists"});
}

// A new field of the monitor needs a line here as well as in LoadFromQuery, or copies lose it. The
// list of event tables is not touched here.
void TDB2EventMonitor::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2EventMonitor*>(source);
  if (!other) return;
  Events = other->Events;
  TargetType = other->TargetType;
  Target = other->Target;
  MaxFiles = other->MaxFiles;
  MaxFileSize = other->MaxFileSize;
  BufferSize = other->BufferSize;
  IOMode = other->IOMode;
  WriteMode = other->WriteMode;
  AutoStart = other->AutoStart;
  PartitionNumber = other->PartitionNumber;
  MonitorScope = other->MonitorScope;
  Activations = other->Activations;
}

void TDB2EventMonitor::GetDefinition(QString& text) {
  // Each option on a line of its own under WRITE TO; one the catalog leaves empty is left out, so
  // no clause is written without its value.
  QStringList target;
  const QString indent = QStringLiteral("\r\n    ");
  // Zero or a negative number counts as not set: a value of 5 for MAXFILES adds "MAXFILES 5", 0
  // adds nothing.
  const auto option = [&target](const char* keyword, int value) {
    if (value > 0) target << QStringLiteral("%1 %2").arg(QLatin1String(keyword)).arg(value);
  };
  const QString ioMode = GetIOModeText().toUpper();
  switch (TargetType) {
    case ttFile:
      target << QStringLiteral("FILE ") + QuoteSQLString(Target);
      option("MAXFILES", MaxFiles);
      option("MAXFILESIZE", MaxFileSize);
      option("BUFFERSIZE", BufferSize);
      if (!ioMode.isEmpty()) target << ioMode;
      // A pipe takes none of these options, and a table target has no write mode, so this line
      // belongs to files alone.
      if (WriteMode) target << GetWriteModeText().toUpper();
      break;
    case ttPipe:
      // DB2 takes the pipe's name as a string constant, as it does a file's.
      target << QStringLiteral("PIPE ") + QuoteSQLString(Target);
      break;
    case ttTable:
      target << QStringLiteral("TABLE");
      option("BUFFERSIZE", BufferSize);
      if (!ioMode.isEmpty()) target << ioMode;
      break;
    // An unknown target type leaves the parts empty, and the whole WRITE TO clause is then dropped
    // below.
    default:
      break;
  }
  QStringList lines;
  lines << QStringLiteral("CREATE EVENT MONITOR ") + DB2QuotedName(this, GetName());
  lines << QStringLiteral("  FOR\r\n    ") + Events.join(QStringLiteral(",\r\n    "));
  // The target stays on the WRITE TO line and each option follows on its own. A file target with
  // MaxFiles 5 gives "WRITE TO FILE '...'", then an indented "MAXFILES 5".
  if (!target.isEmpty()) lines << QStringLiteral("  WRITE TO ") + target.join(indent);
  lines << (AutoStart ? QStringLiteral("  AUTOSTART") : QStringLiteral("  MANUALSTART"));
  if (!PartitionNumber.isEmpty()) lines << QStringLiteral("  ON DBPARTITIONNUM ") + PartitionNumber;
  // Scope 3, per node, has no clause of its own here: neither this line nor the next writes
  // anything for it.
  if (MonitorScope == msLocal) lines << QStringLiteral("  LOCAL");
  if (MonitorScope == msGlobal) lines << QStringLiteral("  GLOBAL");
  text = DB2Terminated(this, lines.join(QStringLiteral("\r\n")));
}

// The 9 from GetFullRefreshFlags contains bit 1 (9 & 1 is 1), so a load with those flags reads the
// options and events; with 8 alone it would end after the base's fields.
void TDB2EventMonitor::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The options and the events on a detail load only: the event types are a query per monitor.
  if (!(flags & 1)) return;
  {
    // The position in the string is the enum value: "P" is second in "FPT", which gives 2, ttPipe.
    // A letter not in the string has to give 0, the code the text getters show as empty.
    TargetType = quint8(CodeIndex(DB2RowText(query, QStringLiteral("TARGET_TYPE")), QStringLiteral("FPT")));
    Target = DB2RowText(query, QStringLiteral("TARGET"));
    MaxFiles = DB2RowInteger(query, QStringLiteral("MAXFILES"));
    MaxFileSize = DB2RowInteger(query, QStringLiteral("MAXFILESIZE"));
    BufferSize = DB2RowInteger(query, QStringLiteral("BUFFERSIZE"));
    IOMode = quint8(CodeIndex(DB2RowText(query, QStringLiteral("IO_MODE")), QStringLiteral("BN")));
    WriteMode = quint8(CodeIndex(DB2RowText(query, QStringLiteral("WRITE_MODE")), QStringLiteral("AR")));
    AutoStart = DB2RowIs(query, QStringLiteral("AUTOSTART"), "Y");
    PartitionNumber = DB2RowText(query, QStringLiteral("DBPARTITIONNUM"));
    MonitorScope = quint8(CodeIndex(DB2RowText(query, QStringLiteral("MONSCOPE")), QStringLiteral("LGT")));
    Activations = DB2RowInteger(query, QStringLiteral("EVMON_ACTIVATES"));
  }
  // Cleared before the database check, so a monitor without a database does not keep the events of
  // an earlier load.
  Events.clear();
  TMetaDatabase* database = GetDatabase();
  if (!database) return;
  QString sql;
  GetDB2QueryManager()->GetEventsQuery(this, database, sql);
  Events = NamesOf(this, sql);
}

void TDB2EventMonitor::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FEventTables, -1, false, TDB2EventTables::ClassRef(), TDB2EventTable::ClassRef());
}

TDB2EventMonitors::TDB2EventMonitors(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

// ---------------------------------------------------------------------------------------------------
// TDB2DBPartitionGroup

TVGObjectClass TDB2DBPartitionGroup::TClassMethods::GetOwnerClass() const {
  return TDB2DBPartitionGroups::ClassRef();
}

void TDB2DBPartitionGroup::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TDB2DBPartitionGroup*>(source)) PartitionNumbers = other->PartitionNumbers;
}

// No numbers reads as all partitions, and a group that has had no detail load also has none. Load
// the details before asking for the statement.
void TDB2DBPartitionGroup::GetDefinition(QString& text) {
  // DB2 names the numbers after DBPARTITIONNUMS; a bare list in parentheses is refused.
  const QString on = PartitionNumbers.isEmpty()
                         ? QStringLiteral("ALL DBPARTITIONNUMS")
                         : QStringLiteral("DBPARTITIONNUMS (%1)").arg(PartitionNumbers.join(QStringLiteral(", ")));
  // Name and clause go into one arg call, so a "%2" inside the group's name is not taken for the
  // second placeholder.
  text = DB2Terminated(
      this, QStringLiteral("CREATE DATABASE PARTITION GROUP %1\r\n  ON %2").arg(DB2QuotedName(this, GetName()), on));
}

void TDB2DBPartitionGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // Emptied first, so that a reload without a database leaves no numbers from before.
  PartitionNumbers.clear();
  TMetaDatabase* database = GetDatabase();
  if (!database) return;
  QString sql;
  GetDB2QueryManager()->GetPartitionNumbersQuery(this, database, sql);
  // The numbers are kept as text, in the order the query returns them, and GetDefinition joins
  // them unchanged.
  PartitionNumbers = NamesOf(this, sql);
}
