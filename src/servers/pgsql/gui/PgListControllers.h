#pragma once
// The PostgreSQL list controllers: the framework's grids of object lists (DbaGUIController.h) with
// the PostgreSQL columns of tables, functions, parameters, processes, enum types, function output
// columns, row-level security policies and partitions, and the column choices of composite types,
// foreign tables, views and materialized views. Columns are read-only unless said otherwise.
//
// The factory (PgObjectPropertiesFactory.h) names them; RegisterPgListControllers makes them known
// under those names. GUI thread only.

#include "DbaGUIController.h"

// "TablespaceName": the table's tablespace.
class TPgTablesController : public TMetaTablesController {
  VG_CLASS(TPgTablesController, TMetaTablesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FTableSpace = nullptr;
};

// Return type, language, strict, volatility and security.
class TPgFunctionsController : public TMetaFunctionsController {
  VG_CLASS(TPgFunctionsController, TMetaFunctionsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FReturnType = nullptr;
  TField* FLanguage = nullptr;
  TField* FStrict = nullptr;
  TField* FVolatility = nullptr;
  TField* FSecurity = nullptr;
};

// A variable keeps its name.
class TPgVariablesController : public TMetaVariablesController {
  VG_CLASS(TPgVariablesController, TMetaVariablesController)
 protected:
  bool CanEditNames() override { return false; }
};

// From 8.4 an editable "DefaultValue" column: the parameter's default.
class TPgParametersController : public TMetaParametersController {
  VG_CLASS(TPgParametersController, TMetaParametersController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;

 private:
  bool HasDefaults();
  TField* FDefaultValue = nullptr;
};

// A composite type's attributes have no keys, no NOT NULL and no defaults.
class TPgComplexFieldsController : public TMetaFieldsController {
  VG_CLASS(TPgComplexFieldsController, TMetaFieldsController)
 protected:
  void CreateColumns() override;
};

// A foreign table has no primary key.
class TPgForeignTableFieldsController : public TMetaFieldsController {
  VG_CLASS(TPgForeignTableFieldsController, TMetaFieldsController)
 protected:
  void CreateColumns() override;
};

// A view's columns take defaults (used by inserts through the view): an editable column.
class TPgViewFieldsController : public TMetaFieldsController {
  VG_CLASS(TPgViewFieldsController, TMetaFieldsController)
 protected:
  void CreateColumns() override;
  void SaveRecord(TVGObject* object) override;
};

// An index of a materialized view is never its primary key.
class TPgMaterializedViewIndexesController : public TMetaIndexesController {
  VG_CLASS(TPgMaterializedViewIndexesController, TMetaIndexesController)
 protected:
  void CreateColumns() override;
};

// "Values": the labels joined by ", ".
class TPgEnumTypesController : public TMetaObjectListController {
  VG_CLASS(TPgEnumTypesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FValues = nullptr;
};

// "datatype": the column type's display text.
class TPgFunctionOutputColumnsController : public TMetaObjectListController {
  VG_CLASS(TPgFunctionOutputColumnsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FDataType = nullptr;
};

// "client_application": the application name the client gave.
class TPgProcessesControllerClass : public TMetaProcessesController {
  VG_CLASS(TPgProcessesControllerClass, TMetaProcessesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FApplication = nullptr;
};

// Command, roles and the two expressions; no owner column (a policy has none).
class TPgRLSPoliciesController : public TMetaObjectListController {
  VG_CLASS(TPgRLSPoliciesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FCommand = nullptr;
  TField* FRoles = nullptr;
  TField* FUsing = nullptr;
  TField* FCheck = nullptr;
};

// "bound_expression": the partition's bound.
class TPgPartitionsController : public TMetaObjectListController {
  VG_CLASS(TPgPartitionsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FBound = nullptr;
};

// Registers every controller above under its class name.
void RegisterPgListControllers();

// Role memberships: "AdminOption" (editable) and "Grantor" after the membership check box. A row
// whose membership is unchanged writes only its admin option.
class TPgMemberListController : public TCustomMemberListController {
  VG_CLASS(TPgMemberListController, TCustomMemberListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveGranted(TVGObject* object) override;

 private:
  TField* FAdminOption = nullptr;
  TField* FGrantor = nullptr;
};

// The columns of a trigger's table; the check box says whether the trigger is limited to it.
class TPgTriggerColumnsController : public TCustomMemberListController {
  VG_CLASS(TPgTriggerColumnsController, TCustomMemberListController)
 protected:
  void CreateFields() override;
};
