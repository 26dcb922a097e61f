#pragma once
// MariaDB and Firebird source tables of kinds a comparison must read exactly, each with the DB2
// stand-in target it is compared with and the rows that target holds once synchronized: a
// system-versioned table keyed by bytes that are no UTF-8 with BIT(64) values past the signed
// range; a table whose name differs from another's only in case; a Firebird table with a CHAR key
// holding a tab, a computed column with a scale and text of character set NONE in a legacy code
// page (read over a connection of client character set NONE, whose bytes read as Latin-1: the
// test server has no character sets beyond the built-in ones).

#include <QList>
#include <QString>
#include <QStringList>

struct TSourceKindCase {
  // The source: the statements that make it, the tables to drop at the end (quoted; MariaDB
  // only), the table compared, and the client character set its connection must name (empty for
  // the default).
  QStringList SourceStatements;
  QStringList DropAtEnd;
  QString SourceTable;
  QString ClientEncoding;
  // The target: its statements, its table, the counts of the first comparison (source only,
  // target only, different), the query of its rows (one text each) and the rows it holds after
  // the synchronization.
  QStringList TargetStatements;
  QString TargetTable;
  QList<int> FirstCounts;
  QString RowsQuery;
  QStringList Converged;
};

inline TSourceKindCase VersionedBinaryBitsCase() {
  return {
      {QStringLiteral(
           "CREATE TABLE VBITS (K VARBINARY(8) NOT NULL PRIMARY KEY, B BIT(64)) WITH SYSTEM VERSIONING"),
       QStringLiteral("INSERT INTO VBITS VALUES (x'80', b'%1'), (x'ff', 0), (x'41', 5), (x'4180', b'1%2'),"
                      " (x'', NULL)")
           .arg(QString(64, u'1'), QString(63, u'0'))},
      {QStringLiteral("VBITS")},
      QStringLiteral("VBITS"),
      QString(),
      {QStringLiteral("CREATE TABLE \"VBITS\" (\"K\" public.BLOB NOT NULL PRIMARY KEY, \"B\" DECIMAL(20,0))"),
       QStringLiteral("INSERT INTO \"VBITS\" VALUES ('\\x41', 5), ('\\xff', 1), ('\\x00', 7)")},
      QStringLiteral("VBITS"),
      {3, 1, 1},
      QStringLiteral(
          "SELECT concat_ws('|', encode(\"K\", 'hex'), \"B\") FROM \"CMP_PAIRS\".\"VBITS\" ORDER BY \"K\""),
      {QString(), QStringLiteral("41|5"), QStringLiteral("4180|9223372036854775808"),
       QStringLiteral("80|18446744073709551615"), QStringLiteral("ff|0")}};
}

inline TSourceKindCase MixedCaseNameCase() {
  return {
      {QStringLiteral("CREATE TABLE `AuCase` (ID INT PRIMARY KEY, NOTE VARCHAR(10))"),
       QStringLiteral("CREATE TABLE `aucase` (ID INT PRIMARY KEY, NOTE VARCHAR(10))"),
       QStringLiteral("INSERT INTO `AuCase` VALUES (1, 'mixed'), (3, 'mixed')"),
       QStringLiteral("INSERT INTO `aucase` VALUES (1, 'lower'), (2, 'lower')")},
      {QStringLiteral("`AuCase`"), QStringLiteral("`aucase`")},
      QStringLiteral("AuCase"),
      QString(),
      {QStringLiteral("CREATE TABLE \"AUCASE\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NOTE\" VARCHAR(10))"),
       QStringLiteral("INSERT INTO \"AUCASE\" VALUES (1, 'lower'), (2, 'lower')")},
      QStringLiteral("AUCASE"),
      {1, 1, 1},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"NOTE\") FROM \"CMP_PAIRS\".\"AUCASE\" ORDER BY \"ID\""),
      {QStringLiteral("1|mixed"), QStringLiteral("3|mixed")}};
}

inline TSourceKindCase FirebirdCharScaledNoneCase() {
  return {{QStringLiteral("CREATE TABLE FBSRC (K CHAR(5) NOT NULL PRIMARY KEY, A NUMERIC(10,2),"
                          " Q COMPUTED BY (A / 4), V VARCHAR(10) CHARACTER SET NONE)"),
           QStringLiteral("INSERT INTO FBSRC VALUES ('ab', 1.25, 'x')"),
           QStringLiteral("INSERT INTO FBSRC VALUES ('ab' || ASCII_CHAR(9), 2.50, x'E9')"),
           QStringLiteral("INSERT INTO FBSRC VALUES ('a', 3.00, NULL)"),
           QStringLiteral("INSERT INTO FBSRC VALUES ('abc', 0.10, x'E8')")},
          {},
          QStringLiteral("FBSRC"),
          QStringLiteral("NONE"),
          {QStringLiteral("CREATE TABLE \"FBSRC\" (\"K\" CHAR(5) NOT NULL PRIMARY KEY, \"Q\" DECIMAL(12,2),"
                          " \"V\" VARCHAR(10))"),
           QStringLiteral(
               "INSERT INTO \"FBSRC\" VALUES ('ab', 0.31, 'x'), ('zz', 1, 'gone'), ('a', 0.75, 'old')")},
          QStringLiteral("FBSRC"),
          {2, 1, 1},
          QStringLiteral("SELECT concat_ws('|', \"K\", \"Q\", \"V\") FROM \"CMP_PAIRS\".\"FBSRC\""
                         " ORDER BY convert_to(rtrim(\"K\"), 'UTF8')"),
          {QStringLiteral("a    |0.75"), QStringLiteral("ab   |0.31|x"), QString::fromUtf8("ab\t  |0.62|é"),
           QString::fromUtf8("abc  |0.02|è")}};
}
