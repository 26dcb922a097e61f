#pragma once
// What the tests of the server-level objects (linked servers, credentials, server options) share:
// a 2008 R2 server over recorded answers whose catalog rows come from
// tests/fixtures/mssql/server_linked.sql, the T-SQL statement classifier, and the SQL monitor's
// trace of a save.

#include "QStringPrinter.h"

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MetaServer.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uSAMsSQL.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <gtest/gtest.h>

inline const QString kServerFixture = QStringLiteral("mssql/server_linked.sql");

// A catalog query of the module as SQLite runs it over the fixture: the views lose "sys." and the
// Unicode literals their N (SQLite reads [name] and the rest as T-SQL has them).
inline QString MsForSqlite(QString sql) {
  sql.replace(QStringLiteral("sys."), QString());
  static const QRegularExpression unicode(QStringLiteral("\\bN'"));
  sql.replace(unicode, QStringLiteral("'"));
  return sql;
}

// The rows SQLite gives for the module's statement over the fixture (in a database of its own:
// computed columns such as a CASE have no declared type the recorded fixture could give them), as
// a result whose columns take the types given by name ("sysname" otherwise).
inline TRecordedResult MsFixtureRows(const QString& sql, const std::map<QString, QString>& types = {}) {
  TRecordedResult result;
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/") + kServerFixture);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no fixture " << kServerFixture.toStdString();
    return result;
  }
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  char* error = nullptr;
  if (sqlite3_exec(db, file.readAll().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << error;
    sqlite3_free(error);
  }
  sqlite3_stmt* statement = nullptr;
  const QByteArray text = MsForSqlite(sql).toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << text.constData();
  } else {
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
      const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
      const auto it = types.find(name);
      result.Columns.push_back(
          RecordedColumn(name, it == types.end() ? QStringLiteral("sysname") : it->second));
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<QVariant> row;
      for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(statement, i)) {
          case SQLITE_NULL:
            row.push_back(QVariant());
            break;
          case SQLITE_INTEGER:
            row.push_back(qint64(sqlite3_column_int64(statement, i)));
            break;
          default:
            row.push_back(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
        }
      }
      result.Rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// The fixture's answer to the statement the module sent (MsFixtureRows).
inline TRecordedAnswer MsFixtureAnswer(const QString& sql, const std::map<QString, QString>& types = {}) {
  TRecordedAnswer answer;
  answer.Results.push_back(MsFixtureRows(sql, types));
  return answer;
}

// The statements of a script cut at GO by the module's parser, each classified by the T-SQL
// statement grammar: the operations it names.
inline QStringList MsClassified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString classified;
    try {
      grammarParser->Parse(&grammar, text, reached);
      grammar.GetOperation(classified);
    } catch (const Exception& error) {
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    EXPECT_FALSE(classified.isEmpty()) << text.toStdString();
    operations << classified;
  }
  return operations;
}

// A 2008 R2 server "db1" whose database "sales" connects over recorded answers: the host's probes,
// no logins, roles or options unless a test scripts them, and the server-level rows of the fixture
// for the catalog queries of credentials, linked servers and their mappings.
class MsServerLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Recorded = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Recorded->UseFixture(kServerFixture);
    ScriptMsHostProbes(*Recorded);
    ScriptMsBanner(*Recorded, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                   "Enterprise Edition (64-bit)", 3);
    Recorded->On(GetMsQueryManager()->GetAvailableServerPermissionsQuery())
        .Returns(QStringList{"name nvarchar(128)", "type char(4)"}, {});
    Recorded->On(GetMsQueryManager()->GetAvailableDatabasePermissionsQuery())
        .Returns(QStringList{"name nvarchar(128)", "type char(4)"}, {});
    Recorded->OnMatch(QStringLiteral("SELECT credential_id AS oid, .* FROM sys\\.credentials.*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          return MsFixtureAnswer(sql,
                                 {{QStringLiteral("oid"), QStringLiteral("int")},
                                  {QStringLiteral("credential_identity"), QStringLiteral("nvarchar(4000)")},
                                  {QStringLiteral("create_date"), QStringLiteral("datetime")},
                                  {QStringLiteral("modify_date"), QStringLiteral("datetime")}});
        });
    Recorded->OnMatch(QStringLiteral("SELECT srv\\.server_id AS oid, .*FROM sys\\.servers srv.*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          return MsFixtureAnswer(
              sql, {{QStringLiteral("oid"), QStringLiteral("int")},
                    {QStringLiteral("security_behavior_for_not_mapped_user"), QStringLiteral("int")},
                    {QStringLiteral("server_data_source"), QStringLiteral("nvarchar(4000)")},
                    {QStringLiteral("server_location"), QStringLiteral("nvarchar(4000)")},
                    {QStringLiteral("provider_string"), QStringLiteral("nvarchar(4000)")}});
        });
    Recorded->OnMatch(QStringLiteral("SELECT SRV_LOGIN\\.\\[name\\] AS name, .*FROM sys\\.linked_logins .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          return MsFixtureAnswer(sql, {{QStringLiteral("uses_self_credential"), QStringLiteral("bit")}});
        });
    MetaServer = MakeOwned<TMsServer>();
    Database = Manager->ClassMethods()->CreateDatabase();
    Database->SetParent(MetaServer.get());
    Database->SetObjectName(QStringLiteral("sales"));
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
  }
  void TearDown() override {
    if (Database && Database->GetHost()->GetConnected()) Database->GetHost()->Disconnect();
    Database.reset();
    MetaServer.reset();
    SetCurrentClassManager(nullptr);
    Recorded.reset();
  }
  void Open() { ASSERT_TRUE(Database->GetHost()->Connect()); }
  // The list of that kind with its rows read again with their details.
  TMetaObjectList* Detailed(TMetaObjectList* list) {
    EXPECT_NE(list, nullptr);
    if (list) list->Refresh(rfRows | rfList, TMetadataFilter());
    return list;
  }
  template <typename T>
  static T* Named(TMetaObjectList* list, const QString& name) {
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName() == name) return dynamic_cast<T*>(list->GetItem(i));
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
  // The statements the save sent (liveness probes left out) and what the SQL monitor traced.
  QStringList Save(TMetaObject* object, QStringList* traced = nullptr) {
    TMsSQLMonitor monitor;
    QStringList lines;
    monitor.AddConnection(Database->GetHost()->GetConnection());
    monitor.OnTrace = [&lines](QString& statement, QString&) { lines << statement; };
    monitor.SetActive(true);
    const int before = int(Recorded->Statements().size());
    const auto stop = [&] {
      monitor.SetActive(false);
      if (traced) *traced = lines;
    };
    try {
      EXPECT_TRUE(object->SaveChanges(false));
    } catch (...) {
      stop();
      throw;
    }
    stop();
    QStringList sent = Recorded->Statements().mid(before);
    sent.removeAll(QStringLiteral("SELECT 1"));
    return sent;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Recorded;
  TOwned<TMsServer> MetaServer;
  TOwned<TMetaDatabase> Database;
};
