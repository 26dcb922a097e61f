#pragma once
// The names that tie an MS SQL object to its .NET implementation: the assembly and the class of
// CLR user-defined types and aggregates (TSimpleCLRObjectProperties), and also the method of CLR
// procedures, functions and triggers (TCLRObjectProperties). They are read from the catalog
// (sys.assembly_modules, sys.assembly_types) and written as the EXTERNAL NAME clause.
//
//   TCLRObjectProperties clr(function);
//   clr.SetAssemblyName("A"); clr.SetClassName("N.C"); clr.SetMethodName("M");
//   clr.GetExternalNameClause();   // "EXTERNAL NAME [A].[N.C].M"
//
// Quoting: the assembly name and the class name are each one bracketed name (an assembly or a
// namespace-qualified class name holds dots that are no name separators), with "]" doubled. The
// method name stays as the catalog gives it when it is a plain identifier, and is bracketed
// otherwise, so that no catalog text can end the clause early.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"

class TSimpleCLRObjectProperties : public TCustomObjectProperties {
  VG_OBJECT(TSimpleCLRObjectProperties, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;

  const QString& GetAssemblyName() const { return FAssemblyName; }
  const QString& GetClassName() const { return FClassName; }
  // A different value records change detail 1 on the owning object.
  void SetAssemblyName(const QString& value);
  void SetClassName(const QString& value);

  // With full detail (flag 1) "assembly_name" and "assembly_class".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "[assembly].[class]".
  QString GetQualifiedName() override;
  // "EXTERNAL NAME " and the qualified name. Raises when a part is missing: a clause without it
  // would name no implementation.
  QString GetExternalNameClause();
  void GetSQLClause(QString& text) override { text = GetExternalNameClause(); }
  void GetDisplayText(QString& text) override { text = GetQualifiedName(); }
  void Assign(TObject* source) override;

 protected:
  // The names the clause needs, for its error message; empty when all are there.
  virtual QStringList MissingParts();

 private:
  QString FAssemblyName;
  QString FClassName;
};

class TCLRObjectProperties : public TSimpleCLRObjectProperties {
  VG_OBJECT(TCLRObjectProperties, TSimpleCLRObjectProperties)
 public:
  using TSimpleCLRObjectProperties::TSimpleCLRObjectProperties;

  const QString& GetMethodName() const { return FMethodName; }
  void SetMethodName(const QString& value);

  // The inherited names; with full detail "assembly_method".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "[assembly].[class].method".
  QString GetQualifiedName() override;
  void Assign(TObject* source) override;

 protected:
  QStringList MissingParts() override;

 private:
  QString FMethodName;
};

// Objects implemented by a .NET class (types, aggregates).
class ISimpleCLRObject {
 public:
  virtual ~ISimpleCLRObject() = default;
  virtual TSimpleCLRObjectProperties* GetCLRProperties() = 0;
};

// Objects implemented by a method of a .NET class (procedures, functions, triggers).
class ICLRObject {
 public:
  virtual ~ICLRObject() = default;
  virtual TCLRObjectProperties* GetCLRMethodProperties() = 0;
};

// The method name as the clause writes it: unchanged when it is a plain identifier, else bracketed.
QString MsCLRMethodName(const QString& name);
