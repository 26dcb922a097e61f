#pragma once
// The statements that read or empty the data of a table or view, per server kind. Each server
// module gives a subclass through the class manager; the base gives generic SQL. Table names
// reach these operations already quoted in the dialect (qualified where needed): the texts here
// never quote names themselves.

#include "uObject.h"
#include "uSelectQueryBuilder.h"

#include <QString>
#include <QStringList>

#include <memory>

class TVGVersion;
class TMetaField;
class TDataContainerImp;
using TDataContainerImpClass = TMetaClass<TDataContainerImp, const TVGVersion*>;

// How a backslash inside a quoted text of a dialect reads: as itself (standard SQL), as an escape
// of the next character in every quoted text but a quoted name (MySQL), or only in E'...' strings
// (PostgreSQL).
enum class TBackslashEscapes { None, AllStrings, EscapeStrings };

class TDataContainerImp : public TObject {
  VG_CLASS(TDataContainerImp, TObject)
 public:
  // The server version is not owned; it may be null.
  explicit TDataContainerImp(const TVGVersion* serverVersion);
  ~TDataContainerImp() override;

  const TVGVersion* GetServerVersion() const { return FServerVersion; }

  virtual bool SupportsTruncate() { return false; }
  virtual bool SupportsTruncateCascade() { return SupportsTruncate(); }
  virtual TSelectQueryBuilderClass GetSelectQueryBuilderClass();
  // Empty: no paging in the base (callers ask SupportsPaging first).
  virtual void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text);
  // "TRUNCATE TABLE t" (with " CASCADE" when asked and SupportsTruncateCascade) when useTruncate is
  // set, else "DELETE FROM t".
  virtual void GetClearStatement(const QString& table, bool cascade, bool useTruncate, QString& text);
  virtual bool SupportsPaging() { return false; }
  // "SELECT * FROM t".
  virtual void GetSelectAll(const QString& table, QString& text);
  // "SELECT * FROM t WHERE 1 = 0": every column, no row.
  virtual void GetStructureSelect(const QString& table, QString& text);
  // GetPagedSelect; the order fields are not used in the base.
  virtual void GetOrderedPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                     const QStringList& orderFields, QString& text);
  virtual void GetFirstRowsSelect(const QString& table, qint64 offset, qint64 rowCount, bool paged,
                                  QString& text);
  virtual void GetSelectAllEx(const QString& table, bool editable, QString& text);

  // The emptying statement of a table: truncation when the server supports it.
  void GetEmptyTableStatement(const QString& table, bool cascade, QString& text);
  // The emptying statement of a view: always DELETE.
  void GetEmptyViewStatement(const QString& table, bool cascade, QString& text);
  bool TableSupportsPaging() { return SupportsPaging(); }
  bool ViewSupportsPaging() { return SupportsPaging(); }
  void GetTableSelectAll(const QString& table, QString& text) { GetSelectAll(table, text); }
  void GetViewSelectAll(const QString& table, QString& text) { GetSelectAll(table, text); }
  void GetTableStructureSelect(const QString& table, QString& text) { GetStructureSelect(table, text); }
  void GetViewStructureSelect(const QString& table, QString& text) { GetStructureSelect(table, text); }
  // "SELECT fields FROM table [WHERE (where)] ORDER BY order": every column for no fields; the WHERE
  // clause only when the text is not blank. An empty order raises EArgumentIsEmptyError.
  QString GetOrderedSelect(const QString& table, const QStringList& fields, const TOrderStrings& order,
                           const QString& where);
  QString GetTableOrderedSelect(const QString& table, const QStringList& fields, const TOrderStrings& order,
                                const QString& where) {
    return GetOrderedSelect(table, fields, order, where);
  }
  QString GetViewOrderedSelect(const QString& table, const QStringList& fields, const TOrderStrings& order,
                               const QString& where) {
    return GetOrderedSelect(table, fields, order, where);
  }
  // The ORDER BY term that makes this server return a comparison key column in the comparer's one
  // order: text by the bytes of its UTF-8 (a proper prefix first), numbers by value, date-times by
  // instant, binary by bytes, NULL before every value. The column name arrives quoted. The base
  // gives the quoted name ascending; a server whose default collation or NULL placement differs
  // says more (a binary collation on text keys, NULLS FIRST).
  virtual TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field);
  // The select-list term that reads a compared column with every digit the column holds, named
  // as the column (the quoted name arrives). The base gives the quoted name; a server whose
  // result text drops digits of a kind says more.
  virtual QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field);
  // How the dialect reads a backslash in a quoted text (the check of a pair's filter reads it so).
  virtual TBackslashEscapes GetBackslashEscapes() { return TBackslashEscapes::None; }
  // An instance of GetSelectQueryBuilderClass.
  std::unique_ptr<TSelectQueryBuilder> CreateSelectQueryBuilder();

 private:
  const TVGVersion* FServerVersion;
};
