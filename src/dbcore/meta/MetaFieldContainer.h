#pragma once
// The common base of tables, views and every server object that has columns: it owns the column
// list (always its first child list) and, where the server kind has them, the index, trigger and
// rule lists, and it is what the data grids and the comparison read rows through. Its statements
// (select all, count, one window of rows, delete all, the ordered SELECT of named columns) come
// from the server kind's data-container implementation over the container's qualified SQL name,
// with every column name quoted by the database's dialect.
//
// Usage (one side of a comparison):
//   QString sql;
//   table->BuildSelectSQLByFieldNames({"ID", "Name"}, sql, QString(), {{"\"ID\"", odAscending}});
//   // SELECT "ID", "Name" FROM ... ORDER BY "ID"   (quoted as the dialect needs)

#include "DataContainerImp.h"
#include "MetaObject.h"
#include "uSQLStatements.h"
#include "uSelectQueryBuilder.h"

#include <memory>

class TMetaFieldContainer : public TMetaObject, public IDataContainer {
  VG_OBJECT(TMetaFieldContainer, TMetaObject)
 public:
  explicit TMetaFieldContainer(TVGObject* parent = nullptr);
  ~TMetaFieldContainer() override;

  // --- Lists
  // The columns; made with the child lists (null before the container loaded or made them).
  TMetaObjectList* GetFields() const { return FFields.get(); }
  TMetaObjectList* GetIndexes() const { return FIndexes.get(); }
  TMetaObjectList* GetTriggers() const { return FTriggers.get(); }
  TMetaObjectList* GetRules() const { return FRules.get(); }
  // The column of that name; null when absent.
  TMetaObject* FindField(const QString& name);
  virtual bool SupportsIndexes() { return false; }
  virtual bool SupportsTriggers() { return false; }
  virtual bool SupportsRules() { return false; }
  // The columns from the class manager as the first list; indexes right after them, triggers and
  // rules appended, each while the container supports it.
  void CreateChildLists() override;
  void RefreshFields(int flags);
  void RefreshIndexes(int flags);
  void RefreshRules(int flags);
  // Keeps the named columns in the order of the names and drops every column no name mentions.
  virtual void ReorderFields(const QStringList& names);
  bool HasChildComments() override { return true; }
  void Assign(TObject* source) override;

  // --- Data
  // The server kind's data-container implementation, made on first use.
  TDataContainerImp* GetDataContainer();
  virtual TDataContainerImpClass GetDataContainerImpClass();
  // The container's qualified SQL name, quoted by the dialect.
  QString GetSQLTableName();
  // The names of the columns whose field answers IsPrimaryKey.
  virtual void GetPrimaryKeyFieldNames(QStringList& names);
  // The ordered SELECT of the named columns: each name must be a column of the container
  // (EFieldDoesNotExistError "Field <name> does not exist" otherwise) and is written as the
  // column's SQL name, quoted as needed, in the given order. The WHERE text and the order terms are
  // passed on as they are (the caller quotes the columns it orders by); no order term raises
  // EArgumentIsEmptyError.
  void BuildSelectSQLByFieldNames(const QStringList& fieldNames, QString& sql, const QString& whereText,
                                  const TOrderStrings& orderTerms);
  // The ordered SELECT of column texts already written as SQL.
  virtual void BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                              const TOrderStrings& orderTerms);
  void GetRecordCountSQL(QString& text) { GetCountSQL(text); }

  // --- IDataContainer
  // The database's answer; False without a database.
  bool SupportsRowLimit() override;
  void GetSelectAllSQL(QString& text) override;
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override;
  // "SELECT COUNT(*) FROM <name>".
  void GetCountSQL(QString& text) override;
  bool CanEditData() override { return CanViewData(); }
  bool CanGenerateQuery() override { return true; }
  // The container is on the server.
  bool CanViewData() override { return !IsNew(); }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetColumnNames(QStringList& names) override;
  void BuildSelectSQL(QString& text, const QStringList& columnNames, const QString& whereText,
                      const QStringList& orderItems) override;

 private:
  TOwned<TMetaObjectList> FFields;
  TOwned<TMetaObjectList> FIndexes;
  TOwned<TMetaObjectList> FTriggers;
  TOwned<TMetaObjectList> FRules;
  std::unique_ptr<TDataContainerImp> FDataContainer;
};

VG_DECLARE_EXCEPTION(EFieldDoesNotExistError, Exception);
