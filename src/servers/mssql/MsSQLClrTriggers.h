#pragma once
// The CLR triggers of MS SQL tables and views (2005 and later): a trigger whose body is a method
// of an assembly loaded into the database. The list loads from the catalog (sys.triggers of type
// TA with sys.assembly_modules); each trigger writes CREATE TRIGGER ... EXTERNAL NAME
// [assembly].[class].[method] through the statement builder of the T-SQL triggers (MsSQLTriggers.h),
// a disabled one with the DISABLE TRIGGER statement after it, and its changes as ALTER TRIGGER and
// ENABLE/DISABLE TRIGGER. No code of an assembly is ever loaded or run by the program.
//
//   TMetaObjectList* clr = table->FindChildMetaList(TMsCLRTrigger::ClassRef());
//   clr->Refresh(rfList | rfRows, TMetadataFilter());
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTrigger.h"
#include "MsSQLTriggers.h"

class TMsCLRTriggers : public TMetaTriggers {
  VG_OBJECT(TMsCLRTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
};

class TMsCLRTrigger : public TMsBaseTrigger {
 public:
  struct TClassMethods : TMsBaseTrigger::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsCLRTrigger, TMsBaseTrigger)
 public:
  using TMsBaseTrigger::TMsBaseTrigger;

  const QString& GetAssemblyName() const { return FAssembly; }
  const QString& GetClassName() const { return FClass; }
  const QString& GetMethodName() const { return FMethod; }
  // Records change detail 1 when any part differs.
  void SetMethod(const QString& assembly, const QString& cls, const QString& method);
  bool IsInsteadOf();
  bool IsNotForReplication() const { return GetNotForReplication(); }
  // "[assembly].[class].[method]"; empty while any part is missing.
  QString GetCLRMethodFullName() const;
  // "EXTERNAL NAME [assembly].[class].[method]"; raises while any part is missing: a script
  // without it would not be the trigger.
  QString GetExternalNameClause() const;

  // Name, "is_disabled"; with details the events ("is_insert", "is_update", "is_delete"),
  // "is_instead_of_trigger", "is_not_for_replication", EXECUTE AS and the method ("assembly_name",
  // "assembly_class", "assembly_method").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  int GetImageIndex() override { return IsActive() ? 147 : 149; }

 private:
  QString FAssembly;
  QString FClass;
  QString FMethod;
};

void MsRegisterClrTriggerClasses();
