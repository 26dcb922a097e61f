#pragma once
// The PL/SQL block that recompiles, on the server, the stored code around an object: for a code
// object being debugged everything it calls (deepest first, the object last) with debug information;
// for a table being debugged the code that uses it; otherwise the invalid code that uses the object,
// nearest first (a code object itself first).
//
// Names reach the block as string literals with their quotes doubled, and every dynamic ALTER quotes
// the owner and name it compiles, so a mixed-case or quoted name compiles that object and no other.
//
// Threads: the metadata model's. Secrets: none.

#include "MetaObject.h"

class IDependentObjectsHolder {
 public:
  virtual ~IDependentObjectsHolder() = default;
  virtual void GetRecompileScript(bool debug, QString& text) = 0;
};

class TOraDependentObjectsHolderImp : public IDependentObjectsHolder {
 public:
  // The object must be given; code objects are views, packages, procedures and functions.
  TOraDependentObjectsHolderImp(TMetaObject* object, bool isCodeObject);
  // The block, ended by a "/" line.
  void GetRecompileScript(bool debug, QString& text) override;
  bool IsCodeObject() const { return FIsCodeObject; }

 private:
  TMetaObject* FObject;
  bool FIsCodeObject;
};

// The block for the root owner and name (as they stand in the catalog).
QString OraRecompileScript(const QString& owner, const QString& name, bool debug, bool isCodeObject);
