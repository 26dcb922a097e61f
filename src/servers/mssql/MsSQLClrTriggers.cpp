/*
 * Keeps the assembly, class and method of a CLR trigger beside what TMsBaseTrigger holds.
 * LoadFromQuery fills them from the catalog row, SetMethod changes the three as one unit, and
 * GetCLRMethodFullName joins them for GetExternalNameClause. An incomplete name comes back empty
 * from the former and becomes an EDatabaseError in the latter.
 */
#include "MsSQLClrTriggers.h"

#include "DBACoreEngine.h"
#include "ModifyList.h"
#include "MsSQLCommon.h"

TVGObjectClass TMsCLRTrigger::TClassMethods::GetOwnerClass() const {
  return TMsCLRTriggers::ClassRef();
}

// One change is recorded for the three names together, and none when all are equal.
void TMsCLRTrigger::SetMethod(const QString& assembly, const QString& cls, const QString& method) {
  if (assembly == FAssembly && cls == FClass && method == FMethod) return;
  PropertyChanged(mdChanged);
  FAssembly = assembly;
  FClass = cls;
  FMethod = method;
}

bool TMsCLRTrigger::IsInsteadOf() {
  return GetTriggerType()->StateIs(TInsteadOfTriggerTypeState::ClassRef());
}

QString TMsCLRTrigger::GetCLRMethodFullName() const {
  if (FAssembly.isEmpty() || FClass.isEmpty() || FMethod.isEmpty()) return {};
  return MsQuoteName(FAssembly) + u'.' + MsQuoteName(FClass) + u'.' + MsQuoteName(FMethod);
}

QString TMsCLRTrigger::GetExternalNameClause() const {
  const QString name = GetCLRMethodFullName();
  if (name.isEmpty())
    throw EDatabaseError(
        QStringLiteral("The CLR trigger %1 cannot be scripted: its method or events are not known")
            .arg(GetName()));
  return QStringLiteral("EXTERNAL NAME ") + name;
}

void TMsCLRTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseTrigger::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  // The set starts from zero, so events of an earlier load do not stay. A row with is_insert and
  // is_delete gives the bits teInsert and teDelete.
  TTriggerEvents events = 0;
  if (MsRowBool(query, QStringLiteral("is_insert"))) events |= 1u << teInsert;
  if (MsRowBool(query, QStringLiteral("is_update"))) events |= 1u << teUpdate;
  if (MsRowBool(query, QStringLiteral("is_delete"))) events |= 1u << teDelete;
  SetEvents(events);
  FAssembly = MsRowString(query, QStringLiteral("assembly_name"));
  FClass = MsRowString(query, QStringLiteral("assembly_class"));
  FMethod = MsRowString(query, QStringLiteral("assembly_method"));
}

// The copy goes through SetMethod, so taking over a different method records a change on this
// trigger.
void TMsCLRTrigger::Assign(TObject* source) {
  TMsBaseTrigger::Assign(source);
  if (auto* other = dynamic_cast<TMsCLRTrigger*>(source); other && other != this)
    SetMethod(other->FAssembly, other->FClass, other->FMethod);
}

void MsRegisterClrTriggerClasses() {
  for (TVGObjectClass cls : {TMsCLRTriggers::ClassRef(), TMsCLRTrigger::ClassRef()})
    MsRegisterObjectClass(cls);
}
