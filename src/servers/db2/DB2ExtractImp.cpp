#include "DB2ExtractImp.h"

QString TDB2ExtractImp::FormatBinary(const QByteArray& bytes) {
  return QStringLiteral("CAST(X%1 AS BLOB)").arg(QuoteString(HexDigits(bytes)));
}
