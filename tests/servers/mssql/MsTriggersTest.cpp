// MS SQL triggers: the statements of table, view and DDL triggers (CREATE and ALTER TRIGGER with
// their options, the state statements of 2000 and of 2005 and later, DROP TRIGGER ON ALL SERVER),
// and the loading of recorded catalog rows (tests/fixtures/mssql/triggers.sql): bodies cut after
// the header's AS, stored texts the header grammar cannot read kept whole, encrypted triggers that
// refuse to send their placeholder, and DDL events by name, an unknown one kept as its number.
// Every script is split at GO and classified, and each CREATE or ALTER head is read back by the
// head grammar to the same name, target and events.

#include "DBACoreEngine.h"
#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MetaParser.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLClrTriggers.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLQueryManager.h"
#include "MsSQLTables.h"
#include "MsSQLTriggers.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uVersion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kFixture = QStringLiteral("mssql/triggers.sql");

// The statements of a script at its GO lines, each with the operation the module's parser gives.
QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    operations << operation;
  }
  return operations;
}

// The statements of a script, cut at its GO lines.
QStringList Statements(const QString& script) {
  QStringList statements;
  for (const QString& part : script.split(u"\r\nGO"_s)) {
    const QString statement = part.trimmed();
    if (!statement.isEmpty()) statements << statement;
  }
  return statements;
}

// What the head grammar reads from a CREATE or ALTER TRIGGER statement.
struct THead {
  QString Name;
  QString Target;
  QStringList Events;
  QString Timing;
  bool Encryption = false;
  bool NotForReplication = false;
};

THead ReadHead(const QString& statement) {
  TMetaParser parser;
  EXPECT_TRUE(parser.LoadGrammar(u"CREATETRIGGER_GRAMMAR"_s));
  parser.SetTrimReductions(false);
  std::unique_ptr<TMetaReduction> root = parser.ParseText(statement);
  THead head;
  QStringList names;
  std::function<void(const TMetaReduction*)> visit = [&](const TMetaReduction* reduction) {
    if (reduction->Rule() == u"<Full Object Name>"_s || reduction->Rule() == u"<Trigger scope>"_s)
      names << reduction->SourceText(statement);
    if (reduction->Rule() == u"<Type>"_s) head.Events << reduction->SourceText(statement);
    if (reduction->Rule() == u"<For>"_s) head.Timing = reduction->SourceText(statement);
    if (reduction->Rule() == u"<Not for repl>"_s) head.NotForReplication = true;
    if (reduction->Rule() == u"<With Option>"_s &&
        reduction->SourceText(statement).compare(u"ENCRYPTION"_s, Qt::CaseInsensitive) == 0)
      head.Encryption = true;
    for (const TMetaToken& token : reduction->Tokens())
      if (token.Reduction) visit(token.Reduction.get());
  };
  visit(root.get());
  if (!names.isEmpty()) head.Name = names.value(0);
  head.Target = names.value(1);
  return head;
}

// The fixture select with its columns retyped where the server's expression has a type of its own.
TRecordedResult Rows(const QString& select, const std::map<QString, QString>& types = {}) {
  TRecordedResult result = TRecordedFixture::Get(kFixture).Select(select);
  for (TRecordedColumn& column : result.Columns)
    if (const auto it = types.find(column.Name); it != types.end())
      column = RecordedColumn(column.Name, it->second, true);
  return result;
}

// A child of the list of that class under the parent, not new.
TMetaObject* Add(TMetaObject* parent, TVGObjectClass cls, const QString& name) {
  TMetaObjectList* list = parent->FindChildMetaList(cls);
  EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
  if (!list) return nullptr;
  auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
  object->SetObjectName(name);
  object->CreateChildLists();
  object->SetNew(false);
  return object;
}

// A column the server computes, its value made from each row.
void AddComputed(TRecordedResult& result, const char* name, const char* type,
                 const std::function<QVariant(const std::vector<QVariant>&)>& value) {
  for (auto& row : result.Rows) row.push_back(value(row));
  result.Columns.push_back(RecordedColumn(QString::fromLatin1(name), QString::fromLatin1(type), true));
}

// The position of a column of the result.
size_t At(const TRecordedResult& result, const char* name) {
  for (size_t i = 0; i < result.Columns.size(); ++i)
    if (result.Columns[i].Name == QLatin1String(name)) return i;
  ADD_FAILURE() << name;
  return 0;
}

// encrypted: the server's CAST(CASE WHEN definition IS NULL THEN 1 ELSE 0 END AS bit).
void AddEncrypted(TRecordedResult& result) {
  const size_t definition = At(result, "definition");
  AddComputed(result, "encrypted", "bit",
              [definition](const auto& row) { return qint64(row[definition].isNull()); });
}

// ---------------------------------------------------------------------------------------------------
// Statements

class MsTriggerScripts : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    Owned.clear();
    SetCurrentClassManager(nullptr);
  }
  // A database of the major version with dbo.T and the view dbo.v.
  TMsDataBase* NewDatabase(int major) {
    Owned.push_back(Manager->ClassMethods()->CreateDatabase());
    auto* db = dynamic_cast<TMsDataBase*>(Owned.back().get());
    EXPECT_NE(db, nullptr);
    db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    auto* schema = static_cast<TMetaObject*>(db->GetNameSpaces()->AddNew());
    schema->SetObjectName(u"dbo"_s);
    schema->CreateChildLists();
    schema->SetNew(false);
    Table = Add(schema, Manager->ClassMethods()->GetTableClass(), u"T"_s);
    View = Add(schema, Manager->ClassMethods()->GetViewClass(), u"v"_s);
    return db;
  }
  // A loaded (not new) trigger of the table or view with the body, on INSERT.
  TMsTrigger* Trigger(TMetaObject* parent, const QString& name, const QString& body = u"PRINT 'fired'"_s) {
    auto* trigger = dynamic_cast<TMsTrigger*>(Add(parent, TMsTrigger::ClassRef(), name));
    EXPECT_NE(trigger, nullptr);
    trigger->SetBody(body);
    trigger->ClearChanges();
    return trigger;
  }
  static QString Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::vector<TOwned<TMetaDatabase>> Owned;
  TMetaObject* Table = nullptr;
  TMetaObject* View = nullptr;
};

// Disabling trg of dbo.T: on 2000 through ALTER TABLE with the trigger's own name, from 2005 with
// the commented DISABLE TRIGGER naming the trigger under its schema; enabling alike.
TEST_F(MsTriggerScripts, StateLinesOf2000And2005) {
  struct TCase {
    int Major;
    bool Enable;
    const char* Script;
  };
  const TCase cases[] = {
      {8, false, "ALTER TABLE [dbo].[T]\r\n  DISABLE TRIGGER [trg]\r\nGO"},
      {8, true, "ALTER TABLE [dbo].[T]\r\n  ENABLE TRIGGER [trg]\r\nGO"},
      {9, false, "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg]\r\n  ON [dbo].[T]\r\nGO"},
      {10, true, "--Changing trigger state\r\nENABLE TRIGGER [dbo].[trg]\r\n  ON [dbo].[T]\r\nGO"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Major);
    NewDatabase(c.Major);
    TMsTrigger* trigger = Trigger(Table, u"trg"_s);
    if (c.Enable) {
      trigger->SetActive(false);
      trigger->ClearChanges();
    }
    trigger->SetActive(c.Enable);
    EXPECT_EQ(Alter(trigger), QString::fromUtf8(c.Script));
  }
  // A view's trigger on 2000 has no statement of its state: the state cannot change there.
  NewDatabase(8);
  TMsTrigger* onView = Trigger(View, u"trg_v"_s);
  EXPECT_TRUE(onView->GetProperties()->GetEnableScript(false).isEmpty());
}

// A new trigger: CREATE TRIGGER with its options and events; disabled right after when inactive;
// before 2000 the timing is FOR.
TEST_F(MsTriggerScripts, CreateScriptsReadBackByTheHeadGrammar) {
  NewDatabase(10);
  auto* trigger = dynamic_cast<TMsTrigger*>(
      static_cast<TVGObject*>(Table->FindChildMetaList(TMsTrigger::ClassRef())->AddNew()));
  ASSERT_NE(trigger, nullptr);
  trigger->SetObjectName(u"trg ]audit"_s);
  EXPECT_EQ(Definition(trigger),
            "CREATE TRIGGER [dbo].[trg ]]audit] ON [dbo].[T]\r\nAFTER INSERT\r\nAS\r\n"
            "SELECT 1 /* Insert real trigger body */\r\nGO");
  trigger->SetEvents(TTriggerEvents((1u << teInsert) | (1u << teDelete)));
  trigger->SetNotForReplication(true);
  trigger->GetExecContext()->SetPrincipalId(cMsExecAsOwner);
  trigger->SetBody(u"INSERT INTO dbo.log (what) VALUES ('C:\\')"_s);
  trigger->SetActive(false);
  const QString script = Definition(trigger);
  EXPECT_EQ(
      script,
      "CREATE TRIGGER [dbo].[trg ]]audit] ON [dbo].[T]\r\nWITH EXEC AS OWNER\r\nAFTER INSERT, DELETE\r\n"
      "NOT FOR REPLICATION\r\nAS\r\nINSERT INTO dbo.log (what) VALUES ('C:\\')\r\nGO\r\n\r\n"
      "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg ]]audit]\r\n  ON [dbo].[T]\r\nGO");
  // The DISABLE TRIGGER statement is one the module's parser does not classify.
  EXPECT_EQ(Classified(script), (QStringList{"Create", ""}));
  const THead head = ReadHead(Statements(script).at(0));
  EXPECT_EQ(head.Name, "[dbo].[trg ]]audit]");
  EXPECT_EQ(head.Target, "[dbo].[T]");
  EXPECT_EQ(head.Timing, "AFTER");
  EXPECT_EQ(head.Events, (QStringList{"INSERT", "DELETE"}));
  EXPECT_TRUE(head.NotForReplication);

  // 7.0 knows FOR only, and no EXECUTE AS (its principal is not written).
  NewDatabase(7);
  TMsTrigger* old = Trigger(Table, u"trg7"_s);
  old->GetExecContext()->SetPrincipalId(cMsExecAsOwner);
  EXPECT_EQ(old->GetProperties()->GetOptionsClause(), "FOR INSERT");
}

// One ALTER TRIGGER covers a body and a property change; the state statement follows it; an
// inactive trigger whose body alone changed is disabled again after the ALTER, which enables it.
TEST_F(MsTriggerScripts, AlterThenState) {
  NewDatabase(10);
  TMsTrigger* trigger = Trigger(Table, u"trg"_s);
  trigger->SetBody(u"PRINT 'new'"_s);
  trigger->SetNotForReplication(true);
  trigger->SetActive(false);
  const QString both = Alter(trigger);
  EXPECT_EQ(both,
            "ALTER TRIGGER [dbo].[trg] ON [dbo].[T]\r\nAFTER INSERT\r\nNOT FOR REPLICATION\r\nAS\r\nPRINT "
            "'new'\r\nGO"
            "\r\n\r\n--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg]\r\n  ON [dbo].[T]\r\nGO");
  EXPECT_EQ(Classified(both), (QStringList{"Alter", ""}));
  EXPECT_EQ(ReadHead(Statements(both).at(0)).Events, QStringList{"INSERT"});

  TMsTrigger* inactive = Trigger(Table, u"trg_off"_s);
  inactive->SetActive(false);
  inactive->ClearChanges();
  inactive->SetBody(u"PRINT 'again'"_s);
  EXPECT_EQ(Alter(inactive),
            "ALTER TRIGGER [dbo].[trg_off] ON [dbo].[T]\r\nAFTER INSERT\r\nAS\r\nPRINT 'again'\r\nGO\r\n\r\n"
            "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_off]\r\n  ON [dbo].[T]\r\nGO");
  // The state changed before the body: the ALTER still comes first, the state statement after it.
  TMsTrigger* first = Trigger(Table, u"trg_first"_s);
  first->SetActive(false);
  first->SetBody(u"PRINT 'later'"_s);
  EXPECT_EQ(
      Alter(first),
      "ALTER TRIGGER [dbo].[trg_first] ON [dbo].[T]\r\nAFTER INSERT\r\nAS\r\nPRINT 'later'\r\nGO\r\n\r\n"
      "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_first]\r\n  ON [dbo].[T]\r\nGO");
  // A rename sends the body again under the new name.
  TMsTrigger* renamed = Trigger(Table, u"trg_old"_s);
  renamed->SetObjectName(u"trg_new"_s);
  EXPECT_TRUE(renamed->HasChangeDetail(mdBody));
}

// The options clause: encryption and EXECUTE AS joined by a comma without blank; EXECUTE AS alone
// without a leading comma; the timing of the trigger type.
TEST_F(MsTriggerScripts, OptionsClause) {
  NewDatabase(10);
  TMsTrigger* trigger = Trigger(Table, u"trg"_s);
  trigger->SetEncrypted(true);
  trigger->GetExecContext()->SetPrincipalId(cMsExecAsOwner);
  trigger->SetEvents(TTriggerEvents((1u << teInsert) | (1u << teUpdate)));
  EXPECT_EQ(trigger->GetProperties()->GetOptionsClause(),
            "WITH ENCRYPTION,EXEC AS OWNER\r\nAFTER INSERT, UPDATE");
  const QString alter = Alter(trigger);
  EXPECT_TRUE(
      alter.startsWith(u"ALTER TRIGGER [dbo].[trg] ON [dbo].[T]\r\nWITH ENCRYPTION,EXEC AS OWNER\r\n"_s))
      << alter.toStdString();
  EXPECT_TRUE(ReadHead(Statements(alter).at(0)).Encryption);
  trigger->SetEncrypted(false);
  EXPECT_EQ(trigger->GetProperties()->GetOptionsClause(), "WITH EXEC AS OWNER\r\nAFTER INSERT, UPDATE");
  trigger->GetExecContext()->SetPrincipalId(cMsExecAsCaller);
  trigger->GetTriggerType()->SetStateClass(TInsteadOfTriggerTypeState::ClassRef());
  trigger->SetWithAppend(true);
  EXPECT_EQ(trigger->GetProperties()->GetOptionsClause(), "INSTEAD OF INSERT, UPDATE\r\nWITH APPEND");
}

// A view's trigger offers INSTEAD OF only, a table's AFTER and INSTEAD OF; neither BEFORE.
TEST_F(MsTriggerScripts, TimingsOfTableAndViewTriggers) {
  NewDatabase(10);
  QStringList captions;
  Trigger(View, u"trg_v"_s)->GetTimingCaptions(captions);
  EXPECT_EQ(captions, QStringList{"Instead of"});
  Trigger(Table, u"trg_t"_s)->GetTimingCaptions(captions);
  EXPECT_EQ(captions, (QStringList{"After", "Instead of"}));
}

// DDL triggers: ON DATABASE with AFTER and the events, five events wrapping after the third under
// the first event, the drop of a server trigger ON ALL SERVER.
TEST_F(MsTriggerScripts, DDLTriggerScripts) {
  TMsDataBase* db = NewDatabase(10);
  auto trigger = MakeOwned<TMsSystemTrigger>(db);
  trigger->SetObjectName(u"trg"_s);
  TMsDDLEventSet events;
  events.set(size_t(MsDDLEvents.indexOf(u"CREATE_TABLE"_s)));
  events.set(size_t(MsDDLEvents.indexOf(u"ALTER_TABLE"_s)));
  trigger->SetEvents(events);
  trigger->SetBody(u"PRINT 'table changed'"_s);
  const QString script = Definition(trigger.get());
  EXPECT_EQ(
      script,
      "CREATE TRIGGER [trg] ON DATABASE\r\nAFTER CREATE_TABLE, ALTER_TABLE\r\nAS\r\nPRINT 'table changed'\r\n"
      "GO");
  EXPECT_EQ(Classified(script), QStringList{"Create"});
  THead head = ReadHead(Statements(script).at(0));
  EXPECT_EQ(head.Name, "[trg]");
  EXPECT_EQ(head.Target, "DATABASE");
  EXPECT_EQ(head.Events, (QStringList{"CREATE_TABLE", "ALTER_TABLE"}));

  for (const char* name : {"DROP_TABLE", "CREATE_VIEW", "DROP_VIEW"})
    events.set(size_t(MsDDLEvents.indexOf(QString::fromLatin1(name))));
  trigger->SetEvents(events);
  // Event order is list order: the view events come after the table events there.
  EXPECT_EQ(trigger->GetFlaggedEventsText(),
            "CREATE_TABLE, ALTER_TABLE, DROP_TABLE, \r\n      CREATE_VIEW, DROP_VIEW");
  head = ReadHead(Statements(Definition(trigger.get())).at(0));
  EXPECT_EQ(head.Events.size(), 5);

  auto server = MakeOwned<TMetaServer>();
  auto onServer = MakeOwned<TMsSystemTrigger>(server.get());
  onServer->SetObjectName(u"trg"_s);
  QString drop;
  onServer->GetDropScript(drop, false);
  EXPECT_EQ(drop, "DROP TRIGGER [trg]\r\n  ON ALL SERVER\r\nGO");
  EXPECT_EQ(Classified(drop), QStringList{"Drop"});
  trigger->GetDropScript(drop, false);
  EXPECT_EQ(drop, "DROP TRIGGER [trg]\r\n  ON DATABASE\r\nGO");
  // An event with no known name and code is no event: the set keeps only positions of the list.
  EXPECT_EQ(TMsBaseSystemTrigger::EventPositionOf(296, u"ALTER_SERVER_CONFIGURATION"_s), -1);
  EXPECT_EQ(TMsBaseSystemTrigger::EventPositionOf(22, QString()), MsDDLEvents.indexOf(u"ALTER_TABLE"_s));
  EXPECT_EQ(TMsBaseSystemTrigger::EventPositionOf(1, u"insert"_s), MsDDLEvents.indexOf(u"INSERT"_s));
}

// CLR triggers write the EXTERNAL NAME of their method as body; a changed CLR trigger is altered
// and its state switched like any other, and one without its method is not written at all.
TEST_F(MsTriggerScripts, ClrTriggersWriteTheirMethod) {
  TMsDataBase* db = NewDatabase(10);
  auto ddl = MakeOwned<TMsCLRSystemTrigger>(db);
  ddl->SetObjectName(u"trg_clr"_s);
  TMsDDLEventSet events;
  events.set(size_t(MsDDLEvents.indexOf(u"CREATE_TABLE"_s)));
  ddl->SetEvents(events);
  QString text;
  EXPECT_THROW(ddl->GetDefinition(text), EDatabaseError);
  ddl->SetMethod(u"Audit]Lib"_s, u"Shop.Ddl"_s, u"OnCreate"_s);
  ddl->GetDefinition(text);
  EXPECT_EQ(text,
            "CREATE TRIGGER [trg_clr] ON DATABASE\r\nAFTER CREATE_TABLE\r\nAS\r\n  EXTERNAL NAME "
            "[Audit]]Lib].[Shop.Ddl].[OnCreate]\r\nGO");
  EXPECT_EQ(ReadHead(Statements(text).at(0)).Events, QStringList{"CREATE_TABLE"});

  auto* onTable = dynamic_cast<TMsCLRTrigger*>(Add(Table, TMsCLRTrigger::ClassRef(), u"trg_t"_s));
  ASSERT_NE(onTable, nullptr);
  onTable->SetMethod(u"A"_s, u"N.C"_s, u"M"_s);
  onTable->ClearChanges();
  onTable->SetActive(false);
  EXPECT_EQ(Alter(onTable),
            "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_t]\r\n  ON [dbo].[T]\r\nGO");
  onTable->ClearChanges();
  onTable->SetNotForReplication(true);
  EXPECT_EQ(
      Alter(onTable),
      "ALTER TRIGGER [dbo].[trg_t] ON [dbo].[T]\r\nAFTER INSERT\r\nNOT FOR REPLICATION\r\nAS\r\n  EXTERNAL "
      "NAME [A].[N.C].[M]\r\nGO\r\n\r\n--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_t]\r\n  ON "
      "[dbo].[T]\r\nGO");
}

// The head grammar: the trigger heads T-SQL allows, and the ones it refuses.
TEST_F(MsTriggerScripts, HeadGrammarCases) {
  struct TCase {
    const char* Text;
    const char* Name;
    const char* Target;
    const char* Events;
  };
  const TCase accepted[] = {
      {"CREATE TRIGGER t ON dbo.T FOR INSERT AS PRINT 1", "t", "dbo.T", "INSERT"},
      {"create trigger [s].[t] on [s].[T] with encryption, execute as 'sales ]clerk' after update, delete "
       "not for replication as print 1",
       "[s].[t]", "[s].[T]", "update,delete"},
      {"CREATE TRIGGER t ON \"my view\" INSTEAD OF INSERT WITH APPEND NOT FOR REPLICATION AS SELECT 1", "t",
       "\"my view\"", "INSERT"},
      {"CREATE TRIGGER t ON ALL SERVER WITH EXEC AS SELF FOR DDL_LOGIN_EVENTS, CREATE_DATABASE AS ROLLBACK",
       "t", "ALL SERVER", "DDL_LOGIN_EVENTS,CREATE_DATABASE"},
      {"ALTER TRIGGER t ON DATABASE AFTER CREATE_TABLE -- why\r\nAS\r\nPRINT 'AS'", "t", "DATABASE",
       "CREATE_TABLE"},
      // The stored header as the loader hands it over: cut at the body's AS, which opens a comment.
      {"CREATE TRIGGER t ON T FOR INSERT /*\r\nGO", "t", "T", "INSERT"},
  };
  for (const TCase& c : accepted) {
    SCOPED_TRACE(c.Text);
    const THead head = ReadHead(QString::fromUtf8(c.Text));
    EXPECT_EQ(head.Name, QString::fromUtf8(c.Name));
    EXPECT_EQ(head.Target, QString::fromUtf8(c.Target));
    EXPECT_EQ(head.Events.join(u','), QString::fromUtf8(c.Events));
  }
  TMetaParser parser;
  ASSERT_TRUE(parser.LoadGrammar(u"CREATETRIGGER_GRAMMAR"_s));
  for (const char* refused : {"CREATE TRIGGER t ON T AS PRINT 1", "CREATE TRIGGER t ON T FOR AS PRINT 1",
                              "CREATE TRIGGER t ON T WITH RECOMPILE FOR INSERT AS PRINT 1",
                              "CREATE TRIGGER t FOR INSERT AS PRINT 1"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(parser.ParseText(QString::fromUtf8(refused)), EMetaTextError);
  }
}

// A trigger text without the AS of its body is a failure that keeps the stored text; its ALTER is
// the stored statement itself, and a body the program does not know is never written.
TEST_F(MsTriggerScripts, SplitDefinitionKeepsWhatItCannotRead) {
  QString body, error;
  EXPECT_TRUE(TMsTrigger::SplitDefinition(
      u"CREATE TRIGGER [dbo].[t] ON [dbo].[T]\r\nWITH EXECUTE AS OWNER\r\nFOR INSERT\r\nAS\r\n\r\n  SELECT 'AS'\r\n"_s,
      body, error))
      << error.toStdString();
  EXPECT_EQ(body, "  SELECT 'AS'");
  // A comment holding AS in the header, and a line comment in a text of bare line feeds.
  EXPECT_TRUE(TMsTrigger::SplitDefinition(u"CREATE TRIGGER t /* AS */ ON T FOR UPDATE -- x\nAS\nPRINT 1"_s,
                                          body, error))
      << error.toStdString();
  EXPECT_EQ(body, "PRINT 1");
  for (const QString& text : {u"CREATE TRIGGER t ON T FOR INSERT"_s, u"CREATE TRIGGER t ON T AS PRINT 1"_s}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(TMsTrigger::SplitDefinition(text, body, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(body.isEmpty());
  }
}

// ---------------------------------------------------------------------------------------------------
// Recorded catalog

class MsTriggerCatalog : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    Triggers.clear();
    if (MetaServer && Database) MetaServer->GetDatabases()->Remove(Database.get());
    MetaServer.reset();
    if (Database) Database->GetHost()->SetConnected(false);
    Database.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }

  // The database "sales" of a 2008 R2 server with dbo.orders and dbo.v_orders, connected over the
  // recorded answers.
  TMsDataBase* Connect(const char* banner = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)",
                       const char* product = "10.50.4000.0") {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(kFixture);
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, banner, product, "Enterprise Edition (64-bit)", 3);
    // 2000 names the table function with its old prefix.
    Server->On(u"SELECT name FROM ::fn_helpcollations()"_s)
        .Returns({"name nvarchar(128)"}, {{"Latin1_General_BIN"}, {"SQL_Latin1_General_CP1_CI_AS"}});
    Database = Manager->ClassMethods()->CreateDatabase();
    auto* database = dynamic_cast<TMsDataBase*>(Database.get());
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(u"db1"_s);
    options->SetDatabase(u"sales"_s);
    options->SetLogin(u"sa"_s);
    options->SetPassword(u"secret"_s);
    Database->GetHost()->Connect(true);
    auto* schema = static_cast<TMetaObject*>(Database->GetNameSpaces()->AddNew());
    schema->SetObjectName(u"dbo"_s);
    schema->CreateChildLists();
    schema->SetNew(false);
    Orders = Add(schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
    View = Add(schema, Manager->ClassMethods()->GetViewClass(), u"v_orders"_s);
    return database;
  }

  // The triggers of the table or view as the module's trigger blocks select them (sys.triggers
  // with sys.all_sql_modules; the event flags OBJECTPROPERTY gives, int; encrypted the bit of the
  // server's CASE), each loaded with details into the parent's trigger list.
  void LoadTriggers(TMetaObject* parent) {
    TMsQueryBuilder q(dynamic_cast<TMsDataBase*>(Database.get()));
    q.AddTriggerColumns();
    q.AddModuleColumns(false);
    q.AddTriggerEventColumns();
    q.Builder().AddWhere(u"o.type = 'TR'"_s);
    q.AddColumnListFilter(parent, parent->GetObjectClass(), true, false);
    const QString sql = q.GetSQL();
    TRecordedResult rows = Rows(
        QStringLiteral(
            "SELECT o.object_id AS oid, o.name AS name, s.schema_id AS contcontoid, s.name AS contcontname, "
            "t.object_id AS contoid, t.name AS contname, t.type AS type, o.create_date AS create_date, "
            "o.modify_date AS modify_date, o.is_disabled AS is_disabled, o.is_not_for_replication AS "
            "is_not_for_replication, o.is_instead_of_trigger AS is_instead_of_trigger, m.definition AS "
            "definition, "
            "m.execute_as_principal_id AS execute_as_principal_id FROM triggers o JOIN all_objects t ON "
            "t.object_id = o.parent_id JOIN schemas s ON s.schema_id = t.schema_id LEFT JOIN sql_modules m "
            "ON "
            "m.object_id = o.object_id WHERE o.type = 'TR' AND t.name = '%1' ORDER BY o.name")
            .arg(parent->GetName()));
    for (const char* constant : {"tblstatus", "status"})
      AddComputed(rows, constant, "int", [](const auto&) { return qint64(0); });
    AddComputed(rows, "is_recompiled", "bit", [](const auto&) { return qint64(0); });
    AddEncrypted(rows);
    // OBJECTPROPERTY(id, 'ExecIsInsertTrigger') and the like: 1 when sys.trigger_events has the event.
    const size_t oid = At(rows, "oid");
    const std::pair<const char*, int> flags[] = {{"is_insert", 1}, {"is_update", 2}, {"is_delete", 3}};
    for (const auto& [name, type] : flags)
      AddComputed(rows, name, "int", [oid, type](const auto& row) {
        return qint64(
            Rows(QStringLiteral("SELECT type FROM trigger_events WHERE object_id = %1 AND type = %2")
                     .arg(row[oid].toLongLong())
                     .arg(type))
                .Rows.size());
      });
    Server->On(sql).Returns(rows.Columns, rows.Rows);
    TMetaObjectList* list = parent->FindChildMetaList(TMsTrigger::ClassRef());
    ASSERT_NE(list, nullptr);
    Database->GetHost()->QueryForEach(sql, rfRows, [&](TEngQuery* query, int flags) {
      auto* trigger = dynamic_cast<TMsTrigger*>(static_cast<TVGObject*>(list->AddNew()));
      ASSERT_NE(trigger, nullptr);
      trigger->SetObjectName(query->GetString(u"name"_s));
      trigger->LoadFromQuery(query, flags);
      trigger->SetNew(false);
      trigger->ClearChanges();
    });
  }
  TMsTrigger* Find(TMetaObject* parent, const QString& name) {
    TMetaObjectList* list = parent->FindChildMetaList(TMsTrigger::ClassRef());
    return list ? dynamic_cast<TMsTrigger*>(list->FindObject(name)) : nullptr;
  }

  // The DDL triggers of the database (sys.triggers of parent class 0 with sys.sql_modules) or of the
  // server (sys.server_triggers with sys.server_sql_modules), each loaded with its events.
  void LoadDDLTriggers(TMetaObject* parent, bool server) {
    const QString sql =
        server
            ? u"SELECT o.object_id AS oid, o.name AS name, o.is_disabled AS is_disabled, CAST(CASE WHEN "
              "m.definition IS NULL THEN 1 ELSE 0 END AS bit) AS encrypted, m.definition AS definition, "
              "m.execute_as_principal_id AS execute_as_principal_id FROM sys.server_triggers o LEFT OUTER "
              "JOIN "
              "sys.server_sql_modules m ON m.object_id = o.object_id ORDER BY o.name"_s
            : u"SELECT o.object_id AS oid, o.name AS name, o.is_disabled AS is_disabled, "
              "o.is_instead_of_trigger AS is_instead_of_trigger, CAST(CASE WHEN m.definition IS NULL THEN 1 "
              "ELSE 0 END AS bit) AS encrypted, m.definition AS definition, m.execute_as_principal_id AS "
              "execute_as_principal_id FROM sys.triggers o LEFT OUTER JOIN sys.sql_modules m ON m.object_id "
              "= "
              "o.object_id WHERE o.parent_class = 0 ORDER BY o.name"_s;
    TRecordedResult rows =
        server
            ? Rows(
                  u"SELECT o.object_id AS oid, o.name AS name, o.is_disabled AS is_disabled, m.definition AS "
                  "definition, m.execute_as_principal_id AS execute_as_principal_id FROM server_triggers o "
                  "LEFT "
                  "JOIN server_sql_modules m ON m.object_id = o.object_id ORDER BY o.name"_s)
            : Rows(
                  u"SELECT o.object_id AS oid, o.name AS name, o.is_disabled AS is_disabled, "
                  "o.is_instead_of_trigger AS is_instead_of_trigger, m.definition AS definition, "
                  "m.execute_as_principal_id AS execute_as_principal_id FROM triggers o LEFT JOIN "
                  "sql_modules m ON "
                  "m.object_id = o.object_id WHERE o.parent_class = 0 ORDER BY o.name"_s);
    AddEncrypted(rows);
    Server->On(sql).Returns(rows.Columns, rows.Rows);
    // The events of each trigger, as the module asks for them.
    for (const auto& row : rows.Rows) {
      const qint64 oid = row[0].toLongLong();
      const TRecordedResult events =
          server ? Rows(QStringLiteral("SELECT type, type_desc FROM server_events WHERE object_id = %1 AND "
                                       "is_trigger_event = 1 ORDER BY type")
                            .arg(oid))
                 : Rows(QStringLiteral(
                            "SELECT type, type_desc FROM trigger_events WHERE object_id = %1 ORDER BY type")
                            .arg(oid));
      Server
          ->On(server ? QStringLiteral(
                            "SELECT o.type, o.type_desc FROM sys.server_events o WHERE o.object_id = %1 "
                            "AND o.is_trigger_event = 1 ORDER BY o.type")
                            .arg(oid)
                      : QStringLiteral(
                            "SELECT o.type, o.type_desc FROM sys.trigger_events o WHERE o.object_id = %1 "
                            "ORDER BY o.type")
                            .arg(oid))
          .Returns(events.Columns, events.Rows);
    }
    // Each trigger reads its events with a query of its own while the list's rows are read.
    Database->GetHost()->QueryForEach(sql, rfRows, [&](TEngQuery* query, int flags) {
      auto trigger = MakeOwned<TMsSystemTrigger>(parent);
      trigger->SetObjectName(query->GetString(u"name"_s));
      trigger->SetOID(query->GetInt64(u"oid"_s));
      trigger->LoadFromQuery(query, flags);
      trigger->SetNew(false);
      trigger->ClearChanges();
      Triggers.push_back(std::move(trigger));
    });
  }
  TMsSystemTrigger* FindDDL(const QString& name) {
    for (auto& trigger : Triggers)
      if (trigger->GetName() == name) return trigger.get();
    return nullptr;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMetaDatabase> Database;
  TOwned<TMetaServer> MetaServer;
  std::vector<TOwned<TMsSystemTrigger>> Triggers;
  TMetaObject* Orders = nullptr;
  TMetaObject* View = nullptr;
};

// The triggers of dbo.orders and dbo.v_orders as the catalog keeps them.
TEST_F(MsTriggerCatalog, TableAndViewTriggersLoad) {
  ASSERT_NE(Connect(), nullptr);
  LoadTriggers(Orders);
  LoadTriggers(View);

  // EXECUTE AS OWNER, NOT FOR REPLICATION, its body after the AS that follows the events: the
  // comment and the quoted AS words and 'C:\' stay in it.
  TMsTrigger* audit = Find(Orders, u"trg_orders_audit"_s);
  ASSERT_NE(audit, nullptr);
  EXPECT_TRUE(audit->IsActive());
  EXPECT_TRUE(audit->GetNotForReplication());
  EXPECT_FALSE(audit->HasRawDefinition()) << audit->GetParseError().toStdString();
  EXPECT_EQ(audit->GetEvents(), TTriggerEvents((1u << teInsert) | (1u << teUpdate)));
  QString body;
  audit->GetBody(body);
  EXPECT_EQ(
      body,
      "-- records who changed what AS the rows arrive\r\nSET NOCOUNT ON;\r\nINSERT INTO dbo.audit (what, "
      "folder)\r\nSELECT 'order AS placed', 'C:\\' FROM inserted");
  audit->SetBody(body + u";"_s);
  const QString alter = [&] {
    QString text;
    audit->GetAlterScript(text);
    return text;
  }();
  EXPECT_EQ(alter,
            "ALTER TRIGGER [dbo].[trg_orders_audit] ON [dbo].[orders]\r\nWITH EXEC AS OWNER\r\nAFTER INSERT, "
            "UPDATE\r\nNOT FOR REPLICATION\r\nAS\r\n" +
                body + u";\r\nGO"_s);
  const THead head = ReadHead(Statements(alter).at(0));
  EXPECT_EQ(head.Name, "[dbo].[trg_orders_audit]");
  EXPECT_EQ(head.Events, (QStringList{"INSERT", "UPDATE"}));
  EXPECT_EQ(Classified(alter), QStringList{"Alter"});

  // Disabled; a name with "]"; a header comment holding AS; surrounding blank lines gone.
  TMsTrigger* remove = Find(Orders, u"trg ]remove"_s);
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->IsActive());
  remove->GetBody(body);
  EXPECT_EQ(body, "BEGIN\r\n  PRINT 'removed'\r\nEND");
  QString create;
  remove->GetDefinition(create);
  EXPECT_EQ(create,
            "CREATE TRIGGER [dbo].[trg ]]remove] ON [dbo].[orders]\r\nAFTER DELETE\r\nAS\r\nBEGIN\r\n  PRINT "
            "'removed'\r\nEND\r\nGO\r\n\r\n--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg "
            "]]remove]\r\n  ON "
            "[dbo].[orders]\r\nGO");

  // Lines ending in a bare line feed with a line comment before AS: read through the grammar.
  TMsTrigger* fromLinux = Find(Orders, u"trg_linux"_s);
  ASSERT_NE(fromLinux, nullptr);
  EXPECT_FALSE(fromLinux->HasRawDefinition()) << fromLinux->GetParseError().toStdString();
  fromLinux->GetBody(body);
  EXPECT_EQ(body, "  PRINT 'changed'");

  // The view's trigger: INSTEAD OF.
  TMsTrigger* onView = Find(View, u"trg_v_orders"_s);
  ASSERT_NE(onView, nullptr);
  QString timing;
  onView->GetTriggerType()->GetSQLClause(timing);
  EXPECT_EQ(timing, "INSTEAD OF");

  // Every catalog query sent parses with the T-SQL grammar.
  TSQLParse<TMSSQLGrammar> parse;
  for (const QString& statement : Server->Statements()) {
    if (statement.contains(u" FROM sys.triggers"_s)) {
      EXPECT_TRUE(parse.Parse(statement)) << statement.toStdString();
    }
  }
}

// A stored text the header grammar refuses keeps the whole text: written back as it came, its ALTER
// the same text from ALTER on; an encrypted trigger shows the placeholder and refuses to send it.
TEST_F(MsTriggerCatalog, UnreadableAndEncryptedTriggersKeepTheirCode) {
  ASSERT_NE(Connect(), nullptr);
  LoadTriggers(Orders);

  TMsTrigger* history = Find(Orders, u"trg_history"_s);
  ASSERT_NE(history, nullptr);
  const QString stored =
      u"CREATE TRIGGER dbo.trg_history ON dbo.orders WITH EXECUTE AS N'dbo' FOR UPDATE\r\nAS\r\nINSERT INTO "
      "dbo.orders_history SELECT * FROM deleted"_s;
  QString text;
  ASSERT_TRUE(history->HasRawDefinition());
  EXPECT_TRUE(history->GetParseError().contains(u"CALLER, SELF, OWNER"_s))
      << history->GetParseError().toStdString();
  history->GetBody(text);
  EXPECT_EQ(text, stored);
  history->GetDefinition(text);
  EXPECT_EQ(text, stored + u"\r\nGO"_s);
  // Its text can be edited and is sent as written; a property its header would have to carry
  // cannot be changed; its state can.
  history->SetBody(stored + u" WHERE 1 = 1"_s);
  history->GetAlterScript(text);
  EXPECT_EQ(text, u"ALTER"_s + stored.mid(6) + u" WHERE 1 = 1\r\nGO"_s);
  history->ClearChanges();
  history->SetNotForReplication(true);
  EXPECT_THROW(history->GetAlterScript(text), EDatabaseError);
  history->ClearChanges();
  history->SetActive(false);
  history->GetAlterScript(text);
  EXPECT_EQ(text,
            "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_history]\r\n  ON [dbo].[orders]\r\nGO");

  TMsTrigger* secret = Find(Orders, u"trg_secret"_s);
  ASSERT_NE(secret, nullptr);
  EXPECT_TRUE(secret->GetEncrypted());
  EXPECT_TRUE(secret->IsBodyUnknown());
  secret->GetBody(text);
  EXPECT_EQ(text, "/* The body is encrypted and cannot be shown */");
  EXPECT_EQ(secret->GetImageIndex(), 108);
  secret->GetDefinition(text);
  EXPECT_EQ(text, "/* The body is encrypted and cannot be shown */");
  // Its state can change; an ALTER would replace its code with the placeholder and is refused.
  secret->SetActive(false);
  secret->GetAlterScript(text);
  EXPECT_EQ(text,
            "--Changing trigger state\r\nDISABLE TRIGGER [dbo].[trg_secret]\r\n  ON [dbo].[orders]\r\nGO");
  EXPECT_EQ(secret->GetImageIndex(), 124);
  secret->SetNotForReplication(true);
  EXPECT_THROW(secret->GetAlterScript(text), EDatabaseError);
  // A body the user writes is one it can send.
  secret->SetBody(u"PRINT 'new code'"_s);
  secret->GetAlterScript(text);
  EXPECT_TRUE(text.startsWith(u"ALTER TRIGGER [dbo].[trg_secret] ON [dbo].[orders]\r\nWITH ENCRYPTION\r\n"_s))
      << text.toStdString();
}

// DDL triggers of the database and of the server, their events read by name.
TEST_F(MsTriggerCatalog, DDLTriggersLoadWithTheirEvents) {
  ASSERT_NE(Connect(), nullptr);
  LoadDDLTriggers(Database.get(), false);

  TMsSystemTrigger* ddl = FindDDL(u"trg_ddl"_s);
  ASSERT_NE(ddl, nullptr);
  QString text;
  ddl->GetDefinition(text);
  EXPECT_EQ(
      text,
      "CREATE TRIGGER [trg_ddl] ON DATABASE\r\nAFTER CREATE_TABLE, ALTER_TABLE\r\nAS\r\nPRINT 'Tables AS "
      "they change'\r\nGO");
  EXPECT_TRUE(ddl->GetLoadWarnings().isEmpty());

  TMsSystemTrigger* five = FindDDL(u"trg_ddl_five"_s);
  ASSERT_NE(five, nullptr);
  EXPECT_FALSE(five->IsActive());
  five->GetDefinition(text);
  EXPECT_EQ(
      text,
      "CREATE TRIGGER [trg_ddl_five] ON DATABASE\r\nWITH EXEC AS OWNER\r\nAFTER CREATE_TABLE, ALTER_TABLE, "
      "DROP_TABLE, \r\n      CREATE_VIEW, DROP_VIEW\r\nAS\r\nROLLBACK\r\nGO\r\n\r\n--Changing trigger "
      "state\r\n"
      "DISABLE TRIGGER [trg_ddl_five]\r\n  ON DATABASE\r\nGO");
  EXPECT_EQ(Classified(text), (QStringList{"Create", ""}));
  const THead head = ReadHead(Statements(text).at(0));
  EXPECT_EQ(head.Name, "[trg_ddl_five]");
  EXPECT_EQ(head.Target, "DATABASE");
  EXPECT_EQ(head.Events,
            (QStringList{"CREATE_TABLE", "ALTER_TABLE", "DROP_TABLE", "CREATE_VIEW", "DROP_VIEW"}));
  // An event less: one ALTER TRIGGER, the trigger disabled again after it.
  TMsDDLEventSet events = five->GetEvents();
  events.reset(size_t(MsDDLEvents.indexOf(u"DROP_VIEW"_s)));
  five->SetEvents(events);
  five->GetAlterScript(text);
  EXPECT_EQ(Classified(text), (QStringList{"Alter", ""}));
  EXPECT_TRUE(text.contains(u"AFTER CREATE_TABLE, ALTER_TABLE, DROP_TABLE, \r\n      CREATE_VIEW\r\nAS"_s))
      << text.toStdString();
}

// On 2000 a long trigger text comes in pieces: the first two with the trigger's row, the rest read
// by the object's id; the body is cut from the whole text.
TEST_F(MsTriggerCatalog, A2000TriggerReadsItsWholeText) {
  TMsDataBase* database = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039");
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->GetMajorVersion(), 8);
  TMsQueryBuilder q(database);
  q.AddTriggerColumns();
  q.AddModuleColumns(false);
  q.AddTriggerEventColumns();
  q.Builder().AddWhere(u"o.type = 'TR'"_s);
  q.AddColumnListFilter(Orders, Orders->GetObjectClass(), true, false);
  const QString sql = q.GetSQL();
  TRecordedResult rows = Rows(
      u"SELECT o.id AS oid, o.name AS name, t.status AS tblstatus, o.status AS status, u.uid AS contcontoid, "
      "u.name AS contcontname, t.id AS contoid, t.name AS contname, t.xtype AS type, o.crdate AS "
      "create_date, "
      "ce.encrypted AS encrypted, c1.text AS text, c2.text AS text2 FROM sysobjects o JOIN sysobjects t ON "
      "t.id = o.parent_obj JOIN sysusers u ON u.uid = t.uid JOIN syscomments ce ON ce.id = o.id AND ce.colid "
      "= "
      "1 JOIN syscomments c1 ON c1.id = o.id AND c1.colid = 1 AND c1.number = 0 LEFT JOIN syscomments c2 ON "
      "c2.id = o.id AND c2.colid = 2 AND c2.number = c1.number WHERE o.xtype = 'TR' AND t.name = 'orders'"_s);
  // What the server computes: OBJECTPROPERTY of the trigger (enabled, an INSERT trigger, not
  // INSTEAD OF), the NOT FOR REPLICATION bit of its status, and whether a third piece exists.
  AddComputed(rows, "is_disabled", "bit", [](const auto&) { return qint64(0); });
  AddComputed(rows, "is_insert", "int", [](const auto&) { return qint64(1); });
  AddComputed(rows, "is_update", "int", [](const auto&) { return qint64(0); });
  AddComputed(rows, "is_delete", "int", [](const auto&) { return qint64(0); });
  AddComputed(rows, "is_instead_of_trigger", "bit", [](const auto&) { return qint64(0); });
  AddComputed(rows, "is_not_for_replication", "bit", [](const auto&) { return qint64(0); });
  AddComputed(rows, "TextNotCompleted", "int", [](const auto&) { return qint64(1); });
  Server->On(sql).Returns(rows.Columns, rows.Rows);
  const TRecordedResult rest = Rows(
      u"SELECT text FROM syscomments WHERE id = 2009058193 AND number = 0 AND colid > 2 ORDER BY colid"_s);
  Server->On(GetMsQueryManager()->GetRemainingTextQuery(2009058193, 0)).Returns(rest.Columns, rest.Rows);
  TMetaObjectList* list = Orders->FindChildMetaList(TMsTrigger::ClassRef());
  ASSERT_NE(list, nullptr);
  Database->GetHost()->QueryForEach(sql, rfRows, [&](TEngQuery* query, int flags) {
    auto* trigger = dynamic_cast<TMsTrigger*>(static_cast<TVGObject*>(list->AddNew()));
    trigger->SetObjectName(query->GetString(u"name"_s));
    trigger->LoadFromQuery(query, flags);
  });
  TMsTrigger* trigger = Find(Orders, u"trg_long"_s);
  ASSERT_NE(trigger, nullptr);
  EXPECT_FALSE(trigger->HasRawDefinition()) << trigger->GetParseError().toStdString();
  QString body;
  trigger->GetBody(body);
  EXPECT_GT(body.size(), 9000);
  EXPECT_TRUE(body.startsWith(u"/* abab"_s));
  EXPECT_TRUE(body.endsWith(u" */\r\nPRINT 'done'"_s)) << body.right(40).toStdString();
  EXPECT_EQ(trigger->GetEvents(), TTriggerEvents(1u << teInsert));
  EXPECT_EQ(trigger->GetProperties()->GetOptionsClause(), u"AFTER INSERT"_s);
}

// A server trigger on an event this program does not know: the event stays its number, with a
// warning, and is written as that number, never as another event.
TEST_F(MsTriggerCatalog, AnUnknownServerEventIsKeptAsItsNumber) {
  ASSERT_NE(Connect(), nullptr);
  MetaServer = MakeOwned<TMetaServer>();
  MetaServer->GetDatabases()->Add(Database.get());
  LoadDDLTriggers(MetaServer.get(), true);
  TMsSystemTrigger* trigger = FindDDL(u"srv_config"_s);
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->IsServerTrigger());
  EXPECT_TRUE(trigger->GetEvents().none());
  EXPECT_EQ(trigger->GetUnknownEventCodes(), QList<int>{296});
  ASSERT_EQ(trigger->GetLoadWarnings().size(), 1);
  EXPECT_TRUE(trigger->GetLoadWarnings().at(0).contains(u"296 (ALTER_SERVER_CONFIGURATION)"_s))
      << trigger->GetLoadWarnings().at(0).toStdString();
  EXPECT_EQ(trigger->GetFlaggedEventsText(), "296");
  EXPECT_EQ(trigger->GetEventsCaption(), "296");
  QString text;
  trigger->GetDefinition(text);
  EXPECT_EQ(text,
            "CREATE TRIGGER [srv_config] ON ALL SERVER\r\nAFTER 296\r\nAS\r\nPRINT 'configuration "
            "changed'\r\nGO");
  EXPECT_FALSE(text.contains(u"INSERT"_s));
  trigger->GetInfoText(text);
  EXPECT_TRUE(text.contains(u"296"_s));
}

}  // namespace
