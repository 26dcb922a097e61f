#pragma once
// A dataset over the rows of one table of a real server that writes what is posted back with
// bound values: an UPDATE keyed on the first column, or an INSERT. The windows under test edit
// through it exactly as through any dataset; the test then reads the row back on the server.

#include "DBACoreHost.h"
#include "uDataSet.h"

#include <QStringList>

#include <memory>

class TServerRows : public TDataSet {
 public:
  // The table's name is used as written (tests pass plain names).
  TServerRows(TEngConnection* connection, const QString& table) : FConnection(connection), FTable(table) {}

 protected:
  void InternalOpen() override {
    FCursor = FConnection->ExecuteCursor(QStringLiteral("select * from %1 order by 1").arg(FTable), nullptr);
    FieldDefs().clear();
    for (const TEngColumn& column : FCursor->Columns) {
      TFieldDef def;
      def.Name = column.Name;
      def.DataType = column.DataType;
      def.Size = column.Size;
      FieldDefs().push_back(def);
    }
  }
  void InternalClose() override { FCursor.reset(); }
  bool FetchRecord(TDataRecord& record) override { return FCursor && FCursor->Fetch(record); }
  void InternalPost(TDataRecord& record, bool inserting) override {
    TParams params;
    QStringList names, values, sets;
    for (int i = 0; i < FieldCount(); ++i) {
      const QString name = Fields(i)->FieldName();
      TParam* param = params.CreateParam(QStringLiteral("p%1").arg(i), ptInput);
      param->SetDataType(Fields(i)->DataType());
      param->SetValue(record[size_t(i)]);
      names << name;
      values << QStringLiteral(":p%1").arg(i);
      if (i > 0) sets << QStringLiteral("%1 = :p%2").arg(name).arg(i);
    }
    const QString sql =
        inserting ? QStringLiteral("insert into %1 (%2) values (%3)").arg(FTable, names.join(u','), values.join(u','))
                  : QStringLiteral("update %1 set %2 where %3 = :p0").arg(FTable, sets.join(u','), names.first());
    FConnection->ExecuteCursor(sql, &params)->FinishStatement();
  }

 private:
  TEngConnection* FConnection;
  QString FTable;
  std::unique_ptr<TEngCursor> FCursor;
};

// The value of the column in the row of the key, read on the server.
inline QVariant ServerValue(TEngConnection* connection, const QString& table, const QString& column, qint64 key) {
  TParams params;
  TParam* param = params.CreateParam(QStringLiteral("k"), ptInput);
  param->SetDataType(ftLargeint);
  param->SetValue(key);
  auto cursor = connection->ExecuteCursor(
      QStringLiteral("select %1 from %2 where %3 = :k").arg(column, table, QStringLiteral("id")), &params);
  TDataRecord row(1);
  if (!cursor->Fetch(row)) return QVariant(QStringLiteral("<no row>"));
  return row[0];
}
