// The SQL Anywhere objects below a table and at the database level: indexes and key constraints,
// foreign keys and checks, sequences, domains, public options and user messages, the foreign-key
// type check and the dependency lookup. Rows are read from a real SQLite result shaped as the
// module's catalog query names its columns, with the values the server returns.

#include "ASAConstraints.h"
#include "ASADependencies.h"
#include "ASADomains.h"
#include "ASAFixture.h"
#include "ASAGrammar.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uException.h"
#include "uSACommonSQL.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test calls Build before it touches the database; until then Dba, Table and Other are null.
// Objects are made through Add or Column, then either set by hand or loaded from a one-row query,
// and the scripts they write are compared as whole text.
class ASASchemaObjectsTest : public ASAFixture {
 public:
  // The order follows the tree: the database's lists first, then the DBA name space, then the
  // tables inside it, then each table's own lists, to which the tests add columns, indexes, keys
  // and checks. A second call, as in the version loop below, points Dba, Table and Other at new
  // objects, so pointers kept from an earlier call must not be used afterwards.
  void Build(int version = 12000100) {
    MakeDatabase(version);
    // The lists the database makes as it connects.
    Database->CreateChildLists();
    Database->CreateDatabaseLists();
    Dba = Add<TASANameSpace>(Database->GetNameSpaces(), QStringLiteral("DBA"));
    Table = Add<TASATable>(Dba->FindChildMetaList(TASATable::ClassRef()), QStringLiteral("T"));
    Table->CreateChildLists();
    Other = Add<TASATable>(Dba->FindChildMetaList(TASATable::ClassRef()), QStringLiteral("PARENT"));
    Other->CreateChildLists();
  }
  // The scale goes in through SetPrecision: numeric with size 10 and scale 2 becomes SetSize(10),
  // SetPrecision(2). The column ends up marked as existing on the server.
  TASAField* Column(TASATable* table, const QString& name, const QString& type, int size = 0, int scale = 0) {
    auto* field = dynamic_cast<TASAField*>(table->GetFields()->AddNew());
    field->SetObjectName(name);
    field->SetDataTypeName(type);
    field->SetSize(size);
    field->SetPrecision(scale);
    field->SetNew(false);
    return field;
  }
  // The cast to T also tests that the list creates the expected class. With onServer left true the
  // object counts as already existing, which the rename and load tests need; the tests that write
  // a CREATE for an object they set up by hand mostly pass false.
  template <typename T>
  T* Add(TMetaObjectList* list, const QString& name, bool onServer = true) {
    auto* object = dynamic_cast<T*>(list->AddNew());
    EXPECT_NE(object, nullptr);
    object->SetObjectName(name);
    if (onServer) object->SetNew(false);
    return object;
  }
  // A one-row result of the SELECT list, from a real SQLite file.
  TOwned<TEngQuery> Row(const QString& selectList) { return Rows.Row(selectList); }
  TSQLiteRows Rows;
  TASANameSpace* Dba = nullptr;
  TASATable* Table = nullptr;
  TASATable* Other = nullptr;
};

// The misfits a checker reports.
struct TReports {
  // Messages are kept in the order they are raised, so the tests can check both their count and
  // their text.
  std::vector<QString> Messages;
  // The event carries a plain function and a data pointer, so this must be static; data is the
  // TReports that made the event.
  static void Add(void* data, TCoreObject*, const QString& message) {
    static_cast<TReports*>(data)->Messages.push_back(message);
  }
  // The event holds this object's address, so the TReports must stay alive and in place for as
  // long as a checker may raise the event.
  TForeignKeyIncompatibleEvent Event() { return TForeignKeyIncompatibleEvent(&Add, this); }
};

}  // namespace

TEST_F(ASASchemaObjectsTest, IndexClausesByKindAndVersion) {
  // One version on each side of the limit: the nulls flag is set in both passes, but only 16000000
  // may write the WITH NULLS clause.
  for (int version : {12000100, 16000000}) {
    Build(version);
    Column(Table, "A", "INTEGER");
    Column(Table, "B", "INTEGER");
    auto* index = Add<TASAIndex>(Table->GetIndexes(), "IX_AB", false);
    index->GetColumns()->AddPart("A");
    // A keeps the default order and is written without a keyword, while B gets DESC, giving (A, B
    // DESC).
    index->GetColumns()->AddPart("B")->SetSortOrder(soDescending);
    index->SetIndexKind(ikUnique);
    index->SetClustered(true);
    index->SetNullsNotDistinct(true);
    index->SetDbspace("DATA2");
    QString text;
    index->GetDefinition(text);
    const QString nulls = version >= 16000000 ? QStringLiteral("\r\n  WITH NULLS NOT DISTINCT") : QString();
    EXPECT_EQ(text, "CREATE UNIQUE CLUSTERED INDEX IX_AB\r\n  ON DBA.T\r\n  (A, B DESC)" + nulls +
                        "\r\n  IN DATA2\r\nGO")
        << version;
    // An entry is made of the verb, the statement type's number and the object name; a single
    // entry also shows that the script is one statement.
    EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satIndex) + " IX_AB"});
    // The default dbspace (any case) writes no IN clause.
    index->SetDbspace("System");
    index->GetDefinition(text);
    EXPECT_FALSE(text.contains("IN System")) << text.toStdString();
  }
}

TEST_F(ASASchemaObjectsTest, KeyRenameAndConstraintNames) {
  Build();
  Column(Table, "ID", "INTEGER");
  auto* key = Add<TASAIndex>(Table->GetIndexes(), "T");
  key->GetColumns()->AddPart("ID");
  key->SetIndexKind(ikPrimary);
  // Makes the name T the saved state, so that the next SetObjectName counts as a rename.
  key->ClearChanges();
  key->SetObjectName("T_KEY");
  QString text;
  key->GetRenameScript(text);
  // A primary key is addressed by the words PRIMARY KEY, so its old name T does not appear in the
  // statement.
  EXPECT_EQ(text, "ALTER INDEX PRIMARY KEY\r\n  ON DBA.T\r\n  RENAME TO T_KEY\r\nGO");
  auto* plain = Add<TASAIndex>(Table->GetIndexes(), "ix old");
  // The quote inside the new name must come out doubled within the quoted identifier: ix"new
  // becomes "ix""new". The old name needs quoting because of its space.
  plain->SetObjectName("ix\"new");
  plain->GetRenameScript(text);
  EXPECT_EQ(text, "ALTER INDEX \"ix old\"\r\n  ON DBA.T\r\n  RENAME TO \"ix\"\"new\"\r\nGO");
  // Nothing changed: no statement; a changed flag recreates the index.
  plain->ClearChanges();
  plain->GetAlterScript(text);
  EXPECT_TRUE(text.isEmpty());

  // The constraint's name comes from its own row; names the server made begin with "ASA".
  struct Case {
    const char* name;
    // The prefix must stand at the start and in capitals: myASA has it in the wrong place and asa7
    // in the wrong case, so both count as names given by a user.
    bool system;
  } const cases[] = {{"ASA12", true}, {"myASA", false}, {"asa7", false}};
  for (const Case& c : cases) {
    auto* index = Add<TASAIndex>(Table->GetIndexes(), QStringLiteral("ix_%1").arg(c.name));
    // The row describes a primary key with a clustered_table_name, so the load must set both the
    // primary kind and the clustered flag; the constraint then reports that flag as its CLUSTERED
    // option.
    TOwned<TEngQuery> row = Row(
        QStringLiteral("'ix' AS name, 1 AS IS_PRIMARY_KEY, 0 AS IS_UNIQUE, 0 AS IS_UNIQUE_CONSTRAINT, 0 AS "
                       "NULLS_NOT_DISTINCT, 'system' AS dbspace_name, 't' AS clustered_table_name, '%1' AS "
                       "constraint_name")
            .arg(QLatin1String(c.name)));
    index->LoadFromQuery(row.get(), 1);
    auto* constraint = dynamic_cast<TASAConstraint*>(index->GetConstraint());
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->IsSystemNamed(), c.system) << c.name;
    QString name;
    constraint->GetConstraintName(name);
    // A name made by the server is still returned as it is; only IsSystemNamed tells it apart.
    EXPECT_EQ(name, c.name);
    EXPECT_TRUE(index->IsPrimary());
    EXPECT_TRUE(index->GetClustered());
    EXPECT_EQ(constraint->GetOptionsText(), "CLUSTERED");
  }
}

TEST_F(ASASchemaObjectsTest, IndexPartsLoadTheirOrder) {
  Build();
  auto* index = Add<TASAIndex>(Table->GetIndexes(), "ix");
  // Only the first element names std::pair, and the other braces take its type. Both d and D must
  // load as descending, so the case of the catalog's letter does not matter.
  for (const auto& [order, expected] :
       {std::pair{"d", soDescending}, {"D", soDescending}, {"A", soAscending}}) {
    auto* part = dynamic_cast<TASAIndexPart*>(index->GetColumns()->AddNew());
    ASSERT_NE(part, nullptr);
    TOwned<TEngQuery> row = Row(QStringLiteral("'a' AS name, '%1' AS part_order").arg(QLatin1String(order)));
    part->LoadFromQuery(row.get(), 1);
    EXPECT_EQ(part->GetSortOrder(), expected) << order;
  }
}

TEST_F(ASASchemaObjectsTest, ForeignKeyClausesAndCatalogCodes) {
  Build();
  Column(Table, "PID", "INTEGER");
  Column(Other, "ID", "INTEGER");
  auto* key = Add<TASAForeignKey>(Table->GetForeignKeys(), "FK_PARENT", false);
  key->SetReferencedTableName("DBA.PARENT");
  key->AddPart("PID", "ID");
  // A new key restricts both rules and allows NULL.
  EXPECT_EQ(key->GetDeleteRule(), frRestrict);
  EXPECT_EQ(key->GetUpdateRule(), frRestrict);
  QString text;
  key->GetDefinition(text);
  // Nulls are allowed by default and that default is not written; NOT NULL appears only after
  // SetNullsAllowed(false) below.
  EXPECT_FALSE(text.contains("NOT NULL"));
  key->GetMatchType()->SetStateByIndex(2);
  key->SetDeleteRule(frCascade);
  key->SetCheckOnCommit(true);
  key->SetNullsAllowed(false);
  key->GetDefinition(text);
  // ON UPDATE RESTRICT is written although the test never set it, so the rules are spelled out
  // even at their defaults. NOT NULL belongs before FOREIGN KEY, and CHECK ON COMMIT comes last.
  EXPECT_EQ(text,
            "ALTER TABLE DBA.T\r\n  ADD CONSTRAINT FK_PARENT\r\n  NOT NULL FOREIGN KEY (PID)\r\n"
            "    REFERENCES DBA.PARENT(ID)\r\n    MATCH FULL\r\n    ON DELETE CASCADE\r\n"
            "    ON UPDATE RESTRICT\r\n    CHECK ON COMMIT\r\nGO");
  EXPECT_EQ(Classified(text).size(), 1);

  struct Case {
    const char* deleteCode;
    const char* updateCode;
    int match;
    quint8 deleteRule;
    quint8 updateRule;
    const char* matchCaption;
  } const cases[] = {
      {"c", "R", 130, frCascade, frRestrict, "Unique full"},
      {"x", "N", 129, frNoAction, frSetNull, "Unique simple"},
      {"D", "C", 0, frSetDefault, frCascade, "Default"},
  };
  for (const Case& c : cases) {
    auto* loaded = Add<TASAForeignKey>(Table->GetForeignKeys(), QStringLiteral("fk_%1").arg(c.match));
    // The doubled quote is SQL escaping, so the loaded schema is O'Brien. The number fills %1
    // first, then the two letters fill %2 and %3 in a single step.
    TOwned<TEngQuery> row =
        Row(QStringLiteral(
                "'fk' AS name, 'O''Brien' AS foreign_table_schema, 'parent' AS foreign_table_name, %1 AS "
                "match_type, 'Y' AS check_on_commit, 'N' AS nulls, '%2' AS delete_referential_action, "
                "'%3' AS update_referential_action")
                .arg(c.match)
                .arg(QLatin1String(c.deleteCode), QLatin1String(c.updateCode)));
    loaded->LoadFromQuery(row.get(), 1);
    EXPECT_EQ(loaded->GetDeleteRule(), c.deleteRule) << c.deleteCode;
    EXPECT_EQ(loaded->GetUpdateRule(), c.updateRule) << c.updateCode;
    EXPECT_EQ(loaded->GetMatchType()->GetState()->Caption, c.matchCaption);
    EXPECT_TRUE(loaded->GetCheckOnCommit());
    EXPECT_FALSE(loaded->GetNullsAllowed());
    // The schema and table are joined with a dot and without identifier quotes, so this is a plain
    // name and not SQL text.
    EXPECT_EQ(loaded->GetForeignTableName(), "O'Brien.parent");
    // Takes the loaded values as the saved state. Without it the first NeedsRecreate could not
    // tell a loaded key from an edited one; after it, a new match type alone must force
    // recreation.
    loaded->ClearChanges();
    EXPECT_FALSE(loaded->NeedsRecreate());
    loaded->GetMatchType()->SetStateByIndex(1);
    EXPECT_TRUE(loaded->NeedsRecreate());
  }
}

TEST_F(ASASchemaObjectsTest, CheckConditionsFromTheCatalogText) {
  struct Case {
    const char* body;
    const char* condition;
  } const cases[] = {
      {"CHECK (qty > 0)", "qty > 0"},
      {"check(\r\n(a > 0) AND (b < 9)\r\n)", "(a > 0) AND (b < 9)"},
      // Two pairs that do not enclose the whole condition stay.
      {"CHECK (a > 0) AND (b < 9)", "(a > 0) AND (b < 9)"},
      {"\r\nCHECK (code IN ('CHECK', 'x'))\r\n", "code IN ('CHECK', 'x')"},
  };
  // The keyword and its outer pair go, along with the line breaks around them: "check(\r\n(a > 0)
  // AND (b < 9)\r\n)" keeps both inner pairs. A 'CHECK' inside a string literal is left alone.
  for (const Case& c : cases)
    EXPECT_EQ(ASACheckCondition(QString::fromLatin1(c.body)), c.condition) << c.body;

  // The condition helper is a free function, so the database is built only for the loading part.
  Build();
  for (const char* name : {"ASA81", "qty_positive"}) {
    auto* check = Add<TASACheck>(Table->GetChecks(), name);
    TOwned<TEngQuery> row =
        Row(QStringLiteral("'%1' AS name, 'CHECK (qty > 0)' AS body").arg(QLatin1String(name)));
    check->LoadFromQuery(row.get(), 1);
    EXPECT_EQ(check->GetCondition(), "qty > 0");
    EXPECT_EQ(check->GetConstraint()->IsSystemNamed(), QLatin1String(name) == u"ASA81");
  }
}

TEST_F(ASASchemaObjectsTest, SequenceOptions) {
  Build();
  auto* list = Dba->FindChildMetaList(TASAGenerator::ClassRef());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(dynamic_cast<TASAGenerators*>(list));
  auto* sequence = Add<TASAGenerator>(list, "S", false);
  QString text;
  sequence->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE DBA.S\r\nGO");
  // The verb and name are empty and the type is 0: the classifier sees one statement but does not
  // recognise CREATE SEQUENCE as a known kind.
  EXPECT_EQ(Classified(text), QStringList{" 0 "});
  sequence->SetCacheSize(20);
  sequence->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE DBA.S\r\n  CACHE 20\r\nGO");
  // The cache size of 20 is still set here, so the expected NO CACHE shows that this flag wins
  // over the size.
  sequence->SetNoCache(true);
  sequence->SetIncrementBy(-1);
  sequence->SetCycled(true);
  sequence->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE DBA.S\r\n  INCREMENT BY -1\r\n  NO CACHE\r\n  CYCLE\r\nGO");

  auto* loaded = Add<TASAGenerator>(list, "Q");
  // max_value is the largest signed 64-bit number, which a narrower type or a trip through double
  // would change. is_cached is 1 while cache_size is NULL, the case in which the load falls back
  // to a cache of 100.
  TOwned<TEngQuery> row =
      Row("'Q' AS name, 5 AS value, 9223372036854775807 AS max_value, 1 AS min_value, 1 AS increment, 0 AS "
          "cycle, 1 AS is_cached, NULL AS cache_size");
  loaded->LoadFromQuery(row.get(), 1);
  EXPECT_EQ(loaded->GetCache(), 100);
  EXPECT_EQ(loaded->GetMaxValue(), 9223372036854775807LL);
  loaded->ClearChanges();
  loaded->GetAlterScript(text);
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  // Only the changed property is written: a new current value becomes RESTART WITH, with no other
  // clause.
  loaded->SetCurrentValue(42);
  loaded->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER SEQUENCE DBA.Q\r\n  RESTART WITH 42\r\nGO");
  EXPECT_TRUE(loaded->RecreateOnRename());
}

TEST_F(ASASchemaObjectsTest, DomainWithCheckAndTypeLookup) {
  Build();
  TMetaObjectList* domains = Database->FindChildMetaList(TASADomain::ClassRef());
  ASSERT_NE(domains, nullptr);
  auto* domain = Add<TASADomain>(domains, "qty_type");
  // The CHECK wrapper is removed on load and written again in the definition, so it must appear
  // there just once. column_nulls 'N' becomes NOT NULL, and the default text 0 is written without
  // quotes.
  TOwned<TEngQuery> row =
      Row("'qty_type' AS name, 0 AS is_system_object, 'integer' AS data_type_name, 4 AS column_width, 0 AS "
          "column_scale, 'N' AS column_nulls, '0' AS domain_default, 'CHECK (@qty > 0)' AS check_expression, "
          "'DBA' AS owner");
  domain->LoadFromQuery(row.get(), 1);
  EXPECT_EQ(domain->GetCheckExpression(), "@qty > 0");
  QString text;
  domain->GetDefinition(text);
  // Only the start and the end are compared, so the test does not fix how the name and the base
  // type are written between them.
  EXPECT_TRUE(text.startsWith("CREATE DOMAIN ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n  NOT NULL\r\n  DEFAULT 0\r\n  CHECK (@qty > 0)\r\nGO"))
      << text.toStdString();
  // The statement names the domain class.
  TDBAASAStatementParser parser;
  parser.Parse(text);
  ASSERT_EQ(parser.GetCount(), 1);
  EXPECT_EQ(parser.GetStatement(0)->GetObjectType(), satASADomain);
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TASADomain::ClassRef());
  // A column of the domain's type finds the domain by name.
  TASAField* field = Column(Table, "qty", "qty_type");
  // The same pointer is expected, so the type name leads to the loaded domain itself and not to a
  // copy.
  EXPECT_EQ(field->GetDataType()->FindTypeObject(), domain);
  TVGClassList classes;
  Database->GetUserTypeClassList(&classes);
  EXPECT_GE(classes.IndexOf(TASADomain::ClassRef()), 0);
}

TEST_F(ASASchemaObjectsTest, PublicOptionsTakeOnlyListedNamesAndLiteralValues) {
  Build();
  TMetaObjectList* options = Database->FindChildMetaList(TASAVariable::ClassRef());
  ASSERT_NE(options, nullptr);
  struct Case {
    const char* name;
    const char* value;
    const char* expected;
  } const cases[] = {
      {"wait_for_commit", "On", "set option public.wait_for_commit = On"},
      {"date_format", "YYYY-MM-DD", "set option public.date_format = 'YYYY-MM-DD'"},
      {"login_procedure", "x'; DROP TABLE t; --",
       "set option public.login_procedure = 'x''; DROP TABLE t; --'"},
      {"temp_space_limit_check", "-1", "set option public.temp_space_limit_check = -1"},
  };
  for (const Case& c : cases) {
    auto* option = Add<TASAVariable>(options, c.name);
    // The value's quotes are doubled here only for the SQLite literal, so the option loads the
    // original text and has to do its own escaping when it writes the statement.
    TOwned<TEngQuery> row =
        Row(QStringLiteral("'%1' AS name, 0 AS is_system_object, '%2' AS value")
                .arg(QLatin1String(c.name), QString::fromLatin1(c.value).replace("'", "''")));
    option->LoadFromQuery(row.get(), 1);
    QString text;
    option->GetDefinition(text);
    EXPECT_EQ(text, c.expected);
    // text still holds the SET OPTION statement, so an empty result shows that the drop script
    // clears it.
    option->GetDropScript(text, false);
    EXPECT_TRUE(text.isEmpty());
  }
  // A name the server did not list never reaches a statement.
  auto* typed = Add<TASAVariable>(options, "x = 1; DROP TABLE t", false);
  QString text;
  EXPECT_THROW(typed->GetDefinition(text), EInvalidArgument);
}

TEST_F(ASASchemaObjectsTest, MessagesAreQuotedAndRenumberedByRecreation) {
  Build();
  TMetaObjectList* messages = Database->FindChildMetaList(TASAMessage::ClassRef());
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(dynamic_cast<TASAMessages*>(messages));
  auto* message = Add<TASAMessage>(messages, "20001");
  // SQLite does not treat the backslash as an escape, so the loaded text has one quote and one
  // backslash.
  TOwned<TEngQuery> row =
      Row("'20001' AS name, 0 AS is_system_object, 'Can''t ship C:\\out' AS msg_text, 1 AS msg_uid");
  message->LoadFromQuery(row.get(), 1);
  EXPECT_EQ(message->GetText(), "Can't ship C:\\out");
  EXPECT_EQ(message->GetUserId(), 1);
  QString text;
  message->GetDefinition(text);
  // In the server's literal both characters are doubled: Can't becomes Can''t, and the single
  // backslash before out becomes two.
  EXPECT_EQ(text, "CREATE MESSAGE 20001 AS 'Can''t ship C:\\\\out'\r\nGO");
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satASAMessage) + " 20001"});
  TDBAASAStatementParser parser;
  parser.Parse(text);
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TASAMessage::ClassRef());
  message->ClearChanges();
  message->SetObjectName("20002");
  message->GetRenameScript(text);
  // The DROP must use the saved number 20001 and the CREATE the new one, which is why ClearChanges
  // comes before the new name.
  EXPECT_EQ(text, "DROP MESSAGE 20001\r\nGO\r\n\r\nCREATE MESSAGE 20002 AS 'Can''t ship C:\\\\out'\r\nGO")
      << text.toStdString();
  // The number is written into the statement without quotes, so other text must be refused before
  // any script is made.
  message->SetObjectName("1 AS 'x'; DROP TABLE t");
  EXPECT_THROW(message->GetDefinition(text), EInvalidArgument);
}

TEST_F(ASASchemaObjectsTest, ForeignKeyTypeCheck) {
  Build();
  struct Case {
    const char* ownType;
    int ownSize, ownScale;
    const char* refType;
    int refSize, refScale;
    bool passes;
  } const cases[] = {
      {"integer", 4, 0, "integer", 4, 0, true},
      {"char", 10, 0, "char", 20, 0, false},
      {"numeric", 10, 2, "numeric", 10, 3, false},
      {"varchar", 10, 0, "VARCHAR", 10, 0, false},
  };
  // All cases share the same two tables, so the counter keeps the column names apart: c0 and r0,
  // c1 and r1, and so on.
  int n = 0;
  for (const Case& c : cases) {
    const QString own = QStringLiteral("c%1").arg(n), referenced = QStringLiteral("r%1").arg(n);
    ++n;
    Column(Table, own, c.ownType, c.ownSize, c.ownScale);
    Column(Other, referenced, c.refType, c.refSize, c.refScale);
    auto* key = Add<TASAForeignKey>(Table->GetForeignKeys(), "fk" + own, false);
    key->SetForeignTable(Other);
    key->AddPart(own, referenced);
    TASAForeignKeyChecker checker(key);
    TReports reports;
    checker.SetOnIncompatible(reports.Event());
    // A reference, so it shows the messages that the later call to Check adds.
    const std::vector<QString>& reported = reports.Messages;
    EXPECT_EQ(checker.Check(), c.passes) << c.ownType;
    if (c.passes) {
      EXPECT_TRUE(reported.empty());
    } else {
      // Stops the test here if there is no message, as the next line reads the first one.
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0], "Column " + referenced + " is not the same data type as referencing column " +
                                 own + " in foreign key");
      EXPECT_EQ(checker.GetLastMessage(), reported[0]);
    }
  }
  // Two misfitting parts: two reports, the last message the second one's.
  Column(Table, "x1", "char", 1);
  Column(Table, "x2", "char", 2);
  Column(Other, "y1", "char", 3);
  Column(Other, "y2", "char", 4);
  auto* both = Add<TASAForeignKey>(Table->GetForeignKeys(), "fk_both", false);
  both->SetForeignTable(Other);
  both->AddPart("x1", "y1");
  both->AddPart("x2", "y2");
  TASAForeignKeyChecker checker(both);
  TReports reports;
  checker.SetOnIncompatible(reports.Event());
  // The check must go on past the first misfit, or the second part would go unreported.
  EXPECT_FALSE(checker.Check());
  EXPECT_EQ(reports.Messages.size(), 2u);
  EXPECT_TRUE(checker.GetLastMessage().contains("column x2"));
  // A key without parts passes; a part naming a missing column fails, naming it.
  auto* empty = Add<TASAForeignKey>(Table->GetForeignKeys(), "fk_empty", false);
  empty->SetForeignTable(Other);
  // No event is set on this checker or on the one below, so Check must also work without a
  // handler; the reason then comes from GetLastMessage.
  EXPECT_TRUE(TASAForeignKeyChecker(empty).Check());
  auto* missing = Add<TASAForeignKey>(Table->GetForeignKeys(), "fk_missing", false);
  missing->SetForeignTable(Other);
  missing->AddPart("x1", "gone");
  TASAForeignKeyChecker missingChecker(missing);
  EXPECT_FALSE(missingChecker.Check());
  EXPECT_TRUE(missingChecker.GetLastMessage().contains("gone"));
}

TEST_F(ASASchemaObjectsTest, DependencyRowsFindLoadedObjectsByOID) {
  Build();
  Table->SetOID(3001);
  Other->SetOID(3002);
  TASARefreshDependenciesStrategy strategy(Database.get());
  // ref_oid names the object that depends and dep_oid the one it depends on, which is easy to
  // swap. Both arrive as text and are turned into numbers before the lookup.
  TOwned<TEngQuery> row = Row("'3001' AS ref_oid, '3002' AS dep_oid");
  EXPECT_EQ(strategy.FindDependentObject(row.get()), Table);
  EXPECT_EQ(strategy.FindDependedOnObject(row.get()), Other);
  // Two different failures: 9999 is a valid number that no loaded object has, so the result is
  // null, while x1 is not a number and must raise the conversion error.
  TOwned<TEngQuery> unknown = Row("'9999' AS ref_oid, 'x1' AS dep_oid");
  EXPECT_EQ(strategy.FindDependentObject(unknown.get()), nullptr);
  EXPECT_THROW(strategy.FindDependedOnObject(unknown.get()), EConvertError);
}
