// The Firebird data types and database answers that need no server: change recording of the
// character set, transfer kinds to and from other server kinds, type texts, domain resolution,
// the type list by version, error positions and the services settings. Rows that decode type
// codes come from literal SELECTs on the test server.

#include "Host.h"
#include "IbFbScratchDatabase.h"

namespace {

// Exercises the Firebird data types on a database, table and field that exist in memory alone,
// with the server version set by hand. Make builds a type under an owner, the tests change it
// through its setters, and Clause or GetSQLClause gives the resulting text to compare. The owner
// matters, since the field records the changes and its parent decides what a column may state. One
// test asks the database object for answers it can give unconnected. The last one stands outside
// the fixture and needs a server, whose literal rows are decoded into types.
class IbFbDataTypeTest : public ::testing::Test {
 protected:
  IbFbDataTypeTest()
      : database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr))),
        table(static_cast<TIbFbTable*>(TIbFbTable::ClassRef()->Create(database.get()))),
        field(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(table.get()))) {
    table->SetObjectName("T");
    field->SetObjectName("C");
    // Table and field count as existing from here on. The checks of renaming depend on this, as a
    // new field allows changes that an existing one refuses.
    table->SetNew(false);
    field->SetNew(false);
    // Clauses leave out what equals these defaults, so UTF8 does not appear in the expected texts
    // while WIN1252 does.
    database->DefaultCharacterSet = "UTF8";
    database->DefaultCollation = "UTF8";
  }
  // The factory returns the base type. The static cast holds because the object was made from T's
  // own class reference, and release() hands the ownership to the new pointer without a second
  // owner.
  template <typename T>
  TOwned<T> Make(TVGObject* owner) {
    TOwned<TMetaDataType> type = TMetaDataType::Make(T::ClassRef(), owner);
    return TOwned<T>(static_cast<T*>(type.release()));
  }
  // Stands in for what a connection would report, so that choices which depend on the version can
  // be tested without one.
  void SetVersion(int major, int minor) {
    database->GetHost()->SetServerVersion(PackServerVersion(major, minor, 0, 0));
  }
  QString Clause(TIbFbDataType* type) {
    QString text;
    type->GetDefinitionClause(text);
    return text;
  }

  // Members are built in this order and destroyed in reverse: the field goes before its table, the
  // table before the database, and the kind outlives all three. Reordering them would leave owned
  // objects with a dead owner.
  TIbFbTestKind kind;
  TOwned<TIbFbDatabase> database;
  TOwned<TIbFbTable> table;
  TOwned<TIbFbField> field;
};

TEST_F(IbFbDataTypeTest, CharacterSetChangesAndDefaults) {
  auto type = Make<TIbFbFieldDataType>(field.get());
  EXPECT_EQ(type->GetName(), "INTEGER");
  type->SetObjectName("VARCHAR");
  type->SetSize(20);
  // Forgets what setting the name and size recorded, so the next checks see the effect of the
  // character set alone.
  field->ClearChanges();
  type->SetCharacterSet("NONE");
  EXPECT_FALSE(field->HasChangeDetail(102)) << "empty to NONE is no change";
  EXPECT_EQ(type->GetCharacterSet(), "NONE");
  type->SetCharacterSet("WIN1252");
  // As the checks in this test show, 102 is recorded for the character set, 101 for the collation
  // and 110 for the computed source.
  EXPECT_TRUE(field->HasChangeDetail(102));
  EXPECT_EQ(Clause(type.get()), "VARCHAR(20) CHARACTER SET WIN1252");
  // Blanks count as empty. The type falls back to the database's UTF8, and the clause drops the
  // character set again.
  type->SetCharacterSet("  ");
  EXPECT_EQ(type->GetCharacterSet(), "UTF8") << "an empty character set is the database's";
  EXPECT_EQ(Clause(type.get()), "VARCHAR(20)");
  type->SetCollation(" ");
  EXPECT_EQ(type->GetCollation(), "UTF8") << "an empty collation is the database's";
  type->SetCollation("UNICODE_CI");
  EXPECT_TRUE(field->HasChangeDetail(101));
  EXPECT_EQ(Clause(type.get()), "VARCHAR(20) COLLATE UNICODE_CI");

  // A view's column states no size, character set or collation.
  auto view = TOwned<TIbFbView>(static_cast<TIbFbView*>(TIbFbView::ClassRef()->Create(database.get())));
  // The same field class as in the fixture, but owned by a view; that alone makes IsTableColumn
  // false and reduces the clause to the bare name.
  auto viewField = TOwned<TIbFbField>(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(view.get())));
  auto viewType = Make<TIbFbFieldDataType>(viewField.get());
  viewType->SetObjectName("VARCHAR");
  viewType->SetSize(20);
  viewType->SetCharacterSet("WIN1252");
  EXPECT_FALSE(viewType->IsTableColumn());
  EXPECT_EQ(Clause(viewType.get()), "VARCHAR");

  // The type of an existing array column stays; of a new one it may change.
  EXPECT_TRUE(type->CanRename());
  type->SetArrayBounds("[1:2]");
  EXPECT_FALSE(type->CanRename());
  field->SetNew(true);
  EXPECT_TRUE(type->CanRename());
  field->SetNew(false);
  // Cleared so that the refusal to rename below comes from the computed source and not from
  // leftover bounds.
  type->SetArrayBounds("");

  // Computed columns, BLOB texts, UDF parameters.
  type->SetComputedSource("A || B");
  EXPECT_FALSE(type->CanRename());
  EXPECT_TRUE(field->HasChangeDetail(110));
  // The computed source replaces the whole clause: the size and collation set earlier are still
  // there but are not written.
  EXPECT_EQ(Clause(type.get()), "COMPUTED BY (A || B)");
  EXPECT_TRUE(type->UsesByteLength());
  EXPECT_FALSE(type->CanBeIndexed());
  EXPECT_FALSE(type->CanHaveDefault());
  auto blob = Make<TIbFbDataType>(nullptr);
  blob->SetObjectName("BLOB");
  // 80 is the default segment size and is therefore not written, while 512 below is.
  blob->SetSize(80);
  QString text;
  blob->GetSQLClause(text);
  EXPECT_EQ(text, "BLOB") << "no sub-type, segment size 80";
  blob->SetSubType("TEXT");
  blob->SetSize(512);
  blob->GetSQLClause(text);
  EXPECT_EQ(text, "BLOB SUB_TYPE TEXT SEGMENT SIZE 512");
  EXPECT_TRUE(blob->IsCharacterType());
  EXPECT_TRUE(blob->SupportsCharacterSet());
  auto udf = Make<TIbFbUDFParameterDataType>(nullptr);
  udf->SetObjectName("BLOB");
  udf->SetSubType("TEXT");
  udf->GetSQLClause(text);
  EXPECT_EQ(text, "BLOB");
  EXPECT_FALSE(udf->SupportsCharacterSet());
  udf->SetObjectName("CSTRING");
  EXPECT_TRUE(udf->HasSize());
  EXPECT_EQ(udf->GetMaxSize(), 32767);
}

TEST_F(IbFbDataTypeTest, KeepersPutTheStateBack) {
  auto type = Make<TIbFbFieldDataType>(field.get());
  type->SetObjectName("VARCHAR");
  type->SetSize(30);
  type->SetCharacterSet("ASCII");
  type->SetArrayBounds("[1:3]");
  // The keeper is made by the type itself, so it must be of the class that also knows the field
  // type's additions, such as the array bounds.
  std::unique_ptr<TVGObjectKeeper> kept = type->CreateKeeper();
  ASSERT_NE(dynamic_cast<TIbFbFieldDataTypeKeeper*>(kept.get()), nullptr);
  type->SetObjectName("INTEGER");
  type->SetCharacterSet("UTF8");
  type->SetArrayBounds("");
  // A computed source takes over the whole clause, so the text expected after loading also proves
  // that this was emptied again.
  type->SetComputedSource("1");
  type->LoadFromKeeper(kept.get());
  EXPECT_EQ(Clause(type.get()), "VARCHAR(30) [1:3] CHARACTER SET ASCII");
  auto udf = Make<TIbFbUDFParameterDataType>(nullptr);
  // The passing mechanism belongs to the UDF parameter type and is not part of its clause here, so
  // it is checked by its getter.
  udf->SetMechanism(TIbFbUDFParameterDataType::mFreeIt);
  kept = udf->CreateKeeper();
  udf->SetMechanism(TIbFbUDFParameterDataType::mByValue);
  udf->LoadFromKeeper(kept.get());
  EXPECT_EQ(udf->GetMechanism(), TIbFbUDFParameterDataType::mFreeIt);
}

TEST_F(IbFbDataTypeTest, TransferKindsBothWays) {
  auto type = Make<TIbFbFieldDataType>(field.get());
  struct Out {
    const char* name;
    const char* subType;
    quint8 kind;
  } const out[] = {{"SMALLINT", "", 2}, {"INTEGER", "", 4},     {"BIGINT", "", 5},
                   {"CHAR", "", 6},     {"VARCHAR", "", 8},     {"BLOB", "TEXT", 10},
                   {"BLOB", "1", 10},   {"BLOB", "BINARY", 11}, {"DATE", "", 13},
                   {"TIME", "", 14},    {"TIMESTAMP", "", 16},  {"NUMERIC", "", 17},
                   {"DECIMAL", "", 17}, {"FLOAT", "", 19},      {"DOUBLE PRECISION", "", 20},
                   {"BOOLEAN", "", 12}};
  for (const Out& o : out) {
    type->SetObjectName(o.name);
    // Set in every round, as the one type object is reused and a BLOB's sub-type would otherwise
    // reach the next rows. The name TEXT and the number 1 give the same kind.
    type->SetSubType(o.subType);
    EXPECT_EQ(type->GetTransferKind(), o.kind) << o.name << " " << o.subType;
  }

  // Size and extra can change the result. Kind 6 is CHAR(30) at size 30 but a text BLOB at 300,
  // and an extra of 1 turns kind 2 from SMALLINT into INTEGER and kind 4 into BIGINT. The way back
  // need not be the same: kind 15 loads as TIMESTAMP, which itself reports 16.
  struct In {
    quint8 kind;
    qint32 size;
    quint8 extra;
    const char* clause;
  } const in[] = {{0, 0, 0, "CHAR"},
                  {2, 0, 1, "INTEGER"},
                  {2, 0, 0, "SMALLINT"},
                  {6, 30, 0, "CHAR(30)"},
                  {6, 300, 0, "BLOB SUB_TYPE TEXT"},
                  {8, 255, 0, "VARCHAR(255)"},
                  {21, 0, 0, "BLOB SUB_TYPE TEXT"},
                  {11, 0, 0, "BLOB SUB_TYPE BINARY"},
                  {12, 0, 0, "BOOLEAN"},
                  {15, 0, 0, "TIMESTAMP"},
                  {18, 0, 0, "NUMERIC(18,4)"},
                  {23, 0, 0, "CHAR(38)"},
                  {30, 0, 0, "BLOB"},
                  {4, 0, 1, "BIGINT"},
                  {3, 0, 0, "INTEGER"}};
  // Needed before the loop, because kind 12 becomes BOOLEAN from 3.0 on and CHAR at the 2.5 set
  // further down.
  SetVersion(3, 0);
  for (const In& i : in) {
    TVGDataTypeSerializationInfo info;
    info.Kind = i.kind;
    info.Size = i.size;
    info.Reserved = i.extra;
    type->SetSubType("");
    type->LoadFromTransferInfo(info);
    EXPECT_EQ(Clause(type.get()), i.clause) << int(i.kind) << " size " << i.size;
  }
  SetVersion(2, 5);
  TVGDataTypeSerializationInfo boolean;
  boolean.Kind = 12;
  type->LoadFromTransferInfo(boolean);
  EXPECT_EQ(Clause(type.get()), "CHAR") << "CHAR(1) before 3.0";
}

TEST_F(IbFbDataTypeTest, DefaultValueChoicesAndSizes) {
  auto type = Make<TIbFbDataType>(nullptr);
  // The extra choices follow the two that each listed type offers, the empty text and NULL. DATE
  // thus gives "", "NULL", "CURRENT_DATE".
  struct Case {
    const char* name;
    QStringList extra;
  } const cases[] = {{"VARCHAR", {"CURRENT_USER", "USER", "CURRENT_ROLE"}},
                     {"DATE", {"CURRENT_DATE"}},
                     {"TIME", {"CURRENT_TIME", "CURRENT_TIMESTAMP"}},
                     {"TIMESTAMP", {"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"}},
                     {"BOOLEAN", {"TRUE", "FALSE"}},
                     {"INTEGER", {}}};
  for (const Case& c : cases) {
    type->SetObjectName(c.name);
    QStringList choices;
    type->GetDefaultValueChoicesFor(&choices);
    EXPECT_EQ(choices, QStringList({"", "NULL"}) + c.extra) << c.name;
  }
  type->SetObjectName("NUMERIC");
  EXPECT_EQ(type->GetMaxSize(), 18);
  EXPECT_EQ(type->GetDefaultServerSize(), 9);
  EXPECT_EQ(type->GetDefaultSize(), 9);
  // A BLOB's size is its segment size, so these limits are about segments and not about the length
  // of the content.
  type->SetObjectName("BLOB");
  EXPECT_EQ(type->GetDefaultSize(), 80);
  EXPECT_EQ(type->GetMaxSize(), 65535);
}

TEST_F(IbFbDataTypeTest, ADomainAnswersForTheColumn) {
  TOwned<TIbFbDomain> domain(static_cast<TIbFbDomain*>(TIbFbDomain::ClassRef()->Create(database.get())));
  domain->SetObjectName("D_NAME");
  domain->GetDataType()->SetObjectName("VARCHAR");
  domain->GetDataType()->SetSize(40);
  domain->GetDataType()->SetCharacterSet("WIN1252");
  domain->SetNotNullable(true);
  auto type = Make<TIbFbFieldDataType>(field.get());
  type->SetObjectName("D_NAME");
  // The link to the domain object is what resolves the type. The name alone gives no more than the
  // text to write, as the unlinked type further down shows.
  type->SetTypeObject(domain.get());
  EXPECT_EQ(type->GetDomain(), domain.get());
  EXPECT_EQ(type->GetResolvedTypeName(), "VARCHAR");
  EXPECT_TRUE(type->IsCharacterType());
  EXPECT_TRUE(type->IsDomainNotNull());
  // The domain fixes size and character set, so the column cannot state them; a collation may
  // still be put over the domain's.
  EXPECT_FALSE(type->HasSize());
  EXPECT_FALSE(type->SupportsCharacterSet());
  EXPECT_TRUE(type->SupportsCollation());
  EXPECT_FALSE(type->CanEditComputedSource());
  EXPECT_EQ(Clause(type.get()), "D_NAME");
  // Kind 8 is VARCHAR's in the table of the transfer test: another server gets the resolved type
  // with the domain's size, not the domain's name.
  EXPECT_EQ(type->GetTransferKind(), 8);
  TVGDataTypeSerializationInfo info;
  type->SaveToTransferInfo(info);
  EXPECT_EQ(info.Size, 40) << "the domain's size";

  // A domain not in memory is written by its name, quoted as it needs.
  auto other = Make<TIbFbFieldDataType>(field.get());
  // Firebird folds unquoted names to upper case, so a lower-case name needs its quotes to be found
  // again.
  other->SetObjectName("d_lower");
  EXPECT_EQ(Clause(other.get()), "\"d_lower\"");
  // A type of a newer server is never taken for a known one.
  other->SetObjectName(IbFbUnknownTypeName(26));
  // Written without quotes, although its brackets would force them on an ordinary domain name. Its
  // transfer kind, 11, is the one of a binary BLOB.
  EXPECT_EQ(Clause(other.get()), "UNKNOWN(26)");
  EXPECT_FALSE(other->IsIntegerType());
  EXPECT_EQ(other->GetTransferKind(), 11);
}

TEST_F(IbFbDataTypeTest, DatabaseAnswersWithoutAConnection) {
  TWideStringList types;
  database->GetDataTypeNamesFor(&types, TIbFbUDFParameterDataType::ClassRef());
  EXPECT_EQ(types.Get(types.GetCount() - 1), "CSTRING");
  SetVersion(3, 0);
  database->GetDataTypeNames(&types);
  EXPECT_EQ(types.Get(types.GetCount() - 1), "BOOLEAN");
  // The version is already 3.0 here, so BIGINT depends on the dialect and not on the version
  // alone.
  EXPECT_EQ(types.Get(2), "FLOAT") << "no BIGINT without a dialect-3 database";
  SetVersion(2, 5);
  database->GetDataTypeNames(&types);
  EXPECT_EQ(types.IndexOf("BOOLEAN"), -1);

  // Both start at 7, a value no message here contains, so an output left untouched can be told
  // from one that was filled.
  int line = 7, column = 7;
  EXPECT_TRUE(TIbFbDatabase::GetErrorToken("Dynamic SQL Error\n-Token unknown - line 3, column 14\n-X", line,
                                           column));
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 14);
  line = column = 7;
  // The match is case-sensitive: "Line" with a capital is not recognised, the call returns false
  // and line keeps its 7.
  EXPECT_FALSE(TIbFbDatabase::GetErrorToken("Token unknown - Line 3, Column 14", line, column));
  EXPECT_EQ(line, 7);

  TConnectionOptions* options = database->GetConnectionOptions();
  options->SetHost("db.example.org");
  options->SetLogin("ALICE");
  options->SetPassword("s3cret");
  database->SetRoleName("AUDITOR");
  struct Case {
    int port;
    const char* server;
  } const cases[] = {{3050, "db.example.org"}, {0, "db.example.org"}, {3051, "db.example.org/3051"}};
  // Port 3050 and port 0 give the bare host name; 3051 is appended after a slash. The parameters
  // are compared as a list, so their order counts too.
  for (const Case& c : cases) {
    options->SetPort(c.port);
    TIbFbServiceSettings settings;
    database->SetupSecurityService(settings, true);
    EXPECT_EQ(settings.ServerName, c.server);
    EXPECT_EQ(settings.SQLRole, "AUDITOR");
    const QList<QPair<QString, QString>> params = {
        {"user_name", "ALICE"}, {"password", "s3cret"}, {"sql_role_name", "AUDITOR"}};
    EXPECT_EQ(settings.Params, params);
  }
  options->WriteIsWindowsAuth(true);
  TIbFbServiceSettings settings;
  database->SetupSecurityService(settings, false);
  EXPECT_TRUE(settings.WindowsAuth);
  // Entries 0 and 1 are the user name and the password. QList's value() gives an empty pair past
  // the end, so the check holds whether an entry is blank or left out.
  EXPECT_EQ(settings.Params.value(0).second, "");
  EXPECT_EQ(settings.Params.value(1).second, "") << "no password with operating-system authentication";
  EXPECT_EQ(settings.SQLRole, "");

  database->SetObjectName("/data/o'neil.fdb");
  EXPECT_EQ(database->GetDatabaseFile(), "/data/o'neil.fdb");
  database->DefaultCharacterSet = "WIN1252";
  QString text;
  database->GetDefinition(text);
  // The quote in the file name is doubled inside the SQL literal, and asterisks stand in place of
  // the password. The lines end in CR LF.
  EXPECT_EQ(text.toStdString(),
            "CREATE DATABASE 'db.example.org:/data/o''neil.fdb'\r\nUSER 'ALICE' PASSWORD '**********'\r\n"
            "PAGE_SIZE 4096\r\nDEFAULT CHARACTER SET WIN1252;");
  database->SetDefaultCharset("WIN1252; DROP TABLE T");
  // The setter accepts the text. It is refused when the script is made, before a second statement
  // could get into it.
  EXPECT_THROW(database->GetAlterScript(text), EDatabaseError) << "a character set is a plain name";
  auto* fbOptions = dynamic_cast<TIbFbConnectionOptions*>(options);
  ASSERT_NE(fbOptions, nullptr);
  // The role name set earlier is still there, yet the information text must not mention it.
  fbOptions->SetServerType(stEmbedded30);
  database->GetInfoText(text);
  EXPECT_TRUE(text.contains("Database name: /data/o'neil.fdb")) << text.toStdString();
  EXPECT_TRUE(text.contains("Server: Embedded server ")) << text.toStdString();
  EXPECT_FALSE(text.contains("Role")) << text.toStdString();
  EXPECT_FALSE(database->IsCaseSensitive()) << "not connected";
  // The version is still 2.5 here, where Firebird names are limited to 31.
  EXPECT_EQ(database->GetMaxIdentifierLength(), 31);
  EXPECT_TRUE(database->ClassHasOID(TIbFbProcess::ClassRef(), true));
  TVGClassList classes;
  TMetaObject::MetaMethodsOf(TIbFbDatabase::ClassRef())->GetChildClasses(classes, 0);
  EXPECT_EQ(classes.GetCount(), 4);
  // The list is reused, so it is emptied before the second call. Packages came with Firebird 3.0,
  // hence the version passed there.
  classes.Clear();
  TMetaObject::MetaMethodsOf(TIbFbNameSpace::ClassRef())
      ->GetChildClasses(classes, PackServerVersion(3, 0, 0, 0));
  EXPECT_EQ(classes.GetClass(classes.GetCount() - 1), TIbFbPackageBody::ClassRef());
}

TEST(IbFbTypeCodes, RowsDecodeByCodeSubTypeAndScale) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TOwned<TIbFbDatabase> database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr)));
  SetFirebirdTestOptions(database->GetConnectionOptions());
  database->Connect();
  // Firebird stores a scale as a negative number: code 8 with sub-type 1, scale -2 and precision 9
  // is NUMERIC(9,2). Code 27 stays DOUBLE PRECISION in spite of its scale, an unknown sub-type of
  // 8 gives an empty text, and an unknown code keeps its number in the name.
  struct Case {
    int code, subType, scale, precision;
    const char* clause;
  } const cases[] = {{8, 1, -2, 9, "NUMERIC(9,2)"},     {16, 2, -4, 18, "DECIMAL(18,4)"},
                     {7, 0, 0, 4, "SMALLINT"},          {8, 3, 0, 0, ""},
                     {35, 0, 0, 0, "TIMESTAMP"},        {27, 0, -2, 0, "DOUBLE PRECISION"},
                     {261, 7, 0, 0, "BLOB SUB_TYPE 7"}, {26, 0, 0, 0, "UNKNOWN(26)"},
                     {23, 0, 0, 0, "BOOLEAN"}};
  TOwned<TIbFbTable> table(static_cast<TIbFbTable*>(TIbFbTable::ClassRef()->Create(database.get())));
  TOwned<TIbFbField> field(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(table.get())));
  for (const Case& c : cases) {
    // RDB$DATABASE has exactly one row, so the select returns the literals once. The scale goes
    // out as fieldprecision and the precision as fieldsize; the order of the arguments has to
    // follow that.
    TOwned<TEngQuery> query = database->CreateQuery();
    query->SetSQL(
        QStringLiteral("SELECT %1 AS typeasis, %2 AS subtypeasis, %3 AS fieldprecision, %4 AS fieldsize, "
                       "80 AS fieldblobsize FROM RDB$DATABASE")
            .arg(c.code)
            .arg(c.subType)
            .arg(c.scale)
            .arg(c.precision));
    // The query must be open before Load, which reads the type from its current row.
    query->Open();
    TOwned<TMetaDataType> type = TMetaDataType::Make(TIbFbFieldDataType::ClassRef(), field.get());
    type->Load(query.get(), rfRows);
    QString text;
    type->GetSQLClause(text);
    EXPECT_EQ(text, c.clause) << c.code << "/" << c.subType;
  }
}

}  // namespace
