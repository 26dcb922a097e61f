#pragma once
// Scratch SQLite files for the SQLite module's tests, and a guard that makes the SQLite server kind
// current.

#include "DBASQLiteConnection.h"
#include "SQLiteClassManager.h"
#include "SQLiteQueryManager.h"
#include "SlDatabase.h"
#include "SlFKTriggerGenerator.h"
#include "SlHost.h"
#include "SlObjects.h"
#include "ZDbcSqLite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Makes the class manager current while the guard lives.
class TCurrentSQLiteKind {
 public:
  TCurrentSQLiteKind() : FManager(CreateClassManager(TSQLiteClassManager::ClassRef())) {
    SetCurrentClassManager(FManager.get());
  }
  ~TCurrentSQLiteKind() { SetCurrentClassManager(nullptr); }
  TCurrentSQLiteKind(const TCurrentSQLiteKind&) = delete;
  TCurrentSQLiteKind& operator=(const TCurrentSQLiteKind&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};

class SQLiteFilesFixture : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  QString Path(const QString& name) const { return dir.filePath(name); }
  // A new, empty SQLite 3 database.
  QString NewDatabase(const QString& name) const {
    const QString path = Path(name);
    CreateSQLiteDatabase(path, QString(), QString());
    return path;
  }
  // A new database after the script ran on it.
  QString NewDatabaseWithScript(const QString& name, const QString& script) const {
    const QString path = NewDatabase(name);
    auto c = MakeOwned<TSlConnection>();
    c->SetDatabase(path);
    c->Connect();
    if (!script.isEmpty()) c->RunScriptText(script);
    return path;
  }
  // A new database holding one table t with one row (x = the value).
  QString NewDatabaseWithRow(const QString& name, const QString& value) const {
    return NewDatabaseWithScript(
        name, QStringLiteral("CREATE TABLE t (x TEXT);\nINSERT INTO t VALUES ('%1');").arg(value));
  }
  QString WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

// A database object of the SQLite kind connected to a new file.
class SlDatabaseFixture : public SQLiteFilesFixture {
 protected:
  TCurrentSQLiteKind Kind;
  TOwned<TMetaDatabase> Owned;
  TSlDatabase* Database = nullptr;

  // A database object connected to a new file after the script ran on it; foreign keys as the
  // profile sets them (enforced unless told otherwise).
  void Open(const QString& script,
            TSlConnectionOptions::TSlForeignKeyMode foreignKeys = TSlConnectionOptions::fkmEnabled) {
    const QString path = NewDatabaseWithScript(QStringLiteral("main.db"), script);
    Owned.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    Database = dynamic_cast<TSlDatabase*>(Owned.get());
    ASSERT_NE(Database, nullptr);
    auto* options = dynamic_cast<TSlConnectionOptions*>(Database->GetConnectionOptions());
    ASSERT_NE(options, nullptr);
    options->SetDatabase(path);
    options->SetInitialForeignKeyMode(foreignKeys);
    ASSERT_TRUE(Database->GetHost()->Connect(true));
  }

  TSlTable* Table(const QString& name) {
    TMetaObject* schema = Database->GetCurrentNameSpace();
    TMetaObjectList* tables = schema ? schema->FindChildMetaList(TSlTable::ClassRef()) : nullptr;
    if (!tables) return nullptr;
    tables->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TSlTable*>(tables->FindObject(name));
  }

  TSlView* View(const QString& name) {
    TMetaObject* schema = Database->GetCurrentNameSpace();
    TMetaObjectList* views = schema ? schema->FindChildMetaList(TSlView::ClassRef()) : nullptr;
    if (!views) return nullptr;
    views->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TSlView*>(views->FindObject(name));
  }

  TEngConnection* Connection() { return Database->GetHost()->GetConnection(); }
  std::string Value(const QString& sql) { return Connection()->GetSingleValue(sql).toStdString(); }

  static std::string ColumnDefinition(TSlField* field) {
    QString text;
    field->GetColumnDefinition(text);
    return text.toStdString();
  }
};
