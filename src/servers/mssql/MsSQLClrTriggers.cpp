#include "MsSQLClrTriggers.h"

#include "DBACoreEngine.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "uDataFields.h"

TVGObjectClass TMsCLRTrigger::TClassMethods::GetOwnerClass() const {
  return TMsCLRTriggers::ClassRef();
}

void TMsCLRTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  SetActive(!MsRowBool(query, QStringLiteral("is_disabled")));
  if (!(flags & rfRows)) return;
  TTriggerEvents events = 0;
  if (MsRowBool(query, QStringLiteral("is_insert"))) events |= 1u << teInsert;
  if (MsRowBool(query, QStringLiteral("is_update"))) events |= 1u << teUpdate;
  if (MsRowBool(query, QStringLiteral("is_delete"))) events |= 1u << teDelete;
  SetEvents(events);
  FInsteadOf = MsRowBool(query, QStringLiteral("is_instead_of_trigger"));
  FNotForReplication = MsRowBool(query, QStringLiteral("is_not_for_replication"));
  FAssembly = MsRowString(query, QStringLiteral("assembly_name"));
  FClass = MsRowString(query, QStringLiteral("assembly_class"));
  FMethod = MsRowString(query, QStringLiteral("assembly_method"));
}

void TMsCLRTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  if (auto* other = dynamic_cast<TMsCLRTrigger*>(source); other && other != this) {
    FAssembly = other->FAssembly;
    FClass = other->FClass;
    FMethod = other->FMethod;
    FInsteadOf = other->FInsteadOf;
    FNotForReplication = other->FNotForReplication;
  }
}

QString TMsCLRTrigger::TargetName() {
  TMetaObject* parent = GetParentObject();
  TMetaObject* schema = parent ? parent->GetNameSpace() : nullptr;
  return TMsObjectName{schema ? schema->GetName() : QString(), parent ? parent->GetName() : QString()}.Quoted();
}

QString TMsCLRTrigger::QualifiedName() {
  TMetaObject* parent = GetParentObject();
  TMetaObject* schema = parent ? parent->GetNameSpace() : nullptr;
  return TMsObjectName{schema ? schema->GetName() : QString(), GetName()}.Quoted();
}

void TMsCLRTrigger::GetDefinition(QString& text) {
  text.clear();
  QString events;
  GetEventsText(events);
  if (FAssembly.isEmpty() || FClass.isEmpty() || FMethod.isEmpty() || events.isEmpty())
    throw EDatabaseError(
        QStringLiteral("The CLR trigger %1 cannot be scripted: its method or events are not known").arg(GetName()));
  QString statement = QStringLiteral("CREATE TRIGGER %1 ON %2\r\n%3 %4")
                          .arg(QualifiedName(), TargetName(),
                               FInsteadOf ? QStringLiteral("INSTEAD OF") : QStringLiteral("AFTER"), events);
  if (FNotForReplication) statement += QStringLiteral("\r\nNOT FOR REPLICATION");
  statement += QStringLiteral("\r\nAS\r\n  EXTERNAL NAME %1.%2.%3")
                   .arg(MsQuoteName(FAssembly), MsQuoteName(FClass), MsQuoteName(FMethod));
  MsAppendStatement(text, statement);
  if (!IsActive())
    MsAppendStatement(text, QStringLiteral("DISABLE TRIGGER %1\r\n  ON %2").arg(QualifiedName(), TargetName()));
}

void TMsCLRTrigger::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, QStringLiteral("DROP TRIGGER %1").arg(QualifiedName()));
}

void MsRegisterClrTriggerClasses() {
  for (TVGObjectClass cls : {TMsCLRTriggers::ClassRef(), TMsCLRTrigger::ClassRef()}) MsRegisterObjectClass(cls);
}
