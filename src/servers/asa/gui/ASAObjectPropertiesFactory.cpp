/*
 * Decides which frames, dialogs, creators and list controllers the form manager uses for SQL
 * Anywhere objects. Most answers are class names looked up in a registry of windows, so
 * RegisterASAFrames has to run first; without a registered window, the base factory's answer is
 * used. Schedules take a different path: CreatesInEditor turns the editor down, GetObjectCreator
 * supplies TASAScheduleCreator, and that shows the dialog and afterwards reports the owning event
 * as changed.
 */
#include "ASAObjectPropertiesFactory.h"

#include "ASAConstraints.h"
#include "ASADatabase.h"
#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjects.h"
#include "ASARemoteServers.h"
#include "ASARoutines.h"
#include "ASATriggers.h"
#include "ASAUsers.h"
#include "DBAWindowRegistry.h"
#include "MetaRoutines.h"
#include "MetaSequences.h"
#include "fruASAConnectionOptions.h"
#include "fruASADatabaseProperties.h"
#include "fruASAObjectProperties.h"
#include "fruASATriggerProperties.h"
#include "fuASAAddField.h"
#include "fuASAAddSchedule.h"
#include "uDataSet.h"
#include "uLocalizer.h"

#include <utility>

namespace {

// Wraps ClassRef in a plain function whose address the frame table can hold, so a class reference
// is fetched at each lookup and not when the static table is built.
template <typename T>
TVGObjectClass C() {
  return T::ClassRef();
}

}  // namespace

QString TASAObjectPropertiesFactory::ASAPropertiesFrameClassName(TVGObject* object) {
  if (!object) return QString();
  // The first class of the table the object is of (or descends from) wins.
  static const std::pair<TVGObjectClass (*)(), const char*> frames[] = {
      {&C<TASATable>, "TfrmASATableProperties"},
      {&C<TASAIndex>, "TfrmASAIndexProperties"},
      {&C<TASAFunction>, "TfrmASAFunctionProperties"},
      {&C<TASACustomTrigger>, "TfrmASATriggerProperties"},
      {&C<TASAMView>, "TfrmASAMViewProperties"},
      {&C<TASAView>, "TfrmASAViewProperties"},
      {&C<TASAEvent>, "TfrmASAEventProperties"},
      {&C<TASADatabase>, "TfrmASADatabaseProperties"},
      {&C<TASATablespace>, "TfrmASATablespaceProperties"},
      {&C<TASALoginMapping>, "TfrmASALoginMappingProperties"},
      {&C<TASAMessage>, "TfrmASAMessageProperties"},
      {&C<TASADomain>, "TfrmASADomainProperties"},
      {&C<TASARemoteServer>, "TfrmASARemoteServerProperties"},
      {&C<TASAForeignKey>, "TfrmASAForeignKeyProperties"},
      {&C<TASARemoteTable>, "TfrmASARemoteTableProperties"},
      {&C<TASARemoteLogin>, "TfrmASARemoteLoginProperties"},
      {&C<TASAVariable>, "TfrmASAVariableProperties"},
      {&C<TASAGenerator>, "TfrmASAGeneratorProperties"},
  };
  const TVGObjectClass cls = object->GetObjectClass();
  // Order matters wherever one listed class descends from another: the derived class has to stand
  // first, or the frame of its ancestor would be returned for it.
  for (const auto& [ref, name] : frames)
    if (cls.InheritsFrom(ref())) return QString::fromLatin1(name);
  return QString();
}

QString TASAObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  // A null object gives an empty name here and is passed on to the base class, just like an object
  // of a class that is not in the table.
  const QString own = ASAPropertiesFrameClassName(object);
  if (!own.isEmpty() && IsWindowRegistered(own)) return own;
  return TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object);
}

QString TASAObjectPropertiesFactory::GetConnectionOptionsFrameClassName() {
  return RegisteredWindowOr(QStringLiteral("TfrmASAConnectionOptions"),
                            TDBAObjectPropertiesFactory::GetConnectionOptionsFrameClassName());
}

QString TASAObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return RegisteredWindowOr(QStringLiteral("TfmASAAddField"),
                            TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TASAObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner,
                                                                    TVGObjectClass itemClass) {
  // Unlike the frame names, this one is returned without asking whether it is registered, so it
  // must stay equal to the name used in RegisterASAFrames.
  if (itemClass.InheritsFrom(C<TMetaVariable>())) return QStringLiteral("TASAVariablesController");
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

bool TASAObjectPropertiesFactory::IsDataTypeNameEditable(TVGObject* object) {
  // The argument is either a property frame, whose owner object counts, or a meta object, whose
  // parent counts. For anything else, null included, the owner stays null, both casts below fail
  // and the base class decides.
  TMetaObject* owner = nullptr;
  if (auto* properties = dynamic_cast<TCustomObjectProperties*>(object))
    owner = properties->GetOwnerObject();
  else if (auto* meta = dynamic_cast<TMetaObject*>(object))
    owner = meta->GetParentObject();
  if (dynamic_cast<TMetaParameter*>(owner) || dynamic_cast<TMetaDomain*>(owner)) return true;
  return TDBAObjectPropertiesFactory::IsDataTypeNameEditable(object);
}

bool TASAObjectPropertiesFactory::CreatesInEditor(TVGObjectClass objectClass) {
  // Has to agree with GetObjectCreator, which tests for the same class: a schedule is refused here
  // because its creator brings its own dialog.
  if (objectClass.InheritsFrom(C<TASASchedule>())) return false;
  return TDBAObjectPropertiesFactory::CreatesInEditor(objectClass);
}

std::unique_ptr<TVGObjectCreator> TASAObjectPropertiesFactory::GetObjectCreator(
    TVGObjectClass objectClass, TDBAFormManager* formManager) {
  if (objectClass.InheritsFrom(C<TASASchedule>())) return std::make_unique<TASAScheduleCreator>(formManager);
  return TDBAObjectPropertiesFactory::GetObjectCreator(objectClass, formManager);
}

// ---- database options ----

void TASAVariablesController::CreateFields() {
  // The base class makes the fields, so it has to run before they can be looked up. They are
  // hidden and not removed, which keeps lookups by name working; a name without a field is
  // skipped.
  TMetaVariablesController::CreateFields();
  TDataSet* table = GetDataSet();
  if (!table) return;
  for (const char* name : {"DefaultValue", "MinValue", "MaxValue"})
    if (TField* field = table->FindField(QString::fromLatin1(name))) field->SetVisible(false);
}

void TASAVariablesController::CreateColumns() {
  // Fields and list columns carry separate visibility flags, so the three names of CreateFields
  // are repeated here and the two lists have to be changed together.
  TMetaVariablesController::CreateColumns();
  for (const char* name : {"DefaultValue", "MinValue", "MaxValue"})
    if (TColumnInfo* column = FindColumn(QString::fromLatin1(name))) column->Hidden = true;
}

// ---- schedules ----

bool TASAScheduleCreator::Execute(TMetaObject* object) {
  auto dialog = std::make_unique<TfmASAAddSchedule>(nullptr, true, object);
  // The form manager is handed over before Construct, so that it is already in place while the
  // dialog is being built. The dialog lives only for this call.
  dialog->SetDialogFormManager(GetFormManager());
  dialog->Construct();
  return dialog->Execute();
}

void TASAScheduleCreator::AfterCreate(TMetaObject* object) {
  TVGObjectCreator::AfterCreate(object);
  auto* schedule = dynamic_cast<TASASchedule*>(object);
  // An object that is not a schedule, or a schedule without a SQL Anywhere event, ends here with
  // only the base class's work done.
  auto* event = schedule ? dynamic_cast<TASAEvent*>(schedule->GetEvent()) : nullptr;
  if (!event) return;
  // The event is reported, not the schedule, since the schedule is part of its event's definition.
  // An event without a behaviour manager is left alone.
  if (TBehaviourManager* behaviour = GetFormManager()->GetBehaviourManager(event))
    behaviour->ObjectChanged(event);
}

// Lookup goes by string, so a class name registered here and the one the factory returns have to
// be changed together. The controller is registered by type, the windows through the functions of
// their own units.
void RegisterASAFrames() {
  RegisterASAConnectionOptionsFrame();
  RegisterASAPropertyFrames();
  RegisterASATriggerPropertiesFrame();
  RegisterASADatabasePropertiesFrame();
  RegisterASAAddFieldDialog();
  RegisterASAAddScheduleDialog();
  RegisterListControllerClass<TASAVariablesController>(QStringLiteral("TASAVariablesController"));
}
