#pragma once
// A database file of its own on the Firebird test server for a test: created with a dialect, the
// UTF8 default character set and a fixture script, opened as a Firebird database object, and
// dropped again at the end.

#include "IbFbTestKind.h"

#include <QFile>

class TIbFbScratchDatabase {
 public:
  // Creates the database and runs the statements (each committed); failures raise.
  TIbFbScratchDatabase(int dialect, const QStringList& statements)
      : FFile(QStringLiteral("/tmp/%1.fdb").arg(UniqueFbName("ibfb_catalog"))), FDialect(dialect) {
    SetFirebirdTestOptions(&FOptions);
    FOptions.SetDatabase(FFile);
    FOptions.SetClientEncoding(QStringLiteral("UTF8"));
    FAdmin = MakeOwned<TIbFbConnection>();
    FAdmin->ApplyOptions(&FOptions);
    FAdmin->SetDialect(dialect);
    FAdmin->SetCharacterSet(QStringLiteral("UTF8"));
    FAdmin->CreateDatabase();
    try {
      FAdmin->Connect();
      for (const QString& statement : statements) FAdmin->ExecSQL(statement);
    } catch (...) {
      // No destructor runs for a constructor that failed: the file goes now.
      Drop();
      throw;
    }
  }
  ~TIbFbScratchDatabase() {
    if (!FDropped) Drop();
  }
  TIbFbScratchDatabase(const TIbFbScratchDatabase&) = delete;
  TIbFbScratchDatabase& operator=(const TIbFbScratchDatabase&) = delete;

  // A database object of the current class manager on the file, connected in the dialect.
  TOwned<TIbFbDatabase> Open() {
    TOwned<TIbFbDatabase> database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr)));
    database->GetHost()->GetConnectionOptions()->Assign(&FOptions);
    database->GetIbFbHost()->SetConnectionDialect(FDialect);
    database->Connect();
    return database;
  }
  const QString& File() const { return FFile; }
  // The test dropped the database itself.
  void SetDropped() { FDropped = true; }
  TIbFbConnection* Admin() const { return FAdmin.get(); }

 private:
  void Drop() {
    try {
      if (!FAdmin->GetConnected()) FAdmin->Connect();
      FAdmin->DropDatabase();
    } catch (const Exception& e) {
      ADD_FAILURE() << "cannot drop " << FFile.toStdString() << ": " << e.Message().toStdString();
    }
  }

  QString FFile;
  int FDialect;
  bool FDropped = false;
  TIbFbConnectionOptions FOptions;
  TOwned<TIbFbConnection> FAdmin;
};

// The rows of the query, each the trimmed values of the columns joined by "|".
inline QStringList FbRows(TMetaDatabase* database, const QString& sql, const QStringList& columns) {
  QStringList rows;
  TOwned<TEngQuery> query = database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  for (; !query->GetEof(); query->Next()) {
    QStringList values;
    for (const QString& column : columns) values << query->GetString(column).trimmed();
    rows << values.join(u'|');
  }
  return rows;
}

// Every user object of the lists, refreshed and fully loaded, list by list.
inline QList<TMetaObject*> LoadUserObjects(const QList<TMetaObjectList*>& lists) {
  QList<TMetaObject*> objects;
  for (TMetaObjectList* list : lists) {
    EXPECT_NE(list, nullptr);
    if (!list) continue;
    list->Refresh(rfRows, TMetadataFilter());
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* object = list->GetMetaItem(i);
      if (object->IsSystem()) continue;
      object->RefreshFully();
      objects << object;
    }
  }
  return objects;
}

// The object of the class with the name; null when none is.
template <typename T>
T* Find(const QList<TMetaObject*>& objects, const QString& name) {
  for (TMetaObject* object : objects)
    if (auto* typed = dynamic_cast<T*>(object); typed && object->GetName() == name) return typed;
  return nullptr;
}

// A test suite over one fixture database, made once for the suite from the statements the suite
// class names (static QStringList Fixture()), and opened afresh for every test.
template <typename Suite>
class TIbFbFixtureSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qEnvironmentVariable("DB2PCP_TEST_FB_HOST").isEmpty()) return;
    TIbFbTestKind kind;
    scratch = new TIbFbScratchDatabase(3, Suite::Fixture());
  }
  static void TearDownTestSuite() {
    TIbFbTestKind kind;
    delete scratch;
    scratch = nullptr;
  }
  void SetUp() override {
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    database = scratch->Open();
  }

  static inline TIbFbScratchDatabase* scratch = nullptr;
  TIbFbTestKind kind;
  TOwned<TIbFbDatabase> database;
};
