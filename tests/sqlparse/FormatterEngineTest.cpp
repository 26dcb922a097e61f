// The formatter engines over the common SQL grammar and its MySQL and PostgreSQL dialects: the
// default layout the configurator gives, the options that change it, wrapping at the column
// lengths, and failed runs.

#include "QStringPrinter.h"
#include "uMySQLFormatterEngine.h"
#include "uPgSQLFormatterEngine.h"
#include "uVGFormatterEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The formatted text with "|" where each line ends (every line ends in CR LF).
QString Formatted(TCustomFormatterEngine& engine, const QString& text) {
  // Only CR LF pairs become "|". A bare LF, such as the one a line comment keeps, stays visible,
  // and a blank before "|" in an expected text is a real blank at the end of that line.
  QString result;
  engine.Format(text, result);
  EXPECT_TRUE(result.endsWith(QStringLiteral("\r\n"))) << result.toStdString();
  return result.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

// Measures the output of Formatted, so it relies on "|" standing only for line ends. The empty
// piece after the last one has length 0 and does not matter.
int LongestLine(const QString& formatted) {
  int longest = 0;
  for (const QString& line : formatted.split(u'|')) longest = std::max(longest, int(line.size()));
  return longest;
}

using TSetup = std::function<void(TSQLFormatterOptions&)>;

// An empty setup leaves the options as the engine starts with them.
struct TLayoutCase {
  const char* text;
  TSetup setup;
  const char* expected;
};

// Each case on a fresh engine of the class.
void CheckLayouts(const TFormatterEngineClass& engineClass, std::initializer_list<TLayoutCase> cases) {
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new engine for each case keeps the options set by one setup from reaching the next case.
    TFormatterEnginePtr engine = NewFormatterEngine(engineClass);
    // Calling an empty std::function would throw, so cases without a setup skip the call.
    if (c.setup) c.setup(*engine->GetOptions());
    EXPECT_EQ(Formatted(*engine, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
  }
}

const TFormatterEngineClass kCommon = TFormatterEngineClass::Of<TVGFormatterEngine>();

TEST(FormatterEngineTest, StartingOptionsLayOutASelectInSixLines) {
  auto engine = NewFormatterEngine<TVGFormatterEngine>();
  const TSQLFormatterOptions& options = *engine->GetOptions();
  // The other tests change one or two options and count on the rest having these starting values,
  // so a changed default shows up here first.
  EXPECT_EQ(options.KeyWordCaseType, ctUnchanged);
  EXPECT_EQ(options.IdentifierCaseType, ctUnchanged);
  EXPECT_EQ(options.FuncCallCaseType, ctUnchanged);
  EXPECT_EQ(options.SelectFormatType, ctFormatAtList);
  EXPECT_EQ(options.InsertFormatType, ctFormatAtList);
  EXPECT_EQ(options.AndOperatorFormat, befAfterKeyword);
  EXPECT_EQ(options.ComparsionOperatorFormat, cofUnchanged);

  // Taken after the engine is made and right before the run, so that the comparison covers the run
  // alone.
  const int styles = StyleManager()->StyleCount();
  QString result;
  engine->Format("select a, b from t where x = 1", result);
  EXPECT_EQ(StyleManager()->StyleCount(), styles);  // a run's styles go with it
  // The blanks before the line ends are part of the result: "select" and the commas keep theirs,
  // while "where" is followed directly by the break.
  EXPECT_EQ(result,
            "select \r\n"
            "  a, \r\n"
            "  b \r\n"
            "from t \r\n"
            "where\r\n"
            "  x = 1\r\n");
  // The same run again gives the same text.
  QString again;
  engine->Format("select a, b from t where x = 1", again);
  EXPECT_EQ(again, result);
}

TEST(FormatterEngineTest, DefaultLayoutOfTheStatementKinds) {
  // The rows show where layouts part: the brackets of an INSERT open a list, a join goes one unit
  // deeper than FROM and its condition another, and HAVING stays on one line. A line comment keeps
  // its own LF, without which the "where" after it would become part of the comment.
  CheckLayouts(
      kCommon,
      {
          {"insert into t (a, b) values (1, 2), (3, 4)",
           {},
           "insert into t (|  a, |  b) |values (|  1, |  2), (|  3, |  4)|"},
          {"insert into t (a, b) select c, d from u",
           {},
           "insert into t (|  a, |  b) |select |  c, |  d |from u|"},
          {"update t set a = 1, b = 2 where c = 3", {}, "update t set |  a = 1, |  b = 2 |where|  c = 3|"},
          {"delete from t where a = 1", {}, "delete |from t |where|  a = 1|"},
          {"select a from t union all select b from u order by 1",
           {},
           "select |  a |from t |union all|select |  b |from u |order by |  1|"},
          {"select a from t join u on t.id = u.id left join v using (id) group by c having count(*) > 1",
           {},
           "select |  a |from t |  join u on |    t.id = u.id |  left join v using|    (id) |group by |  c |"
           "having count(*) > 1|"},
          // White space of the source, line breaks and comments included, shrinks to one blank.
          {"select  a\r\n\r\n  from t -- rest\n  where /* c */ x = 1",
           {},
           "select |  a |from t -- rest\n |where|  /* c */ x = 1|"},
      });
}

TEST(FormatterEngineTest, CaseOfKeywordsIdentifiersAndFunctionNames) {
  // One text with a qualified name, an upper-case name, a quoted name, a function call and a
  // string, so each case option shows both what it changes and what it must leave alone.
  // Identifier case turns Count(x) into Count(X); function case turns it into COUNT(x).
  const char* text = "select t.a, MYCOL, \"Quoted\", Count(x) from t where x = 'Str'";
  CheckLayouts(kCommon,
               {
                   // Keywords and punctuation terminals change; identifiers and strings do not.
                   {text, [](TSQLFormatterOptions& o) { o.KeyWordCaseType = ctUpperCase; },
                    "SELECT |  t.a, |  MYCOL, |  \"Quoted\", |  Count(x) |FROM t |WHERE|  x = 'Str'|"},
                   {"SELECT A FROM T", [](TSQLFormatterOptions& o) { o.KeyWordCaseType = ctLowerCase; },
                    "select |  A |from T|"},
                   {"select A from T", [](TSQLFormatterOptions& o) { o.KeyWordCaseType = ctInitCap; },
                    "Select |  A |From T|"},
                   // Names change, quoted names keep their text; a function name is not an
                   // identifier item.
                   {text, [](TSQLFormatterOptions& o) { o.IdentifierCaseType = ctInitCap; },
                    "select |  T.A, |  Mycol, |  \"Quoted\", |  Count(X) |from T |where|  X = 'Str'|"},
                   {text, [](TSQLFormatterOptions& o) { o.FuncCallCaseType = ctUpperCase; },
                    "select |  t.a, |  MYCOL, |  \"Quoted\", |  COUNT(x) |from t |where|  x = 'Str'|"},
               });
}

TEST(FormatterEngineTest, ColumnListsOnOneLineOrOnePerLine) {
  // UPDATE has no setting of its own here and follows the one for INSERT: at one line, "set a = 1,
  // b = 2" stays together, indented below the table.
  CheckLayouts(
      kCommon,
      {
          {"select a, b, c from t", [](TSQLFormatterOptions& o) { o.SelectFormatType = ctFormatAtLine; },
           "select |  a, b, c |from t|"},
          {"select a, b, c from t", {}, "select |  a, |  b, |  c |from t|"},
          {"insert into t (a, b) values (1, 2)",
           [](TSQLFormatterOptions& o) { o.InsertFormatType = ctFormatAtLine; },
           "insert into t |  (a, b) |values |  (1, 2)|"},
          {"update t set a = 1, b = 2", [](TSQLFormatterOptions& o) { o.InsertFormatType = ctFormatAtLine; },
           "update t |  set a = 1, b = 2|"},
      });
}

TEST(FormatterEngineTest, BreaksAtAndOrBeforeBracketedConditions) {
  const auto format = [](TBooleanExpressionFormat f) {
    // The inner function is called after the outer one has returned, so it holds the format by
    // value.
    return [f](TSQLFormatterOptions& o) {
      o.AndOperatorFormat = f;
      o.OrOperatorFormat = f;
    };
  };
  // The two texts differ in their brackets. The operator option acts only where a bracketed
  // condition follows: breaking after the keyword leaves "and" at the line end with "(" starting
  // the next line, and breaking before it moves "and (" down together.
  const char* plain = "select a from t where x = 1 and y = 2 or z = 3";
  const char* bracketed = "select a from t where x = 1 and (y = 2 or z = 3) or (w = 4)";
  CheckLayouts(
      kCommon,
      {
          // Between plain comparisons never.
          {plain, format(befAfterKeyword), "select |  a |from t |where|  x = 1 and y = 2 or z = 3|"},
          {plain, format(befBeforeKeyword), "select |  a |from t |where|  x = 1 and y = 2 or z = 3|"},
          {bracketed, format(befAfterKeyword),
           "select |  a |from t |where|  x = 1 and|  (y = 2 or z = 3) or|  (w = 4)|"},
          {bracketed, format(befBeforeKeyword),
           "select |  a |from t |where|  x = 1 |  and (y = 2 or z = 3) |  or (w = 4)|"},
          {bracketed, format(befUnchanged),
           "select |  a |from t |where|  x = 1 and (y = 2 or z = 3) or (w = 4)|"},
      });
}

TEST(FormatterEngineTest, NestedBracketsCaseAndComparisons) {
  // Puts one blank on each side of a comparison: "x=1" becomes "x = 1", and "y = 2" is left as it
  // is. The last case shows that without the option "x=1" stays closed up.
  const auto blanks = [](TSQLFormatterOptions& o) { o.ComparsionOperatorFormat = cofWhitespace; };
  CheckLayouts(kCommon,
               {
                   // A bracketed list holding another opens a deeper line; a flat one gets no rule.
                   {"select a from t where a in ((1, 2), (3, 4)) and b in (1, 2)",
                    {},
                    "select |  a |from t |where|  a in (|    (1, 2), (3, 4)|  ) and b in (1, 2)|"},
                   {"select case when a = 1 then 'x' when a = 2 then 'y' else 'z' end as c from t",
                    {},
                    "select |  case |    when a = 1 then 'x' |    when a = 2 then 'y' |    else 'z' |  end "
                    "as c |from t|"},
                   // A THEN or ELSE that opens a bracket continues one unit deeper.
                   {"select case a when 1 then (b + 1) else (c) end from t",
                    {},
                    "select |  case a |    when 1 then|      (b + 1) |    else|      (c) |  end |from t|"},
                   {"select a from t where x=1 and y = 2 and z>=3", blanks,
                    "select |  a |from t |where|  x = 1 and y = 2 and z >= 3|"},
                   {"select a from t where x=1", {}, "select |  a |from t |where|  x=1|"},
               });
}

TEST(FormatterEngineTest, DialectParts) {
  // Both options are raised together, so any word that keeps its case was either quoted or not
  // reached by a formatting rule.
  const auto upper = [](TSQLFormatterOptions& o) {
    o.KeyWordCaseType = ctUpperCase;
    o.IdentifierCaseType = ctUpperCase;
  };
  // Nothing below ON DUPLICATE KEY UPDATE gets a rule: its words keep their case.
  CheckLayouts(TFormatterEngineClass::Of<TMySQLFormatterEngine>(),
               {
                   {"insert into t (a) values (1) on duplicate key update a = 1, `Bb` = b + 1", upper,
                    "INSERT INTO T (|  A) |VALUES (|  1) |on duplicate key update a = 1, `Bb` = b + 1|"},
                   {"select `Col` from t limit 10", upper, "SELECT |  `Col` |FROM T |LIMIT 10|"},
               });
  // The query inside WITH is laid out like one outside, one unit deeper, and the closing bracket
  // returns to the margin. RETURNING gets a list like that of SELECT.
  CheckLayouts(TFormatterEngineClass::Of<TPgSQLFormatterEngine>(),
               {
                   {"with x as (select a from t) select a from x",
                    {},
                    "with x as (|  select |    a |  from t|)|select |  a |from x|"},
                   {"update t set a = 1 returning a", {}, "update t set |  a = 1 |returning |  a|"},
               });
}

TEST(FormatterEngineTest, WrapsAtTheColumnLengthOfTheStatementKind) {
  const QString insert =
      "insert into t (aaaa, bbbb, cccc, dddd, eeee, ffff, gggg) values (1, 2, 3, 4, 5, 6, 7)";
  const QString update = "update t set aaaa = 1111, bbbb = 2222, cccc = 3333, dddd = 4444 where eeee = 5555";
  const QString select =
      "select aaaa, bbbb, cccc, dddd, eeee, ffff, gggg, hhhh, iiii from t where aaaa = 1111 and bbbb = 2222";

  // One engine is used for the whole test and the options carry over from block to block, so the
  // order of the assignments below matters.
  auto engine = NewFormatterEngine<TVGFormatterEngine>();
  TSQLFormatterOptions& options = *engine->GetOptions();
  options.InsertFormatType = ctFormatAtColumm;
  // The two lengths differ, 40 here and 30 for SELECT, so the place of a break tells which setting
  // was applied.
  options.InsertColummLength = 40;
  options.SelectFormatType = ctFormatAtColumm;
  options.SelectColummLength = 30;
  // The first bracket line takes 39 characters up to the blank after "ffff,". With "gggg)" it
  // would reach 44, over the 40 allowed, so the rest moves to a line indented by four.
  EXPECT_EQ(Formatted(*engine, insert),
            "insert into t |  (aaaa, bbbb, cccc, dddd, eeee, ffff, |    gggg) |"
            "values |  (1, 2, 3, 4, 5, 6, 7)|");
  // Wrapping goes by width and not by assignment. The line is 39 characters long after "cccc = ",
  // and 3333 would take it to 43, so the break falls between the sign and the value.
  EXPECT_EQ(Formatted(*engine, update),
            "update t |  set aaaa = 1111, bbbb = 2222, cccc = |    3333, dddd = 4444 |where|  eeee = 5555|");
  // The INSERT setting comes first: a SELECT is not wrapped while INSERT wraps at a length.
  EXPECT_GT(LongestLine(Formatted(*engine, select)), 40);

  options.InsertFormatType = ctFormatAtList;
  // Up to "eeee" the line has exactly 30 characters, which still fits; the comma would be the 31st
  // and so starts the next line. The condition has 29 and stays whole.
  EXPECT_EQ(Formatted(*engine, select),
            "select |  aaaa, bbbb, cccc, dddd, eeee|    , ffff, gggg, hhhh, iiii |"
            "from t |where|  aaaa = 1111 and bbbb = 2222|");
  // UPDATE follows the INSERT setting, which is no longer a column format, so its condition of 45
  // characters is not cut although the SELECT length is still set.
  EXPECT_GT(LongestLine(Formatted(*engine, update + " and ffff = 6666 and gggg = 7777")), 40);

  // An INSERT holding a SELECT is an INSERT to the INSERT setting and a SELECT otherwise.
  const QString insertSelect =
      "insert into t (aaaa, bbbb) select aaaa, bbbb, cccc, dddd, eeee, ffff, gggg from u";
  // With INSERT at list format the SELECT length of 30 wraps the inner query, while the column
  // list of the INSERT keeps one name per line.
  EXPECT_EQ(
      Formatted(*engine, insertSelect),
      "insert into t (|  aaaa, |  bbbb) |select |  aaaa, bbbb, cccc, dddd, eeee|    , ffff, gggg |from u|");
  options.InsertFormatType = ctFormatAtColumm;
  // Now the INSERT length of 40 governs the inner query too: the line holds 38 characters after
  // "ffff, ", and "gggg" would make 42.
  EXPECT_EQ(
      Formatted(*engine, insertSelect),
      "insert into t |  (aaaa, bbbb) |select |  aaaa, bbbb, cccc, dddd, eeee, ffff, |    gggg |from u|");

  // No column format, no wrapping.
  options.Reset();
  // The name alone has 120 characters and is indented, so its line is longer than 120 only if it
  // was left in one piece.
  EXPECT_GT(LongestLine(Formatted(*engine, "select " + QString(120, u'x') + " from t")), 120);
}

TEST(FormatterEngineTest, WrappingNeverPartsAStringFromItsPrefix) {
  // Covers the prefixes E, N, U&, B and X. PostgreSQL reads a prefix as part of the literal only
  // when the quote follows at once, so a break between them would change the meaning of the
  // statement.
  const QString select = "select aaaa, E'x\\ny', bbbb, N'z', cccc, U&'d', dddd, B'01', X'ff' from t";
  auto engine = NewFormatterEngine<TPgSQLFormatterEngine>();
  TSQLFormatterOptions& options = *engine->GetOptions();
  options.SelectFormatType = ctFormatAtColumm;
  // Some of these widths fall between a prefix and its literal.
  for (int width = 8; width <= 40; ++width) {
    // The engine is kept and only the length changes, so each run has to take the option as it
    // stands at that moment.
    options.SelectColummLength = width;
    const QString formatted = Formatted(*engine, select);
    // A break inside a literal would show as "|" in the formatted text and the search would not
    // find the literal.
    for (const char* literal : {"E'x\\ny'", "N'z'", "U&'d'", "B'01'", "X'ff'"})
      EXPECT_TRUE(formatted.contains(QLatin1String(literal))) << width << ": " << formatted.toStdString();
  }
}

TEST(FormatterEngineTest, TextOutsideTheGrammarIsAnEngineError) {
  auto engine = NewFormatterEngine<TPgSQLFormatterEngine>();
  // A trailing semicolon, a statement kind the grammar does not cover, a condition cut short and
  // an empty text: none is passed through unformatted.
  for (const char* text : {"select a from t;", "create table t (a int)", "select a from t where", ""}) {
    SCOPED_TRACE(text);
    // Filled beforehand so that the check after the exception can tell whether a failed run wrote
    // to its output.
    QString result = "untouched";
    // Caught by hand and not with EXPECT_THROW because the message is checked as well. ADD_FAILURE
    // does not end the test, so the remaining texts still run.
    try {
      engine->Format(text, result);
      ADD_FAILURE() << "formatted";
    } catch (const EFormatterEngineError& e) {
      EXPECT_EQ(e.Message(), "Grammar failed");
    }
    EXPECT_EQ(result, "untouched");
  }
  // The engine is fine for the next run.
  EXPECT_EQ(Formatted(*engine, "select a from t"), "select |  a |from t|");
}

// An engine whose grammar cannot be made.
class TNoGrammarEngine : public TVGFormatterEngine {
  VG_CLASS(TNoGrammarEngine, TVGFormatterEngine)
 public:
  // Returning nullptr stands for a grammar that could not be made.
  std::unique_ptr<TGrammar> CreateGrammar() const override { return nullptr; }
};

TEST(FormatterEngineTest, AnEngineWithoutGrammarFailsAnAssertion) {
  auto engine = NewFormatterEngine<TNoGrammarEngine>();
  QString result;
  // The text itself is valid, so the exception comes from the lacking grammar. It is an assertion
  // and not the EFormatterEngineError given for text the grammar rejects.
  EXPECT_THROW(engine->Format("select a from t", result), EAssertionFailed);
}

}  // namespace

// A dollar-quoted string is a literal like any other: its blanks and its case are data, and a
// ";" or "$$" inside it belongs to it.
TEST(FormatterEngineTest, PostgreSQLDollarQuotedStringsKeepTheirText) {
  auto engine = NewFormatterEngine<TPgSQLFormatterEngine>();
  TSQLFormatterOptions& options = *engine->GetOptions();
  // With both options at upper case, a literal taken for keywords or names would show at once: $$a
  // Bc$$ would come out as $$A  BC$$.
  options.KeyWordCaseType = ctUpperCase;
  options.IdentifierCaseType = ctUpperCase;
  options.SelectFormatType = ctFormatAtColumm;
  // Shorter than the second literal, which has 17 characters, so wrapping is under pressure to cut
  // it and must leave it whole.
  options.SelectColummLength = 12;
  // Each literal has its own trap: two blanks in a row, a semicolon and an untagged $$ within a
  // tagged string, and a line break followed by an indent.
  const char* literals[] = {"$$a  Bc$$", "$t$ x ; $$  y $t$", "$_1$Mixed\r\n  Case$_1$"};
  const QString select =
      QStringLiteral("select %1 as a, b from t where c = %2 or d = %3")
          .arg(QLatin1String(literals[0]), QLatin1String(literals[1]), QLatin1String(literals[2]));
  QString result;
  // Calls the engine directly instead of using Formatted, which would turn the CR LF inside the
  // third literal into "|" and make the search for it fail.
  engine->Format(select, result);
  for (const char* literal : literals)
    EXPECT_TRUE(result.contains(QLatin1String(literal))) << literal << " in " << result.toStdString();
}
