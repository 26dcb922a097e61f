#pragma once
// TASAClassManager as the current class manager while a test runs, and a SQL Anywhere database of
// a given server version (no connection) with objects made by hand.

#include "ASAClassManager.h"
#include "ASADatabase.h"
#include "ASAGrammar.h"
#include "ASAObjects.h"
#include "Host.h"
#include "RealConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// Each statement of the script: "operation type name" (the name as the classifier reads it, unquoted).
inline QStringList Classified(const QString& script) {
  TDBAASAStatementParser parser;
  parser.Parse(script);
  TSAASAGrammar grammar;
  QStringList statements;
  for (int i = 0; i < parser.GetCount(); ++i) {
    TMetaStatement* statement = parser.GetStatement(i);
    QString name;
    statement->GetObjectName(name);
    statements << QStringLiteral("%1 %2 %3")
                      .arg(statement->GetClassifiedOperation().toUpper())
                      .arg(statement->GetObjectType())
                      .arg(name);
  }
  return statements;
}

// One-row results of SELECT lists from a real SQLite file, made on first use.
class TSQLiteRows {
 public:
  TOwned<TEngQuery> Row(const QString& selectList) {
    if (!FSqlite) FSqlite = ConnectSQLiteFile(FDir.filePath("rows.db"));
    TOwned<TEngQuery> query = FSqlite->CreateQuery();
    query->SetSQLText(QStringLiteral("SELECT ") + selectList);
    query->Open();
    return query;
  }

 private:
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FSqlite;
};

class ASAFixture : public ::testing::Test {
 public:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    ClearObjects();
    Database.reset();
    SetCurrentClassManager(nullptr);
  }

  // A database "sales" of the packed server version, not connected.
  TASADatabase* MakeDatabase(int version = 12000100) {
    ClearObjects();
    Database = TOwned<TASADatabase>(static_cast<TASADatabase*>(TASADatabase::ClassRef()->Create(nullptr)));
    Database->SetObjectName(QStringLiteral("sales"));
    Database->GetHost()->SetServerVersion(version);
    return Database.get();
  }
  void ClearObjects() {
    while (!Owned.empty()) Owned.pop_back();
  }
  // An object made under the parent and kept until the test ends; loaded from the server unless
  // asked.
  template <typename T>
  T* Make(TVGObject* parent, const QString& name, bool onServer = true) {
    TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
    object->SetObjectName(name);
    T* made = object.get();
    if (onServer) made->SetNew(false);
    Owned.emplace_back(std::move(object));
    return made;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TASAClassManager::ClassRef());
  TOwned<TASADatabase> Database;
  std::vector<TOwned<TVGObject>> Owned;
};
