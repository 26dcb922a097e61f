// The SQL Anywhere database object: its properties read from the catalog's database row, the
// CREATE DATABASE script (golden files, parsed back, the DBA password masked where it is shown
// and traced), the value lists of its property editor, and the host's version list.

#include "ASAClassManager.h"
#include "ASADatabase.h"
#include "ASAGrammar.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uSACommonSQL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/asa/") + name);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(missing %1)").arg(name);
  return QString::fromUtf8(file.readAll()).trimmed();
}

class ASADatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TASADatabase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
  }
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TASAClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TASADatabase* Db = nullptr;
};

}  // namespace

// The database row as the query manager's database query names its columns (DB_PROPERTY values:
// "On"/"Off"/"French" for accents, "On"/"Off" flags, "None"/"Simple"/"AES"/"AES_FIPS", NULL log
// names for a database without a log), read from a real SQLite result of the same shape.
TEST_F(ASADatabaseTest, ReadsTheDatabaseRow) {
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite = ConnectSQLiteFile(dir.filePath("row.db"));
  struct Case {
    const char* accent;
    const char* encryption;
    const char* scope;
    const char* pageSize;
    const char* log;  // nullptr: NULL
    int accentSensitivity;
    int encryptionType;
    int algorithm;
    int scopeIndex;
    int pageIndex;
  } const cases[] = {
      {"French", "AES_FIPS", "DATABASE", "4096", "C:\\logs\\sales.log", 2, 2, 1, 1, 1},
      {"On", "AES", "TABLE", "1024", nullptr, 0, 2, 0, 0, 0},
      {"Off", "Simple", "table", "32768", "", 1, 1, 0, 0, 4},
      {"maybe", "None", "", "x", nullptr, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto text = [](const char* value) {
      return value ? "'" + QString::fromUtf8(value).replace("'", "''") + "'" : QStringLiteral("NULL");
    };
    TOwned<TEngQuery> query = sqlite->CreateQuery();
    query->SetSQLText(
        QStringLiteral(
            "SELECT 'sales' AS name, 'system' AS default_table_space, 'windows-1252' AS char_set, "
            "'1252LATIN1' AS collation, 'UCA' AS nchar_collation, %1 AS accent_sensitive, "
            "'On' AS blank_padding, 'off' AS case_sensitive, 'Yes' AS check_sum, "
            "%2 AS encryption_scope, %3 AS encryption_type, 'C:\\data\\sales.db' AS database_file, "
            "%4 AS log_name, NULL AS log_mirror_name, %5 AS page_size")
            .arg(text(c.accent), text(c.scope), text(c.encryption), text(c.log), text(c.pageSize)));
    query->Open();
    Db->TransactionLog = "kept";
    Db->LoadFromQuery(query.get(), 0);
    SCOPED_TRACE(c.accent);
    EXPECT_EQ(Db->CharacterSet, "windows-1252");
    EXPECT_EQ(Db->Collation, "1252LATIN1");
    EXPECT_EQ(Db->NCharCollation, "UCA");
    EXPECT_EQ(Db->DefaultTableSpace, "system");
    EXPECT_EQ(Db->AccentSensitivity, c.accentSensitivity);
    EXPECT_TRUE(Db->BlankPadding);
    EXPECT_FALSE(Db->CaseSensitive);
    EXPECT_FALSE(Db->CheckSum) << "only On is true";
    EXPECT_EQ(Db->EncryptionScope, c.scopeIndex);
    EXPECT_EQ(Db->EncryptionType, c.encryptionType);
    EXPECT_EQ(Db->EncryptionAlgorithm, c.algorithm);
    EXPECT_EQ(Db->DatabaseFile, "C:\\data\\sales.db");
    EXPECT_EQ(Db->TransactionLog, c.log ? c.log : "kept") << "a NULL log name keeps the value";
    EXPECT_EQ(Db->PageSize, c.pageIndex);
  }
  QString info;
  Db->GetInfoText(info);
  EXPECT_TRUE(info.contains("Encoding: windows-1252")) << info.toStdString();
  EXPECT_TRUE(info.contains("Collation: 1252LATIN1")) << info.toStdString();
}

// The scripts as the clauses read: accent only with the UCA NCHAR collation, the size with its
// unit, paths and names as string literals (backslashes and quotes doubled), the DBA password
// masked where shown; each parses back as a CREATE DATABASE statement.
TEST_F(ASADatabaseTest, CreateDatabaseScripts) {
  Db->SetObjectName("C:\\data\\O'Brien.db");
  Db->NCharCollation = "uca";
  Db->AccentSensitivity = 2;
  Db->ASECompatible = true;
  Db->CaseSensitive = true;
  Db->CheckSum = true;
  Db->Collation = "1252LATIN1";
  Db->PageSize = 1;
  Db->DatabaseSize = 100;
  Db->SizeUnit = 3;
  Db->DBAUser = "DBA";
  Db->DBAPassword = "s3cr'et pw";
  Db->TransactionLog = "C:\\logs\\sales.log";
  Db->LogMirror = "D:\\mirror\\it's.mlg";
  QString shown;
  Db->GetDefinition(shown);
  EXPECT_EQ(QString(shown).replace("\r\n", "\n"), Golden("create_database_uca.sql"));
  EXPECT_FALSE(shown.contains("s3cr")) << "the script shown carries no password";
  EXPECT_FALSE(QString(shown).remove("\r\n").contains('\n')) << "lines end with CR LF";

  const QString run = Db->GetCreateScript(true);
  EXPECT_TRUE(run.contains("  DBA PASSWORD 's3cr''et pw'\r\n")) << run.toStdString();
  const QString traced = MaskSecrets(run);
  EXPECT_FALSE(traced.contains("s3cr")) << traced.toStdString();

  auto plain = Manager->ClassMethods()->CreateDatabase();
  auto* second = dynamic_cast<TASADatabase*>(plain.get());
  second->SetObjectName("sales.db");
  second->NCharCollation = "UUTF8BIN";
  second->AccentSensitivity = 2;
  second->BlankPadding = true;
  second->Collation = "UCA";
  second->SizeUnit = 3;
  QString text;
  second->GetDefinition(text);
  EXPECT_EQ(QString(text).replace("\r\n", "\n"), Golden("create_database_uutf8bin.sql"));

  // Each script is one statement of a SQL Anywhere script. The classification grammar takes a
  // database only by a name, and SQL Anywhere names a new database by its file (a string): these
  // scripts are the fixed exception that stays unclassified.
  for (const QString& script : {shown, text}) {
    TDBAASAStatementParser parser;
    parser.Parse(script + "\r\n" + script);
    ASSERT_EQ(parser.GetCount(), 2) << script.toStdString();
    EXPECT_EQ(parser.GetStatement(1)->GetText() + "\r\nGO", script);
    EXPECT_EQ(parser.GetStatement(0)->GetObjectType(), satNone);
  }
}

TEST_F(ASADatabaseTest, DialectAndValueLists) {
  QString terminator;
  Db->GetStatementTerminator(terminator);
  EXPECT_EQ(terminator, "\r\nGO");
  EXPECT_TRUE(Db->SupportsRowLimit());
  EXPECT_EQ(Db->GetGrantModes(), 7);
  EXPECT_FALSE(Db->MetaMethods()->ClassSupportsComments());
  EXPECT_TRUE(Db->ClassHasOID(TASADatabase::ClassRef(), false));
  Db->CreateDatabaseLists();
  ASSERT_NE(Db->GetUsers(), nullptr);
  std::vector<TMetaObjectList*> grantees;
  Db->GetGranteeLists(0, grantees);
  EXPECT_EQ(grantees, (std::vector<TMetaObjectList*>{Db->GetUsers()}));
  TWideStringList types;
  Db->GetDataTypeNames(&types);
  EXPECT_EQ(types.GetCount(), 33);
  EXPECT_EQ(types.Get(2), "LONG VARCHAR");

  using namespace ASADatabaseValues;
  EXPECT_EQ(SizeUnitIndexOfCaption("mb"), 3);
  EXPECT_EQ(SizeUnitIndexOfCaption("Terabytes"), 1) << "an unknown unit reads as bytes";
  EXPECT_EQ(Collations().size(), 29);
  EXPECT_EQ(CollationDescription(Collations(), "uca"), "Standard default UCA collation");
  EXPECT_EQ(CollationLabel(NCharCollations(), "utf-8, 8-bit multibyte encoding for unicode, binary ordering"),
            "UUTF8BIN");
  EXPECT_EQ(CollationLabel(Collations(), "none such"), "");

  QStringList versions;
  TOwned<THost> host = Manager->ClassMethods()->CreateHost(nullptr);
  host->GetSupportedVersions(versions);
  EXPECT_EQ(versions,
            (QStringList{"SQL Anywhere 10", "SQL Anywhere 11", "SQL Anywhere 12", "SQL Anywhere 16"}));
  EXPECT_EQ(TASAHost::SupportedVersionNumbers(), (QList<int>{10000000, 11000000, 12000000, 16000000}));
  EXPECT_EQ(host->GetLatestKnownVersion(), 16000000);
  EXPECT_FALSE(host->SupportsDDLTransactions());
}
