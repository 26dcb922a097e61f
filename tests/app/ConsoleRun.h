#pragma once
// The program itself (db2pcp) run on saved projects, as a user runs it unattended: the fixture
// that writes projects over real sides, starts the program and reads what it left behind. The
// program sees the DB2 stand-in through a preloaded library that drops the DB2-only statement
// tails (the in-process tests install a statement filter instead).

#include "ComparerSides.h"
#include "SmtpSink.h"
#include "SourceKindCases.h"
#include "StringProcs.h"
#include "uSMTPEmail.h"
#include "uTableMapping.h"
#include "uXMLStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

namespace console_run {

// What a run of the program left behind.
struct TProgramRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

const QStringList kTarget = {
    QStringLiteral("CREATE TABLE \"ITEMS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(40),"
                   " \"PRICE\" DECIMAL(31,2), \"STAMP\" TIMESTAMP(6))"),
    QStringLiteral("INSERT INTO \"ITEMS\" VALUES (1, 'same', 1.50, '2024-01-01 00:00:00.000001'),"
                   " (2, 'old', 2.00, NULL), (9, 'only in the target', NULL, NULL)"),
};
// The target's rows before any run.
const QStringList kTargetRows = {"1|same|1.50|2024-01-01 00:00:00.000001", "2|old|2.00",
                                 "9|only in the target"};
// The source's rows, as the target holds them after a synchronization.
const QStringList kSourceRows = {
    "1|same|1.50|2024-01-01 00:00:00.000001", QStringLiteral("2|neu, Grüße|2.25|2024-02-29 13:14:15.123456"),
    "3|it's new|12345678901234567890123456789.01|1999-12-31 23:59:59.999999", "4"};

const char* const kSQLiteSource =
    "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE TEXT, STAMP TEXT);"
    "INSERT INTO ITEMS VALUES (1, 'same', '1.50', '2024-01-01 00:00:00.000001');"
    "INSERT INTO ITEMS VALUES (2, 'neu, Grüße', '2.25', '2024-02-29 13:14:15.123456');"
    "INSERT INTO ITEMS VALUES (3, 'it''s new', '12345678901234567890123456789.01', '1999-12-31 "
    "23:59:59.999999');"
    "INSERT INTO ITEMS VALUES (4, NULL, NULL, NULL);";

// The log with each date and time replaced by "<time>".
inline QString LogShape(const QString& text) {
  static const QRegularExpression time(QStringLiteral(" at [^\\r\\n]+?(\\.\\r\\n| with \\d+ errors\\.)"));
  return QString(text).replace(time, QStringLiteral(" at <time>\\1"));
}

inline QString ReadText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// Adds e-mail settings that send to the SMTP server on the loopback port, without login.
inline std::function<void(TStorageItem*)> MailSettings(quint16 port) {
  return [port](TStorageItem* options) {
    TSMTPEmail email;
    email.FromAddress = QStringLiteral("db2pcp@example.com");
    email.ToAddresses = QStringLiteral("dba@example.com");
    email.Subject = QStringLiteral("Pellacor result");
    email.SetBody({QStringLiteral("Completed %operation_result%.")});
    email.Host = QStringLiteral("127.0.0.1");
    email.Port = port;
    email.UseAuthentication = false;
    email.SaveTo(options->AddChild(QStringLiteral("email_settings")));
  };
}

class ConsoleRunTest : public ComparerSidesTest {
 protected:
  // Runs the program with the arguments in the test's folder.
  TProgramRun RunProgram(const QStringList& arguments) {
    QProcess process;
    StartProgram(process, arguments);
    return WaitForProgram(process);
  }
  // Starts the program with the arguments in the test's folder.
  void StartProgram(QProcess& process, const QStringList& arguments) {
    StartProcess(process, QStringLiteral(DB2PCP_EXECUTABLE), arguments);
  }
  // A variable of the program's environment.
  void SetEnvironment(const QString& name, const QString& value) { FEnvironment[name] = value; }
  // Starts an executable (the program, or a command that runs it) as StartProgram starts the program.
  void StartProcess(QProcess& process, const QString& executable, const QStringList& arguments) {
    DB2StandInConfigDir();  // the stand-in's ODBC configuration in the environment
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DB2_STANDIN_PRELOAD));
    // The preloaded library comes before the sanitizer's runtime in a sanitized build.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":verify_asan_link_order=0"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      environment.insert(QLatin1String(name), FDir.filePath(QStringLiteral("home")));
    for (auto it = FEnvironment.cbegin(); it != FEnvironment.cend(); ++it)
      environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(FDir.path());
    process.start(executable, arguments);
  }
  // Waits for the program's end; a run ended by a signal answers exit code -1.
  TProgramRun WaitForProgram(QProcess& process) {
    TProgramRun run;
    if (!process.waitForFinished(600000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }
  QString PathOf(const QString& name) const { return FDir.filePath(name); }

  // A project of the sides' options and one pair over the two objects, every target column mapped
  // to the source column of its name; without a key when asked. The options node gets the
  // attributes given.
  QString WriteProject(TMetaFieldContainer* source, TMetaFieldContainer* target, const QString& sourceKind,
                       const QList<QPair<QString, QString>>& sourceOptions, bool withKey = true,
                       const QList<QPair<QString, QString>>& options = {},
                       const std::function<void(TStorageItem*)>& addToOptions = {},
                       const std::function<void(TStorageItem*)>& addToSource = {}) {
    TStorageItem root(QStringLiteral("pellacor_project"));
    TStorageItem* connections = root.AddChild(QStringLiteral("connection_options"));
    TStorageItem* sourceNode = connections->AddChild(QStringLiteral("source_connection_options"));
    for (const auto& [name, value] : sourceOptions) sourceNode->GetProperties()->Add(name, value);
    if (addToSource) addToSource(sourceNode);
    TStorageItem* targetNode = connections->AddChild(QStringLiteral("target_connection_options"));
    targetNode->GetProperties()->Add(QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    targetNode->GetProperties()->Add(QStringLiteral("password"),
                                     ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD")));
    targetNode->GetProperties()->Add(QStringLiteral("database"), QStringLiteral("DB2SAMPLE"));
    connections->GetProperties()->Add(QStringLiteral("source_server_name"), sourceKind);

    TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
    TComparisonFieldMappings* mappings = pair.GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
      if (!withKey) mappings->GetItem(i)->SetIsComparisonKey(false);
    }
    pair.SaveToStorage(
        root.AddChild(QStringLiteral("data_comparison_pairs"))->AddChild(QStringLiteral("pair")));
    TStorageItem* optionsNode = root.AddChild(QStringLiteral("options"));
    optionsNode->GetProperties()->Add(QStringLiteral("write_sync_into_database"), QStringLiteral("true"));
    for (const auto& [name, value] : options) optionsNode->GetProperties()->Add(name, value);
    if (addToOptions) addToOptions(optionsNode);
    const QString fileName = PathOf(QStringLiteral("p.db2pcp"));
    TXMLStorer(fileName).Store(&root);
    return fileName;
  }

  QString WriteSQLiteProject(bool withKey = true, const QList<QPair<QString, QString>>& options = {},
                             const std::function<void(TStorageItem*)>& addToOptions = {},
                             const QStringList& targetStatements = kTarget) {
    TMetaFieldContainer* source = OpenSQLiteSource(QString::fromUtf8(kSQLiteSource), QStringLiteral("ITEMS"));
    FTarget = OpenDB2Target(targetStatements, QStringLiteral("ITEMS"));
    EXPECT_TRUE(source && FTarget);
    if (!source || !FTarget) return QString();
    const QString file = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
    return WriteProject(source, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}},
                        withKey, options, addToOptions);
  }

  // The source options of the PostgreSQL test server.
  static QList<QPair<QString, QString>> PgSourceOptions() {
    return {{QStringLiteral("host"), qEnvironmentVariable("DB2PCP_TEST_PG_HOST")},
            {QStringLiteral("port"), qEnvironmentVariable("DB2PCP_TEST_PG_PORT")},
            {QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER")},
            {QStringLiteral("password"), ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"))},
            {QStringLiteral("database"), PgTestDatabase()}};
  }

  QStringList TargetTable() {
    return TargetRows(
        QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\", \"PRICE\", \"STAMP\") FROM "
                       "\"CMP_PAIRS\".\"ITEMS\" ORDER BY \"ID\""));
  }

  // The log of a run that compared and synchronized the one pair without error.
  static QString SynchronizedLog(const QString& source, const QString& target) {
    return QStringLiteral(
               "Data comparison started at <time>.\r\n\r\n"
               "Data comparison completed at <time>.\r\n\r\n"
               "Synchronization started at <time>.\r\n\r\n"
               "Executing before transferring script.\r\n\r\n"
               "Synchronization between %1 and %2 started .\r\n\r\n"
               "Synchronization between %1 and %2 completed.\r\n\r\n"
               "Executing after transferring script.\r\n\r\n"
               "Synchronization completed at <time>.\r\n")
        .arg(source, target);
  }

  // Replaces the text in the project file; false when the file does not hold it.
  static bool EditProject(const QString& project, const QString& from, const QString& to) {
    QString text = ReadText(project);
    if (!text.contains(from)) return false;
    text.replace(from, to);
    QFile file(project);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0 &&
           file.flush();
  }

  // The options the source database stores, as a project holds them.
  static QList<QPair<QString, QString>> StoredOptions(TMetaFieldContainer* source) {
    TStorageItem item(QStringLiteral("options"));
    source->GetDatabase()->GetConnectionOptions()->SaveToStorage(&item);
    QList<QPair<QString, QString>> options;
    for (int i = 0; i < item.GetProperties()->GetCount(); ++i) {
      const TStorageItemProperty* property = item.GetProperties()->GetProperty(i);
      options.append({property->GetName(), property->GetValue()});
    }
    return options;
  }

  // A project over the source and the case's target, run twice: the first run synchronizes the
  // target to the case's rows, the second finds nothing to do.
  void ConvergeByConsole(TMetaFieldContainer* source, const QString& sourceKind, const TSourceKindCase& c) {
    ASSERT_TRUE(source);
    FTarget = OpenDB2Target(c.TargetStatements, c.TargetTable);
    ASSERT_TRUE(FTarget);
    // A source through the HTTP tunnel keeps its tunnel options in the project.
    const THTTPTunnelOptions* tunnel = source->GetDatabase()->GetConnectionOptions()->GetHTTPTunnelOptions();
    const QString project = WriteProject(source, FTarget, sourceKind, StoredOptions(source), true, {}, {},
                                         [tunnel](TStorageItem* node) {
                                           if (tunnel->GetTunneling())
                                             const_cast<THTTPTunnelOptions*>(tunnel)->SaveToStorage(
                                                 node->AddChild(QStringLiteral("http_tunnel")));
                                         });
    const QStringList arguments = {project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                   QStringLiteral("-log"), QStringLiteral("run.log")};
    const TProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
              SynchronizedLog(source->GetQualifiedName(), FTarget->GetQualifiedName()));
    EXPECT_EQ(TargetRows(c.RowsQuery), c.Converged);
    const TProgramRun again = RunProgram(arguments);
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_FALSE(
        ReadText(PathOf(QStringLiteral("run.log"))).contains(QStringLiteral("Synchronization between")))
        << ReadText(PathOf(QStringLiteral("run.log"))).toStdString();
    EXPECT_EQ(TargetRows(c.RowsQuery), c.Converged);
  }

  // Writes the text into the file of the test's folder; answers its path.
  QString WriteFile(const QString& name, const QString& text) {
    const QString fileName = PathOf(name);
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0);
    return fileName;
  }

  TMetaFieldContainer* FTarget = nullptr;
  QTemporaryDir FDir;
  // Set in the program's environment after everything else.
  QMap<QString, QString> FEnvironment;
};

// A project of connections only: the source's kind and attributes, the target's attributes.
inline QString ConnectionsProject(const QString& sourceKind, const QString& source, const QString& target) {
  return QStringLiteral(
             "<pellacor_project>\r\n"
             "  <connection_options source_server_name=\"%1\">\r\n"
             "    <source_connection_options %2/>\r\n"
             "    <target_connection_options %3/>\r\n"
             "  </connection_options>\r\n"
             "  <data_comparison_pairs/>\r\n"
             "  <options write_sync_into_database=\"true\"/>\r\n"
             "</pellacor_project>\r\n")
      .arg(sourceKind, source, target);
}

}  // namespace console_run
