#pragma once
// The Oracle words of the user interface (TOraDictionary) and the statements that read and empty
// an Oracle table or view (TOracleDataContainerImp).
//
// The editable reads put the row address (ROWID) first so that a data grid can write rows back.
// A paged read limits the result through ROWNUM to the first offset + count rows and does not skip
// the first offset rows itself: whoever reads a page from it skips them (PagedSelectLeadingRows).
// The data pages of Oracle tables and views do not use it: they read a page cut on the server
// (GetOraPageSelect in OraObjects.h).
//
// Threads: none of their own; texts only. Secrets: none.

#include "DBACoreDictionary.h"
#include "DataContainerImp.h"

class TOraDictionary : public TDBACoreDictionary {
  VG_CLASS(TOraDictionary, TDBACoreDictionary)
 public:
  TOraDictionary() = default;
  void GetDataLoaderDescription(QString& text) const override;
  // "Export".
  void GetBackupTerm(QString& text) const override;
  // "Database group".
  void GetHostTerm(QString& text) const override;
  // The host term.
  void GetServerTerm(QString& text) const override { GetHostTerm(text); }
  void GetServersTerm(QString& text) const override;
  void GetDebuggerTerm(QString& text) const override;
  void GetDataLoaderTerm(QString& text) const override;
  void GetOSAuthenticationTerm(QString& text) const override;
};

class TOracleDataContainerImp : public TDataContainerImp {
  VG_CLASS(TOracleDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;

  // Tables are emptied with DELETE, never truncated.
  bool SupportsTruncate() override { return false; }
  bool SupportsPaging() override { return true; }
  // "select t.rowid, t.* from t where RowNum<=offset+count": the first offset + count rows.
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  // "SELECT ROWID, T.* FROM t T".
  void GetSelectAll(const QString& table, QString& text) override;
  // Editable: the paged read; else "select * from t where RowNum<=offset+count".
  void GetFirstRowsSelect(const QString& table, qint64 offset, qint64 rowCount, bool editable,
                          QString& text) override;
  // Editable: GetSelectAll; else "SELECT * FROM t".
  void GetSelectAllEx(const QString& table, bool editable, QString& text) override;
  // The comparer's key order: NULL first, then texts by the bytes of their UTF-8 form (whatever
  // the session's NLS_SORT and the column's character set), other types in the server's own
  // order. The column is named with its table so that the select list's alias of the same name
  // (a value turned into text) is not what is ordered.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
  // Values the driver would hand over inexactly arrive as text: NUMBER and FLOAT with every digit
  // (never a double), DATE with its time, TIMESTAMP with every fraction digit and its zone.
  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
  // The rows at the head of a paged read's result that come before the page: all offset rows.
  static qint64 PagedSelectLeadingRows(qint64 offset) { return offset; }
};
