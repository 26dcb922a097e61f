// Routines of generic sources against PostgreSQL's driver: the parameters a routine reads from the
// driver (the routine's result columns and return value are none of them), their directions, the
// call text the routine writes, and that text run through a dataset with its values bound (exact
// digits, a quote that stays data), a routine without rows, the display names of the kinds, and
// the master/detail filter of the generic dataset over SQLite's driver.

#include "CorvaneTestSupport.h"
#include "DBAADOObjects.h"
#include "MetaProcedures.h"
#include "QStringPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Checks the path from a function in the server to the rows its call returns, then two things that
// need no routine of the server: the parsing of call texts and the linking of detail rows to a
// master row. The fixture creates functions under a suffix of its own, loads one as a routine
// object and drops them all afterwards. The routine object turns its parameters' values into a
// call text, which a dataset takes as its SQL and runs on open. The later tests stand outside the
// fixture; the master/detail ones build their own SQLite source, and their filter is taken from
// the master's current row at each open.
class ADORoutinesTest : public ::testing::Test {
 protected:
  // Without a connection string it returns early and FConnection stays null, which TearDown checks
  // before it drops anything. A failed assertion here keeps the test body from running.
  void SetUp() override {
    FTarget = ODBCTarget("PostgreSQL", FDir.path());
    if (FTarget.ConnectionString.isEmpty()) return;
    FConnection = FSource.Connect(FTarget, true);
    ASSERT_NE(FConnection, nullptr);
    // The remainder keeps at most the last eight digits of the millisecond clock: 1700000012345
    // gives "12345", without leading zeros. Suffixes repeat after about 28 hours, so they separate
    // runs close in time only.
    FSuffix = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
  }
  // Runs after a failed assertion in the test body too. The functions are dropped by name without
  // an argument list, which PostgreSQL accepts only while the name is not overloaded, so a test
  // should not create two functions of one name.
  void TearDown() override {
    if (!FConnection) return;
    for (const QString& name : FCreated) FConnection->ExecSQL("DROP FUNCTION IF EXISTS " + name);
  }
  // The rest follows the name directly and so has to begin with the argument list in parentheses.
  // The name is noted for TearDown after the statement has run, and the full name is returned
  // because callers need it with its suffix.
  QString Create(const QString& name, const QString& rest) {
    const QString full = name + FSuffix;
    FConnection->ExecSQL("CREATE FUNCTION " + full + rest);
    FCreated << full;
    return full;
  }
  // A routine of the public schema, as an editor holds it: in a routine list of the schema.
  TADOProcedure* Routine(const QString& name) {
    auto* database = dynamic_cast<TADODatabase*>(FSource.GetDatabase());
    TMetaObjectList* schemas = database->FindChildMetaList(TADONameSpace::ClassRef());
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* schema = schemas->FindObject("public");
    // A fatal assertion is not possible in a function that returns a value, hence the expectation.
    EXPECT_NE(schema, nullptr);
    // Each call replaces the list of the call before, so a routine returned earlier should not be
    // used after another call.
    FRoutines.reset(new TADOProcedures(schema));
    auto* routine = new TADOProcedure(schema);
    routine->SetObjectName(name);
    FRoutines->Add(routine);
    // As the catalog would have listed it.
    routine->SetNew(false);
    // The name has to be set by now, as the driver is asked for the parameters of that name. A
    // name unknown to it leaves the list empty instead of failing.
    routine->RefreshParameters(rfList);
    return routine;
  }
  // Gives one "direction name" entry per parameter, such as "IN a", in the order the routine holds
  // them.
  static QStringList Parameters(TADOProcedure* routine) {
    QStringList list;
    for (int i = 0; i < routine->GetParameterCount(); ++i) {
      TMetaParameter* parameter = routine->GetParameter(i);
      QString scope;
      parameter->GetScopeSQLText(scope);
      list << scope + " " + parameter->GetName();
    }
    return list;
  }

  // Members are destroyed in reverse order, so the directory outlives the source that is connected
  // with it.
  QTemporaryDir FDir;
  CorvaneSource FSource;
  TODBCTarget FTarget;
  TCorvaneConnection* FConnection = nullptr;
  QString FSuffix;
  QStringList FCreated;
  // Declared last so that it is released before FSource, whose database holds the schema the list
  // was built on.
  TOwned<TADOProcedures> FRoutines;
};

}  // namespace

TEST_F(ADORoutinesTest, ParametersComeFromTheDriverWithTheirDirections) {
  ODBC_REQUIRE_TARGET(FTarget);
  const QString table = Create("od_rows", "(a numeric, b text) RETURNS TABLE(total numeric, label text) "
                                          "AS $$ SELECT a * 2, b || '!' $$ LANGUAGE sql");
  const QString inout = Create("od_inout", "(INOUT x integer, OUT y text) AS $$ SELECT x + 1, 'y' $$ LANGUAGE sql");
  // Each routine is used up within its own expression, so the list replaced by the next call does
  // no harm. The columns total and label must not show up here.
  EXPECT_EQ(Parameters(Routine(table)), (QStringList{"IN a", "IN b"}));
  EXPECT_EQ(Parameters(Routine(inout)), (QStringList{"INOUT x", "OUT y"}));
  // A routine the driver does not know has none.
  EXPECT_EQ(Parameters(Routine("od_none" + FSuffix)), QStringList());
}

TEST_F(ADORoutinesTest, TheCallTextRunsWithItsValuesBound) {
  ODBC_REQUIRE_TARGET(FTarget);
  const QString name = Create("od_rows", "(a numeric, b text) RETURNS TABLE(total numeric, label text) "
                                         "AS $$ SELECT a * 2, b || '!' $$ LANGUAGE sql");
  TADOProcedure* routine = Routine(name);
  ASSERT_EQ(routine->GetParameterCount(), 2);
  // The 29 digits are more than a double can hold, so any detour through floating point would show
  // in the doubled result below.
  routine->GetParameter(0)->Value = QStringLiteral("12345678901234567890.123456789");
  routine->GetParameter(1)->Value = QStringLiteral("it's'); DROP TABLE x; --");
  QString text;
  routine->GetExecuteStatement(text);
  // The values stand in the text raw, without quotes or escapes, one line each; only the routine's
  // name is quoted. That works because they are bound as parameters and never become part of a
  // statement.
  EXPECT_EQ(text, "/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n\"" + name +
                      "\"\r\na=12345678901234567890.123456789\r\nb=it's'); DROP TABLE x; --");

  TOwned<TEngDataset> dataset = FConnection->CreateDataset();
  dataset->SetSQL(text);
  dataset->Open();
  ASSERT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  TDataSet* rows = dataset->GetNativeDataset();
  ASSERT_TRUE(rows->Active());
  rows->First();
  EXPECT_EQ(rows->Fields(0)->GetAsString(), "24691357802469135780.246913578");
  // The function's own "!" at the end shows that the whole value, quote and semicolons included,
  // arrived as one string.
  EXPECT_EQ(rows->Fields(1)->GetAsString(), "it's'); DROP TABLE x; --!");
  dataset->Close();

  // A parameter without a value is NULL; a NULL value writes no line.
  routine->GetParameter(1)->Value = QVariant();
  routine->GetExecuteStatement(text);
  EXPECT_FALSE(text.contains("\r\nb="));
  dataset->SetSQL(text);
  dataset->Open();
  // Fetched again after the reopening instead of relying on the pointer from the first open.
  rows = dataset->GetNativeDataset();
  rows->First();
  // The second column is b || '!', and joining NULL with a text gives NULL in PostgreSQL, so this
  // proves that b arrived as NULL and not as an empty string.
  EXPECT_TRUE(rows->Fields(1)->IsNull());
}

TEST_F(ADORoutinesTest, ARoutineWithoutRowsOpensNothingAndFailuresPass) {
  ODBC_REQUIRE_TARGET(FTarget);
  // The table has to exist before the function, since PostgreSQL by default checks the body of an
  // SQL function when it is created.
  FConnection->ExecSQL("CREATE TABLE od_calls" + FSuffix + " (n integer)");
  const QString name = Create("od_void", "(n integer) RETURNS void AS $$ INSERT INTO od_calls" + FSuffix +
                                             " VALUES (n) $$ LANGUAGE sql");
  TOwned<TEngDataset> dataset = FConnection->CreateDataset();
  dataset->SetSQL("/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n" + name + "\r\nn=7");
  dataset->Open();
  EXPECT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  // The sum tells the number of runs as well: a call executed twice on open would give 14.
  EXPECT_EQ(FConnection->GetSingleValue("SELECT sum(n) FROM od_calls" + FSuffix), "7");
  // A value the routine cannot take fails the open, with the server's message.
  dataset->Close();
  dataset->SetSQL("/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n" + name + "\r\nn=seven");
  dataset->Open();
  EXPECT_TRUE(dataset->HasError());
  EXPECT_TRUE(dataset->GetLastErrorMessage().contains("seven")) << dataset->GetLastErrorMessage().toStdString();
  // A value for a parameter the routine does not take fails the call instead of vanishing.
  dataset->Close();
  dataset->SetSQL("/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n" + name + "\r\nnn=8");
  dataset->Open();
  EXPECT_TRUE(dataset->HasError());
  EXPECT_TRUE(dataset->GetLastErrorMessage().contains("no input parameter nn"))
      << dataset->GetLastErrorMessage().toStdString();
  // Still 7, so neither of the two failed calls inserted a row.
  EXPECT_EQ(FConnection->GetSingleValue("SELECT sum(n) FROM od_calls" + FSuffix), "7");
  // TearDown drops functions only, so the table is removed here. The function may outlive it,
  // because PostgreSQL records no dependency for a body given as a string.
  FConnection->ExecSQL("DROP TABLE od_calls" + FSuffix);
}

TEST(ADORoutineTexts, CallTextsAreReadStrictlyAndKindsAreNamed) {
  TCorvaneProcedureCall call;
  // Two outcomes are kept apart: a text without both marker lines is no call and returns false,
  // while a text with both that cannot be read as a call throws.
  EXPECT_FALSE(ReadProcedureCallText("SELECT 1", call));
  EXPECT_FALSE(ReadProcedureCallText("/*$SPECIAL_SQL$*/\r\nSELECT 1", call));
  ASSERT_TRUE(ReadProcedureCallText(
      "/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n\"sales\".\"it\"\"s.x\"\r\na=1\r\nb= x=y ", call));
  // A doubled quote stands for one quote, and the dot inside the quotes belongs to the name
  // instead of splitting it again.
  EXPECT_EQ(call.SchemaPart, "sales");
  EXPECT_EQ(call.NamePart, "it\"s.x");
  ASSERT_EQ(call.Values.size(), 2u);
  EXPECT_EQ(call.Values[1].first, "b");
  // The line is split at its first equals sign only, and the blanks around the value are kept: "b=
  // x=y " gives b and " x=y ".
  EXPECT_EQ(call.Values[1].second, " x=y ");
  // The first text has no routine name, the next one a line without an equals sign. Both break
  // lines with a bare line feed, which is accepted as well as the pair written by the routine.
  EXPECT_THROW(ReadProcedureCallText("/*$SPECIAL_SQL$*/\n/*$EXECUTE_PROCEDURE$*/\n", call), EConvertError);
  EXPECT_THROW(ReadProcedureCallText("/*$SPECIAL_SQL$*/\n/*$EXECUTE_PROCEDURE$*/\np\nno value", call), EConvertError);

  EXPECT_EQ(TADOProcedure::ClassRef()->GetDisplayPropertiesClass()->GetTypeName(), "Routine");
  EXPECT_EQ(TADOProcedures::ClassRef()->GetDisplayPropertiesClass()->GetTypeName(), "Routines");
  EXPECT_EQ(TADOProviderProperty::ClassRef()->GetDisplayPropertiesClass()->GetImageIndex(ikDropCommand), 525);
  TVGDisplayPropertiesClass list = TADOProviderProperties::ClassRef()->GetDisplayPropertiesClass();
  EXPECT_EQ(list->GetTypeName(), "Provider properties");
  EXPECT_EQ(list->GetImageIndex(ikObject), 273);
  EXPECT_EQ(list->GetImageIndex(ikListItem), 272);
  EXPECT_EQ(TADOPrimaryKeys::ClassRef()->GetDisplayPropertiesClass(), TMetaFieldsDisplayProperties::ClassRef());

  TADOProviderProperty property;
  property.SetObjectName("DBMS Name");
  property.Value = "PostgreSQL";
  QString info;
  property.GetInfoText(info);
  EXPECT_TRUE(info.contains("DBMS Name"));
  EXPECT_TRUE(info.contains("PostgreSQL"));
}


TEST(ADOMasterDetail, DetailRowsFollowTheMastersCurrentRow) {
  QTemporaryDir dir;
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(ODBCTarget("SQLite", dir.path()));
  ASSERT_NE(connection, nullptr);
  for (const char* statement : {"CREATE TABLE m (id INTEGER, name TEXT)", "INSERT INTO m VALUES (1, 'a'), (2, 'b'), (3, NULL)",
                                "CREATE TABLE d (mid INTEGER, v TEXT)",
                                "INSERT INTO d VALUES (1, 'x'), (2, 'y'), (1, 'z'), (NULL, 'n')"})
    connection->ExecSQL(statement);
  TOwned<TEngDataset> master = connection->CreateDataset();
  master->SetSQL("SELECT id FROM m ORDER BY id");
  master->Open();
  TDataSet* masterRows = master->GetNativeDataset();
  masterRows->First();

  TOwned<TEngDataset> detail = connection->CreateDataset();
  detail->SetSQL("SELECT mid, v FROM d ORDER BY v");
  detail->SetMasterSource(masterRows);
  detail->SetMasterFields("id");
  // Written in upper case on purpose: the column is mid, and the link has to find it regardless of
  // case.
  detail->SetLinkedFields("MID");
  // Closes and opens again on each call, because moving the master does not by itself refilter an
  // open detail.
  const auto values = [&detail] {
    detail->Close();
    detail->Open();
    EXPECT_FALSE(detail->HasError()) << detail->GetLastErrorMessage().toStdString();
    QStringList list;
    TDataSet* rows = detail->GetNativeDataset();
    for (rows->First(); !rows->Eof(); rows->Next()) list << rows->Fields(1)->GetAsString();
    return list;
  };
  // The master stands on id 1, which two rows carry; the row whose mid is NULL links to no master
  // row.
  EXPECT_EQ(values(), (QStringList{"x", "z"}));
  // Rows read after the master moved keep to the master row of the first one.
  detail->Close();
  detail->Open();
  TDataSet* rows = detail->GetNativeDataset();
  masterRows->Next();
  QStringList late;
  for (rows->First(); !rows->Eof(); rows->Next()) late << rows->Fields(1)->GetAsString();
  EXPECT_EQ(late, (QStringList{"x", "z"}));
  EXPECT_EQ(values(), QStringList{"y"});
  masterRows->Next();
  // The third master row has id 3, which no detail row carries, so the result is empty and not the
  // unfiltered table.
  EXPECT_EQ(values(), QStringList());

  // An unknown linked field has to fail the open and be named in the message; ignoring it would
  // show the rows of every master.
  detail->SetLinkedFields("nothing");
  detail->Close();
  detail->Open();
  EXPECT_TRUE(detail->HasError());
  EXPECT_TRUE(detail->GetLastErrorMessage().contains("nothing"));
}

TEST(ADOMasterDetail, ANumberLinksToTheSameNumberHeldAsText) {
  // An integer key against a text column: the server joins '1' and 1, so must the detail.
  QTemporaryDir dir;
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(ODBCTarget("SQLite", dir.path()));
  ASSERT_NE(connection, nullptr);
  for (const char* statement : {"CREATE TABLE m (id INTEGER)", "INSERT INTO m VALUES (1), (-2)",
                                "CREATE TABLE d (mid TEXT, v TEXT)",
                                "INSERT INTO d VALUES ('1', 'a'), ('1.00', 'b'), ('01', 'c'), ('10', 'd'), "
                                "('one', 'e'), ('-2.0', 'f'), ('2', 'g')"})
    connection->ExecSQL(statement);
  TOwned<TEngDataset> master = connection->CreateDataset();
  // Descending order puts 1 before -2, so the positive key is tested first.
  master->SetSQL("SELECT id FROM m ORDER BY id DESC");
  master->Open();
  TDataSet* masterRows = master->GetNativeDataset();
  masterRows->First();
  TOwned<TEngDataset> detail = connection->CreateDataset();
  detail->SetSQL("SELECT mid, v FROM d ORDER BY v");
  detail->SetMasterSource(masterRows);
  detail->SetMasterFields("id");
  detail->SetLinkedFields("mid");
  const auto values = [&detail] {
    detail->Close();
    detail->Open();
    EXPECT_FALSE(detail->HasError()) << detail->GetLastErrorMessage().toStdString();
    QStringList list;
    TDataSet* rows = detail->GetNativeDataset();
    for (rows->First(); !rows->Eof(); rows->Next()) list << rows->Fields(1)->GetAsString();
    return list;
  };
  // '1', '1.00' and '01' are the same number; '10' shows that a common beginning is not enough,
  // and 'one' is no number at all.
  EXPECT_EQ(values(), (QStringList{"a", "b", "c"}));
  masterRows->Next();
  // '-2.0' links and '2' does not, so the sign counts.
  EXPECT_EQ(values(), QStringList{"f"});
}

TEST(ADOMasterDetail, KeysOfOtherTypesLinkToTheirTextAsTheServerWouldJoinThem) {
  // The master's column type against a detail key held as text: which detail rows link.
  struct Case {
    const char* masterType;
    const char* masterValue;
    std::vector<const char*> linked;
    std::vector<const char*> unlinked;
  };
  // Numbers link by value in any notation: 1e20 matches a one with twenty zeros but not the one
  // with nineteen. A date links by its exact text, so neither an added midnight nor the form
  // without dashes matches.
  const std::vector<Case> cases = {
      {"REAL", "1e20", {"100000000000000000000", "1e+20", "1.0E20"}, {"1e+21", "10000000000000000000"}},
      {"REAL", "0.00025", {"2.5e-4", "0.000250"}, {"0.0025"}},
      {"BIT", "1", {"1", "1.0"}, {"0", "true1"}},
      {"DATE", "'2024-01-02'", {"2024-01-02"}, {"2024-01-03", "2024-01-02 00:00:00", "20240102"}},
  };
  // A new directory and connection per case let each one create the tables m and d afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.masterType) + " " + c.masterValue);
    QTemporaryDir dir;
    CorvaneSource source;
    TCorvaneConnection* connection = source.Connect(ODBCTarget("SQLite", dir.path()));
    ASSERT_NE(connection, nullptr);
    connection->ExecSQL(QStringLiteral("CREATE TABLE m (id %1)").arg(c.masterType));
    connection->ExecSQL(QStringLiteral("INSERT INTO m VALUES (%1)").arg(c.masterValue));
    connection->ExecSQL("CREATE TABLE d (mid TEXT, v TEXT)");
    QStringList expected;
    int row = 0;
    for (const auto* list : {&c.linked, &c.unlinked})
      for (const char* key : *list) {
        // The counter runs on over both lists, so every row has its own label: in the first case
        // v1 to v3 are expected and v4 and v5 must stay out.
        const QString v = QStringLiteral("v%1").arg(++row);
        connection->ExecSQL(QStringLiteral("INSERT INTO d VALUES ('%1', '%2')").arg(key, v));
        if (list == &c.linked) expected << v;
      }
    TOwned<TEngDataset> master = connection->CreateDataset();
    master->SetSQL("SELECT id FROM m");
    master->Open();
    TDataSet* masterRows = master->GetNativeDataset();
    masterRows->First();
    TOwned<TEngDataset> detail = connection->CreateDataset();
    detail->SetSQL("SELECT mid, v FROM d ORDER BY v");
    detail->SetMasterSource(masterRows);
    detail->SetMasterFields("id");
    detail->SetLinkedFields("mid");
    detail->Open();
    ASSERT_FALSE(detail->HasError()) << detail->GetLastErrorMessage().toStdString();
    QStringList got;
    TDataSet* rows = detail->GetNativeDataset();
    for (rows->First(); !rows->Eof(); rows->Next()) got << rows->Fields(1)->GetAsString();
    expected.sort();
    // The type of the master's value is printed because it depends on the driver and decides how
    // the key is compared.
    EXPECT_EQ(got, expected) << "master read as " << masterRows->Fields(0)->Value().typeName();
  }
}
