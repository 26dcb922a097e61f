#pragma once
// Scratch SQLite files for the SQLite module's tests, and a server kind whose class manager hands
// out the module's connection, options, host, database, schema and object classes and its catalog
// queries.

#include "DBACoreClassManager.h"
#include "DBASQLiteConnection.h"
#include "SQLiteQueryManager.h"
#include "SlDatabase.h"
#include "SlHost.h"
#include "SlObjects.h"
#include "ZDbcSqLite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TSlTestClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("sqlite-test"); }
    TVGObjectClass GetHostClass() const override { return TSlHost::ClassRef(); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TSlConnection>();
    }
    TConnectionOptionsClass GetConnectionOptionsClass() const override {
      return &TSlConnectionOptions::staticMetaObject;
    }
    TEngSQLMonitorClass GetSQLMonitorClass() const override {
      return TEngSQLMonitorClass::Of<TSlSQLMonitor>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TSQLiteQueryManager::ClassRef();
    }
    TVGObjectClass GetDatabaseClass() const override { return TSlDatabase::ClassRef(); }
    TVGObjectClass GetServerClass() const override { return TSlServer::ClassRef(); }
    TVGObjectClass GetNameSpaceClass() const override { return TSlNameSpace::ClassRef(); }
    TVGObjectClass GetTableClass() const override { return TSlTable::ClassRef(); }
    TVGObjectClass GetViewClass() const override { return TSlView::ClassRef(); }
    TVGObjectClass GetFieldClass(TVGObjectClass) const override { return TSlField::ClassRef(); }
    TVGObjectClass GetIndexClass() const override { return TSlIndex::ClassRef(); }
    TVGObjectClass GetTriggerClass(TVGObjectClass) const override { return TSlTrigger::ClassRef(); }
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass) const override {
      return TSlDataType::ClassRef();
    }
    void GetDatabaseObjectClasses(TVGClassList& classes) const override {
      classes.Add(TMetaTable::ClassRef());
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("SQLite"); }
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override {
      if (object && object->InheritsFrom(TSlField::StaticClass()))
        return TVGObjectKeeperClass::Of<TSlFieldKeeper>();
      return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
    }
  };
  VG_CLASS_MANAGER(TSlTestClassManager, TDBACoreClassManager)
};

// Makes the class manager current while the guard lives.
class TCurrentSQLiteKind {
 public:
  TCurrentSQLiteKind() : FManager(CreateClassManager(TSlTestClassManager::ClassRef())) {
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
