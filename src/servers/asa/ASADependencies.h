#pragma once
// The dependency lookup and the foreign-key check of the SQL Anywhere module.
//
// TASARefreshDependenciesStrategy turns a row of the dependency queries into the two loaded objects
// it links, by object id: "ref_oid" is the dependent object, "dep_oid" the one it depends on. Only
// loaded objects are found (any child list of the database, at any depth); a row naming an object
// that is not loaded adds nothing. An id that is not a decimal integer raises EConvertError.
//
// TASAForeignKeyChecker checks that each column of a foreign key has exactly the data type of the
// column it references: the same type name (case counts), size and precision. Each misfit is
// reported to the handler with the message "Column <referenced> is not the same data type as
// referencing column <own> in foreign key"; the check goes on through every part and answers
// False when any part misfit. A part whose own or referenced column is not loaded misfits too,
// with a message that names the missing column.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaDependencies.h"
#include "uForeignKeyChecker.h"

class TASARefreshDependenciesStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TASARefreshDependenciesStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  TMetaObject* FindDependentObject(TEngQuery* query) override;
  TMetaObject* FindDependedOnObject(TEngQuery* query) override;
};

class TASAForeignKeyChecker : public TForeignKeyChecker {
  VG_CLASS(TASAForeignKeyChecker, TForeignKeyChecker)
 public:
  using TForeignKeyChecker::TForeignKeyChecker;
  bool Check() override;
  // The message of the last misfit; empty when none was found.
  const QString& GetLastMessage() const { return FLastMessage; }

 private:
  QString FLastMessage;
};
