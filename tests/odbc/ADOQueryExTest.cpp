// The ODBC engine's dataset kin: long text read as Unicode memo fields (TADOQueryExWithWideMemo)
// with its rule for fields made before opening, and the refresh of a dataset's parameters from its
// cursor (SetParamsFromCursor), against psqlODBC, MariaDB Connector/ODBC and SQLite ODBC.

#include "ADOConnection.h"
#include "ODBCTestSupport.h"
#include "ZDbcWideFields.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class ADOQueryExTest : public ::testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir scratch;
  TODBCTarget target;
  QStringList drops;

  void SetUp() override {
    target = ODBCTarget(GetParam(), scratch.path());
    ODBC_REQUIRE_TARGET(target);
  }

  void TearDown() override {
    if (drops.isEmpty()) return;
    auto c = Connect();
    for (const QString& statement : drops) {
      try {
        c->ExecSQL(statement);
      } catch (const Exception&) {
      }
    }
  }

  TOwned<TEngADOConnection> Connect() {
    auto c = MakeOwned<TEngADOConnection>();
    c->SetConnectionString(target.ConnectionString);
    c->SetUserName(target.User);
    c->SetPassword(target.Password);
    c->Connect();
    return c;
  }

  QString NewName(const char* prefix) {
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix),
                                       QUuid::createUuid().toString(QUuid::Id128).left(12));
  }
};

QString OpenError(TDataSet& dataset) {
  try {
    dataset.Open();
  } catch (const EDatabaseError& error) {
    return error.Message();
  }
  dataset.Close();
  return QString();
}

TEST_P(ADOQueryExTest, WideMemoModeReadsLongTextAsUnicodeMemoFields) {
  auto c = Connect();
  const QString t = NewName("ado_memo");
  drops << QStringLiteral("drop table %1").arg(t);
  // SQLite ODBC reads a decimal column as text: a float column there (read with 15 digits).
  c->ExecSQL(
      QStringLiteral("create table %1 (note text, amount %2)")
          .arg(t, GetParam() == "SQLite" ? QStringLiteral("double") : QStringLiteral("decimal(20,4)")));
  const QString note = QStringLiteral("Grüße aus 東京 ✓ ").repeated(300);
  c->ExecSQL(QStringLiteral("insert into %1 values ('%2', 1234.5678)").arg(t, note));
  auto d = c->CreateDataset();
  d->SetSQL(QStringLiteral("select note, amount from %1").arg(t));

  TADOQueryExWithWideMemo query(d.get());
  EXPECT_TRUE(query.GetWideMemo());
  query.Open();
  TField* field = query.FieldByName(QStringLiteral("note"));
  EXPECT_EQ(field->ClassType(), TMemoWideStringField::StaticClass()) << field->ClassName().toStdString();
  EXPECT_TRUE(field->IsBlob());
  EXPECT_EQ(field->GetAsString(), note);
  EXPECT_THROW(query.SetWideMemo(false), EDatabaseError);  // only while closed
  query.Close();

  // Mode off: the dataset layer's own memo field.
  query.SetWideMemo(false);
  query.Open();
  field = query.FieldByName(QStringLiteral("note"));
  EXPECT_EQ(field->ClassType(), TWideMemoField::StaticClass()) << field->ClassName().toStdString();
  EXPECT_EQ(field->GetAsString(), note);
  query.Close();

  // Fields made before opening: a wide-string field over the memo column and a float field over
  // the decimal one pass only in wide memo mode.
  query.AddField(std::make_unique<TWideStringField>(QStringLiteral("note")));
  query.AddField(std::make_unique<TFloatField>(QStringLiteral("amount")));
  EXPECT_EQ(OpenError(query).toStdString(),
            "Type mismatch for field 'note', expecting: WideString actual: WideMemo");
  query.SetWideMemo(true);
  query.Open();
  EXPECT_EQ(query.FieldByName(QStringLiteral("note"))->GetAsString(), note);
  EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("amount"))->GetAsFloat(), 1234.5678);
  query.Close();

  // A variant field stands for any column; a field must name the column at its place.
  query.RemoveField(query.FieldByName(QStringLiteral("amount")));
  query.AddField(std::make_unique<TVariantField>(QStringLiteral("amount")));
  EXPECT_EQ(OpenError(query), QString());
  query.RemoveField(query.FieldByName(QStringLiteral("note")));
  EXPECT_EQ(OpenError(query).toStdString(), "Field 'amount' not found");
  EXPECT_FALSE(query.Active());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ADOQueryExTest, ::testing::Values("SQLite", "PostgreSQL", "MariaDB"),
                         [](const auto& info) { return info.param; });

// The servers with routines.
class ADOOutputParamsTest : public ADOQueryExTest {};

// A routine call through the engine dataset: the call's row reads as its result, and its output
// and in-out parameters come back into the dataset's parameters, digit for digit.
TEST_P(ADOOutputParamsTest, SetParamsFromCursorGivesBackTheOutputParameters) {
  auto c = Connect();
  const bool maria = GetParam() == "MariaDB";
  const QString name = NewName("ado_out");
  QString call;
  if (maria) {
    drops << QStringLiteral("drop procedure %1").arg(name);
    c->ExecSQL(QStringLiteral(
                   "create procedure %1(in a int, out doubled bigint, inout label varchar(100), out exact "
                   "decimal(20,4)) begin select a * 3 as tripled; set doubled = a * 2; set label = "
                   "concat(label, ' ✓'); set exact = 12345678901234.5678; end")
                   .arg(name));
  } else {
    drops << QStringLiteral("drop function %1(integer, text)").arg(name);
    c->ExecSQL(
        QStringLiteral(
            "create function %1(a integer, out doubled bigint, inout label text, out exact numeric(20,4)) "
            "language sql as $$ select a::bigint * 2, label || ' ✓', 12345678901234.5678::numeric(20,4) $$")
            .arg(name));
  }
  call = QStringLiteral("{call %1(:a, :doubled, :label, :exact)}").arg(name);
  auto d = c->CreateDataset();
  d->SetSQL(call);
  TParams* params = d->GetParams();
  ASSERT_EQ(params->Count(), 4);
  params->ParamByName(QStringLiteral("a"))->SetValue(21);
  params->ParamByName(QStringLiteral("a"))->SetDataType(ftInteger);
  params->ParamByName(QStringLiteral("doubled"))->SetParamType(ptOutput);
  params->ParamByName(QStringLiteral("doubled"))->SetDataType(ftLargeint);
  params->ParamByName(QStringLiteral("label"))->SetParamType(ptInputOutput);
  params->ParamByName(QStringLiteral("label"))->SetDataType(ftWideString);
  params->ParamByName(QStringLiteral("label"))->SetValue(QStringLiteral("Grüße"));
  params->ParamByName(QStringLiteral("exact"))->SetParamType(ptOutput);
  params->ParamByName(QStringLiteral("exact"))->SetDataType(ftFMTBcd);
  d->Open();
  d->CheckError();
  TADOQueryEx* query = static_cast<TEngADODataset*>(d.get())->GetQuery();
  ASSERT_TRUE(query->Active());
  SetParamsFromCursor(query);
  EXPECT_EQ(params->ParamByName(QStringLiteral("doubled"))->Value(), QVariant(qlonglong(42)));
  EXPECT_EQ(params->ParamByName(QStringLiteral("label"))->Value().toString(), QStringLiteral("Grüße ✓"));
  EXPECT_EQ(params->ParamByName(QStringLiteral("exact"))->Value().toString(),
            QStringLiteral("12345678901234.5678"));
  EXPECT_EQ(params->ParamByName(QStringLiteral("a"))->Value(), QVariant(21));  // inputs stay
  EXPECT_GE(query->RecordCount(), 1);  // the rows read on the way are kept

  d->Close();
  EXPECT_THROW(SetParamsFromCursor(query), EDatabaseError);

  // A value longer than the parameter's buffer raises instead of arriving cut.
  if (!maria) {  // the procedure's label is a varchar(100) there
    params->ParamByName(QStringLiteral("label"))->SetValue(QString(31999, u'x'));
    d->Open();
    d->CheckError();
    try {
      SetParamsFromCursor(query);
      ADD_FAILURE() << "no error";
    } catch (const EODBCError& error) {
      EXPECT_EQ(error.Message().toStdString(), "The value of output parameter 3 is longer than 32000 bytes");
    }
    d->Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ADOOutputParamsTest, ::testing::Values("PostgreSQL", "MariaDB"),
                         [](const auto& info) { return info.param; });

}  // namespace
