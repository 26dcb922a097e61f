#pragma once
// The DB2 list controllers: the framework's grids of object lists (DbaGUIController.h) with the
// DB2 columns of containers, columns, structured types and their attributes, tables and
// tablespaces. Columns are read-only unless said otherwise.
//
// The factory (DB2ObjectPropertiesFactory.h) names them; RegisterDB2ListControllers makes them
// known under those names. GUI thread only.

#include "DbaGUIController.h"

// A tablespace's containers: their type, total and usable pages and whether they are accessible.
class TDB2ContainersController : public TMetaObjectListController {
  VG_CLASS(TDB2ContainersController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FContainerType = nullptr;
  TField* FTotalPages = nullptr;
  TField* FUsablePages = nullptr;
  TField* FAccessible = nullptr;
};

// Columns of tables: an editable "Identity" column right after the default value (not for the
// columns of a view). Setting it makes the column an identity column; clearing it on an identity
// column takes the generation away.
class TDB2FieldsController : public TMetaFieldsController {
  VG_CLASS(TDB2FieldsController, TMetaFieldsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  // "Identity" is editable only where the column's type allows an identity and its generation is
  // none or identity already.
  void UpdateColumnState(TVGObject* object) override;

 private:
  TField* FIdentity = nullptr;
};

// The attributes of a structured type: the SQL clause of their data type.
class TDB2UDSAttributeController : public TMetaObjectListController {
  VG_CLASS(TDB2UDSAttributeController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FAttributeType = nullptr;
};

// Tables: row count, data tablespace and status after the field count; empty for the rows of
// materialized query tables, nicknames and views.
class TDB2TablesController : public TMetaTablesController {
  VG_CLASS(TDB2TablesController, TMetaTablesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FRowCount = nullptr;
  TField* FTableSpace = nullptr;
  TField* FStatus = nullptr;
};

// Structured types: super type, attribute and method counts, whether instantiable.
class TDB2UDSTypesController : public TMetaObjectListController {
  VG_CLASS(TDB2UDSTypesController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FSuperType = nullptr;
  TField* FAttributeCount = nullptr;
  TField* FMethodCount = nullptr;
  TField* FInstantiable = nullptr;
};

// Tablespaces: data type, partition group, page size and management.
class TDB2TableSpacesController : public TMetaTableSpacesController {
  VG_CLASS(TDB2TableSpacesController, TMetaTableSpacesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FType = nullptr;
  TField* FPartitionGroup = nullptr;
  TField* FPageSize = nullptr;
  TField* FManagedBy = nullptr;
};

void RegisterDB2ListControllers();
