#pragma once
// The database object of the metadata model: the level under the server that every metadata
// object reaches through GetDatabase. It owns its server kind's identifier manager and answers
// the dialect questions of the objects under it.
//
// The database owns its host (through which every part of the system reaches the connection),
// the schema list, the optional database-level lists and the stored queries of its profile; it
// connects and disconnects, keeps its server object informed and refreshes whole families of
// lists. Every server module derives its own.

#include "DBACoreIdentManager.h"
#include "MetaObject.h"
#include "uCharSet.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMetaDatabaseDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Database"); }
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaDatabaseDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
  // Bold while the owner database is connected. The owner must be a database; another owner
  // raises EInvalidCast.
  TFontStyles GetFontStyle() override;
  bool AlwaysShowSystemObjects() override { return true; }
};

class THost;
class TMetaServer;
class TConnectionOptions;
class TDependenciesManager;
class TEngQuery;
class TEngConnection;
class TMetaObjectList;
class TWideStrings;

class TMetaDatabase : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    int GetObjectType() const override { return otDatabase; }
    int GetHelpTopicKind() const override { return 5; }
    // The class manager's databases list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaDatabase, TMetaObject)

 public:
  // (database, var reconnect) and (database, message, var retry): the engine connection's
  // events, re-fired with the database as sender.
  using TConnectionLostEvent = std::function<void(TMetaDatabase* sender, bool& reconnect)>;
  using TConnectErrorEvent = std::function<void(TMetaDatabase* sender, const QString& message, bool& retry)>;

  // Makes the host (through the current class manager's host factory), the schema list as the
  // first child list and the stored queries as the last one.
  explicit TMetaDatabase(TVGObject* parent = nullptr);
  ~TMetaDatabase() override;

  TMetaDatabase* GetDatabase() override { return this; }
  THost* GetHost() override { return FHost.get(); }
  // The server the database hangs under; null without one.
  TMetaObject* GetServer() override;
  TMetaServer* GetMetaServer();

  // The identifier manager of the server kind, made by the current class manager on first use
  // (the framework's own when no class manager is current).
  TDBACoreIdentManager* GetIdentManager();
  // The loader of object dependencies, made on first use.
  TDependenciesManager* GetDependenciesManager();
  // The identifier quote characters of the identifier manager; a double quote in the base.
  void GetOpenQuote(QString& text);
  void GetCloseQuote(QString& text);

  // Whether server processes can be killed; True in the base (a server kind may require a
  // minimum server version).
  virtual bool SupportsKillProcess() { return true; }
  // Whether the object is a system object; False in the base.
  virtual bool IsSystemObject(TMetaObject* object);

  // --- What the object model and catalog loading ask of the database
  // The host's engine connection, on which catalog queries run; null without a host.
  virtual TEngConnection* GetCatalogConnection();
  // Whether objects of the class carry server object identifiers (exact: the class itself, not a
  // container of it); False in the base.
  virtual bool ClassHasOID(TVGObjectClass /*cls*/, bool /*exact*/) { return false; }
  // True after creation and after every connect, until the database's own refresh is done.
  virtual bool IsFirstRetrieval() { return FIsFirstRetrieval; }
  // Makes the loader search its lists also during the first retrieval.
  virtual bool GetLoaderFlag() { return LoaderFlag; }
  // Whether names differ by letter case alone; False here, server kinds with case-sensitive
  // names answer True.
  virtual bool IsCaseSensitive() { return false; }
  // How the server matches two names of its objects (negative, 0, positive), the rule of every
  // list of the database's objects: exactly when case-sensitive, else with Unicode case folding.
  // A server that folds fewer letters answers as it does, so a list never takes one of its
  // objects for another.
  virtual int CompareObjectNames(const QString& a, const QString& b) {
    return QString::compare(a, b, IsCaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  }
  virtual bool HasNameSpaces() { return false; }
  // Whether schemas can be created, altered and dropped; the same as HasNameSpaces here.
  virtual bool CanManageNameSpaces() { return HasNameSpaces(); }
  // Whether the database keeps users of its own (beside the server's); False here.
  virtual bool SupportsUsers() { return false; }
  virtual bool UpperCaseNewNames() { return false; }
  virtual bool LowerCaseNewNames() { return false; }
  virtual bool AllowsComments(TMetaObject* /*object*/) { return true; }
  // The host's packed server version (see PackServerVersion); 0 without a host.
  virtual int GetServerVersion();

  // --- Connection (forwarded to the host)
  virtual bool GetConnected();
  // Nothing when unchanged; True connects, False disconnects.
  virtual void SetConnected(bool value);
  // Returns True at once when connected. Otherwise the host connects with server bookkeeping;
  // then the connect notifier fires, the schemas (or the implicit schema's lists) are shown and
  // the database-level lists are made. A failure calls ConnectFailed and propagates.
  bool Connect(bool keepRetrieved = false);
  // True at once when not connected, False while a disconnect runs. Otherwise the host
  // disconnects; the lists are emptied (the stored queries stay) and the disconnect notifier
  // fires.
  bool Disconnect();
  virtual void GetServerAddress(QString& text);
  virtual int GetPort();
  virtual void SetPort(int value);
  virtual QString GetUserName();
  virtual void SetUserName(const QString& value);
  virtual QString GetPassword();
  virtual void SetPassword(const QString& value);
  virtual bool GetLoginPrompt();
  virtual void SetLoginPrompt(bool value);
  virtual bool GetKeepConnectionAlive();
  virtual void SetKeepConnectionAlive(bool value);
  virtual bool InTransaction();
  virtual void Commit();
  virtual void Rollback();
  virtual void StartTransaction();
  virtual void ExecuteSQL(const QString& sql, bool useTransaction);
  // The text's lines through the host's ExecBatch.
  void ExecScript(const QString& text, bool useTransaction);
  // The host's ExecBatchText inside a transaction where the host can use one for DDL.
  void ExecDDL(const QString& text);
  // A new engine query on the host's connection; null without a host. The caller owns it.
  TOwned<TEngQuery> CreateQuery();
  QString GetServerVersionText();
  // At least the given version; False without a host.
  bool IsServerVersion(int major, int minor, int release, int build);
  int GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls);
  TConnectionOptions* GetConnectionOptions();
  // The class manager supports bulk inserts and the host does not tunnel over HTTP.
  bool CanBulkInsert();

  // --- Server and alias
  // The same server: the other database's options compare themselves with this one's, with the
  // login when this database's server has more than one kind of child object, and the port when
  // the server kind has one.
  virtual bool IsSameServer(TMetaDatabase* other);
  // Called by the host when its connection options changed: the database moves to the server
  // that accepts it (keeping its place when that is the same server).
  virtual void HostOptionsChanged(TObject* sender);
  // Joins the parent's database list (made the owner list).
  virtual void RegisterInServer();
  // Leaves that list.
  virtual void UnregisterFromServer();
  void ParentChanging(TVGObject* newParent) override;
  void ParentChanged() override;
  const QString& GetAlias() const { return FAlias; }
  // Raises "Database with alias '%s' already exists" when another database of the current server
  // manager carries the alias in any letter case; the old alias stays then.
  void SetAlias(const QString& name);
  QString GetFullName(int mode, bool includeParents) override;
  QString GetPathName() override;
  // Without schemas the implicit schema is no level of an object path (TMetaNameSpace's
  // GetObjectPath): a path its objects gave is looked up in it as well.
  TVGObject* FindByPath(const QString& path) override;
  // One "caption: value" line per fact of the connection (see the implementation).
  void GetInfoText(QString& text) override;
  int GetImageIndex() override;
  bool CanRename() override { return false; }
  bool CanDrop() override { return false; }
  bool CanDuplicate() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DATABASE"); }
  // A database lies under exactly its host's server.
  bool IsDescendantOf(TVGObject* object) override;
  // Disconnects, then the inherited assignment, the host and the optional lists of the source.
  void Assign(TObject* source) override;
  // The visitor's database visit.
  void Accept(TMetaObjectVisitor& visitor) override;

  // --- Schemas
  TMetaObjectList* GetNameSpaces() const { return FNameSpaces.get(); }
  TMetaObject* GetCurrentNameSpaceObject() const { return FCurrentNameSpace; }
  // "public" without schemas; with schemas the schema named as the login, else the default one,
  // else empty.
  virtual void GetCurrentNameSpaceName(QString& name);
  virtual void SetCurrentNameSpaceName(const QString&) {}
  virtual void GetDefaultNameSpaceName(QString& name) { name = QStringLiteral("public"); }
  // With schemas the schema of GetCurrentNameSpaceName; without, the implicit schema (made on
  // first request).
  TMetaObject* GetCurrentNameSpace();
  // Forgets the objects found by OID so far (user types are looked up again after their refresh).
  void ClearObjectCache() { FObjectCache.clear(); }
  TMetaObject* GetDefaultNameSpace();
  void SetCurrentNameSpaceByName(const QString& name);
  virtual bool HasSeparateSchemas() { return HasNameSpaces(); }
  // With schemas the schema list; without, the implicit schema's own lists.
  virtual void RefreshNameSpaces(int flags);

  // --- Lists
  TMetaObjectList* GetQueries() const { return FQueries.get(); }
  TMetaObjectList* GetLanguages() const { return FLanguages.get(); }
  TMetaObjectList* GetCasts() const { return FCasts.get(); }
  TMetaObjectList* GetUsers() const { return FUsers.get(); }
  TMetaObjectList* GetGroups() const { return FGroups.get(); }
  TMetaObjectList* GetUserProfiles() const { return FUserProfiles.get(); }
  TMetaObjectList* GetTableSpaces() const { return FTableSpaces.get(); }
  TMetaObjectList* GetProcesses() const { return FProcesses.get(); }
  TMetaObjectList* GetAvailablePermissions() const { return FAvailablePermissions.get(); }
  // The optional database-level lists, each present while its capability holds.
  virtual void CreateDatabaseLists();
  virtual void RefreshLanguages(int flags);
  virtual void RefreshCasts(int flags);
  // Refreshes, for each class in order and each schema (or the database itself without schemas),
  // the child list of that item class with the flags and the filter; with schemas, the schema
  // list is refreshed first when it never was.
  void RefreshClasses(const std::vector<TVGObjectClass>& classes, const TMetadataFilter& filter, int flags);
  // The classes of user-defined types: the domain class when the first schema holds domains.
  virtual void GetUserTypeClasses(TVGClassList& classes);
  // Cleared, then GetUserTypeClasses; a null list fails an assertion.
  void GetUserTypeClassList(TVGClassList* classes);
  // RefreshClasses over the user-type classes (the comparison refreshes them with flags 10).
  void RefreshUserTypeLists(int flags, const TMetadataFilter& filter = TMetadataFilter());
  // The default schema's table list (the database's own where the kind keeps its tables there),
  // refreshed with flags 2 first when asked; null without such a list.
  TMetaObjectList* GetTables(bool refresh);

  // --- Look-up and name lists (MetaDatabaseLookup.cpp). They read the lists in memory and never
  // query the server.
  // The object of that name. An unquoted name is folded to upper case with UseUpperCase (else to
  // lower case with UseLowerCase); a quoted one is taken exactly, without its quotes. With a
  // schema name (normalised the same way), only that schema's lists are searched, and a server
  // without schemas finds nothing. Without one: the database's lists, then (with schemas) the
  // union lists, then the server's lists.
  virtual TMetaObject* FindObjectByName(const QString& name, const QString& schemaName = QString());
  // A table, else a view, of the database's own lists; null for any other kind.
  virtual TMetaObject* FindTableOrView(const QString& name);
  // The first table of that name anywhere below the database.
  TMetaObject* FindTable(const QString& name);
  TMetaObject* FindView(const QString& name);
  TMetaObject* FindSchemaTable(const QString& schema, const QString& name);
  TMetaObject* FindSchemaView(const QString& schema, const QString& name);
  // The type with the identifier, through the cache of types found before (most recently found
  // first; emptied on disconnect, an entry whose type was freed is dropped).
  TMetaObject* FindTypeByOID(qint64 oid);
  // The names of the objects of the item class: the schema names for the schema class on a server
  // with schemas; else the database's own list of the class, then each schema's (or the default
  // schema's) list.
  void GetChildNames(TWideStrings* strings, TVGObjectClass itemClass) override;
  // The names of every object of the database and of its server (their child classes in tree
  // order), leaving out names the server kind knows as reserved words or data types; nothing on a
  // disconnected database. With objects, each name carries its object.
  virtual void GetAllObjectNames(TWideStrings* strings, bool withObjects, bool qualified = false);
  // KnownNames filled with every object name, sorted.
  void FillKnownNames();
  // The unquoted name is among the known names.
  bool IsKnownObjectName(const QString& name);
  const QStringList& GetKnownNames() const { return FKnownNames; }
  // The server kind's data-type names into the cleared list (lower-cased with
  // LowerCaseTypeNames); a null list fails an assertion.
  void GetDataTypeNameList(TWideStrings* strings);
  // The server kind's data-type names; the class manager's list in the base.
  virtual void GetDataTypeNames(TWideStrings* strings);

  // --- Capabilities (server modules override)
  virtual bool HasLanguages() { return false; }
  virtual bool HasCasts() { return false; }
  virtual bool HasUsers() { return false; }
  virtual bool HasGroups() { return false; }
  virtual bool HasUserProfiles() { return false; }
  virtual bool HasTableSpaces() { return false; }
  virtual bool HasProcesses() { return false; }
  virtual bool HasAvailablePermissions() { return false; }
  virtual bool SupportsDebugging();
  virtual bool SupportsCrossDatabaseQueries() { return false; }
  virtual bool SupportsDerivedTables() { return true; }
  // Foreign-key lookups may be offered in data grids.
  virtual bool SupportsDataLookups() { return true; }
  bool SupportsCascadeDrop() override { return false; }
  virtual bool SupportsSQLDump() { return false; }
  virtual bool IsOwnerSetAfterCreate() { return true; }
  virtual bool SupportsObjectDependencies(TMetaObject*) { return true; }
  virtual bool CanCreateViewFromSQL() { return false; }
  virtual void GetServerDefinitionOf(TMetaObject*, QString& text) { text.clear(); }

  // --- Profile switches and state
  bool GetShowSysObjects() const { return FShowSysObjects; }
  void SetShowSysObjects(bool value);
  bool GetRetrieveOnlyOwnedObjects() const { return FRetrieveOnlyOwnedObjects; }
  void SetRetrieveOnlyOwnedObjects(bool value);
  bool UseUpperCase = false;
  bool UseLowerCase = false;
  bool UsePartialRefresh = false;
  // Set by a server module when the loader must look for loaded objects also on the first load.
  bool LoaderFlag = false;
  bool GetOptionsChanged() const { return FOptionsChanged; }
  bool IsConnecting() const { return FIsConnecting; }
  bool IsDisconnecting() const { return FIsDisconnecting; }
  // The database's own refresh is done: the first retrieval and the options change are over.
  void RetrievalDone();
  // The database's own refresh ends the first retrieval and the change of options.
  void ExecuteRefresh(TQueryInfoList* list) override;
  // With schemas, each schema's unions too.
  void RefreshUnions() override;

  TMultiNotifier* GetConnectNotifier() { return &FConnectNotifier; }
  TMultiNotifier* GetDisconnectNotifier() { return &FDisconnectNotifier; }
  TConnectionLostEvent OnConnectionLost;
  TConnectErrorEvent OnConnectError;

  // --- SQL dialect (MetaDatabaseDialect.cpp; server kinds override what differs)
  // Every name that reaches SQL text goes through QuoteIdentifier or QuoteQualifiedName, so a name
  // holding a quote character, a blank, a separator, a reserved word or a letter case the server
  // would fold comes out quoted, with the quote character doubled inside.
  //
  // The characters an unquoted identifier may start with and continue with. The base folds
  // unquoted names to upper case: 'A'..'Z' and '_', then digits as well, so a name with a
  // lower-case letter needs quotes. A server that folds to lower case answers the lower-case
  // letters; one that keeps the case of unquoted names answers both.
  virtual void GetIdentStartChars(TCharSet& chars);
  virtual void GetIdentChars(TCharSet& chars);
  // "." in the base.
  virtual void GetNameSeparator(QString& text) { text = QStringLiteral("."); }
  // The characters that make a name need quotes: tab, line feed, carriage return, the blank and
  // the punctuation of the identifier manager's delimiter set.
  virtual void GetQuoteForcingChars(TCharSet& chars);
  // The open and the close quote character.
  virtual void GetQuoteCharSet(TCharSet& chars);
  // The class manager's comma-separated word lists and dialect name, for editors and
  // highlighters.
  virtual void GetReservedWordList(QString& text);
  virtual void GetFunctionNameList(QString& text);
  virtual void GetDataTypeWordList(QString& text);
  virtual void GetSQLDialectName(QString& text);
  // Whether the name must be quoted in SQL: never "PUBLIC" (any case), an empty name or a name
  // that already is a well-formed quoted identifier; always a reserved word, a data-type name or a
  // function name of the server kind, and a name with a character outside the identifier sets.
  virtual bool NeedsQuoting(const QString& name);
  // The name as SQL writes it: unchanged when it needs no quotes, else enclosed in the quote
  // characters with every close quote inside doubled (also where open and close differ, as with
  // brackets, so "]" inside a bracketed name cannot end it). A well-formed quoted identifier is
  // taken as it is.
  QString QuoteIdentifier(const QString& name);
  // The name as it is on the server: the text between the quote characters with the doubled close
  // quotes made single again, when the name is a quoted identifier; else the name unchanged.
  QString UnquoteIdentifier(const QString& name);
  // A qualified name split at the separators outside quotes, each part unquoted; "A"."B.C" gives
  // A and B.C. One part for a name without separator.
  QStringList SplitQualifiedName(const QString& name);
  // Each part of the qualified name (split as SplitQualifiedName) quoted as it needs and joined
  // with the separator.
  QString QuoteQualifiedName(const QString& name);
  // Block comments "/*" "*/", line comments "--"; block comments exist while their start is set.
  virtual void GetBlockCommentStart(QString& text) { text = QStringLiteral("/*"); }
  virtual void GetBlockCommentEnd(QString& text) { text = QStringLiteral("*/"); }
  virtual void GetLineCommentStart(QString& text) { text = QStringLiteral("--"); }
  bool SupportsBlockComments();
  // The text as a comment of the dialect: line comments (the marker directly before every line)
  // for a one-line text unless the block form is forced or the dialect has no line comments; the
  // block form "/* text */" otherwise. Empty for an empty text or a dialect without comments.
  void CommentOut(const QString& text, bool forceBlock, QString& result);
  void CommentOut(const QString& text, QString& result) { CommentOut(text, false, result); }
  // The terminator of generated statements: ";".
  virtual void GetStatementTerminator(QString& text) { text = QStringLiteral(";"); }
  // A string literal of the dialect: quotes doubled, no enclosing quotes added.
  virtual QString QuoteStringLiteral(const QString& text);
  virtual bool LowerCaseTypeNames() { return false; }
  virtual bool AllowsJoinsInWhere() { return true; }
  virtual bool SupportsRowLimit() { return false; }
  virtual void GetTrueLiteral(QString& text) { text = QStringLiteral("1"); }
  virtual void GetFalseLiteral(QString& text) { text = QStringLiteral("0"); }

  // Privileges: kinds 0 to 47 (see the implementation for the tables); 25 and 26 have no keyword.
  // A kind outside the tables gives empty text.
  virtual void GetPrivilegeCaption(int kind, QString& text);
  virtual void GetPrivilegeKeyword(int kind, QString& text);
  // The framework's tables, for callers without a database.
  static void GetDefaultPrivilegeCaption(int kind, QString& text);
  static void GetDefaultPrivilegeKeyword(int kind, QString& text);
  // Bit n stands for grant state n (0 not granted, 1 granted, 2 with grant option, 3 denied);
  // {0, 1} in the base.
  virtual quint8 GetGrantModes() { return 0b0011; }
  // The lists holding possible grantees of a privilege kind; none in the base.
  virtual void GetGranteeLists(int /*kind*/, std::vector<TMetaObjectList*>& lists) { (void)lists; }
  // The classes on which privileges of the kind can be granted; the list is only cleared here.
  virtual void GetGrantableClasses(int kind, TVGClassList& classes);

  // --- Statements of the objects' scripts (MetaDatabaseScripts.cpp; server kinds override)
  // The name by which SQL refers to the object: its loaded name while a rename is pending, quoted
  // as needed; qualified, under its schema where the database has schemas, or under its parent
  // object (a column as table.column) where the parent is no database, schema or server.
  virtual void GetObjectSQLName(TMetaObject* object, bool qualified, QString& text);
  void GetObjectSQLName(TMetaObject* object, QString& text) { GetObjectSQLName(object, true, text); }
  // The object's readable qualified name, unquoted: the schema's name and the loaded name joined
  // by "." where the database has schemas, the parent's qualified name and the loaded name where
  // the parent is another object, else the loaded name. Empty for no object.
  virtual void GetDisplayQualifiedName(TMetaObject* object, QString& text);
  // "DROP <keyword> <name>", " CASCADE" when asked and the object supports it, and the terminator.
  virtual void BuildDropStatement(TMetaObject* object, bool cascade, QString& text);
  // The drop statement that tolerates a missing object; the plain one in the base.
  virtual void BuildDropStatementAlt(TMetaObject* object, bool cascade, QString& text);
  // "COMMENT ON <keyword> <name>\r\n  IS '<comment>'" and the terminator; empty when the object
  // does not support comments.
  virtual void BuildCommentStatement(TMetaObject* object, QString& text);
  // Empty in the base: server kinds rename and give owners in their own syntax.
  virtual void BuildRenameStatement(TMetaObject* /*object*/, QString& text) { text.clear(); }
  virtual void BuildOwnerStatement(TMetaObject* /*object*/, QString& text) { text.clear(); }
  // The grants on the object, and those the object holds as grantee, as items of the list;
  // nothing in the base.
  virtual void FetchObjectGrants(TMetaObject* /*object*/, TMetaObjectList* /*list*/) {}
  virtual void FetchGranteeGrants(TMetaObject* /*object*/, TMetaObjectList* /*list*/) {}

 protected:
  virtual bool DoConnect();
  virtual void AfterConnect();
  virtual void BeforeDisconnect();
  virtual bool DoDisconnect();
  virtual void ConnectFailed() {}

 private:
  // Without schemas: the implicit schema's lists become the database's own, at the schema's
  // positions.
  void ShowImplicitNameSpaceLists(TMetaObject* nameSpace);
  void HideNameSpaceLists(TMetaObject* nameSpace);
  TMetaObject* EnsureImplicitNameSpace();
  // The schema of that name; for a search path (names separated by commas), the first of its
  // schemas that exists.
  TMetaObject* FindNameSpace(const QString& name);
  void CurrentNameSpaceDestroyed(TObject* sender);
  void SetCurrentNameSpace(TMetaObject* nameSpace);

  QString FAlias;
  bool FIsDisconnecting = false;
  bool FIsConnecting = false;
  bool FIsFirstRetrieval = true;
  std::unique_ptr<TDBACoreIdentManager> FIdentManager;
  std::unique_ptr<TDependenciesManager> FDependenciesManager;
  TOwned<THost> FHost;
  TOwned<TMetaObjectList> FNameSpaces;
  TMetaObject* FCurrentNameSpace = nullptr;
  TOwned<TMetaObjectList> FLanguages;
  TOwned<TMetaObjectList> FCasts;
  TOwned<TMetaObjectList> FUsers;
  TOwned<TMetaObjectList> FGroups;
  TOwned<TMetaObjectList> FUserProfiles;
  TOwned<TMetaObjectList> FTableSpaces;
  TOwned<TMetaObjectList> FProcesses;
  bool FShowSysObjects = false;
  bool FRetrieveOnlyOwnedObjects = false;
  TOwned<TMetaObjectList> FQueries;
  bool FOptionsChanged = true;
  TOwned<TMetaObjectList> FAvailablePermissions;
  TMultiNotifier FConnectNotifier;
  TMultiNotifier FDisconnectNotifier;
  // Sorted without regard to case, each name once.
  QStringList FKnownNames;
  // The types found by identifier, most recently found first; the links empty themselves when a
  // type is freed.
  struct TObjectCacheItem {
    qint64 OID;
    std::unique_ptr<TVGObjectLink> Object;
  };
  std::vector<TObjectCacheItem> FObjectCache;
};
