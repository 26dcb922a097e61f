#include "SQLiteODBCDataContainerImp.h"

#include "MetaField.h"

namespace {

bool CanHoldRealColumn(const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  return !type || TSQLiteODBCDataContainerImp::CanHoldReal(type->GetName());
}

}  // namespace

bool TSQLiteODBCDataContainerImp::CanHoldReal(const QString& declaredType) {
  // SQLite's affinity rules, in their order: INT first, then the text names.
  const QString name = declaredType.toUpper();
  if (name.contains(u"INT")) return true;
  return !(name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"));
}

QString TSQLiteODBCDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                             const TMetaField* field) {
  if (!CanHoldRealColumn(field)) return quotedColumn;
  // 15, 16 or 17 significant digits, the fewest that read back as the same double ('!' lets
  // SQLite's printf write more than 16).
  const auto digits = [&quotedColumn](int count) {
    return QStringLiteral("printf('%!.%1g', %2)").arg(QString::number(count), quotedColumn);
  };
  return QStringLiteral(
             "(CASE WHEN typeof(%1) <> 'real' THEN %1 WHEN CAST(%2 AS REAL) = %1 THEN %2"
             " WHEN CAST(%3 AS REAL) = %1 THEN %3 ELSE %4 END) AS %1")
      .arg(quotedColumn, digits(15), digits(16), digits(17));
}

TOrderString TSQLiteODBCDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                                 const TMetaField* field) {
  if (!CanHoldRealColumn(field)) return TSQLiteDataContainerImp::GetComparisonOrderTerm(quotedColumn, field);
  // A bare name would stand for the select list's term of that name; the unary plus makes it the
  // column's own value, in the column's order.
  return TSQLiteDataContainerImp::GetComparisonOrderTerm(QStringLiteral("+") + quotedColumn, field);
}
