#pragma once
// Helpers of the tests that drive the program's administration module as a user does: the module
// with its form manager over a real SQLite file or a scratch schema of the PostgreSQL test server,
// modal dialogs answered from a timer, the prompts recorded, and the type tree's base types.

#include "AdminModuleScope.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "PromptService.h"
#include "RealConnections.h"
#include "SettingsTestSupport.h"
#include "ZDbcSqLite.h"
#include "cxTypeTreeList.h"
#include "uCommonFormManager.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline std::unique_ptr<QObject> MakeAdminFormManager() {
  return std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
}

inline TDBAFormManager* CurrentDBAFormManager() {
  return static_cast<TDBAFormManager*>(GetFormManager());
}

// Runs the user's part once the next modal dialog shows, on the dialog itself when it is of the
// class, else on its first child of the class; a dialog that never shows, or holds nothing of the
// class, fails the test and is closed. The dialog is closed too when the user's part left it open.
template <class T>
void WhenShown(std::function<void(T*)> user) {
  QTimer::singleShot(0, [user] {
    QWidget* dialog = QApplication::activeModalWidget();
    T* target = qobject_cast<T*>(dialog);
    if (!target && dialog) target = dialog->findChild<T*>();
    if (!target) {
      ADD_FAILURE() << "the dialog did not show";
      if (dialog) dialog->close();
      return;
    }
    user(target);
    if (QApplication::activeModalWidget() == dialog) dialog->close();
  });
}

// The captions of the tree's base-type nodes.
inline QStringList BaseTypeNames(TcxTypeTreeList* tree) {
  QStringList names;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* category = tree->topLevelItem(i);
    if (TcxTypeTreeList::CategoryKey(category) != QLatin1String("base")) continue;
    for (int c = 0; c < category->childCount(); ++c) names << category->child(c)->text(0);
  }
  return names;
}

// The container's table of that name with its columns, indexes and keys loaded; null when none.
inline TMetaTable* FindLoadedTable(TMetaObject* container, const QString& name) {
  TMetaObjectList* tables = container->FindChildMetaList(TMetaTable::ClassRef());
  if (!tables) return nullptr;
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TMetaTable*>(tables->FindObject(name));
  if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  return table;
}

class AdminModuleTest : public ConfigFolderTest {
 protected:
  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
  QTemporaryDir FFiles;

  // A new SQLite file registered as the profile "Main", connected, after the script ran on it.
  TMetaDatabase* OpenSQLite(AdminModuleScope& module, const char* script) {
    const QString file = FFiles.filePath(QStringLiteral("main.db"));
    CreateSQLiteDatabase(file, QString(), QString());
    TMetaDatabase* database = module.AddProfileDatabase(QStringLiteral("Main"), file);
    EXPECT_TRUE(database->GetHost()->Connect(true));
    database->GetHost()->ExecBatchText(QString::fromLatin1(script), false);
    return database;
  }
  static QString Value(TMetaDatabase* database, const QString& sql) {
    return database->GetHost()->GetConnection()->GetSingleValue(sql);
  }
  void NoPrompts() {
    for (const TAskedPrompt& asked : FScript.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
  }
};

// The pgsql module over the test server with a scratch schema made by the script (dropped again);
// skipped without a test server.
class PgAdminModuleTest : public AdminModuleTest {
 protected:
  void OpenSchema(const char* schema, const QString& script) {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Module = std::make_unique<AdminModuleScope>("pgsql", MakeAdminFormManager);
    Database = Module->AddProfileDatabase(QStringLiteral("Scratch"), PgTestDatabase(), &SetPostgreSQLTestOptions);
    ASSERT_TRUE(Database->GetHost()->Connect(true));
    FSchemaName = QString::fromLatin1(schema);
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1;\n").arg(FSchemaName) + script);
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    Schema = dynamic_cast<TMetaObject*>(schemas->FindObject(FSchemaName));
    ASSERT_NE(Schema, nullptr);
  }
  void TearDown() override {
    if (Database && !FSchemaName.isEmpty()) Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(FSchemaName));
    Module.reset();
    AdminModuleTest::TearDown();
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  QString Value(const QString& sql) { return AdminModuleTest::Value(Database, sql); }

  std::unique_ptr<AdminModuleScope> Module;
  TMetaDatabase* Database = nullptr;
  TMetaObject* Schema = nullptr;

 private:
  QString FSchemaName;
};
