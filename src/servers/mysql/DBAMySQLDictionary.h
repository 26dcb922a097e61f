#pragma once
// Small MySQL specialisations the class manager hands to the framework: the dictionary of MySQL
// words (TMyDictionary), the statement class and the statement parser of the script tools
// (TMyStatement, TDBAMySQLStatementParser), the identifier manager that quotes names in back
// quotes (TMyidentManager), and the checker that the column pairs of a new foreign key fit
// (TMySQLForeignKeyChecker).

#include "DBACoreDictionary.h"
#include "DBACoreIdentManager.h"
#include "DBAStatementParser.h"
#include "uForeignKeyChecker.h"

#include <vector>

inline const QString sMyFKSizeAndSign = QStringLiteral(
    "Columns %1 in the foreign key and %2 in the referenced key must have the same size and sign.");
inline const QString sMyFKCharsetAndCollation = QStringLiteral(
    "Columns %1 in the foreign key and %2 in the referenced key must have the same character set and "
    "collation.");
inline const QString sMyFKSimilarTypes = QStringLiteral(
    "Columns %1 in the foreign key and %2 in the referenced key must have similar data types.");

class TMyDictionary : public TDBACoreDictionary {
  VG_CLASS(TMyDictionary, TDBACoreDictionary)
 public:
  // "LOAD DATA INFILE command".
  void GetDataLoaderTerm(QString& text) const override;
  // "The LOAD DATA INFILE statement reads rows from a text file into a table."
  void GetDataLoaderDescription(QString& text) const override;
  // What the owner of a MySQL object is called: "Definer".
  void GetOwnerTerm(QString& text) const override;
};

// A statement of a MySQL script: names in back quotes.
class TMyStatement : public TMetaStatement {
  VG_CLASS(TMyStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  void GetOpenQuote(QString& text) override { text = QStringLiteral("`"); }
};

// The statement parser of MySQL scripts: the script cut by the MySQL splitter (DELIMITER
// commands, "--" comments only before a blank) through the shared splitting step, each statement
// classified with the MySQL grammar.
class TDBAMySQLStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAMySQLStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;
  TGrammarClass GetGrammarClass() const override;
  TStatementParserClass GetSplitterClass() const override;  // TMySQLStatementParser
};

// Back quotes open and close MySQL names.
class TMyidentManager : public TDBACoreIdentManager {
  VG_CLASS(TMyidentManager, TDBACoreIdentManager)
 public:
  void InitQuoteChars() override;
};

// What the foreign-key check compares of one column's data type.
struct TMyKeyColumnType {
  QString ColumnName;
  QString TypeName;
  bool IsInteger = false;
  bool IsCharacter = false;
  // The declared size (INT(11) has 11).
  int Size = 0;
  bool Unsigned = false;
  // The server has character sets (a MySQL server of 4.1 or later).
  bool SupportsCharsets = false;
  QString Collation;
};

// One part of a foreign key: the part object, its column's type and the referenced column's.
struct TMyKeyPartColumns {
  TCoreObject* Part = nullptr;
  TMyKeyColumnType Column;
  TMyKeyColumnType Referenced;
};

// Checks that each column of a new foreign key fits the column it references, as the server
// demands: integers of the same size and sign, texts of the same character set and collation,
// other columns of the same type.
class TMySQLForeignKeyChecker : public TForeignKeyChecker {
  VG_CLASS(TMySQLForeignKeyChecker, TForeignKeyChecker)
 public:
  using TForeignKeyChecker::TForeignKeyChecker;
  // The inherited check, then every part of GetPartColumns through CheckPart; False when any
  // part misfits (each one is reported).
  bool Check() override;
  // Compares the pair; a misfit becomes the last error and goes to the incompatibility event
  // with the part. True when they fit.
  bool CheckPart(const TMyKeyPartColumns& part);
  // The message of the last misfit; empty when none was found.
  const QString& GetLastError() const { return FLastError; }

 protected:
  // The parts of the key (GetForeignKey) with the types of their column and of the referenced
  // column; a part whose column or referenced column the tables lack has nothing to compare and
  // is left out.
  virtual void GetPartColumns(std::vector<TMyKeyPartColumns>& parts);

 private:
  QString FLastError;
};
