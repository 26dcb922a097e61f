#pragma once
// The comparison's reading of a MySQL or MariaDB database through its ODBC driver. MariaDB
// Connector/ODBC hands a BIT(n) column wider than one bit over as its bytes (a binary type), which
// no number of the target equals; the server's own client reads the same column as the unsigned
// number it holds. Such a column is selected as that number, "(c + 0) AS c" (BIT(64) with its top
// bit set is 18446744073709551615, not a negative one), and ordered by the column itself; a
// BIT(1), which the driver reads as a truth value, and every other column read as the MySQL
// module reads them.

#include "MyDisplayProperties.h"

class TMySQLODBCDataContainerImp : public TMySQLDataContainerImp {
  VG_CLASS(TMySQLODBCDataContainerImp, TMySQLDataContainerImp)
 public:
  using TMySQLDataContainerImp::TMySQLDataContainerImp;

  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
};
