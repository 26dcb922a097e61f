#pragma once
// The base of the per-server checks, run before a new foreign key is saved, that the columns of the
// key fit the columns they reference (sizes, signs, character sets, collations). A server's checker
// reports each misfit through OnIncompatible and answers False; the base finds nothing to report.

#include "VGObjects.h"

#include <QString>

// A misfit: the key part at fault and the message that explains it.
using TForeignKeyIncompatibleEvent = TMethod<TCoreObject*, const QString&>;

class TForeignKeyChecker : public TObject {
  VG_CLASS(TForeignKeyChecker, TObject)
 public:
  // The virtual constructor: the key to check (not owned).
  explicit TForeignKeyChecker(TVGObject* foreignKey = nullptr) : FForeignKey(foreignKey) {}

  // True when every part of the key fits; True here.
  virtual bool Check() { return true; }

  TVGObject* GetForeignKey() const { return FForeignKey; }
  void SetForeignKey(TVGObject* value) { FForeignKey = value; }
  const TForeignKeyIncompatibleEvent& GetOnIncompatible() const { return FOnIncompatible; }
  void SetOnIncompatible(const TForeignKeyIncompatibleEvent& event) { FOnIncompatible = event; }

 protected:
  // Tells OnIncompatible, when it is assigned, about the misfit of the part.
  void ReportIncompatible(TCoreObject* part, const QString& message) {
    if (FOnIncompatible) FOnIncompatible(part, message);
  }

 private:
  TVGObject* FForeignKey;
  TForeignKeyIncompatibleEvent FOnIncompatible;
};

// The checker class a server kind names.
using TForeignKeyCheckerClass = TMetaClass<TForeignKeyChecker, TVGObject*>;
