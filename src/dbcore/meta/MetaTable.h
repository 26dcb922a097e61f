#pragma once
// Tables and views of the metadata model: the framework bases of every server's tables and views,
// with their CREATE texts, the table's primary-key questions and its foreign-key, check and
// reference lists, and the view's query text.
//
// A table owns, in child-list order: its fields, its indexes (where the kind has them), its
// foreign keys and checks (where supported), the lists the field container and the object append
// (triggers, rules, synonyms), and last the foreign keys of other tables that reference it. Its
// CREATE TABLE text is built from the column definitions of its fields and the inline definitions
// of its keys, indexes and checks; objects without an inline definition (a plain index, a trigger)
// follow as statements of their own.
//
// Server table and view classes override the clause operations (prefix, name suffix, options,
// definition clauses) and answer the capability questions; everything else is framework behaviour.
//
// Primary-key columns are answered in key order: the order of the primary-key index's columns
// where the table has such an index, else the order of the fields flagged as key columns.
//
// Usage (the CREATE text of a loaded table, then an edit applied through change tracking):
//   QString script;
//   table->GetCreateTableScript(true, true, script, true, true, true);
//   field->SetObjectName("renamed");
//   table->SaveChanges(true);                 // ALTER statements through the host
//
// Threads: one thread at a time per database, as the rest of the metadata model.

#include "DBACoreEngine.h"
#include "MetaContainerInterfaces.h"
#include "MetaFieldContainer.h"

class TMetaTable : public TMetaFieldContainer, public ITriggerContainer, public ICheckContainer {
 public:
  struct TClassMethods : TMetaFieldContainer::TClassMethods {
    int GetObjectType() const override { return otTable; }
    int GetHelpTopicKind() const override { return 1; }
    // The row with all columns, the child lists and their child lists.
    int GetRefreshFlags() const override { return rfRows | rfChildren | rfGrandChildren; }
    // The class manager's tables list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaTable, TMetaFieldContainer)
 public:
  explicit TMetaTable(TVGObject* parent = nullptr);
  ~TMetaTable() override;

  // --- Primary key
  // The indexes refreshed, then every primary index marked deleted: applied on save.
  virtual void DropPrimaryKey();
  // Every named field becomes NOT NULL, and an ADD PRIMARY KEY statement joins the pending changes;
  // an unknown name stops at once without a statement.
  virtual void CreatePrimaryKey(const QStringList& fieldNames);
  // The clear statement runs through the database's script runner.
  virtual void EmptyTable(bool truncate);
  virtual bool CheckConnectionOnEmpty() { return false; }

  // --- CREATE TABLE clauses (server tables override)
  // The text between CREATE and TABLE; empty here.
  virtual void GetCreateTablePrefix(QString& text) { text.clear(); }
  // The text right after the table name; empty here.
  virtual void GetCreateTableNameSuffix(QString& text) { text.clear(); }
  virtual void GetCreateTableBody(bool withPrimaryKey, bool withIndexes, QString& text, bool withChecks,
                                  bool withForeignKeys);
  // The options after the closing parenthesis; empty here.
  virtual void GetTableOptionsClause(QString& text) { text.clear(); }
  // "PRIMARY KEY (a, b)" for a key of several fields that no index carries; else empty (a single
  // key field says PRIMARY KEY on its own line).
  virtual void GetPrimaryKeyClause(QString& text);
  virtual bool IsScriptableChildList(TVGObjectList* list);
  // The statements of the child objects that the CREATE TABLE text does not hold.
  virtual void GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text, bool withChecks);
  virtual bool IsScriptableChildObject(TMetaObject* /*object*/) { return true; }
  void GetCreateTableScript(bool withChildObjects, bool withPrimaryKey, QString& text, bool withChecks,
                            bool withForeignKeys, bool withIndexes);

  // --- Loading and capabilities
  virtual void LoadForeignKeyFromQuery(TEngQuery* query, int flags);
  virtual void LoadCheckFromQuery(TEngQuery* query, int flags);
  virtual bool CanBeReferenced() { return SupportsForeignKeys(); }
  // The name of the field with that column number; empty when none has it.
  virtual void GetFieldNameByNumber(int number, QString& name);
  // Whether the table kind has foreign keys and checks; False here, every server table answers
  // True.
  virtual bool SupportsForeignKeys() { return false; }
  virtual bool SupportsChecks() { return false; }
  // Whether a table without fields counts as complete; False here.
  virtual bool AllowsNoFields() { return false; }

  // --- Lists
  TMetaObjectList* GetForeignKeys() const { return FForeignKeys.get(); }
  // When another list: the table is marked modified and its list takes the given one.
  void SetForeignKeys(TMetaObjectList* list);
  TMetaObjectList* GetChecks() { return SupportsChecks() ? FChecks.get() : nullptr; }
  // The foreign keys of other tables that reference this one; null while the table keeps none.
  TMetaForeignKeyReferences* GetForeignKeyReferences() const { return FForeignKeyReferences.get(); }
  void RefreshForeignKeys(int flags);
  void RefreshChecks(int flags) override;
  TMetaObject* GetCheck(int index) override;
  int GetCheckCount() override;
  TMetaObject* GetTrigger(int index) override;
  int GetTriggerCount() override;
  void RefreshTriggers() override;
  // The display names of the fields.
  void GetFieldNames(QStringList& names) override;
  int GetTableFlag() const { return FTableFlag; }
  void SetTableFlag(int value) { FTableFlag = value; }

  // --- Primary key questions
  bool HasPrimaryKey();
  bool HasCompositePrimaryKey();
  TMetaObject* GetPrimaryKeyIndex();
  bool HasPrimaryKeyIndex() { return GetPrimaryKeyIndex() != nullptr; }
  bool HasAnyPrimaryKey() { return HasPrimaryKey() || HasPrimaryKeyIndex(); }
  // The key's fields in key order.
  std::vector<TMetaObject*> GetPrimaryKeyFields();
  void GetPrimaryKeyFieldNames(QStringList& names) override;
  // Names (or unqualified display names) of the key's fields joined with the separator.
  void GetPrimaryKeyFieldNamesText(bool displayNames, const QString& separator, QString& text);
  void GetPrimaryKeyFieldDisplayNames(QStringList& names);
  void GetPrimaryKeyFieldNamesList(QStringList& names);
  TMetaObject* FindOtherPrimaryKeyField(TMetaObject* field);
  TMetaObject* FindOtherAutoIncrementField(TMetaObject* field);
  bool HasOtherPrimaryKeyField(TMetaObject* field) { return FindOtherPrimaryKeyField(field) != nullptr; }
  bool HasOtherAutoIncrementField(TMetaObject* field) {
    return FindOtherAutoIncrementField(field) != nullptr;
  }
  // Another table's foreign key references this one.
  bool IsReferenced();

  // --- Overrides
  void CreateChildLists() override;
  // The container's copy, the table flag, and the foreign keys and checks (emptied when the
  // source has none).
  void Assign(TObject* source) override;
  // The whole CREATE TABLE script with keys, indexes, checks and child objects.
  void GetDefinition(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  // A table's CREATE text is not conserved.
  bool ConserveDefinition() override { return false; }
  bool IsDefinitionComplete() override;
  // False with the recommendation text when the table has no primary key at all.
  bool CheckRecommendations(QString& message) override;
  void Accept(TMetaObjectVisitor& visitor) override;
  bool SupportsIndexes() override { return true; }
  bool CanEditData() override { return true; }
  // The class manager's bulk insert, not through the HTTP tunnel.
  bool CanBulkInsert() override;
  // Not a system table.
  bool CanEmpty() override { return !IsSystem(); }

 private:
  // The field's flag (key column, auto increment).
  static bool FieldFlag(TMetaObject* field, bool autoIncrement);
  TMetaObject* FindOtherFieldWith(TMetaObject* field, bool autoIncrement);
  void PlaceTableLists();

  TOwned<TMetaObjectList> FForeignKeys;
  TOwned<TMetaObjectList> FChecks;
  TOwned<TMetaForeignKeyReferences> FForeignKeyReferences;
  int FTableFlag = 0;
};

class TMetaView : public TMetaFieldContainer, public IBodyContainer {
 public:
  struct TClassMethods : TMetaFieldContainer::TClassMethods {
    int GetObjectType() const override { return otView; }
    int GetHelpTopicKind() const override { return 9; }
    int GetRefreshFlags() const override { return rfRows | rfChildren | 4; }
    // The class manager's views list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaView, TMetaFieldContainer)
 public:
  explicit TMetaView(TVGObject* parent = nullptr);

  // --- Clauses of the CREATE VIEW text (server views override)
  virtual void GetViewKindPrefix(QString& text) { text.clear(); }
  // Called after the check option changed.
  virtual void UpdateChildLists() {}
  // CREATE outside a save, for a new view or one that is recreated; else CREATE OR REPLACE where
  // supported, else ALTER.
  virtual void GetCreateKeyword(QString& text);
  // "(\r\n  a,\r\n  b\r\n)\r\n" for a new view (or outside a save) whose kind takes a column list.
  virtual void GetColumnListClause(QString& text);
  virtual void GetAsKeyword(QString& text) { text = QStringLiteral("AS"); }
  // "WITH CHECK OPTION" for a new view with the option.
  virtual void GetCheckOptionClause(QString& text);
  // True makes the definition the query text unchanged.
  virtual bool UsesSourceAsDefinition() { return false; }
  virtual bool SupportsCreateOrReplace() { return false; }
  virtual bool IsUpdatable() { return false; }
  virtual bool SupportsColumnList() { return true; }
  // Clauses at positions 0, 1, 2 and 5 of the CREATE VIEW text; empty here.
  virtual void GetDefinitionClause(int /*position*/, QString& text) { text.clear(); }
  virtual void DoQueryTextReset() {}

  // --- IBodyContainer
  void GetQueryText(QString& text) override { text = FQueryText; }
  // When different: the body change is recorded, then the text stored.
  void SetQueryText(const QString& text) override;
  void GetQueryTextCaption(QString& text) override;
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override { DoQueryTextReset(); }
  bool HasBodyOptions() override { return true; }

  bool GetCheckOption() const { return FCheckOption; }
  // When different: Changed, stored, UpdateChildLists.
  void SetCheckOption(bool value);

  // --- Overrides
  // The fields take no part in unions of fields.
  void CreateChildLists() override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  // The whole definition for a body change.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("VIEW"); }
  void Accept(TMetaObjectVisitor& visitor) override;
  bool CanEditData() override { return IsUpdatable(); }

 private:
  QString FQueryText;
  bool FCheckOption = false;
};

// A materialized view: a view whose list is the class manager's materialized-views list.
class TMetaMView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaMView, TMetaView)
 public:
  using TMetaView::TMetaView;
};

// A row-level security policy.
class TMetaRLSPolicy : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaRLSPolicy, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SECURITY POLICY"); }
};

class TMetaRLSPolicies : public TMetaObjectList {
  VG_OBJECT(TMetaRLSPolicies, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
