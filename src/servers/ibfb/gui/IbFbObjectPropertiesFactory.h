#pragma once
// The object-properties factory of the InterBase/Firebird server kind: which frame, dialog, list
// controller, report, connection frame and type tree the administration framework uses for a
// Firebird object. A Firebird frame or dialog is named only once its module registered it
// (DBAWindowRegistry.h); until then the object gets the framework's own frame, so every class
// keeps a working editor while the module's frames arrive one by one.
//
//   RegisterIbFbFrames();   // once, before a Firebird window opens
//   TDBAFormManager manager(..., [] { return std::make_unique<TIbFbObjectPropertiesFactory>(); });
//
// GUI thread only.

#include "DBACoreFormManager.h"

class TIbFbObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The Firebird frame of the object's class (first match in the module's table), else the
  // framework's answer.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The module's own frame of the object's class, registered or not; empty for a class the module
  // has no frame for.
  static QString GetIbFbFrameClassName(TVGObject* object);
  // The array editor for a type with dimensions, the plain Firebird editor otherwise.
  QString GetDataTypeEditorClassName(TVGObject* dataType) override;
  QString GetProcessPropertiesFrameClassName() override;
  // The module's user editor (it reports the services interface's result before Firebird 2.5).
  const QMetaObject* GetUserEditorClass() override;
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  // External-function and stored-procedure parameters have dialogs of their own.
  QString GetAddParameterDialogClassName(TVGObjectClass parameterClass) override;
  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmIbFbConnectionOptions"); }
  QString GetQueryBuilderClassName(TMetaDatabase*) override { return QStringLiteral("TInterBaseQueryBuilder"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TIbFbDatabaseReport"); }
  QString GetTypeTreeListClassName() override { return QStringLiteral("TIbFbTypeTreeList"); }
  // Role members and the database's and DDL triggers by their list; the framework's answer
  // otherwise.
  TListControllerClass GetListControllerClass(TVGObjectList* list) override;
  // Domains, exceptions and indexes; external-function arguments; the attachments of a Firebird 3.0
  // or later server; the framework's controller for everything else.
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
};

// Registers the module's frames, connection frame, list controllers and report under the class names the factory
// answers (once; later calls do nothing).
void RegisterIbFbFrames();
