// Writes on the ODBC engine that cannot run as asked raise instead of passing for done (SQLite ODBC,
// which needs no server).

#include "ADOConnection.h"
#include "ODBCTestSupport.h"
#include "uCoreExceptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ADOWrites, InlineDataAndClosedConnectionsRaise) {
  QTemporaryDir scratch;
  const TODBCTarget target = ODBCTarget("SQLite", scratch.path());
  ODBC_REQUIRE_TARGET(target);
  auto c = MakeOwned<TEngADOConnection>(nullptr);
  c->SetConnectionString(target.ConnectionString);
  c->Connect();
  c->ExecSQL(QStringLiteral("create table t (a integer)"));
  if (c->InTransaction()) c->Commit();

  // ODBC has no bulk copy: the rows of a COPY are refused, not dropped.
  try {
    c->ExecuteCopyFromText(QStringLiteral("COPY t (a) FROM STDIN"), QStringLiteral("1\n2\n"), false, 0);
    FAIL() << "inline data vanished";
  } catch (const EOperationNotSupported& e) {
    EXPECT_TRUE(e.Message().contains(u"COPY t (a) FROM STDIN")) << e.Message().toStdString();
  }

  c->Disconnect();
  EXPECT_THROW(c->ExecSQL(QStringLiteral("insert into t values (1)")), EInvalidConnectionState);
  c->Connect();
  EXPECT_EQ(c->GetSingleInt64(QStringLiteral("select count(*) from t")), 0);
}

}  // namespace
