/*
 * Picks the SQLite windows, controllers and editors for an object, an options object or a list,
 * mostly by answering a class name that the framework then looks up. Where no SQLite choice fits,
 * the question goes on to the base factory. Several answers count only once their name is
 * registered, so RegisterSlFrames has to run before the factory is asked. Names here and in the
 * registering functions must agree letter for letter.
 */
#include "SlObjectPropertiesFactory.h"

#include "DBAWindowRegistry.h"
#include "MetaIndex.h"
#include "SQLiteDatabaseReport.h"
#include "SlDatabase.h"
#include "SlFTSTable.h"
#include "SlGenerateTriggerCommand.h"
#include "SlListControllers.h"
#include "SlObjects.h"
#include "fruSlColumnProperties.h"
#include "fruSlConnectionOptions.h"
#include "fruSlObjectProperties.h"
#include "fruSlProfileConnectionOptionsPage.h"
#include "fruSlProfileProperties.h"
#include "fuSlEditors.h"

#include <utility>

namespace {

// Wraps a class reference in a plain function, so references to different classes share one
// pointer type and fit into the table below.
template <typename T>
TVGObjectClass C() {
  return T::ClassRef();
}

}  // namespace

QString TDBASlObjectPropertiesFactory::SlPropertiesFrameClassName(TVGObject* object) {
  if (!object) return QString();
  // The first class of the table the object is of wins.
  static const std::pair<TVGObjectClass (*)(), const char*> frames[] = {
      {&C<TSlTable>, "TfrmSQLiteTableProperties"},       {&C<TSlTrigger>, "TfrmSQLiteTriggerProperties"},
      {&C<TSlView>, "TfrmSQLiteViewProperties"},         {&C<TSlDatabase>, "TfrmSQLiteDatabaseProperties"},
      {&C<TSlUser>, "TfrmSQLiteUserProperties"},         {&C<TSlFTSTable>, "TfrmSQLiteFTSTableProperties"},
      {&C<TSlFTSField>, "TfrmSQLiteFTSFieldProperties"},
  };
  const TVGObjectClass cls = object->GetObjectClass();
  // The test accepts derived classes too, so if one class of the table descends from another, the
  // derived one has to stand first or its ancestor's frame would be chosen.
  for (const auto& [ref, name] : frames)
    if (cls.InheritsFrom(ref())) return QString::fromLatin1(name);
  return QString();
}

QString TDBASlObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString own = SlPropertiesFrameClassName(object);
  // A name that is not registered falls back to the framework's frame. A null object gives an
  // empty name and ends up at the base as well.
  if (!own.isEmpty() && IsWindowRegistered(own)) return own;
  return TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object);
}

QString TDBASlObjectPropertiesFactory::CommandOptionsFrameClassName(TVGCommandOptions* options) {
  if (dynamic_cast<TSlGenerateTriggerByForeignKeyCommandOptions*>(options))
    return QStringLiteral("TfrmSlGenerateTriggerByForeignKeyCommandProperties");
  return QString();
}

TObjectPropertiesFactory::TFrameClass TDBASlObjectPropertiesFactory::GetCommandOptionsFrameClass(
    TVGCommandOptions* options) {
  // Here the framework is asked first, the reverse of the property frames above: the SQLite frame
  // comes in when the base has no answer.
  if (TFrameClass frameClass = TDBAObjectPropertiesFactory::GetCommandOptionsFrameClass(options))
    return frameClass;
  const QString name = CommandOptionsFrameClassName(options);
  if (name.isEmpty() || !IsWindowRegistered(name)) return {};
  // The name is captured by value, because the returned maker is called after this function and
  // its local string are gone.
  return [name](QWidget* owner) { return WindowMaker<TDBAFormManager::TFrameMaker>(name, name)(owner); };
}

QString TDBASlObjectPropertiesFactory::GetDualListFrameClassName(TVGObjectList* sourceList,
                                                                 TVGObjectList* itemList) {
  const QString base = TDBAObjectPropertiesFactory::GetDualListFrameClassName(sourceList, itemList);
  // Swaps one name and passes the others on, so the base keeps deciding which lists get a
  // dual-list frame at all.
  return base == u"TfrmIndexColumns" ? QStringLiteral("TfrmSQLiteIndexColumns") : base;
}

const QMetaObject* TDBASlObjectPropertiesFactory::GetDatabaseEditorClass() {
  return &TfmSQLiteDBEditor::staticMetaObject;
}

const QMetaObject* TDBASlObjectPropertiesFactory::GetUserEditorClass() {
  return &TfmSQLiteUserEditor::staticMetaObject;
}

QString TDBASlObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner,
                                                                      TVGObjectClass itemClass) {
  if (itemClass) {
    if (itemClass.InheritsFrom(C<TSlUser>())) return QStringLiteral("TSQLiteUsersController");
    if (itemClass.InheritsFrom(C<TSlFTSField>())) return QStringLiteral("TSQLiteFTSFieldController");
    // Tests the framework's index class rather than TSlIndex, so the controller must cope with
    // other index objects; its casts in LoadRecord and SaveRecord do that.
    if (itemClass.InheritsFrom(C<TMetaIndex>())) return QStringLiteral("TSQLiteIndexesController");
  }
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

TObjectPropertiesFactory::TListControllerClass TDBASlObjectPropertiesFactory::GetListControllerClass(
    TVGObjectList* list) {
  // Decides by the list object itself. Index lists are not named here and take the base's answer.
  const char* name = dynamic_cast<TSlUsers*>(list)       ? "TSQLiteUsersController"
                     : dynamic_cast<TSlFTSFields*>(list) ? "TSQLiteFTSFieldController"
                                                         : nullptr;
  // An unregistered name finds no maker, and the base answers instead of the caller getting an
  // empty one.
  if (name)
    if (TListControllerMaker maker = FindListControllerMaker(QString::fromLatin1(name))) return maker;
  return TDBAObjectPropertiesFactory::GetListControllerClass(list);
}

bool TDBASlObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  // The class is tested before use because an empty class reference may be passed in.
  return TDBAObjectPropertiesFactory::IsCreatedByDialog(objectClass) ||
         (objectClass && objectClass.InheritsFrom(C<TSlFTSField>()));
}

// Call once before the factory is used: until then the IsWindowRegistered checks fail and the
// framework's frames would appear in place of the SQLite ones.
void RegisterSlFrames() {
  RegisterSlObjectFrames();
  RegisterSlColumnFrames();
  RegisterSlProfilePropertiesFrame();
  RegisterSlGenerateTriggerCommandFrame();
  RegisterSlListControllers();
  RegisterSQLiteConnectionFrames();
  RegisterSlProfileConnectionOptionsPage();
  RegisterSQLiteDatabaseReport();
}
