#pragma once
// The interfaces of metadata objects that hold other objects: triggers, checks, tables, and an
// editable source body. Tables, views and schemas answer them; the GUI asks them.

#include "MetaObject.h"

#include <QStringList>

// Objects that hold triggers (a table, or a schema as the union of its tables' triggers).
class ITriggerContainer {
 public:
  virtual ~ITriggerContainer() = default;
  virtual TMetaObject* GetTrigger(int index) = 0;
  virtual int GetTriggerCount() = 0;
  virtual void RefreshTriggers() = 0;
};

// Objects that hold check constraints.
class ICheckContainer {
 public:
  virtual ~ICheckContainer() = default;
  virtual TMetaObject* GetCheck(int index) = 0;
  virtual int GetCheckCount() = 0;
  virtual void RefreshChecks(int flags) = 0;
  // The names of the columns a check may name; a schema leaves the list as it is.
  virtual void GetFieldNames(QStringList& names) = 0;
};

// Objects that hold tables.
class ITableContainer {
 public:
  virtual ~ITableContainer() = default;
  virtual TMetaObjectList* GetTables() = 0;
  virtual void SetTables(TMetaObjectList* list) = 0;
  virtual void RefreshTables(int flags) = 0;
};

// Objects with an editable source body (views, routines): what the body editor asks.
class IBodyContainer {
 public:
  virtual ~IBodyContainer() = default;
  virtual void GetQueryText(QString& text) = 0;
  virtual void SetQueryText(const QString& text) = 0;
  virtual void GetQueryTextCaption(QString& text) = 0;
  virtual bool IsDefinitionAvailable() = 0;
  virtual bool BodyIsPartial() { return false; }
  virtual void ResetQueryText() = 0;
  virtual bool HasBodyOptions() = 0;
};
