/*
 * Chooses the window, dialog or list controller class for a Firebird object by testing the class
 * of the object, list or item it is handed. Property frames, data-type editors and add dialogs are
 * checked against the window registry first, and the inherited factory answers when the module's
 * class is not there. RegisterIbFbFrames fills that registry and the controller list, so it has to
 * run before the names given out here can be resolved.
 */
#include "IbFbObjectPropertiesFactory.h"

#include "DBAIbFbPackage.h"
#include "DBAIbFbSQLUser.h"
#include "DBAIbFbSystemTrigger.h"
#include "DBAIbFbTrigger.h"
#include "DBAWindowRegistry.h"
#include "IbFbConstraints.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbDatabaseReport.h"
#include "IbFbListControllers.h"
#include "IbFbRoles.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbTables.h"
#include "IbFbTypeTreeList.h"
#include "MetaIndex.h"
#include "MetaProcess.h"
#include "MetaRoutines.h"
#include "MetaSequences.h"
#include "fruIbFbConnectionOptions.h"
#include "fruIbFbDataTypeEditor.h"
#include "fruIbFbObjectProperties.h"
#include "fuIbFbAddField.h"
#include "fuIbFbUserEditor.h"

#include <mutex>

namespace {

// The module's window when it is registered, else the framework's.
QString RegisteredOr(const QString& name, const QString& fallback) {
  // The fallback arrives already computed, so the framework's method has run even when the
  // module's own name wins.
  return IsWindowRegistered(name) ? name : fallback;
}

// A class derived from T matches too, and a null object matches nothing, so callers need no null
// test of their own.
template <class T>
bool Is(TVGObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}

}  // namespace

// The first that holds decides (a view is tested before a table, the database last).
QString TIbFbObjectPropertiesFactory::GetIbFbFrameClassName(TVGObject* object) {
  // Since Is accepts descendants, a new class has to be tested above any class it derives from, or
  // the base class's frame would be returned for it.
  if (Is<TIbFbException>(object)) return QStringLiteral("TfrmIbFbExceptionProperties");
  if (Is<TIbFbGenerator>(object)) return QStringLiteral("TfrmIbFbGeneratorProperties");
  if (Is<TIbFbUDF>(object)) return QStringLiteral("TfrmIbFbUDFProperties");
  if (Is<TIbFbDomain>(object)) return QStringLiteral("TfrmIbFbDomainProperties");
  if (Is<TIbFbTrigger>(object)) return QStringLiteral("TfrmIbFbTriggerProperties");
  if (Is<TIbFbProcedure>(object)) return QStringLiteral("TfrmIbFbProcedureProperties");
  if (Is<TIbFbCheck>(object)) return QStringLiteral("TfrmIbFbCheckProperties");
  if (Is<TIbFbView>(object)) return QStringLiteral("TfrmIbFbViewProperties");
  if (Is<TIbFbUser>(object)) return QStringLiteral("TfrmIbFbUserProperties");
  if (Is<TIbFbTable>(object)) return QStringLiteral("TfrmIbFbTableProperties");
  if (Is<TIbFbIndex>(object)) return QStringLiteral("TfrmIbFbIndexProperties");
  if (Is<TIbFbForeignKey>(object)) return QStringLiteral("TfrmIbFbForeignKeyProperties");
  if (Is<TIbFbField>(object)) return QStringLiteral("TfrmIbFbFieldProperties");
  if (Is<TIbFbDBFile>(object)) return QStringLiteral("TfrmIbFbSecondaryFileProperties");
  if (Is<TIbFbDatabaseTrigger>(object)) return QStringLiteral("TfrmIbFbSystemTriggerProperties");
  if (Is<TIbFbDDLTrigger>(object)) return QStringLiteral("TfrmIbFbDDLTriggerProperties");
  if (Is<TIbFbDatabase>(object)) return QStringLiteral("TfrmIbFbDatabaseProperties");
  // The empty name, also the answer for null, sends GetPropertiesFrameClassName on to the
  // framework.
  return QString();
}

QString TIbFbObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString name = GetIbFbFrameClassName(object);
  // A view, for example, yields TfrmIbFbViewProperties; while that name is unregistered the
  // framework's frame is used instead.
  if (!name.isEmpty() && IsWindowRegistered(name)) return name;
  return TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object);
}

QString TIbFbObjectPropertiesFactory::GetDataTypeEditorClassName(TVGObject* dataType) {
  // If the array editor is not registered, the fallback is the framework's editor, not the plain
  // Firebird one. A null type counts as a type without an array.
  const QString name = Is<TIbFbDataTypeWithArray>(dataType) ? QStringLiteral("TfrmIbFbDataTypeEditorWithArray")
                                                             : QStringLiteral("TfrmIbFbDataTypeEditor");
  return RegisteredOr(name, TDBAObjectPropertiesFactory::GetDataTypeEditorClassName(dataType));
}

QString TIbFbObjectPropertiesFactory::GetProcessPropertiesFrameClassName() {
  return RegisteredOr(QStringLiteral("TfrmIbFbProcessBasicProperties"),
                      TDBAObjectPropertiesFactory::GetProcessPropertiesFrameClassName());
}

const QMetaObject* TIbFbObjectPropertiesFactory::GetUserEditorClass() {
  // The class itself is handed back instead of a name, so the window registry plays no part here.
  return &TfmIbFbUserEditor::staticMetaObject;
}

QString TIbFbObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return RegisteredOr(QStringLiteral("TfmIbFbAddField"), TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TIbFbObjectPropertiesFactory::GetAddParameterDialogClassName(TVGObjectClass parameterClass) {
  const QString fallback = TDBAObjectPropertiesFactory::GetAddParameterDialogClassName(parameterClass);
  // Without a class there is nothing to test for inheritance, so the framework's dialog stands.
  if (!parameterClass) return fallback;
  if (parameterClass.InheritsFrom(TIbFbUDFParameter::ClassRef()))
    return RegisteredOr(QStringLiteral("TfmIbFbAddUDFParameter"), fallback);
  if (parameterClass.InheritsFrom(TIbFbProcParameter::ClassRef()))
    return RegisteredOr(QStringLiteral("TfmIbFbAddParameter"), fallback);
  return fallback;
}

TObjectPropertiesFactory::TListControllerClass TIbFbObjectPropertiesFactory::GetListControllerClass(
    TVGObjectList* list) {
  // Stays empty for other lists, which then skip the lookup below.
  QString name;
  if (dynamic_cast<TIbFbRoleMembers*>(list))
    name = QStringLiteral("TIbFbRoleMembersController");
  else if (dynamic_cast<TIbFbDatabaseTriggers*>(list) || dynamic_cast<TIbFbDDLTriggers*>(list))
    name = QStringLiteral("TIbFbSystemTriggersController");
  // A controller that has no maker yet is passed over, and the list still gets the framework's
  // controller.
  if (!name.isEmpty())
    if (TListControllerMaker maker = FindListControllerMaker(name)) return maker;
  return TDBAObjectPropertiesFactory::GetListControllerClass(list);
}

QString TIbFbObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) {
  if (itemClass) {
    // The tests name the framework's own item classes, so descendants of those get the Firebird
    // controller as well. These names are returned without asking whether they are registered.
    if (itemClass.InheritsFrom(TMetaDomain::ClassRef())) return QStringLiteral("TIbFbDomainsController");
    if (itemClass.InheritsFrom(TMetaIndex::ClassRef())) return QStringLiteral("TIbFbIndexesController");
    if (itemClass.InheritsFrom(TMetaException::ClassRef())) return QStringLiteral("TIbFbExceptionsController");
    // Both conditions are needed: a parameter whose owner is not an external function, such as one
    // of a stored procedure, goes on to the framework's controller.
    if (itemClass.InheritsFrom(TMetaParameter::ClassRef()) && Is<TMetaUDF>(owner))
      return QStringLiteral("TIbFbUDFParametersController");
    // The version is asked of the owner. A 2.5 server, or an owner that is not a TMetaObject,
    // falls through to the framework's process list.
    if (itemClass.InheritsFrom(TMetaProcess::ClassRef()))
      if (auto* server = dynamic_cast<TMetaObject*>(owner); server && server->IsServerVersion(3, 0, 0, 0))
        return QStringLiteral("TIbFbProcessesController");
  }
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

void RegisterIbFbFrames() {
  // If a registration throws, the flag stays unset and the next call starts over from the first
  // one.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TIbFbTypeTreeList"),
                                                      [](QWidget* owner) -> QWidget* { return new TIbFbTypeTreeList(owner); });
    RegisterIbFbConnectionOptionsFrame();
    RegisterIbFbDatabaseReport();
    RegisterIbFbListControllers();
    RegisterIbFbDataTypeEditors();
    RegisterIbFbAddItemDialogs();
    RegisterIbFbObjectPropertiesFrames();
  });
}
