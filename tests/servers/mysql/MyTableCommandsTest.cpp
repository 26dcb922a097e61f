// The MySQL table maintenance commands: the option words each option set writes, and on the loopback
// MariaDB server ANALYZE, CHECK, OPTIMIZE and REPAIR TABLE run with their options on tables named
// with quotes and blanks, answering the server's result rows, a run with an error row raising with
// every row.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAMySQLCommands.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "MyTextCompare.h"

namespace {

// Checks the text of the table maintenance commands and then their effect on a live server. The
// first test sets option flags and compares the words they give, with no connection; the fixture
// tests pass tables and options to RunMyTableCommand and compare the rows it answers. Rows()
// shortens a result to one line per row, for a normal result and for the one carried by an
// exception alike.
TEST(MyTableCommandOptions, OptionWords) {
  TMyKindScope kind;
  TMyMetaTree current(PackVersionNumber(10, 11, 0, 0));
  TMyMetaTree old(PackVersionNumber(4, 1, 0, 0));
  QString text;

  TMyCheckTableCommandOptions check;
  check.Quick = check.Extended = check.ForUpgrade = true;
  // The 4.1 database leaves out FOR UPGRADE although the flag is set, so the words depend on the
  // database given as well as on the flags.
  check.SetDatabase(old.Database.get());
  check.GetOptionsText(text);
  EXPECT_EQ(S(text), S("QUICK EXTENDED"));
  check.SetDatabase(current.Database.get());
  // The writer fixes the order of the words: FAST and MEDIUM, set last, still land between QUICK
  // and EXTENDED.
  check.Fast = check.Medium = check.Changed = true;
  check.GetOptionsText(text);
  EXPECT_EQ(S(text), S("FOR UPGRADE QUICK FAST MEDIUM EXTENDED CHANGED"));
  check.SetDefaults();
  check.GetOptionsText(text);
  EXPECT_EQ(S(text), S(""));

  TMyRepairTableCommandOptions repair;
  repair.GetOptionsText(text);
  EXPECT_EQ(S(text), S(""));
  // The binary log flag is missing from the options text because its word stands before TABLE, not
  // at the end. Only the whole command, built below, shows it.
  repair.UseFrm = repair.Extended = repair.Quick = repair.NoWriteToBinLog = true;
  repair.GetOptionsText(text);
  EXPECT_EQ(S(text), S("QUICK EXTENDED USE_FRM"));
  EXPECT_EQ(S(BuildMyTableCommand(current.Database.get(), TMyTableCommand::Repair,
                                  {current.Table.get(), current.View.get()}, &repair)),
            S("REPAIR NO_WRITE_TO_BINLOG TABLE t, v QUICK EXTENDED USE_FRM"));
  repair.SetDefaults();
  EXPECT_FALSE(repair.NoWriteToBinLog || repair.Quick || repair.Extended || repair.UseFrm);

  TMyBackupRestoreTableCommandOptions backup;
  // Backslashes become forward slashes and a quote is doubled, so C:\dump\x's is written as
  // 'C:/dump/x''s'.
  backup.Path = QStringLiteral("C:\\dump\\x's");
  backup.GetOptionsText(text);
  EXPECT_EQ(S(text), S("'C:/dump/x''s'"));
  // An empty table list is refused, since the command would have nothing to name after TABLE.
  EXPECT_THROW(BuildMyTableCommand(current.Database.get(), TMyTableCommand::Check, {}, nullptr),
               EArgumentIsEmptyError);
}

class MyTableCommands : public TMyServerFixture {
 protected:
  // Two engines are used because they answer differently: InnoDB sends a note when optimized, and
  // REPAIR TABLE is run on the MyISAM table only, as InnoDB doesn't support it.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `My5 \"Maint\" A`, `my5 b`;"
        "CREATE TABLE `My5 \"Maint\" A` (id int PRIMARY KEY, s varchar(10)) ENGINE=InnoDB;"
        "CREATE TABLE `my5 b` (id int PRIMARY KEY) ENGINE=MyISAM;"
        "INSERT INTO `My5 \"Maint\" A` VALUES (1, 'x'); INSERT INTO `my5 b` VALUES (1);");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP TABLE IF EXISTS `My5 \"Maint\" A`, `my5 b`;");
  }
  // A missing table is reported by name and left out of the result, so callers check the size
  // before they go on. The objects follow the order of the names given.
  QList<TMetaObject*> Tables(std::initializer_list<const char*> names) {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    QList<TMetaObject*> found;
    for (const char* name : names) {
      TMetaObject* table = static_cast<TMetaObject*>(tables->FindObject(QString::fromUtf8(name)));
      EXPECT_NE(table, nullptr) << name;
      if (table) found << table;
    }
    return found;
  }
  // The server names a table as database.table. Cutting at the first dot drops the database, so
  // the expected text doesn't depend on its name, and the message type is lowered to even out its
  // case.
  static QString Rows(const TMyTableCommandResult& result) {
    QStringList rows;
    for (const TMyTableCommandRow& row : result.Rows)
      rows << row.Table.section(u'.', 1) + u' ' + row.Op + u' ' + row.MsgType.toLower();
    return rows.join(u'\n');
  }
};

TEST_F(MyTableCommands, CommandsRunWithTheirOptionsAndAnswerTheServersRows) {
  const QList<TMetaObject*> both = Tables({"My5 \"Maint\" A", "my5 b"});
  ASSERT_EQ(both.size(), 2);
  TMyCheckTableCommandOptions check;
  check.Quick = check.Extended = check.ForUpgrade = true;
  TMyTableCommandResult result = RunMyTableCommand(Database.get(), TMyTableCommand::Check, both, &check);
  EXPECT_EQ(S(Rows(result)), S("My5 \"Maint\" A check status\nmy5 b check status"));
  EXPECT_EQ(S(result.Rows[0].MsgText), S("OK"));

  TMyAnalyzeTableCommandOptions analyze;
  analyze.NoWriteToBinLog = true;
  result = RunMyTableCommand(Database.get(), TMyTableCommand::Analyze, both, &analyze);
  // Looks for one row and not the full text, so further rows in the server's answer don't break
  // the test.
  EXPECT_TRUE(Rows(result).contains("my5 b analyze status")) << Rows(result).toStdString();
  EXPECT_FALSE(result.HasErrors());

  TMyOptimizeTableCommandOptions optimize;
  result = RunMyTableCommand(Database.get(), TMyTableCommand::Optimize, both, &optimize);
  // InnoDB answers a note (recreate and analyze) before its status.
  EXPECT_TRUE(Rows(result).contains("My5 \"Maint\" A optimize note")) << Rows(result).toStdString();
  EXPECT_TRUE(Rows(result).contains("my5 b optimize status")) << Rows(result).toStdString();

  TMyRepairTableCommandOptions repair;
  repair.Quick = true;
  result = RunMyTableCommand(Database.get(), TMyTableCommand::Repair, Tables({"my5 b"}), &repair);
  EXPECT_EQ(S(Rows(result)), S("my5 b repair status"));
}

TEST_F(MyTableCommands, AnErrorRowIsAFailureCarryingEveryRow) {
  // The objects are fetched before the drop on purpose: a later refresh would no longer find the
  // second table, and the command could not be asked to check it.
  QList<TMetaObject*> tables = Tables({"My5 \"Maint\" A", "my5 b"});
  ASSERT_EQ(tables.size(), 2);
  // The server answers rows, not an error, for a table that is gone meanwhile.
  Exec(QStringLiteral("DROP TABLE `my5 b`"));
  TMyCheckTableCommandOptions check;
  try {
    RunMyTableCommand(Database.get(), TMyTableCommand::Check, tables, &check);
    // Reached only when the command returns normally, which would mean the error row went
    // unnoticed.
    FAIL() << "no failure reported";
  } catch (const EMyTableCommandFailed& e) {
    // The row of the healthy table must be kept ahead of the error row, so a failure doesn't hide
    // what succeeded. Only the start is compared, as the server may add a closing row after the
    // error.
    EXPECT_TRUE(Rows(e.Result).startsWith("My5 \"Maint\" A check status\nmy5 b check error"))
        << Rows(e.Result).toStdString();
    EXPECT_TRUE(e.Message().contains("my5 b")) << e.Message().toStdString();
    EXPECT_TRUE(e.Result.HasErrors());
  }
}

}  // namespace
