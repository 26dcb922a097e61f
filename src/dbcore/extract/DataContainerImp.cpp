/*
 * Builds plain SQL texts for reading, paging and emptying a table or view. Table names go into the
 * concatenated texts exactly as passed, so any quoting must be done beforehand. The paging
 * variants all end in GetPagedSelect and the emptying ones in GetClearStatement, so a change to
 * either reaches its callers. Only GetOrderedSelect works through a query builder.
 */
#include "DataContainerImp.h"

#include "VGQStrings.h"
#include "uCoreExceptions.h"

TDataContainerImp::TDataContainerImp(const TVGVersion* serverVersion) : FServerVersion(serverVersion) {}

TDataContainerImp::~TDataContainerImp() = default;

TSelectQueryBuilderClass TDataContainerImp::GetSelectQueryBuilderClass() {
  return TSelectQueryBuilderClass::Of<TSelectQueryBuilder>();
}

// Leaves the text empty whatever the offset and row count; GetOrderedPagedSelect and
// GetFirstRowsSelect hand that empty text on.
void TDataContainerImp::GetPagedSelect(const QString&, qint64, qint64, QString& text) {
  text.clear();
}

void TDataContainerImp::GetClearStatement(const QString& table, bool cascade, bool useTruncate,
                                          QString& text) {
  if (useTruncate) {
    text = QStringLiteral("TRUNCATE TABLE ") + table;
    // An unsupported cascade is dropped without an error: table "t" then gives "TRUNCATE TABLE t".
    // The DELETE branch ignores cascade altogether.
    if (cascade && SupportsTruncateCascade()) text += QStringLiteral(" CASCADE");
  } else {
    text = QStringLiteral("DELETE FROM ") + table;
  }
}

void TDataContainerImp::GetSelectAll(const QString& table, QString& text) {
  text = QStringLiteral("SELECT * FROM ") + table;
}

void TDataContainerImp::GetStructureSelect(const QString& table, QString& text) {
  // The condition is never true, so the result has the table's columns but no rows.
  text = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0");
}

void TDataContainerImp::GetOrderedPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                              const QStringList&, QString& text) {
  GetPagedSelect(table, offset, rowCount, text);
}

void TDataContainerImp::GetFirstRowsSelect(const QString& table, qint64 offset, qint64 rowCount, bool,
                                           QString& text) {
  GetPagedSelect(table, offset, rowCount, text);
}

void TDataContainerImp::GetSelectAllEx(const QString& table, bool, QString& text) {
  GetSelectAll(table, text);
}

void TDataContainerImp::GetEmptyTableStatement(const QString& table, bool cascade, QString& text) {
  GetClearStatement(table, cascade, SupportsTruncate(), text);
}

// Passing false for useTruncate forces DELETE FROM, whatever SupportsTruncate answers.
void TDataContainerImp::GetEmptyViewStatement(const QString& table, bool cascade, QString& text) {
  GetClearStatement(table, cascade, false, text);
}

QString TDataContainerImp::GetOrderedSelect(const QString& table, const QStringList& fields,
                                            const TOrderStrings& order, const QString& where) {
  if (order.isEmpty())
    throw EArgumentIsEmptyError(QStringLiteral("AOrderStrings array must contain at least one field"));
  std::unique_ptr<TSelectQueryBuilder> builder = CreateSelectQueryBuilder();
  builder->SetFrom(table);
  builder->AddFields(fields);
  builder->AddOrderByFields(order);
  // The trimmed copy only tests for a blank condition, so "  " adds no WHERE; the builder gets the
  // text untrimmed.
  QString condition = where;
  TrimInPlace(condition);
  if (!condition.isEmpty()) builder->AddWhere(where);
  return builder->GetSQL(false);
}

TOrderString TDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField*) {
  return MakeOrderString(quotedColumn, odAscending);
}

QString TDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField*) {
  return quotedColumn;
}

std::unique_ptr<TSelectQueryBuilder> TDataContainerImp::CreateSelectQueryBuilder() {
  // The unique_ptr takes ownership of the object Create returns.
  return std::unique_ptr<TSelectQueryBuilder>(GetSelectQueryBuilderClass().Create());
}
