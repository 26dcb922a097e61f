#pragma once
// Routine parameters, external functions and schemas of the metadata model.
//
// A parameter (TMetaParameter) is one argument of a stored routine: its direction, data type and
// default text, and a value the user sets before running the routine. It never runs statements of
// its own: its changes mark it (and so its routine) modified, and the routine's scripts carry the
// parameter texts.
//
// An external function (TMetaUDF) is a function declared from a library: library name and entry
// point on top of the routine.
//
// A schema (TMetaNameSpace) holds the schema-level lists of its server kind. The table list always
// exists; every other kind exists when the schema class answers its Supports... question with True
// when the lists are made. A C++ constructor cannot reach a descendant's answers, so a server
// schema class calls CreateNameSpaceLists in its own constructor (the base makes the table list
// only); the lists are also completed when the schema loads its catalog row. A list once made
// stays for the whole life of the schema, and the child-list order is always the kind order below,
// whatever the order in which the lists were made.
//
// Contract of server schema classes: answer the Supports... questions from fixed facts of the
// server kind (not from state that changes later), and call CreateNameSpaceLists in the
// constructor after the answers are ready.
//
// Threads: as the rest of the metadata model, one thread at a time per database.

#include "DBACoreEngine.h"
#include "MetaContainerInterfaces.h"
#include "MetaObject.h"

#include <QVariant>

class TMetaDataType;
class TMetaParamScope;

// ---------------------------------------------------------------------------------------------------
// Parameters

class TMetaParameter : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otParameter; }
    int GetHelpTopicKind() const override { return 12; }
    bool ClassHasOwner() const override { return false; }
    // The class manager's parameters list class.
    TVGObjectClass GetOwnerClass() const override;
    // The create action is captioned "add new", and the editor is modal.
    bool UseAddNewCaption() const override { return true; }
    bool UsesModalEditor() const override { return true; }
  };
  VG_OBJECT(TMetaParameter, TMetaObject)
 public:
  explicit TMetaParameter(TVGObject* parent = nullptr);
  ~TMetaParameter() override;

  // The value given before the routine runs; Null at creation, never loaded, copied or saved.
  QVariant Value;

  // --- Own operations
  // The value as text; "NULL" for a Null value.
  virtual void GetValueText(QString& text);
  virtual void DefaultTextChanged() {}

  // --- Direction
  TMetaParamScope* GetScope() const { return FScope; }
  bool IsInput();
  bool IsOutput();
  bool IsInputOutput();
  bool IsInputOnly();
  bool IsOutputOnly();
  // The localized caption of the direction; "IN", "OUT" or "INOUT"; the captions of all directions.
  void GetScopeText(QString& text);
  void GetScopeSQLText(QString& text);
  void GetScopeCaptions(QStringList& captions);
  bool CanChangeScope();

  // --- Data type and default
  TMetaDataType* GetDataType() const { return FDataType; }
  void GetDataTypeName(QString& text);
  void GetDataTypeText(QString& text);
  int GetSize();
  int GetPrecision();
  void SetSize(int value);
  void SetPrecision(int value);
  const QString& GetDefaultText() const { return FDefaultText; }
  // When different: stored, the parameter marked modified, then DefaultTextChanged.
  void SetDefaultText(const QString& text);

  // --- Overrides
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // "scope" and "datatype" as SQL words (forDisplay False) or captions; else inherited.
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;
  // A parameter name is never qualified.
  QString GetDisplayName(int mode) override;
  bool CanRename() override;
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
  // The direction caption, the quoted name and the type name: a display line, not a statement.
  void GetDefinition(QString& text) override;
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetRenameScript(QString& text) override { text.clear(); }
  bool SaveChanges(bool) override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PARAMETER"); }

 protected:
  // The data type made anew for the object's class as it is now (TMetaDataType::Remake).
  void RecreateDataType();
  // The direction made anew by the class manager for the object's class as it is now: the base
  // constructor asked for its own class. Nothing changes without a class manager or when it gives
  // no direction.
  void RecreateScope();

 private:
  TMetaParamScope* FScope = nullptr;
  TMetaDataType* FDataType = nullptr;
  TOwned<TCustomObjectProperties> FScopeOwner;
  TOwned<TCustomObjectProperties> FDataTypeOwner;
  QString FDefaultText;
};

// The keeper of a parameter: besides the typed keeper's data, the direction and the default.
class TMetaParameterKeeper : public TMetaTypedObjectKeeper {
  VG_CLASS(TMetaParameterKeeper, TMetaTypedObjectKeeper)
 public:
  using TMetaTypedObjectKeeper::TMetaTypedObjectKeeper;
  int ScopeIndex = 0;
  QString DefaultText;
};

// ---------------------------------------------------------------------------------------------------
// External functions

class TMetaUDF : public TMetaFunction {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    int GetObjectType() const override { return otUDF; }
    int GetHelpTopicKind() const override { return 10; }
    // The class manager's UDFs list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaUDF, TMetaFunction)
 public:
  using TMetaFunction::TMetaFunction;

  virtual void GetLibName(QString& text) { text = FLibName; }
  // When different: the change is recorded (old value kept as the original), then stored.
  virtual void SetLibName(const QString& value);
  virtual int GetUDFChangeDetail() { return 1; }
  virtual void UDFChanged() { PropertyChanged(GetUDFChangeDetail()); }
  const QString& GetEntryPoint() const { return FEntryPoint; }
  void SetEntryPoint(const QString& value);

  void Assign(TObject* source) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("UDF"); }
  // An external function has no body text.
  bool IsDefinitionAvailable() override { return false; }

 private:
  QString FLibName;
  QString FEntryPoint;
};

// ---------------------------------------------------------------------------------------------------
// Schemas

class TMetaNameSpace : public TMetaObject,
                       public ICheckContainer,
                       public ITriggerContainer,
                       public ITableContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otNameSpace; }
    int GetHelpTopicKind() const override { return 11; }
    // The class manager's schema list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaNameSpace, TMetaObject)
 public:
  // The kinds of lists, in child-list order.
  enum TKind {
    nkTables,
    nkViews,
    nkMViews,
    nkProcedures,
    nkFunctions,
    nkDomains,
    nkAggregates,
    nkGenerators,
    nkSequences,
    nkTypes,
    nkOperators,
    nkUDFs,
    nkSynonyms,
    nkExceptions,
    nkRules,
    nkSystemTriggers,
    nkCount
  };

  // Makes the table list.
  explicit TMetaNameSpace(TVGObject* parent = nullptr);
  ~TMetaNameSpace() override;

  // --- Refresh of one kind's list (nothing without the list or, but for tables and exceptions,
  // without the kind's support).
  void RefreshTables(int flags) override;
  virtual void RefreshViews(int flags) { RefreshKind(nkViews, flags); }
  virtual void RefreshMViews(int flags) { RefreshKind(nkMViews, flags); }
  virtual void RefreshFunctions(int flags) { RefreshKind(nkFunctions, flags); }
  virtual void RefreshDomains(int flags) { RefreshKind(nkDomains, flags); }
  virtual void RefreshAggregates(int flags) { RefreshKind(nkAggregates, flags); }
  virtual void RefreshGenerators(int flags) { RefreshKind(nkGenerators, flags); }
  virtual void RefreshOperators(int flags) { RefreshKind(nkOperators, flags); }
  // The database's object cache is cleared first.
  virtual void RefreshTypes(int flags);
  virtual void RefreshProcedures(int flags) { RefreshKind(nkProcedures, flags); }
  virtual void RefreshUDFs(int flags) { RefreshKind(nkUDFs, flags); }
  virtual void RefreshSynonyms(int flags) { RefreshKind(nkSynonyms, flags); }
  virtual void RefreshExceptions(int flags);
  virtual void RefreshRules(int flags) { RefreshKind(nkRules, flags); }
  virtual void RefreshSystemTriggers(int flags) { RefreshKind(nkSystemTriggers, flags); }

  // --- Capabilities of the server kind's schemas; all False here.
  virtual bool SupportsViews() { return false; }
  virtual bool SupportsMViews() { return false; }
  virtual bool SupportsProcedures() { return false; }
  virtual bool SupportsFunctions() { return false; }
  virtual bool SupportsDomains() { return false; }
  virtual bool SupportsAggregates() { return false; }
  virtual bool SupportsGenerators() { return false; }
  virtual bool SupportsSequences() { return false; }
  virtual bool SupportsOperators() { return false; }
  virtual bool SupportsTypes() { return false; }
  virtual bool SupportsUDFs() { return false; }
  // Also what objects of the schema ask: whether the server kind keeps synonyms in its schemas.
  virtual bool SupportsSynonyms() { return false; }
  virtual bool SupportsExceptions() { return false; }
  virtual bool SupportsRules() { return false; }
  virtual bool SupportsSystemTriggers() { return false; }
  // The answer for a kind (True for tables).
  bool SupportsKind(TKind kind);

  // --- Catalog rows into the lists
  virtual void LoadTableRow(TEngQuery* query, int flags) { LoadKindRow(nkTables, query, flags); }
  virtual void LoadViewRow(TEngQuery* query, int flags) { LoadKindRow(nkViews, query, flags); }
  virtual void LoadMViewRow(TEngQuery* query, int flags) { LoadKindRow(nkMViews, query, flags); }
  virtual void LoadFunctionRow(TEngQuery* query, int flags) { LoadKindRow(nkFunctions, query, flags); }
  virtual void LoadDomainRow(TEngQuery* query, int flags) { LoadKindRow(nkDomains, query, flags); }
  virtual void LoadAggregateRow(TEngQuery* query, int flags) { LoadKindRow(nkAggregates, query, flags); }
  virtual void LoadGeneratorRow(TEngQuery* query, int flags) { LoadKindRow(nkGenerators, query, flags); }
  virtual void LoadOperatorRow(TEngQuery* query, int flags) { LoadKindRow(nkOperators, query, flags); }
  virtual void LoadTypeRow(TEngQuery* query, int flags) { LoadKindRow(nkTypes, query, flags); }
  virtual void LoadProcedureRow(TEngQuery* query, int flags) { LoadKindRow(nkProcedures, query, flags); }
  virtual void LoadUDFRow(TEngQuery* query, int flags) { LoadKindRow(nkUDFs, query, flags); }
  virtual void LoadSynonymRow(TEngQuery* query, int flags) { LoadKindRow(nkSynonyms, query, flags); }
  virtual void LoadRuleRow(TEngQuery* query, int flags) { LoadKindRow(nkRules, query, flags); }

  // --- Lists (null when the kind has no list)
  TMetaObjectList* GetList(TKind kind) const { return FLists[kind].get(); }
  TMetaObjectList* GetTables() override { return GetList(nkTables); }
  // The tables list, refreshed first with flags 2 when asked.
  TMetaObjectList* GetTablesEx(bool refresh);
  TMetaObjectList* GetViews() const { return GetList(nkViews); }
  TMetaObjectList* GetMViews() const { return GetList(nkMViews); }
  TMetaObjectList* GetProcedures() const { return GetList(nkProcedures); }
  TMetaObjectList* GetFunctions() const { return GetList(nkFunctions); }
  TMetaObjectList* GetDomains() const { return GetList(nkDomains); }
  TMetaObjectList* GetAggregates() const { return GetList(nkAggregates); }
  TMetaObjectList* GetGenerators() const { return GetList(nkGenerators); }
  TMetaObjectList* GetTypes() const { return GetList(nkTypes); }
  TMetaObjectList* GetOperators() const { return GetList(nkOperators); }
  TMetaObjectList* GetUDFs() const { return GetList(nkUDFs); }
  TMetaObjectList* GetSynonymsList() const { return GetList(nkSynonyms); }
  TMetaObjectList* GetRules() const { return GetList(nkRules); }
  TMetaObjectList* GetSystemTriggers() const { return GetList(nkSystemTriggers); }
  // A kind the schema does not keep raises ErrorUseMetaObject; the schema's own list changes
  // nothing; otherwise the schema is marked modified and its list takes the given one.
  void SetTables(TMetaObjectList* list) override { SetKindList(nkTables, list); }
  void SetViews(TMetaObjectList* list) { SetKindList(nkViews, list); }
  void SetProcedures(TMetaObjectList* list) { SetKindList(nkProcedures, list); }
  void SetFunctions(TMetaObjectList* list) { SetKindList(nkFunctions, list); }
  void SetDomains(TMetaObjectList* list) { SetKindList(nkDomains, list); }
  void SetAggregates(TMetaObjectList* list) { SetKindList(nkAggregates, list); }
  void SetTypes(TMetaObjectList* list) { SetKindList(nkTypes, list); }
  void SetOperators(TMetaObjectList* list) { SetKindList(nkOperators, list); }
  void SetSynonyms(TMetaObjectList* list) { SetKindList(nkSynonyms, list); }

  // Whether a user (of the database where it keeps users, else of the server) has the schema's
  // name.
  bool IsUserNameSpace();

  // --- Triggers and checks: the union of the tables' lists
  TMetaObject* GetTrigger(int index) override;
  int GetTriggerCount() override;
  // The tables, then all their triggers with one query, then the unions rebuilt.
  void RefreshTriggers() override;
  TMetaObject* GetCheck(int index) override;
  int GetCheckCount() override;
  void RefreshChecks(int flags) override;
  void GetFieldNames(QStringList&) override {}

  // --- Overrides
  // Completes the lists of the kinds the schema supports.
  void CreateChildLists() override;
  // From another schema: the tables, and each other copied kind this schema keeps (emptied when
  // the source does not keep it). Sequences and system triggers are not copied.
  void Assign(TObject* source) override;
  // With schemas the bare name, else empty.
  QString GetFullName(int mode, bool includeParents) override;
  // Without schemas the schema is no level of the path: its parent's path (or empty).
  QString GetObjectPath(bool onlySelected, bool onlyVisible) override;
  bool CanDuplicate() override { return false; }
  bool CanModify() override { return CanManage(); }
  bool CanDrop() override { return CanManage(); }
  bool CanCopy() override { return CanManage(); }
  bool HasOwner() override { return CanManage(); }
  bool CanChangeOwner() override { return CanManage(); }
  bool UsesOwnScriptGenerator() override { return CanManage(); }
  bool SupportsDependencies() override;
  // CREATE SCHEMA with the quoted name and, with an owner, AUTHORIZATION; empty where the database
  // keeps no schemas or cannot manage them.
  void GetDefinition(QString& text) override;
  // The inherited create script, then every list's definitions, list by list.
  void GetCreateScript(QString& text) override;
  TMetaObject* GetNameSpace() override { return this; }
  void Accept(TMetaObjectVisitor& visitor) override;
  // Refreshes afterwards only where the database keeps schemas.
  bool SaveChanges(bool refreshAfter) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SCHEMA"); }

 protected:
  // Makes, in kind order, the lists of the supported kinds that are still missing.
  void CreateNameSpaceLists();
  // The database's CanManageNameSpaces; False without a database.
  bool CanManage();

 private:
  void RefreshKind(TKind kind, int flags);
  void LoadKindRow(TKind kind, TEngQuery* query, int flags);
  void SetKindList(TKind kind, TMetaObjectList* list);
  // The item of (and the count of) the union of the tables' lists of the item class.
  TMetaObject* GetUnionItem(TVGObjectClass itemClass, int index);
  int GetUnionCount(TVGObjectClass itemClass);
  void RefreshTableChildren(TVGObjectClass itemClass);

  TOwned<TMetaObjectList> FLists[nkCount];
};

// The schemas of a database: the current schema first, system schemas last.
class TMetaNamespaceComparer : public TMetaObjectComparer {
  VG_CLASS(TMetaNamespaceComparer, TMetaObjectComparer)
 public:
  using TMetaObjectComparer::TMetaObjectComparer;
  // -1 when a is the database's current schema (names compared without regard to case), 1 when b
  // is, else the system rule.
  int CompareKind(TVGObject* a, TVGObject* b) override;
};

class TMetaNameSpaces : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGObjectComparerClass GetComparerClass() const override {
      return TVGObjectComparerClass::Of<TMetaNamespaceComparer>();
    }
  };
  VG_OBJECT(TMetaNameSpaces, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Items are pasted only where the database keeps separate schemas.
  bool CanPaste(const QString& className) override;
  void Accept(TMetaObjectVisitor& visitor) override;
};

// The object's child table of that name (no unions searched); null when none.
TMetaTable* FindChildTable(TMetaObject* object, const QString& name);
// The child table, else the child view of that name.
TMetaObject* FindChildTableOrView(TMetaObject* object, const QString& name);
