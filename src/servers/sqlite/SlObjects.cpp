#include "SlObjects.h"

void TSlField::ResetConstraints() {
  PrimaryKeyConflict = 0;
  NotNull = false;
  NotNullConflict = 0;
  Unique = false;
  UniqueConflict = 0;
  Collation.clear();
  AutoIncrement = false;
}

TSlField* TSlTable::FindSlField(const QString& name) {
  return dynamic_cast<TSlField*>(FindField(name));
}

TSlIndex::TSlIndex(TVGObject* parent) : TMetaIndex(parent) {
  SetupChildList(true, FParts, -1, false, TSlIndexParts::ClassRef(), TSlIndexPart::ClassRef());
}

TSlIndex::~TSlIndex() {
  SetupChildList(false, FParts, -1, false, {}, {});
}

TSlIndexPart* TSlIndex::FindPart(const QString& name) {
  return dynamic_cast<TSlIndexPart*>(FParts->FindByName(name));
}

TSlIndexPart* TSlIndex::AddPart(const QString& name) {
  auto* part = dynamic_cast<TSlIndexPart*>(FParts->AddNew());
  if (part) part->SetObjectName(name);
  return part;
}
