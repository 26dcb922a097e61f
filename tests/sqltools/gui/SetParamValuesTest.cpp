// The parameter values dialog with its history in a registry file of the test's own: the newest
// values offered first, one entry per distinct set (letter case ignored), ten at most, nothing for
// empty runs, the "allow" switch kept, empty history values read as null, and secrets kept out of
// the registry unless the user asks.

#include "fuSetParamValues.h"

#include "Screenshots.h"
#include "uDataFields.h"
#include "uRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class SetParamValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Params.CreateParam(QStringLiteral("city"), ptInput)->SetDataType(ftWideString);
    Params.CreateParam(QString(), ptInput)->SetDataType(ftInteger);
    Params.CreateParam(QStringLiteral("result"), ptOutput)->SetDataType(ftInteger);
  }
  void TearDown() override {
    TRegistry registry(TRegRootKey::CurrentUser);
    registry.DeleteKey(Path);
  }
  // One run of the dialog: the values typed (null for none) and OK or Cancel.
  void Run(const QStringList& typed, bool ok = true, const std::function<void(TfmSetParamValues&)>& before = {}) {
    TfmSetParamValues dialog(nullptr, TRegRootKey::CurrentUser);
    dialog.GetStorage();
    dialog.SetParameters(&Params, Path);
    for (int i = 0; i < typed.size(); ++i) dialog.SetValue(i, typed[i], typed[i].isNull());
    if (before) before(dialog);
    dialog.SetModalResult(ok ? mrOk : mrCancel);
  }
  // The values the dialog offers when it opens (the newest history entry).
  QStringList Offered() {
    TfmSetParamValues dialog(nullptr, TRegRootKey::CurrentUser);
    dialog.SetParameters(&Params, Path);
    QStringList values;
    for (int i = 0; i < dialog.ValueRowCount(); ++i)
      values << (dialog.IsValueNull(i) ? QStringLiteral("<null>") : dialog.ValueEditor(i)->text());
    return values;
  }
  std::vector<THistoryItem> Stored() {
    TParametersHistoryStorage storage(TRegRootKey::CurrentUser);
    storage.SetPath(Path);
    EXPECT_TRUE(storage.Load());
    return storage.Items();
  }

  QString Path = QStringLiteral("\\Software\\Q2ATest\\Routines\\p_%1").arg(QCoreApplication::applicationPid());
  TParams Params;
};

TEST_F(SetParamValuesTest, KeysAndLabelsOfNamedAndUnnamedParameters) {
  EXPECT_EQ(ParameterHistoryKey(Params.Items(1), 2), u"UNNAMED_integer_2");
  EXPECT_EQ(ParameterDisplayLabel(Params.Items(1), 2), u"$2");
  EXPECT_EQ(ParameterHistoryKey(Params.Items(0), 1), u"city");
  for (const char* name : {"password", "UserPwd", "api_token", "client_secret", "PASSWD"})
    EXPECT_TRUE(IsSecretParameterName(QString::fromUtf8(name))) << name;
  for (const char* name : {"city", "owner", "pw_count"}) EXPECT_FALSE(IsSecretParameterName(QString::fromUtf8(name))) << name;
}

TEST_F(SetParamValuesTest, TheHistoryOffersTheNewestValuesAndKeepsOneEntryPerSet) {
  // The output parameter gets no row.
  {
    TfmSetParamValues dialog(nullptr, TRegRootKey::CurrentUser);
    dialog.SetParameters(&Params, Path);
    ASSERT_EQ(dialog.ValueRowCount(), 2);
    EXPECT_EQ(dialog.vgParams->item(1, 0)->text(), u"$2  integer");
  }
  Run({QStringLiteral("Oslo"), QStringLiteral("1")});
  EXPECT_EQ(Params.Items(0)->Value().toString(), u"Oslo");
  Run({QStringLiteral("Rome"), QStringLiteral("2")});
  EXPECT_EQ(Offered(), QStringList({"Rome", "2"}));
  // The same set again, in other letters: one entry, now the newest.
  Run({QStringLiteral("OSLO"), QStringLiteral("1")});
  auto items = Stored();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Values, QStringList({"city=Rome", "UNNAMED_integer_2=2", "result="}));
  EXPECT_EQ(items[1].Values, QStringList({"city=OSLO", "UNNAMED_integer_2=1", "result="}));
  EXPECT_EQ(Offered(), QStringList({"OSLO", "1"}));

  // Cancel writes nothing; an all-empty run adds nothing.
  Run({QStringLiteral("Paris"), QStringLiteral("3")}, false);
  Run({QString(), QString()});
  EXPECT_EQ(Stored().size(), 2u);

  // The eleventh distinct set drops the oldest.
  for (int i = 0; i < 9; ++i) Run({QStringLiteral("town %1").arg(i), QString::number(i)});
  items = Stored();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items.front().Values.first(), u"city=OSLO");
  EXPECT_EQ(items.back().Values.first(), u"city=town 8");

  // Picking an older entry fills the values; an empty value there is null.
  TfmSetParamValues dialog(nullptr, TRegRootKey::CurrentUser);
  dialog.SetParameters(&Params, Path);
  ASSERT_EQ(dialog.grdHistory->rowCount(), 10);
  EXPECT_EQ(dialog.grdHistory->horizontalHeaderItem(2)->text(), u"$2");
  dialog.grdHistory->setCurrentCell(9, 0);
  EXPECT_EQ(dialog.ValueEditor(0)->text(), u"OSLO");
  dialog.resize(560, 420);
  dialog.grab().save(ScreenshotPath("SetParamValues.png"));
}

TEST_F(SetParamValuesTest, EmptyHistoryValuesAreNullAndTheAllowSwitchIsKept) {
  Run({QStringLiteral("Oslo"), QString()});
  TfmSetParamValues reopened(nullptr, TRegRootKey::CurrentUser);
  reopened.SetParameters(&Params, Path);
  EXPECT_EQ(reopened.ValueEditor(0)->text(), u"Oslo");
  EXPECT_TRUE(reopened.IsValueNull(1));
  reopened.SetModalResult(mrOk);
  EXPECT_TRUE(Params.Items(1)->IsNull());

  // Unchecked: the flag is stored and no entry is added; the next opening shows it unchecked.
  Run({QStringLiteral("Bergen"), QStringLiteral("5")}, true,
      [](TfmSetParamValues& d) { d.aAllowParametersHistory->setChecked(false); });
  EXPECT_EQ(Stored().size(), 1u);
  TfmSetParamValues third(nullptr, TRegRootKey::CurrentUser);
  third.SetParameters(&Params, Path);
  EXPECT_FALSE(third.aAllowParametersHistory->isChecked());

  // Deleting entries reaches the registry with the next OK.
  third.aAllowParametersHistory->setChecked(true);
  third.aClearHistory->trigger();
  EXPECT_EQ(third.grdHistory->rowCount(), 0);
  third.SetValue(0, QString(), true);
  third.SetValue(1, QString(), true);
  third.SetModalResult(mrOk);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(SetParamValuesTest, SecretValuesStayOutOfTheRegistryUnlessAsked) {
  TParams login;
  login.CreateParam(QStringLiteral("user_name"), ptInput);
  login.CreateParam(QStringLiteral("Password"), ptInput);
  auto run = [&](bool keep) {
    TfmSetParamValues dialog(nullptr, TRegRootKey::CurrentUser);
    dialog.SetParameters(&login, Path);
    dialog.SetValue(0, QStringLiteral("ann"), false);
    dialog.SetValue(1, QStringLiteral("s3cret"), false);
    dialog.aKeepSecretValues->setChecked(keep);
    dialog.SetModalResult(mrOk);
  };
  run(false);
  // The routine gets the value; the registry file does not.
  EXPECT_EQ(login.Items(1)->Value().toString(), u"s3cret");
  TRegistry registry(TRegRootKey::CurrentUser);
  QFile file(registry.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("s3cret"));
  EXPECT_EQ(Stored().back().Values, QStringList({"user_name=ann", "Password="}));
  run(true);
  EXPECT_EQ(Stored().back().Values, QStringList({"user_name=ann", "Password=s3cret"}));
}

}  // namespace
