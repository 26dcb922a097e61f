#pragma once
// The DB2 objects of a database as a whole that are neither storage nor grantees: the database
// configuration parameters (TDB2Variable), event monitors with the tables they write to, and
// database partition groups. They hang under TDB2Database (DB2Database.h); none is created from
// the program, their DDL serves display, scripts and the documentation.
//
// Configuration parameters are read from SYSIBMADM.DBCFG, a read-only view: the refresh writes
// nothing to the database. Each parameter keeps its value in force and its deferred value (what
// takes effect at the next activation).
//
// An event monitor (TDB2EventMonitor) carries its target (file, pipe or table) with the file and
// buffer options, its I/O and write modes, start mode, partition and scope, the event types read
// from SYSCAT.EVENTS, and its target tables (TDB2EventTable) from SYSCAT.EVENTTABLES.
//
//   auto* monitor = static_cast<TDB2EventMonitor*>(db->GetEventMonitors()->FindObject("DLMON"));
//   QString sql; monitor->GetDefinition(sql);
//   // CREATE EVENT MONITOR DLMON\r\n  FOR\r\n    DEADLOCKS\r\n  WRITE TO TABLE\r\n ... @
//
// A partition group (TDB2DBPartitionGroup) lists its partition numbers from
// SYSCAT.DBPARTITIONGROUPDEF and writes CREATE DATABASE PARTITION GROUP ... ON DBPARTITIONNUMS
// (...) or ON ALL DBPARTITIONNUMS.
//
// Names are written as the database quotes identifiers; file and pipe names as SQL string
// literals.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaServer.h"

#include <QString>
#include <QStringList>

// One database configuration parameter: its value in force and its deferred value.
class TDB2Variable : public TMetaVariable {
  VG_OBJECT(TDB2Variable, TMetaVariable)
 public:
  using TMetaVariable::TMetaVariable;
  // The value that takes effect when the database is next activated.
  QString DeferredValue;
  void Assign(TObject* source) override;
  bool CanCreate(int) override { return false; }
};

class TDB2Variables : public TMetaVariables {
  VG_OBJECT(TDB2Variables, TMetaVariables)
 public:
  using TMetaVariables::TMetaVariables;
  // One variable per parameter of SYSIBMADM.DBCFG, in name order; on a partitioned database the
  // first row of each name stands. A failing read leaves the list as it was and reaches the caller.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TDB2EventTable : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2EventTableDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2EventTable, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  // The logical data group written to the table (CONNHEADER, DEADLOCK, ...).
  QString LogicalDataGroup;
  // The percentage of a full table space at which the monitor deactivates.
  int PCTDeactivate = 0;
  // The table's schema.
  QString PTabschema;

  void Assign(TObject* source) override;
  // On a detail load LOGICAL_GROUP, PCTDEACTIVATE and TABSCHEMA.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
};

class TDB2EventTables : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2EventTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2EventTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TDB2EventMonitor : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2EventMonitorDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // The monitor's row and its target tables.
    int GetFullRefreshFlags() const override { return 9; }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2EventMonitor, TMetaObject)
 public:
  enum : quint8 { ttFile = 1, ttPipe = 2, ttTable = 3 };
  enum : quint8 { imBlocked = 1, imNonblocked = 2 };
  enum : quint8 { wmAppend = 1, wmReplace = 2 };
  enum : quint8 { msLocal = 1, msGlobal = 2, msPerNode = 3 };

  explicit TDB2EventMonitor(TVGObject* parent = nullptr);
  ~TDB2EventMonitor() override;

  QStringList Events;
  quint8 TargetType = 0;
  QString Target;
  int MaxFiles = 0;
  int MaxFileSize = 0;
  int BufferSize = 0;
  quint8 IOMode = 0;
  quint8 WriteMode = 0;
  bool AutoStart = false;
  QString PartitionNumber;
  quint8 MonitorScope = 0;
  int Activations = 0;

  // "File", "Pipe", "Table"; "Blocked", "Nonblocked"; "Append", "Replace"; "Local", "Global",
  // "Per node where table space exists"; empty for an unknown code.
  QString GetTargetTypeText() const;
  QString GetIOModeText() const;
  QString GetWriteModeText() const;
  QString GetMonitorScopeText() const;

  TMetaObjectList* GetEventTables() const { return FEventTables.get(); }

  void Assign(TObject* source) override;
  // CREATE EVENT MONITOR with its events, target clause, start mode, partition and scope; a
  // clause whose value the catalog leaves empty is left out.
  void GetDefinition(QString& text) override;
  // On a detail load the catalog row's options and the event types from SYSCAT.EVENTS.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EVENT MONITOR"); }
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<TDB2EventTables> FEventTables;
};

class TDB2EventMonitors : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2EventMonitorsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2EventMonitors, TMetaObjectList)
 public:
  // Hidden in the object tree.
  explicit TDB2EventMonitors(TVGObject* parent = nullptr);
};

class TDB2DBPartitionGroup : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2DBPartitionGroupDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2DBPartitionGroup, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  QStringList PartitionNumbers;

  void Assign(TObject* source) override;
  // "CREATE DATABASE PARTITION GROUP <name>\r\n  ON DBPARTITIONNUMS (0, 1)", or ON ALL
  // DBPARTITIONNUMS without numbers; then the terminator.
  void GetDefinition(QString& text) override;
  // On a detail load the partition numbers from SYSCAT.DBPARTITIONGROUPDEF.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DATABASE PARTITION GROUP"); }
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
};

class TDB2DBPartitionGroups : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2DBPartitionGroupsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2DBPartitionGroups, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
