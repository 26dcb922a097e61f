#pragma once
// The DB2 dialect's own knowledge, which the DB2 database root answers through the kernel's
// dialect services (TDB2Database): the reserved words, data-type names and function names that
// force quotes, the server versions with block comments and the XML type, and the token an error
// message points at. Quoting, comments and COMMENT ON statements themselves are the kernel's
// (TMetaDatabase), so every path quotes a name the same way.
//
// Versions are packed major*1000000 + minor*10000; 9.0 is the threshold of block comments and
// the XML type.

#include <QString>
#include <QStringList>

class TDB2SQLDialect {
 public:
  // The word lists of the module, as the class manager publishes them (comma-separated).
  static const QString& ReservedWordsText();
  static const QString& DataTypeNamesText();
  static const QString& FunctionNamesText();

  // Whether the word is in one of the three lists, without regard to case.
  static bool IsKeyword(const QString& word);

  static bool SupportsBlockComments(int packedVersion) { return packedVersion >= 9000000; }

  // Appends the built-in type names, "XML" last from 9.0 on.
  static void GetDataTypeNames(int packedVersion, QStringList& list);

  // The name an error message points at: the text in double quotes before " is an undefined
  // name", else before " is not valid in the context where it is used", else after "An
  // unexpected token "; greedy (from the first double quote of the message to the one before
  // the words). Empty when none matches.
  static QString ErrorToken(const QString& message);
};
