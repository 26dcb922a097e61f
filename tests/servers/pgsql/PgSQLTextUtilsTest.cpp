// The PostgreSQL module's text routines and data paging: the simple layout of SELECT texts, the
// escaping of literals, the conversion of catalog numbers and the statements of the data grids.

#include <gtest/gtest.h>

#include "PgSQLDataContainerImp.h"
#include "PgSQLTextUtils.h"
#include "QStringPrinter.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The routine under test hands its result back through the last parameter; returning it here lets
// a case compare in one expression. At the default of 80 columns no table case below is long
// enough to be broken for length, so those cases see clause breaks only.
QString Wrap(const QString& text, int width = 80) {
  QString result;
  WrapSelectText(text, width, result);
  return result;
}

// Each laid-out query ends in a line break even where the source had none, while text without a
// clause is just trimmed and gets no line end.
TEST(PgSelectLayout, ClausesStartLinesAndSubSelectsAreIndented) {
  const struct {
    const char* text;
    const char* laidOut;
  } cases[] = {
      {" SELECT a, b FROM t WHERE a > 1 ORDER BY b;",
       "SELECT a, b\r\nFROM t\r\nWHERE a > 1\r\nORDER BY b;\r\n"},
      {"select a from t group   by a having count(*) > 1 limit 5 offset 2",
       "select a\r\nfrom t\r\ngroup by a\r\nhaving count(*) > 1\r\nlimit 5\r\noffset 2\r\n"},
      {"SELECT a FROM t UNION SELECT b FROM u", "SELECT a\r\nFROM t\r\nUNION\r\nSELECT b\r\nFROM u\r\n"},
      {"SELECT a FROM (SELECT b FROM u WHERE c = 1) s",
       "SELECT a\r\nFROM (\r\n    SELECT b\r\n    FROM u\r\n    WHERE c = 1\r\n    ) s\r\n"},
      {"SELECT a FROM t FOR UPDATE", "SELECT a\r\nFROM t\r\nFOR UPDATE\r\n"},
      // Keywords inside names and literals are no clause: the text keeps every character.
      {"SELECT my_from, \"where x\", 'select from' AS \"Order\" FROM t",
       "SELECT my_from, \"where x\", 'select from' AS \"Order\"\r\nFROM t\r\n"},
      {"  not a query  ", "not a query"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Wrap(QString::fromLatin1(c.text)), QString::fromLatin1(c.laidOut)) << c.text;
}

TEST(PgSelectLayout, NestingRaisesDepthAndWidth) {
  // The caller starts the depth at 1 for the outer SELECT and the routine raises it once per
  // nested level, so three SELECTs leave 3.
  int depth = 1;
  QString result;
  FormatSelectClauses(QStringLiteral("SELECT a FROM (SELECT b FROM (SELECT c FROM v) x) y"), false, depth,
                      result);
  EXPECT_EQ(depth, 3);
  // Eight blanks are two levels of four: the outermost SELECT has no indent, the innermost sits
  // two levels down.
  EXPECT_TRUE(result.contains(QStringLiteral("\r\n        SELECT c\r\n        FROM v")))
      << result.toStdString();
  // Width 5 is raised to 3 * 4 + 5: the innermost clauses still fit without being broken.
  const QString narrow = Wrap(QStringLiteral("SELECT a FROM (SELECT b FROM (SELECT c FROM v) x) y"), 5);
  EXPECT_TRUE(narrow.contains(QStringLiteral("        SELECT c\r\n"))) << narrow.toStdString();
}

TEST(PgSelectLayout, LongLinesBreakAtBlanksOutsideQuotes) {
  // With its quotes the literal is 73 characters, so behind a four-blank indent it takes 77
  // columns and can stay whole within 80.
  const QString literal =
      QStringLiteral("'a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9'");
  const QString text = QStringLiteral("SELECT first_column_name, second_column_name, ") + literal +
                       QStringLiteral(" AS letters, third_column_name FROM t");
  const QString result = Wrap(text);
  const QStringList lines = result.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3) << result.toStdString();
  for (const QString& line : lines) EXPECT_LE(line.size(), 88) << line.toStdString();
  EXPECT_TRUE(result.contains(literal)) << "the literal stays whole: " << result.toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("    "))) << "continuation lines are indented";
  // Wrapping may change white space only, so both texts must be equal once all of it is removed.
  EXPECT_EQ(QString(result).remove(QRegularExpression(QStringLiteral("\\s+"))),
            QString(text).remove(QRegularExpression(QStringLiteral("\\s+"))));
}

TEST(PgTextRoutines, WordsLiteralsAndNumbers) {
  int end = -1;
  QString word;
  ReadNextWord(QStringLiteral("  \tBY x"), end, word);
  EXPECT_EQ(word, QStringLiteral("BY"));
  // The end is the index just past the word: two blanks and a tab fill 0 to 2, BY fills 3 and 4,
  // giving 5.
  EXPECT_EQ(end, 5);
  ReadNextWord(QStringLiteral(" (x"), end, word);
  EXPECT_EQ(word, QString());
  // A bracket is no word, so the word is emptied and the end goes to 0, replacing the 5 of the
  // call before.
  EXPECT_EQ(end, 0);

  QString escaped;
  EscapePgStringLiteral(QStringLiteral("it's C:\\dir"), escaped);
  EXPECT_EQ(escaped, QStringLiteral("it''s C:\\\\dir"));

  // The server writes "." whatever the client's locale.
  const QLocale before;
  // German writes a decimal comma. The default locale is shared by the whole process, so it is put
  // back right after the check.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(PgFloatTextToInt64(QStringLiteral("1234.6")), 1235);
  QLocale::setDefault(before);
  // The exponent form must be read too, and the value is beyond a 32-bit integer.
  EXPECT_EQ(PgFloatTextToInt64(QStringLiteral("3e+09")), 3000000000LL);
  EXPECT_EQ(PgFloatTextToInt64(QStringLiteral("-1")), -1);
  EXPECT_EQ(PgFloatTextToInt64(QStringLiteral("n/a")), 0);
  EXPECT_EQ(GetSelectClauseKeyword(9), QStringLiteral("FOR UPDATE"));
  EXPECT_EQ(GetSelectClauseKeyword(13), QString());
}

TEST(PgDataContainer, PagesAndStructure) {
  TPgSQLDataContainerImp imp(nullptr);
  QString text;
  imp.GetPagedSelect(QStringLiteral("sales.\"Orders\""), 200, 100, text);
  // The offset is passed before the page size, but the text names the limit first.
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM sales.\"Orders\" LIMIT 100 OFFSET 200"));
  imp.GetStructureSelect(QStringLiteral("t"), text);
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM t LIMIT 0"));
  EXPECT_TRUE(imp.SupportsPaging());
  imp.GetEmptyTableStatement(QStringLiteral("t"), false, text);
  EXPECT_EQ(text, QStringLiteral("TRUNCATE TABLE t"));
}

}  // namespace
