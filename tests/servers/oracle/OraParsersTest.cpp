// The readers of stored package and type sources: where the head is cut from the body, what the
// head's grammar yields for each kind, what a rejected head leaves, and the keyword searches and
// type extractors over routine source.

#include "OraParsers.h"
#include "OraTestScene.h"

#include "QStringPrinter.h"

namespace {

// Feeds source texts to the parsers made by TOraParserFactory and to the free search and extract
// functions, and compares each result with a table of expected values. SetUp builds a schema and a
// package, and the package is what the factory calls receive. A parser returns whether it accepted
// the head and leaves its findings in public fields, which are checked for rejected heads as well.
// Keyword positions count from 1, and 0 means not found.
class OraParsersTest : public OraSceneTest {
 protected:
  // The base class goes first, since the schema is made with its Db. The package is then made
  // inside the schema.
  void SetUp() override {
    OraSceneTest::SetUp();
    Schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
    Package = MakeOra<TOraPackage>(Schema.get(), QStringLiteral("P"));
  }
  // Declared before Package so that it is destroyed after it: members go in reverse order, and the
  // package is built on this schema.
  TOwned<TOraNameSpace> Schema;
  TOwned<TOraPackage> Package;
};

TEST_F(OraParsersTest, PackageHeads) {
  const struct {
    QString Source;
    bool Accepted;
    QString Name;
    bool CurrentUser;
    QString Body;
  } cases[] = {
      {"PACKAGE P AUTHID CURRENT_USER AS\n  PROCEDURE p;\nEND;", true, "P", true, "AS\n  PROCEDURE p;\nEND;"},
      {"PACKAGE p authid definer IS\nEND;", true, "p", false, "IS\nEND;"},
      // IS inside the name is no keyword; an AS in a comment or literal before the real IS neither.
      {"PACKAGE THIS_PKG /* AS */ IS\n  c CONSTANT VARCHAR2(2) := 'AS';\nEND;", true, "THIS_PKG", false,
       "IS\n  c CONSTANT VARCHAR2(2) := 'AS';\nEND;"},
      {"PACKAGE A$IS -- AS\nAS END;", true, "A$IS", false, "AS END;"},
      {"PACKAGE \"HR\".\"Is As\" AS END;", true, "\"HR\".\"Is As\"", false, "AS END;"},
      // A head the grammar rejects still gives the body cut before parsing.
      {"PACKAGE P AUTHID NOBODY AS END;", false, "", false, "AS END;"},
      // Without AS or IS the whole text is the body.
      {"PACKAGE P", true, "P", false, "PACKAGE P"},
  };
  // Names come back as written, with case, quotes and owner kept: p stays p, and "HR"."Is As"
  // keeps both parts. For the rejected AUTHID NOBODY row the name stays empty although P was
  // readable, while Body still holds AS END;.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source.toStdString());
    std::unique_ptr<TOraPackageParser> parser = TOraParserFactory::CreatePackageParser(Package.get());
    EXPECT_EQ(parser->Parse(c.Source), c.Accepted);
    EXPECT_EQ(parser->PackageName, c.Name);
    EXPECT_EQ(parser->InvokerRightsCurrentUser, c.CurrentUser);
    EXPECT_EQ(parser->Body, c.Body);
  }
  std::unique_ptr<TOraPackageBodyParser> body = TOraParserFactory::CreatePackageBodyParser(Package.get());
  EXPECT_TRUE(body->Parse("PACKAGE BODY \"SCOTT\".\"P\" IS\n  PROCEDURE p IS BEGIN NULL; END;\nEND;"));
  EXPECT_EQ(body->PackageBodyName, "\"SCOTT\".\"P\"");
  EXPECT_EQ(body->Body, "IS\n  PROCEDURE p IS BEGIN NULL; END;\nEND;");
  // The cut is made at the first AS or IS outside the name. The IS of the member function comes
  // later and stays part of the body.
  std::unique_ptr<TOraObjTypeBodyParser> typeBody = TOraParserFactory::CreateObjTypeBodyParser(Package.get());
  EXPECT_TRUE(
      typeBody->Parse("TYPE BODY addr_t AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; END;"));
  EXPECT_EQ(typeBody->TypeBodyName, "addr_t");
  EXPECT_TRUE(typeBody->Body.startsWith("AS MEMBER FUNCTION f"));
}

TEST_F(OraParsersTest, TypeHeads) {
  const struct {
    bool WithBody;
    QString Source;
    bool Accepted;
    int Kind;
    QString DataType;
    int Limit;
    bool Final;
    bool Instantiable;
    bool CurrentUser;
    QString Body;
  } cases[] = {
      {false, "TYPE T AS VARYING ARRAY(10) OF VARCHAR2(20)", true, 3, "VARCHAR2 ( 20 )", 10, true, true,
       false, ""},
      {false, "TYPE T IS VARRAY(10) OF NUMBER(5,2);", true, 3, "NUMBER ( 5 , 2 )", 10, true, true, false, ""},
      {false, "TYPE T AS TABLE OF NUMBER", true, 2, "NUMBER", 0, true, true, false, ""},
      {false, "TYPE T AS TABLE OF NUMBER(10,0)", true, 2, "NUMBER ( 10 , 0 )", 0, true, true, false, ""},
      {false, "TYPE T AS TABLE OF TIMESTAMP(6) WITH TIME ZONE", true, 2, "TIMESTAMP ( 6 ) WITH TIME ZONE", 0,
       true, true, false, ""},
      {false, "TYPE T AUTHID CURRENT_USER AS TABLE OF \"HR\".\"ADDR_T\"", true, 2, "\"HR\".\"ADDR_T\"", 0,
       true, true, true, ""},
      {true, "TYPE T UNDER S (a NUMBER, b VARCHAR2(10)) NOT FINAL", true, 1, "S", 0, false, true, false,
       "(a NUMBER, b VARCHAR2(10))"},
      {true,
       "TYPE T AS OBJECT (\n  a NUMBER, -- (a comment)\n  MEMBER FUNCTION f RETURN NUMBER\n) NOT FINAL NOT "
       "INSTANTIABLE",
       true, 0, "", 0, false, false, false,
       "(\n  a NUMBER, -- (a comment)\n  MEMBER FUNCTION f RETURN NUMBER\n)"},
      {true, "TYPE T AUTHID CURRENT_USER IS OBJECT (a NUMBER) FINAL", true, 0, "", 0, true, true, true,
       "(a NUMBER)"},
      // A rejected head keeps the block cut before parsing and the other defaults.
      {true, "TYPE T AS STRUCT (a NUMBER) NOT FINAL", false, 0, "", 0, true, true, false, "(a NUMBER)"},
      {true, "TYPE T UNDER S NOT FINAL", true, 1, "S", 0, false, true, false, ""},
      {true, "TYPE T ACCESSIBLE BY (PACKAGE api) AUTHID CURRENT_USER AS OBJECT (a NUMBER)", true, 0, "", 0,
       true, true, true, "(a NUMBER)"},
  };
  // By the rows above, kind 0 is an object type, 1 a subtype, 2 a nested table and 3 a varray.
  // DataType holds the element type, or the supertype for kind 1, with its tokens joined by
  // spaces: NUMBER(5,2) becomes NUMBER ( 5 , 2 ), so a comparison with source text has to allow
  // for that. Limit is 0 except for varrays.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source.toStdString());
    // The parser with body also cuts out the attribute block in parentheses; the other one leaves
    // Body empty. The block is not simply the first parenthesis: in the ACCESSIBLE BY (PACKAGE
    // api) row, Body is (a NUMBER).
    std::unique_ptr<TOraObjTypeParser> parser =
        c.WithBody ? TOraParserFactory::CreateObjTypeWithBodyParser(Package.get())
                   : TOraParserFactory::CreateObjTypeParser(Package.get());
    EXPECT_EQ(parser->Parse(c.Source), c.Accepted);
    // A rejected head gives no name, even where T could be read before the error.
    EXPECT_EQ(parser->TypeName, c.Accepted ? QStringLiteral("T") : QString());
    EXPECT_EQ(parser->TypeKind, c.Kind);
    EXPECT_EQ(parser->DataType, c.DataType);
    EXPECT_EQ(parser->Limit, c.Limit);
    EXPECT_EQ(parser->IsFinal, c.Final);
    EXPECT_EQ(parser->IsInstantiable, c.Instantiable);
    EXPECT_EQ(parser->InvokerRightsCurrentUser, c.CurrentUser);
    EXPECT_EQ(parser->Body, c.Body);
  }
  // What follows a collection's element type, and the head clauses no field holds: a caller that
  // rebuilds the head from the fields must learn of both.
  const struct {
    bool WithBody;
    QString Source;
    bool Accepted;
    bool NotNull;
    QStringList Others;
  } tails[] = {
      {false, "TYPE T AS VARRAY(5) OF VARCHAR2(30) NOT NULL", true, true, {}},
      {false, "TYPE T AS TABLE OF \"HR\".\"ADDR_T\" not null;", true, true, {}},
      {false, "TYPE T AS TABLE OF NUMBER NOT PERSISTABLE", true, false, {"NOT PERSISTABLE"}},
      // A rejected head sets nothing.
      {false, "TYPE T AS VARRAY(5) OF VARCHAR2(30) NOT NULL FINAL", false, false, {}},
      {true,
       "TYPE T SHARING = METADATA AS OBJECT (a NUMBER) NOT PERSISTABLE",
       true,
       false,
       {"SHARING = METADATA", "NOT PERSISTABLE"}},
      {true, "TYPE T AS OBJECT (a NUMBER) NOT NULL", false, false, {}},
  };
  for (const auto& c : tails) {
    SCOPED_TRACE(c.Source.toStdString());
    std::unique_ptr<TOraObjTypeParser> parser =
        c.WithBody ? TOraParserFactory::CreateObjTypeWithBodyParser(Package.get())
                   : TOraParserFactory::CreateObjTypeParser(Package.get());
    // NOT NULL is accepted after a collection's element type but makes an object type's head fail.
    // In the row ending in NOT NULL FINAL the flag stays false, although NOT NULL comes before the
    // word that is refused.
    EXPECT_EQ(parser->Parse(c.Source), c.Accepted);
    EXPECT_EQ(parser->ElementNotNull, c.NotNull);
    // The clauses are kept in source order, whether they stand before or after the attribute
    // block: SHARING = METADATA first, then NOT PERSISTABLE.
    EXPECT_EQ(parser->OtherClauses, c.Others);
  }
  std::unique_ptr<TOraPackageParser> accessible = TOraParserFactory::CreatePackageParser(Package.get());
  EXPECT_TRUE(accessible->Parse("PACKAGE P ACCESSIBLE BY (PACKAGE api) AUTHID DEFINER AS END;"));
  // AUTHID has a field of its own, so ACCESSIBLE BY is the single entry. The size is asserted
  // because the next line reads element 0.
  ASSERT_EQ(accessible->OtherClauses.size(), 1);
  EXPECT_TRUE(accessible->OtherClauses[0].startsWith("ACCESSIBLE BY"))
      << accessible->OtherClauses[0].toStdString();
  EXPECT_TRUE(accessible->Parse("PACKAGE P AS END;"));
  EXPECT_TRUE(accessible->OtherClauses.isEmpty());

  // A parser used again starts from its defaults.
  std::unique_ptr<TOraObjTypeParser> parser = TOraParserFactory::CreateObjTypeParser(Package.get());
  // The first text leaves kind 3 and limit 3 behind. The second is a nested table without a limit,
  // so a value carried over would show up as a limit of 3.
  parser->Parse("TYPE T AS VARRAY(3) OF NUMBER");
  parser->Parse("TYPE T FORCE OID '19A57209ECB73F91E03400400B40BBE3' AS TABLE OF DATE");
  EXPECT_EQ(parser->TypeKind, 2);
  EXPECT_EQ(parser->Limit, 0);
  EXPECT_FALSE(parser->ElementNotNull);
  EXPECT_EQ(parser->ObjectIdentifier, "19A57209ECB73F91E03400400B40BBE3");
}

TEST_F(OraParsersTest, KeywordSearches) {
  // The real keywords stand at 3, 30 and 39. The other occurrences, at 9, 16, 21, 27 and 36, are
  // in a comment, a literal, a quoted name, the tail of b$IS and a line comment, and are passed
  // over. A search from 40 starts inside the last IS and finds nothing.
  const QString text = "a IS /* IS */ 'IS' \"IS\" b$IS IS -- IS\nIS";
  EXPECT_EQ(FindSQLKeywordFrom(text, "IS", 1, true, Db), 3);
  EXPECT_EQ(FindSQLKeywordFrom(text, "IS", 4, true, Db), 30);
  EXPECT_EQ(FindLastSQLKeyword(text, "IS", 1, true, Db), 39);
  EXPECT_EQ(FindSQLKeywordFrom(text, "is", 40, true, Db), 0);
  EXPECT_EQ(FindSQLKeywordFrom(text, "X", 1, true, Db), 0);
  int as = -1, is = -1;
  // The result is the earlier of the two positions, whatever the order of the keywords. The out
  // parameters follow the argument order: the first gets the position of IS, 8, and the second
  // that of AS, 3.
  EXPECT_EQ(FindFirstSQLKeywordOf("P AS x IS", "IS", "AS", true, Db, 1, &is, &as), 3);
  EXPECT_EQ(is, 8);
  EXPECT_EQ(as, 3);
  // AS is missing here and its 0 must not win as the smaller number, so the result is the position
  // of IS.
  EXPECT_EQ(FindFirstSQLKeywordOf("P IS", "AS", "IS", true, Db, 1), 3);
  EXPECT_EQ(FindFirstSQLKeywordOf("P", "AS", "IS", true, Db, 1), 0);
  // Without a database nothing is found: the quoting is the database's.
  EXPECT_EQ(FindSQLKeywordFrom(text, "IS", 1, true, nullptr), 0);
}

TEST_F(OraParsersTest, ReturnAndParameterTypes) {
  const struct {
    QString Source;
    QString Expected;
  } returns[] = {
      {"FUNCTION f(a NUMBER) RETURN NUMBER AS BEGIN RETURN CAST(a AS NUMBER); END;", "NUMBER"},
      {"function f return varchar2 is begin return 'x'; end;", "varchar2"},
      {"FUNCTION f(P_RETURN_DATE DATE) RETURN DATE AS BEGIN NULL; END;", "DATE"},
      {"FUNCTION f RETURN SYS_REFCURSOR\nAS", "SYS_REFCURSOR"},
      {"PROCEDURE p AS BEGIN NULL; END;", "REF CURSOR"},
      {"", "REF CURSOR"},
  };
  // The first RETURN that stands as a word decides, so neither the later RETURN CAST nor the name
  // P_RETURN_DATE misleads it. The type keeps the case of the source, and REF CURSOR is the answer
  // when no return type is found.
  for (const auto& c : returns) {
    QString type;
    ExtractFunctionReturnType(c.Source, type);
    EXPECT_EQ(type, c.Expected) << c.Source.toStdString();
  }
  // P_ID stands before ID on purpose: a search for ID that accepted the end of a longer name would
  // give NUMBER. The mode words IN, OUT and NOCOPY are skipped, and a quoted parameter is asked
  // for without its quotes.
  const QString head = "PROCEDURE p(P_ID IN NUMBER, ID OUT VARCHAR2, \"X.Y\" IN OUT NOCOPY DATE)";
  const struct {
    QString Name;
    QString Expected;
  } parameters[] = {
      {"ID", "VARCHAR2"}, {"P_ID", "NUMBER"}, {"X.Y", "DATE"}, {"Q", "REF CURSOR"}, {".*", "REF CURSOR"}};
  // The name .* would match some parameter if it were used as a pattern. It gets the fallback REF
  // CURSOR, so names are taken literally.
  for (const auto& c : parameters) {
    QString type;
    ExtractParameterType(head, c.Name, type);
    EXPECT_EQ(type, c.Expected) << c.Name.toStdString();
  }
}

}  // namespace
