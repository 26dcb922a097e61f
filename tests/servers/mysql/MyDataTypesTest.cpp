// The MySQL data types: reading the catalog's type texts, the DDL clause, the families, renames
// within and across families, and the transfer kinds in both directions.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyDataTypes.h"
#include "MyMetaSupport.h"
#include "MySQLClassManager.h"
#include "RealConnections.h"
#include "uMySQLProperties.h"

namespace {

// Make hands back an owner typed to the base class, so the pointer is released and wrapped again,
// leaving a single owner. The static_cast is sound only because the class reference passed to Make
// is that of TMyMetaDataType. An empty text skips parsing and leaves the type as constructed,
// which StatesOfferedByVersionAndDefaults pins as int with size 11.
TOwned<TMyMetaDataType> NewType(const QString& typeText = QString()) {
  TOwned<TMetaDataType> made = TMetaDataType::Make(TMyMetaDataType::ClassRef(), nullptr);
  TOwned<TMyMetaDataType> type(static_cast<TMyMetaDataType*>(made.release()));
  if (!typeText.isEmpty()) type->ParseTypeText(typeText);
  return type;
}

// Lets the tests compare the clause as a value, since GetSQLClause writes into a string passed by
// reference.
QString Clause(TMyMetaDataType* type) {
  QString text;
  type->GetSQLClause(text);
  return text;
}

// Each row follows one catalog text through ParseTypeText and back out through GetSQLClause. The
// two texts need not match: int(11) comes out as INT and bigint(20) as BIGINT, while int(10) keeps
// its number, and decimal(12,0) loses its zero precision. A bare double reads as 10 and 2, yet its
// clause shows neither.
TEST(MyDataTypes, CatalogTypeTextsRead) {
  const struct {
    const char* text;
    const char* name;
    int size, precision;
    bool isUnsigned, zerofill;
    const char* values;
    const char* clause;  // without a database: upper-case names
  } cases[] = {
      {"int(10) unsigned zerofill", "int", 10, 0, true, true, "", "INT(10) UNSIGNED ZEROFILL"},
      {"int(11)", "int", 11, 0, false, false, "", "INT"},
      {"decimal(10,2)", "decimal", 10, 2, false, false, "", "DECIMAL(10,2)"},
      {"decimal(12,0) unsigned", "decimal", 12, 0, true, false, "", "DECIMAL(12) UNSIGNED"},
      {"enum('a','b')", "enum", 0, 0, false, false, "'a','b'", "ENUM ('a','b')"},
      {"set('x,y','it''s')", "set", 0, 0, false, false, "'x,y','it''s'", "SET ('x,y','it''s')"},
      // A member that reads like a keyword is no attribute.
      {"enum('unsigned')", "enum", 0, 0, false, false, "'unsigned'", "ENUM ('unsigned')"},
      {"varchar(300)", "varchar", 300, 0, false, false, "", "VARCHAR(300)"},
      {"double", "double", 10, 2, false, false, "", "DOUBLE"},
      {"json", "json", 0, 0, false, false, "", "JSON"},
      {"bigint(20) unsigned", "bigint", 20, 0, true, false, "", "BIGINT UNSIGNED"},
      // TEXT does not take UNSIGNED even when a text claims it.
      {"tinytext", "tinytext", 0, 0, false, false, "", "TINYTEXT"},
  };
  for (const auto& c : cases) {
    auto type = NewType(QString::fromLatin1(c.text));
    EXPECT_EQ(type->GetName(), QString::fromLatin1(c.name)) << c.text;
    EXPECT_EQ(type->GetSize(), c.size) << c.text;
    EXPECT_EQ(type->GetPrecision(), c.precision) << c.text;
    // The attributes must come from outside the member list: enum('unsigned') has to give false
    // here although the word occurs in its text.
    EXPECT_EQ(type->IsUnsigned(), c.isUnsigned) << c.text;
    EXPECT_EQ(type->IsZerofill(), c.zerofill) << c.text;
    EXPECT_EQ(type->GetValuesText(), QString::fromLatin1(c.values)) << c.text;
    EXPECT_EQ(Clause(type.get()), QString::fromLatin1(c.clause)) << c.text;
  }
  // A text without numbers keeps the numbers it had.
  auto type = NewType(QStringLiteral("float(7,3)"));
  type->ParseSizeAndPrecision(QStringLiteral("float"));
  EXPECT_EQ(type->GetSize(), 7);
  EXPECT_EQ(type->GetPrecision(), 3);
  // Parentheses alone do not make a member list: the 3 in int(3) is a size, so the extracted text
  // is empty.
  EXPECT_EQ(TMyMetaDataType::ExtractValuesText(QStringLiteral("int(3)")), QString());
}

// The kind and the family flags are separate answers, so neither can be derived from the other.
// bit(1) and bit(8) share kind 0 but only the first is boolean; blob, json and geometry share kind
// 11 but only blob is a large object. The binary types count as character types, and text is both
// character and large object.
TEST(MyDataTypes, FamiliesAndTransferKinds) {
  const struct {
    const char* text;
    int kind;
    bool character, lob, integer, floating, dateTime, boolean;
  } cases[] = {
      {"bit(1)", 0, false, false, false, false, false, true},
      {"bit(8)", 0, false, false, false, false, false, false},
      {"tinyint(4)", 1, false, false, true, false, false, false},
      {"year(4)", 2, false, false, true, false, false, false},
      {"mediumint(9)", 3, false, false, true, false, false, false},
      {"int(11)", 4, false, false, true, false, false, false},
      {"bigint(20)", 5, false, false, true, false, false, false},
      {"char(3)", 6, true, false, false, false, false, false},
      {"binary(3)", 6, true, false, false, false, false, false},
      {"varchar(30)", 8, true, false, false, false, false, false},
      {"varbinary(30)", 8, true, false, false, false, false, false},
      {"text", 10, true, true, false, false, false, false},
      {"longtext", 10, true, true, false, false, false, false},
      {"blob", 11, false, true, false, false, false, false},
      {"date", 13, false, false, false, false, true, false},
      {"time", 14, false, false, false, false, true, false},
      {"datetime", 15, false, false, false, false, true, false},
      {"timestamp", 16, false, false, false, false, true, false},
      {"decimal(10,2)", 17, false, false, false, true, false, false},
      {"float", 19, false, false, false, true, false, false},
      {"double", 20, false, false, false, true, false, false},
      {"enum('a')", 21, false, false, false, false, false, false},
      {"set('a')", 22, false, false, false, false, false, false},
      {"json", 11, false, false, false, false, false, false},
      {"geometry", 11, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    auto type = NewType(QString::fromLatin1(c.text));
    EXPECT_EQ(type->GetTransferKind(), c.kind) << c.text;
    EXPECT_EQ(type->IsCharacterType(), c.character) << c.text;
    EXPECT_EQ(type->IsLargeObjectType(), c.lob) << c.text;
    EXPECT_EQ(type->IsIntegerType(), c.integer) << c.text;
    EXPECT_EQ(type->IsFloatType(), c.floating) << c.text;
    EXPECT_EQ(type->IsDateTimeType(), c.dateTime) << c.text;
    EXPECT_EQ(type->IsBooleanType(), c.boolean) << c.text;
  }
  auto json = NewType(QStringLiteral("json"));
  EXPECT_FALSE(json->HasSize());
  // json keeps its name and its transfer kind without a matching entry in the state list, so code
  // that uses this index must allow for -1.
  EXPECT_EQ(json->GetStateEnum()->GetStateIndex(), -1);
}

// A rename keeps the numbers only between names that agree, as int(7) to integer or decimal(12,4)
// to numeric. Otherwise the new type's default size replaces the old one: varchar(50) renamed to
// CHAR gets 20, not 50. Names may be given in any case and are stored in lower case.
TEST(MyDataTypes, RenamesKeepSizesOnlyWithinAgreeingTypes) {
  auto type = NewType(QStringLiteral("varchar(50)"));
  type->SetObjectName(QStringLiteral("CHAR"));
  EXPECT_EQ(type->GetName(), QStringLiteral("char"));
  EXPECT_EQ(type->GetSize(), 20);
  type = NewType(QStringLiteral("int(11)"));
  type->SetObjectName(QStringLiteral("bigint"));
  EXPECT_EQ(type->GetSize(), 20);
  type = NewType(QStringLiteral("int(7)"));
  type->SetObjectName(QStringLiteral("integer"));
  EXPECT_EQ(type->GetSize(), 7);
  type = NewType(QStringLiteral("decimal(12,4)"));
  type->SetObjectName(QStringLiteral("numeric"));
  EXPECT_EQ(type->GetSize(), 12);
  EXPECT_EQ(type->GetPrecision(), 4);
  type = NewType(QStringLiteral("bit(8)"));
  type->SetObjectName(QStringLiteral("BIT"));
  // Even a rename to the same type resets bit: the 8 becomes 1, unlike the int and decimal pairs
  // above.
  EXPECT_EQ(type->GetSize(), 1);
  type = NewType(QStringLiteral("tinyint(3)"));
  type->SetObjectName(QStringLiteral("bit"));
  EXPECT_EQ(type->GetSize(), 1);
}

TEST(MyDataTypes, TransferRecordsBothWays) {
  // Out: kind, numbers, unsigned, unquoted members.
  TVGDataTypeSerializationInfo info;
  // The same record is filled three times, so each save has to overwrite whatever the one before
  // left in the fields checked here.
  NewType(QStringLiteral("int(10) unsigned"))->SaveToTransferInfo(info);
  EXPECT_EQ(info.Kind, 4);
  EXPECT_EQ(info.Size, 10);
  EXPECT_EQ(info.Unsigned, 1);
  NewType(QStringLiteral("decimal(31,8)"))->SaveToTransferInfo(info);
  EXPECT_EQ(info.Kind, 17);
  EXPECT_EQ(info.Size, 31);
  EXPECT_EQ(info.Precision, 8);
  NewType(QStringLiteral("set('a,b','it''s')"))->SaveToTransferInfo(info);
  EXPECT_EQ(info.Kind, 22);
  // Members travel as plain values: the outer quotes go, the doubled quote in it''s becomes one,
  // and the comma inside 'a,b' does not split it, so two members result and not three.
  EXPECT_EQ(info.Values, QStringList({"a,b", "it's"}));

  // In: the name by kind, sizes, long strings to LONGTEXT.
  const struct {
    // The way in does not mirror the way out. decimal is saved as kind 17, but 17 loads as
    // NUMERIC. A size of 0 means none was given: kind 4 then writes no number, kind 18 falls back
    // to 18 and 4, and kind 6 becomes LONGTEXT. Kind 8 stays VARCHAR at 40 but turns into LONGTEXT
    // at 1000, and kind 99 ends as BLOB.
    int kind, size, precision;
    bool isUnsigned;
    const char* clause;
  } cases[] = {
      {4, 0, 0, true, "INT UNSIGNED"},       {4, 9, 0, false, "INT(9)"},
      {17, 31, 8, false, "NUMERIC(31,8)"},   {18, 0, 0, false, "NUMERIC(18,4)"},
      {8, 1000, 0, false, "LONGTEXT"},       {8, 40, 0, false, "VARCHAR(40)"},
      {6, 0, 0, false, "LONGTEXT"},          {23, 0, 0, false, "CHAR(38)"},
      {20, 0, 0, false, "DOUBLE PRECISION"}, {16, 0, 0, false, "TIMESTAMP"},
      {12, 0, 0, false, "BOOLEAN"},          {99, 0, 0, false, "BLOB"},
  };
  for (const auto& c : cases) {
    TVGDataTypeSerializationInfo in;
    in.Kind = quint8(c.kind);
    in.Size = c.size;
    in.Precision = c.precision;
    in.Unsigned = c.isUnsigned;
    // A fresh type for each row keeps the size or UNSIGNED flag of one record from hiding a value
    // the next one fails to set.
    auto type = NewType();
    type->LoadFromTransferInfo(in);
    EXPECT_EQ(Clause(type.get()), QString::fromLatin1(c.clause)) << c.kind << "/" << c.size;
  }
  TVGDataTypeSerializationInfo national;
  national.Kind = 9;
  national.Size = 300;
  auto type = NewType();
  type->LoadFromTransferInfo(national);
  EXPECT_EQ(type->GetName(), QStringLiteral("longtext"));
  // The 300 must not survive the switch to longtext, and the character set and collation come from
  // the kind alone, as the record sets neither.
  EXPECT_EQ(type->GetSize(), 0);
  EXPECT_EQ(type->GetCharacterSet(), QStringLiteral("utf8"));
  EXPECT_EQ(type->GetCollation(), QStringLiteral("utf8_general_ci"));

  TVGDataTypeSerializationInfo members;
  members.Kind = 21;
  members.Values = {"a,b", "it's"};
  type = NewType();
  type->LoadFromTransferInfo(members);
  // Loading quotes the members again and doubles the inner quote, so the text can go straight into
  // a clause.
  EXPECT_EQ(type->GetValuesText(), QStringLiteral("'a,b','it''s'"));
  // And back out unchanged.
  TVGDataTypeSerializationInfo again;
  type->SaveToTransferInfo(again);
  EXPECT_EQ(again.Values, members.Values);
}

// Version 0 yields the full list of 46 state classes and 3230000 a shorter one of 35. Both counts
// are exact, so adding a state class means updating the first, and the second too if the old
// version offers it. A negative IndexOf means the class is absent.
TEST(MyDataTypes, StatesOfferedByVersionAndDefaults) {
  TVGClassList all, old;
  GetMyDataTypeStateClasses(0, all);
  GetMyDataTypeStateClasses(3230000, old);
  EXPECT_EQ(all.GetCount(), 46);
  EXPECT_EQ(old.GetCount(), 35);
  EXPECT_GE(old.IndexOf(TMyBoolDataTypeState::ClassRef()), 0);
  EXPECT_LT(old.IndexOf(TMyNCharDataTypeState::ClassRef()), 0);
  EXPECT_LT(old.IndexOf(TMyGeometryDataTypeState::ClassRef()), 0);
  auto type = NewType();
  EXPECT_EQ(type->GetName(), QStringLiteral("int"));
  EXPECT_EQ(type->GetSize(), 11);
  QStringList choices;
  NewType(QStringLiteral("timestamp"))->GetDefaultValueChoicesFor(&choices);
  EXPECT_EQ(choices, QStringList({"", "NULL", "CURRENT_TIMESTAMP"}));
  NewType(QStringLiteral("enum('a','b,c')"))->GetDefaultValueChoicesFor(&choices);
  // The list still holds the timestamp choices from the call before, so this exact match also
  // shows that the method replaces the contents instead of appending. Members keep their quotes,
  // and 'b,c' stays one choice despite its comma.
  EXPECT_EQ(choices, QStringList({"", "NULL", "'a'", "'b,c'"}));
  // Large objects take no default outside MariaDB 10.2.
  EXPECT_FALSE(NewType(QStringLiteral("text"))->CanHaveDefault());
  EXPECT_TRUE(NewType(QStringLiteral("varchar(3)"))->CanHaveDefault());
}

// The type is saved as an enum, turned into an unsigned int without a character set, then
// restored. The restore has to bring back the members and character set and also clear the flags
// that the int text switched on in between.
TEST(MyDataTypes, KeeperRevertsTheMySQLValues) {
  auto type = NewType(QStringLiteral("enum('a','b')"));
  type->SetCharacterSet(QStringLiteral("latin1"));
  TMyMetaDataTypeKeeper keeper(nullptr);
  type->SaveToKeeper(&keeper);
  type->ParseTypeText(QStringLiteral("int(5) unsigned zerofill"));
  type->SetCharacterSet(QString());
  type->LoadFromKeeper(&keeper);
  EXPECT_TRUE(type->IsEnumType());
  EXPECT_EQ(type->GetValuesText(), "'a','b'");
  EXPECT_EQ(type->GetCharacterSet(), "latin1");
  EXPECT_FALSE(type->IsUnsigned());
  auto copy = NewType();
  copy->Assign(type.get());
  EXPECT_EQ(Clause(copy.get()), "ENUM ('a','b')");
  // Checked apart from the clause because the clause of a type without a database leaves the
  // character set out, so a lost one would not show there.
  EXPECT_EQ(copy->GetCharacterSet(), "latin1");
}

// Parses the text into the data type the field returns, so the clause can depend on the database
// the field belongs to. The caller gets a plain pointer that it must not free. The cast requires a
// field from the MySQL tree.
TMyMetaDataType* ColumnType(TMetaField* field, const char* typeText) {
  auto* type = static_cast<TMyMetaDataType*>(field->GetDataType());
  type->ParseTypeText(QString::fromLatin1(typeText));
  return type;
}

// With a database behind the field, type names come out in lower case, even from the text
// VARCHAR(30). The scope object is declared before the tree and so outlives it.
TEST(MyColumnTypes, CharacterSetClauseFromVersion411) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(5, 7, 0, 0));
  TMyMetaDataType* type = ColumnType(tree.Field.get(), "VARCHAR(30)");
  type->SetCharacterSet(QStringLiteral("latin1"));
  type->SetCollation(QStringLiteral("latin1_bin"));
  EXPECT_EQ(Clause(type), "varchar(30) CHARACTER SET latin1 COLLATE latin1_bin");
  EXPECT_EQ(type->GetCollationCaption(), "latin1_bin");
  type->SetCollation(QString());
  // An empty collation is shown as a word in the caption, while the stored value stays empty.
  EXPECT_EQ(type->GetCollationCaption(), "Default");
  tree.SetVersion(PackVersionNumber(4, 1, 0, 0));
  // The version is looked up each time the clause is built: latin1 is still set on the type, but
  // at 4.1.0 it is no longer written.
  EXPECT_EQ(Clause(type), "varchar(30)");
  tree.SetVersion(PackVersionNumber(5, 7, 0, 0));
  type = ColumnType(tree.Field.get(), "int(10) unsigned zerofill");
  EXPECT_EQ(Clause(type), "int(10) UNSIGNED ZEROFILL");
}

TEST(MyColumnTypes, MariaDBDefaultsOnTheServer) {
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TMyKindScope kind;
  TMyMetaTree tree(0);
  // The options go in before Connect, which needs them to reach the test server. The tree starts
  // with version 0 here, as the answers below are to depend on the connected server.
  SetMySQLTestOptions(tree.Database->GetHost()->GetConnectionOptions());
  tree.Database->Connect();
  ASSERT_TRUE(tree.Database->IsMariaDBVersion(10, 2, 1));
  // The counterpart of the check without a database in StatesOfferedByVersionAndDefaults, where
  // text takes no default.
  EXPECT_TRUE(ColumnType(tree.Field.get(), "text")->CanHaveDefault());
  EXPECT_TRUE(ColumnType(tree.Field.get(), "blob")->CanHaveDefault());
  QStringList choices;
  ColumnType(tree.Field.get(), "varchar(10)")->GetDefaultValueChoicesFor(&choices);
  EXPECT_EQ(choices, QStringList({"", "NULL", "USER()", "CURRENT_USER()", "CURRENT_ROLE()"}));
  ColumnType(tree.Field.get(), "datetime")->GetDefaultValueChoicesFor(&choices);
  // On this server the function is offered with parentheses, whereas the timestamp type without a
  // database offers CURRENT_TIMESTAMP bare. A date column below gets this choice as well as
  // CURRENT_DATE().
  EXPECT_EQ(choices, QStringList({"", "NULL", "CURRENT_TIMESTAMP()"}));
  ColumnType(tree.Field.get(), "date")->GetDefaultValueChoicesFor(&choices);
  EXPECT_EQ(choices, QStringList({"", "NULL", "CURRENT_TIMESTAMP()", "CURRENT_DATE()"}));
  ColumnType(tree.Field.get(), "int(11)")->GetDefaultValueChoicesFor(&choices);
  EXPECT_EQ(choices, QStringList({"", "NULL"}));
  tree.Database->Disconnect();
}

}  // namespace
