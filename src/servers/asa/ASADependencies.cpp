/*
 * Resolves the two id columns of a dependency row to loaded objects and compares column types
 * across the parts of a foreign key. Both lookups go through one helper and differ only in the
 * column they read. The key check runs the inherited check first and can afterwards only turn its
 * answer to false.
 */
#include "ASADependencies.h"

#include "MetaDatabase.h"
#include "MetaForeignKey.h"
#include "uException.h"

namespace {

// The object of the row's id column; catalog ids are numbers, anything else is a fault.
TMetaObject* ObjectOfColumn(TRefreshDependenciesStrategy& strategy, TEngQuery* query, const QString& column) {
  const QString text = query->GetString(column).trimmed();
  bool ok = false;
  const qint64 oid = text.toLongLong(&ok);
  // Blank text fails the conversion too, so a blank id raises here instead of being looked up as
  // 0.
  if (!ok)
    throw EConvertError(
        QStringLiteral("\"%1\" of the dependency column %2 is not an object id").arg(text, column));
  return strategy.FindObjectByOID(oid);
}

}  // namespace

TMetaObject* TASARefreshDependenciesStrategy::FindDependentObject(TEngQuery* query) {
  return ObjectOfColumn(*this, query, QStringLiteral("ref_oid"));
}

TMetaObject* TASARefreshDependenciesStrategy::FindDependedOnObject(TEngQuery* query) {
  return ObjectOfColumn(*this, query, QStringLiteral("dep_oid"));
}

bool TASAForeignKeyChecker::Check() {
  bool result = TForeignKeyChecker::Check();
  // Cleared after the inherited check, so the message can only come from the loop below.
  FLastMessage.clear();
  auto* key = dynamic_cast<TMetaForeignKey*>(GetForeignKey());
  TMetaForeignKeyParts* parts = key ? key->GetColumns() : nullptr;
  if (!parts) return result;
  for (int i = 0; i < parts->GetCount(); ++i) {
    TMetaForeignKeyPart* part = parts->GetPart(i);
    TMetaField* own = part->GetField();
    TMetaField* referenced = part->GetReferencedField();
    QString message;
    if (!own || !referenced) {
      // When both columns are missing, the message names the key's own column.
      message = QStringLiteral("Column %1 of foreign key %2 is not loaded")
                    .arg(!own ? part->GetName() : part->GetReferencedFieldName(), key->GetName());
    } else {
      TMetaDataType* a = own->GetDataType();
      TMetaDataType* b = referenced->GetDataType();
      // A differing size is enough for a misfit: varchar(20) against varchar(30) is reported
      // although the names agree.
      if (a->GetName() == b->GetName() && a->GetSize() == b->GetSize() &&
          a->GetPrecision() == b->GetPrecision())
        continue;
      message = QStringLiteral("Column %1 is not the same data type as referencing column %2 in foreign key")
                    .arg(referenced->GetName(), own->GetName());
    }
    FLastMessage = message;
    ReportIncompatible(part, message);
    result = false;
  }
  return result;
}
