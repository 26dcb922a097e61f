// The SQL Anywhere database frame offscreen: an existing database shown read-only without the
// creation-only rows; for a new one the rows that open up after others (mirror log after the
// transaction log, DBA password after the DBA user, algorithm, key and target by encryption
// type, encoding with the UCA collation), the confirmations of the key and the DBA password, and
// the settings reaching the CREATE DATABASE script with its secrets masked where it is shown.

#include "ASAFrameTestObjects.h"
#include "DBACoreHost.h"
#include "QStringPrinter.h"
#include "fruASADatabaseProperties.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ASADatabaseFrameTest : public ASAFrameTestObjects {
 public:
  std::unique_ptr<TfrmASADatabaseProperties> Frame(bool isNew) {
    Database->SetNew(isNew);
    std::unique_ptr<TfrmASADatabaseProperties> frame(CreateFrame<TfrmASADatabaseProperties>());
    frame->SetMetaObject(Database.get());
    return frame;
  }
  // A new database whose rows are filled so that it could be applied, with the secrets typed.
  std::unique_ptr<TfrmASADatabaseProperties> ReadyNewFrame() {
    auto frame = Frame(true);
    Commit(frame.get(), frame->vrDBAUserName, "admin");
    Commit(frame.get(), frame->vrDBAPassword, "pw'1");
    Commit(frame.get(), frame->vrDBAPasswordConfirm, "pw'1");
    return frame;
  }
};

}  // namespace

// An existing database: every row read-only; no DBA user, preallocation, key or ASE rows.
TEST_F(ASADatabaseFrameTest, AnExistingDatabaseIsReadOnly) {
  Database->DatabaseFile = "C:\\data\\sales.db";
  Database->TransactionLog = "C:\\data\\sales.log";
  Database->Collation = "1252LATIN1";
  Database->EncryptionType = 2;
  auto frame = Frame(false);
  EXPECT_EQ(frame->GetRowText(frame->vrDatabaseFile), "C:\\data\\sales.db");
  EXPECT_EQ(frame->GetRowText(frame->vrCharCollation), "Code Page 1252, Windows Latin 1, Western");
  EXPECT_EQ(frame->GetRowText(frame->vrEncryptionType), "Strong");
  EXPECT_EQ(frame->GetRowText(frame->vrEncAlgorithm), "AES");
  for (TcxCustomRow* row : std::initializer_list<TcxCustomRow*>{
           frame->vcDBAUser, frame->vrPreallocationSize, frame->vrPreallocationUnit, frame->vrEncKey,
           frame->vrEncKeyConfirm, frame->vrASECompatible})
    EXPECT_FALSE(row->IsVisible()) << row->GetCaption().toStdString();
  const QList<TcxEditorRow*> rows{
      frame->vrDatabaseFile,   frame->vrTransactionLog, frame->vrMirrorTransactionLog,
      frame->vrEncryptionType, frame->vrEncAlgorithm,   frame->vrEncriptionTarget,
      frame->vrBlankPadding,   frame->vrCaseSensitive,  frame->vrChecksumEnabled,
      frame->vrPageSize,       frame->vrCharCollation,  frame->vrNCharCollation,
      frame->vrEncoding};
  for (TcxEditorRow* row : rows) EXPECT_FALSE(Editable(row)) << row->GetCaption().toStdString();
  EXPECT_TRUE(frame->CanApply());
  // Saving writes nothing back into an existing database.
  Commit(frame.get(), frame->vrTransactionLog, "elsewhere.log");
  frame->SaveProperties();
  EXPECT_EQ(Database->TransactionLog, "C:\\data\\sales.log");
  EXPECT_EQ(Database->Collation, "1252LATIN1");
}

// A new database: the rows that depend on others, by encryption type, log and DBA user.
TEST_F(ASADatabaseFrameTest, NewDatabaseRowsOpenUpAfterTheRowsTheyNeed) {
  auto frame = Frame(true);
  EXPECT_TRUE(frame->vcDBAUser->IsVisible());
  EXPECT_TRUE(frame->vrEncKey->IsVisible());
  EXPECT_FALSE(Editable(frame->vrDatabaseFile));
  EXPECT_TRUE(Editable(frame->vrPageSize));

  struct Case {
    const char* type;
    bool algorithm;  // also the key rows
    bool target;
    const char* algorithmText;
    const char* targetText;
  };
  const Case cases[] = {{"Simple", false, true, "", "Selected tables"},
                        {"Strong", true, true, "AES", "Selected tables"},
                        {"Off", false, false, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Commit(frame.get(), frame->vrEncryptionType, c.type);
    EXPECT_EQ(Editable(frame->vrEncAlgorithm), c.algorithm);
    EXPECT_EQ(Editable(frame->vrEncKey), c.algorithm);
    EXPECT_EQ(Editable(frame->vrEncKeyConfirm), c.algorithm);
    EXPECT_EQ(Editable(frame->vrEncriptionTarget), c.target);
    EXPECT_EQ(frame->GetRowText(frame->vrEncAlgorithm), c.algorithmText);
    EXPECT_EQ(frame->GetRowText(frame->vrEncriptionTarget), c.targetText);
  }

  EXPECT_FALSE(Editable(frame->vrMirrorTransactionLog));
  Commit(frame.get(), frame->vrTransactionLog, "sales.log");
  EXPECT_TRUE(Editable(frame->vrMirrorTransactionLog));

  EXPECT_FALSE(Editable(frame->vrDBAPassword));
  EXPECT_FALSE(Editable(frame->vrDBAPasswordConfirm));
  Commit(frame.get(), frame->vrDBAUserName, "admin");
  EXPECT_TRUE(Editable(frame->vrDBAPassword));
  EXPECT_TRUE(Editable(frame->vrDBAPasswordConfirm));

  // The encoding of unicode character data belongs to the UCA collation.
  EXPECT_FALSE(Editable(frame->vrEncoding));
  Commit(frame.get(), frame->vrCharCollation, "Standard default UCA collation");
  EXPECT_TRUE(Editable(frame->vrEncoding));
  Commit(frame.get(), frame->vrCharCollation, "ISO8859-1, Latin 1, Western");
  EXPECT_FALSE(Editable(frame->vrEncoding));
}

// The confirmations are compared; a new database needs its DBA user and password, strong
// encryption its key.
TEST_F(ASADatabaseFrameTest, ConfirmationsMustMatch) {
  struct Case {
    const char* name;
    const char* password;
    const char* passwordAgain;
    const char* type;
    const char* key;
    const char* keyAgain;
    bool applies;
  };
  const Case cases[] = {
      {"all confirmed", "pw", "pw", "Strong", "k3y", "k3y", true},
      {"key differs", "pw", "pw", "Strong", "k3y", "k3Y", false},
      {"no key", "pw", "pw", "Strong", "", "", false},
      {"password differs", "pw", "pW", "Off", "", "", false},
      {"no password", "", "", "Off", "", "", false},
      {"simple needs no key", "pw", "pw", "Simple", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = Frame(true);
    Commit(frame.get(), frame->vrDBAUserName, "admin");
    Commit(frame.get(), frame->vrDBAPassword, c.password);
    Commit(frame.get(), frame->vrDBAPasswordConfirm, c.passwordAgain);
    Commit(frame.get(), frame->vrEncryptionType, c.type);
    Commit(frame.get(), frame->vrEncKey, c.key);
    Commit(frame.get(), frame->vrEncKeyConfirm, c.keyAgain);
    EXPECT_EQ(frame->CanApply(), c.applies);
  }
  // Without a DBA user nothing can be applied either.
  auto frame = Frame(true);
  EXPECT_FALSE(frame->CanApply());
}

// What a new database's frame writes reaches CREATE DATABASE: the key as its KEY clause, escaped as
// a string literal, masked in the script shown and by the SQL monitor; the encoding with the UCA
// collation; a mirror only beside a transaction log.
TEST_F(ASADatabaseFrameTest, SettingsReachTheCreateScript) {
  auto frame = ReadyNewFrame();
  Commit(frame.get(), frame->vrEncryptionType, "Strong");
  Commit(frame.get(), frame->vrEncAlgorithm, "AES-FIPS");
  Commit(frame.get(), frame->vrEncriptionTarget, "Whole Database");
  Commit(frame.get(), frame->vrEncKey, "k'e\\y");
  Commit(frame.get(), frame->vrEncKeyConfirm, "k'e\\y");
  Commit(frame.get(), frame->vrCharCollation, "Standard default UCA collation");
  Commit(frame.get(), frame->vrEncoding, "UTF-8");
  Commit(frame.get(), frame->vrPageSize, "8192");
  Commit(frame.get(), frame->vrPreallocationSize, 10);
  Commit(frame.get(), frame->vrPreallocationUnit, "Mb");
  Commit(frame.get(), frame->vrMirrorTransactionLog, "m.mlg");  // no transaction log: not written
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  EXPECT_EQ(Database->EncryptionKey, "k'e\\y");
  EXPECT_EQ(Database->DBAPassword, "pw'1");
  EXPECT_EQ(Database->LogMirror, "");

  const QString run = Database->GetCreateScript(true);
  EXPECT_TRUE(run.contains("\r\n  COLLATION 'UCA'\r\n  ENCODING 'UTF-8'\r\n")) << run.toStdString();
  EXPECT_TRUE(run.contains("\r\n  PAGE SIZE 8192\r\n  DATABASE SIZE 10 MB\r\n")) << run.toStdString();
  EXPECT_TRUE(run.contains("\r\n  DBA PASSWORD 'pw''1'\r\n")) << run.toStdString();
  EXPECT_TRUE(run.contains("\r\n  ENCRYPTED ON KEY 'k''e\\\\y' ALGORITHM 'AES_FIPS'\r\n"))
      << run.toStdString();
  EXPECT_FALSE(run.contains("MIRROR")) << run.toStdString();
  const QString traced = MaskSecrets(run);
  EXPECT_FALSE(traced.contains("k''e") || traced.contains("e\\\\y")) << traced.toStdString();
  QString shown;
  Database->GetDefinition(shown);
  EXPECT_TRUE(shown.contains("ENCRYPTED ON KEY '******' ALGORITHM 'AES_FIPS'")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("k''e")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("pw''1")) << shown.toStdString();

  // Table encryption and the simple algorithm; a strong one without key is never run.
  Database->EncryptionScope = 0;
  Database->EncryptionType = 1;
  EXPECT_TRUE(Database->GetCreateScript(true).contains("\r\n  ENCRYPTED TABLE ON ALGORITHM 'SIMPLE'\r\n"));
  Database->EncryptionType = 2;
  Database->EncryptionKey.clear();
  EXPECT_THROW(Database->GetCreateScript(true), EDatabaseError);
}

// The transaction log is written LOG ON with its file, and the mirror beside it; a mirror alone
// is no clause the server takes and is left out.
TEST_F(ASADatabaseFrameTest, TransactionLogAndMirrorClauses) {
  auto frame = ReadyNewFrame();
  Commit(frame.get(), frame->vrTransactionLog, "C:\\logs\\new.log");
  Commit(frame.get(), frame->vrMirrorTransactionLog, "D:\\m\\new.mlg");
  frame->SaveProperties();
  const QString run = Database->GetCreateScript(true);
  EXPECT_TRUE(
      run.contains("\r\n  TRANSACTION LOG ON 'C:\\\\logs\\\\new.log'\r\n  MIRROR 'D:\\\\m\\\\new.mlg'\r\nGO"))
      << run.toStdString();
  Database->TransactionLog.clear();
  EXPECT_FALSE(Database->GetCreateScript(true).contains("MIRROR"));
}
