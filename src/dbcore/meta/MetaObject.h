#pragma once
// The base of the database objects of the metadata model (TMetaObject) and of their lists
// (TMetaObjectList), with the simple kinds that own no lists of their own.
//
// An object is loaded from one row of a catalog query (LoadRow) and may own child lists that are
// loaded the same way, level by level: a list refresh describes the load in a query-info list and
// hands it to the class manager's catalog loader (SQLMetadataLoader.h), which asks the query
// manager of the server kind for the catalog SELECT, matches every row to an existing object (by
// OID or by name) or creates one, and frees the objects the catalog no longer lists. Existing
// objects are reused, so references held elsewhere stay valid across a refresh.
//
// Every object reaches its database (TMetaDatabase) up the parent chain. Change tracking, saving
// and scripts of objects live in MetaObjectChanges.cpp; this unit declares their hooks.

#include "CustomObjectProperties.h"
#include "ModifyList.h"
#include "VGObjects.h"
#include "uDependenciesEngine.h"
#include "uObjectIdentifier.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class TEngQuery;
class TMetaDatabase;
class TMetaObject;
class TMetaObjectList;
class THost;
class TQueryInfoList;
class TPropertySuite;
class TWideStrings;
class TMetaObjectKeeper;
class TMetaObjectVisitor;
class TMetaNameSpace;
class TMetaTable;
class TMetaView;
class TMetaFieldContainer;

// ---------------------------------------------------------------------------------------------------
// Codes

// Object state bits. While any bit is set, the object records no changes.
enum : quint8 { osRefreshing = 1, osSaving = 2, osReverting = 4, osNew = 8, osDeleted = 16 };

// Refresh flags, handed to Refresh, RefreshChildren, the query-info list and the query manager.
enum : int {
  // The rows themselves with all their columns: marks each loaded object fully loaded and stamps
  // the rows of a list.
  rfRows = 1,
  // The objects of a list; stamps the refresh only.
  rfList = 2,
  // Also the object's (or the list items') own child lists.
  rfChildren = 8,
  // Also the child lists of those children.
  rfGrandChildren = 16,
  // Also the child lists of the grandchildren.
  rfGreatGrandChildren = 32,
};

// Object type codes (GetObjectType); 0 for every other class.
enum : int {
  otNone = 0,
  otDatabase = 2,
  otTable = 3,
  otField = 4,
  otIndex = 5,
  otForeignKey = 6,
  otUDF = 7,
  otProcedure = 8,
  otFunction = 9,
  otParameter = 10,
  otQuery = 12,
  otCheck = 13,
  otTrigger = 14,
  otRule = 15,
  otView = 16,
  otAggregate = 17,
  otDomain = 18,
  otGenerator = 19,
  otOperator = 20,
  otType = 21,
  otLanguage = 22,
  otNameSpace = 23,
  otUser = 24,
  otGroup = 25,
  otTableSpace = 28,
  otCast = 33,
  otSynonym = 34,
  otException = 35,
  otUserProfile = 36,
};

// Milliseconds of a steady clock; 0 is never answered (it means "never refreshed"). Tests may
// put another clock in its place (null restores the steady clock).
qint64 MetaTickCount();
void SetMetaTickCountSource(std::function<qint64()> source);

// ---------------------------------------------------------------------------------------------------
// Interfaces

class IDatabaseProvider {
 public:
  virtual ~IDatabaseProvider() = default;
  virtual TMetaDatabase* GetDatabase() = 0;
};

// What the GUI asks of anything that can be refreshed (objects, lists, unions).
class IRefreshable {
 public:
  virtual ~IRefreshable() = default;
  virtual bool RefreshableIsRefreshed() = 0;
  virtual bool RefreshableIsFullyLoaded() = 0;
  virtual bool RefreshableIsFullyRefreshed() = 0;
  virtual bool RefreshableIsRefreshing() = 0;
  virtual void RefreshableRefresh(int flags, const TMetadataFilter& filter) = 0;
  virtual void RefreshableRefreshChildRows() = 0;
  virtual void RefreshableRefreshDefault() = 0;
  virtual void RefreshableRefreshFully() = 0;
  virtual void RefreshableRefreshChildObjects() = 0;
};

class ISystemObjectInfo {
 public:
  virtual ~ISystemObjectInfo() = default;
  virtual bool IsSystem() = 0;
};

class IServerLevelInfo {
 public:
  virtual ~IServerLevelInfo() = default;
  virtual bool IsServerLevel() = 0;
};

// Objects and lists hand themselves to a visitor, which picks the visit of their kind.
class IVisitorAcceptor {
 public:
  virtual ~IVisitorAcceptor() = default;
  virtual void Accept(TMetaObjectVisitor& visitor) = 0;
};

// What the GUI's Enable action asks of objects that can be switched on and off (checks,
// triggers); the object classes forward to operations of their own.
class IAllowable {
 public:
  virtual ~IAllowable() = default;
  virtual bool AllowableIsEnabled() = 0;
  virtual void AllowableSetEnabled(bool value) = 0;
  // Whether switching applies to the object at all (asked by CanEnable).
  virtual bool AllowableSupportsEnabling() = 0;
};

// The database of any object that provides one (objects, lists, unions); else null.
TMetaDatabase* GetObjectDatabase(TObject* object);

// ---------------------------------------------------------------------------------------------------
// Refresh events

// A listener told, with the refresh flags, that a refresh of the sender ended.
using TRefreshEvent = TMethod<TObject*, int>;

// The listeners of the refresh of one object, list or union, keyed by their object and called in
// the order they subscribed. A listener may leave while the list fires.
class TRefreshEventList : public TVGListenerList<TRefreshEvent> {
  VG_CLASS(TRefreshEventList, TVGListenerList<TRefreshEvent>)
 public:
  explicit TRefreshEventList(TObject* owner) : FOwner(owner) {}
  void Subscribe(TObject* key, const TRefreshEvent& handler) { Add(key, handler); }
  void Unsubscribe(TObject* key) { Remove(key); }
  void Fire(int flags) { NotifyRecords(false, FOwner, flags); }
  TObject* GetOwner() const { return FOwner; }

 private:
  TObject* FOwner;
};

// The common end of the outermost refresh of a metadata list or union: the server manager's
// name filter, the end of the update bracket, the refresh listeners, and the children's listeners
// when the refresh included child lists and the owner is not refreshing itself.
void FinishListRefresh(TVGObjectList* list, TMetaObject* owner, TRefreshEventList& refreshed,
                       TRefreshEventList& childrenRefreshed, int flags);

// ---------------------------------------------------------------------------------------------------
// Display properties

class TMetaObjectDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Object"); }
    QString GetLocalizedTypeName() const override;
    // 103 for the object, 24 for its create command, none otherwise.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaObjectDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;

  // How the object views draw an object of the kind. clNone: the kind has no colour of its own and
  // the application's colour setting applies.
  // True keeps system objects of the kind visible when the views hide system objects.
  virtual bool AlwaysShowSystemObjects() { return false; }
  // An object that is not valid.
  virtual TColor GetInvalidColor() { return clNone; }
  // An object not yet created on the server.
  virtual TColor GetNewObjectColor() { return GetTextColor(); }
  // An object with changes of its own.
  virtual TColor GetModifiedColor() { return GetTextColor(); }
  virtual TFontStyles GetModifiedFontStyle() { return fsBold; }
  virtual TColor GetSystemColor() { return clNone; }
  // An object marked as dropped.
  TColor GetDroppedColor() { return clGrayText; }
  TFontStyles GetDroppedFontStyle() { return fsStrikeOut; }
};

class TMetaObjectListDisplayProperties : public TVGObjectListDisplayProperties {
 public:
  struct TClassMethods : TVGObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Objects"); }
    QString GetLocalizedTypeName() const override;
    // 62 for the list, 103 for one item, none otherwise.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaObjectListDisplayProperties, TVGObjectListDisplayProperties)
 public:
  using TVGObjectListDisplayProperties::TVGObjectListDisplayProperties;
};

// ---------------------------------------------------------------------------------------------------
// Script generators

// Writes the definition of one metadata object. Server kinds derive their generators and name
// them through their object classes; the base writes nothing.
class TMetaScriptGenerator : public TObject {
  VG_CLASS(TMetaScriptGenerator, TObject)
 public:
  explicit TMetaScriptGenerator(TMetaObject* object) : FObject(object) {}
  TMetaObject* GetObject() const { return FObject; }
  // The object's database's statement terminator; ";" without a database.
  virtual void GetTerminator(QString& text);
  // The object's definition; empty here.
  virtual void GetText(QString& text) { text.clear(); }

 private:
  TMetaObject* FObject;
};

// The generator of objects that are not scripted: no text, no terminator.
class TSilentScriptGenerator : public TMetaScriptGenerator {
  VG_CLASS(TSilentScriptGenerator, TMetaScriptGenerator)
 public:
  using TMetaScriptGenerator::TMetaScriptGenerator;
  void GetTerminator(QString& text) override { text.clear(); }
};

using TMetaScriptGeneratorClass = TMetaClass<TMetaScriptGenerator, TMetaObject*>;

// ---------------------------------------------------------------------------------------------------
// Visitor

// A visit per kind; a visitor overrides the visits it needs. Each visit of a kind falls back on
// the visit of a more general kind (a table on the field container, that on the object); the
// visits of any list and of any object do nothing.
class TMetaObjectVisitor : public TObject {
  VG_CLASS(TMetaObjectVisitor, TObject)
 public:
  virtual void VisitList(TMetaObjectList* /*list*/) {}
  virtual void VisitMembershipList(TMetaObjectList* list) { VisitList(list); }
  virtual void VisitDatabaseList(TMetaObjectList* list) { VisitList(list); }
  virtual void VisitQueryList(TMetaObjectList* list) { VisitList(list); }
  virtual void VisitObject(TMetaObject* /*object*/) {}
  virtual void VisitNameSpace(TMetaNameSpace* nameSpace);
  virtual void VisitNameSpaceList(TMetaObjectList* list) { VisitList(list); }
  virtual void VisitMembershipEntry(TMetaObject* entry) { VisitObject(entry); }
  virtual void VisitForeignKeyPart(TMetaObject* part) { VisitObject(part); }
  virtual void VisitForeignKey(TMetaObject* foreignKey) { VisitObject(foreignKey); }
  virtual void VisitIndexPart(TMetaObject* part) { VisitObject(part); }
  virtual void VisitIndex(TMetaObject* index) { VisitObject(index); }
  virtual void VisitField(TMetaObject* field) { VisitObject(field); }
  virtual void VisitView(TMetaView* view);
  virtual void VisitTable(TMetaTable* table);
  virtual void VisitTableList(TMetaObjectList* list) { VisitList(list); }
  virtual void VisitFieldContainer(TMetaFieldContainer* container);
  virtual void VisitDatabase(TMetaDatabase* database);
  virtual void VisitQuery(TMetaObject* query) { VisitObject(query); }
  virtual void VisitServer(TMetaObject* server) { VisitObject(server); }
  virtual void VisitTableSpace(TMetaObject* tableSpace) { VisitObject(tableSpace); }
  virtual void VisitTableSpaceList(TMetaObjectList* list) { VisitList(list); }
};

// ---------------------------------------------------------------------------------------------------
// The metadata object

class TMetaObject : public TVGObject,
                    public IVisitorAcceptor,
                    public IRefreshable,
                    public IDatabaseProvider,
                    public ISystemObjectInfo,
                    public IServerLevelInfo {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    QString Localize(const QString& key, const QString& defaultText) const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    // The class manager's keeper class for objects of the class (TMetaObjectKeeper without one).
    TVGObjectKeeperClass GetKeeperClass() const override;
    // Unions of metadata lists refresh through their owner.
    TVGObjectClass GetUnionClass() const override;

    // The class of the object's own property bag.
    virtual TVGObjectClass GetPropertiesClass() const;
    // The class of the object's script generator: the silent one here.
    virtual TMetaScriptGeneratorClass GetScriptGeneratorClass() const {
      return TMetaScriptGeneratorClass::Of<TSilentScriptGenerator>();
    }
    // The refresh flags of an ordinary refresh (1 here) and of a full one (the ordinary ones here).
    virtual int GetRefreshFlags() const { return rfRows; }
    virtual int GetFullRefreshFlags() const { return GetRefreshFlags(); }
    // Whether an ordinary refresh includes the child lists (GetRefreshFlags has 8).
    bool RefreshesChildListsByDefault() const { return (GetRefreshFlags() & rfChildren) != 0; }
    // The catalog columns that carry the identity of an object at nesting level 1 (the object
    // itself) to 4: "Name", "ContName", "ContContName", "ContContContName" and "OID", "ContOID"...;
    // empty for any other level.
    virtual void GetNameParamName(TMetaObject* owner, int level, QString& name) const;
    virtual void GetOIDParamName(TMetaObject* owner, int level, QString& name) const;
    // Whether the loader numbers the loaded objects in row order per owner; True here.
    virtual bool KeepLoadOrder() const { return true; }
    virtual int GetObjectType() const { return otNone; }
    // The classes of the child lists loaded with an object of this class, for the server version;
    // none here.
    virtual void GetChildClasses(TVGClassList& classes, int serverVersion) const;
    // The host that runs the catalog queries of the class for the database: the database's host.
    // A null database fails an assertion.
    virtual THost* GetRefreshHost(TMetaDatabase* database) const;
    // The class manager's answer.
    virtual bool ClassSupportsComments() const;
    virtual bool ClassHasOwner() const { return true; }
    virtual bool HasSystemAttribute(int /*kind*/) const { return true; }
    virtual int GetHelpTopicKind() const { return 0; }
  };
  VG_OBJECT(TMetaObject, TVGObject)

 public:
  explicit TMetaObject(TVGObject* parent = nullptr);
  ~TMetaObject() override;

  // The class-level operations of the object's class.
  const TClassMethods* MetaMethods() const { return static_cast<const TClassMethods*>(ClassMethods()); }
  // The class-level operations of a metadata class; null for any other class.
  static const TClassMethods* MetaMethodsOf(TVGObjectClass cls);

  // --- State
  quint8 GetState() const { return FState; }
  // Not predefined, and new itself or under a new parent object.
  bool IsNew();
  TMetaObject* SetNew(bool flag);
  bool IsDeleted() const { return (FState & osDeleted) != 0; }
  void SetDeleted(bool flag);
  // Marks the object deleted, then AfterMarkDeleted.
  void MarkDeleted(int detail);
  // Refreshing itself, or its parent object or its owner list is refreshing.
  bool IsRefreshing();
  bool IsRefreshed() const { return FRefreshStamp != 0; }
  // Refreshed, and every child list refreshed.
  bool IsFullyRefreshed();
  bool IsFullyLoaded() const { return FFullyLoaded; }
  qint64 GetRefreshStamp() const { return FRefreshStamp; }
  void SetRefreshStamp(qint64 stamp) { FRefreshStamp = stamp; }
  void BeginRefresh();
  // At the outermost level: refreshing ends, the stamp is set (flags 1 or 2), the object's refresh
  // listeners hear it, and the child-list listeners too when the refresh included child lists.
  void EndRefresh(int flags);

  // --- Identity
  qint64 GetOID() const { return FOID; }
  void SetOID(qint64 value) { FOID = value; }
  virtual bool HasOIDValue() { return FOID != 0; }
  // Objects of the class carry server object identifiers (the database's ClassHasOID).
  virtual bool HasOID();
  bool HasKnownOID() { return HasOID() && HasOIDValue(); }
  const QString& GetComment() const { return FComment; }
  const QString& GetOwner() const { return FOwner; }
  virtual void GetCommentText(QString& text) { text = FComment; }
  // The loaded name while a rename is pending, else the name.
  void GetOriginalName(QString& name);
  const QString& GetLoadedName() const { return FLoadedName; }
  // Names the object as the server knows it (a database named by its profile or its connection
  // options): unlike SetObjectName this records no rename, so the object does not turn modified
  // and saving it issues no rename statement. A rename already pending stays pending.
  void AssignServerName(const QString& name);

  // --- Navigation
  // The database above the object (the object itself for a database); null when there is none.
  TMetaDatabase* GetDatabase() override;
  virtual TMetaObject* GetNameSpace();
  virtual TMetaObject* GetServer();
  // The host of the object's database (the parent's host); null without one.
  virtual THost* GetHost();
  TMetaObject* GetParentObject();
  TMetaObjectList* GetOwnerMetaList();
  TMetaObjectList* GetChildMetaList(int index) const;
  // The child list whose item class is (or descends from) the class; null when there is none.
  TMetaObjectList* FindChildMetaList(TVGObjectClass itemClass);
  TMetaObject* FindMetaChild(const QString& name, TVGObjectClass itemClass);
  TMetaObject* FindMetaChildEx(const QString& name, TVGObjectClass itemClass, bool searchUnions);
  // The child list for the class answers (even null); without one, depth first through every item
  // of every child list.
  TMetaObject* FindObjectByOID(TVGObjectClass itemClass, qint64 oid);
  // The first answer of FindByOID(oid, deep) over the child lists.
  TMetaObject* FindChildByOID(qint64 oid);
  void GetSchemaName(QString& name);
  bool IsServerLevel() override;
  // The same-named object of the owner list (after refreshing the list when asked); itself
  // without an owner list. Null when the name is gone.
  TMetaObject* GetActualInstance(bool refreshOwnerList);
  // This class's child classes and theirs, each once; with a filter, classes it rejects leave.
  void GetChildClassTree(TVGClassList* classes, int serverVersion,
                         const std::function<bool(TVGObjectClass)>& keep = {});

  // --- Properties
  // The system mark, or the database's answer for the object, or the parent object's mark.
  bool IsSystem() override;
  virtual void SetSystem(bool value) { FSystem = value; }
  virtual bool IsPredefined() { return false; }
  virtual bool IsVoid() { return false; }
  virtual bool IsValid();
  virtual bool UsesOwnScriptGenerator() { return !IsPredefined(); }
  virtual bool CanHaveSynonyms() { return true; }
  // The object sits in a schema whose server kind has synonyms, and CanHaveSynonyms.
  bool SupportsSynonyms();
  // The synonyms pointing at the object; null unless SupportsSynonyms held when the object loaded.
  TMetaObjectList* GetSynonyms() const { return FSynonyms.get(); }
  bool SupportsComments();
  virtual bool HasOwner() { return MetaMethods()->ClassHasOwner(); }
  virtual bool CanChangeOwner() { return false; }
  // The own property bag, created on first use from the class's GetPropertiesClass (a C++
  // constructor cannot reach a descendant's class).
  TCustomMetaObjectProperties* GetProperties();
  // The per-server status bag and extra-value bag from the class manager, created on first use;
  // null without a class manager.
  TCustomObjectProperties* GetServerProperties();
  TCustomObjectProperties* GetCustomProperties();
  TPropertySuite* GetPropertySuite();
  TDependencies* GetDependencies() { return &FDependencies; }
  // The script generator, created on first use by CreateScriptGenerator.
  TMetaScriptGenerator* GetScriptGenerator();
  // The class's generator when the object uses its own (UsesOwnScriptGenerator), else the silent
  // one; the caller owns it.
  virtual std::unique_ptr<TMetaScriptGenerator> CreateScriptGenerator();

  // --- Capabilities (server classes answer for their kinds)
  // Privilege sets: up to 48 privilege kinds, defined by the server modules.
  using TPrivilegeSet = quint64;
  virtual bool CanCreate(int /*serverVersion*/) { return true; }
  virtual bool SupportsAlter() { return true; }
  virtual void GetObjectPrivileges(TPrivilegeSet& privileges) { privileges = 0; }
  virtual bool SupportsGrantOption(TMetaObject* /*grantee*/) { return false; }
  virtual bool IsGrantee() { return false; }
  virtual bool CanBeGrantedTo(TMetaObject* /*grantee*/) { return IsGrantee(); }
  virtual void GetGranteePrivileges(TPrivilegeSet& privileges) { privileges = 0; }
  virtual bool UseTypeKeywordInGrant(bool flag) { return !flag; }
  virtual bool SupportsWizardStep(int /*page*/) { return true; }
  // The database's answer; False without a database.
  virtual bool SupportsDependencies();
  // The host's server version is at least the given one; False without a host.
  bool IsServerVersion(int major, int minor, int release, int build);
  // The names of the child list of the item class (FillNames, neither refreshed nor cleared).
  virtual void GetChildNames(TWideStrings* strings, TVGObjectClass itemClass);
  // Cleared, then the names of the child list for the item class (nested lists searched when
  // asked): qualified names of a metadata list when useUnion, plain names otherwise; a union's
  // members by qualified name; any other list through its own FillStrings.
  void GetChildNamesEx(TWideStrings* strings, bool qualified, bool onlyVisible, bool searchNested,
                       bool useUnion, TVGObjectClass itemClass);

  // --- Loading
  // The whole load of one catalog row: nothing while updating; not new; LoadFromQuery;
  // modifications cleared; the fully-loaded mark with flag 1; AfterLoadFromQuery.
  void LoadRow(TEngQuery* query, int flags);
  // Name and OID, comment, owner, then the server bag and the own bag from the row.
  virtual void LoadFromQuery(TEngQuery* query, int flags);
  virtual void AfterLoadFromQuery(TEngQuery* query, int flags);
  // The synonyms list where SupportsSynonyms; server classes add their own lists after it.
  virtual void CreateChildLists();
  // A False answer skips the row in a row-by-row child load.
  virtual bool AcceptQueryRow(TEngQuery* /*query*/) { return true; }
  // The row's name column of level 1 for the parent object; empty without a parent object.
  virtual void ReadNameFromQuery(TEngQuery* query, QString& name);
  void LoadName(TEngQuery* query);
  void LoadOID(TEngQuery* query);
  void LoadComment(TEngQuery* query);
  void LoadOwner(TEngQuery* query);
  void LoadNameAndOID(TEngQuery* query);
  // Loads one child row into the list: a holding list (a refresh that keeps existing children)
  // gives back its object of the same OID or name; otherwise a new object is added.
  void LoadRowIntoList(TMetaObjectList* list, TEngQuery* query, int flags);
  // Refills a child list from the rows of the SQL through the row callback (which loads rows
  // with LoadRowIntoList); children the SQL no longer lists are freed, predefined ones kept.
  using TRowCallback = std::function<void(TEngQuery* query, void* data)>;
  void RefreshFromSQL(TMetaObjectList* list, const QString& sql, const TMetadataFilter& filter, int flags,
                      const TRowCallback& callback, void* data);
  // Creates the list once (of the list class, for this object, with the item class), registers it
  // among the child lists (appended for position -1) and refreshes it with flags 10 when asked;
  // when not wanted, an existing list leaves and is freed.
  template <typename T>
  void SetupChildList(bool wanted, TOwned<T>& list, int position, bool refreshNow, TVGObjectClass listClass,
                      TVGObjectClass itemClass) {
    TOwned<TMetaObjectList> generic(list.release());
    SetupChildListImpl(wanted, generic, position, refreshNow, listClass, itemClass);
    list.reset(static_cast<T*>(generic.release()));
  }

  // --- Refresh
  // The object's own refresh: nothing for a new or updating object; otherwise its catalog row
  // (and, with flags 8 or 16, its child lists) reloaded.
  void RefreshObject(int flags, const TMetadataFilter& filter);
  virtual void Refresh() { RefreshObject(rfRows, TMetadataFilter()); }
  void RefreshDefault() { RefreshObject(MetaMethods()->GetRefreshFlags(), TMetadataFilter()); }
  void RefreshFully() { RefreshObject(MetaMethods()->GetFullRefreshFlags(), TMetadataFilter()); }
  void RefreshChildrenRows() { RefreshChildren(rfRows, {}, {}, TMetadataFilter()); }
  void RefreshChildrenObjects() { RefreshChildren(rfList, {}, {}, TMetadataFilter()); }
  // Refreshes the child lists: 8 the own lists, 16 the lists of the children, 32 those of the
  // grandchildren; with an item class only the first matching list.
  virtual void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                               const TMetadataFilter& filter);
  void RefreshChildListsOfClasses(const TVGClassList& classes, int flags);
  // Unless keep: the stamp cleared, and the stamps of every child list and its items.
  virtual void ResetRefreshTime(bool keep);
  virtual void FillQueryInfo(TQueryInfoList* list);
  // The loader on the list for the object's database; then the child lists for flags 8 or 16.
  virtual void ExecuteRefresh(TQueryInfoList* list);
  virtual TVGObjectClass GetRefreshClass() { return GetObjectClass(); }
  // Every union of the object not yet refreshed is refreshed with flag 2.
  virtual void RefreshUnions();

  // --- Listeners
  void AddRefreshListener(TObject* listener, const TRefreshEvent& event);
  void RemoveRefreshListener(TObject* listener);
  void AddListRefreshListener(TObject* listener, const TRefreshEvent& event);
  void RemoveListRefreshListener(TObject* listener);

  // --- Change tracking, saving and scripts (MetaObjectChanges.cpp)
  // Recording. Nothing is recorded while the object is in any state (refreshing, saving,
  // reverting, new or deleted) or while its parent or owner list refreshes: a new object's whole
  // CREATE script is built on save. The first change stores the state as loaded.
  // Records a change of the kind for the object's name; only kind 2 (a property) adds an item.
  // The index of the item, -1 when the same change is recorded already, 0 otherwise.
  int AddModification(int kind, const QString& name, int detail);
  // A rename (kind 1) or a general change (kind 2).
  virtual void MarkModified(int kind);
  void PropertyChanged(int detail);
  void Changed() { PropertyChanged(1); }
  // Records the change on the parent object.
  void ParentPropertyChanged(int detail);
  // A statement the server class adds to the end of the apply script.
  void AddScriptItem(const QString& sql);
  virtual void SetComment(const QString& value);
  virtual void SetOwner(const QString& value);
  // The loaded name and owner, then KeepState.
  virtual void StoreOriginalState();
  // With UsesStateKeeper, a fresh keeper of the object replaces the kept one.
  void KeepState();
  TVGObjectKeeper* GetKeptState() const { return FKeptState.get(); }
  TModifyList* GetModifyList();
  virtual TModifyList* CreateModifyList();

  // Queries
  // Pending changes of its own, or a child list with changes.
  virtual bool IsModified();
  // The change set is not empty, or the object is deleted or new, or its property bag changed.
  bool HasPendingChanges();
  virtual bool HasOwnChanges();
  bool HasChangedChildren();
  bool IsRenamed() const { return (FChangeSet & (1u << 1)) != 0; }
  bool HasChangeDetail(int detail);
  bool HasAnyChangeOf(std::initializer_list<int> details);
  // Marks the changes of the detail as covered by a statement already made.
  void MarkChangesApplied(int detail);
  // Exactly one pending change, and that of the comment.
  bool IsOnlyCommentChanged();
  // The loaded owner while an owner change is pending, else the owner.
  void GetOwnerForScript(QString& owner);
  quint8 GetChangeSet() const { return FChangeSet; }
  int GetLastChangeKind() const { return FLastChangeKind; }
  const QString& GetLoadedOwner() const { return FLoadedOwner; }

  // Clearing
  // Unless keep: the change list, the change set and the deleted mark, the property bag's own
  // changes and those of every object of the child lists.
  virtual void ClearModifications(bool keep);
  void ClearChanges() { ClearModifications(false); }
  // Only the script items stay, when there are any.
  void ClearChangesKeepScript();
  // ClearChanges and not new, on the object and on every object of its child lists.
  void ResetChangeState();

  // Saving
  // Builds the apply script, runs it through the host and forgets the changes; a new object stops
  // being new and becomes visible. False when the class manager's before-save event cancels (the
  // changes stay). A failed apply restores an existing object (CancelChanges) and raises the
  // apply's error. With refreshAfter the object is reloaded afterwards.
  virtual bool SaveChanges(bool refreshAfter);
  // While set, a failed apply that ran inside a DDL transaction keeps the changes instead: the
  // server rolled the whole change back, so the object still differs from it exactly by them and
  // the same save can be tried again (editors set it for the user's retry). An apply outside a
  // transaction may have left part of the change behind and restores the object as before.
  void SetKeepChangesOnFailedSave(bool value) { FKeepChangesOnFailedSave = value; }
  bool GetKeepChangesOnFailedSave() const { return FKeepChangesOnFailedSave; }
  virtual void ApplyChanges();
  // Runs the script through the host as one batch. A recreate outside a transaction does not start
  // without a conserved definition; when it fails, the conserved definition restores the object,
  // and a failing restore is reported with the error and the definition.
  void ExecuteDDL(const QString& script);
  // The loaded name and owner come back and the object is reloaded from the server.
  void CancelChanges();
  virtual void Drop(bool cascade, bool& done);
  // Drops the object on the server (not a new one) and frees it when that was done.
  bool DropAndFree(bool cascade);
  bool IsSaving() const { return (FState & osSaving) != 0; }
  bool IsSavingExisting();
  // Not new, and a rename that recreates or a recreate of a modified object is pending.
  bool IsRecreatePending();
  bool IsSavingInPlace();
  // A pending recreate outside a transaction: the object is dropped before it is created again.
  bool IsUnsafeRecreate();
  virtual bool IncludeChildChanges() { return true; }
  virtual bool NeedsRecreate() { return false; }
  virtual bool RecreateOnRename() { return false; }
  virtual bool RestoreGrantsOnRecreate() { return true; }
  // Whether the CREATE script is kept for restoring after a failed recreate: DDL is not
  // transactional.
  virtual bool ConserveDefinition();
  // The host exists and runs DDL inside transactions.
  virtual bool UseTransaction();
  virtual bool UsesStateKeeper() { return false; }
  virtual void AfterMarkDeleted(int /*detail*/) {}
  virtual void AfterCopy();
  // The conserved CREATE script, kept after a full refresh when DDL is not transactional.
  void ConserveDefinitionNow();
  const QString& GetConservedDefinition() const { return FConservedDefinition; }

  // Scripts. Statements end with the database's terminator and stand one blank line apart.
  virtual void GetDefinition(QString& text);
  virtual void GetInlineDefinition(QString& text) { text.clear(); }
  void GetDefinitionWithComments(QString& text);
  virtual void GetServerDefinition(QString& text);
  // New: the CREATE script; deleted: the DROP script; otherwise the rename statements, the ALTER
  // script, the child lists' scripts and the script items, in this order.
  virtual void GetApplyScript(QString& text);
  // The definition, the owner statement and the comment statements.
  virtual void GetCreateScript(QString& text);
  // The recreate when NeedsRecreate; else one statement per property change, in change order.
  virtual void GetAlterScript(QString& text);
  // The statement of one property change; a server class may cover several changes in one
  // statement and mark the others handled. Empty in the base.
  virtual void GetAlterPropertyScript(TModifyItem* item, QString& text);
  // The DROP script and the CREATE script, with the grants when RestoreGrantsOnRecreate.
  virtual void GetRecreateScript(QString& text);
  virtual void GetDropScript(QString& text, bool cascade);
  virtual void GetDropIfExistsScript(QString& text, bool cascade);
  void GetDropStatement(bool cascade, bool commentOut, QString& text, bool ifExists);
  QString GetCascadeClause(bool cascade);
  // False for a server-level object; else the database's answer.
  virtual bool SupportsCascadeDrop();
  virtual void GetBeforeRenameScript(QString& text);
  // The recreate when RecreateOnRename, else the database's rename statement.
  virtual void GetRenameScript(QString& text);
  virtual void GetAfterRenameScript(QString& text);
  virtual bool HasChildComments() { return false; }
  // The comment statement when there is a comment, and the child lists' comment scripts.
  virtual void GetCommentScript(QString& text);
  // The comment statement, also for an emptied comment.
  virtual void GetAlterCommentScript(QString& text);
  virtual void GetCommentStatement(QString& text);
  virtual void GetCreateOwnerScript(QString& text);
  virtual void GetAlterOwnerScript(QString& text);
  virtual void GetOwnerStatement(QString& text);
  // The definition script of the object's grants when the kind has object privileges.
  virtual void GetObjectGrantsScript(QString& text);
  // The definition script of the grants the object holds as grantee: for a new object those held
  // in memory, else those the database reports.
  virtual void GetGranteeGrantsScript(QString& text);

  // Grants
  // With a database and not new: the database's grants of (or to) the object into the list.
  virtual void LoadObjectGrants(TMetaObjectList* list);
  virtual void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list);
  // The grants on the object, loaded anew into the list the object keeps (items of the class
  // manager's grant class); null when the kind has no object privileges.
  TMetaObjectList* GetObjectGrants();
  // The grants the object holds, loaded anew from the database (the class manager's grant class
  // with a database, else TMetaGrant); null when the object is no grantee.
  TMetaObjectList* GetGranteeGrants(TMetaDatabase* database);
  // The statement keyword of the kind for a purpose (kpGeneral ...); empty in the base.
  virtual void GetTypeKeyword(int purpose, QString& text);

  // --- Overrides of the framework object
  void NameChanging(QString& value) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  void RestoreFromKeeper(TVGObjectKeeper* keeper) override;
  TVGObject* GetDirectParent() override;
  QString GetQualifiedName() override;
  // As SQL names it: quoted by the database, under its schema for a mode other than 0; the plain
  // name without a database.
  QString GetDisplayName(int mode) override;
  bool CanRename() override { return !IsPredefined(); }
  bool CanDuplicate() override { return !IsPredefined(); }
  bool CanModify() override { return !IsPredefined(); }
  bool CanDrop() override { return !IsPredefined(); }
  // The object's IAllowable answer whether switching applies; False without that interface.
  bool CanEnable() override;
  bool IsDataReadOnly() override { return false; }
  TVGObject* CopyTo(TVGObject* target, bool save) override;
  // Every linked object is copied here (a metadata object fully refreshed first).
  void PasteObjects(TVGLinkList* links) override;
  // The inherited lines, then the OID, the owner and the comment where the object has them.
  void GetInfoText(QString& text) override;
  // Moves the object into the container's child list of its class; a namesake there gives the
  // moved object a fresh default name. EInvalidContainerError without container or list.
  void MoveToContainer(TMetaObject* container);

  // The visitor's object visit.
  void Accept(TMetaObjectVisitor& visitor) override;

  // --- IRefreshable
  bool RefreshableIsRefreshed() override { return IsRefreshed(); }
  bool RefreshableIsFullyLoaded() override { return IsFullyLoaded(); }
  bool RefreshableIsFullyRefreshed() override { return IsFullyRefreshed(); }
  bool RefreshableIsRefreshing() override { return IsRefreshing(); }
  void RefreshableRefresh(int flags, const TMetadataFilter& filter) override { RefreshObject(flags, filter); }
  void RefreshableRefreshChildRows() override { RefreshChildrenRows(); }
  void RefreshableRefreshDefault() override { RefreshDefault(); }
  void RefreshableRefreshFully() override { RefreshFully(); }
  void RefreshableRefreshChildObjects() override { RefreshChildrenObjects(); }

 protected:
  // The holding list of a row-by-row child refresh (the children waiting to be matched).
  TMetaObjectList* GetHoldingList() const { return FHoldingList; }

  void IncludeState(quint8 bits) { FState = quint8(FState | bits); }
  void ExcludeState(quint8 bits) { FState = quint8(FState & ~bits); }
  // The comment and owner as they are, without recording a change.
  void SetCommentValue(const QString& value) { FComment = value; }
  void SetOwnerValue(const QString& value) { FOwner = value; }
  // Drops the deleted objects of every child list.
  void PurgeDeletedChildren();

  // Change-tracking state, kept here and driven by MetaObjectChanges.cpp.
  quint8 FLastChangeKind = 0;
  quint8 FChangeSet = 0;
  QString FLoadedName;
  QString FLoadedOwner;
  bool FHasComment = false;
  QString FConservedDefinition;
  std::unique_ptr<TModifyList> FModifyList;
  std::unique_ptr<TVGObjectKeeper> FKeptState;
  TOwned<TMetaObjectList> FObjectGrants;
  TOwned<TMetaObjectList> FGranteeGrants;

 private:
  void SetupChildListImpl(bool wanted, TOwned<TMetaObjectList>& list, int position, bool refreshNow,
                          TVGObjectClass listClass, TVGObjectClass itemClass);
  // The list made like the source (a grants list of this object when missing); emptied when the
  // source has none.
  void AssignGrants(TOwned<TMetaObjectList>& list, TMetaObjectList* source);

  quint8 FState = osNew;
  int FRefreshNesting = 0;
  qint64 FRefreshStamp = 0;
  qint64 FOID = 0;
  TMetaObjectList* FHoldingList = nullptr;
  QString FComment;
  QString FOwner;
  TRefreshEventList FObjectRefreshEvents{this};
  TRefreshEventList FListRefreshEvents{this};
  bool FSystem = false;
  bool FFullyLoaded = false;
  bool FKeepChangesOnFailedSave = false;
  TOwned<TCustomObjectProperties> FServerProperties;
  TOwned<TCustomObjectProperties> FCustomProperties;
  TOwned<TCustomMetaObjectProperties> FProperties;
  std::unique_ptr<TPropertySuite> FPropertySuite;
  std::unique_ptr<TMetaScriptGenerator> FScriptGenerator;
  TDependencies FDependencies;
  TOwned<TMetaObjectList> FSynonyms;
  friend class TMetaObjectList;
};

// A metadata object without lists of its own that the user cannot create, drop, rename, copy or
// edit: it has no comment, owner, OID or dependencies, no create script, and its definition is its
// display name.
class TSimpleMetaObject : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TSimpleMetaObject, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool CanCreate(int) override { return false; }
  bool CanDrop() override { return false; }
  bool CanRename() override { return false; }
  bool CanDuplicate() override { return false; }
  bool CanModify() override { return false; }
  bool CanEdit() override { return false; }
  bool CanCopy() override { return false; }
  bool HasOwner() override { return false; }
  bool HasOID() override { return false; }
  bool SupportsDependencies() override { return false; }
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDefinition(QString& text) override { text = GetDisplayName(0); }
};

// ---------------------------------------------------------------------------------------------------
// The metadata object list

// Orders metadata objects: objects that are not system objects first, then by name.
class TMetaObjectComparer : public TVGObjectComparer {
  VG_CLASS(TMetaObjectComparer, TVGObjectComparer)
 public:
  using TVGObjectComparer::TVGObjectComparer;
  int Compare(TVGObject* a, TVGObject* b) override;
  // The system mark of a minus that of b.
  virtual int CompareKind(TVGObject* a, TVGObject* b);
};

class TMetaObjectList : public TVGObjectList,
                        public IVisitorAcceptor,
                        public IRefreshable,
                        public IDatabaseProvider {
 public:
  struct TClassMethods : TVGObjectList::TClassMethods {
    QString Localize(const QString& key, const QString& defaultText) const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectComparerClass GetComparerClass() const override {
      return TVGObjectComparerClass::Of<TMetaObjectComparer>();
    }
  };
  VG_OBJECT(TMetaObjectList, TVGObjectList)

 public:
  // Replaces ExecuteRefresh for the list's own level when assigned.
  using TRefreshHandler = std::function<void(TQueryInfoList* list, int flags)>;

  explicit TMetaObjectList(TVGObject* parent = nullptr);
  ~TMetaObjectList() override;

  // --- Items and owner
  TMetaObject* GetMetaItem(int index);
  // The owner as a metadata object, or null.
  TMetaObject* GetOwnerObject();
  bool IsOwnerNew();
  TMetaDatabase* GetDatabase() override;
  virtual THost* GetHost();
  TMetaObject* GetServer();
  TMetaObject* FindObject(const QString& name);
  // The first item with that OID; with deep, an item that does not match is asked for a child of
  // that OID. An item that was never refreshed never matches an OID it was not loaded with.
  TMetaObject* FindByOID(qint64 oid, bool deep);

  // --- Refresh
  // The driver: nothing unless CanRefresh; the list's rows (flags 1 or 2) through the loader and
  // its items' child lists (flags 8 or 16). Errors of the catalog reach the caller, and leave the
  // list as it was.
  void Refresh(int flags, const TMetadataFilter& filter);
  void RefreshAll() { Refresh(rfList, TMetadataFilter()); }
  void RefreshFully();
  void RefreshDefault();
  // Refreshes when the rows were never loaded, or were loaded more than 900 ms ago (or the clock
  // went back by more than 2000 ms).
  void RefreshIfStale(int flags);
  // The child lists of all items with one query per child class.
  void RefreshItemsChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                            const TMetadataFilter& filter);
  bool CanRefresh();
  void BeginRefresh();
  void EndRefresh(int flags);
  // Unless keep: both stamps cleared and every item's ResetRefreshTime.
  void ResetRefreshTime(bool keep);
  bool IsRefreshing() const { return (FState & osRefreshing) != 0; }
  bool IsRefreshed() const { return FRefreshStamp != 0; }
  bool IsRowsRefreshed() const { return FRowsStamp != 0; }
  bool IsFullyRowsRefreshed();
  bool IsLoadLocked() const { return FLoadLock; }
  qint64 GetRowsStamp() const { return FRowsStamp; }
  qint64 GetRefreshStamp() const { return FRefreshStamp; }
  // The loader's bookkeeping: the stamps as they were before a load, put back when it fails.
  void SetStamps(qint64 rowsStamp, qint64 refreshStamp) {
    FRowsStamp = rowsStamp;
    FRefreshStamp = refreshStamp;
  }
  TRefreshHandler OnRefresh;

  virtual int GetOptions() { return FOptions; }
  virtual bool NeedsRefresh();
  virtual void ExecuteRefresh(TQueryInfoList* list, int flags);
  virtual void FillQueryInfo(TQueryInfoList* list);
  virtual void AfterRefresh() {}
  // The listener on the items' refresh events.
  virtual void ItemChanged(TObject* sender, int flags);
  // A folder list is sorted by name after every refresh; False here.
  virtual bool IsFolderList() { return false; }
  // The loader creates a new item for an unmatched row only when the list answers True.
  virtual bool AcceptQueryRow(TEngQuery* /*query*/) { return true; }
  virtual void GetListCaption(QString& text);

  // --- Listeners
  void AddRefreshListener(TObject* listener, const TRefreshEvent& event);
  void RemoveRefreshListener(TObject* listener);
  void AddChildrenRefreshListener(TObject* listener, const TRefreshEvent& event);
  void RemoveChildrenRefreshListener(TObject* listener);

  // --- Changes
  virtual bool IsModified();
  void ClearItemModifications();
  void PurgeDeleted();
  bool AnyRenamed();
  bool AnyDeleted();
  bool AnyNew();

  // --- Scripts and names
  virtual void GetApplyScript(QString& text);
  virtual void GetDefinitionScript(QString& text);
  virtual void GetDefinitionScriptEx(bool selectedOnly, bool onlyVisible, QString& text);
  virtual void GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text);
  virtual void GetInlineDefinitions(bool withCaption, const QString& separator, QString& text);
  virtual void GetCommentScript(QString& text);
  void GetDefinitionsCommaList(QString& text) { GetJoinedDefinitions(QStringLiteral(", "), false, text); }
  // Kind 0 definitions, 1 definitions with comments, 2 inline definitions.
  void JoinScripts(int kind, bool selectedOnly, QString& text, const QString& separator, bool onlyVisible);
  void FillNames(TWideStrings* strings, bool refreshFirst, bool displayNames, bool clear, bool onlyVisible);
  void FillQualifiedNames(TWideStrings* strings, bool refreshFirst, bool displayNames, bool clear,
                          bool onlyVisible);
  void GetNamesList(TWideStrings* strings, bool qualified);
  void GetQualifiedNamesList(TWideStrings* strings) { GetNamesList(strings, true); }
  void GetNamesTextEx(bool displayNames, const QString& separator, QString& text);

  // --- Options (read by the GUI)
  void SetScopeOption(bool flag);
  void SetOptionBit4(bool flag);
  void SetOptionBit1(bool flag);
  bool IsScopeOption8() const { return (FOptions & 8) != 0 && (FOptions & 2) == 0; }

  // --- Overrides of the framework list
  void SetVisible(bool value) override;
  TVGObject* PlaceObject(TVGObject* object, bool rename, int index) override;
  TVGObject* GetContainer() override { return GetDirectParent(); }
  bool CanDuplicate() override { return false; }
  TVGObject* GetDirectParent() override;
  void ItemAdded(TVGObject* item) override;
  void ItemRemoved(TVGObject* item) override;
  int CompareNames(const QString& a, const QString& b) override;
  QString GenerateUniqueName(const QString& base, int start, bool asIs) override;

  // The visitor's list visit.
  void Accept(TMetaObjectVisitor& visitor) override;

  // --- IRefreshable
  bool RefreshableIsRefreshed() override { return IsRowsRefreshed(); }
  bool RefreshableIsFullyLoaded() override { return IsFullyRowsRefreshed(); }
  bool RefreshableIsFullyRefreshed() override { return IsRefreshed(); }
  bool RefreshableIsRefreshing() override { return IsRefreshing(); }
  void RefreshableRefresh(int flags, const TMetadataFilter& filter) override { Refresh(flags, filter); }
  void RefreshableRefreshChildRows() override { RefreshFully(); }
  void RefreshableRefreshDefault() override { RefreshDefault(); }
  void RefreshableRefreshFully() override { RefreshFully(); }
  void RefreshableRefreshChildObjects() override { RefreshAll(); }

 private:
  // Names or qualified names of the items that are not new (and visible when asked).
  void FillNameStrings(TWideStrings* strings, bool qualified, bool refreshFirst, bool displayNames,
                       bool clear, bool onlyVisible);

  qint64 FRowsStamp = 0;
  qint64 FRefreshStamp = 0;
  bool FLoadLock = false;
  TRefreshEventList FListRefreshEvents{this};
  TRefreshEventList FChildrenRefreshEvents{this};
  int FRefreshNesting = 0;
  quint8 FState = 0;
  int FOptions = 13;
};

// The list of simple metadata objects: nothing is pasted into it and it is not copied.
class TSimpleMetaObjectList : public TMetaObjectList {
  VG_OBJECT(TSimpleMetaObjectList, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanPaste(const QString&) override { return false; }
  bool CanCopy() override { return false; }
};

VG_DECLARE_EXCEPTION(EInvalidContainerError, Exception);
