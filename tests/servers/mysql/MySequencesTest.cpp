// MariaDB sequences on the loopback server: loaded from a fixture with their options read from
// each sequence's own table, recreated from the scripts the model writes, altered in place, and
// kept out of the table list.

#include "MetaKindSnapshots.h"
#include "MySequences.h"
#include "MyServerFixture.h"

namespace {

// Runs MariaDB sequences through the model and back against a live server. SetUpSQL clears
// leftovers and creates three sequences, Snapshot turns the refreshed generator list into sorted
// text lines, and the tests compare such lines before and after a script or a save. Snapshot and
// the tests reach the list through Sequences(), which refreshes it first, so a comparison shows
// what the server holds and not what the model last had in memory.
const QString kDrop = QStringLiteral("DROP SEQUENCE IF EXISTS m4_s1, `m4 s2`, m4_s3;\n");

class MySequences : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // The drop goes first so that sequences left by an interrupted run don't make CREATE fail. The
    // three differ on purpose: options spelled out, a name that needs quoting with defaults
    // throughout, and a descending one without a cache.
    return kDrop + QStringLiteral(
                       "CREATE SEQUENCE m4_s1 START WITH 20 MINVALUE 10 MAXVALUE 1000 INCREMENT BY 5 CACHE 3 "
                       "CYCLE;\n"
                       "CREATE SEQUENCE `m4 s2`;\n"
                       "CREATE SEQUENCE m4_s3 INCREMENT BY -2 NOCACHE;\n");
  }
  QString TearDownSQL() override { return kDrop; }
  TMetaObjectList* Sequences() {
    auto* nameSpace = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace());
    TMetaObjectList* list = nameSpace->GetGenerators();
    EXPECT_NE(list, nullptr);
    if (list) list->Refresh(rfRows, TMetadataFilter());
    return list;
  }
  QStringList Snapshot() {
    QStringList rows;
    TMetaObjectList* list = Sequences();
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* s = static_cast<TMySequence*>(list->GetItem(i));
      // Foreign sequences in the same database would change the comparison, so only the fixture's
      // prefix counts.
      if (!s->GetName().startsWith(QStringLiteral("m4"))) continue;
      rows << SequenceText(s) +
                  QStringLiteral(" nocache %1 modified %2").arg(s->GetNoCache()).arg(s->IsModified());
    }
    // Sorting makes the text independent of list order. A blank sorts before an underscore, which
    // is why "m4 s2" leads the expected rows.
    rows.sort();
    return rows;
  }
};

TEST_F(MySequences, SequencesLoadFromTheirTablesAndRecreateFromTheirScripts) {
  const QStringList loaded = Snapshot();
  // The negative step of m4_s3 turns the default range round: it starts at its maximum, -1, and
  // runs down. NOCACHE shows in its own flag while the cache size still reads 1000.
  const QStringList want = {
      "m4 s2 start 1 min 1 max 9223372036854775806 by 1 cache 1000 cycle 0 nocache 0 modified 0",
      "m4_s1 start 20 min 10 max 1000 by 5 cache 3 cycle 1 nocache 0 modified 0",
      "m4_s3 start -1 min -9223372036854775807 max -1 by -2 cache 1000 cycle 0 nocache 1 modified 0",
  };
  EXPECT_EQ(loaded.join("\n").toStdString(), want.join("\n").toStdString());
  auto* nameSpace = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace());
  nameSpace->GetTables()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(nameSpace->GetTables()->FindObject("m4_s1"), nullptr) << "a sequence is no table";

  QString script, drops, text;
  TMetaObjectList* list = Sequences();
  list->FindObject("m4 s2")->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE `m4 s2`;") << "defaults write nothing but the name";
  // Both scripts are collected before anything is dropped, because the objects that write them
  // come from the list. The empty snapshot after the drop proves that the rows compared last come
  // from the script.
  for (int i = 0; i < list->GetCount(); ++i) {
    TMetaObject* sequence = list->GetMetaItem(i);
    if (!sequence->GetName().startsWith(QStringLiteral("m4"))) continue;
    sequence->GetDefinition(text);
    script += text + QStringLiteral("\n");
    sequence->GetDropScript(text, false);
    drops += text + QStringLiteral("\n");
  }
  Exec(drops);
  EXPECT_EQ(Snapshot().join("\n").toStdString(), "");
  Exec(script);
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString()) << script.toStdString();
}

TEST_F(MySequences, AnAlteredSequenceIsSavedInPlace) {
  auto* sequence = static_cast<TMySequence*>(Sequences()->FindObject("m4_s1"));
  ASSERT_NE(sequence, nullptr);
  sequence->SetIncrementBy(7);
  sequence->SetCycled(false);
  sequence->SetMaximum(5000);
  sequence->SaveChanges(false);
  EXPECT_EQ(Snapshot().filter(QStringLiteral("m4_s1")).join("\n").toStdString(),
            "m4_s1 start 20 min 10 max 5000 by 7 cache 3 cycle 0 nocache 0 modified 0");
}

TEST_F(MySequences, AUsedSequenceLoadsAtTheValueItGivesNextAndItsScriptContinuesThere) {
  // Two values handed out (20 and 25), the cache of 3 reserved up to 30: a script that started the
  // sequence again at 20 would hand out the keys already in use once more.
  Exec(QStringLiteral("SELECT NEXTVAL(m4_s1); SELECT NEXTVAL(m4_s1);"));
  // With start 20, step 5 and cache 3 the server has reserved 20, 25 and 30, so the value loaded
  // is 20 + 3 * 5 = 35, and the unused 30 is skipped.
  auto* sequence = static_cast<TMySequence*>(Sequences()->FindObject("m4_s1"));
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GetValue(), 35) << "the first value the server has not reserved";
  EXPECT_FALSE(sequence->IsModified());
  QString script, drop;
  sequence->GetDefinition(script);
  sequence->GetDropScript(drop, false);
  // The script creates the same name again, so the drop has to run ahead of it.
  Exec(drop + QStringLiteral("\n") + script);
  QString next;
  Database->GetHost()->GetSingleValue(QStringLiteral("SELECT NEXTVAL(m4_s1)"), next);
  EXPECT_EQ(next.toStdString(), "35") << script.toStdString();
}

}  // namespace
