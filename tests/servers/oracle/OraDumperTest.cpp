// The wrapper of the Oracle export utility: its options, the arguments of each export mode, the
// checks before a run, and runs of a stand-in exp on PATH that records what it receives (the
// argument vector, the parameter file's mode and content), so that the login is seen to reach exp
// in an owner-only file that is gone afterwards and never among the arguments.

#include "OraClassManager.h"
#include "OraDatabaseDumper.h"
#include "uProcessUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TOracleDatabaseDumper> MakeDumper() {
  auto dumper = std::make_unique<TOracleDatabaseDumper>();
  dumper->Initialize();
  dumper->SetLogin(QStringLiteral("scott"), QStringLiteral("t1ger/x@y"), QStringLiteral("ORCL"), ocmNormal);
  return dumper;
}

TDumpOption* Option(TOracleDatabaseDumper* dumper, int id) {
  TDumpOptionsCollection* options = dumper->GetOptions()->GetOptions();
  for (int i = 0; i < options->GetCount(); ++i)
    if (options->GetItem(i)->OptionID == id) return options->GetItem(i);
  return nullptr;
}

// A stand-in exp in a folder put first on PATH: it writes each argument on a line of the record
// file, then for a PARFILE= argument the file's permission bits and its lines, and ends with the
// exit status asked for.
class FakeExp {
 public:
  FakeExp() {
    const QString script = FDir.filePath(QStringLiteral("exp"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\n"
        ": > \"$FAKE_EXP_RECORD\"\n"
        "for a in \"$@\"; do printf 'arg %s\\n' \"$a\" >> \"$FAKE_EXP_RECORD\"; done\n"
        "for a in \"$@\"; do case \"$a\" in PARFILE=*) f=\"${a#PARFILE=}\";"
        " stat -c 'mode %a' \"$f\" >> \"$FAKE_EXP_RECORD\";"
        " sed 's/^/par /' \"$f\" >> \"$FAKE_EXP_RECORD\";; esac; done\n"
        "echo 'EXP-00000: Export terminated unsuccessfully' >&2\n"
        "exit ${FAKE_EXP_EXIT:-0}\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FOldPath = qgetenv("PATH");
    qputenv("PATH", FDir.path().toUtf8() + ':' + FOldPath);
    qputenv("FAKE_EXP_RECORD", Record().toUtf8());
  }
  ~FakeExp() {
    qputenv("PATH", FOldPath);
    qunsetenv("FAKE_EXP_RECORD");
    qunsetenv("FAKE_EXP_EXIT");
  }
  QString Record() const { return FDir.filePath(QStringLiteral("record.txt")); }
  QStringList Lines() const {
    QFile file(Record());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir FDir;
  QByteArray FOldPath;
};

}  // namespace

TEST(OraDumper, OptionsAndModes) {
  auto dumper = MakeDumper();
  TDumpOptionsCollection* options = dumper->GetOptions()->GetOptions();
  ASSERT_EQ(options->GetCount(), 22);
  EXPECT_EQ(options->GetItem(0)->OptionID, 201);
  EXPECT_EQ(options->GetItem(0)->Name, QStringLiteral("TRANSPORT_TABLESPACE"));
  EXPECT_EQ(options->GetItem(2)->Description,
            QStringLiteral("When unchecked rows of table data are not exported."));
  EXPECT_EQ(options->GetItem(7)->Name, QStringLiteral("STATISTICS"));
  EXPECT_EQ(options->GetItem(7)->ValueChoices, QStringLiteral("COMPUTE;ESTIMATE;NONE"));
  EXPECT_EQ(options->GetItem(7)->ValueKind, 1);
  EXPECT_EQ(options->GetItem(21)->OptionID, 222);
  EXPECT_EQ(dumper->GetSupportedExportModes(), (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4));
  EXPECT_EQ(dumper->GetUtilityPath(), QStringLiteral("exp"));
  EXPECT_EQ(dumper->GetFileFilter(),
            QStringLiteral("Export files (*.dmp, *.exp)|*.dmp;*.exp|All files (*.*)|*.*"));
  // The class manager hands this dumper out.
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TOracleClassManager::ClassRef());
  EXPECT_NE(dynamic_cast<TOracleDatabaseDumper*>(manager->ClassMethods()->CreateDatabaseDumper().get()),
            nullptr);

  // Mode 0 without options or files: FULL=Y alone.
  EXPECT_EQ(dumper->GetArgumentList(), QStringList{QStringLiteral("FULL=Y")});
  // Mode 2 with an enabled unchecked switch, a value option and a file name with a blank.
  TCustomDumpOptions* o = dumper->GetOptions();
  o->ExportMode = emSchemas;
  o->SchemaNames = {QStringLiteral("A"), QString(), QStringLiteral("B")};
  Option(dumper.get(), 203)->Enabled = true;
  Option(dumper.get(), 208)->Enabled = true;
  Option(dumper.get(), 208)->Value = QStringLiteral("NONE");
  o->OutputFileName = QStringLiteral("/tmp/My Dumps/x.dmp");
  EXPECT_EQ(dumper->GetArgumentList(),
            (QStringList{"OWNER=(A,B)", "ROWS=N", "STATISTICS=NONE", "FILE='/tmp/My Dumps/x.dmp'"}));
  Option(dumper.get(), 203)->Checked = true;
  dumper->GetOracleOptions()->LogFileName = QStringLiteral("/tmp/x.log");
  EXPECT_EQ(dumper->GetArgumentList().mid(1, 1), QStringList{QStringLiteral("ROWS=Y")});
  EXPECT_EQ(dumper->GetArgumentList().last(), QStringLiteral("LOG=/tmp/x.log"));
  o->ExportMode = emTablespaces;
  o->TablespaceNames = {QStringLiteral("USERS")};
  EXPECT_EQ(dumper->GetModeArgument(), QStringLiteral("TABLESPACES=(USERS)"));
  o->ExportMode = emTables;
  o->TableNames = {QStringLiteral("SCOTT.EMP"), QStringLiteral("SCOTT.\"Mixed\"")};
  EXPECT_EQ(dumper->GetModeArgument(), QStringLiteral("TABLES=(SCOTT.EMP,SCOTT.\"Mixed\")"));
  // Neither the arguments nor the command line shown hold the login.
  EXPECT_FALSE(dumper->GetCommandLine().contains(QLatin1String("t1ger")));
  EXPECT_FALSE(dumper->GetCommandLine().contains(QLatin1String("scott")));

  // The modes that export a list need one.
  QString message;
  o->TableNames = {QString()};
  EXPECT_FALSE(dumper->ValidateOptions(message));
  EXPECT_EQ(message, QStringLiteral("Tables are not specified"));
  o->ExportMode = emSchemas;
  o->SchemaNames.clear();
  EXPECT_FALSE(dumper->ValidateOptions(message));
  EXPECT_EQ(message, QStringLiteral("Schemas are not specified"));
  o->ExportMode = emTablespaces;
  o->TablespaceNames.clear();
  EXPECT_FALSE(dumper->ValidateOptions(message));
  EXPECT_EQ(message, QStringLiteral("Tablespaces are not specified"));
  o->ExportMode = emDatabase;
  EXPECT_TRUE(dumper->ValidateOptions(message));
  // Modes exp has no argument for pass the check and fail when the arguments are made.
  for (int mode : {1, 5}) {
    o->ExportMode = quint8(mode);
    EXPECT_TRUE(dumper->ValidateOptions(message));
    try {
      dumper->GetArgumentList();
      ADD_FAILURE() << "mode " << mode << " was accepted";
    } catch (const E_DD_InvalidExportMode& e) {
      EXPECT_EQ(e.Message(), InvalidExportModeMessage(mode));
    }
  }
  EXPECT_EQ(InvalidExportModeMessage(5), QStringLiteral("Invalid export mode 5 - \"Schemas and tables\"."));
}

TEST(OraDumper, LoginText) {
  auto dumper = MakeDumper();
  // A password exp would cut at "/" or "@" goes in double quotes.
  EXPECT_EQ(dumper->GetLoginArgument(), QStringLiteral("scott/\"t1ger/x@y\"@ORCL"));
  dumper->SetLogin(QStringLiteral("sys"), QStringLiteral("pw"), QStringLiteral("ORCL"), ocmSysDBA);
  EXPECT_EQ(dumper->GetLoginArgument(), QStringLiteral("'sys/pw@ORCL as SYSDBA'"));
  dumper->SetLogin(QStringLiteral("op"), QStringLiteral("pw"), QString(), ocmSysOper);
  EXPECT_EQ(dumper->GetLoginArgument(), QStringLiteral("'op/pw as SYSOPER'"));
  TOraConnectionOptions options;
  options.SetLogin(QStringLiteral("hr"));
  options.SetPassword(QStringLiteral("hr_pw"));
  options.SetDatabase(QStringLiteral("XE"));
  dumper->AssignConnectionOptions(&options);
  EXPECT_EQ(dumper->GetLoginArgument(), QStringLiteral("hr/hr_pw@XE"));
  // A line break would add parameters to the parameter file; a double quote cannot be quoted.
  for (const QString& password : {QStringLiteral("a\nFULL=Y"), QStringLiteral("a\"b")}) {
    dumper->SetLogin(QStringLiteral("hr"), password, QStringLiteral("XE"), ocmNormal);
    EXPECT_THROW(dumper->GetLoginArgument(), EDatabaseDumper);
  }
  dumper->SetLogin(QStringLiteral("hr"), QStringLiteral("pw"), QStringLiteral("XE"), ocmNormal);
  dumper->GetOptions()->OutputFileName = QStringLiteral("/tmp/it's.dmp");
  EXPECT_THROW(dumper->GetArgumentList(), EDatabaseDumper);
  dumper->GetOptions()->OutputFileName = QStringLiteral("/tmp/x.dmp\nLOG=/etc/passwd");
  EXPECT_THROW(dumper->GetArgumentList(), EDatabaseDumper);
}

TEST(OraDumper, RunHandsTheLoginInAnOwnerOnlyFileOnly) {
  FakeExp exp;
  QTemporaryDir dir;
  auto dumper = MakeDumper();
  TCustomDumpOptions* o = dumper->GetOptions();
  o->ExportMode = emSchemas;
  o->SchemaNames = {QStringLiteral("A"), QStringLiteral("B")};
  Option(dumper.get(), 203)->Enabled = true;
  Option(dumper.get(), 208)->Enabled = true;
  Option(dumper.get(), 208)->Value = QStringLiteral("NONE");
  o->OutputFileName = dir.filePath(QStringLiteral("x.dmp"));
  RunDatabaseDumper(dumper.get(), nullptr);
  const QStringList lines = exp.Lines();
  ASSERT_GE(lines.size(), 7) << lines.join(u'\n').toStdString();
  ASSERT_TRUE(lines[0].startsWith(QLatin1String("arg PARFILE="))) << lines[0].toStdString();
  const QString parameterFile = lines[0].mid(12);
  EXPECT_EQ(lines.mid(1, 4), (QStringList{"arg OWNER=(A,B)", "arg ROWS=N", "arg STATISTICS=NONE",
                                          "arg FILE=" + o->OutputFileName}));
  EXPECT_EQ(lines.mid(5), (QStringList{"mode 600", "par USERID=scott/\"t1ger/x@y\"@ORCL"}));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("arg"))) {
      EXPECT_FALSE(line.contains(QLatin1String("t1ger")));
    }
  }
  EXPECT_FALSE(QFileInfo::exists(parameterFile));
  EXPECT_TRUE(dumper->GetParameterFileName().isEmpty());

  // Mode 0: FULL=Y. The user's own parameter file goes into the run's, not beside it.
  QFile own(dir.filePath(QStringLiteral("own.par")));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("BUFFER=65536\n");
  own.close();
  o->ExportMode = emDatabase;
  Option(dumper.get(), 203)->Enabled = false;
  Option(dumper.get(), 208)->Enabled = false;
  Option(dumper.get(), 219)->Enabled = true;
  Option(dumper.get(), 219)->Value = own.fileName();
  o->OutputFileName.clear();
  RunDatabaseDumper(dumper.get(), nullptr);
  const QStringList full = exp.Lines();
  ASSERT_EQ(full.size(), 5) << full.join(u'\n').toStdString();
  EXPECT_EQ(full[1], QStringLiteral("arg FULL=Y"));
  EXPECT_EQ(full.mid(3), (QStringList{"par USERID=scott/\"t1ger/x@y\"@ORCL", "par BUFFER=65536"}));
  // Outside a run the option stands as the user set it.
  EXPECT_EQ(dumper->GetArgumentList().last(), QStringLiteral("PARFILE=") + own.fileName());

  // A failing exp is a failure the caller sees, and the file is gone all the same.
  qputenv("FAKE_EXP_EXIT", "1");
  try {
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "a failed export was reported as success";
  } catch (const EDatabaseDumper& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("EXP-00000"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(exp.Lines()[0].mid(12)));
  qunsetenv("FAKE_EXP_EXIT");

  // A table export without tables does not start exp; mode 5 names its mode, and leaves no file.
  QFile::remove(exp.Record());
  o->ExportMode = emTables;
  try {
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "a table export without tables ran";
  } catch (const EDatabaseDumper& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Tables are not specified"));
  }
  o->ExportMode = emSchemasAndTables;
  try {
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "mode 5 ran";
  } catch (const E_DD_InvalidExportMode& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("\"Schemas and tables\""))) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(exp.Record()));
  EXPECT_TRUE(dumper->GetParameterFileName().isEmpty());
  // The user's parameter file that cannot be read is named.
  o->ExportMode = emDatabase;
  Option(dumper.get(), 219)->Value = dir.filePath(QStringLiteral("missing.par"));
  try {
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "a missing parameter file was accepted";
  } catch (const EDatabaseDumper& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("missing.par"))) << e.Message().toStdString();
  }
}
