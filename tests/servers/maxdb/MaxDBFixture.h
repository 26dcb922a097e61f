#pragma once
// TMaxDBClassManager as the current class manager while a test runs, and a MaxDB database of a
// given server version (no connection: no MaxDB server runs here) with its schemas, tables and
// views made by hand.

#include "Host.h"
#include "MaxDBClassManager.h"
#include "MaxDatabase.h"
#include "MaxTables.h"

#include "ScriptSplittingCases.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

// The statements of a script as the MaxDB splitter cuts it, trimmed.
inline QStringList MaxSplit(const QString& script) {
  TWideStringCharStream stream(script);
  const TStatementParserClass cls = TMaxDBClassManager::ClassRef()->GetStatementParserClass(nullptr);
  std::unique_ptr<TStatementParser> parser(cls.Create(&stream, spoDiscardDelimiterCommands));
  return script_splitting::ParserStatements(*parser, script);
}

template <typename T>
TOwned<T> MakeMax(TVGObject* parent, const QString& name = QString()) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  if (!name.isEmpty()) object->SetObjectName(name);
  return object;
}

class MaxDBFixture : public ::testing::Test {
 public:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    ClearObjects();
    Database.reset();
    SetCurrentClassManager(nullptr);
  }

  // A database of the packed server version, not connected.
  TMaxDatabase* MakeDatabase(int version) {
    ClearObjects();
    Database = MakeMax<TMaxDatabase>(nullptr, QStringLiteral("MAXDB1"));
    Database->GetHost()->SetServerVersion(version);
    return Database.get();
  }
  // The objects made so far, the last made first (children before their parents).
  void ClearObjects() {
    while (!Owned.empty()) Owned.pop_back();
  }
  // An object made under the parent and kept until the test ends; new unless asked.
  template <typename T>
  T* Make(TVGObject* parent, const QString& name, bool onServer = true) {
    TOwned<T> object = MakeMax<T>(parent, name);
    T* made = object.get();
    if (onServer) made->SetNew(false);
    Owned.emplace_back(std::move(object));
    return made;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMaxDBClassManager::ClassRef());
  TOwned<TMaxDatabase> Database;
  std::vector<TOwned<TVGObject>> Owned;
};
