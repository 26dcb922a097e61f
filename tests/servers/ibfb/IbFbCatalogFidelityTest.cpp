// What the catalog of a Firebird test server database holds arrives in the objects as it is, and
// the CREATE scripts written from the objects, run on an empty database, make objects that behave
// alike: parameter defaults, NOT NULL and collations, names with a leading blank, view texts,
// sequence values and comments, BLOB segment sizes and the types of computed columns.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

namespace {

const QStringList kFixture = {
    "CREATE DOMAIN FID_D INTEGER DEFAULT 5",
    // A is required, B defaults to 7 of its own, C to 3: the domain's default makes no parameter
    // optional and replaces no parameter's default.
    "CREATE PROCEDURE FID_P (A FID_D, B FID_D = 7, C INTEGER = 3)\nRETURNS (R INTEGER)\nAS\nBEGIN\n"
    "  R = A * 100 + B * 10 + C;\n  SUSPEND;\nEND",
    // A blank leading a quoted name is part of it; "FID T" is another table.
    "CREATE DOMAIN \" FID DOM\" VARCHAR(8)",
    "CREATE TABLE \" FID T\" (\" LEAD\" INTEGER NOT NULL PRIMARY KEY, K \" FID DOM\")",
    "CREATE TABLE \"FID T\" (OTHER VARCHAR(5), REF INTEGER REFERENCES \" FID T\" (\" LEAD\"))",
};

class IbFbCatalogFidelity : public TIbFbFixtureSuite<IbFbCatalogFidelity> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TMetaObjectList* ListOf(TMetaDatabase* database, TVGObjectClass kind) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  return schema ? schema->FindChildMetaList(kind) : nullptr;
}

// The objects' CREATE scripts, run one by one on the (empty) target database.
void RunCreateScripts(TIbFbScratchDatabase& target, const QList<TMetaObject*>& objects) {
  for (TMetaObject* object : objects) {
    QString script;
    object->GetCreateScript(script);
    SCOPED_TRACE(script.toStdString());
    ASSERT_NO_THROW(target.Admin()->RunScriptText(script));
    if (target.Admin()->InTransaction()) target.Admin()->Commit();
  }
}

// The rows a query gives, in the source database and in the copy made from the scripts.
void ExpectSameRows(TMetaDatabase* source, TMetaDatabase* copy, const QString& sql,
                    const QStringList& columns) {
  SCOPED_TRACE(sql.toStdString());
  const QStringList expected = FbRows(source, sql, columns);
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(FbRows(copy, sql, columns), expected);
}

TEST_F(IbFbCatalogFidelity, ProcedureParametersKeepTheirOwnDefaults) {
  const QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbProcedure::ClassRef())});
  auto* procedure = Find<TIbFbProcedure>(objects, "FID_P");
  ASSERT_NE(procedure, nullptr);
  ASSERT_EQ(procedure->GetParameterCount(), 4);
  const char* const defaults[] = {"", "7", "3"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(procedure->GetParameter(i)->GetDefaultText().toStdString(), defaults[i])
        << procedure->GetParameter(i)->GetName().toStdString();

  // The script remakes a procedure that still needs A and still takes 7 for B.
  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  QString value;
  reopened->ExecuteScalar("SELECT R FROM FID_P(1)", "R", value);
  EXPECT_EQ(value, "173");
  EXPECT_ANY_THROW(reopened->ExecuteScalar("SELECT R FROM FID_P", "R", value))
      << "A became optional: " << value.toStdString();
}

TEST_F(IbFbCatalogFidelity, ALeadingBlankStaysPartOfTheName) {
  TMetaObjectList* tables = ListOf(database.get(), TIbFbTable::ClassRef());
  const QList<TMetaObject*> objects = LoadUserObjects({tables});
  auto* lead = Find<TIbFbTable>(objects, " FID T");
  auto* other = Find<TIbFbTable>(objects, "FID T");
  ASSERT_NE(lead, nullptr) << "the table with the leading blank is listed under its own name";
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(lead->GetFields()->GetCount(), 2);
  EXPECT_EQ(lead->GetFields()->GetMetaItem(0)->GetName(), " LEAD");
  ASSERT_EQ(other->GetFields()->GetCount(), 2);
  EXPECT_EQ(other->GetFields()->GetMetaItem(0)->GetName(), "OTHER");

  // The scripts name the domain, the table and the referenced table with their blanks.
  const QList<TMetaObject*> all = LoadUserObjects({ListOf(database.get(), TIbFbDomain::ClassRef()), tables});
  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, all);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  const QStringList columns = FbRows(
      reopened.get(),
      "SELECT '[' || TRIM(TRAILING FROM F.RDB$RELATION_NAME) || '].[' || TRIM(TRAILING FROM "
      "F.RDB$FIELD_NAME) "
      "|| ']:' || TRIM(TRAILING FROM F.RDB$FIELD_SOURCE) AS C FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS "
      "R "
      "ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE R.RDB$SYSTEM_FLAG = 0 AND F.RDB$FIELD_NAME = 'K'",
      {"C"});
  EXPECT_EQ(columns, QStringList{"[ FID T].[K]: FID DOM"});
  const QStringList references = FbRows(
      reopened.get(),
      "SELECT '[' || TRIM(TRAILING FROM P.RDB$RELATION_NAME) || ']' AS T FROM RDB$RELATION_CONSTRAINTS F "
      "JOIN RDB$REF_CONSTRAINTS RC ON RC.RDB$CONSTRAINT_NAME = F.RDB$CONSTRAINT_NAME JOIN "
      "RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = RC.RDB$CONST_NAME_UQ WHERE F.RDB$RELATION_NAME "
      "= 'FID T'",
      {"T"});
  EXPECT_EQ(references, QStringList{"[ FID T]"});
}

}  // namespace

namespace {

// Views, sequences and comments whose texts a careless read or script would change.
const QStringList kTextFixture = {
    "CREATE TABLE FID_BASE (ID INTEGER, NOTE VARCHAR(20))",
    "CREATE VIEW \"FID V\" (A, \"b b\") AS\nSELECT CAST('x\n\n  y' AS VARCHAR(20)), CAST('check;^' AS "
    "VARCHAR(20)) FROM RDB$DATABASE",
    "CREATE VIEW FID_VC AS SELECT ID FROM FID_BASE WHERE NOTE <> 'check' WITH CHECK OPTION",
    "CREATE SEQUENCE FID_BIG",
    "ALTER SEQUENCE FID_BIG RESTART WITH -5000000000",
    "CREATE SEQUENCE FID_DOWN START WITH 9000000000 INCREMENT BY -3",
    // Started at 100 and used since: RESTART goes back to 100, not to where it stood when copied.
    "CREATE SEQUENCE FID_START START WITH 100 INCREMENT BY 5",
    "INSERT INTO FID_BASE (ID) VALUES (NEXT VALUE FOR FID_START)",
    "INSERT INTO FID_BASE (ID) VALUES (NEXT VALUE FOR FID_START)",
    "CREATE SEQUENCE FID_USED",
    "INSERT INTO FID_BASE (ID) VALUES (NEXT VALUE FOR FID_USED)",
    "COMMENT ON VIEW \"FID V\" IS 'it''s; a\nb ^ */'",
    "COMMENT ON SEQUENCE FID_BIG IS 'line one\r\nline two'",
};

class IbFbCatalogTexts : public TIbFbFixtureSuite<IbFbCatalogTexts> {
 public:
  static QStringList Fixture() { return kTextFixture; }
};

TEST_F(IbFbCatalogTexts, ScriptsKeepViewTextsSequenceValuesAndComments) {
  const QList<TMetaObject*> objects = LoadUserObjects({ListOf(database.get(), TIbFbGenerator::ClassRef()),
                                                       ListOf(database.get(), TIbFbTable::ClassRef()),
                                                       ListOf(database.get(), TIbFbView::ClassRef())});
  auto* big = Find<TIbFbGenerator>(objects, "FID_BIG");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->GetValue(), Q_INT64_C(-5000000000));
  auto* down = Find<TIbFbGenerator>(objects, "FID_DOWN");
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->GetValue(), Q_INT64_C(9000000000));
  EXPECT_EQ(down->GetIncrement(), -3);

  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  // The text of the view's values, blank lines and all, and the comment as written.
  ExpectSameRows(database.get(), reopened.get(), "SELECT A || '|' || \"b b\" AS V FROM \"FID V\"", {"V"});
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT RDB$DESCRIPTION AS D FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FID V'", {"D"});
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT RDB$DESCRIPTION AS D FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'FID_BIG'",
                 {"D"});
  // The check option still refuses a row its condition leaves out.
  EXPECT_ANY_THROW(reopened->ExecuteSQL("INSERT INTO FID_VC (ID) VALUES (NULL)", true));
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT RDB$VIEW_SOURCE AS S FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FID_VC'", {"S"});
  // The sequences keep their starts, and go on from their values with their steps.
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT TRIM(TRAILING FROM RDB$GENERATOR_NAME) || ':' || RDB$INITIAL_VALUE AS S FROM "
                 "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1",
                 {"S"});
  for (const char* sequence : {"FID_BIG", "FID_DOWN", "FID_START", "FID_USED"})
    ExpectSameRows(database.get(), reopened.get(),
                   QStringLiteral("SELECT NEXT VALUE FOR %1 AS V FROM RDB$DATABASE").arg(sequence), {"V"});
}

}  // namespace

namespace {

// Routine parameters and triggers whose declarations carry more than a type.
const QStringList kRoutineFixture = {
    "CREATE DOMAIN FID_CODE VARCHAR(10) NOT NULL CHECK (VALUE <> '')",
    "CREATE TABLE FID_ITEMS (ID INTEGER, NAME VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI)",
    "CREATE PROCEDURE FID_DECL (A INTEGER NOT NULL, B TYPE OF FID_CODE, C TYPE OF COLUMN FID_ITEMS.NAME, "
    "D VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI)\nRETURNS (R VARCHAR(40))\nAS\nBEGIN\n"
    "  R = A || ':' || COALESCE(B, '-') || ':' || IIF(C = 'abc', 'ci', 'cs') || ':' || IIF(D = 'abc', 'ci', "
    "'cs');\n"
    "  SUSPEND;\nEND",
    // Linked to columns: a later change of a column's type or domain carries over to the parameter.
    "CREATE TABLE \"FID ROWS\" (ID BIGINT, CODE FID_CODE, NOTE VARCHAR(9) CHARACTER SET UTF8 COLLATE "
    "UNICODE_CI)",
    "CREATE PROCEDURE FID_LINK (A TYPE OF COLUMN \"FID ROWS\".ID, B TYPE OF COLUMN \"FID ROWS\".CODE, C "
    "TYPE OF COLUMN \"FID ROWS\".NOTE NOT NULL COLLATE UNICODE)\nAS\nBEGIN\nEND",
    "CREATE TRIGGER FID_ON_CONNECT INACTIVE ON CONNECT POSITION 4 AS\nBEGIN\n  /* ; ^ */\nEND",
    "CREATE TRIGGER FID_DDL AFTER CREATE TABLE OR ALTER PROCEDURE POSITION 2 AS\nBEGIN\nEND",
};

class IbFbRoutineDeclarations : public TIbFbFixtureSuite<IbFbRoutineDeclarations> {
 public:
  static QStringList Fixture() { return kRoutineFixture; }
};

TEST_F(IbFbRoutineDeclarations, ScriptsKeepParameterConstraintsAndTriggerEvents) {
  QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbTable::ClassRef()),
       ListOf(database.get(), TIbFbProcedure::ClassRef()), database->GetDatabaseTriggers(),
       database->GetDDLTriggers()});
  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  ExpectSameRows(database.get(), reopened.get(), "SELECT R FROM FID_DECL(1, 'x', 'y', 'ABC')", {"R"});
  // NULL for the NOT NULL parameter fails in both; TYPE OF takes the domain's type without its check.
  QString value;
  const char* nullCall = "SELECT R FROM FID_DECL(NULL, 'x', 'y', 'z')";
  EXPECT_ANY_THROW(database->ExecuteScalar(nullCall, "R", value));
  EXPECT_ANY_THROW(reopened->ExecuteScalar(nullCall, "R", value)) << "in the copy: " << value.toStdString();
  ExpectSameRows(database.get(), reopened.get(), "SELECT R FROM FID_DECL(1, '', 'ABC', 'abc')", {"R"});
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT TRIM(TRAILING FROM RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_TYPE || ':' || "
                 "RDB$TRIGGER_SEQUENCE || ':' || RDB$TRIGGER_INACTIVE AS T FROM RDB$TRIGGERS WHERE "
                 "RDB$SYSTEM_FLAG = 0 ORDER BY 1",
                 {"T"});
  ExpectSameRows(
      database.get(), reopened.get(),
      "SELECT TRIM(TRAILING FROM RDB$PROCEDURE_NAME) || '.' || TRIM(TRAILING FROM RDB$PARAMETER_NAME) "
      "|| ':' || COALESCE('[' || TRIM(TRAILING FROM RDB$RELATION_NAME) || '].' || TRIM(TRAILING FROM "
      "RDB$FIELD_NAME), '-') || ':' || IIF(RDB$FIELD_SOURCE STARTING WITH 'RDB$', '-', "
      "TRIM(TRAILING FROM RDB$FIELD_SOURCE)) || ':' || COALESCE(RDB$PARAMETER_MECHANISM, 0) || ':' "
      "|| COALESCE(RDB$COLLATION_ID, '') || ':' || COALESCE(RDB$NULL_FLAG, 0) AS P FROM "
      "RDB$PROCEDURE_PARAMETERS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1",
      {"P"});
}

}  // namespace

namespace {

// Large-object and text types whose sub-type, segment size, character set or collation a script
// could lose.
const QStringList kTypeFixture = {
    "CREATE DOMAIN FID_MEMO BLOB SUB_TYPE TEXT SEGMENT SIZE 4000 CHARACTER SET ASCII",
    "CREATE DOMAIN FID_RAW BLOB SUB_TYPE -7 SEGMENT SIZE 120",
    "CREATE DOMAIN FID_CI VARCHAR(12) CHARACTER SET UTF8 DEFAULT 'x' NOT NULL COLLATE UNICODE_CI",
    "CREATE TABLE FID_DOCS (ID BIGINT, BODY BLOB SUB_TYPE BINARY SEGMENT SIZE 512, MEMO FID_MEMO, RAW "
    "FID_RAW, CODE FID_CI COLLATE UTF8, LATIN CHAR(3) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI, TOTAL "
    "COMPUTED "
    "BY "
    "((ID + 1) * (CHAR_LENGTH(CODE) - 1)), NOTE FID_CI DEFAULT 'y')",
    // The declared type rounds the expression's value: 1 * 1.5 is 2 in C and 1.5 in D.
    "CREATE TABLE FID_CALC (A INTEGER, C INTEGER COMPUTED BY (A * 1.5), D COMPUTED BY (A * 1.5))",
    "INSERT INTO FID_CALC (A) VALUES (1)",
};

class IbFbCatalogTypes : public TIbFbFixtureSuite<IbFbCatalogTypes> {
 public:
  static QStringList Fixture() { return kTypeFixture; }
};

TEST_F(IbFbCatalogTypes, ScriptsKeepSubTypesSegmentSizesCharacterSetsAndCollations) {
  const QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbTable::ClassRef())});
  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  // The type of every user domain and of every column's type, with its domain's name where it
  // has one.
  ExpectSameRows(
      database.get(), reopened.get(),
      "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) || ':' || IIF(F.RDB$FIELD_NAME STARTING WITH 'RDB$', "
      "'-', "
      "TRIM(TRAILING FROM F.RDB$FIELD_NAME)) || ':' || F.RDB$FIELD_TYPE || ':' || "
      "COALESCE(F.RDB$FIELD_SUB_TYPE, '') || ':' || COALESCE(F.RDB$SEGMENT_LENGTH, '') || ':' || "
      "COALESCE(F.RDB$CHARACTER_SET_ID, '') || ':' || COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, '') "
      "|| "
      "':' || COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) || ':' || COALESCE(RF.RDB$DEFAULT_SOURCE, "
      "F.RDB$DEFAULT_SOURCE, '') || ':' || COALESCE(F.RDB$COMPUTED_SOURCE, '') AS T FROM RDB$RELATION_FIELDS "
      "RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
      "'FID_DOCS' "
      "ORDER BY RF.RDB$FIELD_POSITION",
      {"T"});
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT TRIM(TRAILING FROM RDB$FIELD_NAME) || ':' || RDB$FIELD_SUB_TYPE || ':' || "
                 "COALESCE(RDB$SEGMENT_LENGTH, '') || ':' || COALESCE(RDB$CHARACTER_SET_ID, '') || ':' || "
                 "COALESCE(RDB$COLLATION_ID, '') || ':' || COALESCE(RDB$NULL_FLAG, 0) || ':' || "
                 "COALESCE(RDB$DEFAULT_SOURCE, '') AS T FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH "
                 "'FID_' ORDER BY RDB$FIELD_NAME",
                 {"T"});
  // The computed columns give the same values.
  reopened->ExecuteSQL("INSERT INTO FID_CALC (A) VALUES (1)", true);
  ExpectSameRows(database.get(), reopened.get(), "SELECT C || '|' || D AS V FROM FID_CALC", {"V"});
}

}  // namespace

namespace {

// NOT NULL of domains and of the columns using them, and an identity column that has numbered
// rows since it was made.
const QStringList kNullabilityFixture = {
    "CREATE DOMAIN FID_NN INTEGER NOT NULL",
    "CREATE DOMAIN FID_NULLABLE INTEGER",
    "CREATE DOMAIN FID_NN_TEXT VARCHAR(5) DEFAULT 'x' NOT NULL CHECK (VALUE <> '')",
    // A takes NOT NULL from its domain only, C from its domain and itself, B from itself only.
    "CREATE TABLE FID_NULLS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 10) PRIMARY KEY, "
    "A FID_NN, B FID_NULLABLE NOT NULL, C FID_NN NOT NULL, D FID_NULLABLE, E FID_NN_TEXT)",
    "INSERT INTO FID_NULLS (A, B, C) VALUES (1, 1, 1)",
    "INSERT INTO FID_NULLS (A, B, C) VALUES (2, 2, 2)",
    "INSERT INTO FID_NULLS (ID, A, B, C) VALUES (100, 3, 3, 3)",
};

class IbFbCatalogNullability : public TIbFbFixtureSuite<IbFbCatalogNullability> {
 public:
  static QStringList Fixture() { return kNullabilityFixture; }
};

QString ColumnLine(const QString& script, const QString& column) {
  for (const QString& line : script.split(QStringLiteral("\r\n")))
    if (line.trimmed().startsWith(column + u' ')) return line.trimmed();
  return QStringLiteral("<no column %1>").arg(column);
}

TEST_F(IbFbCatalogNullability, NotNullIsWrittenWhereItWasDeclared) {
  const QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbTable::ClassRef())});
  const struct {
    const char* Domain;
    bool NotNull;
  } domains[] = {{"FID_NN", true}, {"FID_NULLABLE", false}, {"FID_NN_TEXT", true}};
  for (const auto& d : domains) {
    auto* domain = Find<TIbFbDomain>(objects, d.Domain);
    ASSERT_NE(domain, nullptr) << d.Domain;
    QString script;
    domain->GetCreateScript(script);
    EXPECT_EQ(script.contains(u"NOT NULL"), d.NotNull) << script.toStdString();
  }

  auto* table = Find<TIbFbTable>(objects, "FID_NULLS");
  ASSERT_NE(table, nullptr);
  QString script;
  table->GetCreateScript(script);
  SCOPED_TRACE(script.toStdString());
  const struct {
    const char* Column;
    bool NotNull;  // as the model answers for the column
    bool Own;      // the column's own flag: written on its line of the script, and kept by a copy
  } columns[] = {
      {"A", true, false}, {"B", true, true}, {"C", true, true}, {"D", false, false}, {"E", true, false}};
  for (const auto& c : columns) {
    auto* field = dynamic_cast<TIbFbField*>(table->FindField(c.Column));
    ASSERT_NE(field, nullptr) << c.Column;
    EXPECT_EQ(field->IsNotNull(), c.NotNull) << c.Column;
    EXPECT_EQ(ColumnLine(script, c.Column).contains(u"NOT NULL"), c.Own)
        << ColumnLine(script, c.Column).toStdString();
    TOwned<TIbFbField> copied(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(nullptr)));
    copied->Assign(field);
    EXPECT_EQ(copied->TMetaField::IsNotNull(), c.Own) << c.Column;
  }

  // The copy keeps each flag where it was: on the domain, on the column, or on both.
  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  TOwned<TIbFbDatabase> reopened = copy.Open();
  ExpectSameRows(
      database.get(), reopened.get(),
      "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) || ':' || COALESCE(RF.RDB$NULL_FLAG, 0) || ':' || "
      "COALESCE(F.RDB$NULL_FLAG, 0) AS T FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
      "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'FID_NULLS' ORDER BY 1",
      {"T"});
  ExpectSameRows(database.get(), reopened.get(),
                 "SELECT TRIM(TRAILING FROM RDB$FIELD_NAME) || ':' || COALESCE(RDB$NULL_FLAG, 0) AS T FROM "
                 "RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'FID_' ORDER BY 1",
                 {"T"});
}

// The table's script restarts its identity where the source's sequence stands, so rows copied
// over keep their keys and new rows go on after them.
TEST_F(IbFbCatalogNullability, AnIdentityGoesOnFromWhereItStands) {
  const QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbTable::ClassRef())});
  auto* table = Find<TIbFbTable>(objects, "FID_NULLS");
  ASSERT_NE(table, nullptr);
  QString script;
  table->GetCreateScript(script);
  // Two rows numbered 11 and 12: the sequence stands at 12 (a key given by hand moves it not).
  EXPECT_TRUE(script.contains(u"GENERATED BY DEFAULT AS IDENTITY (START WITH 12)")) << script.toStdString();
  // From Firebird 4 on the start is the first value given.
  auto* id = dynamic_cast<TIbFbField*>(table->FindField("ID"));
  ASSERT_NE(id, nullptr);
  database->GetHost()->SetServerVersion(PackServerVersion(4, 0, 0, 0));
  EXPECT_EQ(id->IdentityClause(), "GENERATED BY DEFAULT AS IDENTITY (START WITH 13)");
  database->GetHost()->SetServerVersion(PackServerVersion(3, 0, 0, 0));

  TIbFbScratchDatabase copy(3, {});
  RunCreateScripts(copy, objects);
  const QString next = "INSERT INTO FID_NULLS (A, B, C) VALUES (9, 9, 9) RETURNING ID";
  QString source, copied;
  TOwned<TIbFbDatabase> reopened = copy.Open();
  reopened->ExecuteScalar(next, "ID", copied);
  EXPECT_EQ(copied, "13");
  TOwned<TIbFbDatabase> again = scratch->Open();
  again->ExecuteScalar(next, "ID", source);
  EXPECT_EQ(copied, source);
}

// The identity column ID loaded from the real column query with parts of its catalog row replaced:
// this server keeps no GENERATED ALWAYS and no step for an identity, so they stand in for a later
// server's row.
TOwned<TIbFbField> IdentityColumn(TIbFbDatabase* database, TIbFbTable* table,
                                  const QList<QPair<QString, QString>>& replaced) {
  static const TDBACoreQueryManagerClass manager = TIbFbQueryManager::ClassRef();
  TOwned<TIbFbField> field(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(table)));
  field->SetObjectName(QStringLiteral("ID"));
  TMetadataFilter filter;
  QString sql;
  manager.Get()->GetFieldsQuery(field.get(), database, TIbFbTable::ClassRef(), rfRows, filter, sql);
  for (const auto& [from, to] : replaced) {
    EXPECT_TRUE(sql.contains(from)) << from.toStdString();
    sql.replace(from, to);
  }
  TOwned<TEngQuery> query = database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  EXPECT_FALSE(query->GetEof());
  if (!query->GetEof()) field->LoadFromQuery(query.get(), rfRows);
  return field;
}

// Cancel and undo put an identity back whole: kind, step, declared start and the value it stands at.
TEST_F(IbFbCatalogNullability, TheKeeperKeepsTheWholeIdentity) {
  const QList<TMetaObject*> objects = LoadUserObjects({ListOf(database.get(), TIbFbTable::ClassRef())});
  auto* table = Find<TIbFbTable>(objects, "FID_NULLS");
  ASSERT_NE(table, nullptr);
  // GENERATED ALWAYS counting by 3, its value read from its sequence.
  TOwned<TIbFbField> always =
      IdentityColumn(database.get(), table,
                     {{"F.RDB$IDENTITY_TYPE AS isidentity", "CAST(0 AS SMALLINT) AS isidentity"},
                      {"SELECT G.RDB$GENERATOR_INCREMENT FROM", "SELECT 3 FROM"}});
  // BY DEFAULT, declared to start at 50, its value unknown.
  TOwned<TIbFbField> unknown = IdentityColumn(
      database.get(), table,
      {{"SELECT G.RDB$INITIAL_VALUE FROM", "SELECT 50 FROM"},
       {"F.RDB$GENERATOR_NAME AS identitysequence", "CAST(NULL AS CHAR(31)) AS identitysequence"}});
  // Either kind is an identity to the column's type too (ALWAYS is kind 0): neither may be made
  // auto-increment nor computed.
  for (TIbFbField* field : {always.get(), unknown.get()}) {
    EXPECT_TRUE(field->GetFieldDataType()->IsIdentityColumn()) << field->IsAlwaysGenerated();
    EXPECT_FALSE(field->GetFieldDataType()->CanBeAutoIncrement()) << field->IsAlwaysGenerated();
  }
  database->GetHost()->SetServerVersion(PackServerVersion(4, 0, 0, 0));
  // The value ALWAYS stands at moves when another test numbers a row: the start is left open.
  const struct {
    TIbFbField* Kept;
    TIbFbField* Edited;
    const char* Head;
    const char* Tail;
  } cases[] = {
      {always.get(), unknown.get(), "GENERATED ALWAYS AS IDENTITY (START WITH ", " INCREMENT BY 3)"},
      {unknown.get(), always.get(), "GENERATED BY DEFAULT AS IDENTITY (START WITH 50)", ""},
  };
  for (const auto& c : cases) {
    const QString clause = c.Kept->IdentityClause();
    ASSERT_TRUE(clause.startsWith(c.Head) && clause.endsWith(c.Tail)) << clause.toStdString();
    TOwned<TIbFbField> field(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(table)));
    field->Assign(c.Kept);
    std::unique_ptr<TVGObjectKeeper> kept = field->CreateKeeper();
    field->Assign(c.Edited);
    ASSERT_NE(field->IdentityClause(), clause);
    field->RestoreFromKeeper(kept.get());
    EXPECT_EQ(field->IdentityClause().toStdString(), clause.toStdString());
    EXPECT_EQ(field->IsAlwaysGenerated(), c.Kept->IsAlwaysGenerated()) << c.Head;
  }
  database->GetHost()->SetServerVersion(PackServerVersion(3, 0, 0, 0));
}

}  // namespace
