// Project files: the golden project written by the comparer's own classes (connection options of
// both sides, pairs resolved on a real SQLite file) and read back into them, byte for byte; the
// writer's rules; owner-only files; read failures that name the file; and the command line
// winning over the project in a console run.

#include "DataComparerProjectFile.h"
#include "uDataComparerCommandLineOptions.h"

#include "DB2Connection.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "SlObjects.h"
#include "StringProcs.h"
#include "VGClassManager.h"
#include "uSMTPEmail.h"
#include "uXMLStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// TEST_FIXTURES_DIR must be a string literal, because it is joined with the rest of the path at
// compile time.
const QString kGolden = QStringLiteral(TEST_FIXTURES_DIR "/app/golden.db2pcp");

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  // EXPECT is used because ASSERT needs a function returning void. If the file can't be opened,
  // the result is an empty array and the caller's comparison fails as well.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return file.readAll();
}

int FileMode(const QString& fileName) {
  struct stat info {};
  EXPECT_EQ(stat(QFile::encodeName(fileName).constData(), &info), 0);
  // The mask drops the file type bits, so a regular file with st_mode 0100600 compares as 0600.
  return int(info.st_mode & 0777);
}

// The source's filter holds every character the writer escapes; the target's spans two lines; a
// script holds text beyond ASCII (UTF-8 both ways).
const QString kSourceFilter = QStringLiteral("STATUS <> 'C' AND NOTE <> \"x&y\"");
// The CRLF and the two blanks after it belong to the value: the reading test compares with this
// exact text, so changing them means changing the golden file too.
const QString kTargetFilter = QStringLiteral("AMOUNT > 0\r\n  AND AMOUNT < 1000");
const QString kBeforeScript = QStringLiteral(
    "UPDATE AUDIT SET STARTED = CURRENT TIMESTAMP@\r\n"
    "INSERT INTO AUDIT_LOG (NOTE) VALUES ('a < b & c > \"d\"')@");
const QString kBeforeEachTableScript = QStringLiteral("LOCK TABLE %target_table% IN EXCLUSIVE MODE@");
const QString kAfterEachTableScript = QStringLiteral("-- %target_table% übertragen (Zürich, 東京, €)");

}  // namespace

// Gives each test a temporary SQLite file with two tables and a connected metadata database on it.
// The current class manager is swapped for the SQLite one during the test, and the helpers look
// tables up in that database.
class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // The previous manager is kept because FSQLiteKind dies with the fixture. If it stayed
    // current, later tests would use a destroyed object.
    FPrevious = GetCurrentClassManager();
    SetCurrentClassManager(FSQLiteKind.get());
    const QString path = FDir.filePath(QStringLiteral("tables.db"));
    {
      // The inner block ends this connection once the tables exist, before the metadata database
      // opens the same file. ORDERS has four columns, so its mappings run from 0 (ID) to 3
      // (AMOUNT).
      TOwned<TZeosConnection> connection = ConnectSQLiteFile(path);
      connection->ExecSQL(
          QStringLiteral("CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, STATUS VARCHAR(1), NOTE "
                         "VARCHAR(20), AMOUNT INTEGER)"));
      connection->ExecSQL(
          QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
      connection->Disconnect();
    }
    FDatabase.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    auto* options = dynamic_cast<TSlConnectionOptions*>(FDatabase->GetConnectionOptions());
    ASSERT_NE(options, nullptr);
    // The path has to be set before Connect, which opens the database these options name.
    options->SetDatabase(path);
    ASSERT_TRUE(FDatabase->GetHost()->Connect(true));
  }
  void TearDown() override {
    // The framework calls TearDown even after a fatal failure in SetUp, so the database may not
    // have been created yet.
    if (FDatabase) {
      // The host is disconnected and the database destroyed while the SQLite class manager is
      // still current; the old manager comes back last.
      FDatabase->GetHost()->SetConnected(false);
      FDatabase.reset();
    }
    SetCurrentClassManager(FPrevious);
  }

  // The table of the SQLite file, with its columns.
  TMetaFieldContainer* Table(const QString& name) {
    TMetaObject* schema = FDatabase->GetCurrentNameSpace();
    TMetaObjectList* list = schema ? schema->FindChildMetaList(TSlTable::ClassRef()) : nullptr;
    if (!list) return nullptr;
    // The list is loaded on first use only. Later calls search the same list, which is why tests
    // can compare table pointers with the result of Table. The function returns null when there is
    // no schema, no list or no such table.
    if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TMetaFieldContainer*>(list->FindObject(name));
  }
  // Finds a pair's tables by name in the SQLite file (both sides of the pairs live there).
  TDataComparisonPair::TResolver Resolver() {
    // The returned function captures the fixture, so it must not be used after the test ends. It
    // clears the output first, so a name that matches neither table resolves to null.
    return [this](TMetaObjectReference* reference, TMetaObject*& object) {
      object = nullptr;
      for (const QString& name : {QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS")})
        if (TMetaFieldContainer* table = Table(name);
            table && table->GetQualifiedName() == reference->GetName())
          object = table;
    };
  }
  // A pair of the table with itself, every column mapped by name.
  TDataComparisonPair* AddPair(TDataComparisonPairList& pairs, const QString& table) {
    TMetaFieldContainer* object = Table(table);
    EXPECT_NE(object, nullptr) << table.toStdString();
    // The same table serves as source and target, so one SQLite file is enough for both sides of a
    // pair.
    auto* pair = new TDataComparisonPair(object, object, Resolver(), Resolver());
    pairs.Add(pair);
    TComparisonFieldMappings* mappings = pair->GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      // The mappings already exist with their target columns once the pair is constructed, so only
      // the source is filled in. For the fourth ORDERS mapping the name is AMOUNT, and the field
      // of that name becomes its source.
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(dynamic_cast<TMetaField*>(object->FindField(name)));
    }
    return pair;
  }

  QString TempFile(const QString& name) const { return FDir.filePath(name); }
  // Saves the project into a scratch file of that name and compares it with the golden file.
  void ExpectSavedAsGolden(const TDataComparerProjectFile& project, const QString& name) {
    const QString file = TempFile(name);
    project.SaveToFile(file);
    // Both sides are decoded to text so that a mismatch is printed readably. Line ends,
    // indentation and attribute order all count.
    EXPECT_EQ(QString::fromUtf8(FileBytes(file)), QString::fromUtf8(FileBytes(kGolden)))
        << name.toStdString();
  }

  QTemporaryDir FDir;
  // Members are destroyed in reverse order, so the class manager declared here outlives FDatabase,
  // and the temporary folder goes last.
  std::unique_ptr<TDBACoreClassManager> FSQLiteKind = CreateClassManager(TSQLiteClassManager::ClassRef());
  TCommonClassManager* FPrevious = nullptr;
  TOwned<TMetaDatabase> FDatabase;
};

// The golden project as the wizard's objects make it: the SQLite source's and the DB2 target's
// connection options, two pairs with their mappings and filters, logging with e-mail and the
// four scripts (one empty).
TEST_F(ProjectFileTest, ComparerObjectsWriteTheGoldenProject) {
  TDataComparerProjectFile project;
  project.SourceServerName = QStringLiteral("SQLite");
  TSlConnectionOptions source;
  source.SetDatabase(QStringLiteral("/data/source.db"));
  source.SetDatabaseKey(QStringLiteral("s3cret pass"));
  project.StoreSourceConnectionOptions(&source);
  TDB2ConnectionOptions target;
  target.SetDatabase(QStringLiteral("SAMPLE"));
  target.SetLogin(QStringLiteral("db2inst1"));
  // The password contains characters that XML must escape, and the reading test expects it back
  // exactly.
  target.SetPassword(QStringLiteral("t@rget<&>\""));
  project.StoreTargetConnectionOptions(&target);

  TDataComparisonPairList pairs(true);
  TDataComparisonPair* orders = AddPair(pairs, QStringLiteral("ORDERS"));
  orders->SetSourceFilter(kSourceFilter);
  orders->SetTargetFilter(kTargetFilter);
  // Mapping 3 is AMOUNT. Clearing its source makes a target column without a counterpart, which
  // the file has to keep as a mapping and not drop.
  orders->GetMappings()->GetItem(3)->SetSourceColumn(nullptr);
  AddPair(pairs, QStringLiteral("CUSTOMERS"));
  // The pairs are stored only after the filters and the cleared mapping are in place, so the file
  // gets their final state.
  project.StorePairs(&pairs);

  project.WriteSyncIntoDatabase = false;
  project.SaveSyncScript = true;
  project.SyncFileName = QStringLiteral("/data/out dir/sync.sql");
  project.EnableLogging = true;
  project.LogFileName = QStringLiteral("/data/run.log");
  project.EmailSending = 2;
  project.BeforeTransferScript = kBeforeScript;
  // This sets the script to an empty text, which differs from leaving it unset. Both are saved as
  // an empty element, so after a reload the two can't be told apart.
  project.AfterTransferScript = QString();
  project.BeforeEachTableScript = kBeforeEachTableScript;
  project.AfterEachTableScript = kAfterEachTableScript;
  // The notification's sender: the body keeps its line breaks, the password is scrambled.
  TSMTPEmail email;
  email.FromAddress = QStringLiteral("dba@example.com");
  email.FromName = QStringLiteral("DBA team");
  email.ToAddresses = QStringLiteral("Ops <ops@example.com>, \"Night, shift\" <night@example.com>");
  email.Subject = QStringLiteral("Pellacor result");
  email.Host = QStringLiteral("smtp.example.com");
  email.Port = 587;
  email.Username = QStringLiteral("dba");
  email.Password = QStringLiteral("mail pass");
  // False differs from the default of true, so the golden file has to carry the attribute.
  email.VerifyCertificate = false;
  // The empty middle line checks that blank lines inside a body survive, not only the lines with
  // text.
  email.SetBody(
      {QStringLiteral("Result: %operation_result%"), QString(), QStringLiteral("At %operation_date%")});
  project.StoreEmailSettings(&email);

  ExpectSavedAsGolden(project, QStringLiteral("written.db2pcp"));
}

TEST_F(ProjectFileTest, GoldenProjectReadsIntoTheComparerObjectsAndWritesItselfAgain) {
  TDataComparerProjectFile project;
  project.LoadFromFile(kGolden);
  // This save comes before any comparer object is involved, so a mismatch here points to the
  // file's own reading or writing. A mismatch only at the end of the test points to the Load and
  // Store methods.
  ExpectSavedAsGolden(project, QStringLiteral("as-read.db2pcp"));

  EXPECT_EQ(project.SourceServerName, QStringLiteral("SQLite"));
  TSlConnectionOptions source;
  // The result tells whether the file has an element for that side; it is false when the element
  // is missing.
  ASSERT_TRUE(project.LoadSourceConnectionOptions(&source));
  EXPECT_EQ(source.GetDatabase(), QStringLiteral("/data/source.db"));
  EXPECT_EQ(source.GetDatabaseKey(), QStringLiteral("s3cret pass"));
  TDB2ConnectionOptions target;
  ASSERT_TRUE(project.LoadTargetConnectionOptions(&target));
  EXPECT_EQ(target.GetLogin(), QStringLiteral("db2inst1"));
  EXPECT_EQ(target.GetPassword(), QStringLiteral("t@rget<&>\""));
  // Passwords stay in the file's scrambled form, never in the clear.
  const QByteArray bytes = FileBytes(kGolden);
  EXPECT_FALSE(bytes.contains("s3cret") || bytes.contains("t@rget") || bytes.contains("mail pass"));

  TDataComparisonPairList pairs(true);
  // The file holds table names only. The two resolvers, one for each side, turn them back into
  // table objects of the open database.
  project.LoadPairs(&pairs, Resolver(), Resolver());
  ASSERT_EQ(pairs.GetCount(), 2);
  TDataComparisonPair* orders = pairs.GetItem(0);
  // This compares pointers: the pair must refer to the very object held by the metadata list, not
  // to a copy with the same name.
  EXPECT_EQ(orders->GetTargetTable(), Table(QStringLiteral("ORDERS")));
  EXPECT_EQ(orders->GetSourceFilter(), kSourceFilter);
  EXPECT_EQ(orders->GetTargetFilter(), kTargetFilter);
  ASSERT_EQ(orders->GetMappings()->GetCount(), 4);
  // Mapping 0 is ID, the primary key of ORDERS. AddPair sets no key flag itself, so the flag in
  // the golden file comes from how the pair builds its mappings.
  EXPECT_TRUE(orders->GetMappings()->GetItem(0)->GetIsComparisonKey());
  // The count stays at 4 although AMOUNT has no source, so unmapped columns keep their place.
  EXPECT_EQ(orders->GetMappings()->GetItem(3)->GetSourceColumn(), nullptr);
  EXPECT_EQ(pairs.GetItem(1)->GetSourceTable(), Table(QStringLiteral("CUSTOMERS")));

  EXPECT_TRUE(project.HasOptions);
  EXPECT_FALSE(project.WriteSyncIntoDatabase);
  EXPECT_TRUE(project.SaveSyncScript);
  EXPECT_EQ(project.SyncFileName, QStringLiteral("/data/out dir/sync.sql"));
  EXPECT_TRUE(project.EnableLogging);
  EXPECT_EQ(project.LogFileName, QStringLiteral("/data/run.log"));
  EXPECT_EQ(project.EmailSending, 2);
  TSMTPEmail email;
  ASSERT_TRUE(project.LoadEmailSettings(&email));
  EXPECT_EQ(email.Password, QStringLiteral("mail pass"));
  EXPECT_FALSE(email.VerifyCertificate);
  EXPECT_EQ(email.Body, QStringList({"Result: %operation_result%", "", "At %operation_date%"}));
  EXPECT_EQ(project.BeforeTransferScript, kBeforeScript);
  EXPECT_EQ(project.AfterTransferScript, QString());
  EXPECT_EQ(project.BeforeEachTableScript, kBeforeEachTableScript);
  EXPECT_EQ(project.AfterEachTableScript, kAfterEachTableScript);

  // The objects store what they read: the file comes out unchanged.
  project.StoreSourceConnectionOptions(&source);
  project.StoreTargetConnectionOptions(&target);
  project.StorePairs(&pairs);
  project.StoreEmailSettings(&email);
  // Storing into a project that already holds these parts must replace them. Leftovers, duplicates
  // or a changed order would show up as a difference from the golden file.
  ExpectSavedAsGolden(project, QStringLiteral("from-objects.db2pcp"));
}

TEST_F(ProjectFileTest, WriterFollowsTheFileRules) {
  TDataComparerProjectFile project;
  // Logging off: neither the log file, the e-mail mode nor the e-mail settings are written.
  project.LogFileName = QStringLiteral("unused.log");
  project.EmailSending = 1;
  TSMTPEmail email;
  project.StoreEmailSettings(&email);
  // SaveSyncScript is left off, so this name must not reach the file, just as the log name must
  // not while logging is off.
  project.SyncFileName = QStringLiteral("unused.sql");
  project.BeforeTransferScript = QStringLiteral("\r\n\r\n  SELECT 1 FROM SYSIBM.SYSDUMMY1@\r\n\r\n");
  // Nothing creates "sub dir" beforehand, so SaveToFile has to make the missing folder itself.
  const QString file = TempFile(QStringLiteral("sub dir/rules.db2pcp"));
  project.SaveToFile(file);
  // Pins the whole layout: CRLF line ends, two blanks for each level and empty elements in their
  // short form. The script is written as it stands, without indentation, since added blanks would
  // become part of its text.
  EXPECT_EQ(QString::fromUtf8(FileBytes(file)),
            QStringLiteral("<pellacor_project>\r\n"
                           "  <connection_options source_server_name=\"\">\r\n"
                           "    <source_connection_options/>\r\n"
                           "    <target_connection_options/>\r\n"
                           "  </connection_options>\r\n"
                           "  <data_comparison_pairs/>\r\n"
                           "  <options write_sync_into_database=\"true\"/>\r\n"
                           "  <before_transfer_script>\r\n"
                           "\r\n\r\n  SELECT 1 FROM SYSIBM.SYSDUMMY1@\r\n\r\n  </before_transfer_script>\r\n"
                           "  <after_transfer_script/>\r\n"
                           "  <before_transfer_each_table_script/>\r\n"
                           "  <after_transfer_each_table_script/>\r\n"
                           "</pellacor_project>\r\n"));

  // Read back: the script without the blank lines around it, the empty ones as empty texts, the
  // empty connection options present (their defaults), no pairs element missing.
  TDataComparerProjectFile read;
  read.LoadFromFile(file);
  // The two blanks before SELECT are gone as well, so a script with blanks at its start or end
  // doesn't survive a save and load unchanged.
  EXPECT_EQ(read.BeforeTransferScript, QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1@"));
  EXPECT_EQ(read.AfterTransferScript, QString());
  // An empty pairs element still counts as having pairs; only a missing element gives false, as in
  // the sparse file below.
  EXPECT_TRUE(read.HasPairs());
  EXPECT_FALSE(read.EnableLogging);
  EXPECT_FALSE(read.HasEmailSettings());
  TDB2ConnectionOptions target;
  EXPECT_TRUE(read.LoadTargetConnectionOptions(&target));
}

// Another root name, unknown elements and attributes, names in other letter case and missing
// elements: what is known is read, the rest takes its default.
TEST_F(ProjectFileTest, ReaderTakesWhatItKnowsAndDefaultsTheRest) {
  const QString file = TempFile(QStringLiteral("sparse.db2pcp"));
  // The bytes are written directly, because the project's own writer could not produce these names
  // and gaps.
  SaveTextFile(file, QByteArray("<older_project>\r\n  <extra a=\"1\"/>\r\n"
                                "  <Options unknown=\"1\" LOG_FILE_NAME=\"x.log\"/>\r\n"
                                "  <After_Transfer_Script>\r\nCOMMIT@\r\n  </After_Transfer_Script>\r\n"
                                "</older_project>\r\n"));
  TDataComparerProjectFile project;
  project.LoadFromFile(file);
  EXPECT_TRUE(project.SourceServerName.isEmpty());
  TDB2ConnectionOptions options;
  EXPECT_FALSE(project.LoadSourceConnectionOptions(&options));
  EXPECT_FALSE(project.LoadTargetConnectionOptions(&options));
  EXPECT_FALSE(project.HasPairs());
  TDataComparisonPairList pairs(true);
  // Loading pairs from a project without a pairs element is allowed and leaves the list empty.
  project.LoadPairs(&pairs, Resolver(), Resolver());
  EXPECT_EQ(pairs.GetCount(), 0);
  EXPECT_TRUE(project.HasOptions);
  // A missing write_sync_into_database reads as true, the value a new project also has.
  EXPECT_TRUE(project.WriteSyncIntoDatabase);
  // Logging has no switch of its own in the file: the presence of a log file name turns it on.
  EXPECT_TRUE(project.EnableLogging);
  EXPECT_EQ(project.LogFileName, QStringLiteral("x.log"));
  EXPECT_EQ(project.EmailSending, 0);
  EXPECT_FALSE(project.HasEmailSettings());
  // A missing script element leaves the script unset, while an empty element gives an empty text,
  // as the test above shows.
  EXPECT_FALSE(project.BeforeTransferScript.has_value());
  EXPECT_EQ(project.AfterTransferScript, QStringLiteral("COMMIT@"));
}

TEST_F(ProjectFileTest, ProjectFileIsTheOwnersAlone) {
  const QString file = TempFile(QStringLiteral("owner.db2pcp"));
  TDataComparerProjectFile project;
  project.SaveToFile(file);
  // Under the common umask of 022 a plainly created file would get 0644, so the writer has to set
  // the mode itself.
  EXPECT_EQ(FileMode(file), 0600);
  // An existing file others could read is replaced by an owner-only one.
  ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
  // The content is changed so that the last check can tell a real second save from one that only
  // corrected the mode.
  project.LogFileName = QStringLiteral("run.log");
  project.EnableLogging = true;
  project.SaveToFile(file);
  EXPECT_EQ(FileMode(file), 0600);
  EXPECT_TRUE(FileBytes(file).contains("log_file_name=\"run.log\""));
}

// Runs a table of damaged files through the loader. Each case names the exact exception class and
// a piece of its message, and the message must also contain the file name.
TEST_F(ProjectFileTest, ReadFailuresNameTheFileAndLeaveNothingHalfRead) {
  struct TCase {
    const char* Name;
    const char* Content;  // nullptr: no file
    const char* Class;
    const char* What;
    // With -1, QByteArray measures the content up to its first NUL, which is right for plain
    // literals. Content with zeros inside needs its real length or it would be cut there.
    qsizetype Size = -1;  // of the content, when it holds NUL bytes
  };
  // A char array keeps the zeros in the middle. Its sizeof also counts the terminating NUL, hence
  // the minus 1 where the case is listed.
  static const char zeroFilled[] =
      "<pellacor_project>\r\n  <data_comparison_pairs>\r\n    <pair source_name=\"A\" target_name=\"B\"/>\r\n"
      "\0\0\0\0\0\0\0\0</pellacor_project>\r\n";
  const TCase cases[] = {
      {"missing", nullptr, "EProjectFileNotFound", "not found."},
      {"empty", "", "EInvalidXML", "Invalid XML"},
      {"a name XML does not allow", "<pellacor_project>\r\n  <options 1x=\"2\"/>\r\n</pellacor_project>",
       "EInvalidXML", "line 2, column"},
      {"e-mail mode out of range",
       "<pellacor_project>\r\n  <options write_sync_into_database=\"true\" "
       "email_sending=\"3\"/>\r\n</pellacor_project>",
       "EProjectFileError", "\"email_sending\" of \"options\" is \"3\", not 0, 1 or 2"},
      {"e-mail mode not a number", "<pellacor_project><options email_sending=\"two\"/></pellacor_project>",
       "EProjectFileError", "email_sending"},
      {"Boolean that is none",
       "<pellacor_project><connection_options source_server_name=\"SQLite\"/>"
       "<options write_sync_into_database=\"maybe\"/></pellacor_project>",
       "EProjectFileError", "write_sync_into_database"},
      // Values the readers would take as their defaults: another server's port, a key column
      // dropped from the key, the e-mail login sent without TLS.
      {"side's port that is no number",
       "<pellacor_project><connection_options><target_connection_options host=\"db\" port=\"50001x\"/>"
       "</connection_options></pellacor_project>",
       "EProjectFileError", "\"port\" of \"target_connection_options\" is \"50001x\", not a port number"},
      {"key flag that is no Boolean",
       "<pellacor_project><data_comparison_pairs><pair source_name=\"A\" target_name=\"B\"><mappings>"
       "<field_mapping source=\"ID\" target=\"ID\" is_comparison_key=\"ture\"/></mappings></pair>"
       "</data_comparison_pairs></pellacor_project>",
       "EProjectFileError", "\"is_comparison_key\" of \"field_mapping\" is \"ture\""},
      {"e-mail TLS switch that is no Boolean",
       "<pellacor_project><options log_file_name=\"run.log\" email_sending=\"1\"><email_settings "
       "host=\"mail\" port=\"465\" use_ssl=\"yes\"/></options></pellacor_project>",
       "EProjectFileError", "\"use_ssl\" of \"email_settings\" is \"yes\", not true or false"},
      // A file cut short would read as a project with fewer pairs and no options.
      {"cut short inside the pairs",
       "<pellacor_project>\r\n  <data_comparison_pairs>\r\n    <pair source_name=\"A\" "
       "target_name=\"B\"/>\r\n",
       "EInvalidXML", "ends before its root element pellacor_project is closed"},
      {"cut short after a child", "<pellacor_project>\r\n  <options write_sync_into_database=\"true\"/>",
       "EInvalidXML", "cut short"},
      {"zeros the file system left", zeroFilled, "EInvalidXML", "NUL", qsizetype(sizeof(zeroFilled) - 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case name becomes part of the file name, so it must not contain a slash.
    const QString file = TempFile(QStringLiteral("damaged %1.db2pcp").arg(QLatin1String(c.Name)));
    if (c.Content) SaveTextFile(file, QByteArray(c.Content, c.Size));
    TDataComparerProjectFile project;
    // An old value is planted so that the check after the load can show that a failed load clears
    // it.
    project.SourceServerName = QStringLiteral("stale");
    try {
      project.LoadFromFile(file);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // The class name is compared because the handler catches the common base, which would accept
      // any of the expected classes.
      EXPECT_EQ(e.ClassName(), QLatin1String(c.Class));
      EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.What))) << e.Message().toStdString();
    }
    // In the case with "maybe", a valid source_server_name "SQLite" stands before the bad
    // attribute. The name must still be empty, so neither the stale value nor one read before the
    // error remains.
    EXPECT_TRUE(project.SourceServerName.isEmpty());
  }
  // The start-up's own text for a missing project.
  try {
    // The full message is compared here, not just a piece of it. An exception of another class
    // isn't caught and fails the test.
    TDataComparerProjectFile().LoadFromFile(QStringLiteral("/nonexistent/p.db2pcp"));
    ADD_FAILURE() << "no exception";
  } catch (const EProjectFileNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Project file /nonexistent/p.db2pcp not found."));
  }
  // A folder exists but can't be read as a file, so loading it must throw EFileError.
  EXPECT_THROW(TDataComparerProjectFile().LoadFromFile(FDir.path()), EFileError);
  if (geteuid() != 0) {  // the superuser reads any file
    const QString locked = TempFile(QStringLiteral("locked.db2pcp"));
    SaveTextFile(locked, QByteArray("<pellacor_project/>"));
    // Mode 0 takes away the owner's read permission too. The temporary folder can still be
    // removed, since deleting depends on the folder's permissions.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    EXPECT_THROW(TDataComparerProjectFile().LoadFromFile(locked), EFileError);
  }
}

TEST_F(ProjectFileTest, CommandLineWinsOverTheProject) {
  TDataComparerProjectFile project;
  project.LoadFromFile(kGolden);  // run.log, sync.sql, write_sync_into_database false, e-mail mode 2
  struct TCase {
    QStringList Arguments;
    QString Log;
    QString Script;
    bool WriteIntoDatabase;
    int Operations;
    bool IgnoreCase;
  };
  // The file names are merged one by one: the third case takes its script from the command line
  // and its log from the project. Switch -sd turns writing on although the project says false.
  // Operations is 7 without an operation switch, 1 with -insert and 0 with -no_operations.
  const TCase cases[] = {
      {{"p.db2pcp", "-c", "-sd"}, "/data/run.log", "/data/out dir/sync.sql", true, 7, false},
      {{"p.db2pcp", "-c", "-l", "cl.log", "-ss", "cl.sql", "-ig", "-insert"},
       "cl.log",
       "cl.sql",
       false,
       1,
       true},
      {{"p.db2pcp", "-c", "-ss", "cl.sql", "-no_operations"}, "/data/run.log", "cl.sql", false, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
    // Each case parses into a new object so that switches don't carry over, while the one loaded
    // project serves them all and must not be changed by the merge.
    TDataComparerCommandLineOptions commandLine;
    commandLine.ReadFrom(c.Arguments);
    const TConsoleRunOptions run = MergeRunOptions(commandLine, project);
    EXPECT_EQ(run.LogFileName, c.Log);
    EXPECT_EQ(run.SyncScriptFileName, c.Script);
    EXPECT_EQ(run.WriteIntoDatabase, c.WriteIntoDatabase);
    // No case passes anything about e-mail, so the project's mode 2 has to come through each time.
    EXPECT_EQ(run.EmailSending, 2);
    EXPECT_EQ(run.Operations, c.Operations);
    EXPECT_EQ(run.IgnoreCase, c.IgnoreCase);
  }
}
