#pragma once
// Scratch SQLite files for the SQLite module's tests, and a guard that makes the SQLite server kind
// current.

#include "DBASQLiteConnection.h"
#include "SQLiteClassManager.h"
#include "SQLiteQueryManager.h"
#include "SlDatabase.h"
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
