#pragma once
// The query builder's round trip on a real database: a SELECT read into the diagram and written
// back must give the same rows, column by column, as the text the user typed.

#include "Host.h"
#include "RowText.h"
#include "fruSQLBuilder.h"
#include "uVisualQueryBuilder.h"

#include <QStringList>

#include <gtest/gtest.h>

// Every row of the query, its values joined by "|" (NULL as "<null>").
inline QStringList BuilderRows(THost* host, const QString& sql) {
  QStringList rows;
  host->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) { rows << RowText(query); });
  return rows;
}

// Reads the SELECT into the frame's diagram and checks that the SQL written back runs and gives
// exactly the rows of the original; the rows for the caller to check further.
inline QStringList ExpectSameRowsAfterRoundTrip(TfrmSQLBuilder* frame, THost* host, const QString& sql) {
  SCOPED_TRACE(sql.toStdString());
  const QStringList expected = BuilderRows(host, sql);
  frame->SetSQL(sql);
  const QString written = frame->GetSQL();
  QStringList rows;
  try {
    rows = BuilderRows(host, written);
  } catch (const Exception& e) {
    ADD_FAILURE() << "the SQL written fails on the server: " << e.Message().toStdString() << "\n"
                  << written.toStdString();
    return {};
  }
  EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
      << written.toStdString();
  return rows;
}
