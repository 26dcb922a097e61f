#include "MySQLODBCDataContainerImp.h"

#include "DBAADOEngine.h"
#include "DBAADOObjects.h"

QString TMySQLODBCDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                            const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  auto* column = dynamic_cast<TADOField*>(const_cast<TMetaField*>(field));
  auto* type = dynamic_cast<TADODataType*>(column ? column->GetDataType() : nullptr);
  if (type && !type->IsBooleanType() && column->DriverTypeName.compare(u"bit", Qt::CaseInsensitive) == 0)
    return QStringLiteral("(%1 + 0) AS %1").arg(quotedColumn);
  return TMySQLDataContainerImp::GetComparisonSelectTerm(quotedColumn, field);
}
