// The Oracle data types: the type text of DDL, the column types read from catalog rows of the
// recorded catalog (tests/fixtures/oracle/catalog.sql, ALL_TAB_COLUMNS), the server-neutral
// transfer kinds both ways, and the classes the class manager answers for them; the data
// container's read statements and the Oracle words of the user interface.

#include "OraConnection.h"
#include "OraDataContainer.h"
#include "OraDataTypes.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"
#include "uCoreExceptions.h"

namespace {

class OraDataTypes : public OraSceneTest {
 protected:
  // The base sets up first because the schema hangs on its Db. The objects then follow from owner
  // to owned: schema, table, field.
  void SetUp() override {
    OraSceneTest::SetUp();
    Schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("APP"));
    Table = MakeOra<TOraTable>(Schema.get(), QStringLiteral("TYPES"));
    Field = MakeOra<TOraField>(Table.get(), QStringLiteral("C"));
  }
  // Goes in the reverse order, so each object is gone before its owner. The resets are explicit
  // because the members' own destructors run only after TearDown, when the base has already
  // cleaned up.
  void TearDown() override {
    Field.reset();
    Table.reset();
    Schema.reset();
    OraSceneTest::TearDown();
  }
  // Makes a type owned by the column, by default the column variety. The static_cast is unchecked,
  // so a class passed in has to derive from TOraDataType.
  TOwned<TOraDataType> Type(TVGObjectClass cls = TOraFieldDataType::ClassRef()) {
    TOwned<TMetaDataType> made = TMetaDataType::Make(cls, Field.get());
    return TOwned<TOraDataType>(static_cast<TOraDataType*>(made.release()));
  }
  // Turns the output argument of GetTypeText into a return value, so that the text can be compared
  // directly.
  static QString Text(TOraDataType* type) {
    QString text;
    type->GetTypeText(text);
    return text;
  }

  TOwned<TOraNameSpace> Schema;
  TOwned<TOraTable> Table;
  TOwned<TOraField> Field;
};

}  // namespace

TEST_F(OraDataTypes, TypeTextsOfDDL) {
  struct Case {
    const char* name;
    int size, precision;
    // The three flags in order: length counted in characters, with time zone, and with local time
    // zone.
    bool chars, zone, local;
    const char* text;
  } const cases[] = {
      {"varchar2", 4000, 0, true, false, false, "VARCHAR2(4000 CHAR)"},
      {"CHAR", 10, 0, true, false, false, "CHAR(10 CHAR)"},
      // National types count characters anyway: never CHAR.
      {"NVARCHAR2", 4000, 0, true, false, false, "NVARCHAR2(4000)"},
      {"VARCHAR2", 30, 0, false, false, false, "VARCHAR2(30)"},
      {"TIMESTAMP", 6, 0, false, false, false, "TIMESTAMP"},
      {"TIMESTAMP", 3, 0, false, false, false, "TIMESTAMP(3)"},
      {"TIMESTAMP", 0, 0, false, true, false, "TIMESTAMP(0) WITH TIME ZONE"},
      {"TIMESTAMP", 6, 0, false, true, true, "TIMESTAMP WITH LOCAL TIME ZONE"},
      // The local flag means nothing without the zone flag.
      {"TIMESTAMP", 6, 0, false, false, true, "TIMESTAMP"},
      {"INTERVAL DAY", 2, 6, false, false, false, "INTERVAL DAY TO SECOND"},
      {"INTERVAL DAY", 4, 3, false, false, false, "INTERVAL DAY(4) TO SECOND(3)"},
      {"INTERVAL YEAR", 2, 0, false, false, false, "INTERVAL YEAR TO MONTH"},
      {"INTERVAL YEAR", 9, 0, false, false, false, "INTERVAL YEAR(9) TO MONTH"},
      {"NUMBER", 12, 0, false, false, false, "NUMBER(12)"},
      {"number", 10, 2, false, false, false, "NUMBER(10,2)"},
      {"UROWID", 4000, 0, false, false, false, "UROWID"},
      {"BLOB", 0, 0, false, false, false, "BLOB"},
  };
  // Sizes equal to Oracle's defaults are left out: 6 for TIMESTAMP, 2 and 6 for INTERVAL DAY, 2
  // for INTERVAL YEAR. A size of 0 is no default, hence TIMESTAMP(0), while a precision of 0 on
  // NUMBER is omitted, hence NUMBER(12).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto type = Type();
    // The name is given in mixed case by some rows, and the expected text has it in upper case.
    type->SetObjectName(QString::fromLatin1(c.name));
    type->SetSize(c.size);
    type->SetPrecision(c.precision);
    type->SetCharSemantics(c.chars);
    type->SetWithTimeZone(c.zone);
    type->SetWithLocalTimeZone(c.local);
    // The size of UROWID is set to 4000 but never written, so a stored size alone does not make a
    // type print one.
    EXPECT_EQ(Text(type.get()), QLatin1String(c.text));
  }
}

TEST_F(OraDataTypes, LowerCaseNamesAnswerAsTheirUpperCaseTypes) {
  auto type = Type();
  type->SetObjectName(QStringLiteral("nvarchar2"));
  EXPECT_TRUE(type->HasSize());
  EXPECT_EQ(type->GetMaxSize(), 4000);
  EXPECT_TRUE(type->IsCharacterType());
  type->SetObjectName(QStringLiteral("timestamp"));
  EXPECT_TRUE(type->IsDateTimeType());
  // This is the size that TypeTextsOfDDL expects to be left out of the text.
  EXPECT_EQ(type->GetDefaultSize(), 6);
  // A name the table does not hold has neither size nor bounds.
  type->SetObjectName(QStringLiteral("APP.ADDRESS_T"));
  EXPECT_FALSE(type->HasSize());
  EXPECT_EQ(type->GetMaxSize(), 0);
  // The MAX-size flag takes the size away.
  type->SetObjectName(QStringLiteral("NUMBER"));
  type->SetMaxSize(true);
  EXPECT_FALSE(type->HasSize());
  EXPECT_FALSE(type->HasPrecision());
  // Without a size there are no parentheses, so the text is the bare name.
  EXPECT_EQ(Text(type.get()), QStringLiteral("NUMBER"));
}

TEST_F(OraDataTypes, SuppliedObjectTypesStandWithoutTheirOwner) {
  auto type = Type();
  // The owner SYS is dropped, other owners stay as a prefix, and an empty owner adds no leading
  // point.
  type->SetQualifiedTypeName(QStringLiteral("SYS"), QStringLiteral("XMLTYPE"));
  EXPECT_EQ(type->GetName(), QStringLiteral("XMLTYPE"));
  type->SetQualifiedTypeName(QStringLiteral("APP"), QStringLiteral("ADDRESS_T"));
  EXPECT_EQ(type->GetName(), QStringLiteral("APP.ADDRESS_T"));
  type->SetQualifiedTypeName(QString(), QStringLiteral("ADDRESS_T"));
  EXPECT_EQ(type->GetName(), QStringLiteral("ADDRESS_T"));
}

TEST_F(OraDataTypes, ColumnTypesReadFromTheCatalog) {
  Server(11);
  TRecordedServer server({QStringLiteral("Oracle ODBC Driver")});
  server.UseFixture(QStringLiteral("oracle/catalog.sql"));
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
               {{QStringLiteral("11.2.0.0.0")}});
  // The statement the query sends. The first placeholder takes the owner and the second the table,
  // and the TC_ aliases are the names under which the type looks for its values.
  const QString select = QStringLiteral(
      "SELECT TCOL.COLUMN_NAME AS name, TCOL.DATA_TYPE AS TC_DATA_TYPE, TCOL.DATA_TYPE_OWNER AS "
      "TC_DATA_TYPE_OWNER, TCOL.DATA_LENGTH AS TC_DATA_LENGTH, TCOL.DATA_PRECISION AS TC_DATA_PRECISION, "
      "TCOL.DATA_SCALE AS TC_DATA_SCALE, TCOL.CHAR_LENGTH AS TC_CHAR_LENGTH, TCOL.CHAR_USED AS TC_CHAR_USED "
      "FROM ALL_TAB_COLUMNS TCOL WHERE (TCOL.OWNER = '%1') AND (TCOL.TABLE_NAME = '%2') ORDER BY "
      "TCOL.COLUMN_ID");
  // Reads the same columns under the same aliases from the fixture, in a plainer form without the
  // table alias. A column added to one of the two statements has to be added to the other.
  const QString fixture = QStringLiteral(
      "SELECT COLUMN_NAME AS name, DATA_TYPE AS TC_DATA_TYPE, DATA_TYPE_OWNER AS TC_DATA_TYPE_OWNER, "
      "DATA_LENGTH AS TC_DATA_LENGTH, DATA_PRECISION AS TC_DATA_PRECISION, DATA_SCALE AS TC_DATA_SCALE, "
      "CHAR_LENGTH AS TC_CHAR_LENGTH, CHAR_USED AS TC_CHAR_USED FROM ALL_TAB_COLUMNS "
      "WHERE OWNER = '%1' AND TABLE_NAME = '%2' ORDER BY COLUMN_ID");
  TEngOraConnection connection;
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetUserName(QStringLiteral("scott"));
  connection.SetPassword(QStringLiteral("tiger"));
  connection.Connect();

  struct Column {
    const char* text;
    // Expected state of the maximum-size flag, which is true only for AMOUNT, a NUMBER with
    // neither precision nor scale.
    bool unlimited;
    int kind;
  };
  // One map serves both tables, keyed by column name alone, so a name may not occur in both with
  // different types.
  const std::map<QString, Column> expected = {
      {"EMPNO", {"NUMBER(4)", false, 2}},
      {"ENAME", {"VARCHAR2(10)", false, 8}},
      {"JOB", {"VARCHAR2(9)", false, 8}},
      {"MGR", {"NUMBER(4)", false, 2}},
      {"HIREDATE", {"DATE", false, 15}},
      {"SAL", {"NUMBER(7,2)", false, 17}},
      {"COMM", {"NUMBER(7,2)", false, 17}},
      {"DEPTNO", {"NUMBER(2)", false, 2}},
      {"NOTE_CHAR", {"VARCHAR2(4000 CHAR)", false, 8}},
      // The declared length in characters, not the bytes the dictionary also gives.
      {"NOTE_NATIONAL", {"NVARCHAR2(100)", false, 9}},
      {"CODE", {"CHAR(3)", false, 6}},
      // No precision and no scale: any number, fractions included, travels as an exact numeric.
      {"AMOUNT", {"NUMBER", true, 17}},
      {"COUNTER", {"INTEGER", false, 4}},
      {"RATIO", {"FLOAT", false, 20}},
      {"TOKEN", {"RAW(16)", false, 11}},
      {"CREATED", {"TIMESTAMP", false, 16}},
      {"STAMPED", {"TIMESTAMP(3) WITH TIME ZONE", false, 16}},
      {"SEEN", {"TIMESTAMP WITH LOCAL TIME ZONE", false, 16}},
      {"WAITED", {"INTERVAL DAY TO SECOND", false, 11}},
      {"TERM", {"INTERVAL YEAR(4) TO MONTH", false, 11}},
      {"BODY", {"CLOB", false, 10}},
      {"DOC", {"XMLTYPE", false, 11}},
  };
  QStringList seen;
  for (const auto& [owner, table] : {std::pair{"SCOTT", "EMP"}, std::pair{"APP", "TYPES"}}) {
    const QString text = select.arg(QLatin1String(owner), QLatin1String(table));
    // The answer has to be registered before Open sends the statement. The recorded text is the
    // one with the table alias, while the rows come from the plainer statement run over the
    // fixture.
    server.On(text).ReturnsFixture(fixture.arg(QLatin1String(owner), QLatin1String(table)));
    // Lives inside the loop body, so each query is gone before the connection is closed at the
    // end.
    TEngOraQuery query(&connection);
    query.SetSQL(text);
    query.Open();
    for (; !query.GetEof(); query.Next()) {
      const QString name = query.GetString(QStringLiteral("name"));
      SCOPED_TRACE(name.toStdString());
      seen << name;
      // A new type for each row, so a size or flag of the previous column cannot carry over.
      auto type = Type();
      type->LoadFromQuery(&query, 1);
      const auto it = expected.find(name);
      // Has to stop the test here, because the following lines dereference the iterator and the
      // end of a map must not be read.
      ASSERT_NE(it, expected.end());
      EXPECT_EQ(Text(type.get()), QLatin1String(it->second.text));
      EXPECT_EQ(type->GetMaxSizeFlag(), it->second.unlimited);
      EXPECT_EQ(int(type->GetTransferKind()), it->second.kind);
    }
  }
  // Each row was found in the map, so equal counts show that no expected column is absent from the
  // fixture. Without this, an empty result would pass.
  EXPECT_EQ(seen.size(), qsizetype(expected.size()));
  connection.Disconnect();
}

TEST_F(OraDataTypes, TransferKindsLoadIntoOracleTypes) {
  struct Case {
    int kind, size, precision;
    bool unlimited, isUnsigned;
    const char* text;
    bool expectUnlimited;
  } const cases[] = {
      {8, 5000, 0, false, false, "CLOB", false},
      {8, 200, 0, false, false, "VARCHAR2(200)", false},
      {9, 2001, 0, false, false, "NCLOB", false},
      {9, 2000, 0, false, false, "NVARCHAR2(2000)", false},
      {6, 0, 0, false, false, "CLOB", false},
      {7, 10, 0, false, false, "NCHAR(10)", false},
      {4, 0, 0, false, false, "NUMBER(10)", false},
      {4, 0, 0, false, true, "NUMBER(19)", false},
      {2, 0, 0, false, false, "NUMBER(5)", false},
      {5, 0, 0, false, false, "NUMBER(19)", false},
      {17, 10, 2, false, false, "NUMBER(10,2)", false},
      // An unlimited exact numeric stays unlimited: its fractions survive.
      {17, 0, 0, true, false, "NUMBER", true},
      {18, 0, 0, false, false, "NUMBER(18,4)", false},
      {20, 0, 0, false, false, "FLOAT", false},
      {15, 0, 0, false, false, "DATE", false},
      {23, 0, 0, false, false, "VARCHAR2(40)", false},
      {11, 0, 0, false, false, "BLOB", false},
      {0, 16, 0, false, false, "RAW(16)", false},
  };
  // The size can change the type itself: 2000 of kind 9 stay NVARCHAR2(2000), but 2001 become
  // NCLOB. Kind 6 without a size becomes CLOB, and kind 0 with 16 becomes RAW(16).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TVGDataTypeSerializationInfo info;
    info.Kind = quint8(c.kind);
    info.Size = c.size;
    info.Precision = c.precision;
    info.Unlimited = c.unlimited ? 1 : 0;
    // The flag widens the number: kind 4 gives NUMBER(10) when signed and NUMBER(19) when
    // unsigned.
    info.Unsigned = c.isUnsigned ? 1 : 0;
    auto type = Type();
    type->LoadFromTransferInfo(info);
    EXPECT_EQ(Text(type.get()), QLatin1String(c.text));
    // Checked beside the text, because the flag is what makes a NUMBER without limits travel
    // onwards as unlimited.
    EXPECT_EQ(type->GetMaxSizeFlag(), c.expectUnlimited);
  }
}

TEST_F(OraDataTypes, NumbersTravelByTheirDigits) {
  struct Case {
    int size, precision;
    bool unlimited;
    // The size written to the transfer record. It is 0 for whole numbers, where the kind alone
    // tells the range.
    int kind, savedSize;
  } const cases[] = {
      {12, 0, false, 5, 0},   {3, 0, false, 2, 0}, {9, 0, false, 4, 0},
      {10, 2, false, 17, 10}, {0, 0, true, 17, 0},
  };
  // Without decimals the number of digits picks an integer kind: 3 digits give 2, 9 give 4 and 12
  // give 5. Decimals, as in 10 and 2, or an unlimited number need the exact numeric kind 17.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "," << c.precision);
    auto type = Type();
    type->SetObjectName(QStringLiteral("NUMBER"));
    type->SetSize(c.size);
    type->SetPrecision(c.precision);
    type->SetMaxSize(c.unlimited);
    TVGDataTypeSerializationInfo info;
    type->SaveToTransferInfo(info);
    EXPECT_EQ(int(info.Kind), c.kind);
    EXPECT_EQ(info.Size, c.savedSize);
    EXPECT_EQ(info.Unlimited != 0, c.unlimited);
    // Back onto an Oracle type: the same declaration.
    auto back = Type();
    back->LoadFromTransferInfo(info);
    EXPECT_EQ(back->GetMaxSizeFlag(), c.unlimited);
    // Only kind 17 brings back the same text. Integer kinds lose the digit count: NUMBER(12)
    // leaves as kind 5 with size 0, and TransferKindsLoadIntoOracleTypes shows that this loads as
    // NUMBER(19).
    if (c.kind == 17) {
      EXPECT_EQ(Text(back.get()), Text(type.get()));
    }
  }
}

TEST_F(OraDataTypes, DefaultValueChoicesByTypeFamily) {
  struct Case {
    const char* name;
    // What the type family adds after the two entries common to all rows, in the order the list
    // shows them.
    QStringList added;
  } const cases[] = {
      {"VARCHAR2", {"USER"}},
      {"INTERVAL DAY", {"CURRENT_DATE", "SYSDATE"}},
      {"DATE", {"CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "CURRENT_DATE", "SYSDATE"}},
      {"TIMESTAMP", {"CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "CURRENT_DATE", "SYSDATE"}},
      {"NUMBER", {"UID"}},
      {"BLOB", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = Type();
    type->SetObjectName(QString::fromLatin1(c.name));
    QStringList choices;
    type->GetDefaultValueChoicesFor(&choices);
    // Each list starts with an empty entry and NULL, so a BLOB, which adds nothing, still offers
    // two. QStringList compares in order, so the sequence counts too.
    EXPECT_EQ(choices, QStringList({QString(), QStringLiteral("NULL")}) + c.added);
  }
}

TEST_F(OraDataTypes, ClassManagerAnswersTheClassesByOwner) {
  const TDBACoreClassManagerMeta* m = Manager->ClassMethods();
  EXPECT_EQ(m->GetFieldClass(TOraView::ClassRef()), TOraViewField::ClassRef());
  EXPECT_EQ(m->GetFieldClass(TOraTable::ClassRef()), TOraField::ClassRef());
  EXPECT_EQ(m->GetFieldClass(TOraCluster::ClassRef()), TOraClusterField::ClassRef());
  // Called without an owner class, the manager answers with the table field.
  EXPECT_EQ(m->GetFieldClass(), TOraField::ClassRef());
  // Table and view columns share one data type class, while a package method and its parameter
  // share another.
  EXPECT_EQ(m->GetDataTypeClass(TOraField::ClassRef()), TOraFieldDataType::ClassRef());
  EXPECT_EQ(m->GetDataTypeClass(TOraViewField::ClassRef()), TOraFieldDataType::ClassRef());
  EXPECT_EQ(m->GetDataTypeClass(TOraPackageMethod::ClassRef()), TOraParameterDataType::ClassRef());
  EXPECT_EQ(m->GetDataTypeClass(TOraParameter::ClassRef()), TOraParameterDataType::ClassRef());
  // A table is neither a column nor a parameter, so it gets the general type class.
  EXPECT_EQ(m->GetDataTypeClass(TOraTable::ClassRef()), TOraDataType::ClassRef());
  // An empty class reference is refused by an assertion and does not fall back to the general
  // class.
  EXPECT_THROW(m->GetDataTypeClass(TVGObjectClass()), EAssertionFailed);
  // A column made through the framework carries the column type.
  TOwned<TCustomObjectProperties> made = m->CreateDataType(Field.get());
  // The static type is only the common base, so the dynamic_cast proves which class was really
  // created.
  EXPECT_NE(dynamic_cast<TOraFieldDataType*>(made.get()), nullptr);
}

TEST(OraDataContainer, ReadStatements) {
  // No owner is needed, since the checks below only build statement texts.
  TOracleDataContainerImp container(nullptr);
  QString text;
  container.GetPagedSelect(QStringLiteral("APP.ORDERS"), 200, 100, text);
  // RowNum has only an upper bound, the offset plus the page length: 200 + 100 = 300.
  EXPECT_EQ(text, QStringLiteral("select APP.ORDERS.rowid, APP.ORDERS.* from APP.ORDERS where RowNum<=300"));
  // The result holds the rows before the page: a reader skips them.
  EXPECT_EQ(TOracleDataContainerImp::PagedSelectLeadingRows(200), 200);
  container.GetFirstRowsSelect(QStringLiteral("ORDERS"), 0, 50, false, text);
  EXPECT_EQ(text, QStringLiteral("select * from ORDERS where RowNum<=50"));
  container.GetFirstRowsSelect(QStringLiteral("ORDERS"), 0, 50, true, text);
  // Oracle accepts a bare star only when it stands alone in the select list. With rowid beside it,
  // the star has to be qualified by the table name.
  EXPECT_EQ(text, QStringLiteral("select ORDERS.rowid, ORDERS.* from ORDERS where RowNum<=50"));
  // A quoted name with a percent sign is taken as it stands.
  container.GetFirstRowsSelect(QStringLiteral("\"A%2B\""), 0, 5, false, text);
  // The name contains %2, which a later QString::arg call would take for a placeholder. It
  // therefore has to be inserted in a way that never scans it again.
  EXPECT_EQ(text, QStringLiteral("select * from \"A%2B\" where RowNum<=5"));
  container.GetSelectAllEx(QStringLiteral("ORDERS"), true, text);
  // Here the star is qualified through the alias T instead of the table name, and without ROWID no
  // alias is needed.
  EXPECT_EQ(text, QStringLiteral("SELECT ROWID, T.* FROM ORDERS T"));
  container.GetSelectAllEx(QStringLiteral("ORDERS"), false, text);
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM ORDERS"));
  for (bool cascade : {false, true}) {
    container.GetEmptyTableStatement(QStringLiteral("ORDERS"), cascade, text);
    // The cascade flag makes no difference to the text.
    EXPECT_EQ(text, QStringLiteral("DELETE FROM ORDERS"));
  }
  EXPECT_TRUE(container.SupportsPaging());
}

TEST(OraDictionary, OracleTerms) {
  TOraDictionary dictionary;
  // Reused for each term, so every getter has to replace the previous content.
  QString text;
  dictionary.GetHostTerm(text);
  EXPECT_EQ(text, QStringLiteral("Database group"));
  dictionary.GetServerTerm(text);
  // Host and server share one term here, and only the plural getter differs.
  EXPECT_EQ(text, QStringLiteral("Database group"));
  dictionary.GetServersTerm(text);
  EXPECT_EQ(text, QStringLiteral("Database groups"));
  dictionary.GetBackupTerm(text);
  EXPECT_EQ(text, QStringLiteral("Export"));
  dictionary.GetDataLoaderTerm(text);
  EXPECT_EQ(text, QStringLiteral("SQL*Loader"));
  dictionary.GetDebuggerTerm(text);
  EXPECT_EQ(text, QStringLiteral("PL/SQL Debugger"));
  dictionary.GetOSAuthenticationTerm(text);
  EXPECT_EQ(text, QStringLiteral("Operating system authentication"));
}

// The kind code of a value's source names the Oracle type; texts above 4000 characters become CLOB
// and time stamps take the server's default digits.
TEST_F(OraDataTypes, SizeAndPrecisionByKindCode) {
  struct Case {
    int kind;
    qint32 size, precision;
    const char* name;
    // The values expected on the type afterwards, which may differ from the ones passed in.
    qint32 wantSize, wantPrecision;
  } const cases[] = {
      {1, 0, 0, "SMALLINT", 0, 0},        {13, 0, 0, "SMALLINT", 0, 0},
      {3, 0, 0, "INTEGER", 0, 0},         {7, 0, 0, "INTEGER", 0, 0},
      {8, 12, 2, "NUMERIC", 12, 2},       {10, 19, 0, "NUMERIC", 19, 4},
      {10, 19, 2, "NUMERIC", 19, 2},      {15, 0, 0, "BLOB", 0, 0},
      {37, 0, 0, "BLOB", 0, 0},           {18, 0, 0, "VARCHAR", 40, 0},
      {19, 0, 0, "DATE", 0, 0},           {21, 3, 0, "TIMESTAMP", 6, 0},
      {24, 4000, 0, "CHAR", 4000, 0},     {27, 4001, 0, "CLOB", 0, 0},
      {25, 200, 0, "VARCHAR", 200, 0},    {29, 70000, 0, "CLOB", 0, 0},
      {23, 10, 0, "NUMBER", 10, 0},       {-1, 10, 0, "NUMBER", 10, 0},
  };
  // The limit is exact: 4000 stays CHAR, while 4001 turns into CLOB and drops its size to 0. Kind
  // 10 without a precision takes 4 but keeps a given 2. Kind 21 ignores the 3 and gets 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto type = Type();
    // Each row starts from the same name. The rows for 23 and -1 end with NUMBER again and take
    // the size 10 as passed.
    type->SetObjectName(QStringLiteral("NUMBER"));
    // The kind code can replace the name, the size and the precision together, so all three are
    // checked afterwards.
    type->SetSizeAndPrecision(TSizeAndPrecision{c.size, c.precision}, c.kind);
    EXPECT_EQ(type->GetName(), QString::fromLatin1(c.name));
    EXPECT_EQ(type->GetSize(), c.wantSize);
    EXPECT_EQ(type->GetPrecision(), c.wantPrecision);
  }
}
