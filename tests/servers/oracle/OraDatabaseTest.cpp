// The Oracle database's dialect answers: what a server of each version offers, the data-type
// names, and COMMENT statements.

#include "OraTestScene.h"
#include "uUnicode.h"

namespace {

class OraDatabase : public OraSceneTest {};

}  // namespace

TEST_F(OraDatabase, OffersByServerVersion) {
  struct Case {
    int major;
    bool profiles, debugging;
  } const cases[] = {{8, false, false}, {9, true, true}, {11, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    Server(c.major);
    EXPECT_EQ(Db->HasUserProfiles(), c.profiles);
    EXPECT_EQ(Db->SupportsDebugging(), c.debugging);
    EXPECT_TRUE(Db->HasTableSpaces());
    EXPECT_EQ(int(Db->GetGrantModes()), 7);
  }
}

TEST_F(OraDatabase, DataTypeNamesBuiltInThenSuppliedWithoutRefCursor) {
  Server(11);
  TWideStringList names;
  Db->GetDataTypeNames(&names);
  const QStringList list = names.ToStringList();
  ASSERT_EQ(list.size(), 55);
  EXPECT_EQ(list.first(), QStringLiteral("CHAR"));
  EXPECT_EQ(list.at(32), QStringLiteral("UROWID"));
  EXPECT_EQ(list.at(33), QStringLiteral("ANYTYPE"));
  EXPECT_EQ(list.last(), QStringLiteral("SI_FEATURELIST"));
  EXPECT_FALSE(list.contains(QStringLiteral("SYS_REFCURSOR")));
}

TEST_F(OraDatabase, CommentStatementOnOneLineWithQuotesDoubled) {
  Server(11);
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("APP"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("ORDERS"));
  struct Case {
    const char* comment;
    const char* is;
  } const cases[] = {
      {"Orders of the\r\nshop's\tcustomers", "'Orders of the shop''s customers'"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.is);
    table->SetComment(QString::fromLatin1(c.comment));
    QString text;
    Db->BuildCommentStatement(table.get(), text);
    EXPECT_EQ(
        text.toStdString(),
        QStringLiteral("COMMENT ON TABLE APP.ORDERS\r\n  IS %1;").arg(QLatin1String(c.is)).toStdString());
  }
}
