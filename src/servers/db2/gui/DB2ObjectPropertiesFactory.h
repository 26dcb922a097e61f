#pragma once
// The object-properties factory of the DB2 module: which property frame shows a DB2 object, which
// list controller turns a DB2 object list into grid rows, which dialogs add columns and parameters,
// and which report documents a DB2 database. Every other question keeps the framework's answer.
//
//   RegisterDB2Frames();                                 // once, before the first frame is asked for
//   TDBAFormManager manager(classManager, owner, [] { return
//   std::make_unique<TDBADB2ObjectPropertiesFactory>(); });
//
// A class whose DB2 frame is not registered gets the framework's frame, so an object never goes
// without an editor. Stateless; GUI thread only.

#include "DBACoreFormManager.h"

class TDBADB2ObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The DB2 frame of the first class in the module's table the object is an instance of, when
  // that frame is registered; the base answer otherwise.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The DB2 frame named for the object's class, registered or not; empty for a class the module
  // has no frame of its own for (columns and foreign keys keep the framework's frames).
  static QString DB2PropertiesFrameClassName(TVGObject* object);

  QString GetQueryBuilderClassName(TMetaDatabase*) override { return QStringLiteral("TDb2QueryBuilder"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TDB2DatabaseReport"); }
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  QString GetAddParameterDialogClassName(TVGObjectClass cls) override;
  QString GetProfilePropertiesFrameClassName() override;
  // Containers, columns, structured-type attributes, tables, structured types and tablespaces get
  // the DB2 controllers (DB2ListControllers.h); the first matching item class wins.
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
  // The base's kinds, structured-type attributes and containers: these are made with the plain
  // object creator and their property dialog, not in an editor window.
  bool IsCreatedByDialog(TVGObjectClass objectClass) override;
};

// Registers the module's frames, list controllers and report class under the names the factory
// gives.
void RegisterDB2Frames();
