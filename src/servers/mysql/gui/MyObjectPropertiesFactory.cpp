#include "MyObjectPropertiesFactory.h"

#include "DBACoreCommands.h"
#include "DBAMySQLCommands.h"
#include "DBASQLFormatter.h"
#include "DBAWindowRegistry.h"
#include "MyDatabase.h"
#include "MyDatabaseReport.h"
#include "MyEvents.h"
#include "MyListControllers.h"
#include "MyPartitions.h"
#include "MyRemoteServers.h"
#include "MyRoles.h"
#include "MyRoutines.h"
#include "MyServerObjects.h"
#include "MyTables.h"
#include "MyTriggers.h"
#include "MyUsers.h"
#include "MyViews.h"
#include "fruFormatterOptionsProperties.h"
#include "fruMyConnectionOptions.h"
#include "fruMyEventProperties.h"
#include "fruMyFieldProperties.h"
#include "fruMyIndexProperties.h"
#include "fruMyObjectProperties.h"
#include "fruMyProfileProperties.h"
#include "fruMyTableCommandProperties.h"
#include "fruMyTableProperties.h"

namespace {

// The MySQL frame when a module registered it, else the framework's.
QString RegisteredOr(const QString& name, const QString& fallback) {
  return !name.isEmpty() && IsWindowRegistered(name) ? name : fallback;
}

}  // namespace

QString TMyObjectPropertiesFactory::MySQLPropertiesFrameClassName(TVGObject* object) {
  // Formatter options keep the framework's frame (the base answers it).
  if (dynamic_cast<TDBAFormatterOptionsWrapper*>(object)) return QString();
  static const std::pair<bool (*)(TVGObject*), const char*> kinds[] = {
      {[](TVGObject* o) { return dynamic_cast<TMyEvent*>(o) != nullptr; }, "TfrmMyEventProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyEventScheduleProperty*>(o) != nullptr; },
       "TfrmMyEventScheduleProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyDatabase*>(o) != nullptr; }, "TfrmMyDatabaseProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyTable*>(o) != nullptr; }, "TfrmMyTableProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyView*>(o) != nullptr; }, "TfrmMyViewProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyProcedure*>(o) != nullptr; }, "TfrmMyRoutineProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyFunction*>(o) != nullptr; }, "TfrmMyFunctionProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyTrigger*>(o) != nullptr; }, "TfrmMyTriggerProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyVariable*>(o) != nullptr; }, "TfrmMyVariableProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyRangePartition*>(o) != nullptr; },
       "TfrmMyRangePartitionProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyListPartition*>(o) != nullptr; },
       "TfrmMyListPartitionProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyUDF*>(o) != nullptr; }, "TfrmMyUDFProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyUser*>(o) != nullptr; }, "TfrmMyUserProperties"},
      {[](TVGObject* o) { return dynamic_cast<TMyRemoteServer*>(o) != nullptr; },
       "TfrmMyRemoteServerProperties"},
  };
  for (const auto& [test, name] : kinds)
    if (test(object)) return QString::fromLatin1(name);
  return QString();
}

QString TMyObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString name = MySQLPropertiesFrameClassName(object);
  return RegisteredOr(name, TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object));
}

QString TMyObjectPropertiesFactory::CommandOptionsFrameClassName(TVGCommandOptions* options) {
  if (dynamic_cast<TMyCheckTableCommandOptions*>(options))
    return QStringLiteral("TfrmMyCheckTableCommandProperties");
  // Repair options carry the log switch too: they are looked at before the plain log-switch kind.
  if (dynamic_cast<TMyRepairTableCommandOptions*>(options))
    return QStringLiteral("TfrmMyRepairTableCommandProperties");
  if (dynamic_cast<TMyBackupRestoreTableCommandOptions*>(options))
    return QStringLiteral("TfrmMyBackupRestoreTableCommandProperties");
  // ANALYZE and OPTIMIZE: only the log switch.
  if (dynamic_cast<TMyCustomTableCommandWithLogOptions*>(options))
    return QStringLiteral("TfrmMyCustomTableCommandWithLogProperties");
  return QString();
}

TObjectPropertiesFactory::TFrameClass TMyObjectPropertiesFactory::GetCommandOptionsFrameClass(
    TVGCommandOptions* options) {
  TFrameClass frameClass = TDBAObjectPropertiesFactory::GetCommandOptionsFrameClass(options);
  const QString name = CommandOptionsFrameClassName(options);
  if (name.isEmpty() || !IsWindowRegistered(name)) return frameClass;
  return [name](QWidget* owner) { return WindowMaker<TDBAFormManager::TFrameMaker>(name, name)(owner); };
}

QString TMyObjectPropertiesFactory::GetFieldPropertiesFrameClassName() {
  return RegisteredOr(QStringLiteral("TfrmMyFieldProperties"),
                      TDBAObjectPropertiesFactory::GetFieldPropertiesFrameClassName());
}

QString TMyObjectPropertiesFactory::MySQLIndexPropertiesFrameClassName(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  return meta && meta->IsServerVersion(5, 1, 0, 0) ? QStringLiteral("TfrmMy51IndexProperties")
                                                   : QStringLiteral("TfrmMyIndexProperties");
}

QString TMyObjectPropertiesFactory::GetIndexPropertiesFrameClassName(TVGObject* object) {
  return RegisteredOr(MySQLIndexPropertiesFrameClassName(object),
                      TDBAObjectPropertiesFactory::GetIndexPropertiesFrameClassName(object));
}

QString TMyObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return RegisteredOr(QStringLiteral("TfmMyAddField"),
                      TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TMyObjectPropertiesFactory::GetDualListFrameClassName(TVGObjectList* sourceList,
                                                              TVGObjectList* itemList) {
  const QString base = TDBAObjectPropertiesFactory::GetDualListFrameClassName(sourceList, itemList);
  return base == u"TfrmIndexColumns" ? RegisteredOr(QStringLiteral("TfrmMyIndexColumns"), base) : base;
}

QString TMyObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner,
                                                                   TVGObjectClass itemClass) {
  const QString base = TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
  if (!itemClass) return base;
  // The framework's kinds with MySQL columns.
  if (base == u"TMetaTablesController") return QStringLiteral("TMyTablesController");
  if (base == u"TMetaProcessesController") return QStringLiteral("TMyProcessesController");
  if (base == u"TMetaParametersController" && dynamic_cast<TMyFunction*>(owner))
    return QStringLiteral("TMyFunctionParametersController");
  if (itemClass.InheritsFrom(TMyEvent::ClassRef())) return QStringLiteral("TMyEventsController");
  if (itemClass.InheritsFrom(TMyRangePartition::ClassRef()))
    return QStringLiteral("TMyRangePartitionsController");
  if (itemClass.InheritsFrom(TMyListPartition::ClassRef()))
    return QStringLiteral("TMyListPartitionsController");
  if (itemClass.InheritsFrom(TMariaDBUserMemberOf::ClassRef()) ||
      itemClass.InheritsFrom(TMySQLUserMemberOf::ClassRef()))
    return QStringLiteral("TMyUserMembersController");
  if (itemClass.InheritsFrom(TMyCustomMember::ClassRef())) return QStringLiteral("TMyMemberListController");
  return base;
}

bool TMyObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  return TDBAObjectPropertiesFactory::IsCreatedByDialog(objectClass) ||
         (objectClass && objectClass.InheritsFrom(TMyCustomPartition::ClassRef()));
}

void RegisterMyFrames() {
  RegisterMyTableAndDatabaseFrames();
  RegisterMyFieldEditors();
  RegisterMyIndexEditors();
  RegisterMyEventFrames();
  RegisterMyObjectFrames();
  RegisterMyTableCommandFrames();
  RegisterMyConnectionOptionsFrame();
  RegisterMyProfilePropertiesFrame();
  RegisterMyDatabaseReport();
  RegisterMyListControllers();
}
