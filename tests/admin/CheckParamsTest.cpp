// The parameters of ad-hoc SQL: only markers outside comments, literals, quoted names and casts
// count, the known values are offered, and what the user typed is kept for the next run.

#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "DBACoreFormManager.h"
#include "uDataFields.h"

#include <gtest/gtest.h>

namespace {

class TTypingFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  int Asked = 0;
  bool Accept = true;
  QStringList Offered;

 protected:
  bool ExecuteInputParams(TParams* params) override {
    ++Asked;
    for (int i = 0; i < params->Count(); ++i) {
      Offered << params->Items(i)->Name() + "=" + params->Items(i)->Value().toString();
      params->Items(i)->SetValue(QStringLiteral("typed %1").arg(i));
    }
    return Accept;
  }
};

TEST(CheckParams, OnlyRealMarkersCount) {
  const struct {
    const char* sql;
    QStringList names;
  } cases[] = {
      {"SELECT * FROM t WHERE a = :a AND b = :B AND c = :a", {"a", "B"}},
      {"SELECT 1 -- :inLineComment\n, 2 # :inHashComment\n/* :inBlock */ FROM t WHERE x = :real", {"real"}},
      {"SELECT ':inString', 'it''s :still', \"col:umn\", `back:tick` FROM t", {}},
      {"SELECT x::text, TIME '12:30' FROM t WHERE y = :\"Quoted Name\"", {"Quoted Name"}},
      {"SELECT 1 /* unterminated :p", {}},
      // PostgreSQL's dollar-quoted and escape strings hold no markers either.
      {"SELECT $$ it's :inDollar $$, $fn$ :inTagged $$ :stillIn $fn$ FROM t WHERE x = :real AND y = $1",
       {"real"}},
      {"SELECT E'it\\'s :inEscape', e'\\\\' FROM t WHERE a$b = :p", {"p"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TDBAFormManager::ParseParamNames(c.sql), c.names) << c.sql;
}

TEST(CheckParams, AsksForTheValuesAndKeepsThem) {
  ScopedClassManager kind("sqlite");
  std::unique_ptr<TAdminTestSettings> settings = NewAdminSettings();
  // The program's settings are the current ones while the test runs.
  struct TCurrent {
    explicit TCurrent(TCommonAppSettings* s) : Former(AppSettings) { AppSettings = s; }
    ~TCurrent() { AppSettings = Former; }
    TCommonAppSettings* Former;
  } current(settings.get());
  TTypingFormManager manager(kind.Get());
  TParams params, known;
  known.CreateParam("a", ptUnknown)->SetValue("before");
  const QString sql = "SELECT * FROM t WHERE a = :a /* :b */ AND c = :c";

  // Off: nothing asked, nothing parsed.
  GetAppProperties(settings.get())->GetTools()->AllowParams = false;
  EXPECT_TRUE(manager.CheckParams(sql, &params, &known));
  EXPECT_EQ(params.Count(), 0);
  EXPECT_EQ(manager.Asked, 0);

  GetAppProperties(settings.get())->GetTools()->AllowParams = true;
  EXPECT_TRUE(manager.CheckParams(sql, &params, &known));
  EXPECT_EQ(manager.Offered, QStringList({"a=before", "c="}));
  ASSERT_EQ(known.Count(), 2);
  EXPECT_EQ(known.FindParam("a")->Value().toString(), "typed 0");
  EXPECT_EQ(known.FindParam("c")->Value().toString(), "typed 1");

  // Cancelled: False, and the known values stay.
  manager.Accept = false;
  EXPECT_FALSE(manager.CheckParams(sql, &params, &known));
  EXPECT_EQ(known.FindParam("a")->Value().toString(), "typed 0");

  // No marker outside the comment: nothing asked.
  manager.Asked = 0;
  EXPECT_TRUE(manager.CheckParams("SELECT 1 -- :a", &params, &known));
  EXPECT_EQ(manager.Asked, 0);
}

}  // namespace
