#pragma once
// The CLR triggers of MS SQL tables and views (2005 and later): a trigger whose body is a method
// of an assembly loaded into the database. The list loads from the catalog (sys.triggers of type
// TA with sys.assembly_modules); each trigger writes CREATE TRIGGER ... EXTERNAL NAME
// [assembly].[class].[method], and a disabled one the DISABLE TRIGGER statement after it. No code
// of an assembly is ever loaded or run by the program.
//
//   TMetaObjectList* clr = table->FindChildMetaList(TMsCLRTrigger::ClassRef());
//   clr->Refresh(rfList | rfRows, TMetadataFilter());
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTrigger.h"

class TMsCLRTriggers : public TMetaTriggers {
  VG_OBJECT(TMsCLRTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
};

class TMsCLRTrigger : public TMetaTrigger {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    // The events read "INSERT, UPDATE".
    void GetEventSeparator(QString& text) const override { text = QStringLiteral(","); }
  };
  VG_OBJECT(TMsCLRTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;

  const QString& GetAssemblyName() const { return FAssembly; }
  const QString& GetClassName() const { return FClass; }
  const QString& GetMethodName() const { return FMethod; }
  bool IsInsteadOf() const { return FInsteadOf; }
  bool IsNotForReplication() const { return FNotForReplication; }

  // Name, "is_disabled"; with details the events ("is_insert", "is_update", "is_delete"),
  // "is_instead_of_trigger", "is_not_for_replication" and the method ("assembly_name",
  // "assembly_class", "assembly_method").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // "CREATE TRIGGER [s].[t] ON [s].[table]\r\nAFTER INSERT, UPDATE\r\nAS\r\n  EXTERNAL NAME
  // [a].[c].[m]" with GO, then "DISABLE TRIGGER ... ON ..." with GO for a disabled trigger. A
  // trigger without its method or events raises: a script without them would not be the trigger.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  bool HasOwner() override { return false; }

 private:
  QString TargetName();
  QString QualifiedName();
  QString FAssembly;
  QString FClass;
  QString FMethod;
  bool FInsteadOf = false;
  bool FNotForReplication = false;
};

void MsRegisterClrTriggerClasses();
