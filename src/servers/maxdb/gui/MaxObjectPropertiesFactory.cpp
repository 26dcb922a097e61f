/*
 * Turns an object or a list's item class into the name of the frame, dialog or controller that
 * handles it. The names are plain text and must match the ones the functions behind
 * RegisterMaxFrames register. Frame and dialog names are checked against the window registry and
 * give way to the framework's answer when absent. List controller names are returned unchecked, so
 * registration has to come first.
 */
#include "MaxObjectPropertiesFactory.h"

#include "DBAWindowRegistry.h"
#include "MaxDBDatabaseReport.h"
#include "MaxListControllers.h"
#include "MaxRoutines.h"
#include "MaxUsers.h"
#include "MetaSequences.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "fruMaxConnectionOptions.h"
#include "fruMaxDBObjectProperties.h"
#include "fuMaxDBAddField.h"

#include <initializer_list>

namespace {

template <class T>
bool Is(TVGObject* object) {
  // Also false for a null object, because a dynamic_cast of null yields null.
  return dynamic_cast<T*>(object) != nullptr;
}

}  // namespace

QString TMaxObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString base = TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object);
  // Swaps just the framework's plain frame; a more specific answer stays unless a test below
  // matches.
  QString name = base == u"TfrmObjectProperties" ? QStringLiteral("TfrmMaxDBObjectProperties") : base;
  // Each match replaces the answer: the last one wins (a role over a group over a user).
  const std::initializer_list<std::pair<bool, const char*>> tests = {
      {Is<TMaxCustomUser>(object), "TfrmMaxDBUserProperties"},
      {Is<TMaxGroup>(object), "TfrmMaxDBGroupProperties"},
      {Is<TMaxRole>(object), "TfrmMaxDBRoleProperties"},
      {Is<TMetaTable>(object), "TfrmMaxDBTableProperties"},
      {Is<TMetaView>(object), "TfrmMaxDBViewProperties"},
      {Is<TMaxProcedure>(object), "TfrmMaxDBProcedureProperties"},
      {Is<TMaxCustomFunction>(object), "TfrmMaxDBCustomFunctionProperties"},
      {Is<TMetaGenerator>(object), "TfrmMaxDBGeneratorProperties"},
      {Is<TMetaSynonym>(object), "TfrmMaxDBSynonymProperties"},
      {Is<TMetaTrigger>(object), "TfrmMaxDBTriggerProperties"},
      {Is<TMetaIndex>(object), "TfrmMaxDBIndexProperties"},
  };
  // Runs through the whole list without a break, so a derived class must stand below its base; the
  // other way round, the base's frame would replace the derived one.
  for (const auto& [matches, frame] : tests)
    if (matches) name = QString::fromLatin1(frame);
  // A frame the module does not register (yet) keeps the framework's answer.
  return name == base ? name : RegisteredWindowOr(name, base);
}

QString TMaxObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return RegisteredWindowOr(QStringLiteral("TfmMaxDBAddField"),
                            TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TMaxObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner,
                                                                    TVGObjectClass itemClass) {
  // Roles are taken out of the group test, so a role class moves on to the later tests and,
  // matching none, gets the framework's controller.
  if (itemClass.InheritsFrom(TMaxCustomUser::ClassRef()) ||
      (itemClass.InheritsFrom(TMetaGroup::ClassRef()) && !itemClass.InheritsFrom(TMaxRole::ClassRef())))
    return QStringLiteral("TMaxPrincipalsController");
  if (itemClass.InheritsFrom(TMaxCustomRoleMember::ClassRef()))
    return QStringLiteral("TMaxMemberListController");
  if (itemClass.InheritsFrom(TMetaTable::ClassRef())) return QStringLiteral("TMaxTablesController");
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

void RegisterMaxFrames() {
  RegisterMaxConnectionOptionsFrame();
  RegisterMaxPropertyFrames();
  RegisterMaxAddFieldDialog();
  RegisterMaxListControllers();
  RegisterMaxDBDatabaseReport();
}
