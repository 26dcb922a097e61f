#pragma once
// The DB2 schema and the catalog objects that belong to a schema as a whole: distinct types and
// packages with their statements.
//
// A schema (TDB2NameSpace) holds every schema-level list of a DB2 database: the framework's lists
// of tables, views, SQL procedures and functions, distinct types (domains), sequences (generators)
// and aliases (synonyms), each made through the current class manager, and six lists of its own:
// external procedures (right after the procedures), external functions (right after the
// functions), then packages, structured types, materialized query tables and nicknames (not shown
// as a tree node). The comparison finds the target's tables and views through these lists; the
// catalog query of each list is chosen by its item class (DBADB2QueryManager.h).
//
//   TMetaObjectList* schemas = database->GetNameSpaces();
//   schemas->Refresh(rfList, TMetadataFilter());
//   auto* hr = static_cast<TDB2NameSpace*>(schemas->FindObject("HR"));
//   hr->GetTables()->Refresh(rfList, TMetadataFilter());
//
// Contract:
// - A schema can be renamed and given another owner only while it is new; it is dropped with
//   RESTRICT whatever cascade was asked (DB2 drops no schema that still holds objects).
// - A distinct type (TDB2Domain) reads its source type from its catalog row into a TDB2DataType
//   and answers the value-generation questions of columns typed by it as its source type would.
//   It is created as CREATE DISTINCT TYPE ... AS <source> WITH COMPARISONS and recreated for every
//   change but a lone comment change, and on rename.
// - Packages and their statements are read-only catalog objects: never created, renamed, dropped
//   or edited from the program, only shown. Their one-letter catalog codes read as 0 (an empty
//   caption) when unknown; the optimization class and the section count raise the query's
//   conversion error when the catalog holds anything but a number (NULL reads 0).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DataTypes.h"
#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaContainerInterfaces.h"

#include <QStringList>

// A list whose kind shows with its own display properties.
#define VG_DB2_LIST_CLASS(Name, Base, Display)                                                             \
  class Name : public Base {                                                                               \
   public:                                                                                                 \
    struct TClassMethods : Base::TClassMethods {                                                           \
      TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override { return Display::ClassRef(); } \
    };                                                                                                     \
    VG_OBJECT(Name, Base)                                                                                  \
   public:                                                                                                 \
    using Base::Base;                                                                                      \
  }

// The schema's own lists.
VG_DB2_LIST_CLASS(TDB2UDSTypes, TMetaObjectList, TDB2UDSTypesDisplayProperties);
VG_DB2_LIST_CLASS(TDB2MQTables, TMetaViews, TDB2MQTablesDisplayProperties);
VG_DB2_LIST_CLASS(TDB2Nicknames, TMetaObjectList, TDB2NicknamesDisplayProperties);
VG_DB2_LIST_CLASS(TDB2ExternalFunctions, TMetaFunctions, TDB2ExternalFunctionsDisplayProperties);
VG_DB2_LIST_CLASS(TDB2ExternalProcedures, TMetaProcedures, TDB2ExternalProceduresDisplayProperties);
VG_DB2_LIST_CLASS(TDB2Domains, TMetaDomains, TDB2DomainsDisplayProperties);

// Nothing can be pasted into a package list.
class TDB2Packages : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2PackagesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Packages, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override { return false; }
};

// The statements of a package; not shown as a tree node of its own.
class TDB2PackageStatements : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2PackageStatementsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2PackageStatements, TMetaObjectList)
 public:
  explicit TDB2PackageStatements(TVGObject* parent = nullptr);
};

#undef VG_DB2_LIST_CLASS

// ---------------------------------------------------------------------------------------------------
// Schemas

class TDB2NameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // TDB2Domain, TDB2Sequence, TDB2UDSType, TDB2Package, TDB2Table, TDB2MQTable, TDB2Nickname,
    // TDB2View, TDB2SqlFunction, TDB2SqlProcedure, TDB2ExternalFunction, TDB2ExternalProcedure,
    // TDB2Synonym, in this order.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2NameSpace, TMetaNameSpace)
 public:
  // Makes every list of the schema.
  explicit TDB2NameSpace(TVGObject* parent = nullptr);
  ~TDB2NameSpace() override;

  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return IsNew(); }
  // "DROP SCHEMA <name> RESTRICT", then the terminator when the schema belongs to a database.
  void GetDropScript(QString& text, bool cascade) override;
  // The framework's lists, then the six own lists in their places.
  void CreateChildLists() override;
  // The name begins with SYS.
  bool IsSystem() override;
  // Create, Drop and Alter (DB2's CREATEIN, DROPIN and ALTERIN).
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return false; }
  bool SupportsViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsFunctions() override { return true; }
  bool SupportsDomains() override { return true; }
  bool SupportsGenerators() override { return true; }
  bool SupportsSynonyms() override { return true; }

  TMetaObjectList* GetPackages() const { return FPackages.get(); }
  TMetaObjectList* GetUDSTypes() const { return FUDSTypes.get(); }
  TMetaObjectList* GetMQTables() const { return FMQTables.get(); }
  TMetaObjectList* GetNicknames() const { return FNicknames.get(); }
  TMetaObjectList* GetExternalFunctions() const { return FExternalFunctions.get(); }
  TMetaObjectList* GetExternalProcedures() const { return FExternalProcedures.get(); }

 private:
  // The list right behind the anchor list (appended when the schema has no anchor list).
  void PlaceBehind(TMetaObjectList* list, TMetaObjectList* anchor);

  TOwned<TMetaObjectList> FPackages;
  TOwned<TMetaObjectList> FUDSTypes;
  TOwned<TMetaObjectList> FMQTables;
  TOwned<TMetaObjectList> FNicknames;
  TOwned<TMetaObjectList> FExternalFunctions;
  TOwned<TMetaObjectList> FExternalProcedures;
};

// ---------------------------------------------------------------------------------------------------
// Distinct types

class TDB2Domain : public TMetaDomain, public IDB2DataTypeInfo {
 public:
  struct TClassMethods : TMetaDomain::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2DomainDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Domain, TMetaDomain)
 public:
  explicit TDB2Domain(TVGObject* parent = nullptr);
  ~TDB2Domain() override;

  // The source type.
  TDB2DataType* GetDataType() const { return static_cast<TDB2DataType*>(FDataType.get()); }
  // "WITH COMPARISONS": a distinct type has no NULL or DEFAULT clause of its own.
  void GetConstraintClause(QString& text) { text = QStringLiteral("WITH COMPARISONS"); }

  // The source type's answers; a distinct type is never a structured type.
  bool AllowsIdentity() override { return GetDataType()->AllowsIdentity(); }
  bool AllowsFormula() override { return GetDataType()->AllowsFormula(); }
  bool AllowsDefault() override { return GetDataType()->AllowsDefault(); }
  bool IsStructuredType() override { return false; }

  // Every change but a lone comment change recreates the type.
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DISTINCT TYPE"); }
  bool SupportsDependencies() override { return false; }
  // "CREATE DISTINCT TYPE <name> AS\r\n  <source type>\r\n  WITH COMPARISONS" and the terminator.
  void GetDefinition(QString& text) override;
  // The inherited row, then the source type from SOURCE_SCHEMA, SOURCE_NAME, LENGTH, SCALE and
  // CODEPAGE.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  // Always a TDB2DataType.
  TOwned<TMetaDataType> FDataType;
};

// ---------------------------------------------------------------------------------------------------
// Packages

// What the catalog says of a package. The small numbers index the caption tables of TDB2Package
// (entry 0 is empty).
struct TDB2PackageInfo {
  bool InsertBuffering = false;   // INSERT_BUF = "Y"
  bool ExplainPlanLevel = false;  // EXPLAIN_LEVEL = "P"
  bool SQLWarnings = false;       // SQLWARN = "Y"
  bool MathWarnings = false;      // SQLMATHWARN = "Y"
  bool MultiNodePlans = false;    // MULTINODE_PLANS = "Y"
  int OptimizationClass = 0;      // QUERYOPT
  int Sections = 0;               // TOTAL_SECT
  QString BoundBy;
  QString DefaultSchema;
  QString ExplicitBindTime;
  QString LastBindTime;
  QString CodePage;
  QString UniqueId;
  QString RefreshAge;
  QString TransformGroup;
  QString Degree;
  int DateTimeFormat = 0;   // FORMAT
  int Validity = 0;         // VALID
  int Isolation = 0;        // ISOLATION: 1 RR, 2 RS, 3 CS, 4 UR
  int Blocking = 0;         // BLOCKING
  int LanguageLevel = 0;    // LANG_LEVEL
  int ExplainMode = 0;      // EXPLAIN_MODE
  int ExplainSnapshot = 0;  // EXPLAIN_SNAPSHOT
  int IntraParallel = 0;    // INTRA_PARALLEL
  int Validation = 0;       // VALIDATE
  int DynamicRules = 0;     // DYNAMICRULES
  int SQLError = 0;         // SQLERROR
};

class TDB2Package : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2PackageDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2Packages::ClassRef(); }
    // TDB2PackageStatement.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2Package, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TDB2Package() override;

  const TDB2PackageInfo& GetInfo() const { return FInfo; }
  TMetaObjectList* GetStatements() const { return FStatements.get(); }

  // The caption tables, entry 0 empty.
  static const QStringList& DateTimeFormatCaptions();
  static const QStringList& ValidityCaptions();
  static const QStringList& IsolationCaptions();
  static const QStringList& BlockingCaptions();
  static const QStringList& LanguageLevelCaptions();
  // Explain mode and explain snapshot.
  static const QStringList& ExplainCaptions();
  static const QStringList& IntraParallelCaptions();
  static const QStringList& ValidationCaptions();
  static const QStringList& DynamicRulesCaptions();
  static const QStringList& SQLErrorCaptions();
  // The entry of the table; empty for an index outside it.
  static QString Caption(const QStringList& captions, int index);

  bool CanRename() override { return false; }
  bool CanDrop() override { return false; }
  // The property window opens.
  bool CanEdit() override { return true; }
  bool CanCreate(int) override { return false; }
  // The inherited row; on a detail load the package's catalog values.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  // The name contains SYS anywhere.
  bool IsSystem() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PACKAGE"); }
  // Bind, Execute and Control.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool UsesOwnScriptGenerator() override { return false; }

 private:
  TDB2PackageInfo FInfo;
  TOwned<TMetaObjectList> FStatements;
};

// One statement of a package; its text (the catalog's TEXT, read on a detail load) is the section
// the property window shows and the read-only body of the body editor.
class TDB2PackageStatement : public TMetaObject, public IBodyContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2PackageStatementDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2PackageStatements::ClassRef(); }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2PackageStatement, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetSection() const { return FSection; }

  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;

  // The body is the statement text, captioned "Body"; it cannot be edited, and setting it changes
  // nothing.
  void GetQueryText(QString& text) override { text = FSection; }
  void SetQueryText(const QString&) override {}
  void GetQueryTextCaption(QString& text) override { text = QStringLiteral("Body"); }
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }
  bool IsBodyReadOnly() const { return true; }

 private:
  QString FSection;
};
