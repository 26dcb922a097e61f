// The PostgreSQL data types without a server: type modifiers, array spellings, kinds and OIDs,
// the names shown and written, and the transfer kinds in both directions.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <tuple>

#include "PgDataTypes.h"
#include "PgFields.h"
#include "PgMetaSupport.h"

namespace {

class PgDataTypes : public ::testing::Test {
 protected:
  PgDataTypes() : Tree(15, 0) {
    Field = MakeOwned<TPgField>(Tree.Table.get());
    Field->SetObjectName(QStringLiteral("c"));
  }
  TPgFieldType* Type() { return static_cast<TPgFieldType*>(Field->GetDataType()); }
  QString Clause() {
    QString text;
    Type()->GetSQLClause(text);
    return text;
  }

  TPgKindScope Kind;
  TPgMetaTree Tree;
  TOwned<TPgField> Field;
};

TEST_F(PgDataTypes, ColumnsGetTheFieldTypeClass) {
  ASSERT_NE(dynamic_cast<TPgFieldType*>(Field->GetDataType()), nullptr);
  auto view = MakeOwned<TPgViewField>(Tree.View.get());
  EXPECT_NE(dynamic_cast<TPgViewFieldType*>(view->GetDataType()), nullptr);
  EXPECT_FALSE(static_cast<TPgViewFieldType*>(view->GetDataType())->SupportsCollation());
  // A new column starts as integer.
  EXPECT_EQ(Type()->GetKind(), 1);
  EXPECT_EQ(Clause(), "integer");
}

TEST_F(PgDataTypes, TypeModifiers) {
  struct TCase {
    const char* Name;
    int TypeMod;
    qint32 Size;
    qint32 Precision;
    bool Unlimited;
    const char* Clause;
  };
  const TCase cases[] = {
      {"numeric", 655366, 10, 2, false, "numeric(10,2)"},
      {"numeric", 655364, 10, 0, false, "numeric(10)"},
      {"numeric", -1, 0, 0, true, "numeric"},
      {"varchar", 34, 30, 0, false, "varchar(30)"},
      {"varchar", -1, 0, 0, true, "varchar"},
      {"bpchar", 5, 1, 0, false, "char(1)"},
      {"bpchar", 14, 10, 0, false, "char(10)"},
      // Without a length it is no char(1).
      {"bpchar", -1, 0, 0, false, "bpchar"},
      // interval(3): every field allowed in the high bits, the digits in the low ones.
      {"interval", 0x7FFF0003, 3, 0, false, "interval(3)"},
      // The fields are kept (day 8, year 4 and month 2, day to second 8|1024|2048|4096) and written
      // before the digits; no fractional digits is not the default of six.
      {"interval", (8 << 16) | 0xFFFF, 0, 0, true, "interval day"},
      {"interval", (6 << 16) | 0xFFFF, 0, 0, true, "interval year to month"},
      {"interval", (0x1C08 << 16) | 3, 3, 0, false, "interval day to second(3)"},
      {"interval", 0x7FFF0000, 0, 0, false, "interval(0)"},
      // A negative scale (PostgreSQL 15) is a signed number in the low 11 bits.
      {"numeric", ((5 << 16) | (-2 & 0x7FF)) + 4, 5, -2, false, "numeric(5,-2)"},
      {"numeric", ((3 << 16) | 1000) + 4, 3, 1000, false, "numeric(3,1000)"},
      {"timestamptz", 3, 3, 0, false, "timestamp(3) with time zone"},
      {"time", 2, 2, 0, false, "time(2) without time zone"},
      // No fractional digits is not the default of six.
      {"time", 0, 0, 0, false, "time(0) without time zone"},
      {"timestamp", 0, 0, 0, false, "timestamp(0) without time zone"},
      {"timestamp", -1, 0, 0, true, "timestamp without time zone"},
      {"varbit", 5, 5, 0, false, "bit varying(5)"},
      {"int4", -1, 0, 0, false, "integer"},
  };
  for (const TCase& c : cases) {
    Type()->SetObjectName(QStringLiteral("integer"));
    Type()->SetObjectName(QString::fromLatin1(c.Name));
    Type()->ApplyTypeModifier(c.TypeMod);
    EXPECT_EQ(Type()->GetSize(), c.Size) << c.Name << " " << c.TypeMod;
    EXPECT_EQ(Type()->GetPrecision(), c.Precision) << c.Name << " " << c.TypeMod;
    EXPECT_EQ(Type()->GetMaxSizeFlag(), c.Unlimited) << c.Name << " " << c.TypeMod;
    EXPECT_EQ(Clause(), QString::fromLatin1(c.Clause)) << c.Name << " " << c.TypeMod;
  }
}

TEST_F(PgDataTypes, NewTimeTypesWriteNoDigits) {
  // A time type named anew has no digits of its own until the editor gives it some.
  Type()->SetObjectName(QStringLiteral("time"));
  Type()->ApplyTypeModifier(0);
  Type()->SetObjectName(QStringLiteral("timestamptz"));
  EXPECT_EQ(Clause(), "timestamp with time zone");
  // A loaded bpchar given a length is char(n).
  Type()->SetObjectName(QStringLiteral("bpchar"));
  Type()->ApplyTypeModifier(-1);
  Type()->SetSize(10);
  EXPECT_EQ(Clause(), "char(10)");
}

TEST_F(PgDataTypes, ACopyKeepsWhatTheModifierSaid) {
  // The editors work on copies: the digits of time(0), an interval's fields and an unlimited
  // bpchar must come along.
  auto other = MakeOwned<TPgField>(Tree.Table.get());
  auto* copy = static_cast<TPgFieldType*>(other->GetDataType());
  const std::pair<const char*, int> cases[] = {
      {"time", 0}, {"interval", (0x1C08 << 16) | 0}, {"interval", (6 << 16) | 0xFFFF}, {"bpchar", -1}};
  for (const auto& [name, typmod] : cases) {
    Type()->SetObjectName(QString::fromLatin1(name));
    Type()->ApplyTypeModifier(typmod);
    copy->SetObjectName(QStringLiteral("integer"));
    copy->Assign(Type());
    QString text;
    copy->GetSQLClause(text);
    EXPECT_EQ(text, Clause()) << name;
  }
  // A new name drops them.
  copy->SetObjectName(QStringLiteral("interval"));
  QString text;
  copy->GetSQLClause(text);
  EXPECT_EQ(text, "interval");
  // A type renamed and put back as kept has them again.
  for (const auto& [name, typmod] : cases) {
    Type()->SetObjectName(QString::fromLatin1(name));
    Type()->ApplyTypeModifier(typmod);
    const QString loaded = Clause();
    std::unique_ptr<TVGObjectKeeper> kept = Type()->CreateKeeper();
    Type()->SetObjectName(QStringLiteral("text"));
    Type()->LoadFromKeeper(kept.get());
    EXPECT_EQ(Clause(), loaded) << name;
  }
}

// The editors put the defaults of a type in place after every change of a column (its NOT NULL
// flag too): what the server holds must pass as it is.
TEST_F(PgDataTypes, EditorDefaultsKeepWhatTheServerHolds) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"numeric", ((5 << 16) | (-2 & 0x7FF)) + 4, "numeric(5,-2)"},
      {"numeric", ((3 << 16) | 5) + 4, "numeric(3,5)"},
      {"numeric", ((10 << 16) | 2) + 4, "numeric(10,2)"},
      {"bpchar", -1, "bpchar"},
      {"bpchar", 7, "char(3)"},
      {"time", 0, "time(0) without time zone"},
      {"interval", 0x7FFF0000, "interval(0)"},
      {"varchar", 11, "varchar(7)"},
  };
  for (const auto& [name, typmod, clause] : cases) {
    Type()->SetObjectName(QString::fromLatin1(name));
    Type()->ApplyTypeModifier(typmod);
    Type()->ApplyTypeDefaults();
    EXPECT_EQ(Clause(), QString::fromLatin1(clause)) << name << " " << typmod;
  }
  // Before PostgreSQL 15 the scale lies between 0 and the precision.
  Tree.SetVersion(14, 0);
  Type()->SetObjectName(QStringLiteral("numeric"));
  Type()->ApplyTypeModifier(((3 << 16) | 5) + 4);
  Type()->ApplyTypeDefaults();
  EXPECT_EQ(Clause(), "numeric(3,2)");
}

TEST_F(PgDataTypes, ArrayAndSchemaSpellings) {
  struct TCase {
    const char* Given;
    const char* Stored;
    int Dimensions;
    bool FromName;
    int Kind;
    const char* Clause;
  };
  const TCase cases[] = {
      {"_int4", "int4", 1, true, 1, "integer[]"},
      {"integer[][]", "integer", 2, false, 1, "integer[][]"},
      {"_int4[]", "int4", 1, true, 1, "integer[]"},
      {"pg_catalog.varchar", "varchar", 0, false, 11, "varchar"},
      {"_text", "text", 1, true, 12, "text[]"},
      {"double precision", "double precision", 0, false, 4, "double precision"},
      {"sales.mood", "sales.mood", 0, false, pkUserDefined, "sales.mood"},
      {"sales.mood[]", "sales.mood", 1, false, pkUserDefined, "sales.mood[]"},
      {"Sales.Mood", "Sales.Mood", 0, false, pkUserDefined, "\"Sales\".\"Mood\""},
      // Parts holding a dot come quoted from the catalog; the array mark is inside the quotes.
      {"\"s.1\".\"_a.b\"", "\"s.1\".\"a.b\"", 1, true, pkUserDefined, "\"s.1\".\"a.b\"[]"},
  };
  for (const TCase& c : cases) {
    Type()->SetObjectName(QString::fromLatin1(c.Given));
    EXPECT_EQ(Type()->GetName(), QString::fromLatin1(c.Stored)) << c.Given;
    EXPECT_EQ(Type()->GetArrayDimensions(), c.Dimensions) << c.Given;
    EXPECT_EQ(Type()->GetArrayFromName(), c.FromName) << c.Given;
    EXPECT_EQ(Type()->GetKind(), c.Kind) << c.Given;
    EXPECT_EQ(Clause(), QString::fromLatin1(c.Clause)) << c.Given;
  }
  // A user type's own text keeps its bare name; the array marks go into the DDL only.
  QString text;
  Type()->SetObjectName(QStringLiteral("sales.mood[]"));
  Type()->GetTypeText(text);
  EXPECT_EQ(text, "sales.mood");
  // The same name given again drops the dimensions it had.
  Type()->SetObjectName(QStringLiteral("sales.mood"));
  EXPECT_EQ(Type()->GetArrayDimensions(), 0);
}

TEST_F(PgDataTypes, KindsAndOids) {
  for (int kind = 0; kind < PgDataTypeKindCount; ++kind) {
    const qint64 oid = PgDataTypeKindOid(kind);
    if (oid != 0) { EXPECT_EQ(PgDataTypeKindOfOid(oid), kind) << kind; }
  }
  EXPECT_EQ(PgDataTypeKindOid(5), 1700);
  EXPECT_EQ(PgDataTypeKindOid(6), 0);
  EXPECT_EQ(PgDataTypeKindOid(61), 3615);
  EXPECT_EQ(PgDataTypeKindOfOid(0), pkUserDefined);
  EXPECT_EQ(PgDataTypeKindOfOid(99999), pkUserDefined);
  // By OID: a known kind, then one no kind and no loaded object has (the name stays).
  Type()->SetTypeOid(1043);
  EXPECT_EQ(Type()->GetKind(), 11);
  Type()->SetTypeOid(99999);
  EXPECT_EQ(Type()->GetKind(), pkUserDefined);
  EXPECT_EQ(Type()->GetTypeOid(), 99999);
  // The one-byte internal char shows as sys_char and is written quoted.
  Type()->SetTypeOid(18);
  QString text;
  Type()->GetDisplayText(text);
  EXPECT_EQ(text, "sys_char");
  EXPECT_EQ(Clause(), "\"char\"");
}

TEST_F(PgDataTypes, NativeNamesSerialsAndCollations) {
  Type()->SetObjectName(QStringLiteral("int4"));
  EXPECT_EQ(Type()->GetObjectName(), "integer");
  Tree.Database->SetUseNativeTypeNames(true);
  EXPECT_EQ(Type()->GetObjectName(), "int4");
  EXPECT_EQ(Clause(), "int4");
  Tree.Database->SetUseNativeTypeNames(false);
  Type()->SetObjectName(QStringLiteral("bigserial"));
  EXPECT_EQ(Type()->GetKind(), 8);
  QString plain;
  Type()->GetPlainTypeText(plain);
  EXPECT_EQ(plain, "bigint");
  EXPECT_FALSE(Type()->AllowsArrays());

  Type()->SetObjectName(QStringLiteral("varchar"));
  Type()->ApplyTypeModifier(34);
  Type()->SetCollationName(QStringLiteral("pg_catalog.default"));
  EXPECT_EQ(Clause(), "varchar(30)");
  Type()->SetCollationName(QStringLiteral("public.de_DE"));
  EXPECT_EQ(Clause(), "varchar(30) COLLATE public.\"de_DE\"");
  // Only character types carry the clause.
  Type()->SetObjectName(QStringLiteral("integer"));
  EXPECT_EQ(Clause(), "integer");
}

TEST_F(PgDataTypes, TransferKindsBothWays) {
  const std::pair<const char*, quint8> toKinds[] = {
      {"smallint", 2}, {"smallserial", 2}, {"integer", 4},      {"serial", 4}, {"bigint", 5},
      {"real", 19},    {"float8", 20},     {"numeric", 17},     {"money", 18}, {"bpchar", 6},
      {"varchar", 8},  {"text", 10},       {"timestamptz", 16}, {"date", 13},  {"time", 14},
      {"bool", 12},    {"varbit", 0},      {"uuid", 23},        {"bytea", 11}, {"inet", 11},
  };
  for (const auto& [name, kind] : toKinds) {
    Type()->SetObjectName(QString::fromLatin1(name));
    EXPECT_EQ(Type()->GetTransferKind(), kind) << name;
  }
  struct TFrom {
    quint8 Kind;
    qint32 Size;
    bool Unsigned;
    const char* Clause;
  };
  const TFrom fromKinds[] = {
      {0, 0, false, "bit(1)"},
      {2, 0, false, "smallint"},
      {2, 0, true, "integer"},
      {4, 0, true, "bigint"},
      {5, 0, false, "bigint"},
      {6, 10, false, "char(10)"},
      {8, 40, false, "varchar(40)"},
      {8, 300, false, "text"},
      {8, 0, false, "text"},
      {14, 0, false, "time without time zone"},
      {16, 0, false, "timestamp without time zone"},
      {17, 12, false, "numeric(12,3)"},
      // An enumeration becomes a varchar as long as its longest value.
      {21, 0, false, "varchar(6)"},
      {23, 0, false, "uuid"},
      {40, 0, false, "bytea"},
  };
  for (const TFrom& c : fromKinds) {
    TVGDataTypeSerializationInfo info;
    info.Kind = c.Kind;
    info.Size = c.Size;
    info.Precision = c.Kind == 17 ? 3 : 0;
    info.Unsigned = c.Unsigned ? 1 : 0;
    if (c.Kind == tkEnumeration) info.Values = {QStringLiteral("small"), QStringLiteral("medium")};
    Type()->LoadFromTransferInfo(info);
    EXPECT_EQ(Clause(), QString::fromLatin1(c.Clause)) << int(c.Kind);
  }
  // Before 8.3 there is no uuid type.
  Tree.SetVersion(8, 2);
  TVGDataTypeSerializationInfo guid;
  guid.Kind = 23;
  Type()->LoadFromTransferInfo(guid);
  EXPECT_EQ(Clause(), "char(38)");
}

TEST_F(PgDataTypes, DefaultChoicesByFamily) {
  const std::pair<const char*, const char*> cases[] = {
      {"varchar", "current_database()"},
      {"date", "CURRENT_DATE"},
      {"timetz", "LOCALTIME"},
      {"timestamptz", "pg_postmaster_start_time()"},
      {"inet", "inet_server_addr()"},
      {"INTEGER", "inet_server_port()"},
      {"bool", "TRUE"},
  };
  for (const auto& [name, choice] : cases) {
    Type()->SetObjectName(QString::fromLatin1(name));
    QStringList choices;
    Type()->GetDefaultValueChoicesFor(&choices);
    EXPECT_TRUE(choices.contains(QString::fromLatin1(choice)))
        << name << ": " << qPrintable(choices.join(','));
  }
  // The catalog name of integer is no match for the port functions.
  Type()->SetObjectName(QStringLiteral("int4"));
  QStringList choices;
  Type()->GetDefaultValueChoicesFor(&choices);
  EXPECT_FALSE(choices.contains(QStringLiteral("inet_server_port()")));
}

// Scripts that depend on the server version, without a server.
TEST_F(PgDataTypes, ColumnScriptsByServerVersion) {
  // As loaded: nothing above the column is new.
  for (TMetaObject* object :
       std::initializer_list<TMetaObject*>{Tree.Database.get(), Tree.Schema, Tree.Table.get(), Field.get()})
    object->SetNew(false);
  Tree.SetVersion(7, 2);
  QString text;
  // Columns could not be dropped before 7.3; NOT NULL was kept in the catalog directly.
  Field->GetDropScript(text, false);
  EXPECT_EQ(text, "");
  Field->SetNotNull(true);
  Field->GetApplyScript(text);
  EXPECT_EQ(text,
            "UPDATE \"pg_attribute\" SET attnotnull = 't' WHERE attrelid = (SELECT oid FROM pg_class WHERE "
            "relname = 'orders') AND attname = 'c';");
  Field->ClearChanges();
  Tree.SetVersion(9, 6);
  Field->GetDropScript(text, true);
  EXPECT_EQ(text, "ALTER TABLE sales.orders\r\n  DROP COLUMN c CASCADE;");
  // No identity before 10.0: turning on auto-increment makes the column serial.
  EXPECT_FALSE(Field->SupportsIdentity());
  Field->SetAutoIncrement(true);
  EXPECT_EQ(Type()->GetKind(), 6);
  EXPECT_FALSE(Field->GetIsIdentity());
  Field->ClearChanges();
  // From 10.0 it is an identity; the identity clause follows the column definition.
  Tree.SetVersion(10, 0);
  Type()->SetObjectName(QStringLiteral("bigint"));
  Field->SetAutoIncrement(false);
  Field->SetAutoIncrement(true);
  EXPECT_TRUE(Field->GetIsIdentity());
  EXPECT_FALSE(Field->CanHaveDefault());
  Field->GetColumnDefinition(text);
  EXPECT_EQ(text, "bigint NOT NULL GENERATED BY DEFAULT AS IDENTITY");
  Field->SetStatTarget(200);
  Field->GetStatisticsScript(false, text);
  EXPECT_EQ(text, "ALTER TABLE sales.orders\r\n  ALTER COLUMN c\r\n  SET STATISTICS 200;");
  // A serial column gives its plain integer type to a copy.
  auto copy = MakeOwned<TPgField>(Tree.Table.get());
  Type()->SetObjectName(QStringLiteral("smallserial"));
  copy->AssignDataType(Field.get());
  EXPECT_EQ(copy->GetDataTypeName(), "smallint");
}

TEST_F(PgDataTypes, ColumnDefaultsInTransfer) {
  Type()->SetObjectName(QStringLiteral("varchar"));
  Field->SetDefaultValue(QStringLiteral("'open'::character varying"));
  TVGFieldSerializationInfo info;
  Field->SaveToTransferInfo(info);
  EXPECT_EQ(info.Default, "'open'");
  Type()->SetObjectName(QStringLiteral("time"));
  info = TVGFieldSerializationInfo();
  info.HasDefault = true;
  info.Default = QStringLiteral("CURRENT_TIME");
  Field->LoadFromTransferInfo(info);
  QString value;
  Field->GetDefaultValue(value);
  EXPECT_EQ(value, "CURRENT_TIMESTAMP");
}

TEST(PgFieldTexts, DefaultNormalizationAndIdentityClause) {
  const std::pair<const char*, const char*> defaults[] = {
      {"('now'::text)::date", "CURRENT_DATE"},
      {"('now'::text)::time with time zone", "CURRENT_TIME"},
      {"('now'::text)::time without time zone", "LOCALTIME"},
      {"now()", "CURRENT_TIMESTAMP"},
      {"('now'::text)::timestamp without time zone", "LOCALTIMESTAMP"},
      {"\"current_user\"()", "CURRENT_USER"},
      {"\"session_user\"()", "SESSION_USER"},
      {"'now'::text", "'now'::text"},
      {"nextval('s'::regclass)", "nextval('s'::regclass)"},
  };
  for (const auto& [catalog, keyword] : defaults)
    EXPECT_EQ(NormalizePgDefault(QString::fromLatin1(catalog)), QString::fromLatin1(keyword)) << catalog;

  TPgIdentityOptions options;
  EXPECT_EQ(PgIdentityClause(true, options), "GENERATED BY DEFAULT AS IDENTITY");
  options.MaxValue = 2147483647;
  options.StartWith = 100;
  options.Cycle = true;
  EXPECT_EQ(PgIdentityClause(false, options), "GENERATED ALWAYS AS IDENTITY\r\n    (START WITH 100 CYCLE)");
  options = TPgIdentityOptions();
  options.IncrementBy = 5;
  options.MinValue = -10;
  options.MaxValue = 9000000000;
  options.Cache = 20;
  EXPECT_EQ(
      PgIdentityClause(true, options),
      "GENERATED BY DEFAULT AS IDENTITY\r\n    (INCREMENT BY 5 MINVALUE -10 MAXVALUE 9000000000 CACHE 20)");
}

}  // namespace
