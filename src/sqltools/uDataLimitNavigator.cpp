/*
 * Keeps the window of rows as plain state and builds the SELECT only when GetSQL is called. The
 * paging moves all end in SetOffset, which bounds the offset and fires OnChange.
 */
#include "uDataLimitNavigator.h"

#include <algorithm>
#include <limits>

TDataLimitNavigator::TDataLimitNavigator(const IDataContainerPtr& container, qint64 recordCount, int limit) {
  Init(container, recordCount, limit);
}

void TDataLimitNavigator::Init(const IDataContainerPtr& container, qint64 recordCount, int limit) {
  FContainer = container;
  FRecordCount = recordCount;
  FLimit = limit;
  FOffset = 0;
  FFetchAll = false;
}

void TDataLimitNavigator::GetSQL(QString& sql) {
  sql.clear();
  if (!FContainer) return;
  if (!FFetchAll && FLimit > 0 && FContainer->SupportsRowLimit())
    FContainer->GetSelectRowRangeSQL(FLimit, FOffset, sql);
  else
    FContainer->GetSelectAllSQL(sql);
}

void TDataLimitNavigator::SetLimit(int value) {
  if (value == FLimit) return;
  FLimit = value;
  Changed();
}

bool TDataLimitNavigator::IsLimited() {
  return FContainer && FContainer->SupportsRowLimit() && !FFetchAll;
}

void TDataLimitNavigator::SetOffset(qint64 value) {
  // Compared before clamping, so Prior at offset 0 asks for -1000, stays at 0 and still fires.
  if (value == FOffset) return;
  // An offset past what an int holds cannot be asked for; such tables page up to there.
  FOffset = int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
  Changed();
}

void TDataLimitNavigator::First() {
  SetOffset(0);
}

void TDataLimitNavigator::Last() {
  if (FRecordCount < 0 || FLimit <= 0) return;
  // 2500 rows by 1000 leave a rest of 500, so offset 2000; 2000 rows leave none, so offset 1000.
  // No rows give -1000, clamped to 0.
  const qint64 rest = FRecordCount % FLimit;
  SetOffset(rest != 0 ? FRecordCount - rest : FRecordCount - FLimit);
}

void TDataLimitNavigator::Prior() {
  SetOffset(qint64(FOffset) - FLimit);
}

void TDataLimitNavigator::Next() {
  // Widened before adding, so the sum cannot overflow an int ahead of the clamp.
  SetOffset(qint64(FOffset) + FLimit);
}

void TDataLimitNavigator::FetchAllRecords() {
  // Only Init switches this off again.
  FFetchAll = true;
  Changed();
}

void TDataLimitNavigator::Changed() {
  if (OnChange) OnChange(this);
}
