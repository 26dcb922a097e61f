// DB2 literals of the values a plain quoted constant cannot carry: line breaks inside a text (the
// command line processor reads a script line by line), texts and binary values longer than DB2's
// longest constant, and binary floats DB2 has no value for. Each form is checked as exact text,
// then run on the DB2 stand-in and read back byte for byte.

#include "DB2ExtractImp.h"
#include "DB2StandIn.h"
#include "uDataExtractor.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The longest string constant DB2 takes, in bytes.
constexpr qsizetype kConstantBytes = 32672;

// Splits a script into statements the way a line-reading command line processor run with -td@
// does: a statement ends with the first line that ends with the terminator; "--" lines are
// comments.
QStringList StatementsOfScript(const QString& script) {
  QStringList statements;
  QString current;
  for (const QString& line : script.split(QStringLiteral("\r\n"))) {
    if (current.isEmpty() && (line.isEmpty() || line.startsWith(QStringLiteral("--")))) continue;
    current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    if (line.endsWith(u'@')) {
      current.chop(1);
      statements.append(current);
      current.clear();
    }
  }
  if (!current.isEmpty()) statements.append(current);
  return statements;
}

// The byte length of the longest quoted constant in a literal.
qsizetype LongestConstant(const QString& literal) {
  qsizetype longest = 0;
  qsizetype start = -1;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    if (literal[i] != u'\'') continue;
    if (start < 0) {
      start = i;
    } else if (i + 1 < literal.size() && literal[i + 1] == u'\'') {
      ++i;  // a doubled quote inside the constant
    } else {
      longest = std::max(longest, literal.mid(start + 1, i - start - 1).toUtf8().size());
      start = -1;
    }
  }
  return longest;
}

}  // namespace

TEST(DB2LiteralForm, LineBreaksAreWrittenAsCharactersNotAsLinesOfTheScript) {
  TDB2ExtractImp imp(nullptr, nullptr);
  const struct {
    QString value;
    QString literal;
  } cases[] = {
      {"plain", "'plain'"},
      {"a\r\nb", "'a' || CHR(13) || CHR(10) || 'b'"},
      {"\nx'y\r", "CHR(10) || 'x''y' || CHR(13)"},
      {"mail@\r\n-- not a comment\n@",
       "'mail@' || CHR(13) || CHR(10) || '-- not a comment' || CHR(10) || '@'"},
      {"\n", "CHR(10)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(imp.FormatWideString(c.value), c.literal) << c.value.toStdString();
    EXPECT_EQ(imp.FormatMemo(c.value), c.literal) << c.value.toStdString();
  }

  // Through the script writer: every value lands in the statement it belongs to, and each
  // statement runs on the stand-in to store its value exactly.
  TDataSet data;
  TField* id = CreateFieldOfType(&data, ftInteger, "ID", QString(), true);
  TField* text = CreateFieldOfType(&data, ftWideString, "T", QString(), true);
  TField* memo = CreateFieldOfType(&data, ftWideMemo, "C", QString(), true);
  data.Open();
  for (int n = 0; n < int(std::size(cases)); ++n) {
    data.Append();
    id->SetAsInteger(n + 1);
    text->SetAsString(cases[n].value);
    memo->SetAsString(cases[n].value + QStringLiteral("@"));
    data.Post();
  }
  data.First();
  TDatasetExtractSource source(&data, int(std::size(cases)));
  source.AddColumn("ID", ftInteger, imp.QuoteIdentifier("ID"), true);
  source.AddColumn("T", ftWideString, imp.QuoteIdentifier("T"), false);
  source.AddColumn("C", ftWideMemo, imp.QuoteIdentifier("C"), false);
  TInsertDataDumper dumper(&imp);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TDMLDataExtractorEx writer(&dumper, &buffer, teUTF8, nullptr);
  writer.Dump(&source, "\"HR\".\"LINES\"");
  const QStringList statements = StatementsOfScript(QString::fromUtf8(buffer.data()));
  ASSERT_EQ(statements.size(), int(std::size(cases))) << buffer.data().toStdString();
  EXPECT_EQ(
      statements[1],
      "INSERT INTO \"HR\".\"LINES\" (\"ID\", \"T\", \"C\") VALUES (2, 'a' || CHR(13) || CHR(10) || 'b', "
      "'a' || CHR(13) || CHR(10) || 'b@')");

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"LINES\"");
  connection->ExecSQL(
      "CREATE TABLE \"HR\".\"LINES\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"T\" VARCHAR(100), \"C\" CLOB)");
  for (int n = 0; n < int(std::size(cases)); ++n) EXPECT_EQ(connection->ExecSQL(statements[n]), 1);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL("SELECT \"T\", \"C\" FROM \"HR\".\"LINES\" ORDER BY \"ID\"");
  query->Open();
  for (const auto& c : cases) {
    ASSERT_FALSE(query->GetEof());
    EXPECT_EQ(query->GetFieldValue(0).toString(), c.value);
    EXPECT_EQ(query->GetFieldValue(1).toString(), c.value + QStringLiteral("@"));
    query->Next();
  }
  query->Close();
  connection->ExecSQL("DROP TABLE \"HR\".\"LINES\"");
}

TEST(DB2LiteralForm, ValuesLongerThanOneConstantAreJoinedFromPieces) {
  TDB2ExtractImp imp(nullptr, nullptr);
  // Exactly one constant long: still one plain constant.
  const QString fits(kConstantBytes, u'x');
  EXPECT_EQ(imp.FormatMemo(fits), "'" + fits + "'");

  // ASCII with quotes, three-byte characters with a line break, and characters outside the basic
  // plane (never cut between their two halves), each past the limit.
  QString quotes;
  for (int i = 0; i < 20000; ++i) quotes += QStringLiteral("a'");
  QString wide = QString(12000, QChar(0x65E5)) + u'\n' + QString(12000, QChar(0x672C));
  QString astral;
  for (int i = 0; i < 9000; ++i) astral += QString::fromUtf8("\xF0\x9F\x98\x80");
  astral.prepend(u'z');
  const QString texts[] = {quotes, wide, astral};
  for (const QString& text : texts) {
    const QString literal = imp.FormatMemo(text);
    EXPECT_TRUE(literal.startsWith(QStringLiteral("CAST('"))) << literal.left(40).toStdString();
    EXPECT_LE(LongestConstant(literal), kConstantBytes);
    EXPECT_FALSE(literal.contains(u'\n'));
  }
  // A binary value: pieces of BLOBs, each within the constant's limit in hexadecimal digits.
  QByteArray bytes;
  for (int i = 0; i < 40000; ++i) bytes.append(char(i % 256));
  const QString binary = imp.FormatBinary(bytes);
  const QStringList pieces = binary.split(QStringLiteral(" || "));
  ASSERT_EQ(pieces.size(), 3);
  for (const QString& piece : pieces) {
    EXPECT_TRUE(piece.startsWith(QStringLiteral("CAST(X'")) && piece.endsWith(QStringLiteral("' AS BLOB)")));
    EXPECT_LE(piece.size() - int(strlen("CAST(X'' AS BLOB)")), kConstantBytes);
  }

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"LONGS\"");
  connection->ExecSQL(
      "CREATE TABLE \"HR\".\"LONGS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"C\" CLOB, \"B\" BLOB)");
  for (int n = 0; n < int(std::size(texts)); ++n)
    EXPECT_EQ(connection->ExecSQL(QStringLiteral("INSERT INTO \"HR\".\"LONGS\" VALUES (%1, %2, %3)")
                                      .arg(n + 1)
                                      .arg(imp.FormatMemo(texts[n]), binary)),
              1);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL("SELECT \"C\", \"B\" FROM \"HR\".\"LONGS\" ORDER BY \"ID\"");
  query->Open();
  for (const QString& text : texts) {
    ASSERT_FALSE(query->GetEof());
    EXPECT_TRUE(query->GetFieldValue(0).toString() == text);
    EXPECT_TRUE(query->GetFieldValue(1).toByteArray() == bytes);
    query->Next();
  }
  query->Close();
  connection->ExecSQL("DROP TABLE \"HR\".\"LONGS\"");
}

TEST(DB2LiteralForm, AValueNoDB2StatementCanHoldIsRefused) {
  TDB2ExtractImp imp(nullptr, nullptr);
  const qsizetype limit = TDB2ExtractImp::MaxStatementBytes;
  EXPECT_NO_THROW(imp.FormatBinary(QByteArray(limit / 2, 'x')));
  try {
    imp.FormatMemo(QString(limit / 2 + 1, QChar(0x00E9)));  // two bytes each
    ADD_FAILURE() << "an overlong text was written";
  } catch (const EDMLGenerationError& error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("A value of 2097154 bytes cannot be written as a DB2 literal: a "
                             "DB2 statement holds at most 2097152 bytes"));
  }
  EXPECT_THROW(imp.FormatBinary(QByteArray(limit / 2 + 1, 'x')), EDMLGenerationError);
}

// DB2 reads a numeric constant with an exponent as a DOUBLE: a decimal is written in plain digits.
TEST(DB2LiteralForm, DecimalsInExponentFormAreWrittenInPlainDigits) {
  TDB2ExtractImp imp(nullptr, nullptr);
  const struct {
    const char* text;
    const char* literal;
  } cases[] = {
      {"1.1E0", "1.1"},
      {"-1.2345678901234567890123456789E+10", "-12345678901.234567890123456789"},
      {"5e-3", "0.005"},
      {"+.5E-1", "0.05"},
      {"1e25", "10000000000000000000000000"},
      {"1.50E1", "15.0"},
      {"0.0001234E2", "0.01234"},
      {"0E5", "0"},
      {"12345678901234567890123456789.01", "12345678901234567890123456789.01"},
      {"NaN", "'NaN'"},
  };
  for (const auto& c : cases) EXPECT_EQ(imp.FormatDecimal(c.text), c.literal) << c.text;
  EXPECT_THROW(imp.FormatDecimal("1E100000"), EConvertError);
}

TEST(DB2LiteralForm, FloatsWithoutADB2ValueAreRefused) {
  TDB2ExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.FormatFloat(-0.1234567890123456789), "-0.12345678901234568");
  EXPECT_EQ(imp.FormatFloat(1.7976931348623157e308), "1.7976931348623157e+308");
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    try {
      imp.FormatFloat(value);
      ADD_FAILURE() << value << " was written";
    } catch (const EConvertError& error) {
      EXPECT_TRUE(error.Message().contains(QStringLiteral("DB2 DOUBLE and REAL hold no NaN or infinity")))
          << error.Message().toStdString();
    }
  }
}
