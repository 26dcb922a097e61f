#pragma once
// DB2 federation: the wrappers of a database, the federated servers (data sources) defined on each
// wrapper with their options, and nicknames, the local names of remote tables, with theirs.
//
// All of them are read from the catalog and scripted, never created from the program (CanCreate
// is false). The option lists are hidden child lists: trees show options in the property frames,
// not as nodes.
//
//   TMetaObjectList* wrappers = database->GetWrappers();
//   wrappers->Refresh(rfRows | rfList, TMetadataFilter());
//   auto* drda = static_cast<TDB2Wrapper*>(wrappers->FindObject("DRDA"));
//   drda->GetDataSources()->Refresh(rfRows | rfList, TMetadataFilter());
//
// Contract:
// - Option values enter scripts as SQL string literals with their quotes doubled and exactly as the
//   catalog holds them; names (servers, wrappers, options, nicknames and the remote schema and
//   table of a nickname) as the database quotes identifiers.
// - CREATE SERVER reads the server's options from the catalog first, when the server exists there.
// - No user mapping is read: the remote passwords DB2 keeps for them never reach the model.
//
// Threads: the metadata model's (one thread at a time). Secrets: none held.

#include "DB2DisplayProperties.h"
#include "DB2Tables.h"
#include "DBACoreEngine.h"

#include <QString>

class TDB2DataSource;
class TDB2Nickname;

// A list kept out of trees.
#define VG_DB2_HIDDEN_LIST_CLASS(Name, Display)                                                            \
  class Name : public TMetaObjectList {                                                                    \
   public:                                                                                                 \
    struct TClassMethods : TMetaObjectList::TClassMethods {                                                \
      TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override { return Display::ClassRef(); } \
    };                                                                                                     \
    VG_OBJECT(Name, TMetaObjectList)                                                                       \
   public:                                                                                                 \
    explicit Name(TVGObject* parent = nullptr) : TMetaObjectList(parent) { SetVisible(false); }            \
  }

VG_DB2_HIDDEN_LIST_CLASS(TDB2Wrappers, TDB2WrappersDisplayProperties);
VG_DB2_HIDDEN_LIST_CLASS(TDB2DataSourceOptions, TMetaVariablesDisplayProperties);
VG_DB2_HIDDEN_LIST_CLASS(TDB2NickNameOptions, TMetaExtendedPropertiesDisplayProperties);

#undef VG_DB2_HIDDEN_LIST_CLASS

class TDB2DataSources : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2DataSourcesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2DataSources, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// ---------------------------------------------------------------------------------------------------
// Wrappers

class TDB2Wrapper : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2WrapperDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2Wrappers::ClassRef(); }
    // TDB2DataSource.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2Wrapper, TMetaObject)
 public:
  enum : quint8 { wtNonRelational = 1, wtRelational = 2 };

  explicit TDB2Wrapper(TVGObject* parent = nullptr);
  ~TDB2Wrapper() override;

  quint8 WrapType = 0;
  qint32 WrapVersion = 0;
  QString Library;
  QString Option;
  QString Setting;
  // "Non-Relation", "Relation"; empty for 0.
  QString GetWrapTypeText() const;
  TMetaObjectList* GetDataSources() const { return FDataSources.get(); }

  void Assign(TObject* source) override;
  // CREATE WRAPPER with its LIBRARY and, when it has one, its option.
  void GetDefinition(QString& text) override;
  // On a detail load WRAPTYPE, WRAPVERSION, LIBRARY, OPTION and SETTING.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("WRAPPER"); }
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<TMetaObjectList> FDataSources;
};

// ---------------------------------------------------------------------------------------------------
// Federated servers

class TDB2DataSourceOption : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaVariableDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2DataSourceOptions::ClassRef(); }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2DataSourceOption, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  QString Value;
  QString OptionKey;
  void Assign(TObject* source) override;
  // On a detail load VALUE and OPTKEY.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanCreate(int) override { return false; }
};

class TDB2DataSource : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2DataSourceDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2DataSources::ClassRef(); }
    // TDB2DataSourceOption.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2DataSource, TMetaObject)
 public:
  explicit TDB2DataSource(TVGObject* parent = nullptr);
  ~TDB2DataSource() override;

  QString ServerType;
  QString ServerVersion;
  TMetaObjectList* GetOptions() const { return FOptions.get(); }
  // The wrapper whose list holds the server.
  TDB2Wrapper* GetWrapper();

  void Assign(TObject* source) override;
  // CREATE SERVER with its TYPE, VERSION, WRAPPER and OPTIONS clauses.
  void GetDefinition(QString& text) override;
  // On a detail load SERVERTYPE and SERVERVERSION.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SERVER"); }
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<TMetaObjectList> FOptions;
};

// ---------------------------------------------------------------------------------------------------
// Nicknames

class TDB2NickNameOption : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaExtendedPropertyDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2NickNameOptions::ClassRef(); }
  };
  VG_OBJECT(TDB2NickNameOption, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  QString Value;
  void Assign(TObject* source) override;
  // OPTVAL, on every load.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanCreate(int) override { return false; }
};

class TDB2Nickname : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2NickNameDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    // TDB2Field, TDB2NickNameOption, TDB2ForeignKey, TMetaForeignKeyReference, TDB2Check.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2Nickname, TMetaTable)
 public:
  // The option list starts with "Remote_Schema", "Remote_Table" and "Server", empty.
  explicit TDB2Nickname(TVGObject* parent = nullptr);
  ~TDB2Nickname() override;

  TDB2Storage* GetStorage() { return FStorage.get(); }
  TDB2Statistic* GetStatistic() { return FStatistic.get(); }
  TDB2TableOptions* GetTableOptions() { return FTableOptions.get(); }
  TMetaObjectList* GetOptions() const { return FOptions.get(); }

  // The value of the option of that name (letter case aside); empty when no such option has one.
  QString GetOptionValue(const QString& name);
  QString GetServerName() { return GetOptionValue(QStringLiteral("Server")); }
  QString GetRemoteSchema() { return GetOptionValue(QStringLiteral("Remote_Schema")); }
  QString GetRemoteTable() { return GetOptionValue(QStringLiteral("Remote_Table")); }
  // Server, remote schema and remote table joined by ".".
  QString GetRemoteObjectName();

  void Assign(TObject* source) override;
  // "CREATE NICKNAME <name>\r\n  FOR <server>.<schema>.<table>" and the terminator.
  void GetDefinition(QString& text) override;
  // On a detail load the statistics, storage and table options.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  // The name contains SYS.
  bool IsSystem() override;
  // TABLE for grants, NICKNAME otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanCreate(int) override { return false; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return true; }
  bool SupportsIndexes() override { return false; }
  bool SupportsTriggers() override { return false; }
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }

 private:
  TOwned<TDB2Storage> FStorage;
  TOwned<TDB2Statistic> FStatistic;
  TOwned<TDB2TableOptions> FTableOptions;
  TOwned<TMetaObjectList> FOptions;
};
