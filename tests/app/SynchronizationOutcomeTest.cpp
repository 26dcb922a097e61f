// What an unattended run tells the user about the rows the target refuses and about options it
// could not honour: the program itself on a SQLite source and the DB2 stand-in as target.
#include "ConsoleRun.h"

namespace {

using namespace console_run;

// A composite key with a quote in it, and a note the target's column is too narrow for.
const char* const kNotesSource =
    "CREATE TABLE NOTES (CODE TEXT NOT NULL, N INTEGER NOT NULL, NOTE TEXT, PRIMARY KEY (CODE, N));"
    "INSERT INTO NOTES VALUES ('O''Brien', 1, 'fits');"
    "INSERT INTO NOTES VALUES ('O''Brien', 2, "
    "'a note far longer than the forty characters the target column holds, long enough that the "
    "statement that carries it is longer than the part of it the log shows, so that only the key "
    "named apart from the statement tells the user which row was refused');"
    "INSERT INTO NOTES VALUES ('o''brien', 2, 'differs from the key above by case only');";

const QStringList kNotesTarget = {
    QStringLiteral("CREATE TABLE \"NOTES\" (\"CODE\" VARCHAR(20) NOT NULL, \"N\" INTEGER NOT NULL,"
                   " \"NOTE\" VARCHAR(40), PRIMARY KEY (\"CODE\", \"N\"))"),
    QStringLiteral("INSERT INTO \"NOTES\" VALUES ('O''Brien', 1, 'old'), ('O''Brien', 2, 'old')")};

class SynchronizationOutcomeTest : public ConsoleRunTest {
 protected:
  QString WriteNotesProject() {
    TMetaFieldContainer* source = OpenSQLiteSource(QString::fromUtf8(kNotesSource), QStringLiteral("NOTES"));
    FTarget = OpenDB2Target(kNotesTarget, QStringLiteral("NOTES"));
    EXPECT_TRUE(source && FTarget);
    if (!source || !FTarget) return QString();
    FSourceFile = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
    return WriteProject(source, FTarget, QStringLiteral("SQLite"),
                        {{QStringLiteral("database"), FSourceFile}});
  }
  // The SQLite source's database file.
  QString FSourceFile;
  QStringList NotesRows() {
    return TargetRows(
        QStringLiteral("SELECT concat_ws('|', \"CODE\", \"N\", \"NOTE\") FROM "
                       "\"CMP_PAIRS\".\"NOTES\" ORDER BY \"CODE\" COLLATE \"C\", \"N\""));
  }
};

TEST_F(SynchronizationOutcomeTest, ARefusedRowIsNamedByItsKeyAndTheOtherRowsGoOver) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteNotesProject();
  ASSERT_FALSE(project.isEmpty());
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  // The statement is cut in the log before its WHERE: the key is said apart, on standard error
  // and in the log alike.
  const QString key = QStringLiteral("\"CODE\" = 'O''Brien', \"N\" = 2");
  EXPECT_TRUE(run.Err.contains(FTarget->GetQualifiedName())) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(key)) << run.Err.toStdString();
  const QString log = ReadText(PathOf(QStringLiteral("run.log")));
  EXPECT_TRUE(log.contains(key)) << log.toStdString();
  // Skip row: the refused row keeps its value, the rows before and after it went over; the key
  // that differs only by case is a row of its own on the case-sensitive target.
  EXPECT_EQ(NotesRows(), QStringList({"O'Brien|1|fits", "O'Brien|2|old",
                                      "o'brien|2|differs from the key above by case only"}));
}

// Both roads leave the target equal to the source: the script run on the target and the direct
// write. Composite keys with quotes and keys that differ only by case single out their rows; a
// NULL reaches a non-key column.
TEST_F(SynchronizationOutcomeTest, TheScriptAndTheDirectWriteLeaveTheSameTarget) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString source = QStringLiteral(
      "CREATE TABLE NOTES (CODE TEXT NOT NULL, N INTEGER NOT NULL, NOTE TEXT, PRIMARY KEY (CODE, N));"
      "INSERT INTO NOTES VALUES ('O''Brien', 1, NULL);"
      "INSERT INTO NOTES VALUES ('O''Brien', 2, 'two');"
      "INSERT INTO NOTES VALUES ('o''brien', 2, 'lower');"
      "INSERT INTO NOTES VALUES ('a \"b\" c', 7, '');");
  const QStringList target = {
      QStringLiteral("CREATE TABLE \"NOTES\" (\"CODE\" VARCHAR(20) NOT NULL, \"N\" INTEGER NOT NULL,"
                     " \"NOTE\" VARCHAR(40), PRIMARY KEY (\"CODE\", \"N\"))"),
      QStringLiteral("INSERT INTO \"NOTES\" VALUES ('O''Brien', 1, 'old'), ('O''BRIEN', 2, 'upper'),"
                     " ('o''brien', 2, 'old'), ('x''y', 3, 'gone')")};
  const QStringList expected = {"O'Brien|1", "O'Brien|2|two", "a \"b\" c|7|", "o'brien|2|lower"};
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "script");
    TMetaFieldContainer* sourceTable = OpenSQLiteSource(source, QStringLiteral("NOTES"));
    FTarget = OpenDB2Target(target, QStringLiteral("NOTES"));
    ASSERT_TRUE(sourceTable && FTarget);
    const QString project = WriteProject(
        sourceTable, FTarget, QStringLiteral("SQLite"),
        {{QStringLiteral("database"), sourceTable->GetDatabase()->GetConnectionOptions()->GetDatabase()}});
    const QStringList road = direct ? QStringList{QStringLiteral("-sync_db")}
                                    : QStringList{QStringLiteral("-sync_script"), QStringLiteral("out.sql")};
    const TProgramRun run = RunProgram(QStringList{project, QStringLiteral("-console")} + road);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    if (!direct)
      FTarget->GetHost()->GetConnection()->RunScriptText(ReadText(PathOf(QStringLiteral("out.sql"))));
    EXPECT_EQ(NotesRows(), expected);
    // The NULL arrived as NULL, the empty text as empty text.
    EXPECT_EQ(TargetRows(QStringLiteral("SELECT coalesce('[' || \"NOTE\" || ']', 'null') FROM "
                                        "\"CMP_PAIRS\".\"NOTES\" WHERE \"N\" IN (1, 7) ORDER BY \"N\"")),
              QStringList({"null", "[]"}));
    // The database objects of this road go before the next road's.
    const QString sourceFile = sourceTable->GetDatabase()->GetConnectionOptions()->GetDatabase();
    TearDown();
    QFile::remove(sourceFile);
  }
}

// The target accepts every statement and refuses the commit (a deferred foreign key): the rows
// are not stored, and the script of the run must not read as a finished synchronization.
TEST_F(SynchronizationOutcomeTest, ACommitTheTargetRefusesLeavesNoScriptThatLooksComplete) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source =
      OpenSQLiteSource(QStringLiteral("CREATE TABLE CHILD (ID INTEGER PRIMARY KEY, PARENT_ID INTEGER);"
                                      "INSERT INTO CHILD VALUES (1, 42);"),
                       QStringLiteral("CHILD"));
  FTarget = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"PARENT\" (\"ID\" INTEGER NOT NULL PRIMARY KEY)"),
       QStringLiteral("CREATE TABLE \"CHILD\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"PARENT_ID\" INTEGER"
                      " REFERENCES \"PARENT\" DEFERRABLE INITIALLY DEFERRED)")},
      QStringLiteral("CHILD"));
  ASSERT_TRUE(source && FTarget);
  const QString project = WriteProject(
      source, FTarget, QStringLiteral("SQLite"),
      {{QStringLiteral("database"), source->GetDatabase()->GetConnectionOptions()->GetDatabase()}});
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  EXPECT_TRUE(TargetRows(QStringLiteral("SELECT \"ID\" FROM \"CMP_PAIRS\".\"CHILD\"")).isEmpty());
  const QString script = ReadText(PathOf(QStringLiteral("out.sql")));
  EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("-- ERROR: "))) << script.toStdString();
  EXPECT_TRUE(ReadText(PathOf(QStringLiteral("run.log"))).contains(QStringLiteral("Synchronization error:")));
}

// A log or script named like the SQLite source's database file would replace the user's
// database: the run is refused before anything is written.
TEST_F(SynchronizationOutcomeTest, OutputsThatWouldOverwriteTheSourceDatabaseAreRefused) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteNotesProject();
  ASSERT_FALSE(project.isEmpty());
  const QString database = FSourceFile;
  ASSERT_TRUE(QFile::exists(database));
  const QByteArray saved = [&] {
    QFile file(database);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_FALSE(saved.isEmpty());
  for (const QString& option : {QStringLiteral("-log"), QStringLiteral("-sync_script")}) {
    SCOPED_TRACE(option.toStdString());
    const TProgramRun run =
        RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"), option, database});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("is the source database"))) << run.Err.toStdString();
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == saved) << "the source database was overwritten";
  }
  EXPECT_EQ(NotesRows(), QStringList({"O'Brien|1|old", "O'Brien|2|old"}));
}

}  // namespace
