#pragma once
// How editors and result windows see table data without knowing its kind: the data-container
// interface (tables, views and other objects with data implement it; TCoreDataContainerImp does for
// a plain work table) and the SQL statement a result window receives.

#include <QString>
#include <QStringList>

#include <memory>

class IDataContainer {
 public:
  virtual ~IDataContainer() = default;
  virtual bool SupportsRowLimit() = 0;
  virtual void GetSelectAllSQL(QString& text) = 0;
  virtual void GetDataCaption(QString& text) = 0;
  virtual void GetEmptySelectSQL(QString& text) = 0;
  virtual void GetCountSQL(QString& text) = 0;
  virtual bool CanEditData() = 0;
  virtual bool CanGenerateQuery() = 0;
  virtual bool CanViewData() = 0;
  virtual bool CanBulkInsert() = 0;
  virtual bool CanEmpty() = 0;
  virtual void GetSelectRowRangeSQL(int count, int offset, QString& text) = 0;
  virtual void GetDeleteAllSQL(bool truncate, QString& text) = 0;
  virtual void GetColumnNames(QStringList& names) = 0;
  virtual void BuildSelectSQL(QString& text, const QStringList& columnNames, const QString& whereText,
                              const QStringList& orderItems) = 0;
};

using IDataContainerPtr = std::shared_ptr<IDataContainer>;

// The data of one work table. The table name is quoted as one identifier with the quote characters
// given (double quotes by default; a name already enclosed in them is kept).
class TCoreDataContainerImp : public IDataContainer {
 public:
  explicit TCoreDataContainerImp(const QString& tableName, QChar openQuote = u'"', QChar closeQuote = u'"');
  bool SupportsRowLimit() override { return false; }
  // "select * from <table>"
  void GetSelectAllSQL(QString& text) override;
  // "Data"
  void GetDataCaption(QString& text) override;
  // "select * from <table> where 1 = 0"
  void GetEmptySelectSQL(QString& text) override;
  // "select count(*) from <table>"
  void GetCountSQL(QString& text) override;
  bool CanEditData() override { return true; }
  bool CanGenerateQuery() override { return true; }
  bool CanViewData() override { return true; }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int, int, QString& text) override { text.clear(); }
  // "delete from <table>", whatever truncate says.
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetColumnNames(QStringList&) override {}
  void BuildSelectSQL(QString&, const QStringList&, const QString&, const QStringList&) override {}
  QString GetQuotedTableName() const { return FQuotedName; }

 private:
  QString FQuotedName;
};

// The statement a result window shows, with the data container it reads (may be null).
class ISQLStatement {
 public:
  virtual ~ISQLStatement() = default;
  virtual void GetDataContainer(IDataContainerPtr& container) = 0;
  virtual void GetSQLText(QString& text) = 0;
  virtual bool IsDataModification() = 0;
};

using ISQLStatementPtr = std::shared_ptr<ISQLStatement>;

class TSQLStatementImp : public ISQLStatement {
 public:
  TSQLStatementImp(const QString& text, bool isDataModification, const IDataContainerPtr& container)
      : FText(text), FDataContainer(container), FIsDataModification(isDataModification) {}
  void GetDataContainer(IDataContainerPtr& container) override { container = FDataContainer; }
  void GetSQLText(QString& text) override { text = FText; }
  bool IsDataModification() override { return FIsDataModification; }

 private:
  QString FText;
  IDataContainerPtr FDataContainer;
  bool FIsDataModification;
};

ISQLStatementPtr CreateSQLStatement(const QString& text, bool isDataModification,
                                    const IDataContainerPtr& container);
