/*
 * Chooses, by class name, the DB2 windows and grid controllers that stand in for the framework's.
 * The lookups for property frames and list controllers walk a static table from the top and take
 * the first class that the object or item inherits from. Frames and dialogs then go through
 * RegisteredWindowOr, which falls back to the base answer for a name that is not registered.
 * RegisterDB2Frames fills that registry, so it has to run before the first lookup, or the
 * framework's windows turn up instead.
 */
#include "DB2ObjectPropertiesFactory.h"

#include "DB2DatabaseObjects.h"
#include "DB2DatabaseReport.h"
#include "DB2Federation.h"
#include "DB2Fields.h"
#include "DB2Indexes.h"
#include "DB2ListControllers.h"
#include "DB2Objects.h"
#include "DB2Routines.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2Storage.h"
#include "DB2Tables.h"
#include "DB2Types.h"
#include "DB2Users.h"
#include "DBAWindowRegistry.h"
#include "fruDB2ServerObjectProperties.h"
#include "fruDB2TableProperties.h"
#include "fruDB2TypeProperties.h"
#include "fuDB2AddField.h"

#include <utility>

namespace {

// Gives ClassRef the shape of a plain function, so that the tables below can hold its address. The
// class reference is fetched when a row is compared, not when the static table is set up.
template <typename T>
TVGObjectClass C() {
  return T::ClassRef();
}

}  // namespace

QString TDBADB2ObjectPropertiesFactory::DB2PropertiesFrameClassName(TVGObject* object) {
  // The guard is needed because the lookup asks the object for its class. The empty name makes
  // GetPropertiesFrameClassName pass the null on to the base.
  if (!object) return QString();
  // The first class of the table the object is an instance of wins.
  static const std::pair<TVGObjectClass (*)(), const char*> frames[] = {
      {&C<TDB2Table>, "TfrmDB2TableProperties"},
      {&C<TDB2MQTable>, "TfrmDB2TableProperties"},
      {&C<TDB2Nickname>, "TfrmDB2TableProperties"},
      {&C<TDB2View>, "TfrmDB2TableProperties"},
      {&C<TDB2BufferPool>, "TfrmDB2BufferPoolProperties"},
      {&C<TDB2TableSpace>, "TfrmDB2TableSpaceProperties"},
      {&C<TDB2Domain>, "TfrmDB2DomainProperties"},
      {&C<TDB2Sequence>, "TfrmDB2SequenceProperties"},
      {&C<TDB2UDSType>, "TfrmDB2UDSTypeProperties"},
      {&C<TDB2Synonym>, "TfrmDB2SynonymProperties"},
      {&C<TDB2Function>, "TfrmDB2RoutineProperties"},
      {&C<TDB2Procedure>, "TfrmDB2RoutineProperties"},
      {&C<TDB2Method>, "TfrmDB2RoutineProperties"},
      {&C<TDB2Package>, "TfrmDB2PackageProperties"},
      {&C<TDB2Wrapper>, "TfrmDB2WrapperProperties"},
      {&C<TDB2DataSource>, "TfrmDB2DataSourceProperties"},
      {&C<TDB2EventTable>, "TfrmDB2EventTableProperties"},
      {&C<TDB2EventMonitor>, "TfrmDB2EventMonitorProperties"},
      {&C<TDB2Variable>, "TfrmDB2VariableProperties"},
      {&C<TDB2UDSAttribute>, "TfrmDB2UDSAttributesProperties"},
      {&C<TDB2User>, "TfrmDB2RoleProperties"},
      {&C<TDB2Group>, "TfrmDB2RoleProperties"},
      {&C<TDB2Trigger>, "TfrmDB2TriggerProperties"},
      {&C<TDB2Check>, "TfrmDB2CheckProperties"},
      {&C<TDB2Index>, "TfrmDB2IndexProperties"},
      {&C<TDB2Container>, "TfrmDB2ContainerProperties"},
      {&C<TDB2IdentityOptions>, "TfrmDB2IdentityOptionsProperties"},
  };
  const TVGObjectClass cls = object->GetObjectClass();
  // Row order matters once one listed class derives from another: the derived one must stand above
  // its base if their frames differ. A TDB2Group object, for example, ends at
  // TfrmDB2RoleProperties, the frame it shares with TDB2User.
  for (const auto& [ref, name] : frames)
    if (cls.InheritsFrom(ref())) return QString::fromLatin1(name);
  return QString();
}

QString TDBADB2ObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString own = DB2PropertiesFrameClassName(object);
  return own.isEmpty()
             ? TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object)
             : RegisteredWindowOr(own, TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object));
}

QString TDBADB2ObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return RegisteredWindowOr(QStringLiteral("TfmDB2AddField"),
                            TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TDBADB2ObjectPropertiesFactory::GetAddParameterDialogClassName(TVGObjectClass cls) {
  return RegisteredWindowOr(QStringLiteral("TfmDB2AddParameter"),
                            TDBAObjectPropertiesFactory::GetAddParameterDialogClassName(cls));
}

QString TDBADB2ObjectPropertiesFactory::GetProfilePropertiesFrameClassName() {
  return RegisteredWindowOr(QStringLiteral("TfrmDB2ProfileProperties"),
                            TDBAObjectPropertiesFactory::GetProfilePropertiesFrameClassName());
}

QString TDBADB2ObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner,
                                                                       TVGObjectClass itemClass) {
  static const std::pair<TVGObjectClass (*)(), const char*> kinds[] = {
      {&C<TDB2Container>, "TDB2ContainersController"},      {&C<TDB2Field>, "TDB2FieldsController"},
      {&C<TDB2UDSAttribute>, "TDB2UDSAttributeController"}, {&C<TDB2Table>, "TDB2TablesController"},
      {&C<TDB2UDSType>, "TDB2UDSTypesController"},          {&C<TDB2TableSpace>, "TDB2TableSpacesController"},
  };
  // The name comes back without a look at the registry, unlike the frames, so the controllers must
  // be registered by the time it is used.
  for (const auto& [cls, name] : kinds)
    if (itemClass.InheritsFrom(cls())) return QString::fromLatin1(name);
  // The owner plays no part in the DB2 choice; it matters to the base alone.
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

bool TDBADB2ObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  return objectClass.InheritsFrom(C<TDB2UDSAttribute>()) || objectClass.InheritsFrom(C<TDB2Container>()) ||
         TDBAObjectPropertiesFactory::IsCreatedByDialog(objectClass);
}

// The names registered by these calls and the strings in the lookups above must match letter for
// letter. A mismatch still compiles; for a frame or dialog it shows up as the framework's window.
void RegisterDB2Frames() {
  RegisterDB2TableAndStorageFrames();
  RegisterDB2ServerObjectFrames();
  RegisterDB2TypeFrames();
  RegisterDB2AddItemDialogs();
  RegisterDB2ListControllers();
  RegisterDB2DatabaseReport();
}
