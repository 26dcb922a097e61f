// The data types of generic ODBC sources through real drivers: each column's ODBC SQL type is
// carried as its type code, bound to the driver's own type and its transfer kind, size and scale,
// and every value reads back exactly through the engine (national fixed text, GUIDs, time stamps
// with fractions, 38-digit decimals among them). Also the choice of a driver type by code and size.

#include "CorvaneTestSupport.h"
#include "DBAADOEngine.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

// One column of the test table: its declaration, the literal written, the text read back, the
// ODBC SQL type the driver reports and the transfer kind that follows.
struct TColumnCase {
  QString Name;
  QString Declaration;
  QString Literal;
  QString Expected;
  short SQLType;
  quint8 TransferKind;
  // Size and scale the type carries (-1: not checked).
  qint32 Size = -1;
  qint32 Scale = -1;
};

struct TTypeTarget {
  std::string Name;
  std::vector<TColumnCase> Columns;
};

const QString kDecimal = QStringLiteral("1234567890123456789012345678.0123456789");
const QString kNegativeDecimal = QStringLiteral("-9999999999999999999999999999.9999999999");
const QString kGuid = QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11");
const QString kTimeStamp = QStringLiteral("2024-02-29 23:59:59.123456");

const std::vector<TTypeTarget>& TypeTargets() {
  static const std::vector<TTypeTarget> targets = {
      {"PostgreSQL",
       {
           {"c_nchar", "char(5)", "'ab'", "ab   ", SQL_WCHAR, 9, 5},
           {"c_text", "varchar(20)", "'h\u00e9llo \u65e5\u672c'", "h\u00e9llo \u65e5\u672c", SQL_WVARCHAR, 9,
            20},
           {"c_guid", "uuid", "'" + kGuid + "'", kGuid, SQL_GUID, 23},
           {"c_ts", "timestamp(6)", "'" + kTimeStamp + "'", kTimeStamp, SQL_TYPE_TIMESTAMP, 16, -1, 6},
           {"c_dec", "numeric(38,10)", kDecimal, kDecimal, SQL_NUMERIC, 17, 38, 10},
           {"c_neg", "numeric(38,10)", kNegativeDecimal, kNegativeDecimal, SQL_NUMERIC, 17, 38, 10},
           {"c_big", "bigint", "-9223372036854775808", "-9223372036854775808", SQL_BIGINT, 5},
           {"c_int", "integer", "2147483647", "2147483647", SQL_INTEGER, 4},
           {"c_small", "smallint", "-32768", "-32768", SQL_SMALLINT, 2},
           {"c_double", "double precision", "0.1", "0.1", SQL_FLOAT, 20},
           {"c_real", "real", "0.5", "0.5", SQL_REAL, 19},
           {"c_date", "date", "'2024-02-29'", "2024-02-29", SQL_TYPE_DATE, 13},
           {"c_time", "time(6)", "'23:59:59.999999'", "23:59:59.999999", SQL_TYPE_TIME, 14},
       }},
      {"MariaDB",
       {
           {"c_nchar", "nchar(5)", "'ab'", "ab", SQL_WCHAR, 9, 5},
           {"c_text", "varchar(20) character set utf8mb4", "'h\u00e9llo \u65e5\u672c'",
            "h\u00e9llo \u65e5\u672c", SQL_WVARCHAR, 9, 20},
           {"c_ts", "datetime(6)", "'" + kTimeStamp + "'", kTimeStamp, SQL_TYPE_TIMESTAMP, 16, -1, 6},
           {"c_dec", "decimal(38,10)", kDecimal, kDecimal, SQL_DECIMAL, 17, 38, 10},
           {"c_neg", "decimal(38,10)", kNegativeDecimal, kNegativeDecimal, SQL_DECIMAL, 17, 38, 10},
           {"c_big", "bigint", "-9223372036854775808", "-9223372036854775808", SQL_BIGINT, 5},
           {"c_ubig", "bigint unsigned", "18446744073709551615", "18446744073709551615", SQL_BIGINT, 5},
           {"c_tiny", "tinyint", "-128", "-128", SQL_TINYINT, 1},
           {"c_double", "double", "0.1", "0.1", SQL_DOUBLE, 20},
           {"c_date", "date", "'2024-02-29'", "2024-02-29", SQL_TYPE_DATE, 13},
           {"c_time", "time(6)", "'23:59:59.999999'", "23:59:59.999999", SQL_TYPE_TIME, 14},
       }},
      {"SQLite",
       {
           // The SQLite driver describes every text and decimal column as SQL_VARCHAR, and SQLite
           // itself keeps decimals as 64-bit floating values: 15 digits arrive exactly.
           {"c_nchar", "nchar(5)", "'ab'", "ab", SQL_VARCHAR, 8},
           {"c_text", "varchar(20)", "'h\u00e9llo \u65e5\u672c'", "h\u00e9llo \u65e5\u672c", SQL_VARCHAR, 8},
           {"c_ts", "timestamp", "'" + kTimeStamp + "'", kTimeStamp, SQL_TYPE_TIMESTAMP, 16},
           {"c_dec", "decimal(15,4)", "12345678901.2345", "12345678901.2345", SQL_VARCHAR, 8},
           {"c_big", "bigint", "-9223372036854775808", "-9223372036854775808", SQL_BIGINT, 5},
           {"c_double", "double", "0.1", "0.1", SQL_DOUBLE, 20},
           {"c_date", "date", "'2024-02-29'", "2024-02-29", SQL_TYPE_DATE, 13},
       }},
  };
  return targets;
}

class CorvaneTypesTest : public testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir FDir;
};

TEST_P(CorvaneTypesTest, EveryColumnTypeAndValueArrivesExactly) {
  const TODBCTarget target = ODBCTarget(GetParam(), FDir.path());
  ODBC_REQUIRE_TARGET(target);
  const TTypeTarget& types = *std::find_if(TypeTargets().begin(), TypeTargets().end(),
                                           [](const TTypeTarget& t) { return t.Name == GetParam(); });
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(target);
  ASSERT_NE(connection, nullptr);
  TODBCConnection* odbc = connection->GetComponent();

  QStringList declarations, names, literals;
  for (const TColumnCase& c : types.Columns) {
    declarations << c.Name + u' ' + c.Declaration;
    names << c.Name;
    literals << c.Literal;
  }
  odbc->Execute(QStringLiteral("drop table if exists od1_types"));
  odbc->Execute(QStringLiteral("create table od1_types (%1)").arg(declarations.join(QStringLiteral(", "))));
  odbc->Execute(
      QStringLiteral("insert into od1_types (%1) values (%2)").arg(names.join(u','), literals.join(u',')));
  const QString select = QStringLiteral("select %1 from od1_types").arg(names.join(u','));

  // The driver's description of each column, carried as a type of the generic kind.
  {
    auto statement = odbc->CreateStatement();
    statement->Execute(select);
    ASSERT_EQ(statement->ColumnCount(), int(types.Columns.size()));
    for (size_t i = 0; i < types.Columns.size(); ++i) {
      const TColumnCase& expected = types.Columns[i];
      const TODBCColumn& column = statement->Columns()[i];
      SCOPED_TRACE(expected.Name.toStdString());
      EXPECT_EQ(column.SQLType, expected.SQLType);
      auto owned = TMetaDataType::Make(TADODataType::ClassRef(), source.GetDatabase());
      auto* type = dynamic_cast<TADODataType*>(owned.get());
      ASSERT_NE(type, nullptr);
      type->BindType(ADOTypeFromSQLType(column.SQLType, column.Unsigned), qint32(column.Size), column.Scale);
      // The driver lists a type for each of these columns; its name names the column's type.
      EXPECT_FALSE(type->GetProviderType()->IsUnknown()) << type->GetObjectName().toStdString();
      EXPECT_EQ(type->GetTransferKind(), expected.TransferKind) << type->GetObjectName().toStdString();
      TVGDataTypeSerializationInfo info;
      type->SaveToTransferInfo(info);
      EXPECT_EQ(info.Kind, expected.TransferKind);
      EXPECT_EQ(info.Unsigned, column.Unsigned ? 1 : 0);
      if (expected.Size >= 0) { EXPECT_EQ(info.Size, expected.Size); }
      if (expected.Scale >= 0) { EXPECT_EQ(info.Precision, expected.Scale); }
    }
  }

  // The values through the engine, as a comparison reads them.
  std::unique_ptr<TEngCursor> cursor = connection->ExecuteCursor(select, nullptr);
  TDataRecord values(size_t(cursor->GetColumnCount()));
  ASSERT_TRUE(cursor->Fetch(values));
  for (size_t i = 0; i < types.Columns.size(); ++i) {
    const TColumnCase& expected = types.Columns[i];
    QString text = values[i].toString();
    if (values[i].typeId() == QMetaType::QDate) text = values[i].toDate().toString(Qt::ISODate);
    EXPECT_EQ(text, expected.Expected) << expected.Name.toStdString();
  }
  EXPECT_FALSE(cursor->Fetch(values));
  cursor.reset();
  odbc->Execute(QStringLiteral("drop table od1_types"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, CorvaneTypesTest, testing::Values("PostgreSQL", "MariaDB", "SQLite"),
                         TargetName);

std::unique_ptr<TADOInternalDataType> ProviderType(int code, qint32 size, const QString& name,
                                                   bool best = false) {
  auto item = std::make_unique<TADOInternalDataType>();
  item->DataType = code;
  item->ColumnSize = size;
  item->TypeName = name;
  item->BestMatch = best;
  return item;
}

// The driver type for a code and size: the best match that holds the size, else the last that
// holds it, else the last of the code; names are matched ignoring case.
TEST(CorvaneDataTypeTest, ChoosesTheDriverTypeByCodeAndSize) {
  struct TCase {
    bool FirstIsBestMatch;
    qint64 Size;
    int Code;
    QString Expected;
  };
  for (const TCase& c : std::vector<TCase>{
           {false, 100, 200, "text"},
           {true, 100, 200, "varchar"},
           {true, 300, 200, "text"},
           {false, 3000000000LL, 200, "text"},
           {false, 10, 131, "<Unknown>"},
       }) {
    TADOInternalDataTypes types;
    types.Add(ProviderType(200, 255, QStringLiteral("varchar"), c.FirstIsBestMatch));
    types.Add(ProviderType(200, 2147483647, QStringLiteral("text")));
    types.Add(ProviderType(3, 10, QStringLiteral("int4")));
    EXPECT_EQ(types.FindByTypeAndSize(c.Code, c.Size)->GetDisplayName(), c.Expected)
        << c.FirstIsBestMatch << " " << c.Size;
  }
  TADOInternalDataTypes types;
  types.Add(ProviderType(3, 10, QStringLiteral("int4")));
  types.Items(0)->LocalTypeName = QStringLiteral("Integer");
  EXPECT_EQ(types.FindByName(QStringLiteral("INTEGER")), types.Items(0));
  EXPECT_TRUE(types.FindByName(QStringLiteral("int4"))->IsUnknown());
}

// Without driver types a column is named by its code; a binary column the driver calls a time
// stamp carries as one; new columns default to CHAR, or the driver's first type when it has no CHAR.
TEST(CorvaneDataTypeTest, NamesAndKindsWithoutADriverType) {
  TADODataType type;
  type.BindType(130, 10);
  EXPECT_EQ(type.GetObjectName(), QStringLiteral("WChar"));
  EXPECT_EQ(type.GetTransferKind(), 9);
  type.BindType(72, 16);
  EXPECT_EQ(type.GetObjectName(), QStringLiteral("GUID"));
  EXPECT_EQ(type.GetTransferKind(), 23);
  EXPECT_TRUE(type.IsGuidType());
  type.BindType(999, 0);
  EXPECT_EQ(type.GetObjectName(), QStringLiteral("<Unknown>"));
  EXPECT_EQ(type.GetTransferKind(), 11);
  QString name;
  type.GetDefaultTypeName(name);
  EXPECT_EQ(name, QStringLiteral("CHAR"));

  TADOInternalDataTypes types;
  types.Add(ProviderType(128, 8, QStringLiteral("timestamp")));
  types.Add(ProviderType(204, 8000, QStringLiteral("varbinary")));
  TADODataType binary;
  binary.SetProviderTypes(&types);
  binary.BindType(128, 8);
  EXPECT_EQ(binary.GetObjectName(), QStringLiteral("timestamp"));
  EXPECT_EQ(binary.GetTransferKind(), 16);
  binary.BindType(204, 100);
  EXPECT_EQ(binary.GetTransferKind(), 11);
  binary.GetDefaultTypeName(name);
  EXPECT_EQ(name, QStringLiteral("timestamp"));

  // Every SQL type the engine reads has a code, and the unsigned integers keep their sign.
  for (const auto& [sqlType, isUnsigned, code] : std::vector<std::tuple<short, bool, int>>{
           {SQL_WCHAR, false, 130},
           {SQL_WVARCHAR, false, 202},
           {SQL_WLONGVARCHAR, false, 203},
           {SQL_GUID, false, 72},
           {SQL_TYPE_TIMESTAMP, false, 135},
           {SQL_DECIMAL, false, 131},
           {SQL_NUMERIC, false, 131},
           {SQL_BIGINT, true, 21},
           {SQL_INTEGER, true, 19},
           {SQL_TINYINT, true, 17},
           {SQL_BIT, false, 11},
           {SQL_LONGVARBINARY, false, 205},
           {SQL_INTERVAL_DAY, false, 202},
       }) {
    EXPECT_EQ(ADOTypeFromSQLType(sqlType, isUnsigned), code) << sqlType;
  }
  TADODataType unsignedBig;
  unsignedBig.BindType(21, 20);
  TVGDataTypeSerializationInfo info;
  unsignedBig.SaveToTransferInfo(info);
  EXPECT_EQ(info.Kind, 5);
  EXPECT_EQ(info.Unsigned, 1);
}

}  // namespace
