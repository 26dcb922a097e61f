#pragma once
// The current row of a query as one line of text, to compare rows whole in tests.

#include "DBACoreHost.h"

#include <QString>
#include <QStringList>

// The values of the row joined by "|", NULL as "<null>".
inline QString RowText(const TEngQuery* query) {
  QStringList values;
  for (int i = 0; i < query->GetFieldCount(); ++i) {
    QString value;
    if (query->FieldIsNullByIndex(i))
      value = QStringLiteral("<null>");
    else
      query->GetFieldAsStringByIndex(i, value);
    values << value;
  }
  return values.join(QLatin1Char('|'));
}
