#pragma once
// The SQL dialect of DB2 as the DB2 database root answers it to every DB2 class, script generator
// and statement generator: when and how names are quoted, the statement terminator "@", line and
// block comments, the built-in data-type names, COMMENT ON statements and the token an error
// message points at.
//
// Quoting: a name is left as it is when it is "PUBLIC", empty or already in double quotes;
// otherwise it is quoted (double quotes, inner ones doubled) when it is a DB2 reserved word,
// data-type name or function name (compared without regard to case), when its first character is
// not A-Z or "_", or when a later one is not A-Z, 0-9 or "_" (any lower-case letter forces
// quotes: DB2 folds unquoted names to upper case).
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
  static bool NeedsQuoting(const QString& name);
  // The name, quoted when it needs it (see above).
  static QString QuoteName(const QString& name);
  // Each dot-separated part unquoted and quoted again by QuoteName; dots inside quotes stay.
  static QString QuoteQualifiedName(const QString& name);
  // The name without its enclosing double quotes, inner doubled quotes made single.
  static QString UnquoteName(const QString& name);
  // The text in single quotes, each "'" doubled.
  static QString QuoteString(const QString& text);

  static QString StatementTerminator() { return QStringLiteral("@"); }
  static QString LineComment() { return QStringLiteral("--"); }
  static bool SupportsBlockComments(int packedVersion) { return packedVersion >= 9000000; }
  static QString BlockCommentStart(int packedVersion);
  static QString BlockCommentEnd(int packedVersion);

  // Appends the built-in type names, "XML" last from 9.0 on.
  static void GetDataTypeNames(int packedVersion, QStringList& list);

  // "COMMENT ON <keyword> <sqlName>\r\n  IS '<comment>'@", the comment's quotes doubled. The SQL
  // name is passed already quoted.
  static QString CommentStatement(const QString& typeKeyword, const QString& sqlName, const QString& comment);

  // The name an error message points at: the text in double quotes before " is an undefined
  // name", else before " is not valid in the context where it is used", else after "An
  // unexpected token "; greedy (from the first double quote of the message to the one before
  // the words). Empty when none matches.
  static QString ErrorToken(const QString& message);
};
