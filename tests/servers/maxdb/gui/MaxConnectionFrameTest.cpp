// The MaxDB connection frame, offscreen: its driver list is the driver manager's MaxDB drivers (a
// throwaway odbcinst.ini), options without a driver show the module's default driver, the chosen
// driver is saved, a blank driver is refused, no port is asked; and the factory names the frame.

#include "DBAWindowRegistry.h"
#include "MaxConnection.h"
#include "MaxDBClassManager.h"
#include "MaxObjectPropertiesFactory.h"
#include "ODBCIniScope.h"
#include "fruMaxConnectionOptions.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Runs the connection options frame against a made-up list of installed drivers and moves options
// through it: AssignOptions fills the driver box, the test picks another entry, and SaveToOptions
// writes it back. A second test checks that the frame name given by the factory is a registered
// window. Both run with a MaxDB class manager set as the current one.
class MaxConnectionFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  // TearDown runs before the members are destroyed, so the current manager is reset while the
  // object it points to still exists.
  void TearDown() override { SetCurrentClassManager(nullptr); }
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMaxDBClassManager::ClassRef());
};

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

TEST_F(MaxConnectionFrameTest, ListsTheInstalledMaxDBDriversAndKeepsTheChosenOne) {
  // The scope must be set up before the frame that reads the drivers. Two of the four names are
  // listed: "maxdb lower" is left out because the match is case-sensitive, while "MaxDB 7.6" is
  // kept although its library is missing.
  TODBCIniScope ini({{QStringLiteral("SAP MaxDB"), TODBCIniScope::RecordedDriverLibrary()},
                     {QStringLiteral("MaxDB 7.6"), TODBCIniScope::MissingLibrary()},
                     {QStringLiteral("maxdb lower"), TODBCIniScope::MissingLibrary()},
                     {QStringLiteral("SQL Server"), TODBCIniScope::MissingLibrary()}});
  auto frame =
      std::make_unique<TfrmMaxConnectionOptions>(nullptr, true, TConnectionTunnels(), false, false, 0);
  frame->AfterConstruction();
  EXPECT_EQ(Items(frame->cbDriver), QStringList({"SAP MaxDB", "MaxDB 7.6"}));
  // The frame has not been shown yet, so isVisible would be false for any child. isVisibleTo tells
  // whether the port would appear together with the frame.
  EXPECT_FALSE(frame->edPort->isVisibleTo(frame.get()));

  auto options = std::make_unique<TMaxConnectionOptions>();
  options->SetHost(QStringLiteral("dbsrv"));
  options->SetLogin(QStringLiteral("DBADMIN"));
  frame->AssignOptions(options.get());
  EXPECT_EQ(frame->cbDriver->currentText(), kMaxDBDefaultDriverName);
  frame->cbDriver->setCurrentIndex(1);
  frame->SaveToOptions(options.get());
  EXPECT_EQ(options->GetDriverName(), "MaxDB 7.6");

  // Two spaces rather than an empty text, so the check has to ignore white space.
  frame->cbDriver->setCurrentText(QStringLiteral("  "));
  EXPECT_FALSE(frame->IsValid());
  frame->SetControlsEnabled(false);
  EXPECT_FALSE(frame->cbDriver->isEnabled());

  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  // Undoes the disabled state and the blank driver, so that the picture shows a usable frame.
  frame->SetControlsEnabled(true);
  frame->cbDriver->setCurrentIndex(0);
  frame->resize(420, frame->GetContentHeight());
  frame->show();
  frame->grab().save(folder + QStringLiteral("/maxdb-connection-frame.png"));
}

TEST_F(MaxConnectionFrameTest, TheFactoryNamesTheRegisteredFrame) {
  // Registration has to come first, because the lookup below goes by name.
  RegisterMaxFrames();
  TMaxObjectPropertiesFactory factory;
  EXPECT_TRUE(IsWindowRegistered(factory.GetConnectionOptionsFrameClassName()));
}
