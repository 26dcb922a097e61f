#pragma once
// The SQL Anywhere objects a comparison reads and scripts: the server, the schema (a user that owns
// objects), the dbspace, the table, the view and materialized view, and the column.
//
// - A schema lists tables, views, materialized views, procedures and functions, and sequences from
//   server version 12; it is a system schema when the catalog flags it so.
// - A table reads its dbspace, share type, commit action and encryption; its CREATE text ends with
//   "IN <dbspace>" when that is not the database's default dbspace (SYSTEM when none is set) and
//   with ENCRYPTED. A rename is "ALTER TABLE <name> RENAME <new name>", both names quoted where
//   they need it, so a typed new name cannot add SQL.
// - A view reads whether it is enabled (status 1); a disabled view's CREATE script ends with
//   "ALTER VIEW <name> DISABLE". A changed view is altered; a materialized view whose query
//   changed is recreated, and its CREATE script ends with its REFRESH statement.
// - A column reads its default kind (AUTOINCREMENT, GLOBAL AUTOINCREMENT with its partition, the
//   special values such as CURRENT TIMESTAMP, or an expression), whether it is computed (COMPUTE
//   expression), COMPRESSED, INLINE and PREFIX, and writes SQL Anywhere's ALTER forms.
// - A dbspace writes "CREATE DBSPACE <name> AS '<file>'" with the file name's backslashes and quotes
//   doubled (a backslash starts an escape in a SQL Anywhere string).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"

#include <QDateTime>

// Change details of SQL Anywhere objects besides the framework's.
enum : int {
  mdASAComputed = 102,
  mdASAFileName = 103,
  mdASAUseInOptimization = 104,
  mdASAEnabled = 105,
};

// The privilege kinds SQL Anywhere grants (the framework's numbering).
namespace ASAPrivilege {
enum : int { Select = 1, Insert = 2, Update = 3, Delete = 4, Alter = 12, References = 20, Execute = 23 };
}
TMetaObject::TPrivilegeSet ASAPrivilegeSet(std::initializer_list<int> kinds);

// The 17 default kinds of a column: captions, recognised texts and SQL texts.
namespace ASADefaultKinds {
const QStringList& Captions();
// The SQL text of a kind from 2 on ("AUTOINCREMENT", "CURRENT TIMESTAMP" ...); empty below.
QString SQLText(int kind);
// The kind of a catalog default text (see TASAField::LoadFromQuery).
int KindOfText(const QString& text, int* partition = nullptr);
}  // namespace ASADefaultKinds

class TASAServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASAServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  // Users and options belong to the database.
  bool HasUsers() override { return false; }
  bool HasVariables() override { return false; }
};

class TASANameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Tables, views, materialized views, procedures, functions; sequences from version 12.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASANameSpace, TMetaNameSpace)
 public:
  explicit TASANameSpace(TVGObject* parent = nullptr);

  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return false; }
  // A schema has no CREATE script of its own.
  void GetDefinition(QString& text) override { text.clear(); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsSystem() override { return FSystem; }
  bool UsesOwnScriptGenerator() override { return false; }
  bool SupportsViews() override { return true; }
  bool SupportsMViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsFunctions() override { return true; }
  bool SupportsGenerators() override;

 private:
  bool FSystem = false;
};

// The schema list: schemas are users, so nothing is pasted into it and it writes no script of its
// own.
class TASANameSpaces : public TMetaNameSpaces {
  VG_OBJECT(TASANameSpaces, TMetaNameSpaces)
 public:
  using TMetaNameSpaces::TMetaNameSpaces;
  bool CanPaste(const QString&) override { return false; }
  void GetDefinitionScript(QString& text) override { text.clear(); }
};

class TASATablespace : public TMetaTableSpace {
 public:
  struct TClassMethods : TMetaTableSpace::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASATablespace, TMetaTableSpace)
 public:
  using TMetaTableSpace::TMetaTableSpace;

  const QString& GetFileName() const { return FFileName; }
  // A value that differs other than in letter case records change detail 103.
  void SetFileName(const QString& value);
  // The dbspace named SYSTEM (any case).
  bool IsSystemSpace() const { return GetName().compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0; }

  bool CanRename() override { return IsNew(); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DBSPACE"); }
  // "CREATE DBSPACE name AS 'file'" and the terminator.
  void GetDefinition(QString& text) override;
  // "ALTER DBSPACE name RENAME 'file'" for a changed file name.
  void GetAlterScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FFileName;
};

// What a column carries across a refresh beside the framework's: computed flag and expression,
// INLINE and PREFIX sizes, COMPRESSED, the default kind and the partition size.
class TASAFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TASAFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  bool Computed = false;
  QString ComputeExpression;
  int InlineSize = -1;
  int PrefixSize = -1;
  bool Compressed = false;
  int DefaultKind = 0;
  int PartitionSize = -1;
};

class TASAField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
    // The framework's types for dataset fields, but BIT for a Boolean field.
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
  };
  VG_OBJECT(TASAField, TMetaField)
 public:
  explicit TASAField(TVGObject* parent = nullptr);

  int GetDefaultKind() const { return FDefaultKind; }
  // A different kind records change detail 5.
  void SetDefaultKind(int kind);
  int GetPartitionSize() const { return FPartitionSize; }
  void SetPartitionSize(int size) { FPartitionSize = size; }
  bool IsComputedColumn() const { return FComputed; }
  // Records change detail 102; switching on clears the key flag, the default text and kind.
  void SetComputed(bool value);
  const QString& GetComputeExpression() const { return FComputeExpression; }
  void SetComputeExpression(const QString& text);
  bool IsCompressed() const { return FCompressed; }
  void SetCompressed(bool value) { FCompressed = value; }
  int GetInlineSize() const { return FInlineSize; }
  void SetInlineSize(int value) { FInlineSize = value; }
  int GetPrefixSize() const { return FPrefixSize; }
  void SetPrefixSize(int value) { FPrefixSize = value; }
  // A column of a view: neither renamed nor edited.
  bool IsViewColumn();
  // Neither a primary-key column nor a column of one of the table's foreign keys: only such a
  // column may become computed.
  bool CanBeComputed();

  // The SQL text of the default kind: empty for 0, the default text for 1, the kind's words
  // otherwise ("GLOBAL AUTOINCREMENT ( n )" with a partition).
  QString GetDefaultText();
  // COMPRESSED, INLINE n, PREFIX n and COMPUTE (expression), each where it applies.
  QString GetStorageClause();

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefaultClause(QString& text) override;
  void GetColumnDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  bool CanBePrimaryKey() override;
  bool CanChangeNullability() override;
  bool CanHaveDefault() override;
  bool IsComputed() override { return FComputed; }
  void MakeAutoIncrementKey() override;
  bool CanRename() override { return !IsViewColumn() && TMetaField::CanRename(); }
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  // Through the setters: a restored value that differs is recorded as a change.
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  int FDefaultKind = 0;
  int FPartitionSize = -1;
  bool FComputed = false;
  QString FComputeExpression;
  bool FCompressed = false;
  int FInlineSize = -1;
  int FPrefixSize = -1;
};

class TASATable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASATable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  ~TASATable() override;
  // The referential-action triggers the server made for foreign keys that refer to this table
  // (TASAForeignKeyTrigger, read-only), refreshed on demand.
  TMetaObjectList* GetForeignKeyTriggers() const { return FForeignKeyTriggers.get(); }
  void CreateChildLists() override;

  int GetShareType() const { return FShareType; }        // 0..1: catalog values 4, 5
  int GetCommitAction() const { return FCommitAction; }  // 0..2: catalog values 0, 1, 3
  bool IsEncrypted() const { return FEncrypted; }
  const QString& GetDbspace() const { return FDbspace; }
  void SetDbspace(const QString& value) { FDbspace = value; }
  void SetEncrypted(bool value) { FEncrypted = value; }

  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The inherited clause, "IN dbspace" when not the default dbspace, then ENCRYPTED.
  void GetTableOptionsClause(QString& text) override;
  void GetRenameScript(QString& text) override;
  // Empty for GRANT statements (purpose 1), "TABLE" otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsTriggers() override { return true; }
  bool CheckConnectionOnEmpty() override { return true; }
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  void Assign(TObject* source) override;

 private:
  int FShareType = 1;
  int FCommitAction = 0;
  bool FEncrypted = false;
  QString FDbspace;
  TOwned<TMetaObjectList> FForeignKeyTriggers;
};

class TASAView : public TMetaView, public IAllowable {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASAView, TMetaView)
 public:
  using TMetaView::TMetaView;

  bool IsEnabled() const { return FEnabled; }
  // A different value records change detail 105.
  void SetEnabled(bool value);
  // "ALTER VIEW name DISABLE" / "... ENABLE" with the terminator.
  QString GetEnableStatement(bool enable);
  virtual bool IsCheckOptionEditable() { return IsNew(); }

  bool AllowableIsEnabled() override { return FEnabled; }
  void AllowableSetEnabled(bool value) override { SetEnabled(value); }
  bool AllowableSupportsEnabling() override { return true; }

  int GetImageIndex() override { return FEnabled ? 11 : 277; }
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // From server version 10.1.
  bool SupportsTriggers() override;
  // CREATE when new, recreated or renamed; ALTER otherwise.
  void GetCreateKeyword(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FEnabled = true;
};

class TASAMView : public TMetaMView, public IAllowable {
 public:
  struct TClassMethods : TMetaMView::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASAMView, TMetaMView)
 public:
  using TMetaMView::TMetaMView;

  bool IsEnabled() const { return FEnabled; }
  // A different value records change detail 105.
  void SetEnabled(bool value);
  QString GetEnableStatement(bool enable);
  bool GetUseInOptimization() const { return FUseInOptimization; }
  // A different value records change detail 104.
  void SetUseInOptimization(bool value);
  bool IsCheckOptionEditable() { return false; }
  // When the server last refreshed it, to the millisecond; invalid when never.
  const QDateTime& GetLastRefreshed() const { return FLastRefreshed; }

  bool AllowableIsEnabled() override { return FEnabled; }
  void AllowableSetEnabled(bool value) override { SetEnabled(value); }
  bool AllowableSupportsEnabling() override { return true; }

  int GetImageIndex() override { return FEnabled ? 134 : 276; }
  void GetViewKindPrefix(QString& text) override { text = QStringLiteral("MATERIALIZED "); }
  // A changed query recreates a materialized view.
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  // The CREATE text, "ALTER MATERIALIZED VIEW name DISABLE USE IN OPTIMIZATION" when not used in
  // optimization, the disable statement when disabled, and always "REFRESH MATERIALIZED VIEW name".
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetCreateKeyword(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FEnabled = true;
  bool FUseInOptimization = true;
  QDateTime FLastRefreshed;
};

class TASAObjectProperties : public TMetaObjectProperties {
  VG_OBJECT(TASAObjectProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  // Loaded unless the row's "status" is 2.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};
