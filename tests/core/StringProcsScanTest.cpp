// The scanning half of the SQL-text toolkit: scanners around the caret, splitting, lists, shapers,
// macros, text files and the scrambling of stored secrets.

#include "StringProcs.h"
#include "uCoreExceptions.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 so that a failed comparison prints readable text.
std::string S(const QString& text) {
  return text.toStdString();
}

TEST(StringProcsStack, PushPeekPopAndEmptyError) {
  TStringStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  stack.Push(QStringLiteral("a"));
  stack.Push(QStringLiteral("b"));
  EXPECT_EQ(S(stack.Peek()), "b");
  EXPECT_EQ(S(stack.Pop()), "b");
  EXPECT_EQ(S(stack.Pop()), "a");
  // Popping an empty stack reports index -1, the position of the last item when the count is 0.
  try {
    stack.Pop();
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(S(e.Message()), "List index out of bounds (-1)");
  }
}

TEST(StringProcsStack, Parentheses) {
  struct Case {
    const char* text;
    bool balanced;
  };
  // Quoted parentheses do not count, and the order matters as well as the number: ")(" has one of
  // each but closes before it opens. The same goes for the row with "a(" and "b)", where a bare
  // ")" comes before the bare "(".
  for (const Case& c : {Case{"(')')", true}, Case{")(", false}, Case{"((a)", false}, Case{"", true},
                        Case{"(a)(b)", true}, Case{"f(x, g(y))", true},
                        // Quoted names hold parentheses and apostrophes as well.
                        Case{"\"a(\" > 0) and (\"b)\" > 0", false}, Case{"(\"it's\" > `x)`)", true},
                        Case{"('it''s' || \")\"\"\")", true}}) {
    EXPECT_EQ(ParenthesesBalanced(c.text), c.balanced) << c.text;
  }
  // Removes the first and last parenthesis without asking whether they belong together, so
  // "(a)(b)" becomes "a)(b". StripWrappingParentheses takes off only a pair that encloses the
  // whole text, and repeats this for nested pairs.
  EXPECT_EQ(S(StripOuterParentheses(QStringLiteral("(a)(b)"))), "a)(b");
  EXPECT_EQ(S(StripWrappingParentheses(QStringLiteral("(a)(b)"))), "(a)(b)");
  EXPECT_EQ(S(StripWrappingParentheses(QStringLiteral("((a))"))), "a");
  EXPECT_EQ(S(StripOuterParentheses(QStringLiteral(" (x) "))), "x");
  // With nothing between the parentheses the text comes back unchanged, outer blanks included.
  EXPECT_EQ(S(StripOuterParentheses(QStringLiteral(" () "))), " () ");
  EXPECT_TRUE(IsWrappedInParentheses(QStringLiteral("()")));
  // Counting the quoted parentheses too would give the depths 1, 2, 1, 2, 1, 0 and make the text
  // look wrapped. Without them the depth reaches 0 after the first group, so the outer two are no
  // pair.
  EXPECT_FALSE(IsWrappedInParentheses(QStringLiteral("(\"a(\" > 0) and (\"b)\" > 0)")));
}

// The characters that end a word for the scanners. Quote characters are not among them, because
// quoted text is scanned separately.
const TCharSet kDelimiters(" \t\r\n,.;()=<>+-*/");

TEST(StringProcsScanners, FindSQLWordSkipsQuotesAndComments) {
  struct Case {
    const char* text;
    const char* word;
    bool whole;
    int expected;
  };
  // Results are positions counted from 1, and 0 means not found. In "x -- id\r\nid" the comment
  // covers the first "id" and the CR LF takes positions 8 and 9, so the match is at 10; with LF
  // alone it is at 9. A whole-word search passes over "idx" and finds "id" at 13.
  for (const Case& c : {
           Case{"select 'id' from t", "id", false, 0},
           Case{"select \"id\" from t", "id", false, 0},
           Case{"/* id */ x", "id", false, 0},
           Case{"x -- id\r\nid", "id", false, 10},
           Case{"x -- id\nid", "id", false, 9},  // a line comment ends at LF alone too
           Case{"select idx from t", "id", true, 0},
           Case{"select idx from t", "id", false, 8},
           Case{"select idx, id from t", "id", true, 13},
           Case{"id", "id", true, 1},
           Case{"'it''s' id", "id", true, 9},
           Case{"a", "abc", false, 0},
       }) {
    EXPECT_EQ(FindSQLWord(c.text, c.word, c.whole, kDelimiters), c.expected) << c.text;
  }
}

TEST(StringProcsScanners, FindAliasTableName) {
  // Lists the opening quote characters; a name opened by "[" ends at "]".
  const TCharSet quotes("\"`[");
  struct Case {
    const char* text;
    const char* caretAfter;  // the caret stands after the first occurrence of this text; null: at the end
    const char* alias;
    const char* expected;
  };
  // The FROM clause may stand before or after the caret, and the alias must match as a whole word:
  // in "from areas a" it is not the first letter of "areas". Qualified names come back joined by
  // dots without their quotes. An unknown alias or one that names a subquery gives an empty text.
  for (const Case& c : {
           Case{"select o. from orders AS o", "o.", "o", "orders"},
           Case{"select * from sales.orders o where o.", nullptr, "o", "sales.orders"},
           Case{"select a. from areas a", "a.", "a", "areas"},
           Case{"select * from db.sales.orders o where o.", nullptr, "o", "sales.orders"},
           Case{"select * from orders o join customers c on c.id = o.cid where c.", nullptr, "c",
                "customers"},
           Case{"select * from \"my schema\".\"order items\" oi where oi.", nullptr, "oi",
                "my schema.order items"},
           Case{"select * from [dbo].[orders] o where o.", nullptr, "o", "dbo.orders"},
           // A doubled quote inside a quoted name stands for one.
           Case{"select * from \"my \"\"t\"\"\" x where x.", nullptr, "x", "my \"t\""},
           Case{"select * from \"\"\"a\".`b``c` x where x.", nullptr, "x", "\"a.b`c"},
           Case{"select * from s.\u0442\U0001D4B3 x where x.", nullptr, "x", "s.\u0442\U0001D4B3"},
           // A quoted name that is a keyword ends no clause.
           Case{"select * from `order` o where o.", nullptr, "o", "order"},
           Case{"select o. from \"group\" o", "o.", "o", "group"},
           Case{"select * from orders as o order by o.", nullptr, "o", "orders"},
           // Comments and string literals do not end or confuse the clause.
           Case{"select * from orders o -- select\nwhere o.", nullptr, "o", "orders"},
           Case{"select * from orders /* x */ o where o.name = 'a;b' and o.", nullptr, "o", "orders"},
           // The statement before a ";" does not count; the clause after the caret is used.
           Case{"select * from t1 x;\nselect x. from t2 x", "select x.", "x", "t2"},
           Case{"select o. from orders o;", "o.", "o", "orders"},
           Case{"select o. from orders o where o.id = 1", "o.", "o", "orders"},
           Case{"select * from (select a from t) o where o.", nullptr, "o", ""},
           Case{"select * from orders o where z.", nullptr, "z", ""},
           Case{"select * from a, b", nullptr, "q", ""},
       }) {
    const QString text = QString::fromUtf8(c.text);
    // The caret counts from 1 and names the position after the text. "o." starts at index 7 in
    // "select o. from orders AS o", so the caret is 7 + 2 + 1 = 10. The length is taken in bytes
    // while the index counts UTF-16 units, so caretAfter has to be plain ASCII.
    const int caret = c.caretAfter
                          ? int(text.indexOf(QString::fromUtf8(c.caretAfter)) + strlen(c.caretAfter) + 1)
                          : int(text.size() + 1);
    EXPECT_EQ(S(FindAliasTableName(text, c.alias, caret, quotes, kDelimiters)), c.expected) << c.text;
  }
  // A caret of 0 lies before the first position and 99 lies far past the end of this text of 17
  // characters; both give no table, although the alias is there.
  EXPECT_EQ(
      S(FindAliasTableName(QStringLiteral("select * from t x"), QStringLiteral("x"), 0, quotes, kDelimiters)),
      "");
  EXPECT_EQ(S(FindAliasTableName(QStringLiteral("select * from t x"), QStringLiteral("x"), 99, quotes,
                                 kDelimiters)),
            "");
}

TEST(StringProcsScanners, FindCallName) {
  struct Case {
    const char* text;
    bool found;
    const char* name;
    int commas;
  };
  // The innermost call still open at the caret counts, with the commas at its own level. In
  // "coalesce(x, g(1, 2), " the comma inside the closed g is left out, which makes 2. A
  // parenthesis without a name before it is only a group, so "f((a, b" still belongs to f and its
  // comma counts.
  for (const Case& c : {
           Case{"f(a, b", true, "f", 1},
           Case{"select coalesce(x, g(1, 2), ", true, "coalesce", 2},
           Case{"f('a,(b', c", true, "f", 1},  // string literals are skipped
           Case{"f(a, 'x)y', ", true, "f", 2},
           Case{"call \"my sch\".\"my f\"(1, ", true, "my sch.my f", 1},
           Case{"call sch.proc (1", true, "sch.proc", 0},
           Case{"f(a, 'open string, ", true, "f", 1},
           Case{"a, b", false, "", 2},
           Case{"x = (a, b", false, "", 1},
           Case{"f((a, b", true, "f", 1},
           // A quoted name holds commas, parentheses and doubled quotes; comments hold anything.
           Case{"f(\"a,b\", \"c(\"(", true, "c(", 0},
           Case{"f(\"a,)b\", ", true, "f", 1},
           Case{"call \"a\"\"(b\"(x, ", true, "a\"(b", 1},
           Case{"f(a, -- b, c)\n d, /* e, f) */ ", true, "f", 2},
           Case{"g\U0001D4B3(a, ", true, "g\U0001D4B3", 1},
       }) {
    QString name;
    // Starts at a value no count can have, so a result that was never set is noticed.
    int commas = -1;
    // The length is in bytes, so for the name with a character outside ASCII the caret lies past
    // the end of the text. The scan then takes the text as a whole.
    EXPECT_EQ(FindCallName(c.text, int(strlen(c.text)) + 1, u'"', u'"', name, commas), c.found) << c.text;
    EXPECT_EQ(S(name), c.name) << c.text;
    // The count has a meaning only together with a call, so it is compared only when one was
    // found.
    if (c.found) {
      EXPECT_EQ(commas, c.commas) << c.text;
    }
  }
  QString name;
  int commas = 0;
  // Text to the right of the caret is ignored, so neither the closing parenthesis of f nor the
  // later call of g has an effect.
  EXPECT_TRUE(
      FindCallName(QStringLiteral("f(a, b) + g(c"), 5, u'"', u'"', name, commas));  // caret after "f(a,"
  EXPECT_EQ(S(name), "f");
  EXPECT_EQ(commas, 1);
  // The opening and closing quote characters are passed separately, which brackets need because
  // the two differ.
  EXPECT_TRUE(FindCallName(QStringLiteral("exec [dbo].[p] (1, 2"), 99, u'[', u']', name, commas));
  EXPECT_EQ(S(name), "dbo.p");
  EXPECT_EQ(commas, 1);
}

TEST(StringProcsScanners, StripSQLCommentsKeepsQuotedText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : {
           Case{"a /* x */ b", "a   b"},
           Case{"a /* x\r\ny */b", "a  b"},
           Case{"a -- c\r\nb", "a \r\nb"},
           Case{"a # c\nb", "a \nb"},
           Case{"select '#1', '--x', '/*y*/' from t # c", "select '#1', '--x', '/*y*/' from t "},
           Case{"select \"a--b\", `c#d` from t", "select \"a--b\", `c#d` from t"},
           Case{"select 'it''s -- x' -- y", "select 'it''s -- x' "},
           Case{"a /* open", "a /* open"},
       }) {
    EXPECT_EQ(S(StripSQLCommentsW(c.text)), c.expected) << c.text;
  }
}

TEST(StringProcsScanners, ParseBraceList) {
  struct Case {
    const char* text;
    QStringList expected;
  };
  // An item is stored when a comma or the closing brace ends it. That is why "{a,b" gives only
  // "a", "{a,}" ends with an empty item, and "{}" holds one empty item while an empty text holds
  // none. Blanks around an item are kept.
  for (const Case& c : {
           Case{"{}", {""}},
           Case{"{a,b", {"a"}},
           Case{"{a,\"b,c\",\"x\"\"y\", d }", {"a", "b,c", "x\"y", " d "}},
           Case{"{a,}", {"a", ""}},
           Case{"a,b}", {"a", "b"}},
           Case{"", {}},
       }) {
    // The old entry shows that the list is emptied first, even when the text holds no item.
    QStringList list{"stale"};
    ParseBraceList(c.text, list);
    EXPECT_EQ(list, c.expected) << c.text;
  }
}

TEST(StringProcsScanners, MatchMaskMatchesTheWholeName) {
  struct Case {
    const char* text;
    const char* mask;
    bool ignoreCase;
    bool expected;
  };
  // "*" stands for any run of characters, none and line breaks included, and "?" for exactly one.
  // A leading "!" reverses the result. Point, parentheses and plus match only themselves, so a
  // mask handed unescaped to a regular expression would fail here.
  for (const Case& c : {
           Case{"XID1", "ID*", false, false},
           Case{"ID1", "ID*", false, true},
           Case{"id1", "ID*", true, true},
           Case{"id1", "ID*", false, false},
           Case{"ID", "ID*", false, true},
           Case{"a_tmp", "!*tmp", false, false},
           Case{"tmpx", "!*tmp", false, true},
           Case{"ab", "a?", false, true},
           Case{"abc", "a?", false, false},
           Case{"aXb", "a.b", false, false},
           Case{"a.b", "a.b", false, true},
           Case{"x(1)", "x(?)", false, true},
           Case{"a+b", "a+b", false, true},
           Case{"line\nbreak", "line*", false, true},
       }) {
    EXPECT_EQ(MatchMask(c.text, c.mask, c.ignoreCase), c.expected) << c.text << " ~ " << c.mask;
  }
}

TEST(StringProcsSplitting, SplitQuotedText) {
  struct Case {
    const char* text;
    QStringList expected;
  };
  // Items are trimmed and empty ones dropped, so "a,,b" gives two. Inside double quotes the
  // separator is plain text and a doubled quote stands for one; a quote that is never closed runs
  // to the end of the text.
  for (const Case& c : {
           Case{"a,\"b,c\",d", {"a", "b,c", "d"}},
           Case{" a , b ", {"a", "b"}},
           Case{"a,,b", {"a", "b"}},
           Case{"a,", {"a"}},
           Case{"\"x\"\"y\",z", {"x\"y", "z"}},
           Case{"\"a,b", {"a,b"}},
           Case{"", {}},
       }) {
    QStringList list;
    // The return value is the number of items in the list.
    EXPECT_EQ(SplitQuotedText(list, c.text, u','), c.expected.size()) << c.text;
    EXPECT_EQ(list, c.expected) << c.text;
  }
  QStringList list;
  // Apostrophes do not quote here; they stay part of the item.
  SplitQuotedText(list, QStringLiteral("'a';'b'"), u';');
  EXPECT_EQ(list, QStringList({"'a'", "'b'"}));
}

TEST(StringProcsSplitting, DelimitersBlanksAndTokens) {
  QStringList list;
  // Each character of the last argument is a delimiter by itself, and empty pieces are dropped.
  SplitAtDelimiters(QStringLiteral(",a,,b;;c;"), list, QStringLiteral(",;"));
  EXPECT_EQ(list, QStringList({"a", "b", "c"}));
  SplitAtBlanks(QStringLiteral("  a  b\tc d"), list);
  EXPECT_EQ(list, QStringList({"a", "b"}));
  // The earliest delimiter in the text wins, whatever its place in the set: the comma at 3 comes
  // before the semicolon at 5. Positions count from 1, and 0 means none.
  EXPECT_EQ(FirstDelimiterPos(QStringLiteral(";,"), QStringLiteral("ab,c;")), 3);
  EXPECT_EQ(FirstDelimiterPos(QStringLiteral(";"), QStringLiteral("abc")), 0);

  QString text = QStringLiteral("a,b,c");
  // The token and the delimiter after it are removed from the variable, so repeated calls walk
  // through a list. Without a delimiter the whole text is the token and the variable ends up
  // empty.
  EXPECT_EQ(S(CutToken(text, QStringLiteral(","))), "a");
  EXPECT_EQ(S(text), "b,c");
  text = QStringLiteral("a,");
  EXPECT_EQ(S(CutToken(text, QStringLiteral(","))), "a");
  EXPECT_EQ(S(text), "");
  text = QStringLiteral("abc");
  EXPECT_EQ(S(CutToken(text, QStringLiteral(","))), "abc");
  EXPECT_EQ(S(text), "");

  // The result of CutIntToken tells whether a token was there, not whether it was a number. The
  // first call takes "12" and leaves "x"; the second takes "x" and gives true with 0. An empty
  // token, as in ";a", gives false.
  int value = -1;
  text = QStringLiteral("12;x");
  EXPECT_TRUE(CutIntToken(text, QStringLiteral(";"), value));
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(CutIntToken(text, QStringLiteral(";"), value));
  EXPECT_EQ(value, 0);  // "x" is no number
  text = QStringLiteral(";a");
  EXPECT_FALSE(CutIntToken(text, QStringLiteral(";"), value));

  EXPECT_EQ(S(FirstLine(QStringLiteral("a\r\nb"))), "a");
  EXPECT_EQ(S(FirstLine(QStringLiteral("a\nb"))), "a");
  EXPECT_EQ(S(FirstLine(QStringLiteral("ab"))), "ab");
}

// Offers just the two methods this test relies on for FindObjectByName. The lists run in parallel,
// so the index of a name is also that of its object. The pointers are not owned.
struct ObjectList {
  QStringList names;
  QList<int*> objects;
  // Gives -1 for an unknown name, an index that must not be passed on to Objects.
  qsizetype IndexOf(const QString& name) const { return names.indexOf(name); }
  int* Objects(qsizetype index) const { return objects[index]; }
};

TEST(StringProcsLists, ListRoutines) {
  QStringList recent{"a", "B", "c"};
  // The match ignores case, and the entry keeps the spelling it has in the list, "B". A text not
  // found is inserted at the front.
  MoveToFront(recent, QStringLiteral("b"));
  EXPECT_EQ(recent, QStringList({"B", "a", "c"}));
  MoveToFront(recent, QStringLiteral("d"));
  EXPECT_EQ(recent, QStringList({"d", "B", "a", "c"}));

  // Sorted without regard to case; by character codes "C" would come first.
  EXPECT_EQ(SortedCopy({"b", "C", "a"}), QStringList({"a", "b", "C"}));
  // The last argument says whether the order counts. Case counts either way, as "b" against "B"
  // shows, and so does the number of equal entries. The pair "a" and "A" must match in both
  // orders, which a sort that treats them as equal could miss.
  EXPECT_TRUE(SameStringLists({"a", "B"}, {"B", "a"}, false));
  EXPECT_FALSE(SameStringLists({"a", "B"}, {"B", "a"}, true));
  EXPECT_TRUE(SameStringLists({"a", "A"}, {"A", "a"}, false));
  EXPECT_FALSE(SameStringLists({"a", "b"}, {"a", "B"}, false));
  EXPECT_FALSE(SameStringLists({"a"}, {"a", "a"}, false));

  EXPECT_TRUE(ListContains({"Abc"}, QStringLiteral("abc"), false));
  EXPECT_FALSE(ListContains({"Abc"}, QStringLiteral("abc"), true));
  QStringList list{"x"};
  // The flag empties the list first, so "x" is gone; AddStrings then only appends.
  AddStringsToList({"a", "b"}, list, true);
  AddStrings({"c"}, list);
  EXPECT_EQ(list, QStringList({"a", "b", "c"}));
  EXPECT_EQ(OpenArrayToStringArray({"a", "b"}), QStringList({"a", "b"}));

  int one = 1, two = 2;
  const ObjectList objects{{"one", "two"}, {&one, &two}};
  EXPECT_EQ(FindObjectByName(objects, QStringLiteral("two")), &two);
  EXPECT_EQ(FindObjectByName(objects, QStringLiteral("three")), nullptr);
}

TEST(StringProcsShapers, SmallShapers) {
  // The three points count towards the limit: 5 leaves room for two characters. At a limit of 3 no
  // room would be left for text, so it is cut without points.
  EXPECT_EQ(S(TruncateText(QStringLiteral("abcdef"), 5, true)), "ab...");
  EXPECT_EQ(S(TruncateText(QStringLiteral("abcdef"), 3, true)), "abc");
  EXPECT_EQ(S(TruncateText(QStringLiteral("abc"), 3, true)), "abc");
  EXPECT_EQ(S(RepeatText(QStringLiteral("ab"), 3)), "ababab");
  EXPECT_EQ(S(RepeatText(QStringLiteral("ab"), 0)), "");
  try {
    // A count of 0 is valid and gives an empty text; only a negative one is refused.
    RepeatText(QStringLiteral("a"), -1);
    FAIL() << "no error";
  } catch (const EArgumentOutOfRangeError& e) {
    EXPECT_EQ(S(e.Message()), "ACount must be greater or equal to 0");
  }
  QString text = QStringLiteral("abc");
  DeleteLastCharsW(text, 2);
  EXPECT_EQ(S(text), "a");
  // Asking for more characters than there are empties the text without an error.
  DeleteLastCharsW(text, 5);
  EXPECT_EQ(S(text), "");
  EXPECT_THROW(DeleteLastCharsW(text, -1), EArgumentOutOfRangeError);

  EXPECT_EQ(S(PadLeft(QStringLiteral("7"), u'0', 3)), "007");
  // Padding only lengthens: a text already wider than the width is not cut.
  EXPECT_EQ(S(PadRight(QStringLiteral("abcd"), u'.', 3)), "abcd");
  // LF alone and CR alone both become CR LF, while blanks and line breaks at either end are
  // removed.
  EXPECT_EQ(S(NormalizeLineBreaks(QStringLiteral("\n a\rb\n\n"))), "a\r\nb");

  struct Case {
    const char* text;
    const char* expected;
  };
  // CR LF and LF are removed from the end as often as they occur, but a CR alone is not taken for
  // a line break. From "a\r\n\n" only the two LF go and the CR stays.
  for (const Case& c :
       {Case{"a\r\n\r\n", "a"}, Case{"a\n\n", "a"}, Case{"a\r", "a\r"}, Case{"a\r\n\n", "a\r"}}) {
    QString t = c.text;
    TrimTrailingLineBreaks(t);
    EXPECT_EQ(S(t), c.expected);
  }
  EXPECT_TRUE(IsEmptyText(QStringLiteral(" \r\n"), true));
  EXPECT_FALSE(IsEmptyText(QStringLiteral(" \r\n"), false));
  EXPECT_EQ(LineIndexAtOffset({"ab", "cde", "f"}, 0), 0);
  EXPECT_EQ(LineIndexAtOffset({"ab", "cde", "f"}, 4), 1);  // "ab" CR LF takes offsets 0 to 3
  // An offset past the end gives the last line, index 2, and not an error.
  EXPECT_EQ(LineIndexAtOffset({"ab", "cde", "f"}, 99), 2);

  // The index counts from 0 and the name from 1, in three digits, so 9 becomes "010". An empty
  // last part is left out together with its underscore.
  EXPECT_EQ(S(MakeIndexedName(9, QStringLiteral("t"), QStringLiteral("idx"))), "t_010_idx");
  EXPECT_EQ(S(MakeIndexedName(0, QStringLiteral("t"), QString())), "t_001");
  // Points already there are not added again.
  EXPECT_EQ(S(AddEllipsis(QStringLiteral("Open..."))), "Open...");
  EXPECT_EQ(S(RemoveEllipsis(AddEllipsis(QStringLiteral("Open")))), "Open");
  EXPECT_EQ(S(StripTags(QStringLiteral("<b>bold</b> and <i\n>x</i>"))), "bold and x");
  // A value with a blank is put in quotes, and an empty value leaves the switch alone.
  EXPECT_EQ(S(FormatCommandLineOption(QStringLiteral("f"), QStringLiteral("a b"))), "-f \"a b\"");
  EXPECT_EQ(S(FormatCommandLineOption(QStringLiteral("v"), QString())), "-v");
  EXPECT_EQ(S(FormatCompletionItem(QStringLiteral("table"), QStringLiteral("t"))),
            "table\\column{}\\style{+B} t\\style{-B}");
  EXPECT_EQ(S(DateTimeToTextOrNA(QDateTime())), "N/A");
}

TEST(StringProcsShapers, LogBlock) {
  // Labels are padded to the longest one in use: "Operation" has 9 characters, so the colon
  // follows one blank later and the second line of the text is indented by 9 + 3 = 12. The result
  // is quoted, with its apostrophe doubled.
  EXPECT_EQ(S(BuildLogBlock(QStringLiteral("Occured"), QStringLiteral("Operation"), QStringLiteral("Result"),
                            QStringLiteral("select 1\r\nfrom t"), QStringLiteral("it's ok"), false)),
            "Operation : select 1\r\n            from t\r\nResult    : \"it''s ok\"\r\n\r\n");
  // Without a date the first label is not printed and does not count for the width: "Op" is padded
  // to the 6 characters of "Result", not to 7. An empty text leaves no blank after the colon.
  EXPECT_EQ(S(BuildLogBlock(QStringLiteral("Occured"), QStringLiteral("Op"), QStringLiteral("Result"),
                            QString(), QString(), false)),
            "Op     :\r\nResult : \"\"\r\n\r\n");
  const QString dated =
      BuildLogBlock(QStringLiteral("Occured"), QStringLiteral("Operation"), QStringLiteral("Result"),
                    QStringLiteral("x"), QStringLiteral("done"), true);
  // The time printed changes with each run, so only the parts around it are compared.
  EXPECT_TRUE(dated.startsWith(QStringLiteral("Occured   : "))) << S(dated);
  EXPECT_TRUE(dated.contains(QStringLiteral("\r\nOperation : x\r\nResult    : \"done\"\r\n\r\n")))
      << S(dated);
}

TEST(StringProcsMacros, DateTimeFormatsAndMacros) {
  // Month, day, minute and second have one digit and the milliseconds two, so missing or
  // superfluous zeros show in each field.
  const QDateTime at(QDate(2024, 3, 7), QTime(14, 5, 9, 42));
  struct Case {
    const char* format;
    const char* expected;
  };
  // "mm" means the month unless it follows the hours, where it means minutes: "yyyymmddhhmmss"
  // gives 03 first and 05 later. An am/pm mark turns hour 14 into 2 and sets the case of the
  // result. Quoted text is copied, and two quotes in a row only close one piece and open the next,
  // so "o''clock" loses both.
  for (const Case& c : {
           Case{"yyyy_mm_dd", "2024_03_07"},
           Case{"hh:mm:ss", "14:05:09"},
           Case{"yyyymmddhhmmss", "20240307140509"},
           Case{"yy-m-d h:n:s.zzz", "24-3-7 14:5:9.042"},
           Case{"h:nn am/pm", "2:05 pm"},
           Case{"H:NN A/P", "2:05 P"},
           Case{"\"at\" hh 'o''clock'", "at 14 oclock"},
       }) {
    EXPECT_EQ(S(FormatDateTimeText(c.format, at)), c.expected) << c.format;
  }

  EXPECT_EQ(S(ExpandTimestampMacros(QStringLiteral("plain.log"))), "plain.log");
  // An unknown name between two percent signs is removed, while a single percent sign is ordinary
  // text.
  EXPECT_EQ(S(ExpandTimestampMacros(QStringLiteral("x%name%y"))), "xy");
  EXPECT_EQ(S(ExpandTimestampMacros(QStringLiteral("50% off"))), "50% off");
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(ExpandTimestampMacros(QStringLiteral("log_%ts:yyyy%.txt")), "log_" + year + ".txt");
  EXPECT_EQ(S(ReplaceMacro(QStringLiteral("%Name% and %NAME%"), QStringLiteral("name"), QStringLiteral("x"))),
            "x and x");
  EXPECT_EQ(S(ReplaceMacros(QStringLiteral("%a%%b%"), {"a", "b"}, {"1", "2"})), "12");
  // Names and values belong together by index, so lists of different length are refused even if
  // the text holds no macro.
  EXPECT_THROW(ReplaceMacros(QStringLiteral("x"), {"a"}, {}), EAssertionFailed);

  EXPECT_EQ(
      S(BuildFileFilter({MakeFileFilterItemEx(QStringLiteral("SQL files"), QStringLiteral("sql"), {"ddl"}),
                         MakeFileFilterItem(QStringLiteral("All files"), QStringLiteral("*"))})),
      "SQL files (*.sql, *.ddl)|*.sql;*.ddl|All files (*.*)|*.*");
}

TEST(StringProcsFiles, SaveAndLoadTextFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("a b.sql"));
  // The first three bytes are the UTF-8 byte order mark. Saving bytes writes them as given;
  // loading removes the mark only when the flag asks for it.
  SaveTextFile(name, QByteArray("\xEF\xBB\xBFselect 1;"));
  EXPECT_EQ(LoadTextFile(name, true), QByteArray("select 1;"));
  // Quotes around the file name are taken off before the file is opened.
  EXPECT_EQ(LoadTextFile(u'"' + name + u'"', false), QByteArray("\xEF\xBB\xBFselect 1;"));
  SaveTextFile(name, QStringLiteral("ä"));
  EXPECT_EQ(LoadTextFile(name, true), QByteArray("\xC3\xA4"));  // a file without the mark: all bytes

  try {
    LoadTextFile(dir.filePath(QStringLiteral("missing.sql")));
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.sql"))) << S(e.Message());
  }
  // Saving does not create missing folders, and the error has to name the full path.
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.sql"));
  try {
    SaveTextFile(nowhere, QByteArray("x"));
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(nowhere)) << S(e.Message());
  }

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteTextToStream(&buffer, QStringLiteral("ä"));
  // A null stream is accepted and nothing is written.
  WriteTextToStream(nullptr, QStringLiteral("x"));
  EXPECT_EQ(buffer.data(), QByteArray("\xC3\xA4"));
  EXPECT_EQ(S(DecodeUTF8Stream(buffer.data())), "ä");
  const QString wide = QStringLiteral("aΩ");
  // Two UTF-16 units make 4 bytes, and the fifth is half a unit that has to be dropped. Reading it
  // stays inside the buffer because utf16() ends with a zero unit.
  EXPECT_EQ(StreamToWideString(QByteArray(reinterpret_cast<const char*>(wide.utf16()), 4 + 1)), wide);
}

TEST(StringProcsFiles, WideToCodePage) {
  EXPECT_EQ(WideToCodePage(QStringLiteral("é€"), 1252), QByteArray("\xE9\x80"));
  // Code page 28591 is ISO 8859-1, which has no omega; a character the page lacks becomes "?" and
  // does not end the conversion.
  EXPECT_EQ(WideToCodePage(QStringLiteral("aΩ"), 28591), QByteArray("a?"));
  EXPECT_EQ(WideToCodePage(QStringLiteral("aΩb€"), 1252), QByteArray("a?b\x80"));
  EXPECT_EQ(WideToCodePage(QStringLiteral("e\u0301"), 1252), QByteArray("\xE9"));  // composed first
  EXPECT_EQ(WideToCodePage(QStringLiteral("ä"), 65001), QByteArray("\xC3\xA4"));
  // An unknown code page gives an empty result, not an exception.
  EXPECT_EQ(WideToCodePage(QStringLiteral("a"), 12345), QByteArray());
  EXPECT_EQ(WideToCodePage(QString(), 1252), QByteArray());
}

TEST(StringProcsScramble, Base64Text) {
  // Three bytes become four characters and "~" fills an incomplete group, so a single byte gives
  // two characters and two fillers.
  EXPECT_EQ(S(EncodeBase64Text(QByteArray(1, '\0'))), "``~~");
  EXPECT_EQ(DecodeBase64Text(QStringLiteral("``~~")), QByteArray(1, '\0'));
  // The 16 set bits split into groups of 6, 6 and 4, the last filled up with two zero bits: 63, 63
  // and 60. With 32 added they are the characters 95, 95 and 92, and one filler completes the
  // group.
  EXPECT_EQ(S(EncodeBase64Text(QByteArray("\xFF\xFF"))), "__\\~");
  EXPECT_EQ(S(EncodeBase64Text(QByteArray("abcd"), 4)), "");
  EXPECT_EQ(EncodeBase64Text(QByteArray("abcd"), 3), EncodeBase64Text(QByteArray("abc")));
  // The length is no multiple of four, so nothing is decoded.
  EXPECT_EQ(DecodeBase64Text(QStringLiteral("abc")), QByteArray());
  EXPECT_EQ(DecodeBase64Text(QString()), QByteArray());

  QByteArray all;
  for (int b = 0; b < 256; ++b) all += char(b);
  // The lengths 256 down to 253 leave the remainders 1, 0, 2 and 1 when divided by 3, which covers
  // each way the last group can end.
  for (int length = 0; length <= 3; ++length) {
    const QByteArray bytes = all.left(all.size() - length);
    const QString encoded = EncodeBase64Text(bytes);
    // The integer division comes first and rounds up to whole groups: (256 + 2) / 3 * 4 = 86 * 4 =
    // 344.
    EXPECT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(DecodeBase64Text(encoded), bytes);
  }
}

TEST(StringProcsScramble, RoundTripAndKnownTexts) {
  QString every;
  // Starts at 0, so a zero character must not end the text, and goes past 127, where one character
  // takes two UTF-8 bytes.
  for (int code = 0; code < 256; ++code) {
    const QString one{QChar(char16_t(code))};
    EXPECT_EQ(UnscrambleText(ScrambleText(one)), one) << code;
    every += one;
  }
  EXPECT_EQ(UnscrambleText(ScrambleText(every)), every);
  EXPECT_EQ(S(ScrambleText(QString())), "");

  // Derived by hand from the format (UTF-8 bytes XOR 0xA7, then the uuencode-style set), so a change of
  // the key or the character set that would make stored passwords unreadable fails here.
  struct Case {
    const char* password;
    const char* scrambled;
  };
  // The bytes decide the length, not the characters: "Zürich" has 6 characters but 7 bytes, so it
  // fills three groups and ends in two fillers, while the 9 bytes of "Pa$$w0rd!" fill three groups
  // exactly.
  for (const Case& c : {Case{"secret1", "U,+$U<+3E@~~"}, Case{"Pa$$w0rd!", "]\\:#@]\"7U<.&"},
                        Case{"Zürich", "_60;U<[$SP~~"}}) {
    // Both directions are compared with fixed texts, since a changed format would still pass a
    // mere round trip.
    EXPECT_EQ(S(ScrambleText(QString::fromUtf8(c.password))), c.scrambled);
    EXPECT_EQ(S(UnscrambleText(QString::fromUtf8(c.scrambled))), c.password);
  }
}

}  // namespace
