/*
 * Decides column by column whether a field is accepted, with one test per property, type or name
 * mask, and a composite that joins two tests. The single tests accept a null column, so they
 * reject only on what a column really shows.
 */
#include "uFieldAccepter.h"

#include "MetaDataType.h"
#include "MetaField.h"
#include "VGQStrings.h"

namespace {

// Null stands for both a missing column and a missing type, so callers need one check.
TMetaDataType* DataTypeOf(TMetaField* column) {
  return column ? column->GetDataType() : nullptr;
}

}  // namespace

bool MatchesColumnMask(const QString& name, const QString& mask) {
  const bool inverted = mask.startsWith(u'!');
  const QString body = inverted ? mask.mid(1) : mask;
  // "*" before the mask lets any head of the name go before the tail that must match it.
  const bool matches = MatchWildcard(name, u'*' + body);
  // For "OrderID", mask "ID" gives true and "!ID" gives false.
  return matches != inverted;
}

bool TAnyFieldAccepter::Accept(TMetaField*) {
  return true;
}

bool TRejectTimeStampFieldAccepter::Accept(TMetaField* column) {
  TMetaDataType* type = DataTypeOf(column);
  return !type || !type->IsNamed(QStringLiteral("timestamp"));
}

bool TNonBlobFieldAccepter::Accept(TMetaField* column) {
  TMetaDataType* type = DataTypeOf(column);
  return !type || !type->IsLargeObjectType();
}

bool TNonAutoincrementFieldAccepter::Accept(TMetaField* column) {
  return !column || !column->IsAutoIncrement();
}

bool TNonGUIDFieldAccepter::Accept(TMetaField* column) {
  TMetaDataType* type = DataTypeOf(column);
  return !type || !type->IsGuidType();
}

bool TNonComputedFieldAccepter::Accept(TMetaField* column) {
  return !column || !column->IsComputed();
}

bool TRejectFieldByMaskAccepter::Accept(TMetaField* column) {
  // A "!" mask keeps only the matching names: "!ID" rejects "Price" and accepts "OrderID".
  return !column || !MatchesColumnMask(column->GetName(), FMask);
}

bool TAndCompositeFieldAccepter::Accept(TMetaField* column) {
  // The second test is not asked once the first rejects.
  return FFirst->Accept(column) && FSecond->Accept(column);
}
