// LOAD TABLE ... USING CLIENT FILE: the statement's text, and the statements the strategy sends to a
// recorded SQL Anywhere server around the load (the option allow_read_client_file read, switched on
// and always switched off again), when the load succeeds and when a step fails.

#include "ASABulkInsert.h"
#include "ASAClassManager.h"
#include "ASARecorded.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "uBulkRowInserter.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

const QString kReadOption = QStringLiteral("SELECT CONNECTION_PROPERTY('allow_read_client_file')");
const QString kOptionOn = QStringLiteral("SET OPTION allow_read_client_file = On");
const QString kOptionOff = QStringLiteral("SET OPTION allow_read_client_file = Off");
const QString kLoad = QStringLiteral("LOAD TABLE DBA.\"Order Lines\" (a,\r\nb,\r\nc)  USING CLIENT FILE 'C:/load/it''s.dat'");

QStringList gWarnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) gWarnings << message;
}

class ASABulkInsertTest : public ::testing::Test {
 public:
  void SetUp() override {
    ScriptServer(Server);
    Connection = MakeOwned<TASAConnection>();
    Connection->SetEngineName("sales_srv");
    Connection->SetDatabase("sales");
    Connection->SetUserName("DBA");
    Connection->SetPassword("secret");
    Connection->Connect();
    Connected = Server.Statements().size();
    gWarnings.clear();
    Previous = qInstallMessageHandler(CollectWarnings);
  }
  void TearDown() override {
    qInstallMessageHandler(Previous);
    Connection->Disconnect();
  }

  void OptionReads(const char* value) {
    Server.On(kReadOption).Returns({RecordedColumn(QString(), "varchar(128)")}, {{QString::fromLatin1(value)}});
  }
  void Load() {
    TASAExecuteBulkInsertCommandStrategy strategy(Connection.get());
    strategy.Execute({"a", "b", "c"}, "DBA.\"Order Lines\"", "UTF-8", "C:\\load\\it's.dat");
  }
  // The statements sent after the connect.
  QStringList Sent() const { return Server.Statements().mid(Connected); }

  TRecordedServer Server{{kDriver}};
  TOwned<TASAConnection> Connection;
  qsizetype Connected = 0;
  QtMessageHandler Previous = nullptr;
};

}  // namespace

// The columns one a line, forward slashes only, the file name's quote doubled; the character set
// is not part of the statement.
TEST(ASABulkInsertCommand, StatementText) {
  TASABulkInsertCommandGenerator generator({"a", "b", "c"}, "DBA.\"Order Lines\"", "C:\\load\\it's.dat", "UTF-8");
  EXPECT_EQ(generator.GetCommand(), kLoad);
  TASABulkInsertCommandGenerator one({"\"Note\""}, "t", "/tmp/x.dat", QString());
  EXPECT_EQ(one.GetCommand(), "LOAD TABLE t (\"Note\")  USING CLIENT FILE '/tmp/x.dat'");
  const TDBACoreClassManagerMeta* m = TASAClassManager::ClassRef().Get();
  EXPECT_TRUE(m->SupportsBulkInsert());
  EXPECT_EQ(m->GetExecuteBulkInsertCommandStrategyClass().ClassName(), "TASAExecuteBulkInsertCommandStrategy");
}

TEST_F(ASABulkInsertTest, OptionSwitchedOnForTheLoadAndOffAfterIt) {
  OptionReads("Off");
  Server.On(kOptionOn).NoResultSet();
  Server.On(kLoad).AffectsRows(3);
  Server.On(kOptionOff).NoResultSet();
  Load();
  EXPECT_EQ(Sent(), (QStringList{kReadOption, kOptionOn, kLoad, kOptionOff}));
}

TEST_F(ASABulkInsertTest, OptionAlreadyOnIsLeftAlone) {
  OptionReads("On");
  Server.On(kLoad).AffectsRows(3);
  Load();
  EXPECT_EQ(Sent(), (QStringList{kReadOption, kLoad}));
}

// A failed load: the option is set back first, and the server's error arrives unchanged.
TEST_F(ASABulkInsertTest, FailedLoadStillSetsTheOptionBack) {
  OptionReads("off");  // not exactly "On"
  Server.On(kOptionOn).NoResultSet();
  Server.On(kLoad).Fails("HY000", -602, "Cannot access file 'C:/load/it''s.dat'");
  Server.On(kOptionOff).NoResultSet();
  try {
    Load();
    ADD_FAILURE() << "the load did not raise";
  } catch (const EDatabaseError& error) {
    EXPECT_TRUE(error.Message().contains("Cannot access file")) << error.Message().toStdString();
  }
  EXPECT_EQ(Sent(), (QStringList{kReadOption, kOptionOn, kLoad, kOptionOff}));

  // When setting it back fails too, the load's error is still the one raised; the other is logged.
  Server.On(kOptionOff).Fails("42000", -131, "Syntax error near 'Off'");
  EXPECT_THROW(Load(), EDatabaseError);
  ASSERT_EQ(gWarnings.size(), 1);
  EXPECT_TRUE(gWarnings[0].contains("allow_read_client_file could not be set back to Off")) << gWarnings[0].toStdString();
}

// After a load that succeeded, a failed set-back is logged and raised, saying the data was loaded.
TEST_F(ASABulkInsertTest, FailedSetBackAfterALoadIsReported) {
  OptionReads("Off");
  Server.On(kOptionOn).NoResultSet();
  Server.On(kLoad).AffectsRows(3);
  Server.On(kOptionOff).Fails("42000", -131, "Syntax error near 'Off'");
  try {
    Load();
    ADD_FAILURE() << "a failed set-back went unreported";
  } catch (const EBulkInsertError& error) {
    EXPECT_TRUE(error.Message().contains("The data was loaded into DBA.\"Order Lines\"")) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains("Syntax error near 'Off'")) << error.Message().toStdString();
  }
  EXPECT_EQ(gWarnings.size(), 1);
}

// The option cannot be switched on: nothing is loaded.
TEST_F(ASABulkInsertTest, FailedSwitchOnLoadsNothing) {
  OptionReads("Off");
  Server.On(kOptionOn).Fails("42000", -1000, "Permission denied");
  EXPECT_THROW(Load(), EDatabaseError);
  EXPECT_EQ(Sent(), (QStringList{kReadOption, kOptionOn}));
}
