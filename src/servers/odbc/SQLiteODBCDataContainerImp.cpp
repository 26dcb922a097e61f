#include "SQLiteODBCDataContainerImp.h"

#include "DBAADOEngine.h"
#include "DBAADOObjects.h"
#include "MetaField.h"

namespace {

// A column whose REALs are read with every digit: a floating or decimal one (the comparer reads its
// texts as numbers, in the key too; SQLite keeps a DECIMAL's value as a REAL whenever it is no
// 64-bit integer, 12345678901234567890123 or 2.5), and an integer one outside the primary key,
// where SQLite keeps a REAL as readily (an integer key keeps the driver's typed reading, which
// orders it by value).
bool HoldsExactReals(const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  auto* column = const_cast<TMetaField*>(field);
  auto* type = dynamic_cast<TADODataType*>(column ? column->GetDataType() : nullptr);
  auto* generic = dynamic_cast<TADOField*>(column);
  return type && (type->IsBinaryFloatType() || (generic && generic->IsDeclaredDecimal()) ||
                  (type->IsIntegerType() && !column->IsPrimaryKey()));
}

}  // namespace

QString TSQLiteODBCDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                             const TMetaField* field) {
  if (!HoldsExactReals(field)) return quotedColumn;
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
  if (!HoldsExactReals(field)) return TSQLiteDataContainerImp::GetComparisonOrderTerm(quotedColumn, field);
  // A bare name would stand for the select list's term of that name; the unary plus makes it the
  // column's own value, in the column's order.
  return TSQLiteDataContainerImp::GetComparisonOrderTerm(QStringLiteral("+") + quotedColumn, field);
}
