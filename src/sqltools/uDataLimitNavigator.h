#pragma once
// The row-window model of a table or view: page size, offset, total row count and the fetch-all
// switch, and the SELECT text of the current window from the object's data container. Every
// change of the window fires OnChange, the owner's cue to read GetSQL and run it.
//
//   auto navigator = std::make_shared<TDataLimitNavigator>(container, recordCount, 1000);
//   navigator->OnChange = [&](TDataLimitNavigator* n) { QString sql; n->GetSQL(sql); Run(sql); };
//   navigator->Next();   // the rows 1000..1999
//
// GUI thread only.

#include "uLimitNavigator.h"
#include "uSQLStatements.h"

#include <QString>

#include <functional>

class TDataLimitNavigator : public ILimitNavigator {
 public:
  TDataLimitNavigator(const IDataContainerPtr& container, qint64 recordCount, int limit);

  // Takes the container, the count (-1: unknown) and the page size, and returns to the first page
  // with paging on. Fires nothing.
  void Init(const IDataContainerPtr& container, qint64 recordCount, int limit);
  // The row-range SELECT of the current window while paging is on and the container can limit
  // rows; otherwise the container's SELECT of all rows. A page size below 1 reads all rows too:
  // no container is asked for a window of no rows.
  void GetSQL(QString& sql);

  IDataContainerPtr GetContainer() const { return FContainer; }
  bool GetFetchAll() const { return FFetchAll; }

  // ILimitNavigator
  int GetLimit() override { return FLimit; }
  // Keeps the offset; fires only on a change.
  void SetLimit(int value) override;
  bool IsLimited() override;
  int GetOffset() override { return FOffset; }
  qint64 GetRecordCount() override { return FRecordCount; }
  void First() override;
  // Only with a known count and a page size above 0: the start of the last (possibly partial) page.
  void Last() override;
  // Back one page, not below 0.
  void Prior() override;
  // On one page; the view keeps the user from going past the end.
  void Next() override;
  // Fires always, also when fetch-all was on already.
  void FetchAllRecords() override;

  std::function<void(TDataLimitNavigator* sender)> OnChange;

 private:
  // A value other than the offset is taken (0 when negative) and fires.
  void SetOffset(qint64 value);
  void Changed();

  IDataContainerPtr FContainer;
  int FOffset = 0;
  bool FFetchAll = false;
  qint64 FRecordCount = -1;
  int FLimit = 0;
};
