// What functions, parameters, sequences and triggers write on servers older than the test server
// (no connection): the body in single quotes before 8.0, parameters without modes before 8.1, no
// named parameters before 7.5, sequences made anew before 7.4, no trigger switch before 8.1.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgMetaSupport.h"
#include "PgRoutines.h"
#include "PgTriggers.h"

namespace {

class PgRoutineVersions : public ::testing::Test {
 protected:
  TPgFunction* NewFunction(TPgMetaTree& tree, const char* name) {
    tree.Schema->CreateChildLists();
    auto* function = dynamic_cast<TPgFunction*>(tree.Schema->GetFunctions()->AddNew());
    EXPECT_NE(function, nullptr);
    function->SetObjectName(QString::fromUtf8(name));
    function->GetReturnType()->SetObjectName(QStringLiteral("int4"));
    return function;
  }
  TPgKindScope Kind;
};

TEST_F(PgRoutineVersions, BodiesAndParametersFollowTheServerVersion) {
  TPgMetaTree tree(7, 4);
  TPgFunction* f = NewFunction(tree, "f");
  f->SetLanguage(QStringLiteral("plpgsql"));
  f->SetSource(QStringLiteral("it's \\x"));
  f->AddParameter(QString(), u'i', QStringLiteral("int4"));
  QString text;
  f->GetDefinition(text);
  // Before 8.0 there are no dollar quotes: quotes and backslashes are doubled.
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE FUNCTION sales.f\r\n(\r\n  integer\r\n)\r\nRETURNS integer AS'\r\nit''s "
            "\\\\x\r\n'LANGUAGE plpgsql;");
  EXPECT_FALSE(f->GetParameter(0)->CanRename());

  // 8.0: named parameters, still no modes; the input mode writes no word.
  tree.SetVersion(8, 0);
  TPgFunction* g = NewFunction(tree, "g");
  g->AddParameter(QStringLiteral("a"), u'i', QStringLiteral("int4"));
  EXPECT_TRUE(g->GetParameter(0)->CanRename());
  QString argument;
  static_cast<TPgParameter*>(g->GetParameter(0))->GetArgumentText(argument);
  EXPECT_EQ(argument.toStdString(), "a integer");
  EXPECT_FALSE(g->GetParameter(0)->CanChangeScope());
  EXPECT_EQ(g->GetPgParameters()->GetNameTemplate(0), "{name}>> {datatype}");

  // 8.3: VARIADIC is not offered yet; 8.4 offers it.
  tree.SetVersion(8, 3);
  TPgFunction* h = NewFunction(tree, "h");
  TPgParameter* v = h->AddParameter(QStringLiteral("v"), u'v', QStringLiteral("int4"));
  EXPECT_EQ(v->GetMode(), u'i');
  tree.SetVersion(8, 4);
  TPgParameter* w = h->AddParameter(QStringLiteral("w"), u'v', QStringLiteral("int4"));
  EXPECT_EQ(w->GetMode(), u'v');
  EXPECT_TRUE(w->CanChangeScope());

  // Debugger functions and aggregates are system objects.
  TPgFunction* debug = NewFunction(tree, "pldbg_abort_target");
  EXPECT_TRUE(debug->IsSystem());
  EXPECT_TRUE(NewFunction(tree, "plpgsql_oid_debug")->IsSystem());
  EXPECT_FALSE(NewFunction(tree, "Pldbg_x")->IsSystem());
}

TEST_F(PgRoutineVersions, SequencesBeforeSevenFourAreMadeAnew) {
  TPgMetaTree tree(7, 3);
  tree.Schema->CreateChildLists();
  auto* sequence = dynamic_cast<TPgGenerator*>(tree.Schema->GetGenerators()->AddNew());
  ASSERT_NE(sequence, nullptr);
  EXPECT_TRUE(sequence->NeedsRecreate());
  QString keyword;
  sequence->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "TABLE");
  tree.SetVersion(8, 2);
  EXPECT_FALSE(sequence->NeedsRecreate());
  sequence->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "SEQUENCE");
}

TEST_F(PgRoutineVersions, TriggersBeforeEightOneCannotBeSwitchedOff) {
  TPgMetaTree tree(7, 4);
  auto trigger = MakeOwned<TPgTrigger>(tree.Table.get());
  trigger->SetObjectName(QStringLiteral("t"));
  trigger->SetActive(false);
  QString text;
  trigger->GetEnableScript(false, text);
  EXPECT_EQ(text, QString());
  trigger->GetDefinition(text);
  EXPECT_FALSE(text.contains(QStringLiteral("DISABLE"))) << text.toStdString();
  tree.SetVersion(8, 1);
  trigger->GetEnableScript(false, text);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE sales.orders\r\n  DISABLE TRIGGER t;");
}

}  // namespace
