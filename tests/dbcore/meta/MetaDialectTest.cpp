// The SQL dialect of the metadata database: which names need quotes under each folding rule, how
// names are quoted, unquoted and split, comments, literals and the privilege tables; and, on real
// SQLite and PostgreSQL catalogs, that a table created under its quoted name comes back from the
// catalog under exactly that name and answers to its quoted SQL name.

#include "MetaTestKind.h"
#include "MetaTestSupport.h"
#include "RealConnections.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The base dialect, which folds unquoted names to upper case.
class TUpperFoldingDatabase : public TMetaTestDatabase {
  VG_OBJECT(TUpperFoldingDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  void GetIdentStartChars(TCharSet& chars) override { TMetaDatabase::GetIdentStartChars(chars); }
  void GetIdentChars(TCharSet& chars) override { TMetaDatabase::GetIdentChars(chars); }
};

// A dialect with bracket quotes.
class TBracketIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TBracketIdentManager, TDBACoreIdentManager)
 public:
  void InitQuoteChars() override {
    FOpenQuote = u'[';
    FCloseQuote = u']';
  }
};

class TBracketClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TDBACoreIdentManagerClass GetIdentManagerClass() const override {
      return TDBACoreIdentManagerClass::Of<TBracketIdentManager>();
    }
  };
  VG_CLASS_MANAGER(TBracketClassManager, TMetaTestClassManager)
};

struct TDialects {
  TDialects() {
    Lower->SetConnection(nullptr, TMetaTestDatabase::PostgreSQL);
    Keep->SetConnection(nullptr, TMetaTestDatabase::SQLite);
  }
  TCurrentServerKind Kind{TMetaTestClassManager::ClassRef()};
  TOwned<TMetaDatabase> Upper = MakeOwned<TUpperFoldingDatabase>();
  TOwned<TMetaTestDatabase> Lower = MakeOwned<TMetaTestDatabase>();
  TOwned<TMetaTestDatabase> Keep = MakeOwned<TMetaTestDatabase>();
};

TEST(MetaDialect, NamesAreQuotedWhereTheFoldingRuleOrTheWordListsAskForIt) {
  TDialects d;
  struct TCase {
    const char* Name;
    const char* Upper;  // folds unquoted names to upper case
    const char* Lower;  // folds them to lower case
    const char* Keep;   // keeps their case
  };
  const TCase cases[] = {
      {"T1", "T1", "\"T1\"", "T1"},
      {"t1", "\"t1\"", "t1", "t1"},
      {"MixedCase", "\"MixedCase\"", "\"MixedCase\"", "MixedCase"},
      {"_x9", "\"_x9\"", "_x9", "_x9"},
      {"1abc", "\"1abc\"", "\"1abc\"", "\"1abc\""},
      // Reserved words, data-type names and function names of the server kind, in any case.
      {"order", "\"order\"", "\"order\"", "\"order\""},
      {"SELECT", "\"SELECT\"", "\"SELECT\"", "\"SELECT\""},
      {"Integer", "\"Integer\"", "\"Integer\"", "\"Integer\""},
      {"count", "\"count\"", "\"count\"", "\"count\""},
      // PUBLIC is never quoted; neither is an empty name.
      {"public", "public", "public", "public"},
      {"", "", "", ""},
      // Blanks, separators, punctuation and quotes inside.
      {"a b", "\"a b\"", "\"a b\"", "\"a b\""},
      {"x.y", "\"x.y\"", "\"x.y\"", "\"x.y\""},
      {"t;DROP TABLE t", "\"t;DROP TABLE t\"", "\"t;DROP TABLE t\"", "\"t;DROP TABLE t\""},
      {"a\"b", "\"a\"\"b\"", "\"a\"\"b\"", "\"a\"\"b\""},
      // A well-formed quoted identifier is taken as it is; one whose inner quote is not doubled
      // is a name with quotes in it.
      {"\"Done\"", "\"Done\"", "\"Done\"", "\"Done\""},
      {"\"a\"b\"", "\"\"\"a\"\"b\"\"\"", "\"\"\"a\"\"b\"\"\"", "\"\"\"a\"\"b\"\"\""},
      {"\"\"", "\"\"\"\"\"\"", "\"\"\"\"\"\"", "\"\"\"\"\"\""},
  };
  for (const TCase& c : cases) {
    const QString name = QString::fromUtf8(c.Name);
    EXPECT_EQ(d.Upper->QuoteIdentifier(name), QString::fromUtf8(c.Upper)) << c.Name;
    EXPECT_EQ(d.Lower->QuoteIdentifier(name), QString::fromUtf8(c.Lower)) << c.Name;
    EXPECT_EQ(d.Keep->QuoteIdentifier(name), QString::fromUtf8(c.Keep)) << c.Name;
  }
}

TEST(MetaDialect, QualifiedNamesSplitOnlyAtSeparatorsOutsideQuotes) {
  TDialects d;
  struct TCase {
    const char* Name;
    QStringList Parts;
    const char* Upper;
    const char* Lower;
  };
  const TCase cases[] = {
      {"\"A\".\"B.C\"", {"A", "B.C"}, "A.\"B.C\"", "\"A\".\"B.C\""},
      {"S.a b", {"S", "a b"}, "S.\"a b\"", "\"S\".\"a b\""},
      {"\"a\"\"b\".t", {"a\"b", "t"}, "\"a\"\"b\".\"t\"", "\"a\"\"b\".t"},
      {"\"x.y\"", {"x.y"}, "\"x.y\"", "\"x.y\""},
      {"a.b.c", {"a", "b", "c"}, "\"a\".\"b\".\"c\"", "a.b.c"},
      {"x", {"x"}, "\"x\"", "x"},
  };
  for (const TCase& c : cases) {
    const QString name = QString::fromUtf8(c.Name);
    EXPECT_EQ(d.Upper->SplitQualifiedName(name), c.Parts) << c.Name;
    EXPECT_EQ(d.Upper->QuoteQualifiedName(name), QString::fromUtf8(c.Upper)) << c.Name;
    EXPECT_EQ(d.Lower->QuoteQualifiedName(name), QString::fromUtf8(c.Lower)) << c.Name;
  }
  // Unquoting makes doubled quotes single, so quoting again gives the same text.
  EXPECT_EQ(d.Lower->UnquoteIdentifier("\"a\"\"b\""), "a\"b");
  EXPECT_EQ(d.Lower->QuoteIdentifier(d.Lower->UnquoteIdentifier("\"a\"\"b\"")), "\"a\"\"b\"");
  EXPECT_EQ(d.Lower->UnquoteIdentifier("\"\""), "\"\"") << "two quote characters alone stay";
  EXPECT_EQ(d.Lower->UnquoteIdentifier("plain"), "plain");
}

TEST(MetaDialect, BracketQuotesDoubleTheClosingBracket) {
  TCurrentServerKind kind{TBracketClassManager::ClassRef()};
  auto database = MakeOwned<TUpperFoldingDatabase>();
  EXPECT_EQ(database->QuoteIdentifier("a b"), "[a b]");
  // A "]" that were not doubled would end the name and let the rest run as SQL.
  EXPECT_EQ(database->QuoteIdentifier("x]; DROP TABLE t; --"), "[x]]; DROP TABLE t; --]");
  EXPECT_EQ(database->UnquoteIdentifier("[x]]y]"), "x]y");
  EXPECT_EQ(database->QuoteQualifiedName("[DBO].[Order Details]"), "DBO.[Order Details]");
  TCharSet quotes;
  database->GetQuoteCharSet(quotes);
  EXPECT_TRUE(quotes.Contains(u'[') && quotes.Contains(u']') && !quotes.Contains(u'"'));
}

TEST(MetaDialect, CommentsLiteralsAndPrivilegeNames) {
  TDialects d;
  QString text;
  d.Upper->CommentOut("one line", false, text);
  EXPECT_EQ(text, "--one line");
  d.Upper->CommentOut("one line", true, text);
  EXPECT_EQ(text, "/* one line */");
  d.Upper->CommentOut("two\r\nlines", false, text);
  EXPECT_EQ(text, "/* two\r\nlines */");
  d.Upper->CommentOut("", true, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(d.Upper->QuoteStringLiteral("it's"), "it''s") << "no enclosing quotes";

  struct TPrivilege {
    int Kind;
    const char* Caption;
    const char* Keyword;
  };
  for (const TPrivilege& p : std::initializer_list<TPrivilege>{{0, "Create", "CREATE"},
                                                               {16, "ReplSlave", "REPLICATION SLAVE"},
                                                               {22, "Temp", "TEMPORARY"},
                                                               {25, "Owner", ""},
                                                               {26, "Unknown", ""},
                                                               {30, "View def.", "VIEW DEFINITION"},
                                                               {47, "Truncate", "TRUNCATE"},
                                                               {48, "", ""},
                                                               {-1, "", ""}}) {
    QString caption, keyword;
    d.Upper->GetPrivilegeCaption(p.Kind, caption);
    d.Upper->GetPrivilegeKeyword(p.Kind, keyword);
    EXPECT_EQ(caption, p.Caption) << p.Kind;
    EXPECT_EQ(keyword, p.Keyword) << p.Kind;
  }
  EXPECT_EQ(d.Upper->GetGrantModes(), 0b0011);
}

// On a real catalog: each name, created through its quoted form, is listed under exactly that
// name, and the object's quoted SQL name reaches the table.
class MetaDialectCatalog : public ::testing::TestWithParam<TMetaTestDatabase::TEngine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FConnection = ConnectScratch(GetParam(), FDir, "m2dialect", FSchema);
    if (!FConnection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
    FDatabase = MakeOwned<TMetaTestDatabase>();
    FDatabase->SetConnection(FConnection.get(), GetParam(), FSchema);
  }
  void TearDown() override {
    FDatabase.reset();
    if (FConnection && !FSchema.isEmpty()) FConnection->ExecSQL("DROP SCHEMA " + FSchema + " CASCADE");
  }

  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  QString FSchema;
  TOwned<TMetaTestDatabase> FDatabase;
};

TEST_P(MetaDialectCatalog, QuotedNamesComeBackExactlyFromTheCatalog) {
  // SQLite compares names without regard to case: no two names differ by case alone.
  const QStringList names = {"plain", "MixedCase", "UPPER_ONLY", "with blank",     "quote\"inside",
                             "order", "dot.name",  "semi;colon", "gr\u00FC\u00DFe"};
  for (const QString& name : names)
    FConnection->ExecSQL(
        QStringLiteral("CREATE TABLE %1 (id integer)").arg(FDatabase->QuoteIdentifier(name)));
  FDatabase->GetTables()->RefreshAll();
  QStringList loaded;
  for (int i = 0; i < FDatabase->GetTables()->GetCount(); ++i)
    loaded << FDatabase->GetTables()->GetItem(i)->GetName();
  QStringList expected = names;
  expected.sort();
  loaded.sort();
  EXPECT_EQ(loaded, expected);
  for (const QString& name : names) {
    TMetaObject* table = FDatabase->GetTables()->FindObject(name);
    ASSERT_NE(table, nullptr) << name.toStdString();
    const QString sqlName = table->GetDisplayName(1);
    FConnection->ExecSQL(QStringLiteral("INSERT INTO %1 (id) VALUES (7)").arg(sqlName));
    auto query = FConnection->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = 7").arg(sqlName));
    query->Open();
    EXPECT_EQ(query->GetFieldAsInt64ByIndex(0), 1) << sqlName.toStdString();
  }
  // Under lower-case folding an upper-case name needs its quotes; under kept case it does not.
  EXPECT_EQ(FDatabase->QuoteIdentifier("UPPER_ONLY"),
            GetParam() == TMetaTestDatabase::PostgreSQL ? "\"UPPER_ONLY\"" : "UPPER_ONLY");
}

INSTANTIATE_TEST_SUITE_P(Engines, MetaDialectCatalog,
                         ::testing::Values(TMetaTestDatabase::SQLite, TMetaTestDatabase::PostgreSQL),
                         [](const auto& info) {
                           return info.param == TMetaTestDatabase::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
