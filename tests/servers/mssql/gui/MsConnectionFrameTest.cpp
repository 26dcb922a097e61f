// The MS SQL connection frame under the offscreen platform: the driver box lists the SQL Server
// drivers of the ODBC configuration, a typed driver is kept, the command time-out round-trips, and
// options of another server kind change only the framework's fields.

#include "MsSQLClassManager.h"
#include "ODBCIniScope.h"
#include "fruMsConnectionOptions.h"
#include "uConnectionOptions.h"
#include "uMsSQLConnectionOptions.h"

#include <QComboBox>
#include <QDir>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

TEST(MsConnectionFrame, DriversOptionsAndOtherKinds) {
  TODBCIniScope ini({{"PostgreSQL Unicode", TODBCIniScope::MissingLibrary()},
                     {"FreeTDS", TODBCIniScope::FreeTDSLibrary()},
                     {"ODBC Driver 18 for SQL Server", TODBCIniScope::MissingLibrary()}});
  auto manager = CreateClassManager(TMsClassManager::ClassRef());
  SetCurrentClassManager(manager.get());
  TfrmMsConnectionOptions frame(nullptr, true, TConnectionTunnels(), true, false, 0);
  EXPECT_EQ(Items(frame.cbProvider), (QStringList{"FreeTDS", "ODBC Driver 18 for SQL Server"}));

  TMsConnectionOptions options;
  options.SetHost(QStringLiteral("db1"));
  options.SetProviderType(QStringLiteral("FreeTDS"));
  options.SetCommandTimeout(90);
  frame.LoadFromOptions(&options);
  EXPECT_EQ(frame.cbProvider->currentText(), "FreeTDS");
  EXPECT_EQ(frame.edCommandTimeout->value(), 90);
  // A driver the list does not offer is kept as typed.
  frame.cbProvider->setEditText(QStringLiteral("My SQL Server Driver"));
  frame.edCommandTimeout->setValue(15);
  TMsConnectionOptions saved;
  frame.SaveToOptions(&saved);
  EXPECT_EQ(saved.GetProviderType(), "My SQL Server Driver");
  EXPECT_EQ(saved.GetCommandTimeout(), 15);
  EXPECT_EQ(saved.GetHost(), "db1");

  // Options of another kind: the framework's fields only, the MS SQL controls stay.
  TConnectionOptions other;
  other.SetHost(QStringLiteral("elsewhere"));
  frame.LoadFromOptions(&other);
  EXPECT_EQ(frame.cbProvider->currentText(), "My SQL Server Driver");
  EXPECT_EQ(frame.edCommandTimeout->value(), 15);
  TConnectionOptions written;
  frame.SaveToOptions(&written);
  EXPECT_EQ(written.GetHost(), "elsewhere");

  // As the user sees it (the picture stays with the test output).
  frame.resize(480, frame.GetContentHeight());
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  EXPECT_TRUE(frame.grab().save(QStringLiteral(TEST_OUTPUT_DIR "/ms-connection-frame.png")));

  frame.SetControlsEnabled(false);
  EXPECT_FALSE(frame.cbProvider->isEnabled());
  frame.SetControlsEnabled(true);
  EXPECT_TRUE(frame.cbProvider->isEnabled());
  SetCurrentClassManager(nullptr);
}
