// Size texts, the PARALLEL setting with its clause (read from ALL_TABLES rows over the recorded
// engine: DEGREE and INSTANCES are VARCHAR2(10), right-aligned numbers or "DEFAULT").

#include "OraCommon.h"
#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "RecordedEngine.h"
#include "uException.h"

#include <gtest/gtest.h>

// Formatting takes the largest unit that divides the byte count without remainder, and parsing
// accepts only whole numbers with an optional unit. A fraction is therefore neither written nor
// read.
TEST(OraSizeText, FormatsAndParses) {
  EXPECT_EQ(FormatSizeText(0), QStringLiteral("0"));
  EXPECT_EQ(FormatSizeText(3221225472), QStringLiteral("3G"));
  EXPECT_EQ(FormatSizeText(65536), QStringLiteral("64K"));
  // 1572864 is one and a half times 1048576, so M would need a fraction and the text falls back to
  // 1536 times 1024.
  EXPECT_EQ(FormatSizeText(1572864), QStringLiteral("1536K"));
  EXPECT_EQ(FormatSizeText(10485760), QStringLiteral("10M"));
  // 1000 is not a multiple of 1024, so the digits stand without a unit.
  EXPECT_EQ(FormatSizeText(1000), QStringLiteral("1000"));
  // A negative count means no size here and gives an empty text, while 0 above is a real size and
  // is written as 0.
  EXPECT_EQ(FormatSizeTextOrEmpty(-1), QString());
  struct Case {
    const char* text;
    // Holds no value where the text must be refused, which keeps a failed parse apart from a size
    // of zero bytes.
    std::optional<qint64> bytes;
  } const cases[] = {
      {"64k", 65536},
      {" 3G ", 3221225472},
      {"8192", 8192},
      {"1.5M", std::nullopt},
      {"", std::nullopt},
      {"K", std::nullopt},
      {"12X", std::nullopt},
      // Beyond 64 bits once multiplied.
      {"9000000000000000G", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The last row has digits that fit 64 bits by themselves. Only the multiplication by
    // 1073741824 for G leaves the range, so the check has to cover the product and not just the
    // number read.
    EXPECT_EQ(ParseSizeText(QString::fromLatin1(c.text)), c.bytes);
  }
  // The text is refused because of its fraction, so the caller's default 7 comes back.
  EXPECT_EQ(ParseSizeTextDef(QStringLiteral("1.5M"), 7), 7);
}

// The clause depends on the difference between the current values and those a keeper recorded
// earlier. Going back to 1 and 1 gives NOPARALLEL for an existing object but nothing for a new
// one, and an unchanged pair gives no clause. The value -1 stands for the keyword DEFAULT.
TEST(OraParallel, ClausesForNewAndExistingObjects) {
  struct Case {
    // Only keptDegree is tested below, so a row for an existing object needs a degree other than 0
    // or its keptInstances is ignored.
    int keptDegree, keptInstances;  // 0: a new object (no keeper)
    int degree, instances;
    const char* clause;
  } const cases[] = {
      {0, 0, 1, 1, ""},
      {0, 0, -1, -1, "PARALLEL"},
      {0, 0, 4, 2, "PARALLEL (INSTANCES 2 DEGREE 4)"},
      {4, 1, 1, 1, "NOPARALLEL"},
      {4, 1, 4, 1, ""},
      {1, 1, -1, -1, "PARALLEL"},
      // DEFAULT beside a number stays a keyword, never -1.
      {1, 1, 4, -1, "PARALLEL (INSTANCES DEFAULT DEGREE 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clause);
    // The cast is unchecked, so the class reference that creates the object and the type in the
    // cast have to name the same class.
    TOwned<TOraParallelProperties> properties(
        static_cast<TOraParallelProperties*>(TOraParallelProperties::ClassRef()->Create(nullptr)));
    // Stays null for the first three rows, and GetParallelClause takes that null as a new object.
    std::unique_ptr<TVGObjectKeeper> keeper;
    if (c.keptDegree != 0) {
      properties->SetDegree(c.keptDegree);
      properties->SetInstances(c.keptInstances);
      // The keeper has to be taken between the old and the new values. Taken after the setters
      // below, it would match the current state and the NOPARALLEL row would yield an empty
      // clause.
      keeper = properties->CreateKeeper();
    }
    properties->SetDegree(c.degree);
    properties->SetInstances(c.instances);
    EXPECT_EQ(properties->GetParallelClause(keeper.get()), QLatin1String(c.clause));
  }
}

TEST(OraParallel, ReadsDegreeAndInstancesFromTheCatalog) {
  TRecordedServer server({QStringLiteral("Oracle ODBC Driver")});
  // The test never runs this statement itself. It is registered ahead of ConnectOraEngine so that
  // a version answer stands ready while the connection opens.
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
               {{QStringLiteral("11.2.0.0.0")}});
  // The same string serves as the key of the recorded answer and as the text of the query, so the
  // two cannot drift apart. The PP_ aliases are the column names the loaded properties are read
  // from.
  const QString sql = QStringLiteral(
      "SELECT T.TABLE_NAME AS name, T.DEGREE AS PP_DEGREE, T.INSTANCES AS PP_INSTANCES FROM ALL_TABLES T");
  server.On(sql).Returns(
      {RecordedColumn(QStringLiteral("name"), QStringLiteral("VARCHAR2(30)")),
       RecordedColumn(QStringLiteral("PP_DEGREE"), QStringLiteral("VARCHAR2(10)")),
       RecordedColumn(QStringLiteral("PP_INSTANCES"), QStringLiteral("VARCHAR2(10)"))},
      {{QStringLiteral("EMP"), QStringLiteral("         1"), QStringLiteral("         1")},
       {QStringLiteral("BIG"), QStringLiteral("   DEFAULT"), QStringLiteral("   DEFAULT")},
       {QStringLiteral("ODD"), QStringLiteral("         4"), QStringLiteral("   default")},
       {QStringLiteral("BAD"), QStringLiteral("       4.5"), QStringLiteral("         1")}});
  TEngOraConnection connection;
  ConnectOraEngine(connection);
  // The query points at the connection and is declared after it, so it is destroyed first.
  TEngOraQuery query(&connection);
  query.SetSQL(sql);
  query.Open();
  // Covers the first three of the four recorded rows. The padding is ignored, and DEFAULT in
  // either letter case reads as -1.
  const std::pair<int, int> expected[] = {{1, 1}, {-1, -1}, {4, -1}};
  for (const auto& [degree, instances] : expected) {
    SCOPED_TRACE(query.GetString(QStringLiteral("name")).toStdString());
    TOwned<TOraParallelProperties> properties(
        static_cast<TOraParallelProperties*>(TOraParallelProperties::ClassRef()->Create(nullptr)));
    properties->LoadFromQuery(&query, 1);
    EXPECT_EQ(properties->GetDegree(), degree);
    EXPECT_EQ(properties->GetInstances(), instances);
    // After the third pass the cursor stands on the BAD row, which the check after the loop relies
    // on.
    query.Next();
  }
  TOwned<TOraParallelProperties> properties(
      static_cast<TOraParallelProperties*>(TOraParallelProperties::ClassRef()->Create(nullptr)));
  // A degree of 4.5 is no integer, and the load throws instead of rounding it to 4.
  EXPECT_THROW(properties->LoadFromQuery(&query, 1), EConvertError);
  connection.Disconnect();
}

// Names match in either letter case, as delete giving 4 and On Commit Refresh giving 35 show. The
// empty name yields 40, the same number as MERGE VIEW, so 40 alone does not tell which name was
// passed.
TEST(OraPrivileges, NamesMapOntoTheFrameworksKinds) {
  const std::pair<const char*, int> cases[] = {
      {"SELECT", 1},         {"delete", 4}, {"INDEX", 11},      {"On Commit Refresh", 35},
      {"QUERY REWRITE", 36}, {"WRITE", 39}, {"MERGE VIEW", 40}, {"", 40}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MapPrivilegeName(QString::fromLatin1(name)), kind);
  }
}

// ALL_OBJECTS: OBJECT_NAME VARCHAR2(30) NOT NULL, CREATED DATE NOT NULL, STATUS VARCHAR2(7),
// TEMPORARY VARCHAR2(1); a row of a list query without the status columns counts as valid.
TEST(OraObjectStatus, ReadFromTheColumnsTheRowHas) {
  TRecordedServer server({QStringLiteral("Oracle ODBC Driver")});
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
               {{QStringLiteral("11.2.0.0.0")}});
  const QString full = QStringLiteral(
      "SELECT OBJ.OBJECT_NAME AS name, OBJ.CREATED AS CP_CREATED, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS "
      "CP_TEMPORARY FROM ALL_OBJECTS OBJ");
  server.On(full).Returns(
      {RecordedColumn(QStringLiteral("name VARCHAR2(30)")), RecordedColumn(QStringLiteral("CP_CREATED date")),
       RecordedColumn(QStringLiteral("CP_STATUS VARCHAR2(7)")),
       RecordedColumn(QStringLiteral("CP_TEMPORARY VARCHAR2(1)"))},
      {{QStringLiteral("EMP"), QStringLiteral("2025-11-20"), QStringLiteral("VALID"), QStringLiteral("N")},
       {QStringLiteral("GTT"), QStringLiteral("2026-01-05"), QStringLiteral("invalid"),
        QStringLiteral("Y")}});
  // Selects the name alone, so a load from this row finds none of the CP_ columns.
  const QString list = QStringLiteral("SELECT OBJ.OBJECT_NAME AS name FROM ALL_OBJECTS OBJ");
  server.On(list).Returns({RecordedColumn(QStringLiteral("name VARCHAR2(30)"))}, {{QStringLiteral("EMP")}});
  TEngOraConnection connection;
  ConnectOraEngine(connection);
  TEngOraQuery query(&connection);
  // Runs the statement afresh on each call, so row counts from the first record, 0 being the
  // first. The query is still open from the previous call, hence the Close; on the first call
  // Close meets a query that was never opened.
  const auto read = [&](const QString& sql, int row) {
    query.Close();
    query.SetSQL(sql);
    query.Open();
    for (int i = 0; i < row; ++i) query.Next();
    TOwned<TOraObjectProperties> status(
        static_cast<TOraObjectProperties*>(TOraObjectProperties::ClassRef()->Create(nullptr)));
    status->LoadFromQuery(&query, 1);
    // The caller becomes the owner, and the properties keep their values when the next call closes
    // the query.
    return status;
  };
  auto emp = read(full, 0);
  EXPECT_TRUE(emp->IsValid());
  EXPECT_FALSE(emp->GetTemporary());
  EXPECT_EQ(emp->GetCreated().date(), QDate(2025, 11, 20));
  auto gtt = read(full, 1);
  // The status is recorded in lower case for this row and still counts as not valid.
  EXPECT_FALSE(gtt->IsValid());
  EXPECT_TRUE(gtt->GetTemporary());
  auto listed = read(list, 0);
  EXPECT_TRUE(listed->IsValid());
  // Without a CP_CREATED column the date stays an invalid QDateTime, so callers have to test it
  // before showing it.
  EXPECT_FALSE(listed->GetCreated().isValid());
  connection.Disconnect();
}

TEST(OraInvokerRights, NamesAndAuthIdClause) {
  QString name;
  EXPECT_TRUE(OraInvokerRightsName(1, name));
  EXPECT_EQ(name, "CURRENT_USER");
  // Index 2 lies past the last name. The call reports false and also empties the output, so
  // CURRENT_USER from the call before does not linger.
  EXPECT_FALSE(OraInvokerRightsName(2, name));
  EXPECT_EQ(name, "");
  EXPECT_EQ(OraInvokerRightsIndex(QStringLiteral("DEFINER")), 0);
  // Unlike the privilege names above, this lookup is case-sensitive and gives -1 for a miss.
  EXPECT_EQ(OraInvokerRightsIndex(QStringLiteral("definer")), -1);
  // The flag decides only whether DEFINER is left out: true gives no clause for it, false spells
  // it out. CURRENT_USER is written even with true, and the index -1 gives no clause.
  EXPECT_EQ(GetAuthIdClause(oirDefiner, true), "");
  EXPECT_EQ(GetAuthIdClause(oirDefiner, false), "AUTHID DEFINER");
  EXPECT_EQ(GetAuthIdClause(oirCurrentUser, true), "AUTHID CURRENT_USER");
  EXPECT_EQ(GetAuthIdClause(-1, false), "");
  EXPECT_EQ(MaxNumberBcd.size(), 27);
  EXPECT_EQ(MinNumberBcd, u'-' + MaxNumberBcd);
}

TEST(OraEnumerations, NamesIndexesAndArrays) {
  // These helpers take the naming function itself as their argument. The end of the enumeration is
  // the first index for which that function returns false, here 2.
  EXPECT_EQ(GetEnumName(OraInvokerRightsName, 1), "CURRENT_USER");
  EXPECT_THROW(GetEnumName(OraInvokerRightsName, 2), EAssertionFailed);
  // The old entry shows that the list is replaced and not appended to.
  QStringList names{QStringLiteral("stale")};
  GetEnumNames(OraInvokerRightsName, &names);
  EXPECT_EQ(names, QStringList({"DEFINER", "CURRENT_USER"}));
  EXPECT_THROW(GetEnumNames(OraInvokerRightsName, nullptr), EAssertionFailed);
  EXPECT_EQ(GetEnumIndex(OraInvokerRightsName, QStringLiteral("CURRENT_USER")), 1);
  EXPECT_EQ(GetEnumIndex(OraInvokerRightsName, QStringLiteral("current_user")), -1);
  // The three lookups differ only in how they treat a miss: -1, the caller's default, or an
  // assertion.
  EXPECT_EQ(GetEnumIndexDef(OraInvokerRightsName, QStringLiteral("NOBODY"), 0), 0);
  EXPECT_EQ(GetEnumIndexAsserted(OraInvokerRightsName, QStringLiteral("DEFINER")), 0);
  EXPECT_THROW(GetEnumIndexAsserted(OraInvokerRightsName, QStringLiteral("NOBODY")), EAssertionFailed);
  const int kinds[] = {1, 2, 47};
  EXPECT_TRUE(IntegerInArray(kinds, 47));
  EXPECT_FALSE(IntegerInArray(kinds, 40));
  // An empty array contains nothing, not even 0.
  EXPECT_FALSE(IntegerInArray({}, 0));
}

TEST(OraLineBreaks, EveryLineEndsWithCRLF) {
  // A lone CR, a lone LF and a CRLF pair each become one CRLF. The pair must not be doubled, the
  // blank line between c and d survives, and d gains the ending it lacked.
  EXPECT_EQ(OraNormalizeLineBreaks(QStringLiteral("a\rb\nc\r\n\r\nd")), "a\r\nb\r\nc\r\n\r\nd\r\n");
  EXPECT_EQ(OraNormalizeLineBreaks(QStringLiteral("a\n")), "a\r\n");
  // An empty text has no line to end, so no break is added.
  EXPECT_EQ(OraNormalizeLineBreaks(QString()), "");
}

namespace {

// The statistics of a table as the table's catalog row names them.
class TTableStatistic : public TOraMultiRowContainerStatistic {
  VG_OBJECT(TTableStatistic, TOraMultiRowContainerStatistic)
 public:
  using TOraMultiRowContainerStatistic::TOraMultiRowContainerStatistic;
  // The base class asks these overrides which columns to read, so each name has to equal an alias
  // in the SELECT of the test below.
  QString GetUserStatsColumn() const override { return QStringLiteral("TBL_USER_STATS"); }
  QString GetLastAnalyzedColumn() const override { return QStringLiteral("TBL_LAST_ANALYZED"); }
  QString GetSampleSizeColumn() const override { return QStringLiteral("TBL_SAMPLE_SIZE"); }
  QString GetGlobalStatsColumn() const override { return QStringLiteral("TBL_GLOBAL_STATS"); }
  QString GetNumRowsColumn() const override { return QStringLiteral("TBL_NUM_ROWS"); }
};

}  // namespace

// ALL_TABLES: NUM_ROWS NUMBER, SAMPLE_SIZE NUMBER, LAST_ANALYZED DATE, GLOBAL_STATS VARCHAR2(3),
// USER_STATS VARCHAR2(3); the numbers NULL until the table is analysed.
TEST(OraStatistics, ReadFromTheNamedColumns) {
  TRecordedServer server({QStringLiteral("Oracle ODBC Driver")});
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
               {{QStringLiteral("11.2.0.0.0")}});
  const QString sql = QStringLiteral(
      "SELECT T.TABLE_NAME AS name, T.NUM_ROWS AS TBL_NUM_ROWS, T.SAMPLE_SIZE AS TBL_SAMPLE_SIZE, "
      "T.LAST_ANALYZED AS TBL_LAST_ANALYZED, T.GLOBAL_STATS AS TBL_GLOBAL_STATS, T.USER_STATS AS "
      "TBL_USER_STATS FROM ALL_TABLES T");
  server.On(sql).Returns({RecordedColumn(QStringLiteral("name VARCHAR2(30)")),
                          RecordedColumn(QStringLiteral("TBL_NUM_ROWS number")),
                          RecordedColumn(QStringLiteral("TBL_SAMPLE_SIZE number")),
                          RecordedColumn(QStringLiteral("TBL_LAST_ANALYZED date")),
                          RecordedColumn(QStringLiteral("TBL_GLOBAL_STATS VARCHAR2(3)")),
                          RecordedColumn(QStringLiteral("TBL_USER_STATS VARCHAR2(3)"))},
                         {{QStringLiteral("EMP"), QStringLiteral("14"), QStringLiteral("14"),
                           QStringLiteral("2026-03-02"), QStringLiteral("YES"), QStringLiteral("NO")},
                          {QStringLiteral("NEW_T"), QVariant(), QVariant(), QVariant(), QStringLiteral("NO"),
                           QStringLiteral("NO")}});
  TEngOraConnection connection;
  ConnectOraEngine(connection);
  TEngOraQuery query(&connection);
  query.SetSQL(sql);
  query.Open();
  // Each row is loaded into an object of its own, so values of EMP cannot show through where NEW_T
  // has NULL.
  TOwned<TTableStatistic> emp(static_cast<TTableStatistic*>(TTableStatistic::ClassRef()->Create(nullptr)));
  emp->LoadFromQuery(&query, 1);
  EXPECT_EQ(emp->GetNumRows(), 14);
  EXPECT_EQ(emp->GetSampleSize(), 14);
  EXPECT_EQ(emp->GetLastAnalyzed().date(), QDate(2026, 3, 2));
  EXPECT_TRUE(emp->GetGlobalStats());
  EXPECT_FALSE(emp->GetUserStats());
  query.Next();
  TOwned<TTableStatistic> fresh(static_cast<TTableStatistic*>(TTableStatistic::ClassRef()->Create(nullptr)));
  fresh->LoadFromQuery(&query, 1);
  // NULL loads as -1 and not as 0, which keeps a table that was never analysed apart from one
  // analysed and found empty.
  EXPECT_EQ(fresh->GetNumRows(), -1);
  EXPECT_EQ(fresh->GetSampleSize(), -1);
  EXPECT_FALSE(fresh->GetLastAnalyzed().isValid());
  connection.Disconnect();
}
