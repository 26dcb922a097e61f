// Token-sequence searches shared by the server modules: character spans of the first run of
// tokens, never inside literals or comments, and no match for a run the text cuts short.

#include "QStringPrinter.h"
#include "uTokenSequence.h"

#include <gtest/gtest.h>

TEST(TokenSequence, FindsTheFirstRunOfTokens) {
  struct Case {
    const char* text;
    const char* sequence;
    int start;
    int end;
  };
  const Case cases[] = {
      {"CREATE TRIGGER t", "create trigger", 0, 14},
      {"CREATE /* a trigger */ TRIGGER t", "create trigger", 0, 30},
      {"create\r\n  -- note\r\n  trigger t", "CREATE TRIGGER", 0, 28},
      {"SELECT * FROM T WITH CHECK", "WITH CHECK OPTION", -1, -1},
      {"SELECT 'WITH CHECK OPTION' FROM T", "WITH CHECK OPTION", -1, -1},
      {"SELECT \"WITH\" CHECK FROM T", "WITH CHECK", -1, -1},
      {"A A A B", "A A B", 2, 7},
      {"WITH CHECK WITH CHECK OPTION", "WITH CHECK OPTION", 11, 28},
      {"CREATE VIEW v", "TRIGGER", -1, -1},
      {"SELECT 1", "", -1, -1},
      {"", "SELECT", -1, -1},
  };
  for (const Case& c : cases) {
    const TTokenSpan span = FindTokenSequence(c.text, c.sequence);
    EXPECT_EQ(span.Start, c.start) << c.text << " / " << c.sequence;
    EXPECT_EQ(span.End, c.end) << c.text << " / " << c.sequence;
    EXPECT_EQ(span.Found(), c.start >= 0) << c.text;
  }
}

// Offsets count characters, also past characters outside the Basic Latin block.
TEST(TokenSequence, CountsCharactersNotBytes) {
  const QString text = QStringLiteral("SELECT 'äöü €' AS x WITH CHECK");
  const TTokenSpan span = FindTokenSequence(text, QStringLiteral("with check"));
  ASSERT_TRUE(span.Found());
  EXPECT_EQ(text.mid(span.Start, span.End - span.Start), "WITH CHECK");
}
