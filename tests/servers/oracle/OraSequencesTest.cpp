// Sequences loaded from the recorded catalog with their exact 28-digit numbers, written as CREATE
// SEQUENCE with the options that differ from the defaults, and changed with one ALTER SEQUENCE of
// the clauses that differ from the loaded state.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The text is trimmed so that a line break at the end of the file does not spoil the exact match
// with the query sent. A file that can't be opened fails the test but still returns an empty
// string, since an ASSERT can't be used in a function that returns a value.
QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

using TPrivilegeSet = TMetaObject::TPrivilegeSet;
const QString kFixture = QStringLiteral("oracle/objects_a.sql");
// The value 10^27 - 1, which the tests below expect to be read as no maximum at all.
const QString kNines27 = QStringLiteral("999999999999999999999999999");

class OraSequences : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    // The server's answers are scripted before ConnectHost, because connecting already asks for
    // them.
    ScriptOraConnect(Recorded, QStringLiteral("10.2.0.0.0"),
                     QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
    // The module's query on the fixture; the server's CAST to text is what the fixture's decimal
    // columns already give.
    const QString query = Golden(QStringLiteral("sequences.schema.v10.sql"));
    // Only this copy, which runs on the fixture, loses its casts: CAST(SEQ.X AS VARCHAR(100))
    // becomes SEQ.X. The recorded server still waits for the unchanged query, so a module that
    // stopped casting would get no answer.
    QString sqlite = query;
    sqlite.replace(QRegularExpression(QStringLiteral(R"(CAST\((SEQ\.\w+) AS VARCHAR\(100\)\))")),
                   QStringLiteral("\\1"));
    Recorded.On(query).ReturnsFixture(sqlite, kFixture);
    ConnectHost();
    Hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Hr->SetObjectName(QStringLiteral("HR"));
    Db->SetNew(false);
    Hr->SetNew(false);
    Db->GetNameSpaces()->Add(Hr);
    Hr->GetGenerators()->Refresh(rfRows | rfList, TMetadataFilter());
  }
  // Gives null both for an unknown name and for an object of another class, so a test has to check
  // the result before using it.
  TOraGenerator* Find(const char* name) {
    return dynamic_cast<TOraGenerator*>(Hr->GetGenerators()->FindObject(QLatin1String(name)));
  }
  // An unset number becomes "(none)", which keeps it apart from a number that is 0.
  static std::string Text(const TOraNumber& value) {
    return value ? value->ToString().toStdString() : "(none)";
  }

  TRecordedServer Recorded{{kOraDriver}};
  // Null until SetUp creates the schema; GoogleTest builds a new fixture object for each test, so
  // nothing carries over.
  TOraNameSpace* Hr = nullptr;
};

QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// Trimmed so that the expected scripts can end at their semicolon; Definition is compared
// untrimmed.
QString Script(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text.trimmed();
}

// Numbers are made from decimal text because 28 digits fit neither a 64-bit integer, which ends at
// 19 digits, nor a double without rounding.
TOraNumber Number(const QString& text) {
  return TBcd::FromString(text);
}

}  // namespace

TEST_F(OraSequences, CatalogRowsKeepEveryDigitAndScriptTheirOptions) {
  const struct {
    const char* name;
    const char* definition;
  } cases[] = {
      // MIN 1, MAX 27 nines, INCREMENT 1, CACHE 20: only the minimum differs from the defaults.
      {"EMP_SEQ", "CREATE SEQUENCE HR.EMP_SEQ\r\n  MINVALUE 1;"},
      {"BIG_SEQ", "CREATE SEQUENCE HR.BIG_SEQ\r\n  MINVALUE 1\r\n  MAXVALUE 10000000000000000000000000;"},
      // The 26-nine minimum of a descending sequence is no minimum.
      {"DOWN_SEQ", "CREATE SEQUENCE HR.DOWN_SEQ\r\n  INCREMENT BY -1\r\n  MAXVALUE -1;"},
      // CACHE_SIZE 0 is NOCACHE.
      {"NOCACHE_SEQ",
       "CREATE SEQUENCE HR.NOCACHE_SEQ\r\n  INCREMENT BY 5\r\n  MINVALUE 5\r\n  MAXVALUE 500\r\n  CYCLE\r\n  "
       "NOCACHE\r\n  ORDER;"},
  };
  for (const auto& c : cases) {
    TOraGenerator* sequence = Find(c.name);
    ASSERT_NE(sequence, nullptr) << c.name;
    const QString text = Definition(sequence);
    EXPECT_EQ(text.toStdString(), c.definition);
    // The text must also split into exactly one statement, so the option lines may not break it
    // up.
    EXPECT_EQ(OracleStatements(text).size(), 1) << c.name;
  }

  // 10^25 stays exact; the 64-bit mirror of a value beyond its range is 0.
  TOraGenerator* big = Find("BIG_SEQ");
  EXPECT_EQ(Text(big->GetMaxValue()), "10000000000000000000000000");
  // The qualified name reaches the 64-bit getter of the base class, which the exact getter of the
  // same name in TOraGenerator hides.
  EXPECT_EQ(big->TMetaGenerator::GetMaxValue(), 0);
  EXPECT_FALSE(big->GetNoMaxValue());
  // This is 2^63, one more than the largest signed 64-bit value, so it is the first number whose
  // mirror must be 0 rather than wrap to a negative one.
  EXPECT_EQ(Text(big->GetLastNumber()), "9223372036854775808");
  EXPECT_EQ(big->TMetaGenerator::GetValue(), 0);
  EXPECT_EQ(big->TMetaGenerator::GetMinValue(), 1);
  EXPECT_EQ(big->GetCache(), 20);

  // The loop above has already asserted that these names are found, so the pointers are used
  // without another check.
  TOraGenerator* emp = Find("EMP_SEQ");
  EXPECT_TRUE(emp->GetNoMaxValue());
  // The 27 nines of the catalog are not kept as a number: the flag is set and the maximum itself
  // stays unset.
  EXPECT_EQ(Text(emp->GetMaxValue()), "(none)");
  TOraGenerator* down = Find("DOWN_SEQ");
  EXPECT_TRUE(down->GetNoMinValue());
  EXPECT_EQ(down->GetIncrement(), -1);
  TOraGenerator* nocache = Find("NOCACHE_SEQ");
  EXPECT_TRUE(nocache->GetNoCache());
  EXPECT_TRUE(nocache->GetCycle());
  EXPECT_TRUE(nocache->GetOrder());
}

TEST_F(OraSequences, AChangeAltersOnlyTheClausesThatDiffer) {
  TOraGenerator* emp = Find("EMP_SEQ");
  ASSERT_NE(emp, nullptr);
  // A copy outside the schema holds the values as loaded, because the cases below all change the
  // same emp.
  auto loaded = MakeOra<TOraGenerator>(nullptr, QStringLiteral("EMP_SEQ"));
  loaded->Assign(emp);
  // Puts back both the change record and the values. Without it the CYCLE of the first case would
  // turn up again in the script of the second.
  const auto reset = [&] {
    emp->ClearChanges();
    emp->Assign(loaded.get());
  };

  // Bounds are compared by meaning. The loaded minimum is 1, so minus 27 nines is a real change
  // and is written as NOMINVALUE; the maximum is already none, so setting 27 nines changes
  // nothing.
  const struct {
    const char* what;
    std::function<void(TOraGenerator*)> change;
    const char* script;
  } cases[] = {
      {"cycle", [](TOraGenerator* s) { s->SetCycled(true); }, "ALTER SEQUENCE HR.EMP_SEQ\r\n  CYCLE;"},
      {"minimum to the no-minimum bound",
       [](TOraGenerator* s) { s->SetMinValue(Number(QStringLiteral("-999999999999999999999999999"))); },
       "ALTER SEQUENCE HR.EMP_SEQ\r\n  NOMINVALUE;"},
      {"maximum of 28 digits",
       [](TOraGenerator* s) { s->SetMaxValue(Number(QStringLiteral("1234567890123456789012345678"))); },
       "ALTER SEQUENCE HR.EMP_SEQ\r\n  MAXVALUE 1234567890123456789012345678;"},
      {"increment, cache and order in one statement",
       [](TOraGenerator* s) {
         s->SetIncrementBy(Number(QStringLiteral("10")));
         // A cache of 1 comes out as NOCACHE, as Oracle takes CACHE only from 2 upwards.
         s->SetCacheSize(1);
         s->SetOrder(true);
       },
       "ALTER SEQUENCE HR.EMP_SEQ\r\n  INCREMENT BY 10\r\n  NOCACHE\r\n  ORDER;"},
      {"cache size", [](TOraGenerator* s) { s->SetCacheSize(100); },
       "ALTER SEQUENCE HR.EMP_SEQ\r\n  CACHE 100;"},
      // Changed and changed back, or a change no clause writes: nothing is sent.
      {"cycle and back",
       [](TOraGenerator* s) {
         s->SetCycled(true);
         s->SetCycled(false);
       },
       ""},
      {"last number", [](TOraGenerator* s) { s->SetLastNumber(Number(QStringLiteral("500"))); }, ""},
      {"the maximum it has written as 27 nines", [](TOraGenerator* s) { s->SetMaxValue(Number(kNines27)); },
       ""},
  };
  for (const auto& c : cases) {
    reset();
    c.change(emp);
    EXPECT_EQ(Script(emp).toStdString(), c.script) << c.what;
  }

  // The kept state restores the exact numbers.
  reset();
  emp->SetMaxValue(Number(QStringLiteral("10000000000000000000000000")));
  // The keeper is made while the maximum is 10^25, and the reset then takes that value off emp, so
  // only the keeper can bring it back. One that stored the 64-bit mirror would bring back 0.
  auto keeper = emp->CreateKeeper();
  reset();
  emp->LoadFromKeeper(keeper.get());
  EXPECT_EQ(Text(emp->GetMaxValue()), "10000000000000000000000000");
  // The restored value still counts as a change from the loaded state, so it can be sent to the
  // server.
  EXPECT_EQ(Script(emp).toStdString(), "ALTER SEQUENCE HR.EMP_SEQ\r\n  MAXVALUE 10000000000000000000000000;");
}

TEST_F(OraSequences, ANewSequenceWritesItsOptionsAndKeywords) {
  auto sequence = MakeOra<TOraGenerator>(Hr, QStringLiteral("S"));
  // A new sequence starts with the default cache of 20, which is why the CREATE statement below
  // needs no CACHE clause.
  EXPECT_EQ(sequence->GetCache(), 20);
  EXPECT_EQ(Definition(sequence.get()).toStdString(), "CREATE SEQUENCE HR.S;");
  QString keyword;
  sequence->GetTypeKeyword(kpGrant, keyword);
  // Oracle's GRANT names a sequence without a type word, while DROP needs SEQUENCE before the
  // name.
  EXPECT_EQ(keyword, "");
  sequence->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "SEQUENCE");
  TPrivilegeSet privileges = 0;
  sequence->GetObjectPrivileges(privileges);
  // Bits 1 and 12 give 2 + 4096 = 4098; the test for equality also fails if a further privilege is
  // offered.
  EXPECT_EQ(privileges, (TPrivilegeSet(1) << 1) | (TPrivilegeSet(1) << 12));
}
