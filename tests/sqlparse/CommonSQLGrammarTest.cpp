// The common SQL grammar: statements, clauses and expressions, its reserved words and tokenizer
// setup, the object builder roles and the production visitor over its trees.

#include "SQLGrammarTestUtils.h"
#include "TestGrammars.h"
#include "uCommonClasses.h"
#include "uCommonExpression.h"
#include "uCommonSQL.h"

#include <gtest/gtest.h>

namespace {

using G = TCommonSQLGrammar;

TEST(CommonSQLGrammar, ParsesTheFourStatements) {
  // Each case gives a text, a production class to look for in its tree and the source text that
  // production must cover; a null class marks a text that must not parse. The cases also fix what
  // the grammar leaves out: a trailing semicolon is refused because a parse takes exactly one
  // statement, and desc works as a column name only in double quotes, since the bare word is
  // reserved.
  CheckParseCases<G>({
      {"SELECT a, b FROM t WHERE x = 1 GROUP BY a, b HAVING count(*) > 1 ORDER BY a DESC, b",
       ClassOf<TGroupClause>(), "GROUP BY a, b"},
      {"select distinct a from t", ClassOf<TSimpleRestrictionValue>(), "distinct"},
      {"SELECT ALL a FROM t", ClassOf<TSimpleRestrictionValue>(), "ALL"},
      {"SELECT 1", ClassOf<TColumns>(), "1"},
      {"SELECT * FROM s.t AS x WHERE x.a IS NULL", ClassOf<TWhereClause>(), "WHERE x.a IS NULL"},
      {"SELECT a FROM t HAVING a > 1", ClassOf<THavingClause>(), "HAVING a > 1"},
      {"SELECT a FROM t ORDER BY 1 ASC", ClassOf<TOrderClause>(), "ORDER BY 1 ASC"},
      {"SELECT a FROM (SELECT a FROM u) AS x", ClassOf<TTableFactor_01>(), "(SELECT a FROM u) AS x"},
      {"SELECT a FROM (t1, t2)", ClassOf<TExpressionTuple>(), "(t1, t2)"},
      {"SELECT a FROM (t1 JOIN t2 ON x)", ClassOf<TTableFactor_03>(), "(t1 JOIN t2 ON x)"},
      {"SELECT a FROM t1, t2 x, t3 AS y", ClassOf<TFromTableReferenceList>(), "t1, t2 x, t3 AS y"},
      {"SELECT a FROM t INTERSECT SELECT a FROM u EXCEPT SELECT a FROM v", ClassOf<TUnionChainTail>(),
       "INTERSECT SELECT a FROM u EXCEPT SELECT a FROM v"},
      {"SELECT a FROM t UNION DISTINCT SELECT b FROM u", ClassOf<TUnionRestriction>(), "DISTINCT"},
      {"(SELECT a FROM t)", ClassOf<TSubSelectStatement>(), "(SELECT a FROM t)"},
      {"INSERT INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT)", ClassOf<TInsertValuesList>(),
       "(1, 'x'), (2, DEFAULT)"},
      {"INSERT INTO t (a, b) VALUES (1, 2)", ClassOf<TInsertColumnList>(), "(a, b)"},
      {"INSERT t SELECT * FROM u", ClassOf<TInsertVariants>(), "SELECT * FROM u"},
      {"insert into s.t values (1)", ClassOf<TInsertTableName>(), "s.t"},
      {"INSERT INTO t (SELECT a FROM u)", ClassOf<TSubSelectStatement>(), "(SELECT a FROM u)"},
      {"update t1, t2 SET a = 1, t2.b = b + 1 WHERE c = 2", ClassOf<TUpdateSetClause>(),
       "SET a = 1, t2.b = b + 1"},
      {"UPDATE t SET a = 1 WHERE c = 2", ClassOf<TUpdateWhereClause>(), "WHERE c = 2"},
      {"UPDATE t x SET a = DEFAULT", ClassOf<TColumnExpressionItem>(), "a = DEFAULT"},
      {"DELETE FROM t WHERE a = 1", ClassOf<TStandardFromClause>(), "FROM t"},
      {"DELETE FROM t", ClassOf<TDeleteStatement>(), "DELETE FROM t"},
      {"SELECT \"desc\", \"from\" FROM \"order\"", ClassOf<TColumnList>(), "\"desc\", \"from\""},
      {"SELECT a FROM t -- comment\n /* block */ WHERE b = 1", ClassOf<TWhereClause>(), "WHERE b = 1"},
      // Not a statement of the grammar, or not one statement.
      {"SELECT 1;", nullptr, ""},
      {"SELECT 1; SELECT 2", nullptr, ""},
      {"SELECT desc FROM t", nullptr, ""},
      {"SELECT a FROM t LIMIT 1", nullptr, ""},
      {"SELECT a FROM t WHERE", nullptr, ""},
      {"SELECT a, FROM t", nullptr, ""},
      {"SELECT", nullptr, ""},
      {"", nullptr, ""},
      {"CREATE TABLE t (a int)", nullptr, ""},
      {"UPDATE t WHERE a = 1", nullptr, ""},
      {"DELETE t WHERE a = 1", nullptr, ""},
      {"INSERT INTO t", nullptr, ""},
  });
}

TEST(CommonSQLGrammar, OrderByAfterASetOperationBelongsToTheWholeSelect) {
  TSQLParse<G> parse;
  ASSERT_TRUE(parse.Parse("SELECT a FROM t UNION ALL (SELECT b FROM u) ORDER BY 1"));
  // ChildClasses lists direct children, so this proves that ORDER BY hangs beside the chain and
  // not inside its last member.
  EXPECT_EQ(parse.ChildClasses(ClassOf<TSelectStatement>()), "TUnionChain TOrderClause");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TUnionChain>()), "TUnionSubSelect TUnionChainTail");
  EXPECT_EQ(parse.Find<TUnionChainTail>(), "UNION ALL (SELECT b FROM u)");
  EXPECT_EQ(parse.Find<TUnionOperator>(), "UNION ALL");
  // The parenthesised member is a sub-select of the chain, with no ORDER BY of its own.
  EXPECT_EQ(parse.FindAll(ClassOf<TSubSelectStatement>()), "(SELECT b FROM u)");
  // A single match for the whole tree: a second ORDER BY node anywhere would show up in this text.
  EXPECT_EQ(parse.FindAll(ClassOf<TOrderClause>()), "ORDER BY 1");
}

TEST(CommonSQLGrammar, ColumnItemsAndAliases) {
  struct Case {
    const char* item;
    const char* kind;  // the alternative of TColumnItem that matches
  };
  // The alias form decides the alternative. AS with a bare name or a single-quoted text gives
  // TColumnItem_Sub_2; AS with a double-quoted name gives TColumnItem_Sub_1, as do aliases without
  // AS and items with no alias at all.
  const Case cases[] = {
      {"a AS x", "TColumnItem_Sub_2"},     {"a AS 'x'", "TColumnItem_Sub_2"},
      {"a AS \"x\"", "TColumnItem_Sub_1"}, {"a x", "TColumnItem_Sub_1"},
      {"a", "TColumnItem_Sub_1"},          {"*", "TColumnItem_Sub_1"},
      {"t.*", "TColumnItem_Sub_1"},        {"count(*) n", "TColumnItem_Sub_1"},
  };
  // One parser serves the whole loop, so each parse must replace the tree of the one before;
  // otherwise ChildClasses would report an earlier item.
  TSQLParse<G> parse;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(parse.Parse(QStringLiteral("SELECT %1 FROM t").arg(QString::fromUtf8(c.item))));
    EXPECT_EQ(parse.ChildClasses(ClassOf<TColumnItem>()), c.kind);
    // Spaces are removed on both sides, so the check is that the item covers the right tokens, not
    // how the gaps between them are reproduced.
    EXPECT_EQ(parse.Find<TColumnItem>().remove(u' '), QString::fromUtf8(c.item).remove(u' '));
  }
}

TEST(CommonSQLGrammar, JoinVariants) {
  struct Case {
    const char* from;
    const char* variant;  // null: does not parse
  };
  // The kind of join decides whether a condition may follow. An inner join may have ON, USING or
  // neither; an outer join must have one of them, so a LEFT JOIN b fails; cross and natural joins
  // are listed without one, and ON after CROSS JOIN is refused.
  const Case cases[] = {
      {"a JOIN b", "TInnerJoinVariant"},
      {"a INNER JOIN b ON a.x = b.x", "TInnerJoinVariant"},
      {"a JOIN b USING (x, y)", "TInnerJoinVariant"},
      {"a LEFT JOIN b ON a.x = b.x", "TOuterJoinVariant"},
      {"a RIGHT OUTER JOIN b USING (x)", "TOuterJoinVariant"},
      {"a FULL JOIN b ON c", "TOuterJoinVariant"},
      {"a LEFT JOIN b", nullptr},
      {"a CROSS JOIN b", "TCrossJoinVariant"},
      {"a CROSS JOIN b ON c", nullptr},
      {"a NATURAL JOIN b", "TNaturalJoinVariant"},
      {"a NATURAL LEFT OUTER JOIN b", "TNaturalJoinVariant"},
  };
  TSQLParse<G> parse;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const bool parsed = parse.Parse(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(c.from)));
    if (!c.variant) {
      EXPECT_FALSE(parsed);
      // A failed parse has no join to look at, so the variant check is skipped.
      continue;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parse.ChildClasses(ClassOf<TJoin>()), c.variant);
  }
  // Joins chain, and an outer join takes a whole table reference with its own joins.
  ASSERT_TRUE(parse.Parse("SELECT * FROM a JOIN b ON a.x = b.x LEFT JOIN c JOIN d ON e ON f"));
  // The first ON closes the inner JOIN d, and the second, ON f, closes the LEFT JOIN. FindAll
  // separates its matches with a bar and does not list JOIN d ON e separately, because it lies
  // inside a join already matched.
  EXPECT_EQ(parse.FindAll(ClassOf<TJoin>()), "JOIN b ON a.x = b.x | LEFT JOIN c JOIN d ON e ON f");
}

TEST(CommonSQLGrammar, OperatorsNestByPrecedenceAndToTheRight) {
  struct Case {
    const char* expression;
    const char* shape;
  };
  // Brackets mark the binary productions.
  const Case cases[] = {
      {"a OR b AND c", "[a OR [b AND c]]"},
      {"a AND b OR c", "[[a AND b] OR c]"},
      {"a || b && c", "[a || [b && c]]"},
      {"a - b - c", "[a - [b - c]]"},
      {"a + b * c", "[a + [b * c]]"},
      {"a * b + c", "[[a * b] + c]"},
      {"a / b DIV c % d", "[a / [b DIV [c % d]]]"},
      {"a | b", "[a | b]"},
      {"~ a", "[~ a]"},
      {"a = 1 AND NOT b = 2 OR c", "[[a = 1 AND NOT b = 2] OR c]"},
      {"- 5 * + 2", "[- 5 * + 2]"},
  };
  TSQLParse<G> parse;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ASSERT_TRUE(parse.Parse(QStringLiteral("SELECT a FROM t WHERE %1").arg(QString::fromUtf8(c.expression))));
    // Only the productions named here are put in brackets; others appear as plain text. That is
    // why a = 1 AND NOT b = 2 has no brackets round its comparisons or its NOT, and why - 5 * + 2
    // shows a single pair for the multiplication and none for the signs. A new operator production
    // must be added to this list before its nesting becomes visible in the shapes above.
    EXPECT_EQ(parse.Find(ClassOf<TWhereClause>(),
                         {ClassOf<TExpression_01>(), ClassOf<TAndExp_01>(), ClassOf<TAddBinaryExp>(),
                          ClassOf<TMultExp_01>(), ClassOf<TBitBinaryExp>(), ClassOf<TBitUnaryExp>()}),
              "WHERE " + QString::fromUtf8(c.shape));
  }
  // NOT applies to the whole predicate after it.
  for (const char* text : {"NOT a = b", "! a = b"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(parse.Parse(QStringLiteral("SELECT %1 FROM t").arg(QString::fromUtf8(text))));
    // If NOT took only the a, the comparison would stand above it. Here TNotExp holds the operator
    // and a predicate, and that predicate is the whole a = b. Both spellings of the operator must
    // give the same tree.
    EXPECT_EQ(parse.ChildClasses(ClassOf<TNotExp>()), "TNotOperator TPredExp");
    EXPECT_EQ(parse.ChildClasses(ClassOf<TPredExp>()), "TComparisonExp");
  }
}

TEST(CommonSQLGrammar, PredicatesAndValues) {
  // The cases pair a construct with the production that must cover it. In x BETWEEN 1 AND 5 AND y
  // = 2 the first AND belongs to the range and only the second builds a TAndExp_01, which
  // therefore spans the full condition. Where a class occurs several times, as TConstantValue does
  // in the last case, the expected text is that of the first one, NULL. A CASE without its END
  // must fail.
  CheckParseCases<G>({
      {"SELECT 1 FROM t WHERE x IS NOT NULL", ClassOf<TIsExp>(), "x IS NOT NULL"},
      {"SELECT 1 FROM t WHERE x IS TRUE", ClassOf<TIsExp>(), "x IS TRUE"},
      {"SELECT 1 FROM t WHERE x ISNULL", ClassOf<TIsNullNotNullExp>(), "x ISNULL"},
      {"SELECT 1 FROM t WHERE x notnull", ClassOf<TIsNullNotNullExp>(), "x notnull"},
      {"SELECT 1 FROM t WHERE x IS DISTINCT FROM y", ClassOf<TDistinctExp>(), "x IS DISTINCT FROM y"},
      {"SELECT 1 FROM t WHERE x NOT BETWEEN 1 AND 5", ClassOf<TBetweenExp>(), "x NOT BETWEEN 1 AND 5"},
      {"SELECT 1 FROM t WHERE x BETWEEN 1 AND 5 AND y = 2", ClassOf<TAndExp_01>(),
       "x BETWEEN 1 AND 5 AND y = 2"},
      {"SELECT 1 FROM t WHERE x NOT IN (1, 2)", ClassOf<TInExp>(), "x NOT IN (1, 2)"},
      {"SELECT 1 FROM t WHERE x IN (SELECT y FROM u)", ClassOf<TSelectTuple>(), "(SELECT y FROM u)"},
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u)", ClassOf<TSubQuery>(), "EXISTS (SELECT 1 FROM u)"},
      {"SELECT 1 FROM t WHERE x = ANY (SELECT y FROM u)", ClassOf<TSubQueryOperator>(), "ANY"},
      {"SELECT 1 FROM t WHERE x LIKE 'a%' ESCAPE '!'", ClassOf<TEscape>(), "ESCAPE '!'"},
      {"SELECT 1 FROM t WHERE x NOT LIKE 'a%'", ClassOf<TStringExp>(), "x NOT LIKE 'a%'"},
      {"SELECT 1 FROM t WHERE x LIKE upper(y)", ClassOf<TLikeOperand>(), "upper(y)"},
      {"SELECT 1 FROM t WHERE a == b", ClassOf<TComparsionOperator>(), "=="},
      {"SELECT 1 FROM t WHERE a != b", ClassOf<TComparsionOperator>(), "!="},
      {"SELECT 1 FROM t WHERE a <> b", ClassOf<TComparsionOperator>(), "<>"},
      {"SELECT 1 FROM t WHERE a >= b", ClassOf<TComparsionOperator>(), ">="},
      {"SELECT 1 FROM t WHERE a<=b", ClassOf<TComparsionOperator>(), "<="},
      {"SELECT count(*) FROM t", ClassOf<TFunction>(), "count(*)"},
      {"SELECT count(DISTINCT a) FROM t", ClassOf<TAggregateOption>(), "DISTINCT"},
      {"SELECT f() FROM t", ClassOf<TFunction>(), "f()"},
      {"SELECT s.f(x, 1) FROM t", ClassOf<TFunctionIdentifier>(), "s.f"},
      {"SELECT arr[1] FROM t", ClassOf<TArrayCell>(), "arr[1]"},
      {"SELECT a.b.c FROM t", ClassOf<TIdentifier>(), "a.b.c"},
      {"SELECT :id FROM t", ClassOf<TQueryParameter>(), ":id"},
      {"SELECT ? FROM t", ClassOf<TColumnReference>(), "?"},
      {"SELECT -5, +5 FROM t", ClassOf<TPositiveExp>(), "+5"},
      {"SELECT -5 FROM t", ClassOf<TNegateExp>(), "-5"},
      {"SELECT (a + 1) * 2 FROM t", ClassOf<TExpressionTuple>(), "(a + 1)"},
      {"SELECT CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 'z' END FROM t", ClassOf<TCaseClause>(),
       "CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 'z' END"},
      {"SELECT CASE a WHEN 1 THEN 2 END FROM t", ClassOf<TCaseWhenChain>(), "WHEN 1 THEN 2"},
      {"SELECT CASE a WHEN 1 THEN 2 FROM t", nullptr, ""},
      {"SELECT CAST(x AS DOUBLE PRECISION) FROM t", ClassOf<TDoublePrecisionDataType>(), "DOUBLE PRECISION"},
      {"SELECT CAST(x AS TIMESTAMP WITH TIME ZONE) FROM t", ClassOf<TTimeStampWithTimeZone>(), ""},
      {"SELECT CAST(x AS CHARACTER VARYING) FROM t", ClassOf<TCharacterVaryingDataType>(), ""},
      {"SELECT CAST(x AS VARCHAR(10)) FROM t", ClassOf<TDataType>(), "VARCHAR(10)"},
      {"SELECT CAST(x AS INTEGER) FROM t", ClassOf<TDataType>(), "INTEGER"},
      {"SELECT NULL, TRUE, FALSE, UNKNOWN, 'text' FROM t", ClassOf<TConstantValue>(), "NULL"},
  });
}

// The words come from the grammar's own rules, so adding or dropping a keyword there can change
// both the count and the expected list.
TEST(CommonSQLGrammar, ReservedWordsAreCollectedFromTheRules) {
  G grammar;
  QStringList words;
  grammar.FillReservedWords(words);
  EXPECT_EQ(words.size(), 54);
  EXPECT_EQ(words.join(u' '), kCommonReservedWords);
  // Collecting made and freed its own symbols.
  EXPECT_EQ(grammar.OwnedSymbolCount(), 0);
}

TEST(CommonSQLGrammar, TokenizerSetup) {
  G grammar;
  // The list starts with a stray entry to show that GetCompositeOperators replaces the contents
  // instead of appending to them.
  QStringList operators{"x"};
  grammar.GetCompositeOperators(operators);
  EXPECT_EQ(operators.join(u' '), "<> != :: >= <= -> ==");

  // This tokenizer belongs to the cached parser for the grammar class, not to the local grammar
  // object. The same operators in the same order show that the grammar's setup reached it.
  TTokenizer& tokenizer = *GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Tokenizer();
  EXPECT_EQ(tokenizer.CompositeOperators().Texts().join(u' '), "<> != :: >= <= -> ==");
  EXPECT_TRUE(tokenizer.IsStringQuote("'"));
  // The double quote is both a string quote and an identifier quote, which lets a double-quoted
  // text serve as a name or a value. The single quote only makes strings, and the backtick is no
  // quote at all.
  EXPECT_TRUE(tokenizer.IsStringQuote("\""));
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("\""));
  EXPECT_FALSE(tokenizer.IsIdentifierQuote("'"));
  EXPECT_FALSE(tokenizer.IsQuote("`"));
  EXPECT_TRUE(tokenizer.IsReservedWord("select"));
  // UPDATE starts one of the grammar's statements and yet is not reserved, so a word used as a
  // keyword in a rule does not become reserved by that alone.
  EXPECT_FALSE(tokenizer.IsReservedWord("update"));
}

TEST(CommonSQLGrammar, GrammarText) {
  G grammar;
  TExpression* expression = ParserFactory()->Create<TExpression>(&grammar, true);
  // In the grammar text a bar separates alternatives, square brackets enclose optional parts and
  // single quotes mark punctuation. The alternatives stand in the order of the rule.
  EXPECT_EQ(expression->GetGrammarText(), "TExpression ::= TExpression_01 | TAndExp");
  TSelectStatementHead* head = ParserFactory()->Create<TSelectStatementHead>(&grammar, true);
  EXPECT_EQ(head->GetGrammarText(),
            "TSelectStatementHead ::= SELECT TColumns [TStandardFromClause] [TWhereClause] [TGroupClause] "
            "[THavingClause]");
  TOrderClause* order = ParserFactory()->Create<TOrderClause>(&grammar, true);
  EXPECT_EQ(order->GetGrammarText(), "TOrderClause ::= ORDER BY TOrderList");
  TColumnList* list = ParserFactory()->Create<TColumnList>(&grammar, true);
  // The list is right-recursive with the longer alternative first. For a, b the first alternative
  // takes a and the comma and leaves b to a nested TColumnList, which has no comma and so matches
  // the second alternative.
  EXPECT_EQ(list->GetGrammarText(), "TColumnList ::= TColumnItem ',' TColumnList | TColumnItem");
}

TEST(CommonSQLGrammar, AProductionUnderAnotherGrammarCannotReachItsBuilder) {
  TTestGrammar grammar;
  // Creating the production under a foreign grammar succeeds; the mismatch appears only when
  // GetRule asks for the SQL grammar.
  TSelectStatement* statement = ParserFactory()->Create<TSelectStatement>(&grammar, true);
  TSymbols rule;
  EXPECT_THROW(statement->GetRule(rule), EInvalidCast);
  // A null grammar raises the same exception instead of giving back a null result, so callers need
  // no check of their own.
  EXPECT_THROW(GetSQLGrammar(nullptr), EInvalidCast);
}

TEST(CommonSQLGrammar, RepeatedParsesKeepABoundedNumberOfSymbols) {
  TSQLParse<G> parse;
  const QString text = "SELECT a, b + 1 FROM t JOIN u ON t.x = u.x WHERE a IN (1, 2) ORDER BY b";
  ASSERT_TRUE(parse.Parse(text));
  // The count is taken after a first successful parse, because the tree of the latest parse is
  // still held and zero would be the wrong baseline.
  const int held = parse.Grammar().OwnedSymbolCount();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(parse.Parse(text));
    // Failed parses are mixed in because an input that breaks off after FROM leaves partly built
    // productions, which must be released too.
    ASSERT_FALSE(parse.Parse("SELECT a FROM"));
  }
  // The loop ends on a failure, so the same text is parsed once more; the two counts then describe
  // the same state, and any growth over the rounds shows as a difference.
  ASSERT_TRUE(parse.Parse(text));
  EXPECT_EQ(parse.Grammar().OwnedSymbolCount(), held);
}

// --- Visitors -----------------------------------------------------------------------------------

// Records the texts of the terminals it reaches.
template <class Base>
class TTerminalRecorder : public Base {
 public:
  QStringList Terminals;
  void VisitSymbol(TSymbol* symbol) override {
    // Productions also arrive here; the cast gives null for them and they are passed over, which
    // leaves the terminals in the order of the visit.
    if (auto* terminal = dynamic_cast<TTerminal*>(symbol)) Terminals << terminal->GetText();
  }
};

// Also records the productions whose own operations it is given.
class TRecordingVisitor : public TTerminalRecorder<TSQLProductionVisitor> {
 public:
  QStringList Visits;
  // The name is recorded before the base operation descends, so an outer production comes before
  // the ones inside it. Without the base call nothing below it would be visited, and both lists
  // would lose entries.
  void VisitExpression(TProduction* p) override {
    Visits << "Expression";
    TSQLProductionVisitor::VisitExpression(p);
  }
  void VisitWhereClause(TProduction* p) override {
    Visits << "Where";
    TSQLProductionVisitor::VisitWhereClause(p);
  }
  void VisitJoinConditionOn(TProduction* p) override {
    Visits << "On";
    TSQLProductionVisitor::VisitJoinConditionOn(p);
  }
  void VisitComparisonOperator(TProduction* p) override {
    Visits << "Comparison";
    TSQLProductionVisitor::VisitComparisonOperator(p);
  }
  // Not descending: the names below are not recorded.
  void VisitColumnReference(TProduction*) override { Visits << "Column"; }
};

TEST(CommonSQLGrammar, ProductionVisitorReachesEveryTerminalInOrder) {
  TSQLParse<G> parse;
  ASSERT_TRUE(parse.Parse("SELECT a FROM t JOIN u ON x = 1 WHERE b = 2"));
  TRecordingVisitor visitor;
  TTerminalRecorder<TSQLProductionVisitor> all;
  // This recorder overrides no production operation, so it shows the full walk that the recording
  // visitor below is compared with.
  parse.Grammar().Accept(all);
  // The children of the ON condition are visited twice: once generically, once through its own
  // operation.
  EXPECT_EQ(all.Terminals.join(u' '), "SELECT a FROM t JOIN u ON x = 1 ON x = 1 WHERE b = 2");

  parse.Grammar().Accept(visitor);
  // The names a, t, u, x and b are missing because VisitColumnReference does not descend;
  // keywords, operators and numbers remain.
  EXPECT_EQ(visitor.Terminals.join(u' '), "SELECT FROM JOIN ON = 1 ON = 1 WHERE = 2");
  // The first Expression and Column come from the selected a, and the next two Columns are the
  // tables t and u. The condition x = 1 then appears as Expression Column Comparison, once before
  // On from the generic pass and once after it from the operation itself. WHERE is walked once, so
  // its group appears only after Where.
  EXPECT_EQ(visitor.Visits.join(u' '),
            "Expression Column Column Column Expression Column Comparison On Expression Column Comparison "
            "Where Expression Column Comparison");
}

TEST(CommonSQLGrammar, PlainVisitorStopsAtProductionsWithOperationsOfTheirOwn) {
  TSQLParse<G> parse;
  ASSERT_TRUE(parse.Parse("SELECT a FROM t JOIN u ON x = 1 WHERE b = 2"));
  // The base class is the only difference from the recorder in the test above: TSymbolVisitor does
  // not descend into productions that have an operation of their own, while TSQLProductionVisitor
  // does.
  TTerminalRecorder<TSymbolVisitor> visitor;
  parse.Grammar().Accept(visitor);
  // SELECT stands directly in the head; the columns, the FROM clause and WHERE have their own
  // operations, so nothing below them is reached.
  EXPECT_EQ(visitor.Terminals.join(u' '), "SELECT");

  // Below a join condition a plain visitor goes on, as for any production.
  TJoinCondition_01* on =
      static_cast<TJoinCondition_01*>(parse.Grammar().FindSymbol(ClassOf<TJoinCondition_01>()));
  // The static cast passes a null result through unchanged, so a join condition that was not found
  // is caught here, before Accept is called on it.
  ASSERT_TRUE(on);
  TTerminalRecorder<TSymbolVisitor> below;
  on->Accept(below);
  // The walk covers the children of ON x = 1 but stops at the expression, which has its own
  // operation, so x, = and 1 are not recorded.
  EXPECT_EQ(below.Terminals.join(u' '), "ON");
}

}  // namespace
