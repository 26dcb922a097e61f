// The building half of the SQL-text toolkit: appending, quoting, escapes and text shaping.

#include "StringProcs.h"
#include "uException.h"

#include <gtest/gtest.h>

namespace {

// Comparisons go through UTF-8 std::string so that gtest prints a failing text readably and plain
// char literals can be the expected side. A null QString turns into "", so checks made through S
// do not tell null from empty.
std::string S(const QString& text) {
  return text.toStdString();
}

TEST(StringProcsAppend, SeparatorOnlyBetweenNonEmptyParts) {
  struct Case {
    const char* text;
    const char* part;
    const char* expected;
  };
  // The separator goes in only when both sides have text: "a" + "b" gives "a, b", while an empty
  // side on either end leaves the other one bare.
  for (const Case& c : {Case{"", "a", "a"}, Case{"a", "", "a"}, Case{"a", "b", "a, b"}, Case{"", "", ""}}) {
    QString text = c.text;
    AppendWithSeparator(text, c.part, QStringLiteral(", "));
    EXPECT_EQ(S(text), c.expected) << c.text << " + " << c.part;
  }
  QString script;
  AppendStatement(script, QStringLiteral("A;"));
  AppendStatement(script, QString());
  AppendStatement(script, QStringLiteral("B;"));
  // Statements are parted by one blank line, that is two CRLF pairs. The null statement in the
  // middle adds neither text nor a second gap.
  EXPECT_EQ(S(script), "A;\r\n\r\nB;");
  QString lines = QStringLiteral("a");
  AppendIndentedLine(lines, QStringLiteral("b"));
  EXPECT_EQ(S(lines), "a\r\n  b");

  EXPECT_EQ(S(JoinNonEmpty({"a", "", "b", ""}, QStringLiteral(","))), "a,b");
  EXPECT_EQ(S(JoinNonEmpty({"", ""}, QStringLiteral(","))), "");
  // Unlike JoinNonEmpty, JoinStrings keeps the empty item, so the position of each item in the
  // list survives: "a", "", "b" gives two commas in a row.
  EXPECT_EQ(S(JoinStrings({"a", "", "b"}, QStringLiteral(","))), "a,,b");
  // The line break at the end closes line "b" and does not open a third, empty item.
  EXPECT_EQ(S(LinesToCommaText(QStringLiteral("a\r\nb\r\n"))), "a,b");
  // With the last argument false a pattern may match anywhere inside the text; with true it must
  // equal the whole text, so "b" fails against "abc". An empty pattern matches nothing in the
  // substring mode, and "B" fails because case counts.
  EXPECT_TRUE(TextMatchesAny({"x", "b"}, QStringLiteral("abc"), false));
  EXPECT_FALSE(TextMatchesAny({"", "B"}, QStringLiteral("abc"), false));
  EXPECT_FALSE(TextMatchesAny({"b"}, QStringLiteral("abc"), true));
  EXPECT_TRUE(TextMatchesAny({"b", "abc"}, QStringLiteral("abc"), true));

  QString info;
  AppendInfoLine(info, QStringLiteral("Host"), QString());
  // An empty value drops the whole line, label included. The fourth argument, used for "Port"
  // below, forces the line to be written with nothing after the colon.
  EXPECT_EQ(S(info), "");
  AppendInfoLine(info, QStringLiteral("Host"), QStringLiteral("db1"));
  AppendInfoLine(info, QStringLiteral("Port"), QString(), true);
  EXPECT_EQ(S(info), "Host: db1\r\nPort: ");
}

TEST(StringProcsAppend, TerminatorAddedAndRemovedOnce) {
  QString text = QStringLiteral("select 1");
  AppendIfMissing(text, QStringLiteral(";"));
  AppendIfMissing(text, QStringLiteral(";"));
  EXPECT_EQ(S(text), "select 1;");
  QString empty;
  AppendIfMissing(empty, QStringLiteral(";"));
  // Empty text gets no terminator; otherwise an empty script would turn into a lone ";".
  EXPECT_EQ(S(empty), "");
  QString go = QStringLiteral("x\r\nGO");
  AppendIfMissing(go, QStringLiteral("go"));  // case ignored
  EXPECT_EQ(S(go), "x\r\nGO");

  QString twice = QStringLiteral("a;;");
  RemoveSuffix(twice, QStringLiteral(";"));
  // One call takes off one suffix at most, so "a;;" keeps its first semicolon.
  EXPECT_EQ(S(twice), "a;");
  QString upper = QStringLiteral("abc GO");
  RemoveSuffixW(upper, QStringLiteral(" go"));
  // RemoveSuffixW compares without regard to case: " go" takes off " GO".
  EXPECT_EQ(S(upper), "abc");
  QString other = QStringLiteral("abc");
  RemoveSuffix(other, QStringLiteral("x"));
  EXPECT_EQ(S(other), "abc");
}

TEST(StringProcsLiterals, QuoteSQLStringAndExtractQuoted) {
  EXPECT_EQ(S(QuoteSQLString(QStringLiteral("it's"))), "'it''s'");
  // With true the inner quote is not doubled; only the enclosing quotes are added.
  EXPECT_EQ(S(QuoteSQLString(QStringLiteral("it's"), true)), "'it's'");
  EXPECT_EQ(S(QuoteSQLString(QString())), "''");
  EXPECT_EQ(S(QuoteIf(QStringLiteral("a'b"), false)), "a'b");

  // Quoting and extracting must cancel out even for texts that hold quotes themselves. The text
  // ''a'' has four quotes, which double to eight, and the enclosing pair makes ten; extraction has
  // to give back exactly the four.
  for (const char* text : {"", "'", "''a''", "it's", "a b"}) {
    EXPECT_EQ(S(ExtractQuoted(QuoteSQLString(text), u'\'')), text);
  }
  struct Case {
    const char* text;
    const char* expected;
  };
  // Reading stops at the closing quote, so "cd" after it is dropped, and a missing closing quote
  // is tolerated. Text that does not begin with the quote, or is just one quote character, comes
  // back unchanged. A doubled quote counts as content and not as the end.
  for (const Case& c : {Case{"'ab'cd", "ab"}, Case{"'ab", "ab"}, Case{"x'y'", "x'y'"}, Case{"'", "'"},
                        Case{"''", ""}, Case{"'a''b'", "a'b"}}) {
    EXPECT_EQ(S(ExtractQuoted(c.text, u'\'')), c.expected) << c.text;
  }
  EXPECT_EQ(S(ExtractDoubleQuoted(QStringLiteral("\"a\"\"b\""))), "a\"b");
  // The wide form gives the text itself when the content would be empty.
  EXPECT_EQ(S(ExtractQuotedW(QStringLiteral("''"), u'\'')), "''");
  EXPECT_EQ(S(ExtractQuotedW(QStringLiteral("abc"), u'\'')), "abc");
  EXPECT_EQ(S(ExtractQuotedW(QStringLiteral("'a''b'"), u'\'')), "a'b");

  // A bare pair of quotes has nothing between them and does not count as enclosed, which is why
  // StripDoubleQuotes leaves it alone on the next line.
  EXPECT_FALSE(IsEnclosedBy(QStringLiteral("\"\""), u'"', u'"'));
  EXPECT_EQ(S(StripDoubleQuotes(QStringLiteral("\"\""))), "\"\"");
  EXPECT_EQ(S(StripDoubleQuotes(QStringLiteral("\"/tmp/a b.sql\""))), "/tmp/a b.sql");
  // StripEnclosing takes off the outer characters only. The doubled quote inside stays doubled,
  // where ExtractDoubleQuoted above reduces it to one.
  EXPECT_EQ(S(StripEnclosing(QStringLiteral("\"a\"\"b\""), u'"', u'"')), "a\"\"b");
  // The first argument decides about the quotes; month and day are padded to two digits either
  // way.
  EXPECT_EQ(S(FormatSQLDate(true, QDate(2024, 3, 7))), "'2024-03-07'");
  EXPECT_EQ(S(FormatSQLDate(false, QDate(2024, 3, 7))), "2024-03-07");
}

TEST(StringProcsLiterals, QuoteAndDequoteCommaList) {
  struct Case {
    const char* list;
    const char* quoted;
  };
  // An empty item is kept at the start and in the middle, but a comma at the end opens no further
  // item: "a," gives one item and ",a" gives two. Blanks around an item belong to it, and a line
  // break parts items just as a comma does.
  for (const Case& c : {Case{"a,b", "'a','b'"}, Case{"a,", "'a'"}, Case{",a", "'','a'"}, Case{"", ""},
                        Case{"it's,x", "'it''s','x'"}, Case{" a , b", "' a ',' b'"},
                        Case{"a,,b", "'a','','b'"}, Case{"a\nb", "'a','b'"}}) {
    EXPECT_EQ(S(QuoteCommaList(c.list, u'\'')), c.quoted) << c.list;
  }
  // Quoted and bare items may be mixed: 'x' loses its quotes, y passes as it is, and the doubled
  // quote in the first item becomes one.
  EXPECT_EQ(S(DequoteCommaList(QStringLiteral("'it''s','x',y"), u'\'')), "it's,x,y");
  EXPECT_EQ(S(DequoteCommaList(QuoteCommaList(QStringLiteral("a b,c\"d"), u'"'), u'"')), "a b,c\"d");
}

TEST(StringProcsNames, QuoteNameWith) {
  struct Case {
    const char* name;
    char16_t open, close;
    const char* expected;
  };
  // Only the close character needs doubling, since it alone could end the name early; "a[b"
  // therefore keeps its single open bracket. For the malformed name "a"b" the three quotes double
  // to six and the new enclosing pair makes eight. A lone quote character is too short to be
  // enclosed and gives four.
  for (const Case& c : {
           Case{"a]b", u'[', u']', "[a]]b]"},  // the close character is doubled, also between brackets
           Case{"a[b", u'[', u']', "[a[b]"},
           Case{"a]; DROP TABLE t; --", u'[', u']', "[a]]; DROP TABLE t; --]"},
           Case{"a\"b", u'"', u'"', "\"a\"\"b\""},
           Case{"a`b", u'`', u'`', "`a``b`"},
           // A well-formed quoted name stays as it is: its doubled quotes are not doubled again.
           Case{"\"ab\"", u'"', u'"', "\"ab\""},
           Case{"\"a\"\"b\"", u'"', u'"', "\"a\"\"b\""},
           Case{"[ab]", u'[', u']', "[ab]"},
           Case{"[a]]b]", u'[', u']', "[a]]b]"},
           Case{"\"\"", u'"', u'"', "\"\""},
           // Enclosed but not well formed: quoted as a whole.
           Case{"\"a\"b\"", u'"', u'"', "\"\"\"a\"\"b\"\"\""},
           Case{"[a]b]", u'[', u']', "[[a]]b]]]"},
           Case{"\"", u'"', u'"', "\"\"\"\""},
           Case{"", u'`', u'`', "``"},
       }) {
    EXPECT_EQ(S(QuoteNameWith(c.name, c.open, c.close)), c.expected) << c.name;
  }
}

TEST(StringProcsNames, QuoteQualifiedNameWith) {
  struct Case {
    const char* name;
    char16_t open, close;
    const char* expected;
  };
  // The name is cut at the dots outside quoted parts, and each part then follows the rules tested
  // for QuoteNameWith. A part counts as quoted only if it begins with the open character, so a"b.c
  // is cut at its dot into a"b and c. An empty part is kept as an empty quoted name.
  for (const Case& c : {
           Case{"sales.orders", u'"', u'"', "\"sales\".\"orders\""},
           Case{"a.b.c", u'[', u']', "[a].[b].[c]"},
           Case{"orders", u'`', u'`', "`orders`"},
           Case{"\"sales\".orders", u'"', u'"', "\"sales\".\"orders\""},
           // A part that is already quoted keeps the dot inside it.
           Case{"\"my.schema\".tbl", u'"', u'"', "\"my.schema\".\"tbl\""},
           Case{"[dbo].[my.t]", u'[', u']', "[dbo].[my.t]"},
           Case{"\"my\"\"s\".\"t\"", u'"', u'"', "\"my\"\"s\".\"t\""},
           Case{"dbo.a]b", u'[', u']', "[dbo].[a]]b]"},
           // A quote character inside an unquoted part does not start a quoted part.
           Case{"a\"b.c", u'"', u'"', "\"a\"\"b\".\"c\""},
           Case{"a..b", u'"', u'"', "\"a\".\"\".\"b\""},
       }) {
    EXPECT_EQ(S(QuoteQualifiedNameWith(c.name, c.open, c.close)), c.expected) << c.name;
  }
}

TEST(StringProcsNames, SplitAndUnquote) {
  QStringList parts;
  // The result is the number of separators found, one less than the number of parts: two commas
  // here, three parts.
  EXPECT_EQ(SplitByString(parts, QStringLiteral("a,,b"), QStringLiteral(",")), 2);
  EXPECT_EQ(parts, QStringList({"a", "", "b"}));
  // Cleared before each further call, so the expected lists hold whether the call appends or
  // replaces.
  parts.clear();
  // The separator may be longer than one character, and one at the end yields an empty last part.
  EXPECT_EQ(SplitByString(parts, QStringLiteral("a::b::"), QStringLiteral("::")), 2);
  EXPECT_EQ(parts, QStringList({"a", "b", ""}));
  parts.clear();
  EXPECT_EQ(SplitByString(parts, QStringLiteral("ab"), QStringLiteral(",")), 0);
  EXPECT_EQ(parts, QStringList({"ab"}));

  QString qualifier, name;
  // The cut is at the first dot, so everything after it, further dots included, goes to the name.
  SplitQualifiedName(QStringLiteral("db.sales.orders"), &qualifier, &name);
  EXPECT_EQ(S(qualifier), "db");
  EXPECT_EQ(S(name), "sales.orders");
  // Either half can be left out: a null pointer is accepted for the name. The qualifier still
  // holds "db" from the call above, so the check that follows shows it is reset when there is no
  // dot.
  SplitQualifiedName(QStringLiteral("orders"), &qualifier, nullptr);
  EXPECT_EQ(S(qualifier), "");
  EXPECT_EQ(S(QualifyName(QString(), QStringLiteral("t"))), "t");
  EXPECT_EQ(S(QualifyName(QStringLiteral("s"), QStringLiteral("t"))), "s.t");

  // Positions count from 1: position 3 of "abcd" is the "c". In the next check "de" would run past
  // the end, which is a plain mismatch and no error.
  EXPECT_TRUE(MatchesAt(QStringLiteral("abcd"), 3, QStringLiteral("cd")));
  EXPECT_FALSE(MatchesAt(QStringLiteral("abcd"), 4, QStringLiteral("de")));

  // The dot inside "b.c" is kept, so the result no longer shows where the parts were; a.b.c could
  // as well come from three parts.
  EXPECT_EQ(S(UnquoteQualifiedName(QStringLiteral("\"a\".\"b.c\""), u'"', u'"')), "a.b.c");
  EXPECT_EQ(S(UnquoteQualifiedName(QStringLiteral("\"a\"\"b\".c"), u'"', u'"')), "a\"b.c");
  EXPECT_EQ(S(UnquoteQualifiedName(QStringLiteral("[a]]b].[c]"), u'[', u']')), "a]b.c");
}

TEST(StringProcsEscapes, MySQLAndCStrings) {
  struct Case {
    char16_t c;
    const char* expected;
  };
  // A single quote is escaped by doubling, while the double quote and the backslash take a
  // backslash. Characters with no special form come back unchanged.
  for (const Case& c :
       {Case{0, "\\0"}, Case{8, "\\b"}, Case{9, "\\t"}, Case{10, "\\n"}, Case{13, "\\r"}, Case{26, "\\Z"},
        Case{'"', "\\\""}, Case{'\'', "''"}, Case{'\\', "\\\\"}, Case{'x', "x"}}) {
    EXPECT_EQ(S(EscapeMySQLChar(QChar(c.c))), c.expected) << int(c.c);
  }

  // One NUL stands in the middle and one at the end, to show that neither direction stops at a
  // NUL.
  const QString raw = QStringLiteral("a\"b'c\\d") + QChar(0) + QStringLiteral("e\n") + QChar(0);
  const QString escaped = EscapeCString(raw);
  // NUL is written with all three octal digits. A C octal escape takes at most three, so a digit
  // following in the text cannot become part of it. The line feed stays as it is.
  EXPECT_EQ(S(escaped), std::string("a\\\"b\\'c\\\\d\\000e\n\\000"));
  EXPECT_EQ(UnescapeCString(escaped), raw);
  // Octal 101 is 65, the letter A. An unknown escape such as \q loses its backslash, and a
  // backslash at the very end, with nothing to escape, is kept.
  EXPECT_EQ(S(UnescapeCString(QStringLiteral("\\101\\n\\t\\r\\q\\"))), "A\n\t\rq\\");
  EXPECT_EQ(UnescapeCString(QStringLiteral("\\777")), QString(QChar(0xFF)));  // octal 777 modulo 256

  EXPECT_EQ(S(EscapeRegexChars(QStringLiteral("a.b*c?(x)|^$[]{}+"))),
            "a\\.b*c?\\(x\\)\\|\\^\\$\\[\\]\\{\\}\\+");
  EXPECT_EQ(S(EscapeRegexChars(QStringLiteral("a\\b"))), "a\\\\b");
  // Each replaced character has a digit of its own: the backslash gives 1, the slash 2, and so on
  // to the double quote with 9 and # with 0.
  EXPECT_EQ(S(EscapeFileNameChars(QStringLiteral("a\\b/c:d*e?f<g>h|i\"j#k"))), "a1b2c3d4e5f6g7h8i9j0k");
}

TEST(StringProcsEscapes, WideStringReplaceFlags) {
  struct Case {
    int flags;
    const char* expected;
  };
  // Without rfReplaceAll only the first match changes. In "aXbxcx" that is the fourth character
  // when case counts, but the capital X when it does not.
  for (const Case& c : {Case{0, "aXb-cx"}, Case{rfReplaceAll, "aXb-c-"}, Case{rfIgnoreCase, "a-bxcx"},
                        Case{rfReplaceAll | rfIgnoreCase, "a-b-c-"}}) {
    EXPECT_EQ(
        S(WideStringReplace(QStringLiteral("aXbxcx"), QStringLiteral("x"), QStringLiteral("-"), c.flags)),
        c.expected)
        << c.flags;
  }
  // Pieces copied around a case-insensitive match keep their own case.
  EXPECT_EQ(S(WideStringReplace(QStringLiteral("Select FROM from"), QStringLiteral("from"),
                                QStringLiteral("f"), rfIgnoreCase)),
            "Select f from");
  // An empty search text matches nowhere and returns the input, even with rfReplaceAll.
  EXPECT_EQ(S(WideStringReplace(QStringLiteral("abc"), QString(), QStringLiteral("x"), rfReplaceAll)), "abc");
  // The pairs run one after the other on the growing result: "a-b" becomes "b-b" and then "c-c",
  // so the order of the lists matters.
  EXPECT_EQ(S(MultiReplaceW(QStringLiteral("a-b"), {"a", "b"}, {"b", "c"}, rfReplaceAll)), "c-c");
  // Both lists must have the same length; a search text without its replacement raises the
  // assertion.
  EXPECT_THROW(MultiReplaceW(QStringLiteral("a"), {"a"}, {}, 0), EAssertionFailed);
}

TEST(StringProcsEscapes, LanguageLiterals) {
  // A CRLF closes the literal, adds "\n" as a piece of its own and goes on in a new literal on the
  // next output line.
  EXPECT_EQ(S(ToCppStringLiteral(QStringLiteral("a\"b\\c\r\nd\ne"))),
            "\"a\\\"b\\\\c\" + \"\\n\" + \r\n\"d\ne\"");
  EXPECT_EQ(ToJavaStringLiteral(QStringLiteral("x\r\ny")), ToCppStringLiteral(QStringLiteral("x\r\ny")));
  // Verbatim C# strings double the quote instead of using a backslash, and the line break becomes
  // Environment.NewLine outside the literal.
  EXPECT_EQ(S(ToCSharpStringLiteral(QStringLiteral("say \"hi\"\r\nbye"))),
            "@\"say \"\"hi\"\"\" + Environment.NewLine + \r\n@\"bye\"");
  EXPECT_EQ(S(ToDelphiStringLiteral(QStringLiteral("it's\r\nok"))), "'it''s' + #13#10 + \r\n'ok'");
}

TEST(StringProcsEscapes, HexAndCharacterTexts) {
  const QByteArray bytes("\x01\xAB\xFF", 3);
  EXPECT_EQ(S(StringToHex(bytes)), "01ABFF");
  // The second argument limits the number of bytes converted, not the number of hex digits.
  EXPECT_EQ(S(StringToHex(bytes, 2)), "01AB");
  unsigned char buffer[3] = {};
  EXPECT_EQ(HexToBuffer(QStringLiteral("01abFF"), buffer, 3), 3);
  EXPECT_EQ(BufferToHex(buffer, 3), QStringLiteral("01ABFF"));
  EXPECT_EQ(HexToBuffer(QStringLiteral("01zz"), buffer, 2), 1);  // stops at the first bad pair
  // An odd number of digits is refused outright, unlike a bad pair, which just ends the conversion
  // with the count reached so far.
  EXPECT_THROW(HexToBuffer(QStringLiteral("012"), buffer, 2), EAssertionFailed);

  struct Case {
    char16_t c;
    const char* text;
  };
  // Blanks, control codes and 200 are written as # and the decimal code, while 127 still passes as
  // itself. The second check in the loop reads every text back to the same character.
  for (const Case& c : {Case{9, "#9"}, Case{' ', "#32"}, Case{'a', "a"}, Case{'!', "!"}, Case{127, "\x7F"},
                        Case{200, "#200"}, Case{0, "#0"}}) {
    EXPECT_EQ(S(CharToText(QChar(c.c))), c.text) << int(c.c);
    EXPECT_EQ(CharFromText(CharToText(QChar(c.c))), QChar(c.c)) << int(c.c);
  }
  // Empty, malformed and overlong texts give character 0, which is also the proper result for
  // "#0", so a caller cannot tell the two apart by the result.
  EXPECT_EQ(CharFromText(QString()), QChar(0));
  EXPECT_EQ(CharFromText(QStringLiteral("#x")), QChar(0));
  EXPECT_EQ(CharFromText(QStringLiteral("ab")), QChar(0));
}

TEST(StringProcsEscapes, StrToBoolEx) {
  // Case is ignored, and a number other than 0 or 1 is accepted as true, as "2" shows.
  for (const char* text : {"YES", "yes", "y", "T", "1", "true", "TRUE", "2"})
    EXPECT_TRUE(StrToBoolEx(text)) << text;
  for (const char* text : {"no", "N", "f", "0", "False"}) EXPECT_FALSE(StrToBoolEx(text)) << text;
  // Caught by hand because the message is checked too. FAIL returns from the test without
  // throwing, so the handler cannot hide a missing error.
  try {
    StrToBoolEx(QStringLiteral("maybe"));
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'maybe' is not a valid boolean value");
  }
}

TEST(StringProcsShaping, IndentingAndTrimming) {
  EXPECT_EQ(S(TrimBlankLines(QStringLiteral("\r\n \ta b \r\n"))), "a b");
  // One level is two spaces, so level 2 puts four in front of each line.
  EXPECT_EQ(S(IndentBlock(QStringLiteral("a\r\nb"), 2)), "    a\r\n    b");
  EXPECT_EQ(S(IndentBlock(QStringLiteral("a\r\nb"), 0)), "a\r\nb");
  // The third argument tells whether the first line is indented too. A lone LF comes out as CRLF,
  // and the line break at the end is dropped.
  EXPECT_EQ(S(IndentLines(QStringLiteral("a\nb\r\n"), QStringLiteral(">"), false, false)), "a\r\n>b");
  // The fourth argument strips leading blanks and tabs before the indent goes in. An empty line
  // still receives the indent.
  EXPECT_EQ(S(IndentLines(QStringLiteral(" a\r\n\r\n\t b"), QStringLiteral("  "), true, true)),
            "  a\r\n  \r\n  b");
  // A first line that is not indented is not stripped either, so " a" keeps its blank. A lone CR
  // also ends a line.
  EXPECT_EQ(S(IndentLines(QStringLiteral(" a\r b"), QStringLiteral("--"), false, true)), " a\r\n--b");
  EXPECT_EQ(S(StringOfCharCount(3, u'=')), "===");
}

TEST(StringProcsShaping, ParenthesesAndBrackets) {
  EXPECT_EQ(S(Parenthesize(QString())), "");
  // Empty text gives no parentheses unless the second argument asks for them; the third puts the
  // content on a line of its own.
  EXPECT_EQ(S(Parenthesize(QString(), true)), "()");
  EXPECT_EQ(S(Parenthesize(QStringLiteral("a"), false, true)), "(\r\na\r\n)");
  struct Case {
    const char* text;
    const char* expected;
  };
  // A parenthesis inside a string literal does not call for wrapping. Both texts that begin with a
  // quote stay as they are, the one with a call further on included.
  for (const Case& c : {Case{"now()", "(now())"}, Case{"'a(b'", "'a(b'"}, Case{"f('x')", "(f('x'))"},
                        Case{"0", "0"}, Case{"'x' || f(y)", "'x' || f(y)"}}) {
    EXPECT_EQ(S(ParenthesizeExpression(c.text)), c.expected) << c.text;
  }
  // The second argument is padding, placed inside both brackets.
  EXPECT_EQ(S(SurroundWithBrackets(QStringLiteral("a"), QStringLiteral(" "), bkCurly)), "{ a }");
  // Adding 128 to the kind does not change which brackets are chosen.
  EXPECT_EQ(S(SurroundWithBrackets(QStringLiteral("a"), QString(), bkSquare + 128)), "[a]");
  EXPECT_EQ(S(SurroundWithBrackets(QStringLiteral("a"), QString(), bkNone)), "a");
  EXPECT_EQ(S(SurroundWithBrackets(QString(), QString(), bkRound)), "");
}

}  // namespace
