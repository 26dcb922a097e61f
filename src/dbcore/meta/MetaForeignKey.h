#pragma once
// Foreign keys of a table (TMetaForeignKey) with their column pairs (TMetaForeignKeyPart), and the
// references a referenced table shows for the foreign keys of other tables that point at it
// (TMetaForeignKeyReference, gathered from those tables' keys, never read from a catalog).
//
// A key pairs each of its columns with a column of the referenced table, in key order, and carries
// its delete and update actions. The referenced table is a reference property of the key's property
// bag: its name is what is stored and scripted; the table object is found by the name when needed.
// A changed key is dropped and added again (servers cannot alter a foreign key).
//
// Usage:
//   auto* key = static_cast<TMetaForeignKey*>(keys->AddNew());
//   key->SetObjectName("fk_child_parent");
//   key->SetReferencedTableName("parent");
//   key->AddPart("a", "id_a"); key->AddPart("b", "id_b");
//   key->SetDeleteRule(frCascade);
//   QString text; key->GetDefinition(text);
//   // ALTER TABLE child\r\n  ADD CONSTRAINT fk_child_parent\r\n  FOREIGN KEY (a, b)\r\n
//   //     REFERENCES parent(id_a, id_b)\r\n    ON DELETE CASCADE;   (where the server kind
//   //     writes the delete rule)
//
// Threads: as every metadata object, one thread at a time.

// The engine header declares the pseudo-list base of the references list before it includes this
// header; a unit that includes this header first gets the engine header through it.
#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaField.h"

// Referential actions.
enum : quint8 { frNoAction = 0, frRestrict = 1, frCascade = 2, frSetNull = 3, frSetDefault = 4 };
// The rule kinds SupportsRule asks about.
enum : int { rkDelete = 0, rkUpdate = 1 };

class TMetaForeignKey;

// A column of a foreign key, paired with a column of the referenced table.
class TMetaForeignKeyPart : public TFieldBasedItem {
 public:
  struct TClassMethods : TFieldBasedItem::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaForeignKeyPart, TFieldBasedItem)
 public:
  using TFieldBasedItem::TFieldBasedItem;
  const QString& GetReferencedFieldName() const { return FReferencedName; }
  void SetReferencedFieldName(const QString& name);
  // The key that holds the part; null otherwise.
  TMetaForeignKey* GetForeignKey();
  // The referenced table's column of that name; null without key, table or column.
  TMetaField* GetReferencedField();
  // The column's display name: what the key's column list writes.
  void GetDefinition(QString& text) override { text = GetDisplayName(0); }
  // The inherited name, then "<->" and the referenced field's qualified name where it is known.
  QString GetFullName(int mode, bool includeParents) override;
  void Assign(TObject* source) override;
  // The visitor's foreign-key part visit.
  void Accept(TMetaObjectVisitor& visitor) override;

 private:
  QString FReferencedName;
};

class TMetaForeignKeyParts : public TFieldBasedItems {
  VG_OBJECT(TMetaForeignKeyParts, TFieldBasedItems)
 public:
  using TFieldBasedItems::TFieldBasedItems;
  TMetaForeignKeyPart* GetPart(int index) { return static_cast<TMetaForeignKeyPart*>(GetItem(index)); }
  // The referenced names joined with the separator; quoted ones as the referenced field's display
  // name, or quoted by the database where the field is unknown.
  QString GetReferencedNamesText(bool quoted, const QString& separator);
  // A part references the column (names compared as the list compares them).
  bool ReferencesColumn(const QString& name);
};

class TMetaForeignKey : public TMetaObject, public IConstraintContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otForeignKey; }
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 1; }
    int GetRefreshFlags() const override { return rfRows | rfChildren; }
    bool UseAddNewCaption() const override { return true; }
    bool UsesModalEditor() const override { return true; }
    TVGObjectClass GetOwnerClass() const override;
    TVGObjectClass GetPropertiesClass() const override { return TMetaForeignKeyProperties::ClassRef(); }
    // The parts are loaded with the key.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // Whether the server writes the delete (0) or update (1) rule; False here.
    virtual bool SupportsRule(int kind, int serverVersion) const;
    // "NO ACTION", "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"; the localized "(none)" in upper
    // case for any other value.
    virtual void GetRuleText(int action, QString& text) const;
    virtual quint8 GetDefaultDeleteRule() const { return frNoAction; }
    virtual quint8 GetDefaultUpdateRule() const { return frNoAction; }
  };
  VG_OBJECT(TMetaForeignKey, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TMetaForeignKey() override;
  const TClassMethods* KeyMethods() const { return static_cast<const TClassMethods*>(ClassMethods()); }

  // --- Columns
  // The parts, made with the child lists (on first use for a new key).
  TMetaForeignKeyParts* GetColumns();
  // Appends a part pairing the column with the referenced column.
  TMetaForeignKeyPart* AddPart(const QString& columnName, const QString& referencedName);
  // Names the referenced columns of parts that were loaded without them (by column number, say);
  // their change state stays as it was. Nothing here.
  virtual void ResolveReferencedFieldNames() {}
  // A part has the column name (exactly).
  virtual bool ContainsColumn(const QString& name);
  // A part has the referenced column name (exactly).
  virtual bool ContainsForeignColumn(const QString& name);
  // The column names (display names when asked) joined by ", ".
  void GetColumnNamesText(bool displayNames, QString& text);
  // The referenced names joined by ", "; display names use the referenced field where it is known
  // and are quoted by the database otherwise.
  void GetForeignColumnNamesText(bool displayNames, QString& text);
  // The table that holds the key; null otherwise.
  TMetaTable* GetTable();

  // --- Referenced table
  TMetaForeignKeyProperties* GetKeyProperties() {
    return static_cast<TMetaForeignKeyProperties*>(GetProperties());
  }
  TMetaObject* GetForeignTable() { return GetKeyProperties()->ForeignTable->GetObject(); }
  QString GetForeignTableName() { return GetKeyProperties()->ForeignTable->GetReferenceName(); }
  void SetForeignTable(TMetaObject* table) { GetKeyProperties()->ForeignTable->SetObject(table); }
  void SetReferencedTableName(const QString& name) { GetKeyProperties()->ForeignTable->NameChanged(name); }

  // --- Rules
  quint8 GetDeleteRule() const { return FDeleteRule; }
  quint8 GetUpdateRule() const { return FUpdateRule; }
  void SetDeleteRule(quint8 rule);
  void SetUpdateRule(quint8 rule);
  QString GetDeleteRuleText();
  QString GetUpdateRuleText();
  // "NO ACTION" 0, "CASCADE" 2, "SET NULL" 3, "SET DEFAULT" 4, any other text 1 (case ignored).
  static quint8 RuleFromText(const QString& text);
  // "ON DELETE <rule>" unless the rule is the class default.
  virtual void GetDeleteRuleClause(QString& text);
  virtual void GetUpdateRuleClause(QString& text);
  // The rule clauses the server writes, one per line.
  virtual void GetRulesClause(QString& text);
  // Text put before FOREIGN KEY; empty here.
  virtual void GetForeignKeyKeywordPrefix(QString& text) { text.clear(); }

  TCommonConstraint* GetConstraint() override { return MakeConstraintFor(this, FConstraint); }

  // --- Overrides
  void Assign(TObject* source) override;
  // The visitor's foreign-key visit.
  void Accept(TMetaObjectVisitor& visitor) override;
  QString GetFullCaption(int mode, bool includeParents) override;
  void GetInfoText(QString& text) override;
  bool CanCreate(int /*serverVersion*/) override { return false; }
  bool HasOwner() override { return false; }
  // A pending general change, a change of the column pairs or of the referenced table.
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  // The parts write no statements of their own: a changed key is dropped and added again.
  bool IncludeChildChanges() override { return false; }
  void GetDefinition(QString& text) override;
  void GetInlineDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int purpose, QString& text) override;

 private:
  // "[prefix ]FOREIGN KEY <constraint prefix>(<columns>)\r\n    REFERENCES <table>(<columns>)<rules>".
  QString KeyClause();
  TOwned<TMetaForeignKeyParts> FParts;
  quint8 FDeleteRule = frNoAction;
  quint8 FUpdateRule = frNoAction;
  TOwned<TCommonConstraint> FConstraint;
};

class TMetaForeignKeys : public TMetaObjectList {
  VG_OBJECT(TMetaForeignKeys, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaForeignKey* GetForeignKey(int index) { return static_cast<TMetaForeignKey*>(GetItem(index)); }
  // The first foreign key one of whose columns has the name; null when none has.
  TMetaForeignKey* FindByColumn(const QString& name);
};

// A foreign key of another table that references the table this stands under. It follows the key:
// name, comment and definition are the key's, and when the key is freed the reference forgets it
// and asks its list (through OnKeyGone) to remove it.
class TMetaForeignKeyReference : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetRefreshFlags() const override { return rfRows | rfChildren; }
    bool ClassHasOwner() const override { return false; }
    TVGObjectClass GetOwnerClass() const override;
    // As the class manager's foreign-key class.
    bool ClassSupportsComments() const override;
  };
  VG_OBJECT(TMetaForeignKeyReference, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TMetaForeignKeyReference() override;

  TMetaForeignKey* GetForeignKey() const { return FKey; }
  void SetForeignKey(TMetaForeignKey* key);
  // Called once the key is freed; the references list removes the reference here.
  std::function<void(TMetaForeignKeyReference* reference)> OnKeyGone;

  const QString& GetKeyName() const;
  void GetCommentText(QString& text) override;
  void GetDefinition(QString& text) override;
  // The key's full name, then " (<the key's table's qualified name>)".
  QString GetFullName(int mode, bool includeParents) override;
  bool CanCopy() override { return false; }
  bool CanDrop() override { return false; }
  bool CanEdit() override { return false; }
  bool CanRename() override { return false; }
  bool CanDuplicate() override { return false; }
  bool CanModify() override { return false; }
  bool CanCreate(int /*serverVersion*/) override { return false; }
  bool HasOwner() override { return false; }
  bool HasOID() override { return false; }

 private:
  void KeyDestroyed(TObject* sender);
  TMetaForeignKey* FKey = nullptr;
};

// The references to the owner table: gathered from the foreign keys of every table of every schema
// of the database whose referenced-table name equals the owner's qualified name exactly.
class TMetaForeignKeyReferences : public TPseudoObjectList {
  VG_OBJECT(TMetaForeignKeyReferences, TPseudoObjectList)
 public:
  // The reference entries are the list's own: it owns them, unlike other pseudo lists.
  explicit TMetaForeignKeyReferences(TVGObject* parent = nullptr) : TPseudoObjectList(parent) {
    SetOwnsItems(true);
  }
  bool NeedsRefresh() override { return true; }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  void ItemAdded(TVGObject* item) override;
  void ItemRemoved(TVGObject* item) override;
  TMetaForeignKeyReference* GetReference(int index) {
    return static_cast<TMetaForeignKeyReference*>(GetItem(index));
  }
};
