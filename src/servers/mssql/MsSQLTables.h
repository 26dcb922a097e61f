#pragma once
// The MS SQL Server table (TMsTable) and view (TMsView): the objects a comparison reads from when
// MS SQL Server is the source. The table reads the list row of the catalog query manager
// (MsSQLQueryManager.h: "status" marks a system table on 2000, and on a full load "groupname",
// "partition_column" and "textgroup" give its data space and the filegroup of its large-object
// data) and writes ON and TEXTIMAGE_ON after the column list. The view reads the attributes of
// its row and cuts its stored definition to the query after the first AS.
//
//   auto* table = static_cast<TMsTable*>(schema->FindMetaChild("orders", TMetaTable::ClassRef()));
//   table->RefreshFully();
//   QString sql; table->GetDefinition(sql);   // CREATE TABLE ... ON [PRIMARY] TEXTIMAGE_ON [LOB]
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "MsSQLColumns.h"
#include "MsSQLConstraints.h"

class TMsCLRTriggers;
class TMsTablePartitionFileGroups;

class TMsDataBase;
class TMsTableProperties;

class TMsTable : public TMetaTable, public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    // TMsTableProperties: the data space (MsSQLStorage.h).
    TVGObjectClass GetPropertiesClass() const override;
    // The framework's, extended properties from 2000 and the CLR triggers from 2005.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsTable, TMetaTable)
 public:
  explicit TMsTable(TVGObject* parent = nullptr);
  ~TMsTable() override;
  // The table's extended properties (schema, table), MS_Description aside.
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  // The framework's lines, then one line per extended property.
  void GetInfoText(QString& text) override;
  // The CLR triggers (2005 and later); null before.
  TMetaObjectList* GetCLRTriggers() const;
  // The partitions with their data compression (2008 and later); null before.
  TMsTablePartitionFileGroups* GetPartitions() const;
  // 2008 and later.
  bool SupportsPartitionOptions();

  TMsTableProperties* GetTableProperties();
  // The filegroup or partition scheme of the table's rows (its property set's data space); empty
  // when the server's default. A different name marks the property set modified.
  QString GetFileGroup();
  void SetFileGroup(const QString& value);
  // The partitioning column when the data space is a partition scheme; ignored where the database
  // cannot partition.
  QString GetPartitionColumn();
  void SetPartitionColumn(const QString& value);
  const QString& GetTextImageFileGroup() const { return FTextImageFileGroup; }
  void SetTextImageFileGroup(const QString& value) { FTextImageFileGroup = value; }

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // A GRANT names the table without a class word.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override { return true; }
  // From 2005 Select, Insert, Update, Delete, Alter, References, View definition, Control and Take
  // ownership, grantable; before, Select, Insert, Update, Delete and References, not grantable.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsGrantOption(TMetaObject* grantee) override;
  // The table's default constraints, a child list right after the indexes; null before the child
  // lists are made.
  TMsDefaultConstraints* GetDefaultConstraints() const { return FDefaultConstraints.get(); }
  // The framework's lists, then the default constraints after the indexes and, from 2005, the CLR
  // triggers and, from 2008, the partitions.
  void CreateChildLists() override;
  // Not the default constraints: each column writes its own default (inline in CREATE TABLE, ADD and
  // DROP in its ALTER statements), so the list written again would add every default twice. Not the
  // partitions either: their compression is a table option.
  bool IsScriptableChildList(TVGObjectList* list) override;
  bool CheckConnectionOnEmpty() override { return true; }
  // The framework's clause for a new table; an existing one has its key as an index already.
  void GetPrimaryKeyClause(QString& text) override;
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  bool SupportsTriggers() override { return true; }
  // " ON [fg]" (with "([column])" for a partition scheme) unless the filegroup is PRIMARY,
  // "\r\nTEXTIMAGE_ON [fg]" when the table has a large-object column, and from 2008 the partitions'
  // DATA_COMPRESSION in "WITH\r\n(\r\n  ...\r\n)"; names bracketed.
  void GetTableOptionsClause(QString& text) override;
  // The table's and its columns' extended properties and the columns' bound defaults and rules,
  // the NOCHECK statements of disabled foreign keys and checks (which CREATE TABLE writes inline,
  // so enabled), then the framework's child objects.
  void GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text, bool withChecks) override;

 private:
  QString FTextImageFileGroup;
  TOwned<TMsDefaultConstraints> FDefaultConstraints;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  TOwned<TMetaObjectList> FCLRTriggers;
  TOwned<TMetaObjectList> FPartitions;
};

class TMsView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // The framework's kinds, then the CLR triggers from 2005.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsView, TMetaView)
 public:
  using TMetaView::TMetaView;
  ~TMsView() override;
  // The framework's lists (indexes only for a schema-bound view), then the CLR triggers when
  // HasCLRTriggers.
  void CreateChildLists() override;
  // From 2005, on a view without a check option.
  bool HasCLRTriggers();
  TMetaObjectList* GetCLRTriggers() const;

  bool IsEncrypted() const { return FEncrypted; }
  bool IsSchemaBound() const { return FSchemaBound; }
  // A different value records detail 8 and makes the child lists again: only a schema-bound view
  // has indexes.
  void SetSchemaBound(bool value);
  bool HasViewMetadata() const { return FViewMetadata; }

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // As a table's.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsGrantOption(TMetaObject* grantee) override;
  // "WITH SCHEMABINDING, VIEW_METADATA, ENCRYPTION\r\n" (what applies) between the name and AS.
  void GetDefinitionClause(int position, QString& text) override;
  // CREATE (or ALTER) VIEW; unless an existing view is being saved, then its triggers and indexes
  // (each index with the SET statements an index of a view needs), each a paragraph.
  void GetDefinition(QString& text) override;
  // Only a schema-bound view can carry indexes; INSTEAD OF triggers need 2000 and no check option.
  bool SupportsIndexes() override { return FSchemaBound; }
  bool SupportsTriggers() override;

 private:
  void LoadViewRow(TEngQuery* query, int flags);
  TOwned<TMetaObjectList> FCLRTriggers;
  bool FEncrypted = false;
  bool FSchemaBound = false;
  bool FViewMetadata = false;
};

// A column of a view: never edited or scripted on its own (the view's query defines it).
class TMsViewField : public TMsField {
  VG_OBJECT(TMsViewField, TMsField)
 public:
  using TMsField::TMsField;
  bool CanEdit() override { return false; }
  void GetDefinition(QString& text) override { text.clear(); }
  bool UsesOwnScriptGenerator() override { return false; }
};

// The query of a stored view definition: what follows the first whole-word AS outside comments and
// quoted text (in any letter case), one character after it skipped, trimmed. The text unchanged
// when it holds no such AS.
QString MsViewQueryText(const QString& definition);

// Registers the table and view classes with the module's class registry.
void MsRegisterTableClasses();

// A foreign key: the referenced table from "reference_table_schema" and "reference_table", and on a
// full load the rules ("delete_action", "update_action": 1 CASCADE, 2 SET NULL, 3 SET DEFAULT, else
// NO ACTION; always NO ACTION before 2000, which writes no rules) and NOT FOR REPLICATION. A
// disabled key is followed by its NOCHECK statement.
class TMsForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    bool SupportsRule(int kind, int serverVersion) const override;
  };
  VG_OBJECT(TMsForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  bool IsNotForReplication() const { return FNotForReplication; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void GetRulesClause(QString& text) override;
  void GetDefinition(QString& text) override;
  // "ALTER TABLE [s].[t]\r\n  NOCHECK CONSTRAINT [k]\r\nGO" for a disabled key, else empty.
  QString GetDisableStatement();

 private:
  bool FNotForReplication = false;
};

// A column of a foreign key: the referenced column's name from the row's "referenced_column".
class TMsForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TMsForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A check constraint: its condition with every pair of parentheses around the whole text removed.
class TMsCheck : public TMetaCheck, public INotForReplicationCheck {
  VG_OBJECT(TMsCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  // Written "CHECK NOT FOR REPLICATION (...)" through the constraint's prefix.
  bool IsNotForReplication() override { return FNotForReplication; }
  void SetNotForReplication(bool value) {
    if (value == FNotForReplication) return;
    FNotForReplication = value;
    Changed();
  }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  bool IsEnabled() override;
  void GetDefinition(QString& text) override;

 private:
  bool FNotForReplication = false;
};
