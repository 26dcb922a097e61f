#pragma once
// The interface through which a data view pages through the rows of a table or view: one window
// of rows (a page of Limit rows from Offset) at a time, or all rows once "fetch all" was chosen.
// The moves change the window; the model behind it tells its owner, who reads the rows anew.

#include <QtGlobal>

#include <memory>

class ILimitNavigator {
 public:
  virtual ~ILimitNavigator() = default;
  virtual int GetLimit() = 0;
  virtual void SetLimit(int value) = 0;
  // Paging is on: the container can limit rows and fetch-all was not chosen.
  virtual bool IsLimited() = 0;
  virtual int GetOffset() = 0;
  // -1 when unknown.
  virtual qint64 GetRecordCount() = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  virtual void Prior() = 0;
  virtual void Next() = 0;
  virtual void FetchAllRecords() = 0;
};

using ILimitNavigatorPtr = std::shared_ptr<ILimitNavigator>;
