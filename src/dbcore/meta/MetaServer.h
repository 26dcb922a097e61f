#pragma once
// The server object of the metadata model and the objects that belong to a server rather than to
// one database: users, groups, tablespaces, server variables, processes and the available
// permissions.
//
// A server groups the databases (profiles) that reach the same server with the same connection
// settings; the server manager keeps the servers and places each database under one. The
// server-level lists exist while at least one of the server's databases is connected: the first
// connect creates and fills them, the last disconnect empties them.
//
// Included by DBACoreEngine.h after the framework bases it builds on.

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaObject.h"

#include <QVariant>

class THost;

// ---------------------------------------------------------------------------------------------------
// Lists

// The servers of a server manager: the position is significant, names are not indexed.
class TMetaServers : public TMetaObjectList {
  VG_OBJECT(TMetaServers, TMetaObjectList)
 public:
  explicit TMetaServers(TVGObject* parent = nullptr);
  bool IsPositionSignificant() override { return true; }
  bool IsNameIndexed() override { return false; }
};

// The databases of a server. It does not own them (their profiles do); the user may reorder them;
// nothing can be pasted into it.
class TMetaDatabases : public TMetaObjectList {
  VG_OBJECT(TMetaDatabases, TMetaObjectList)
 public:
  explicit TMetaDatabases(TVGObject* parent = nullptr);
  bool IsPositionSignificant() override { return true; }
  bool CanAcceptItems() override { return false; }
  bool CanPaste(const QString&) override { return false; }
  TMetaDatabase* GetDatabase(int index);
};

class TMetaUsers : public TMetaObjectList {
  VG_OBJECT(TMetaUsers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaObject* GetUser(int index);
};

class TMetaGroups : public TMetaObjectList {
  VG_OBJECT(TMetaGroups, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaObject* GetGroup(int index);
};

class TMetaTableSpaces : public TMetaObjectList {
  VG_OBJECT(TMetaTableSpaces, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaObject* GetTableSpace(int index);
};

// Variables keep the names the server gives them: nothing is pasted into the list.
class TMetaVariables : public TMetaObjectList {
  VG_OBJECT(TMetaVariables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanPaste(const QString&) override { return false; }
  TMetaObject* GetVariable(int index);
};

// ---------------------------------------------------------------------------------------------------
// Server-level objects

// The base of users and groups: a grantee with an optional list of its permissions.
class TMetaCommonUser : public TMetaObject {
  VG_OBJECT(TMetaCommonUser, TMetaObject)
 public:
  explicit TMetaCommonUser(TVGObject* parent = nullptr);
  ~TMetaCommonUser() override;

  virtual TVGObjectClass GetGrantClass();
  virtual TVGObjectClass GetGrantsClass();
  // False when the user is predefined or the object has no owner.
  virtual bool CanOwn(TMetaObject* object);
  virtual bool HasPermissions() { return false; }
  bool IsGrantee() override { return true; }
  TMetaObjectList* GetPermissions() const { return FPermissions.get(); }
  // The permissions list, made when the server kind has permissions (also at creation).
  void CreateChildLists() override;

 protected:
  TOwned<TMetaObjectList> FPermissions;
};

class TMetaUser : public TMetaCommonUser {
 public:
  struct TClassMethods : TMetaCommonUser::TClassMethods {
    int GetObjectType() const override { return otUser; }
    int GetHelpTopicKind() const override { return 14; }
    // The class manager's users list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaUser, TMetaCommonUser)
 public:
  explicit TMetaUser(TVGObject* parent = nullptr);
  ~TMetaUser() override;

  // "USER", empty for the grant purpose (1).
  void GetTypeKeyword(int purpose, QString& text) override;
  // The name equals the database's login under the owner list's name comparison.
  bool IsCurrentUser();
  // The list of the objects the user owns (hidden); made unless the user is predefined.
  TMetaObjectList* GetOwnObjects() const { return FOwnObjects.get(); }
  void CreateChildLists() override;
  // The own-objects list for the generic object class, else the inherited search.
  TVGObjectList* FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) override;

 private:
  TOwned<TMetaObjectList> FOwnObjects;
};

class TMetaGroup : public TMetaCommonUser {
 public:
  struct TClassMethods : TMetaCommonUser::TClassMethods {
    int GetObjectType() const override { return otGroup; }
    int GetHelpTopicKind() const override { return 19; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaGroup, TMetaCommonUser)
 public:
  using TMetaCommonUser::TMetaCommonUser;
  // "GROUP" for every purpose: grants name a group with that keyword before its name.
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("GROUP"); }
};

class TMetaTableSpace : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otTableSpace; }
    int GetHelpTopicKind() const override { return 20; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaTableSpace, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLESPACE"); }
  const QString& GetLocation() const { return FLocation; }
  // A different location is a property change (kind 2).
  void SetLocation(const QString& value);

 private:
  QString FLocation;
};

// A server (or database) setting with its value, limits and default.
class TMetaVariable : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetHelpTopicKind() const override { return 21; }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMetaVariable, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool IsServerLevel() override { return true; }
  bool CanRename() override { return false; }
  bool CanDrop() override { return false; }
  bool CanDuplicate() override { return false; }

  const QVariant& GetValue() const { return FValue; }
  const QVariant& GetMaxValue() const { return FMaxValue; }
  const QVariant& GetMinValue() const { return FMinValue; }
  const QVariant& GetDefaultValue() const { return FDefaultValue; }
  void SetLimits(const QVariant& minValue, const QVariant& maxValue, const QVariant& defaultValue);
  // Stores the value; a different value is a property change (kind 2).
  void AssignValue(const QVariant& value);
  bool HasValue() const;
  // The value as text; the limits and the default show "Undefined" when null.
  void GetValueText(QString& text) const;
  void GetMinValueText(QString& text) const;
  void GetMaxValueText(QString& text) const;
  void GetDefaultValueText(QString& text) const;
  // The parent is a server.
  bool IsServerVariable();
  // "name (value)".
  QString GetFullCaption(int mode, bool includeParents) override;
  // Reads "Name" and, when the row has them, "Value", "MinValue", "MaxValue", "DefaultValue".
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QVariant FValue;
  QVariant FMaxValue;
  QVariant FMinValue;
  QVariant FDefaultValue;
};

// ---------------------------------------------------------------------------------------------------
// The server

class TMetaServer : public TMetaObject {
  VG_OBJECT(TMetaServer, TMetaObject)
 public:
  explicit TMetaServer(TVGObject* parent = nullptr);
  ~TMetaServer() override;

  bool IsServerLevel() override { return true; }
  TMetaServer* GetServer() override { return this; }
  // The host of the first connected database, else of the first database; null without one.
  THost* GetHost() override;
  // The database of that host.
  TMetaDatabase* GetDatabase() override;

  TMetaDatabases* GetDatabases() const;
  TMetaObjectList* GetUsers() const { return FUsers.get(); }
  TMetaObjectList* GetGroups() const { return FGroups.get(); }
  TMetaObjectList* GetTableSpaces() const { return FTableSpaces.get(); }
  TMetaObjectList* GetVariables() const { return FVariables.get(); }
  TMetaObjectList* GetProcesses() const { return FProcesses.get(); }
  TMetaObjectList* GetAvailablePermissions() const { return FAvailablePermissions.get(); }

  // The kinds of child objects the server can hold: its databases and each server list whose
  // capability holds.
  int GetChildKindCount();
  int ConnectedDatabaseCount();
  bool HasConnectedDatabases() { return ConnectedDatabaseCount() > 0; }
  // Called by a host after its database connected: the first connected database creates and
  // fills the server lists.
  void DatabaseConnected();
  // Called by a host after its database disconnected: the last one empties the server lists.
  void DatabaseDisconnected();

  // The stored name; when it is empty, the first database's host caption.
  QString GetObjectName() override;
  QString GetFullName(int mode, bool includeParents) override;
  QString GetQualifiedName() override { return GetFullName(0, false); }
  int GetServerVersion();
  // False for null; True while the server has no database; else the first database's
  // IsSameServer.
  virtual bool AcceptsDatabase(TMetaDatabase* database);
  // The server is edited only while one of its databases is connected.
  bool CanEdit() override { return HasConnectedDatabases(); }
  bool CanDrop() override { return false; }
  bool CanRename() override { return false; }
  bool CanDuplicate() override { return false; }
  int GetImageIndex() override;
  int ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                      TVGClassList* classes) override;
  void ClearNameFilter() override;

  // Capabilities (server modules override)
  virtual bool HasUsers() { return true; }
  virtual bool HasGroups() { return false; }
  virtual bool HasTableSpaces() { return false; }
  virtual bool HasVariables() { return true; }
  virtual bool HasProcesses() { return false; }
  virtual bool HasAvailablePermissions() { return false; }

  // Row loaders: the current catalog row into the list.
  virtual void LoadUsers(TEngQuery* query, int flags);
  virtual void LoadGroups(TEngQuery* query, int flags);
  virtual void LoadTableSpaces(TEngQuery* query, int flags);
  virtual void LoadVariables(TEngQuery* query, int flags);
  // The list, refreshed with an empty filter when it exists and its capability holds.
  virtual void RefreshUsers(int flags);
  virtual void RefreshGroups(int flags);
  virtual void RefreshTableSpaces(int flags);
  virtual void RefreshVariables(int flags);

 protected:
  // Creates the server lists (refreshing each at once) and registers them after the databases.
  virtual void DoServerConnect();
  // ClearServerLists.
  virtual void DoServerDisconnect();
  // Every child list but the databases, from the last: emptied and unregistered; the list
  // objects stay for the next connect.
  virtual void ClearServerLists();

 private:
  TOwned<TMetaObjectList> FUsers;
  TOwned<TMetaObjectList> FGroups;
  TOwned<TMetaObjectList> FTableSpaces;
  TOwned<TMetaObjectList> FVariables;
  TOwned<TMetaObjectList> FDatabases;
  TOwned<TMetaObjectList> FProcesses;
  TOwned<TMetaObjectList> FAvailablePermissions;
};
