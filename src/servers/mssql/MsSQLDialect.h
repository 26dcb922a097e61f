#pragma once
// The MS SQL Server plug-ins of the framework's generic parts, handed out by the class manager:
// the classified statement of a script and its parser (scripts cut at GO lines, statements
// classified by the T-SQL grammar), bracket quotes for names, the dictionary of MS SQL property
// captions, the caption of a connection, and the SELECT forms with which data grids and the
// comparison read a table (TOP paging, OFFSET/FETCH from 2012, key order terms that give the
// comparer's byte order).
//
// Threads: as the framework parts they plug into. Secrets: none.

#include "DBACoreDictionary.h"
#include "DBACoreIdentManager.h"
#include "DBAStatementParser.h"
#include "DataContainerImp.h"
#include "uServerCaptionBuilder.h"

// One classified statement of an MS SQL script: bracket quotes; CREATE/ALTER/DROP XML SCHEMA
// COLLECTION and TYPE statements resolve to the module's classes of those kinds (once they are
// registered).
class TMsStatement : public TMetaStatement {
  VG_CLASS(TMsStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  void GetOpenQuote(QString& text) override { text = QStringLiteral("["); }
  void GetCloseQuote(QString& text) override { text = QStringLiteral("]"); }
  TVGObjectClass GetObjectClass() override;
  // The framework's test, or the letters SELECT anywhere in the normalized text (any case): a
  // statement that starts with WITH, DECLARE or SET may return rows. A statement that returns none
  // is then opened and, failing that, executed.
  bool IsSelect() override;
  // DDL or data modification may still return rows (OUTPUT clauses, procedures).
  bool DetectsNonQueries() override { return false; }
};

class TDBAMsSQLStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAMsSQLStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;   // TMsStatement
  TGrammarClass GetGrammarClass() const override;           // TSAMsSQLGrammar
  TStatementParserClass GetSplitterClass() const override;  // TMsSQLStatementParser: GO lines
};

// "[" and "]" open and close MS SQL names.
class TMsIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TMsIdentManager, TDBACoreIdentManager)
 public:
  void InitQuoteChars() override;
};

class TMsDictionary : public TDBACoreDictionary {
  VG_CLASS(TMsDictionary, TDBACoreDictionary)
 public:
  // "Server".
  void GetHostTerm(QString& text) const override;
  // The MS SQL properties' captions (compared without regard to case); others the framework's.
  void GetPropertyCaption(const QString& name, QString& text) const override;
};

// With operating-system authentication the caption shows no login and ends with
// "(Windows authentication)".
class TMsSQLServerCaptionBuilder : public TServerCaptionBuilder {
  VG_CLASS(TMsSQLServerCaptionBuilder, TServerCaptionBuilder)
 public:
  using TServerCaptionBuilder::TServerCaptionBuilder;
  void BuildCaption(bool showLogin, bool showPort, QString& caption) const override;
};

// The comparison's terms for a key or compared column of an MS SQL type (type name in any case):
// text keys ordered by their UTF-16 units, "CAST(c AS nvarchar(max)) COLLATE Latin1_General_BIN2
// ASC" from 2005 (c COLLATE Latin1_General_BIN on 2000, c ASC on 7.0); uniqueidentifier keys by
// their text, "CAST(c AS char(36)) COLLATE Latin1_General_BIN2 ASC" (2005 on); every other column
// "c ASC". NULL sorts first on every version.
QString MsComparisonOrderTerm(const QString& quotedColumn, const QString& typeName, int majorVersion);
// uniqueidentifier read as "CAST(c AS char(36)) AS c"; datetime2, time and datetimeoffset as their
// text with every fraction digit, "CONVERT(nvarchar(40), c, 121) AS c"; every other column as it is.
QString MsComparisonSelectTerm(const QString& quotedColumn, const QString& typeName);

class TMsSQLDataContainerImp : public TDataContainerImp {
  VG_CLASS(TMsSQLDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  // Tables are emptied with DELETE.
  bool SupportsTruncate() override { return false; }
  bool SupportsPaging() override { return true; }
  // "SELECT TOP 0 * FROM t": the columns, no row.
  void GetStructureSelect(const QString& table, QString& text) override;
  // "SELECT TOP <offset + count> * FROM t": the reader skips the rows before the offset.
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  // From 2012 with order fields "SELECT * FROM t ORDER BY f OFFSET o ROWS FETCH NEXT n ROWS ONLY";
  // otherwise the TOP form.
  void GetOrderedPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                             const QStringList& orderFields, QString& text) override;
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;

 private:
  int MajorVersion() const;
};
