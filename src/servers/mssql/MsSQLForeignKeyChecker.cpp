/*
 * Runs the inherited check, then compares each resolved column pair of the foreign key by type
 * name, size, precision and max-size flag, reporting mismatches and keeping the last message.
 */
#include "MsSQLForeignKeyChecker.h"

#include "MetaField.h"
#include "MetaForeignKey.h"

bool TMsSQLForeignKeyChecker::Check() {
  bool result = TForeignKeyChecker::Check();
  FLastError.clear();
  auto* key = dynamic_cast<TMetaForeignKey*>(GetForeignKey());
  TMetaForeignKeyParts* parts = key ? key->GetColumns() : nullptr;
  for (int i = 0; parts && i < parts->GetCount(); ++i) {
    TMetaForeignKeyPart* part = parts->GetPart(i);
    TMetaField* column = part ? part->GetField() : nullptr;
    TMetaField* referenced = part ? part->GetReferencedField() : nullptr;
    // A part with either field unresolved is passed over, leaving the result as it stands.
    if (!column || !referenced) continue;
    TMetaDataType* a = column->GetDataType();
    TMetaDataType* b = referenced->GetDataType();
    const bool same = a->GetName().compare(b->GetName(), Qt::CaseInsensitive) == 0 &&
                      a->GetSize() == b->GetSize() && a->GetPrecision() == b->GetPrecision() &&
                      a->GetMaxSizeFlag() == b->GetMaxSizeFlag();
    if (same) continue;
    // Both names go in through one arg call, so a "%2" inside the first name is not substituted.
    FLastError = QStringLiteral("Column %1 is not the same data type as referencing column %2 in foreign key")
                     .arg(referenced->GetName(), column->GetName());
    ReportIncompatible(part, FLastError);
    result = false;
  }
  return result;
}
