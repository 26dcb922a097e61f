#pragma once
// The check before a new foreign key of an MS SQL table is saved: every column of the key must have
// the type of the column it references, with the same size and precision (SQL Server refuses a key
// from int to bigint, or from varchar(10) to varchar(20)). Each misfit is reported with
// "Column <referenced> is not the same data type as referencing column <column> in foreign key".
//
// Threads: the metadata model's.

#include "uForeignKeyChecker.h"

class TMsSQLForeignKeyChecker : public TForeignKeyChecker {
  VG_CLASS(TMsSQLForeignKeyChecker, TForeignKeyChecker)
 public:
  using TForeignKeyChecker::TForeignKeyChecker;
  // The framework's check, then every part; False when any part misfits (all are examined).
  bool Check() override;
  // The message of the last misfit; empty when none.
  const QString& GetLastError() const { return FLastError; }

 private:
  QString FLastError;
};
