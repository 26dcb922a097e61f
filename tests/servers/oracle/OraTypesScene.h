#pragma once
// The scene of the system trigger, object type and collection type tests: an 11.2 server whose
// catalog answers come from tests/fixtures/oracle/types.sql (the module's own SELECTs run over the
// fixture), and the schema SCOTT.

#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"

#include <QRegularExpression>

inline const QString kOraTypesFixture = QStringLiteral("oracle/types.sql");

// The statement over the fixture. The methods' static flag the server computes ("case when exists(
// ... PARAM_NAME='SELF') then 'NO' else 'YES' end AS TM_STATIC") is read here the same way: from
// ALL_METHOD_PARAMS, whether the method has a SELF parameter.
inline TRecordedResult SelectTypesFixture(const QString& sql) {
  static const QRegularExpression staticFlag(
      QStringLiteral("case when exists\\(.*?PARAM_NAME='SELF'\\)\\) then 'NO' else 'YES' end AS TM_STATIC"));
  const TRecordedFixture& fixture = TRecordedFixture::Get(kOraTypesFixture);
  if (!staticFlag.match(sql).hasMatch()) return fixture.Select(sql);
  QString plain = sql;
  plain.replace(staticFlag, QStringLiteral("TM.METHOD_NO AS TM_STATIC"));
  TRecordedResult result = fixture.Select(plain);
  size_t flag = 0, owner = 0, type = 0;
  for (size_t c = 0; c < result.Columns.size(); ++c) {
    if (result.Columns[c].Name == u"TM_STATIC") flag = c;
    if (result.Columns[c].Name == u"owner") owner = c;
    if (result.Columns[c].Name == u"contname") type = c;
  }
  result.Columns[flag] = RecordedColumn(QStringLiteral("TM_STATIC"), QStringLiteral("varchar2(3)"));
  for (auto& row : result.Rows) {
    const TRecordedResult self = fixture.Select(
        QStringLiteral("SELECT PARAM_NAME FROM ALL_METHOD_PARAMS WHERE OWNER = '%1' AND TYPE_NAME = '%2' AND "
                       "METHOD_NO = %3 AND PARAM_NAME = 'SELF'")
            .arg(row[owner].toString(), row[type].toString(), row[flag].toString()));
    row[flag] = self.Rows.empty() ? QStringLiteral("YES") : QStringLiteral("NO");
  }
  return result;
}

class OraTypesSceneTest : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kOraDriver});
    ScriptOraConnect(
        *Server, QStringLiteral("11.2.0.0.0"),
        QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production"));
    const auto answer = [](const QString& sql, const std::vector<QVariant>&) {
      TRecordedAnswer answer;
      answer.Results.push_back(SelectTypesFixture(sql));
      return answer;
    };
    Server->OnMatch(QStringLiteral("SELECT .* FROM ALL_(OBJECTS|ARGUMENTS|TYPE_ATTRS|TYPE_METHODS) .*"))
        .Answers(answer);
    Server->OnMatch(QStringLiteral("SELECT TEXT AS TEXT_LINE FROM (ALL|DBA)_SOURCE .*")).Answers(answer);
    ConnectHost();
    Db->SetNew(false);
    Scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Scott->SetObjectName(QStringLiteral("SCOTT"));
    Scott->SetNew(false);
    Db->GetNameSpaces()->Add(Scott);
  }
  void TearDown() override {
    if (Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    OraSceneTest::TearDown();
    Server.reset();
  }
  // The object of SCOTT's list as the list refresh reads it.
  template <typename T>
  T* Loaded(TMetaObjectList* list, const char* name) {
    if (!list->IsRefreshed()) list->Refresh(rfRows | rfList, TMetadataFilter());
    return dynamic_cast<T*>(list->FindObject(QLatin1String(name)));
  }

  std::unique_ptr<TRecordedServer> Server;
  TOraNameSpace* Scott = nullptr;
};
