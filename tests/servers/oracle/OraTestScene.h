#pragma once
// The Oracle class manager as the current one while a test runs, and a small metadata tree of an
// Oracle database that is never connected: the server version and the session facts are set on
// its host as a connect would set them.

#include "OraClassManager.h"
#include "OraHost.h"
#include "OraObjects.h"
#include "OraSource.h"
#include "OraSynonyms.h"

#include "uParser.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

template <typename T>
TOwned<T> MakeOra(TVGObject* parent, const QString& name) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  object->SetObjectName(name);
  return object;
}

class OraSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = MakeOra<TOraDatabase>(nullptr, QStringLiteral("ORCL"));
    Db = Owned.get();
    Db->SetUserName(QStringLiteral("scott"));
  }
  void TearDown() override {
    if (Owned && Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  TOraHost* Host() { return static_cast<TOraHost*>(Db->GetHost()); }
  // Connects the database's host as SCOTT; the server must be scripted for the connect.
  void ConnectHost() {
    THost* host = Db->GetHost();
    host->SetDatabaseName(QStringLiteral("ORCL"));
    host->SetLogin(QStringLiteral("scott"));
    host->SetPassword(QStringLiteral("tiger"));
    host->SetConnected(true);
  }
  // Major version, dictionary access, edition.
  void Server(int major, bool dictionary = false, int edition = 4) {
    Host()->SetServerVersion(major * 1000000);
    Host()->SetHasDictionaryAccess(dictionary);
    Host()->SetEdition(edition);
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TOracleClassManager::ClassRef());
  TOwned<TOraDatabase> Owned;
  TOraDatabase* Db = nullptr;
};

// The statements of an Oracle script as the splitter cuts it, trimmed.
inline QStringList OracleStatements(const QString& script) {
  TWideStringCharStream stream(script);
  TOracleStatementParser parser(&stream, spoDiscardDelimiterCommands);
  QStringList statements;
  for (int guard = 0; guard < 100 && !parser.Eof(); ++guard) {
    IScriptStatementPtr statement;
    parser.GetNextStatement(statement);
    if (statement && !statement->IsEmpty()) statements << statement->GetText().trimmed();
  }
  return statements;
}
