#pragma once
// The foreign keys of a database by the table they reference, for filling the reference lists of
// many tables at once.

#include <QHash>
#include <QString>

#include <vector>

class TMetaDatabase;
class TMetaForeignKey;

// The foreign keys of every table of a database by referenced-table name, gathered once. While one
// lives, the reference lists of that database fill from it instead of each scanning every table of
// the database, which made refreshing the references of n tables take time with n squared. The
// keys must stay as they are while it lives (a refresh of reference lists only reads them).
// GUI thread only, like the metadata model.
class TForeignKeyReferenceIndex {
 public:
  explicit TForeignKeyReferenceIndex(TMetaDatabase* database);
  ~TForeignKeyReferenceIndex();
  TForeignKeyReferenceIndex(const TForeignKeyReferenceIndex&) = delete;
  TForeignKeyReferenceIndex& operator=(const TForeignKeyReferenceIndex&) = delete;

  // The index of the database in effect now; null when none lives.
  static const TForeignKeyReferenceIndex* Current(TMetaDatabase* database);
  // The keys referencing the table of that exact qualified name, in table and key order.
  const std::vector<TMetaForeignKey*>& KeysReferencing(const QString& tableName) const;

 private:
  TMetaDatabase* FDatabase;
  TForeignKeyReferenceIndex* FOuter;
  QHash<QString, std::vector<TMetaForeignKey*>> FKeys;
};
