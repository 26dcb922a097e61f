// Saving metadata objects on real servers (a SQLite file and the PostgreSQL test server): a table
// loaded from the catalog is renamed and commented, its apply script runs through the database's
// host and changes the server; a failed save and a cancel bring the loaded name back; and a
// recreate outside a transaction that fails restores the object or says loudly that it could not.

#include "DBACoreEngine.h"
#include "FieldReorderStrategy.h"
#include "MetaTestKind.h"
#include "RealConnections.h"
#include "TestServerKind.h"
#include "uException.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// GetProtocol returns a fixed name whatever the options say. TSQLiteSaveClassManager hands out
// this class, so the server kind rather than the options decides which client library is used.
class TSQLiteSaveConnection : public TZeosConnection {
  VG_CLASS(TSQLiteSaveConnection, TZeosConnection)
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("sqlite-3"); }
};

// The PostgreSQL counterpart, handed out by TPgSaveClassManager.
class TPgSaveConnection : public TZeosConnection {
  VG_CLASS(TPgSaveConnection, TZeosConnection)
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("postgresql-8"); }
};

// A table that names itself TABLE in its statements; a test decides whether it must be recreated
// to change, whether its DDL runs in a transaction, and its definition.
class TSaveTestTable : public TMetaTestTable {
  // The three members at the end are switches that a test sets on a single object. With their
  // defaults the table is changed in place and the base class decides about the transaction.
  VG_OBJECT(TSaveTestTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  // The text comes from the member, not from the server, so a test can change an object's
  // definition, or give it a broken one, without running anything.
  void GetDefinition(QString& text) override { text = Definition; }
  bool NeedsRecreate() override { return Recreate; }
  // The flag can only switch transactions off: with Transactional true the answer is still the
  // base class's.
  bool UseTransaction() override { return Transactional && TMetaTestTable::UseTransaction(); }
  // Tables keep no CREATE text of their own; this one stands for an object kind that does.
  bool ConserveDefinition() override { return TMetaObject::ConserveDefinition(); }

  QString Definition;
  bool Recreate = false;
  bool Transactional = true;
};

// Renames tables with ALTER TABLE ... RENAME TO. Its tables live in the test schema on PostgreSQL;
// on SQLite, which has no comments, comments are kept in a table of their own.
class TSaveTestDatabase : public TMetaTestDatabase {
  // Lets the same tests run on both engines: the overrides below differ only in the schema prefix
  // and in how a comment is stored.
  VG_OBJECT(TSaveTestDatabase, TMetaTestDatabase)
 public:
  // Every table the list creates from the catalog is then a TSaveTestTable, which the unchecked
  // cast in MetaSave::Table() relies on.
  explicit TSaveTestDatabase(TVGObject* parent = nullptr) : TMetaTestDatabase(parent) {
    GetTables()->SetItemClass(TSaveTestTable::ClassRef());
  }
  // The schema is put before the text the base class built, and only when a qualified name is
  // asked for. On SQLite the schema is empty, so the name stays bare.
  void GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) override {
    TMetaTestDatabase::GetObjectSQLName(object, qualified, text);
    if (qualified && !GetSchema().isEmpty()) text = QuoteIdentifier(GetSchema()) + "." + text;
  }
  // Two sources of the name are at work: GetObjectSQLName still gives the name known to the
  // server, while GetName gives the new one. For t1 renamed to t2 this yields "ALTER TABLE t1
  // RENAME TO t2;". The new name carries no schema, because RENAME TO takes a bare name.
  void BuildRenameStatement(TMetaObject* object, QString& text) override {
    QString name;
    GetObjectSQLName(object, true, name);
    text = QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(name, QuoteIdentifier(object->GetName()));
  }
  // The comment is stored under the new name, so the statement belongs after the rename. ON
  // CONFLICT needs the primary key on object_comments.object that SetUp creates; with it a second
  // comment replaces the first. The quotes around the values are part of the template, and
  // QuoteStringLiteral only doubles the inner ones.
  void BuildCommentStatement(TMetaObject* object, QString& text) override {
    if (GetEngine() == PostgreSQL) return TMetaTestDatabase::BuildCommentStatement(object, text);
    text = QStringLiteral(
               "INSERT INTO object_comments (object, comment) VALUES ('%1', '%2')\r\n"
               "  ON CONFLICT (object) DO UPDATE SET comment = excluded.comment;")
               .arg(QuoteStringLiteral(object->GetName()), QuoteStringLiteral(object->GetComment()));
  }
};

// Chooses the classes for the SQLite runs: the connection with the fixed protocol, and the
// database and table classes of this test.
class TSQLiteSaveClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TSQLiteSaveConnection>();
    }
    TVGObjectClass GetDatabaseClass() const override { return TSaveTestDatabase::ClassRef(); }
    TVGObjectClass GetTableClass() const override { return TSaveTestTable::ClassRef(); }
  };
  VG_CLASS_MANAGER(TSQLiteSaveClassManager, TMetaTestClassManager)
};

// Replaces only the connection class; the database and table classes are inherited from the SQLite
// manager.
class TPgSaveClassManager : public TSQLiteSaveClassManager {
 public:
  struct TClassMethods : TSQLiteSaveClassManager::TClassMethods {
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TPgSaveConnection>();
    }
  };
  VG_CLASS_MANAGER(TPgSaveClassManager, TSQLiteSaveClassManager)
};

class MetaSave : public ::testing::TestWithParam<TMetaTestDatabase::TEngine> {
 protected:
  // The order matters: the server kind is put in place before the database is made, and the tables
  // exist before RefreshAll loads them. A skip leaves FKind and FDatabase null, and TearDown still
  // runs then, which is why it checks its pointers.
  void SetUp() override {
    const bool sqlite = GetParam() == TMetaTestDatabase::SQLite;
    if (sqlite) {
      ASSERT_TRUE(FDir.isValid());
      FConnection = ConnectSQLiteFile(FDir.filePath("save.db"));
      FConnection->ExecSQL("CREATE TABLE object_comments (object TEXT PRIMARY KEY, comment TEXT)");
    } else {
      FConnection = ConnectPostgreSQL();
      if (!FConnection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
      // Id128 gives plain hex digits without braces or hyphens, so the first 12 make a lower-case
      // schema name that needs no quotes, and runs sharing one server do not collide.
      FSchema = "m1change_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
      FConnection->ExecSQL("CREATE SCHEMA " + FSchema);
    }
    FKind = std::make_unique<TCurrentServerKind>(sqlite ? TSQLiteSaveClassManager::ClassRef()
                                                        : TPgSaveClassManager::ClassRef());
    FDatabase = MakeOwned<TSaveTestDatabase>();
    FDatabase->SetObjectName("db");
    FDatabase->SetConnection(FConnection.get(), GetParam(), FSchema);
    // The host runs the scripts on a connection of its own to the same database.
    TConnectionOptions* options = FDatabase->GetHost()->GetConnectionOptions();
    if (sqlite) {
      options->SetDatabase(FDir.filePath("save.db"));
    } else {
      SetPostgreSQLTestOptions(options);
    }
    // t1 and t3 exist while t2 and t4 are free, so a rename to t2 can succeed and one from t3 to
    // t1 must fail.
    FConnection->ExecSQL("CREATE TABLE " + Qualified("t1") + " (a integer)");
    FConnection->ExecSQL("CREATE TABLE " + Qualified("t3") + " (a integer)");
    FDatabase->GetTables()->RefreshAll();
  }
  // The host disconnects first, since a transaction left open on its connection could hold locks
  // that make DROP SCHEMA wait. The database goes before the server kind it was made under, the
  // reverse of SetUp.
  void TearDown() override {
    if (FDatabase && FDatabase->GetHost()) FDatabase->GetHost()->Disconnect();
    FDatabase.reset();
    FKind.reset();
    if (FConnection && !FSchema.isEmpty()) FConnection->ExecSQL("DROP SCHEMA " + FSchema + " CASCADE");
  }
  QString Qualified(const QString& name) { return FSchema.isEmpty() ? name : FSchema + "." + name; }
  // The tables as the catalog lists them now.
  QStringList ServerTables() {
    // This refreshes the model's own list, so an object whose table is gone from the server may be
    // freed here. Checks on a pointer got from Table() belong before this call.
    FDatabase->GetTables()->ResetRefreshTime(false);
    FDatabase->GetTables()->RefreshAll();
    QStringList names;
    for (int i = 0; i < FDatabase->GetTables()->GetCount(); ++i)
      names << FDatabase->GetTables()->GetItem(i)->GetName();
    // The helper table exists only on SQLite; without it both engines can be compared with the
    // same list.
    names.removeAll("object_comments");
    return names;
  }
  // A table without a comment gives an empty text on both engines, though SQLite finds no row and
  // PostgreSQL returns NULL. On PostgreSQL the regclass cast also fails if the table does not
  // exist.
  QString ServerComment(const QString& table) {
    QString value;
    if (GetParam() == TMetaTestDatabase::SQLite)
      FConnection->GetSingleValue("SELECT comment FROM object_comments WHERE object = '" + table + "'",
                                  value);
    else
      FConnection->GetSingleValue("SELECT obj_description('" + Qualified(table) + "'::regclass, 'pg_class')",
                                  value);
    return value;
  }
  // The cast is unchecked and holds because TSaveTestDatabase sets the item class. A null for an
  // unknown name stays null, so callers assert on it.
  TSaveTestTable* Table(const QString& name) {
    return static_cast<TSaveTestTable*>(FDatabase->FindTable(name));
  }
  bool IsSQLite() const { return GetParam() == TMetaTestDatabase::SQLite; }

  // Declared first and therefore destroyed last: the folder with save.db is removed only after the
  // connection to that file is gone.
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  QString FSchema;
  std::unique_ptr<TCurrentServerKind> FKind;
  TOwned<TSaveTestDatabase> FDatabase;
};

TEST_P(MetaSave, RenameAndCommentRunInOrderAndChangeTheServer) {
  TSaveTestTable* table = Table("t1");
  ASSERT_NE(table, nullptr);
  table->SetObjectName("t2");
  table->SetComment("it's renamed");
  QString script;
  // This only builds the text and leaves the server alone, so SaveChanges below still finds t1 to
  // rename.
  table->GetApplyScript(script);
  // Lower-case names need no quotes on either server.
  const QString schema = FSchema.isEmpty() ? QString() : FSchema + ".";
  const QString comment =
      IsSQLite() ? QString(
                       "INSERT INTO object_comments (object, comment) VALUES ('t2', 'it''s renamed')\r\n"
                       "  ON CONFLICT (object) DO UPDATE SET comment = excluded.comment;")
                 : QString("COMMENT ON TABLE " + schema + "t2\r\n  IS 'it''s renamed';");
  // The rename must stand first because the comment statement already addresses t2. A blank line
  // separates the two statements.
  EXPECT_EQ(script, "ALTER TABLE " + schema + "t1 RENAME TO t2;\r\n\r\n" + comment);

  ASSERT_TRUE(table->SaveChanges(false));
  EXPECT_FALSE(table->IsModified());
  EXPECT_EQ(table->GetName(), "t2");
  EXPECT_EQ(ServerTables(), QStringList({"t2", "t3"}));
  EXPECT_EQ(ServerComment("t2"), "it's renamed");
}

TEST_P(MetaSave, CancelAndAFailedSaveBringBackTheLoadedName) {
  TSaveTestTable* table = Table("t3");
  ASSERT_NE(table, nullptr);
  table->SetObjectName("t4");
  // Nothing has been sent yet, so cancelling only has to put the loaded name back in the object.
  table->CancelChanges();
  EXPECT_EQ(table->GetName(), "t3");
  EXPECT_FALSE(table->IsModified());

  // t1 exists: the rename fails on the server, and the object shows the server's state again.
  table->SetObjectName("t1");
  table->SetComment("lost");
  // The script stops at the rename, so t3 must keep both its name and its empty comment on the
  // server.
  EXPECT_THROW(table->SaveChanges(false), Exception);
  EXPECT_EQ(table->GetName(), "t3");
  EXPECT_FALSE(table->IsModified());
  // The saving state has to end even when the exception leaves SaveChanges, or the object would
  // look busy from then on.
  EXPECT_FALSE(table->IsSaving());
  EXPECT_EQ(ServerTables(), QStringList({"t1", "t3"}));
  EXPECT_EQ(ServerComment("t3"), "");
}

// FConnection has been open since SetUp, yet the style starts out plain: it follows the host's own
// connection. The display object is fetched once and asked three times, so it has to compute the
// style from the current state.
TEST_P(MetaSave, ADatabaseIsDrawnBoldWhileConnected) {
  TVGDisplayProperties* display = FDatabase->GetDisplayProperties();
  EXPECT_EQ(display->GetFontStyle(), TFontStyles());
  FDatabase->GetHost()->Connect();
  EXPECT_EQ(display->GetFontStyle(), TFontStyles(fsBold));
  FDatabase->GetHost()->Disconnect();
  EXPECT_EQ(display->GetFontStyle(), TFontStyles());
}

// The lambda names the runs, so a test ends in /SQLite or /PostgreSQL instead of /0 or /1.
INSTANTIATE_TEST_SUITE_P(Engines, MetaSave,
                         ::testing::Values(TMetaTestDatabase::SQLite, TMetaTestDatabase::PostgreSQL),
                         [](const auto& info) {
                           return info.param == TMetaTestDatabase::SQLite ? std::string("SQLite")
                                                                          : std::string("PostgreSQL");
                         });

// A recreate outside a transaction on SQLite: the DROP is committed before the CREATE runs.
class MetaUnsafeRecreate : public MetaSave {
 protected:
  // Both switches are needed for an unsafe recreate: the object must be dropped and created again,
  // and no transaction can take the DROP back.
  void SetUp() override {
    MetaSave::SetUp();
    Recreated = Table("t1");
    ASSERT_NE(Recreated, nullptr);
    Recreated->Recreate = true;
    Recreated->Transactional = false;
  }
  // The definition kept from a full refresh, then a change that needs the broken definition.
  void Change(const QString& kept, const QString& changed) {
    // The kept text has to be set before RefreshFully, which is when the object conserves it.
    // Setting Definition afterwards changes what the save will run but not the conserved copy, and
    // Changed() marks the object as modified.
    Recreated->Definition = kept;
    Recreated->RefreshFully();
    ASSERT_EQ(Recreated->GetConservedDefinition(), kept);
    Recreated->Definition = changed;
    Recreated->Changed();
    ASSERT_TRUE(Recreated->IsUnsafeRecreate());
  }
  TSaveTestTable* Recreated = nullptr;
};

TEST_P(MetaUnsafeRecreate, AFailedRecreateRestoresTheObject) {
  // The kept text is valid and the new one has a stray comma. The DROP succeeds, the new CREATE
  // fails, the kept CREATE then runs, and the caller gets an error that does not speak of a failed
  // restore.
  Change("CREATE TABLE t1 (a integer);", "CREATE TABLE t1 (a integer,);");
  try {
    Recreated->SaveChanges(false);
    FAIL() << "the broken CREATE must fail";
  } catch (const Exception& error) {
    EXPECT_FALSE(error.Message().contains("could not be restored")) << error.Message().toStdString();
  }
  EXPECT_EQ(ServerTables(), QStringList({"t1", "t3"})) << "dropped and created again as it was";
}

TEST_P(MetaUnsafeRecreate, ARestoreThatFailsTooIsReportedWithTheDefinition) {
  // Both texts are broken but differ in their commas: two in the kept one, one in the new. Finding
  // ",,);" in the message therefore proves that it quotes the kept definition. Conserving a broken
  // text works because the refresh never runs it.
  Change("CREATE TABLE t1 (a integer,,);", "CREATE TABLE t1 (a integer,);");
  try {
    Recreated->SaveChanges(false);
    FAIL() << "the broken CREATE must fail";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains("could not be restored")) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains("TABLE t1")) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains("CREATE TABLE t1 (a integer,,);")) << error.Message().toStdString();
  }
  // The DROP was committed and neither CREATE worked, so t1 is really gone and the message holds
  // the only copy of its definition.
  EXPECT_EQ(ServerTables(), QStringList({"t3"}));
}

TEST_P(MetaUnsafeRecreate, WithoutAKeptDefinitionNothingRuns) {
  // This definition is valid SQL, so the error can only come from the check made before the start.
  // That t1 is still listed at the end shows that the DROP did not run either.
  Recreated->Definition = "CREATE TABLE t1 (b integer);";
  Recreated->Changed();
  ASSERT_TRUE(Recreated->GetConservedDefinition().isEmpty()) << "a list refresh keeps no definition";
  try {
    Recreated->SaveChanges(false);
    FAIL() << "an unsafe recreate without a kept definition must not start";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().startsWith("Unsafe recreating cannot be run"))
        << error.Message().toStdString();
  }
  EXPECT_EQ(ServerTables(), QStringList({"t1", "t3"}));
}

// A derived fixture does not inherit the instantiation of MetaSave and needs its own. The
// definitions in these tests name t1 without a schema, which suits SQLite only.
INSTANTIATE_TEST_SUITE_P(Engines, MetaUnsafeRecreate, ::testing::Values(TMetaTestDatabase::SQLite),
                         [](const auto&) { return std::string("SQLite"); });

// ---------------------------------------------------------------------------------------------------
// Moving fields on the server

// Each move becomes a row of the table "moves", so the test sees which statements ran.
class TLoggingFieldReorderStrategy : public TFieldReorderStrategy {
  VG_CLASS(TLoggingFieldReorderStrategy, TFieldReorderStrategy)
 public:
  using TFieldReorderStrategy::TFieldReorderStrategy;
  // The index is the field's target position, counted from 0. Nothing is really moved, so the
  // column order on the server stays a, b, c.
  void GetMoveFieldScript(TCoreObject* field, const QStringList&, QString& text, int index) override {
    text = QStringLiteral("INSERT INTO moves VALUES ('%1', %2);")
               .arg(static_cast<TVGObject*>(field)->GetName())
               .arg(index);
  }
};

class MetaFieldReorder : public MetaSave {
 protected:
  void SetUp() override {
    MetaSave::SetUp();
    FConnection->ExecSQL("CREATE TABLE moves (field TEXT, position INTEGER)");
    FConnection->ExecSQL("CREATE TABLE t5 (a integer, b integer, c integer)");
    // The refresh must include the children: a refresh of the list alone would leave the field
    // list of t5 empty, and a reorder needs its three fields.
    FDatabase->GetTables()->Refresh(rfList | rfChildren, TMetadataFilter());
    ASSERT_NE(Table("t5"), nullptr);
    Fields = Table("t5")->GetFields();
    ASSERT_NE(Fields, nullptr);
    ASSERT_EQ(Fields->GetCount(), 3);
  }
  QString Moves() {
    QString text;
    // group_concat returns NULL when there are no rows, which arrives as an empty text, so an
    // empty result means that no move ran.
    FConnection->GetSingleValue("SELECT group_concat(field || ':' || position, ' ') FROM moves", text);
    return text;
  }
  TMetaTestFields* Fields = nullptr;
};

TEST_P(MetaFieldReorder, OneStatementPerMoveRunInOneBatchThenTheListReloads) {
  TLoggingFieldReorderStrategy strategy(Fields);
  const qint64 stamp = Fields->GetRefreshStamp();
  // Moving c from position 2 to 0 already gives c, a, b. The other two then stand where they
  // belong, so one statement is enough.
  ExecuteReorder(&strategy, {"c", "a", "b"});
  EXPECT_EQ(strategy.GetScript(), "INSERT INTO moves VALUES ('c', 0);");
  EXPECT_EQ(Moves(), "c:0");
  EXPECT_NE(Fields->GetRefreshStamp(), stamp) << "reloaded";
  EXPECT_EQ(Fields->GetCount(), 3);
}

TEST_P(MetaFieldReorder, TheSameOrderRunsNothing) {
  TLoggingFieldReorderStrategy strategy(Fields);
  // The stamp is the witness here: with no move to run, the list must not be reloaded either.
  const qint64 stamp = Fields->GetRefreshStamp();
  ExecuteReorder(&strategy, {"a", "b", "c"});
  EXPECT_TRUE(strategy.GetScript().isEmpty());
  EXPECT_EQ(Moves(), "");
  EXPECT_EQ(Fields->GetRefreshStamp(), stamp);
}

TEST_P(MetaFieldReorder, AReorderThatFailsHalfWayRunsNoneOfItsStatements) {
  TLoggingFieldReorderStrategy strategy(Fields);
  // c is handled first and its statement collected; then x is not found in the list and the error
  // is thrown. Statements run only once all moves are worked out, so even the one for c stays
  // unrun.
  EXPECT_THROW(ExecuteReorder(&strategy, {"c", "x", "b"}), EListError);
  EXPECT_EQ(strategy.GetScript(), "INSERT INTO moves VALUES ('c', 0);") << "collected before the error";
  EXPECT_EQ(Moves(), "") << "but not run";
}

TEST_P(MetaFieldReorder, AFailingBatchReachesTheCallerAndTheListIsNotReloaded) {
  TLoggingFieldReorderStrategy strategy(Fields);
  // Every statement of the strategy writes to this table, so without it the batch fails whichever
  // moves are chosen.
  FConnection->ExecSQL("DROP TABLE moves");
  const qint64 stamp = Fields->GetRefreshStamp();
  EXPECT_THROW(ExecuteReorder(&strategy, {"b", "c", "a"}), Exception);
  EXPECT_EQ(Fields->GetRefreshStamp(), stamp);
}

// SQLite only, since the fixture creates its tables without a schema and reads the moves with
// group_concat.
INSTANTIATE_TEST_SUITE_P(Engines, MetaFieldReorder, ::testing::Values(TMetaTestDatabase::SQLite),
                         [](const auto&) { return std::string("SQLite"); });

}  // namespace
