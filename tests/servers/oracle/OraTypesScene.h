#pragma once
// The scene of the system trigger, object type and collection type tests: an 11.2 server whose
// catalog answers come from tests/fixtures/oracle/types.sql (the module's own SELECTs run over the
// fixture), and the schema SCOTT.

#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"

inline const QString kOraTypesFixture = QStringLiteral("oracle/types.sql");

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
      answer.Results.push_back(TRecordedFixture::Get(kOraTypesFixture).Select(sql));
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
