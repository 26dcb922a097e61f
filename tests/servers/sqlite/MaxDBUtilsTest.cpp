// The MaxDB catalog helpers: the database test by class and the date and time columns joined.

#include "SQLiteTestSupport.h"
#include "uMaxDBUtils.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Stand-ins for the MaxDB module's database class and a class derived from it.
class TMaxDatabase : public TSlDatabase {
  VG_CLASS(TMaxDatabase, TSlDatabase)
 public:
  TMaxDatabase() : TSlDatabase(nullptr) {}
};

class TMaxDatabaseDerived : public TMaxDatabase {
  VG_CLASS(TMaxDatabaseDerived, TMaxDatabase)
};

// A class of another name that is not derived from it.
class TMaxDatabaseLike : public TSlDatabase {
  VG_CLASS(TMaxDatabaseLike, TSlDatabase)
 public:
  TMaxDatabaseLike() : TSlDatabase(nullptr) {}
};

// Swaps Qt's default locale for the length of a scope and puts the previous one back in the
// destructor, so a test cannot leave its locale behind for the next one.
class LocaleGuard {
 public:
  // FSaved is initialised before the body runs, so QLocale() still yields the old default there.
  // Calling setDefault first would save the new locale instead.
  explicit LocaleGuard(const QLocale& locale) : FSaved(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(FSaved); }

 private:
  QLocale FSaved;
};

}  // namespace

TEST(MaxDBUtils, TryGetMaxDatabaseTakesTheClassAndItsDescendantsOnly) {
  // Declared before the database objects, so the class manager is current while they are built
  // and, as locals die in reverse order, is still there when they are destroyed.
  TCurrentSQLiteKind kind;
  TMaxDatabase max;
  TMaxDatabaseDerived derived;
  TMaxDatabaseLike like;
  TSlDatabase sqlite;

  // Starts at an unrelated object, so a match has to overwrite it to pass.
  TMetaDatabase* database = &sqlite;
  EXPECT_TRUE(TryGetMaxDatabase(&max, database));
  EXPECT_EQ(database, &max);
  EXPECT_TRUE(TryGetMaxDatabase(&derived, database));
  EXPECT_EQ(database, &derived);

  for (TObject* other :
       {static_cast<TObject*>(&sqlite), static_cast<TObject*>(&like), static_cast<TObject*>(nullptr)}) {
    // Set to a non-null pointer on every pass, so the null seen afterwards shows that the helper
    // cleared it.
    database = &max;
    EXPECT_FALSE(TryGetMaxDatabase(other, database));
    EXPECT_EQ(database, nullptr);
  }
}

TEST(MaxDBUtils, CombineDateAndTimeTextsFollowsTheLocale) {
  // Whole days since 30 December 1899, here 45432. The time is added as a fraction of a day: 18:00
  // is 18/24, which gives 45432.75.
  const double may20 = QDate(1899, 12, 30).daysTo(QDate(2024, 5, 20));
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* date;
    const char* time;
    double expected;
  };
  const Case cases[] = {
      {QLocale::German, QLocale::Germany, "", "", 0},
      {QLocale::German, QLocale::Germany, "20.05.24", "", may20},
      {QLocale::German, QLocale::Germany, "20.05.2024", "", may20},
      {QLocale::German, QLocale::Germany, "20.05.2024", "18:00:00", may20 + 0.75},
      {QLocale::German, QLocale::Germany, "20.05.2024", "06:00", may20 + 0.25},
      {QLocale::German, QLocale::Germany, "", "12:00:00", 0.5},
      // Unreadable texts give 0, never the other part alone.
      {QLocale::German, QLocale::Germany, "20.05.2024", "25:99:00", 0},
      {QLocale::German, QLocale::Germany, "2024-05-20x", "12:00:00", 0},
      {QLocale::German, QLocale::Germany, "31.02.2024", "", 0},
      {QLocale::English, QLocale::UnitedStates, "5/20/24", "6:00:00 PM", may20 + 0.75},
      {QLocale::English, QLocale::UnitedStates, "5/20/2024", "6:00 AM", may20 + 0.25},
      {QLocale::English, QLocale::UnitedStates, "20.05.2024", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " / " + c.time);
    // Must be in place before the call, since the helper is given no locale and reads the texts by
    // the default one.
    LocaleGuard locale(QLocale(c.language, c.territory));
    EXPECT_DOUBLE_EQ(CombineDateAndTimeTexts(QString::fromLatin1(c.date), QString::fromLatin1(c.time)),
                     c.expected);
  }
}
