#pragma once
// List controllers of metadata object lists: each turns one list (the tables of a schema, the
// columns of a table, the members of a role...) into the rows and columns of the work table that a
// grid or tree presentation shows and edits. TMetaObjectListController adds the comment, owner and
// system columns to the generic object-list controller; one subclass per object kind adds the
// kind's own columns, and server modules subclass these in turn.
//
// Column positions: the container name stands at -100, the name at -99, columns added without a
// position follow in the order they are added, then the owner (990) and the comment (1000).
//
// The form manager's factory picks a controller by the class name it answers for the list
// (TDBAObjectPropertiesFactory::GetMetaListControllerClassName); the classes are made through the
// registry below, where server modules add theirs:
//
//   RegisterListControllerClass<TPgTablesController>("TPgTablesController");
//
// GUI thread only.

#include "uGUIController.h"

#include <functional>
#include <memory>

class TMetaDatabase;
class TMetaObject;

class TMetaObjectListController : public TVGObjectListController {
  VG_CLASS(TMetaObjectListController, TVGObjectListController)
 public:
  TMetaObjectListController();

  // The list's parent when it is a metadata object; null otherwise.
  TMetaObject* GetOwnerObject() const;
  // The owner's database; null without one.
  TMetaDatabase* GetDatabase() const;
  // The owner is not yet on the server.
  bool IsOwnerNew() const;

  TField* GetCommentField() const { return FComment; }
  TField* GetOwnerField() const { return FOwner; }
  TField* GetSystemField() const { return FIsSystem; }

 protected:
  // The item class's published properties become columns only for this very class (the factory
  // answers it for lists of kinds it does not map).
  bool UsePublishedProperties() override;
  // With a database the current dictionary decides which properties show and how they are
  // captioned.
  bool AcceptProperty(const QString& name) override;
  void GetPropertyCaption(const QString& name, QString& caption) override;
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  void UpdateColumnState(TVGObject* object) override;

  // The list's item class when it is a metadata class, else TMetaObject itself.
  TVGObjectClass GetMetaItemClass();

 private:
  TField* FComment = nullptr;
  TField* FOwner = nullptr;
  TField* FIsSystem = nullptr;
};

// Columns of tables and views. A view's columns show only their type.
class TMetaFieldsController : public TMetaObjectListController {
  VG_CLASS(TMetaFieldsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  void UpdateColumnState(TVGObject* object) override;

 private:
  bool ShowsKeyColumns() const;
  TField* FNotNull = nullptr;
  TField* FPrimary = nullptr;
  TField* FFieldType = nullptr;
  TField* FDefaultValue = nullptr;
};

class TMetaChecksController : public TMetaObjectListController {
  VG_CLASS(TMetaChecksController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FCondition = nullptr;
};

// Update and delete rule columns only where the key class writes such a rule at the database's
// server version.
class TMetaForeignKeysController : public TMetaObjectListController {
  VG_CLASS(TMetaForeignKeysController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  bool SupportsRule(int kind);
  TField* FColumns = nullptr;
  TField* FForeignTable = nullptr;
  TField* FForeignColumns = nullptr;
  TField* FUpdateRule = nullptr;
  TField* FDeleteRule = nullptr;
};

class TMetaForeignKeyReferencesController : public TMetaObjectListController {
  VG_CLASS(TMetaForeignKeyReferencesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FReferencingTable = nullptr;
  TField* FReferencingColumns = nullptr;
  TField* FReferencedColumns = nullptr;
};

// The current value is a 64-bit number: sequences run past 2^31.
class TMetaGeneratorsController : public TMetaObjectListController {
  VG_CLASS(TMetaGeneratorsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FValue = nullptr;
};

class TMetaIndexesController : public TMetaObjectListController {
  VG_CLASS(TMetaIndexesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  void UpdateColumnState(TVGObject* object) override;

 private:
  TField* FColumns = nullptr;
  TField* FPrimary = nullptr;
  TField* FUnique = nullptr;
};

class TMetaProceduresController : public TMetaObjectListController {
  VG_CLASS(TMetaProceduresController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FParameterCount = nullptr;
};

class TMetaFunctionsController : public TMetaProceduresController {
  VG_CLASS(TMetaFunctionsController, TMetaProceduresController)
};

class TMetaUDFsController : public TMetaFunctionsController {
  VG_CLASS(TMetaUDFsController, TMetaFunctionsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FLibName = nullptr;
  TField* FEntryPoint = nullptr;
};

class TMetaRulesController : public TMetaObjectListController {
  VG_CLASS(TMetaRulesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FEvent = nullptr;
};

class TMetaFieldContainersController : public TMetaObjectListController {
  VG_CLASS(TMetaFieldContainersController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FFieldCount = nullptr;
};

class TMetaTablesController : public TMetaFieldContainersController {
  VG_CLASS(TMetaTablesController, TMetaFieldContainersController)
};

class TMetaViewsController : public TMetaFieldContainersController {
  VG_CLASS(TMetaViewsController, TMetaFieldContainersController)
};

class TMetaTriggersController : public TMetaObjectListController {
  VG_CLASS(TMetaTriggersController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FActive = nullptr;
  TField* FType = nullptr;
  TField* FEvents = nullptr;
};

class TMetaVariablesController : public TMetaObjectListController {
  VG_CLASS(TMetaVariablesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FValue = nullptr;
  TField* FDefaultValue = nullptr;
  TField* FMinValue = nullptr;
  TField* FMaxValue = nullptr;
};

// The scope is picked from the scope captions where the parameter's scope may change.
class TMetaParametersController : public TMetaObjectListController {
  VG_CLASS(TMetaParametersController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  void UpdateColumnState(TVGObject* object) override;

 private:
  TField* FFieldType = nullptr;
  TField* FScope = nullptr;
};

class TMetaDomainsController : public TMetaObjectListController {
  VG_CLASS(TMetaDomainsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FFieldType = nullptr;
};

// Members of a role, group or schedule: a check box per candidate; names are not edited here.
class TCustomMemberListController : public TMetaObjectListController {
  VG_CLASS(TCustomMemberListController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  // The "Granted" value into the member.
  virtual void SaveGranted(TVGObject* object);
  TField* GetGrantedField() const { return FGranted; }

 private:
  TField* FGranted = nullptr;
};

class TMetaPermissionsController : public TMetaObjectListController {
  VG_CLASS(TMetaPermissionsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  virtual void SaveGranted(TVGObject* object);
  TField* GetGrantedField() const { return FGranted; }

 private:
  TField* FGranted = nullptr;
};

// Server processes, named by their id.
class TMetaProcessesController : public TMetaObjectListController {
  VG_CLASS(TMetaProcessesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FProcessID = nullptr;
  TField* FClientHost = nullptr;
  TField* FUserName = nullptr;
  TField* FDatabaseName = nullptr;
  TField* FConnectTimeValue = nullptr;
  TField* FConnectTime = nullptr;
  TField* FSQLText = nullptr;
};

// What an object uses or what uses it: every row with its container and kind.
class TDependenciesController : public TMetaObjectListController {
  VG_CLASS(TDependenciesController, TMetaObjectListController)
 protected:
  bool ShowsContainer() override { return true; }
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FObjectTypeName = nullptr;
};

class TMetaCustomSynonymsController : public TMetaObjectListController {
  VG_CLASS(TMetaCustomSynonymsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FSynObjectName = nullptr;
};

// Only connected databases are listed.
class TMetaDatabasesController : public TMetaObjectListController {
  VG_CLASS(TMetaDatabasesController, TMetaObjectListController)
 protected:
  bool AcceptsObject(TVGObject* object) override;
  bool UsePublishedProperties() override;
};

// Rows of objects of many schemas or databases, each linked to the union list that holds its kind.
class TMetaObjectListWithUnionLink : public TMetaObjectListController {
  VG_CLASS(TMetaObjectListWithUnionLink, TMetaObjectListController)
 public:
  TMetaObjectListWithUnionLink();
  TField* GetUnionListField() const { return FUnionList; }
  // The union of the object's database for its class, else its namespace's, else its owner list.
  static TVGObjectList* FindUnionList(TVGObject* object);

 protected:
  void CreateFields() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FUnionList = nullptr;
};

// The objects a principal owns, grouped by their union lists; the owner column is left out.
class TOwnObjectsListController : public TMetaObjectListWithUnionLink {
  VG_CLASS(TOwnObjectsListController, TMetaObjectListWithUnionLink)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
};

// Kinds without columns of their own: distinct classes so that server modules subclass each.
class TMetaAggregatesController : public TMetaObjectListController {
  VG_CLASS(TMetaAggregatesController, TMetaObjectListController)
};
class TMetaOperatorsController : public TMetaObjectListController {
  VG_CLASS(TMetaOperatorsController, TMetaObjectListController)
};
class TMetaTypesController : public TMetaObjectListController {
  VG_CLASS(TMetaTypesController, TMetaObjectListController)
};
class TMetaExceptionsController : public TMetaObjectListController {
  VG_CLASS(TMetaExceptionsController, TMetaObjectListController)
};
class TMetaTableSpacesController : public TMetaObjectListController {
  VG_CLASS(TMetaTableSpacesController, TMetaObjectListController)
};

// --- Registry of controller classes by name

using TListControllerMaker = std::function<std::unique_ptr<TVGObjectListController>()>;

// Registers (or, with an empty maker, removes) the class under the name; the framework's own
// classes are registered under their class names from the start.
void RegisterListControllerMaker(const QString& className, TListControllerMaker maker);
// The maker registered under the name; empty when there is none.
TListControllerMaker FindListControllerMaker(const QString& className);

template <class T>
void RegisterListControllerClass(const QString& className) {
  static_assert(std::is_base_of_v<TVGObjectListController, T>);
  RegisterListControllerMaker(className, [] { return std::make_unique<T>(); });
}
