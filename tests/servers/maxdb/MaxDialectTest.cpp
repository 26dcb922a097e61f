// The MaxDB dialect pieces: the class manager's answers, identifier quoting, the paged SELECT and the
// DML literals, the data types' translation to the server-neutral type codes, and the error
// position of a MaxDB message.

#include "ExtractRecord.h"
#include "MaxDBFixture.h"
#include "MaxDataContainer.h"
#include "MaxRoutines.h"
#include "MaxUsers.h"
#include "QStringPrinter.h"
#include "uDataDumper.h"
#include "uDataExtractor.h"
#include "uVersion.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Compares the dialect's answers with exact texts and codes, on objects that live only in memory.
// The fixture installs the class manager before a test starts. Tests that depend on a server
// version call MakeDatabase and then hang schemas, tables, views and columns below it with Make.
// Each MakeDatabase call destroys the objects made so far, so pointers from an earlier call must
// not be used after it. The paging and literal tests skip the database and build their helper
// directly, from a version or from null pointers.
class MaxDialectTest : public MaxDBFixture {};

}  // namespace

TEST_F(MaxDialectTest, ClassManagerAnswersTheMaxDBClasses) {
  const auto* m = Manager->ClassMethods();
  QString text;
  m->GetServerKindId(text);
  EXPECT_EQ(text, "maxdb");
  m->GetServerDisplayName(text);
  EXPECT_EQ(text, "MaxDB");
  m->GetSQLDialectName(text);
  EXPECT_EQ(text, "sqlMaxDB");
  EXPECT_EQ(m->GetFieldClass(), TMaxField::ClassRef());
  // The field class follows the class of the owner: a table gives the same class as the call
  // without an owner, a view gives its own column class.
  EXPECT_EQ(m->GetFieldClass(TMaxTable::ClassRef()), TMaxField::ClassRef());
  EXPECT_EQ(m->GetFieldClass(TMaxView::ClassRef()), TMaxViewField::ClassRef());
  EXPECT_EQ(m->GetDatabaseClass(), TMaxDatabase::ClassRef());
  EXPECT_FALSE(m->CanListDatabases());
  EXPECT_FALSE(m->CanCreateDatabase(nullptr));
  // The kind is added to the failure message, as it is the only thing that tells which row of the
  // table failed.
  for (const auto& [kind, topic] :
       std::vector<std::pair<int, const char*>>{{1, "CREATE=TABLE=statement"},
                                                {9, "CREATE=VIEW=Statement=(create_view_statement)"},
                                                {5, "Reference=Manual"},
                                                {10, "Reference=Manual"}}) {
    m->GetHelpTopic(kind, 0, text);
    EXPECT_EQ(text, topic) << kind;
  }
  m->GetSampleSQL(text);
  // Only the two ends of the sample are compared, so the columns in between can change freely. The
  // end matters because "//" must stand on a line of its own to close the statement.
  EXPECT_TRUE(text.startsWith("-- MaxDB Sample\r\nCREATE TABLE my_table ("));
  EXPECT_TRUE(text.endsWith("\r\n//"));

  // A view column has the view-column type, which cannot change its size.
  MakeDatabase(kMaxDB76);
  auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
  auto* view = Make<TMaxView>(schema, QStringLiteral("V"));
  // The column is made below a view, a schema and a database. Owned keeps them in the order made
  // and drops the last first, so no child outlives its parent.
  auto* column = Make<TMaxViewField>(view, QStringLiteral("C"));
  EXPECT_TRUE(column->GetDataType()->InheritsFrom(TMaxViewFieldDataType::StaticClass()));
  EXPECT_FALSE(column->GetDataType()->CanChangeSize());
}

TEST_F(MaxDialectTest, NamesAreQuotedWhereMaxDBWouldFoldOrRefuseThem) {
  MakeDatabase(kMaxDB76);
  const std::pair<const char*, const char*> cases[] = {
      {"ORDERS", "ORDERS"},
      {"Orders", "\"Orders\""},
      {"order lines", "\"order lines\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"KEY", "\"KEY\""},
      {"SAMPLE", "\"SAMPLE\""},
      {"A_B", "A_B"},
  };
  // A name stays bare only if it is upper case, has no blank or quote and is no reserved word.
  // Lower-case letters force quotes, as in Orders, and KEY needs them although it is upper case. A
  // quote inside the name is doubled: say "hi" becomes "say ""hi""".
  for (const auto& [name, quoted] : cases) EXPECT_EQ(Database->QuoteIdentifier(name), quoted) << name;
  EXPECT_TRUE(Database->UpperCaseNewNames());
  QString text;
  Database->GetStatementTerminator(text);
  // The terminator brings its own leading line break, so it can be appended straight to the last
  // line of a statement.
  EXPECT_EQ(text, "\r\n//");
}

TEST_F(MaxDialectTest, PagedSelectByVersion) {
  const QString q = QStringLiteral("ADMIN.\"Orders\"");
  TVGVersion version;
  version.SetVersion(7, 7, 3, 0);
  // The container is given the address of the version. The version is declared first and so is
  // destroyed after the container.
  TMaxDBDataContainerImp v77(&version);
  QString text;
  v77.GetPagedSelect(q, 100, 50, text);
  // 7.7 puts a comma between the two numbers and 7.6 only a blank; both write them in the order
  // they are passed.
  EXPECT_EQ(text, "SELECT * FROM ADMIN.\"Orders\" LIMIT 100, 50");
  TVGVersion older;
  older.SetVersion(7, 6, 6, 10);
  TMaxDBDataContainerImp v76(&older);
  v76.GetPagedSelect(q, 100, 50, text);
  EXPECT_EQ(text, "SELECT * FROM ADMIN.\"Orders\" LIMIT 100 50");
  EXPECT_TRUE(v76.SupportsPaging());
  // The table name goes into the statement as it is, so the caller must pass it already quoted, as
  // q is.
  v76.GetClearStatement(q, false, false, text);
  EXPECT_EQ(text, "DELETE FROM ADMIN.\"Orders\"");
}

TEST_F(MaxDialectTest, LiteralsAndScriptsOfData) {
  // Writing these literals needs neither of the two constructor arguments, so both are null.
  TMaxExtractImp imp(nullptr, nullptr);
  // An empty QByteArray made from "" is not a null one, so it must give x'' and not a missing
  // value. The decimal has 28 digits before the point and 10 after it and is passed as text,
  // because a double keeps only about 17 significant digits.
  ExpectLiterals(imp, {
                          {"binary", ftVarBytes, QByteArray::fromHex("01ABFF"), "x'01ABFF'"},
                          {"empty binary", ftVarBytes, QByteArray(""), "x''"},
                          {"true", ftBoolean, true, "TRUE"},
                          {"false", ftBoolean, false, "FALSE"},
                          {"quote", ftWideString, QStringLiteral("it's"), "'it''s'"},
                          {"decimal", ftFMTBcd, QStringLiteral("1234567890123456789012345678.0123456789"),
                           "1234567890123456789012345678.0123456789", ftWideString},
                      });
  // Two rows: each INSERT ends with a line "//", and no transaction statement opens the script.
  const TExtractRecord record{{QStringLiteral("ID"), ftInteger, 1, true},
                              {QStringLiteral("FLAG"), ftBoolean, true},
                              {QStringLiteral("DATA"), ftVarBytes, QByteArray::fromHex("01ABFF")}};
  // The dumper builds the INSERT statements and takes the extractor whose literals were checked
  // above, so the row must show the same TRUE and x'01ABFF' forms.
  TInsertDataDumper dumper(&imp);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TDMLDataExtractorEx(&dumper, &out, teUTF8).Dump(record.Source(), QStringLiteral("ADMIN.T"));
  // The bytes are decoded as UTF-8 because the dump was asked for with teUTF8; the two must be
  // changed together.
  const QString script = QString::fromUtf8(out.data());
  EXPECT_TRUE(script.startsWith("INSERT INTO ADMIN.T (ID, FLAG, DATA) VALUES (1, TRUE, x'01ABFF')\r\n//"))
      << script.toStdString();
  // The whole script is searched here, while the check above covers only the first row and its
  // terminator.
  EXPECT_FALSE(script.contains("BEGIN")) << script.toStdString();
}

TEST_F(MaxDialectTest, TransferCodesOfTheTypes) {
  MakeDatabase(kMaxDB76);
  auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
  auto* table = Make<TMaxTable>(schema, QStringLiteral("T"));
  // The type name, size, precision and code type go into the field; kind, transferSize and integer
  // are what must come out.
  struct Case {
    const char* type;
    int size, precision;
    TMaxCodeType code;
    int kind, transferSize;
    bool integer;
  };
  // FIXED is an integer only without digits after the point: 5 digits give kind 4, 12 digits give
  // kind 5, and FIXED(10,2) gives kind 17. Integer kinds transfer size 0 even when the column has
  // a length, while CHAR, VARCHAR and the FIXED with decimals keep their 10. For LONG the code
  // type alone decides, byte giving 11 and Unicode 10.
  const Case cases[] = {
      {"FIXED", 5, 0, mctASCII, 4, 0, true},     {"FIXED", 12, 0, mctASCII, 5, 0, true},
      {"FIXED", 10, 2, mctASCII, 17, 10, false}, {"SMALLINT", 0, 0, mctASCII, 2, 0, true},
      {"CHAR", 10, 0, mctUnicode, 7, 10, false}, {"VARCHAR", 10, 0, mctASCII, 8, 10, false},
      {"LONG", 0, 0, mctByte, 11, 0, false},     {"LONG", 0, 0, mctUnicode, 10, 0, false},
      {"BOOLEAN", 0, 0, mctASCII, 12, 0, false}, {"TIMESTAMP", 0, 0, mctASCII, 16, 0, false},
  };
  for (const Case& c : cases) {
    // A new field for each row keeps the size, precision and code type of the previous row out of
    // the result.
    auto* field = Make<TMaxField>(table, QStringLiteral("C"));
    field->SetDataTypeName(c.type);
    field->SetSize(c.size);
    field->SetPrecision(c.precision);
    auto* type = field->GetMaxDataType();
    type->SetCodeType(c.code);
    TVGDataTypeSerializationInfo info;
    type->SaveToTransferInfo(info);
    EXPECT_EQ(info.Kind, c.kind) << c.type << c.size;
    EXPECT_EQ(info.Size, c.transferSize) << c.type << c.size;
    EXPECT_EQ(type->IsIntegerType(), c.integer) << c.type << c.size;
  }
  // From another server: a Unicode VARCHAR longer than 4000 becomes LONG UNICODE; 5000 plain
  // characters fit a VARCHAR.
  auto* moved = Make<TMaxField>(table, QStringLiteral("M"));
  TVGDataTypeSerializationInfo info;
  info.Kind = 9;
  info.Size = 5000;
  moved->GetMaxDataType()->LoadFromTransferInfo(info);
  QString text;
  moved->GetDataType()->GetSQLClause(text);
  EXPECT_EQ(text, "LONG UNICODE");
  // The size stays 5000, so the kind alone makes the difference between LONG UNICODE and a VARCHAR
  // that keeps its length.
  info.Kind = 8;
  moved->GetMaxDataType()->LoadFromTransferInfo(info);
  moved->GetDataType()->GetSQLClause(text);
  EXPECT_EQ(text, "VARCHAR(5000) ASCII");
  // A copied SERIAL column is an INTEGER column.
  auto* serial = Make<TMaxField>(table, QStringLiteral("S"));
  // This call alone turns the column into SERIAL; no type name is set by hand.
  serial->MakeAutoIncrementKey();
  EXPECT_EQ(serial->GetDataTypeName(), "SERIAL");
  auto* copy = Make<TMaxField>(table, QStringLiteral("S2"));
  copy->AssignDataType(serial);
  EXPECT_EQ(copy->GetDataTypeName(), "INTEGER");
}

TEST_F(MaxDialectTest, VersionRulesOfDatabaseAndSchemas) {
  struct Case {
    int version;
    bool separateSchemas;
    const char* lastType;
  };
  for (const Case& c :
       {Case{kMaxDB75, false, "SERIAL"}, Case{7060610, true, "SERIAL"}, Case{kMaxDB77, true, "CLOB"}}) {
    // Versions are packed with two decimal digits for each part after the first, so 7060610 is
    // 7.6.6.10. The call also removes the previous round's schemas.
    MakeDatabase(c.version);
    EXPECT_EQ(Database->HasSeparateSchemas(), c.separateSchemas) << c.version;
    TWideStringList names;
    Database->GetDataTypeNames(&names);
    // The last name shows where the list ends for the version: CLOB follows SERIAL only from the
    // 7.7 case on.
    EXPECT_EQ(names.Get(names.GetCount() - 1), c.lastType) << c.version;
    auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("SALES"));
    // A schema that exists on the server can be renamed only where schemas are separate from
    // users. The new one below can be renamed in each of the three versions, since its name is not
    // yet on the server.
    EXPECT_EQ(schema->CanRename(), c.separateSchemas) << c.version;
    auto* fresh = Make<TMaxNameSpace>(Database.get(), QStringLiteral("NEW"), false);
    EXPECT_TRUE(fresh->CanRename());
  }
  // Dependencies between tables and views are in the catalog from 7.6.34 on.
  for (const auto& [version, dependencies] :
       {std::pair{7063300, false}, std::pair{kMaxDB7634, true}, std::pair{kMaxDB77, true}}) {
    MakeDatabase(version);
    auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
    EXPECT_EQ(Make<TMaxTable>(schema, QStringLiteral("T"))->SupportsDependencies(), dependencies) << version;
    EXPECT_EQ(Make<TMaxView>(schema, QStringLiteral("V"))->SupportsDependencies(), dependencies) << version;
  }
  // The database left by the loop above is the 7.7 one. System names are compared whole and with
  // their case, so domain and SYSINFO2 below are ordinary schemas.
  for (const char* name : {"DOMAIN", "SYSINFO", "DBA", "SYSDBANA"})
    EXPECT_TRUE(Make<TMaxNameSpace>(Database.get(), name)->IsSystem()) << name;
  for (const char* name : {"domain", "SYSINFO2", "ADMIN"})
    EXPECT_FALSE(Make<TMaxNameSpace>(Database.get(), name)->IsSystem()) << name;
}

// ErrorPosition is static and works on the text alone, so this test needs neither the fixture nor
// a database.
TEST(MaxDBErrors, ErrorPositionOfAMessage) {
  EXPECT_EQ(TMaxDatabase::ErrorPosition("[-5015] (at 17): Missing keyword POS(17) :NAME", 3), 17);
  // A POS(17) that ends the message is not taken as the position, so the passed value 3 comes
  // back, just as when there is no marker.
  EXPECT_EQ(TMaxDatabase::ErrorPosition("Syntax error POS(17)", 3), 3);
  EXPECT_EQ(TMaxDatabase::ErrorPosition("no position here", 3), 3);
  // 99999999999 is beyond the range of a 32-bit int (2147483647). The result is then -1, neither a
  // wrapped number nor the passed 3.
  EXPECT_EQ(TMaxDatabase::ErrorPosition("POS(99999999999) x", 3), -1);
}

// The MaxDB kinds the framework has no names for, named and drawn by their classes.
TEST_F(MaxDialectTest, KindsWithoutAFrameworkNameHaveTheirOwn) {
  struct Case {
    TVGObjectClass cls;
    const char* name;
  };
  const Case cases[] = {
      {TMaxPublicFunction::ClassRef(), "Public Function"},
      {TMaxPublicFunctions::ClassRef(), "Public Functions"},
      {TMaxGroupUser::ClassRef(), "Group User"},
      {TMaxSystemTrigger::ClassRef(), "System trigger"},
      {TMaxRoleMembers::ClassRef(), "Member of roles"},
      {TMaxGrantedUsers::ClassRef(), "Granted users"},
      {TMaxGrantedGroups::ClassRef(), "Granted groups"},
      {TMaxGrantedRoles::ClassRef(), "Granted roles"},
  };
  for (const Case& c : cases) {
    // The trace adds the expected name to a failure of either check, so the row can be told apart.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cls->GetTypeName(), QLatin1String(c.name));
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QLatin1String(c.name));
  }
  EXPECT_EQ(TVGObject::ClassImageIndexOf(TMaxPublicFunction::ClassRef()), 217);
  // The image depends on the use as well as on the class: a drop command has its own image. The
  // list class has 218 for itself but takes 217, the image of a single function, when drawn as a
  // list item.
  EXPECT_EQ(TVGObject::ClassImageIndexOf(TMaxPublicFunction::ClassRef(), ikDropCommand), 388);
  EXPECT_EQ(TVGObject::ClassImageIndexOf(TMaxPublicFunctions::ClassRef()), 218);
  EXPECT_EQ(TVGObject::ClassImageIndexOf(TMaxPublicFunctions::ClassRef(), ikListItem), 217);
}
