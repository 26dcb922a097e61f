// The CREATE scripts of a Firebird database's domains, generators, tables and triggers, run on an
// empty database, make objects that the server's own RDB$ tables describe as they describe the
// originals: types with their scale, character set and collation (a column's own over its
// domain's), defaults and NOT NULL over a domain's, computed columns, checks, foreign-key rules and
// descending or expression indexes. Names are awkward on purpose.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Makes objects in one database, runs their generated CREATE scripts in another and compares what
// the server's catalog says of both. Catalog flattens the RDB$ rows into sorted text lines, so one
// string comparison covers all kinds of object and a difference reads as a line. RunCreateScripts
// runs the scripts in list order and stops at the first failure, so whatever an object refers to
// must come before it. The target database is opened again before it is read. The second suite
// follows the same path for a collation with a quoted name, which must already exist in the
// target.
const QStringList kFixture = {
    "CREATE DOMAIN \"D Name\" AS VARCHAR(30) CHARACTER SET UTF8 DEFAULT 'n;a''me' NOT NULL COLLATE "
    "UNICODE_CI",
    "CREATE DOMAIN D_MONEY AS NUMERIC(18,4) CHECK (VALUE >= 0 OR VALUE IS NULL)",
    "CREATE SEQUENCE \"G \u00c4\"",
    "ALTER SEQUENCE \"G \u00c4\" RESTART WITH 12",
    "CREATE TABLE \"P\u00e4rent\" (\"Id\" INTEGER NOT NULL PRIMARY KEY, CODE CHAR(3) CHARACTER SET OCTETS)",
    "CREATE TABLE \"Order\" (ID BIGINT NOT NULL, PARENT INTEGER DEFAULT 1, "
    "\"Select\" \"D Name\" COLLATE UNICODE, PLAIN \"D Name\" DEFAULT 'x', AMOUNT D_MONEY NOT NULL, "
    "RATE DECIMAL(9,2) DEFAULT 0.25, NOTE BLOB SUB_TYPE TEXT CHARACTER SET UTF8, "
    "LATIN VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI, "
    "DOUBLED COMPUTED BY (AMOUNT * 2), "
    "CONSTRAINT PK_ORDER PRIMARY KEY (ID), "
    "CONSTRAINT \"Ck ;x\" CHECK ((AMOUNT > 0) OR (\"Select\" <> ';' AND RATE IS NULL)), "
    "CONSTRAINT FK_ORDER_PARENT FOREIGN KEY (PARENT) REFERENCES \"P\u00e4rent\" (\"Id\") "
    "ON DELETE SET DEFAULT ON UPDATE SET NULL, "
    "CONSTRAINT UQ_ORDER UNIQUE (\"Select\", PARENT))",
    "CREATE DESCENDING INDEX \"Ix Desc\" ON \"Order\" (AMOUNT, RATE)",
    "CREATE INDEX IX_EXPR ON \"Order\" COMPUTED BY (UPPER(PLAIN) || ';')",
    "CREATE TRIGGER \"Order BI\" FOR \"Order\" ACTIVE BEFORE INSERT POSITION 2 AS\n"
    "DECLARE S VARCHAR(10) = ';^';\nBEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR \"G "
    "\u00c4\";\nEND",
    "COMMENT ON COLUMN \"Order\".\"Select\" IS 'it''s; chosen'",
};

// What the RDB$ tables say of the user objects, one line each, in name order. NOT NULL is compared
// as the column's whole rule (its own or its domain's).
QStringList Catalog(TIbFbDatabase* database) {
  // Each part of the union builds one text column, D. Concatenating a NULL would make the whole
  // line NULL, so values that may be missing become '-' or a default number first. Source texts
  // are BLOBs and must fit the 200 or 300 characters they are cast to. A table's CHECK is kept by
  // two triggers, one for insert and one for update; taking type 1 lists it once, and the trigger
  // part leaves such triggers out.
  QStringList rows = FbRows(
      database,
      "SELECT 'column ' || TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' #' || "
      "RF.RDB$FIELD_POSITION || ' type ' || F.RDB$FIELD_TYPE || '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, '-') "
      "|| "
      "'/' || F.RDB$FIELD_LENGTH || '/' || COALESCE(F.RDB$FIELD_SCALE, '-') || '/' || "
      "COALESCE(F.RDB$FIELD_PRECISION, '-') || '/' || COALESCE(F.RDB$CHARACTER_LENGTH, '-') || ' cs ' || "
      "COALESCE(F.RDB$CHARACTER_SET_ID, '-') || ' coll ' || COALESCE(RF.RDB$COLLATION_ID, '-') || '/' || "
      "COALESCE(F.RDB$COLLATION_ID, '-') || ' nn ' || IIF(COALESCE(RF.RDB$NULL_FLAG, 0) = 1 OR "
      "COALESCE(F.RDB$NULL_FLAG, 0) = 1, 1, 0) || ' domain ' || IIF(RF.RDB$FIELD_SOURCE STARTING WITH "
      "'RDB$', '-', "
      "TRIM(RF.RDB$FIELD_SOURCE)) || ' default ' || COALESCE(CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)), "
      "'-') || '/' || COALESCE(CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(200)), '-') || ' computed ' || "
      "COALESCE(CAST(F.RDB$COMPUTED_SOURCE AS VARCHAR(200)), '-') || ' check ' || "
      "COALESCE(CAST(F.RDB$VALIDATION_SOURCE AS VARCHAR(200)), '-') || ' comment ' || "
      "COALESCE(CAST(RF.RDB$DESCRIPTION AS VARCHAR(200)), '-') AS D "
      "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
      "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 "
      "UNION ALL SELECT 'constraint ' || TRIM(C.RDB$RELATION_NAME) || ' ' || TRIM(C.RDB$CONSTRAINT_NAME) || "
      "' ' || TRIM(C.RDB$CONSTRAINT_TYPE) || ' ' || COALESCE(TRIM(R.RDB$UPDATE_RULE), '-') || '/' || "
      "COALESCE(TRIM(R.RDB$DELETE_RULE), '-') || ' ' || COALESCE((SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') "
      "FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = C.RDB$INDEX_NAME), '-') FROM "
      "RDB$RELATION_CONSTRAINTS C LEFT JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = "
      "C.RDB$CONSTRAINT_NAME WHERE C.RDB$CONSTRAINT_TYPE <> 'NOT NULL' AND C.RDB$RELATION_NAME NOT "
      "STARTING WITH 'RDB$' "
      "UNION ALL SELECT 'check ' || TRIM(C.RDB$CONSTRAINT_NAME) || ' ' || CAST(T.RDB$TRIGGER_SOURCE AS "
      "VARCHAR(300)) FROM RDB$CHECK_CONSTRAINTS C JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = "
      "C.RDB$TRIGGER_NAME WHERE T.RDB$TRIGGER_TYPE = 1 "
      "UNION ALL SELECT 'index ' || TRIM(I.RDB$INDEX_NAME) || ' on ' || TRIM(I.RDB$RELATION_NAME) || ' "
      "unique ' "
      "|| COALESCE(I.RDB$UNIQUE_FLAG, 0) || ' desc ' || COALESCE(I.RDB$INDEX_TYPE, 0) || ' expr ' || "
      "COALESCE(CAST(I.RDB$EXPRESSION_SOURCE AS VARCHAR(200)), '-') || ' ' || COALESCE((SELECT "
      "LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = "
      "I.RDB$INDEX_NAME), "
      "'-') FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING "
      "WITH 'RDB$' "
      "UNION ALL SELECT 'trigger ' || TRIM(T.RDB$TRIGGER_NAME) || ' ' || TRIM(T.RDB$RELATION_NAME) || ' ' || "
      "T.RDB$TRIGGER_TYPE || '/' || T.RDB$TRIGGER_SEQUENCE || '/' || COALESCE(T.RDB$TRIGGER_INACTIVE, 0) || "
      "' ' || CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(300)) FROM RDB$TRIGGERS T WHERE "
      "COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS C WHERE "
      "C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME) "
      "UNION ALL SELECT 'domain ' || TRIM(F.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || '/' || "
      "COALESCE(F.RDB$FIELD_SCALE, '-') || '/' || COALESCE(F.RDB$FIELD_PRECISION, '-') || '/' || "
      "COALESCE(F.RDB$CHARACTER_LENGTH, '-') || ' cs ' || COALESCE(F.RDB$CHARACTER_SET_ID, '-') || ' coll ' "
      "|| "
      "COALESCE(F.RDB$COLLATION_ID, '-') || ' nn ' || COALESCE(F.RDB$NULL_FLAG, 0) || ' default ' || "
      "COALESCE(CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(200)), '-') || ' check ' || "
      "COALESCE(CAST(F.RDB$VALIDATION_SOURCE AS VARCHAR(200)), '-') FROM RDB$FIELDS F WHERE "
      "COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_NAME NOT STARTING WITH 'RDB$' "
      "UNION ALL SELECT 'sequence ' || TRIM(G.RDB$GENERATOR_NAME) || ' ' || COALESCE(G.RDB$INITIAL_VALUE, 0) "
      "|| "
      "'/' || COALESCE(G.RDB$GENERATOR_INCREMENT, 1) FROM RDB$GENERATORS G WHERE "
      "COALESCE(G.RDB$SYSTEM_FLAG, 0) = 0 AND G.RDB$GENERATOR_NAME NOT STARTING WITH 'RDB$'",
      {"D"});
  // Names the server makes up (keys' indexes, implicit domains) differ between the databases.
  static const QRegularExpression made(QStringLiteral("RDB\\$[A-Z_]*\\d+"));
  // A script's line breaks are CR LF.
  for (QString& row : rows) row.replace(made, QStringLiteral("RDB$n")).remove(u'\r');
  // The union has no order of its own. Sorting comes after the replacement, since a made-up number
  // would otherwise decide the place of a line: RDB$PRIMARY1 and RDB$PRIMARY7 both read RDB$n by
  // now.
  rows.sort();
  return rows;
}

// Runs the objects' CREATE scripts on the copy, in order, collecting them; false (with the failing
// script said) when one fails.
bool RunCreateScripts(TIbFbDatabase* copy, const QList<TMetaObject*>& objects, QStringList& scripts) {
  for (TMetaObject* object : objects) {
    QString script;
    object->GetCreateScript(script);
    // Collected before it runs, so the list the caller prints also holds a script that fails.
    scripts << script;
    try {
      // Run as a batch because one script can hold several statements: the tables' scripts must
      // also bring the indexes, triggers and comments that Catalog compares, as those objects are
      // not in the list themselves.
      copy->GetHost()->ExecBatchText(script, true);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString() << "\n" << script.toStdString();
      // Later objects may depend on the one that failed, so going on would bury the first error
      // under others. The caller's ASSERT_TRUE ends the test.
      return false;
    }
  }
  return true;
}

// The base takes the suite itself as its template argument, which lets it reach this suite's
// static Fixture(). The tests get the opened source database from it as the member named database.
class IbFbCreateScriptReplay : public TIbFbFixtureSuite<IbFbCreateScriptReplay> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TEST_F(IbFbCreateScriptReplay, TheScriptsMakeObjectsTheCatalogDescribesAlike) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  ASSERT_NE(schema, nullptr);
  // The lists are named in the order of creation: columns use the domains, and the trigger on
  // "Order" takes values from the sequence. The partition below moves just "Order" to the end,
  // behind the table its foreign key refers to; being stable, it keeps domains and sequences ahead
  // of the tables.
  QList<TMetaObject*> objects = LoadUserObjects({schema->FindChildMetaList(TIbFbDomain::ClassRef()),
                                                 schema->FindChildMetaList(TIbFbGenerator::ClassRef()),
                                                 schema->FindChildMetaList(TIbFbTable::ClassRef())});
  // The referenced table first.
  std::stable_partition(objects.begin(), objects.end(),
                        [](TMetaObject* object) { return object->GetName() != u"Order"; });
  TIbFbScratchDatabase empty(3, {});
  TOwned<TIbFbDatabase> copy = empty.Open();
  QStringList scripts;
  ASSERT_TRUE(RunCreateScripts(copy.get(), objects, scripts));
  // A fresh opening reads what the scripts left in the database, not what the connection that ran
  // them may still hold.
  TOwned<TIbFbDatabase> reloaded = empty.Open();
  EXPECT_EQ(Catalog(reloaded.get()).join(u'\n').toStdString(),
            Catalog(database.get()).join(u'\n').toStdString())
      << scripts.join(QStringLiteral("\n\n")).toStdString();
}

// A collation created under a quoted name (lower case, a blank) is named quoted wherever a script
// names it: on a domain, a column over the domain and one of its own, and a procedure's parameter.
const QStringList kQuotedCollation = {
    "CREATE COLLATION \"ci coll\" FOR UTF8 FROM UNICODE CASE INSENSITIVE",
};

class IbFbQuotedCollationReplay : public TIbFbFixtureSuite<IbFbQuotedCollationReplay> {
 public:
  // The collation statement is kept apart from the rest because the target database needs it too,
  // whereas the other objects must come from their scripts alone.
  static QStringList Fixture() {
    // Column A takes the domain's collation, B states its own, C overrides the domain's with
    // UNICODE and E repeats it explicitly. Parameter P states the collation directly, and Q takes
    // its type from QC_T.C but puts the quoted collation over that column's.
    return kQuotedCollation +
           QStringList{"CREATE DOMAIN QC_D AS VARCHAR(10) CHARACTER SET UTF8 COLLATE \"ci coll\"",
                       "CREATE TABLE QC_T (A QC_D, B VARCHAR(10) CHARACTER SET UTF8 COLLATE \"ci coll\", "
                       "C QC_D COLLATE UNICODE, E QC_D COLLATE \"ci coll\")",
                       "CREATE PROCEDURE QC_P (P VARCHAR(10) CHARACTER SET UTF8 COLLATE \"ci coll\", "
                       "Q TYPE OF COLUMN QC_T.C COLLATE \"ci coll\")\nAS\n"
                       "BEGIN\nEND"};
  }
};

TEST_F(IbFbQuotedCollationReplay, ScriptsQuoteTheCollationsTheyName) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  ASSERT_NE(schema, nullptr);
  // The order matters here as well: QC_T uses the domain QC_D, and the procedure refers to the
  // column QC_T.C.
  QList<TMetaObject*> objects = LoadUserObjects({schema->FindChildMetaList(TIbFbDomain::ClassRef()),
                                                 schema->FindChildMetaList(TIbFbTable::ClassRef()),
                                                 schema->FindChildMetaList(TIbFbProcedure::ClassRef())});
  // One domain, one table and one procedure. With an empty list no script would run and the test
  // would say nothing about quoting.
  ASSERT_EQ(objects.size(), 3);
  // The target starts with the collation in place, because the scripts under test name it but do
  // not create it.
  TIbFbScratchDatabase empty(3, kQuotedCollation);
  TOwned<TIbFbDatabase> copy = empty.Open();
  QStringList scripts;
  ASSERT_TRUE(RunCreateScripts(copy.get(), objects, scripts));
  // Each column's, parameter's and the domain's collation by name.
  const QString collations =
      "SELECT TRIM(RF.N) || '=' || TRIM(C.RDB$COLLATION_NAME) AS D FROM (SELECT RDB$FIELD_NAME AS N, "
      "RDB$FIELD_SOURCE AS S, RDB$COLLATION_ID AS K FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
      "'QC_T' UNION ALL SELECT RDB$PARAMETER_NAME, RDB$FIELD_SOURCE, RDB$COLLATION_ID FROM "
      "RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = 'QC_P' UNION ALL SELECT RDB$FIELD_NAME, "
      "RDB$FIELD_NAME, NULL FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'QC_D') RF JOIN RDB$FIELDS F "
      "ON F.RDB$FIELD_NAME = RF.S JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = "
      "F.RDB$CHARACTER_SET_ID AND C.RDB$COLLATION_ID = COALESCE(RF.K, F.RDB$COLLATION_ID) ORDER BY 1";
  // The query above joins by character set and collation number together, since a collation number
  // is unique only within its character set. COALESCE prefers the column's or parameter's own
  // collation to its domain's: C gives "C=UNICODE", while A, which states none, falls back to the
  // domain and gives "A=ci coll". Names are compared, so the number the server gave the collation
  // does not matter.
  TOwned<TIbFbDatabase> reloaded = empty.Open();
  EXPECT_EQ(FbRows(reloaded.get(), collations, {"D"}).join(u' ').toStdString(),
            FbRows(database.get(), collations, {"D"}).join(u' ').toStdString())
      << scripts.join(QStringLiteral("\n\n")).toStdString();
}

}  // namespace
