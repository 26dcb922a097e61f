// DB2 data types: the type texts of DDL, the capabilities of the built-in table, XML by server
// version, the transfer mapping, and loading from catalog rows of the DB2 stand-in.

#include "DB2DataTypes.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"

#include <gtest/gtest.h>

namespace {

class DB2DataTypeTest : public DB2ClassManagerTest {
 protected:
  void SetUp() override {
    DB2ClassManagerTest::SetUp();
    Owned.reset(static_cast<TDB2Database*>(TDB2Database::ClassRef()->Create(nullptr)));
    Owned->SetObjectName(QStringLiteral("SAMPLE"));
  }
  void TearDown() override {
    Owned.reset();
    DB2ClassManagerTest::TearDown();
  }
  TOwned<TDB2DataType> Type(const QString& name, qint32 size = 0, qint32 precision = 0) {
    TOwned<TMetaDataType> made = TMetaDataType::Make(TDB2DataType::ClassRef(), Owned.get());
    TOwned<TDB2DataType> type(static_cast<TDB2DataType*>(made.release()));
    type->SetObjectName(name);
    type->SetSize(size);
    type->SetPrecision(precision);
    return type;
  }
  static std::string Text(TDB2DataType* type) {
    QString text;
    type->GetSQLClause(text);
    return text.toStdString();
  }
  TOwned<TDB2Database> Owned;
};

}  // namespace

// A length counted in code points carries its unit inside the parentheses, a default length
// written then too; a type changed to one without string units keeps none in its text.
TEST_F(DB2DataTypeTest, CodeUnits32TypeTexts) {
  const struct {
    const char* Name;
    int Size;
    int LOBUnit;
    const char* Text;
  } cases[] = {
      {"VARCHAR", 10, 0, "VARCHAR(10 CODEUNITS32)"},
      {"CHAR", 1, 0, "CHAR(1 CODEUNITS32)"},
      {"CLOB", 1, 2, "CLOB(1M CODEUNITS32)"},
      {"VARGRAPHIC", 20, 0, "VARGRAPHIC(20 CODEUNITS32)"},
      {"BLOB", 1, 2, "BLOB(1M)"},
      {"INTEGER", 4, 0, "INTEGER"},
  };
  for (const auto& c : cases) {
    auto type = Type(QLatin1String(c.Name), c.Size);
    type->SetLOBUnit(c.LOBUnit);
    type->SetCodeUnits32(true);
    EXPECT_EQ(Text(type.get()), c.Text);
  }
}

TEST_F(DB2DataTypeTest, TypeTextsOfDDL) {
  EXPECT_EQ(Text(Type("VARCHAR", 30).get()), "VARCHAR(30)");
  EXPECT_EQ(Text(Type("DECIMAL", 31, 2).get()), "DECIMAL(31,2)");
  EXPECT_EQ(Text(Type("DECIMAL", 31).get()), "DECIMAL(31)");
  EXPECT_EQ(Text(Type("DECIMAL", 5).get()), "DECIMAL");
  // The server takes CHAR as CHAR(1); VARCHAR has no assumed size.
  EXPECT_EQ(Text(Type("CHAR", 1).get()), "CHAR");
  EXPECT_EQ(Text(Type("varchar", 1).get()), "VARCHAR(1)");
  EXPECT_EQ(Text(Type("INTEGER", 4).get()), "INTEGER");

  auto blob = Type("BLOB", 2);
  blob->SetLOBUnit(2);
  EXPECT_EQ(Text(blob.get()), "BLOB(2M)");
  blob->SetLOBUnit(0);
  blob->SetSize(1048576);
  EXPECT_EQ(Text(blob.get()), "BLOB");
  blob->SetSize(5000);
  EXPECT_EQ(Text(blob.get()), "BLOB(5000)");

  auto bits = Type("CHAR", 10);
  bits->SetBitData(true);
  EXPECT_EQ(Text(bits.get()), "CHAR(10) FOR BIT DATA");
  // The flag has no meaning for a type without FOR BIT DATA.
  blob->SetBitData(true);
  EXPECT_EQ(Text(blob.get()), "BLOB(5000)");

  auto stamp = Type("TIMESTAMP");
  EXPECT_EQ(Text(stamp.get()), "TIMESTAMP");
  stamp->SetTimestampDigits(6);
  EXPECT_EQ(Text(stamp.get()), "TIMESTAMP(6)");
  stamp->SetTimestampDigits(12);
  EXPECT_EQ(Text(stamp.get()), "TIMESTAMP(12)");
  // Servers before 9.7 know no fractional-second digits.
  Owned->GetHost()->SetServerVersion(9050000);
  EXPECT_EQ(Text(stamp.get()), "TIMESTAMP");
  Owned->GetHost()->SetServerVersion(11010000);
  EXPECT_EQ(Text(stamp.get()), "TIMESTAMP(12)");

  // A built-in type loaded under SYSIBM is named without the schema; another schema stays.
  auto named = Type("SYSIBM.INTEGER");
  EXPECT_EQ(named->GetName(), "INTEGER");
  EXPECT_TRUE(named->IsBuiltIn());
  auto user = Type("S1.MONEY");
  EXPECT_EQ(user->GetName(), "S1.MONEY");
  EXPECT_FALSE(user->IsBuiltIn());
  EXPECT_EQ(Text(user.get()), "S1.MONEY");
}

TEST_F(DB2DataTypeTest, CapabilitiesAndGeneration) {
  struct Case {
    const char* name;
    bool def, formula, identity, lob, character, integer, floating;
  } const cases[] = {
      {"SMALLINT", true, true, true, false, false, true, false},
      {"BIGINT", true, true, true, false, false, true, false},
      // DB2 takes an identity on a DECIMAL of scale 0 (a bare DECIMAL is DECIMAL(5,0)).
      {"DECIMAL", true, true, true, false, false, false, true},
      {"VARCHAR", true, true, false, false, true, false, false},
      {"LONG VARCHAR", true, false, false, false, true, false, false},
      {"CLOB", true, false, false, true, true, false, false},
      {"DBCLOB", true, false, false, true, false, false, false},
      {"GRAPHIC", true, true, false, false, true, false, false},
      {"TIMESTAMP", true, true, false, false, false, false, false},
      {"S1.ADDR", false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = Type(c.name);
    EXPECT_EQ(type->AllowsGeneration(gmNone), true);
    EXPECT_EQ(type->AllowsGeneration(gmDefault), c.def);
    EXPECT_EQ(type->CanHaveDefault(), c.def);
    EXPECT_EQ(type->AllowsGeneration(gmFormula), c.formula);
    EXPECT_EQ(type->AllowsGeneration(gmIdentity), c.identity);
    EXPECT_FALSE(type->AllowsGeneration(4));
    EXPECT_EQ(type->IsLargeObjectType(), c.lob);
    EXPECT_EQ(type->IsCharacterType(), c.character);
    EXPECT_EQ(type->IsIntegerType(), c.integer);
    EXPECT_EQ(type->IsFloatType(), c.floating);
    EXPECT_FALSE(type->IsGuidType());
  }
  EXPECT_EQ(Type("BLOB")->GetMaxSize(), 2147483647);
  EXPECT_EQ(Type("DBCLOB")->GetMaxSize(), 1073741823);
  EXPECT_EQ(Type("VARCHAR")->GetMaxSize(), 32672);
  EXPECT_TRUE(Type("DATE")->IsDateTimeType());
  EXPECT_TRUE(Type("TIME")->IsTimeType());

  // XML is built in from version 9 on; before, "xml" is a user type that allows no generation.
  Owned->GetHost()->SetServerVersion(8020000);
  auto xml = Type("xml");
  EXPECT_FALSE(xml->IsBuiltIn());
  EXPECT_FALSE(xml->IsXmlType());
  EXPECT_FALSE(xml->AllowsGeneration(gmDefault));
  Owned->GetHost()->SetServerVersion(9000000);
  EXPECT_TRUE(xml->IsBuiltIn());
  EXPECT_TRUE(xml->IsXmlType());
  EXPECT_FALSE(xml->AllowsGeneration(gmDefault));
}

// The type table selects the record of the type name; any other name leaves the selection and
// answers as a user type.
TEST_F(DB2DataTypeTest, TypeTableFollowsTheName) {
  auto type = Type("INTEGER");
  TDB2DataTypeEnum* table = type->GetTypeEnum();
  ASSERT_EQ(table->GetStates().size(), DB2BuiltInTypes().size());
  EXPECT_EQ(table->GetStates().front().SQLText, "SMALLINT");
  EXPECT_EQ(table->GetValue(), 2);
  type->SetObjectName(QStringLiteral("SYSIBM.VARCHAR"));
  EXPECT_EQ(type->GetName(), "VARCHAR");
  EXPECT_EQ(table->GetValue(), 102);
  EXPECT_EQ(type->GetTypeState().Code, 102);
  type->SetObjectName(QStringLiteral("S1.ADDR"));
  EXPECT_EQ(table->GetValue(), 102);
  EXPECT_EQ(type->GetTypeState().Code, 700);
  EXPECT_FALSE(type->HasSize());
  type->SetObjectName(QStringLiteral("blob"));
  EXPECT_EQ(type->GetTypeState().Code, 200);
  EXPECT_TRUE(type->HasLOBUnit());
  QList<TDB2CodeChoice> units;
  FillLOBUnitChoices(&units);
  ASSERT_EQ(units.size(), 4);
  EXPECT_EQ(units[2], (TDB2CodeChoice{QStringLiteral("MBytes"), 2}));
  EXPECT_EQ(DB2LOBUnitLetter(units[2].Code), "M");
  // Selecting a record names the type.
  table->SetStateByIndex(400);
  EXPECT_EQ(type->GetName(), "DATE");
  EXPECT_TRUE(type->IsDateType());
}

TEST_F(DB2DataTypeTest, DefaultValueChoices) {
  const auto choices = [this](const char* name) {
    QStringList list;
    Type(name)->GetDefaultValueChoicesFor(&list);
    return list.join(u'|').toStdString();
  };
  EXPECT_EQ(choices("TIME"), "|NULL|CURRENT TIME");
  EXPECT_EQ(choices("DATE"), "|NULL|CURRENT DATE");
  EXPECT_EQ(choices("TIMESTAMP"), "|NULL|CURRENT TIMESTAMP");
  EXPECT_EQ(choices("VARCHAR"), "|NULL|USER|CURRENT SCHEMA");
  EXPECT_EQ(choices("INTEGER"), "|NULL");
}

TEST_F(DB2DataTypeTest, TransferKindsMapOntoDB2Types) {
  struct Case {
    quint8 kind;
    qint32 size;
    bool isUnsigned;
    const char* text;
  } const cases[] = {
      {0, 0, false, "CHAR"},
      {1, 0, false, "SMALLINT"},
      {2, 0, true, "INTEGER"},
      {12, 0, false, "SMALLINT"},
      {3, 0, false, "INTEGER"},
      {4, 0, true, "BIGINT"},
      {5, 0, false, "BIGINT"},
      {6, 10, false, "CHAR(10)"},
      {6, 0, false, "CLOB"},
      {6, 300, false, "CLOB(300)"},
      {7, 127, false, "GRAPHIC(127)"},
      {7, 128, false, "CLOB(128)"},
      {8, 32672, false, "VARCHAR(32672)"},
      {8, 32673, false, "CLOB(32673)"},
      {9, 16336, false, "VARGRAPHIC(16336)"},
      {9, 16337, false, "CLOB(16337)"},
      {10, 1048576, false, "CLOB"},
      {11, 1048576, false, "BLOB"},
      {30, 1048576, false, "BLOB"},
      {13, 0, false, "DATE"},
      {14, 0, false, "TIME"},
      {15, 0, false, "TIMESTAMP"},
      {16, 0, false, "TIMESTAMP"},
      {17, 12, false, "NUMERIC(12)"},
      {18, 0, false, "NUMERIC(18,4)"},
      {19, 0, false, "DOUBLE"},
      {20, 8, false, "DOUBLE"},
      {23, 0, false, "CHAR(38)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TVGDataTypeSerializationInfo info;
    info.Kind = c.kind;
    info.Size = c.size;
    info.Unsigned = c.isUnsigned;
    auto type = Type("INTEGER");
    type->LoadFromTransferInfo(info);
    EXPECT_EQ(Text(type.get()), c.text);
  }
  // An enumeration is as wide as its longest value.
  TVGDataTypeSerializationInfo enumeration;
  enumeration.Kind = tkEnumeration;
  enumeration.Values = {QStringLiteral("red"), QStringLiteral("yellow")};
  auto type = Type("INTEGER");
  type->LoadFromTransferInfo(enumeration);
  EXPECT_EQ(Text(type.get()), "VARCHAR(6)");
}

TEST_F(DB2DataTypeTest, KeeperRestoresTheDB2Values) {
  auto type = Type("CHAR", 8);
  type->SetBitData(true);
  TDB2DataTypeKeeper keeper;
  type->SaveToKeeper(&keeper);
  type->SetBitData(false);
  type->SetSize(3);
  type->LoadFromKeeper(&keeper);
  EXPECT_EQ(Text(type.get()), "CHAR(8) FOR BIT DATA");
}

// ---------------------------------------------------------------------------------------------------
// Catalog rows of the stand-in

class DB2DataTypeRowTest : public DB2DataTypeTest {
 protected:
  void SetUp() override {
    DB2DataTypeTest::SetUp();
    Connection = ConnectDB2StandIn();
  }
  void TearDown() override {
    Connection.reset();
    DB2DataTypeTest::TearDown();
  }
  // The type loaded from a row of the given columns.
  std::string Loaded(const char* columns) {
    TOwned<TEngQuery> query = Connection->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT ") + QLatin1String(columns));
    query->Open();
    EXPECT_FALSE(query->GetEof());
    auto type = Type("INTEGER");
    type->LoadFromQuery(query.get(), 1);
    return Text(type.get());
  }
  TOwned<TDB2Connection> Connection;
};

TEST_F(DB2DataTypeRowTest, RowsGiveNameSizeScaleAndBitData) {
  DB2_REQUIRE_STANDIN(Connection);
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'VARCHAR' AS source_name, 30 AS length, 0 AS scale, "
                   "1208 AS codepage"),
            "VARCHAR(30)");
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'CHARACTER' AS source_name, 10 AS length, 0 AS scale, "
                   "0 AS codepage"),
            "CHARACTER(10) FOR BIT DATA");
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'BLOB' AS source_name, 2097152 AS length, 0 AS scale, "
                   "0 AS codepage"),
            "BLOB(2097152)");
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'DECIMAL' AS source_name, 31 AS length, 2 AS scale, "
                   "0 AS codepage"),
            "DECIMAL(31,2)");
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'TIMESTAMP' AS source_name, 10 AS length, 6 AS scale, "
                   "0 AS codepage"),
            "TIMESTAMP(6)");
  // A size column that is no number reads as 0, which a VARCHAR then writes.
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'VARCHAR' AS source_name, 'x' AS length, 0 AS scale, "
                   "1208 AS codepage"),
            "VARCHAR(0)");
  // A reference without its structured type is not a reference type: the target type's name alone.
  EXPECT_EQ(Loaded("'SYSIBM' AS source_schema, 'REFERENCE' AS source_name, 0 AS length, 0 AS scale, "
                   "0 AS codepage, 'S1' AS target_typeschema, 'ADDR' AS target_typename"),
            "S1.ADDR");
}
