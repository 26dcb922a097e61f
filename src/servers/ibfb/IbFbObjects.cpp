/*
 * Ties a domain to the data type object it holds: one LoadFromQuery call fills both from the same
 * query row, and rfRows marks the details as loaded.
 */
#include "IbFbObjects.h"

#include "IbFbDataTypes.h"

TIbFbDomain::TIbFbDomain(TVGObject* parent)
    : TMetaDomain(parent), FDataType(TMetaDataType::Make(TIbFbDomainDataType::ClassRef(), this)) {}

TIbFbDomain::~TIbFbDomain() = default;

TIbFbDomainDataType* TIbFbDomain::GetDataType() const {
  return static_cast<TIbFbDomainDataType*>(FDataType.get());
}

void TIbFbDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  FDataType->Load(query, flags);
  FNotNull = query->GetBoolean(QStringLiteral("isnotnull"));
  if (flags & rfRows) FDetailsLoaded = true;
}
