#pragma once
// The object-properties factory of the PostgreSQL module: which property frame shows a PostgreSQL
// object, which report documents a PostgreSQL database, which dialogs and controllers serve its
// lists, and how its object kinds are grouped in the object tree.
//
//   RegisterPgFrames();                                  // once, before the first frame is asked for
//   TDBAFormManager manager(classManager, owner, [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
//
// A class whose PostgreSQL frame is not registered (yet) gets the framework's generic answer.
// GUI thread only.

#include "DBACoreFormManager.h"

class IClassGroupCollection;

class TDBAPgObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The PostgreSQL frame of the first class in the table the object is of, when that frame is
  // registered; the base answer otherwise.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The PostgreSQL frame named for the object's class, registered or not; empty for a class the
  // module has no frame of its own for.
  static QString PgPropertiesFrameClassName(TVGObject* object);

  QString GetQueryBuilderClassName(TMetaDatabase*) override { return QStringLiteral("TPgSQLQueryBuilder"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TPgDatabaseReport"); }
  QString GetFieldPropertiesFrameClassName() override;
  QString GetIndexPropertiesFrameClassName(TVGObject* object) override;
  QString GetForeignKeyPropertiesFrameClassName() override;
  QString GetProcessPropertiesFrameClassName() override;
  QString GetProfilePropertiesFrameClassName() override;
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  QString GetAddParameterDialogClassName(TVGObjectClass cls) override;
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
  // The key columns of an index in the module's list (nulls order, exclusion operator).
  QString GetDualListFrameClassName(TVGObjectList* sourceList, TVGObjectList* itemList) override;

  // Only the base type of a PostgreSQL domain takes a typed name.
  bool IsDataTypeNameEditable(TVGObject* type) override;
  // The base's kinds, and configuration variables, enum values and partitions.
  bool IsCreatedByDialog(TVGObjectClass objectClass) override;
  // Output columns and partitions are not created in an editor window.
  bool CreatesInEditor(TVGObjectClass objectClass) override;

  // TPgFieldCreator; for output columns a TPgFunctionOutputColumnCreator, else the base's.
  std::unique_ptr<TMetaFieldCreator> GetFieldCreator(TDBAFormManager* formManager) override;
  using TDBAObjectPropertiesFactory::GetObjectCreator;
  std::unique_ptr<TVGObjectCreator> GetObjectCreator(TVGObjectClass objectClass,
                                                     TDBAFormManager* formManager) override;

  // The module's groups of the object tree (after any of the base).
  virtual void RegisterClassGroups(IClassGroupCollection* groups);
};

// Registers the module's frames, list controllers and report class under the names the factory
// gives.
void RegisterPgFrames();
