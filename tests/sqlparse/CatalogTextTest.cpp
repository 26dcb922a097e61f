/*
 * Checks the free functions that split, quote, lay out and format catalog text, and two predicates
 * over data fields and query parameters. Literal inputs go straight in and the whole result is
 * compared, so a change in letter case, spacing or line ends fails a test. The tests share no
 * state and can run in any order.
 */
#include "QStringPrinter.h"
#include "ZDbcWideFields.h"
#include "uCatalogText.h"
#include "uDataFields.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogText, SplitsQualifiedNames) {
  struct NameCase {
    QString name, object, schema;
  };
  // The split falls at the first dot outside quotes and parentheses: a.b.c gives schema a and
  // object b.c, while f(a.b) has no schema. Quotes stay on both parts, and a name whose only dot
  // is its last character remains whole.
  const NameCase cases[] = {
      {"\"a\".\"b\"", "\"b\"", "\"a\""},
      {"s.t", "t", "s"},
      {"a.b.c", "b.c", "a"},
      {"\"my.schema\".\"t\"", "\"t\"", "\"my.schema\""},
      {"f(a.b)", "f(a.b)", ""},
      {"a.", "a.", ""},
      {"plain", "plain", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(ExtractObjectName(c.name), c.object) << c.name.toStdString();
    EXPECT_EQ(ExtractSchemaName(c.name), c.schema) << c.name.toStdString();
  }
  EXPECT_EQ(QualifyParsedName("s", "t"), "s.t");
  EXPECT_EQ(QualifyParsedName("", "t"), "t");
  EXPECT_EQ(JoinWithSpace("a", "int4"), "a int4");
}

TEST(CatalogText, DequotesAndQuotesValues) {
  EXPECT_EQ(DequoteText("''", u'\''), "");
  EXPECT_EQ(DequoteText("plain", u'\''), "plain");
  // Reading stops at the closing quote, so the tail is dropped, and a doubled quote inside becomes
  // one. Without a closing quote the text runs to its end.
  EXPECT_EQ(DequoteText("'it''s' tail", u'\''), "it's");
  EXPECT_EQ(DequoteText("'open", u'\''), "open");
  EXPECT_EQ(QuoteParsedString("it's", false), "'it''s'");
  EXPECT_EQ(QuoteParsedString("it's", true), "'it's'");
}

TEST(CatalogText, LaysOutAndExtractsConditions) {
  EXPECT_EQ(FormatCheckCondition(""), "");
  EXPECT_EQ(FormatCheckCondition("(a > 0) AND (b = NULL)"), "  (a > 0) AND\r\n  (b IS NULL)");
  // NULLIF merely begins with NULL, so its comparison keeps the equals sign.
  EXPECT_EQ(FormatCheckCondition("(a <> NULL) or (b = null) Or (c = 1) and (d = NULLIF(e, 0))"),
            "  (a IS NOT NULL) OR\r\n  (b IS NULL) OR\r\n  (c = 1) AND\r\n  (d = NULLIF(e, 0))");
  EXPECT_EQ(ExtractCheckCondition("check ((a > 0))\r\n"), "(a > 0)");
  EXPECT_EQ(ExtractCheckCondition("CHECK (a > 0)"), "a > 0");
  // Without the leading keyword the text comes back unchanged.
  EXPECT_EQ(ExtractCheckCondition("(a > 0) AND (b > 0)"), "(a > 0) AND (b > 0)");
}

TEST(CatalogText, FormatsElapsedTimes) {
  EXPECT_EQ(FormatElapsedTime(62005), "01:02.5");
  EXPECT_EQ(FormatElapsedTime(3723004), "1:02:03.4");
  EXPECT_EQ(FormatElapsedTime(0), "00:00.0");
  EXPECT_EQ(FormatElapsedTime(256u * 3600000u + 999), "00:00.999");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(255), "255");
}

TEST(CatalogText, TellsFilterableFieldsAndInputParameters) {
  EXPECT_TRUE(CanFilterByField(nullptr));
  EXPECT_TRUE(CanFilterByField(std::make_unique<TField>("id").get()));
  EXPECT_TRUE(CanFilterByField(std::make_unique<TSimpleWideStringField>("name").get()));
  EXPECT_FALSE(CanFilterByField(std::make_unique<TBlobField>("data").get()));
  EXPECT_FALSE(CanFilterByField(std::make_unique<TWideMemoField>("notes").get()));
  EXPECT_FALSE(CanFilterByField(std::make_unique<TMemoWideStringField>("text").get()));

  EXPECT_FALSE(HasInputParams(nullptr));
  TParams params;
  EXPECT_FALSE(HasInputParams(&params));
  params.CreateParam("result", ptResult);
  params.CreateParam("out", ptOutput);
  EXPECT_FALSE(HasInputParams(&params));
  // An in-out parameter counts as input; the result and output parameters before it do not.
  params.CreateParam("io", ptInputOutput);
  EXPECT_TRUE(HasInputParams(&params));
}

}  // namespace
