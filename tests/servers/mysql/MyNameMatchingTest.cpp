// How the MySQL module matches names of routines and events on the loopback MariaDB server: the
// server compares them without case on every platform, whatever lower_case_table_names makes of
// table names.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyEvents.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"

namespace {

// Creates one procedure, one function and one event in mixed case and looks them up through the
// module's lists. Refresh fills a list from the server and FindObject searches it, so each test
// refreshes before it looks.
class MyNameMatching : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // Dropping first clears what an interrupted run left behind. With STARTS the event first runs
    // at that time and not at its creation. Each body is one statement, so no DELIMITER is needed.
    return TearDownSQL() + QStringLiteral(
                               "CREATE PROCEDURE My8_Proc() SET @my8 = 1;\n"
                               "CREATE FUNCTION My8_Func() RETURNS INT DETERMINISTIC NO SQL RETURN 1;\n"
                               "CREATE EVENT My8_Event ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' "
                               "DO SET @my8 = 2;\n");
  }
  QString TearDownSQL() override {
    // The server ignores case in these names, so the same script also drops the objects made again
    // as MY8_PROC, MY8_FUNC and MY8_EVENT.
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS My8_Proc; DROP FUNCTION IF EXISTS My8_Func; "
        "DROP EVENT IF EXISTS My8_Event;\n");
  }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  struct TKind {
    const char* Name;
    // Borrowed from the namespace or the database, which keeps the list.
    TMetaObjectList* List;
  };
  std::vector<TKind> Kinds() {
    // Routines belong to the namespace, events to the database itself. The names are spelled
    // exactly as SetUpSQL creates them.
    return {{"My8_Proc", NameSpace()->GetProcedures()},
            {"My8_Func", NameSpace()->GetFunctions()},
            {"My8_Event", Database->GetEvents()}};
  }
  // Compares the prefix without case on purpose: if a refresh kept My8_Proc beside MY8_PROC, both
  // would be returned and the comparison with a single name would fail. Objects of others in the
  // database are left out.
  static QStringList TestNames(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName().startsWith(QStringLiteral("my8"), Qt::CaseInsensitive))
        names << list->GetItem(i)->GetName();
    return names;
  }
};

TEST_F(MyNameMatching, RoutinesAndEventsAreFoundWhateverTheCaseOfTheName) {
  for (const TKind& kind : Kinds()) {
    ASSERT_NE(kind.List, nullptr) << kind.Name;
    kind.List->Refresh(rfRows, TMetadataFilter());
    const QString name = QString::fromLatin1(kind.Name);
    // Asks for My8_Proc, my8_proc and MY8_PROC in turn; the object found must show the spelling it
    // was created with, not the one asked for.
    for (const QString& asked : {name, name.toLower(), name.toUpper()}) {
      TMetaObject* found = kind.List->FindObject(asked);
      ASSERT_NE(found, nullptr) << asked.toStdString();
      EXPECT_EQ(found->GetName(), name);
    }
  }
}

// Made again in another case, each is found by its former spelling under its new one.
TEST_F(MyNameMatching, AnObjectMadeAgainInAnotherCaseShowsItsNewSpelling) {
  // Loads the old spellings first. Without this the later refresh would fill empty lists, and
  // nothing would show that an already loaded name is replaced.
  for (const TKind& kind : Kinds()) kind.List->Refresh(rfRows, TMetadataFilter());
  Exec(TearDownSQL() +
       QStringLiteral(
           "CREATE PROCEDURE MY8_PROC() SET @my8 = 1;\n"
           "CREATE FUNCTION MY8_FUNC() RETURNS INT DETERMINISTIC NO SQL RETURN 1;\n"
           "CREATE EVENT MY8_EVENT ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' DO SET @my8 = 2;\n"));
  for (const TKind& kind : Kinds()) {
    kind.List->Refresh(rfRows, TMetadataFilter());
    const QString upper = QString::fromLatin1(kind.Name).toUpper();
    // One entry per kind, for example MY8_PROC alone: the old spelling is neither kept nor listed
    // a second time.
    EXPECT_EQ(TestNames(kind.List), QStringList({upper}));
    TMetaObject* found = kind.List->FindObject(QString::fromLatin1(kind.Name));
    ASSERT_NE(found, nullptr) << kind.Name;
    EXPECT_EQ(found->GetName(), upper);
  }
}

}  // namespace
