/*
 * Checks the comparer's application settings, from the values a new object starts with to what is
 * found after saving and loading. The tests that store or read settings use the fixture, whose
 * fresh folder keeps them apart from each other; the rest work on objects in memory. Stored
 * settings are checked from two ends: through a registry object that looks at the keys themselves,
 * and through a second settings object that loads them. The list of recent values is tested alone
 * first, since its order and its limit of five also shape what is stored.
 */
#include "../core/SettingsTestSupport.h"
#include "uDataComparerAppSettings.h"
#include "uRegistry.h"

#include <gtest/gtest.h>

namespace {

// The settings files of each test live in a fresh configuration folder.
using DataComparerSettingsTest = ConfigFolderTest;

// Reads the list from its top, so the newest value comes first.
QStringList Values(const TRecentStringsCollection& list) {
  QStringList values;
  list.GetStrings(values);
  return values;
}

}  // namespace

TEST(RecentStrings, KeepTheFiveNewestAndMoveAReusedValueToTheTop) {
  struct Case {
    const char* name;
    QStringList added;
    QStringList expected;
  };
  // In the third case a, b, c gives c, b, a; adding "a" again takes it from the bottom to the top,
  // giving a, c, b with the count still three.
  const Case cases[] = {
      {"newest first", {"a", "b", "c"}, {"c", "b", "a"}},
      {"a sixth value drops the oldest", {"a", "b", "c", "d", "e", "f"}, {"f", "e", "d", "c", "b"}},
      {"a value again moves to the top without growing", {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"reusing the oldest of five keeps all five",
       {"a", "b", "c", "d", "e", "a"},
       {"a", "e", "d", "c", "b"}},
      {"letter case makes another value", {"p.db2pcp", "P.db2pcp"}, {"P.db2pcp", "p.db2pcp"}},
  };
  for (const Case& c : cases) {
    TRecentStringsCollection list;
    for (const QString& value : c.added) list.Add(value);
    EXPECT_EQ(Values(list), c.expected) << c.name;
  }
  // Find returns the stored item itself and respects letter case, giving null when nothing
  // matches. GetValue past the end throws instead of returning an empty text.
  TRecentStringsCollection list;
  list.Add("x");
  EXPECT_EQ(list.GetValue(0), "x");
  EXPECT_EQ(list.Find("x"), list.GetItem(0));
  EXPECT_EQ(list.Find("X"), nullptr);
  EXPECT_THROW(list.GetValue(1), Exception);
}

TEST(DataComparerOptions, AFreshInstallationMapsEverythingButComputedColumns) {
  // Nothing is loaded, so these are the values the constructor sets, and those a user without
  // stored settings gets.
  TDataComparerAppSettings settings;
  const TAutoMappingOptions* mapping = settings.GetAutoMappingOptions();
  EXPECT_TRUE(mapping->IgnoreComputedColumns);
  EXPECT_FALSE(mapping->IgnoreAutoIncrementColumns);
  EXPECT_FALSE(mapping->IgnoreBlobColumns);
  EXPECT_FALSE(mapping->IgnoreTimestampColumns);
  EXPECT_FALSE(mapping->IgnoreGUIDColumns);
  EXPECT_FALSE(mapping->IgnoreColumnsByMask);
  EXPECT_TRUE(mapping->IgnoringMask.isEmpty());

  EXPECT_FALSE(settings.GetDataComparisonOptions()->IgnoreCase);
  EXPECT_FALSE(settings.GetDataComparisonOptions()->IgnoreTrallingSpaces);
  EXPECT_FALSE(settings.GetPerformanceOptions()->StoreComparisonResultOnDisk);
  EXPECT_TRUE(settings.GetProcessDifferentRecords());
  EXPECT_TRUE(settings.GetProcessSourceOnlyRecords());
  EXPECT_TRUE(settings.GetProcessTargetOnlyRecords());
  EXPECT_FALSE(settings.GetProcessIdenticalRecords());
  // The same value is the fallback for an unknown stored number, tested further down.
  EXPECT_EQ(settings.GetBehaviourOnTransferError(), TBehaviourOnTransferError::boteSkipRow);
  const TDataComparerConfirmations* confirmations = settings.GetConfirmations();
  EXPECT_TRUE(confirmations->ConfirmResetAllPairs && confirmations->ConfirmResetAllColumnMappings &&
              confirmations->ConfirmResetSinglePair && confirmations->ConfirmRemovePairs &&
              confirmations->ConfirmOnTransferError);
  EXPECT_EQ(settings.GetRecentProjects()->GetCount(), 0);
  EXPECT_TRUE(settings.GetSourceServerName().isEmpty());
}

TEST(DataComparerOptions, AssignCopiesEveryValueAndRefusesAnotherClass) {
  // The default is false, so a true in the target can only come from the copy.
  TPerformanceOptions disk;
  disk.StoreComparisonResultOnDisk = true;
  TPerformanceOptions performance;
  EXPECT_NO_THROW(performance.Assign(&disk));
  EXPECT_TRUE(performance.StoreComparisonResultOnDisk);

  TAutoMappingOptions source;
  // Each flag gets the opposite of its default, so that a flag which Assign forgets shows up as
  // unchanged.
  source.IgnoreAutoIncrementColumns = source.IgnoreBlobColumns = source.IgnoreTimestampColumns = true;
  source.IgnoreGUIDColumns = source.IgnoreColumnsByMask = true;
  source.IgnoreComputedColumns = false;
  source.IgnoringMask = {"*_DATE", "!ID"};
  TAutoMappingOptions copy;
  copy.Assign(&source);
  source.IgnoringMask.append("later");  // the copy holds the masks by content
  EXPECT_TRUE(copy.IgnoreAutoIncrementColumns && copy.IgnoreBlobColumns && copy.IgnoreTimestampColumns &&
              copy.IgnoreGUIDColumns && copy.IgnoreColumnsByMask);
  EXPECT_FALSE(copy.IgnoreComputedColumns);
  EXPECT_EQ(copy.IgnoringMask, QStringList({"*_DATE", "!ID"}));

  TDataComparisonOptions comparison;
  comparison.IgnoreCase = comparison.IgnoreTrallingSpaces = true;
  TDataComparisonOptions comparisonCopy;
  comparisonCopy.Assign(&comparison);
  EXPECT_TRUE(comparisonCopy.IgnoreCase && comparisonCopy.IgnoreTrallingSpaces);
  comparisonCopy.SetDefaults();
  EXPECT_FALSE(comparisonCopy.IgnoreCase || comparisonCopy.IgnoreTrallingSpaces);

  // Both classes hold only option flags, yet one cannot be assigned to the other: the call raises
  // an error rather than copying nothing in silence.
  EXPECT_THROW(performance.Assign(&comparison), EConvertError);
  EXPECT_THROW(copy.Assign(&performance), EConvertError);
}

TEST_F(DataComparerSettingsTest, TheOptionTreeIsStoredUnderTheProductKeyAndReadBack) {
  TDataComparerAppSettings settings;
  EXPECT_EQ(settings.GetRegistryPath(), "\\Software\\db2pcp\\Pellacor\\DB2");
  // The values changed here differ from their defaults, because a default read back would not
  // prove that it was stored.
  TAutoMappingOptions* mapping = settings.GetAutoMappingOptions();
  mapping->IgnoreTimestampColumns = true;
  mapping->IgnoreComputedColumns = false;
  mapping->IgnoreColumnsByMask = true;
  // The masks hold a comma and blanks on purpose: they must come back as three entries, not split
  // at those characters.
  mapping->IgnoringMask = {"*_DATE", "A,B", "with blank"};
  settings.GetDataComparisonOptions()->IgnoreCase = true;
  settings.GetPerformanceOptions()->StoreComparisonResultOnDisk = true;
  settings.GetConfirmations()->ConfirmRemovePairs = false;
  settings.SetProcessTargetOnlyRecords(false);
  settings.SetProcessIdenticalRecords(true);
  settings.SetBehaviourOnTransferError(TBehaviourOnTransferError::boteAbort);
  settings.SetSourceServerName("PostgreSQL");
  // Six projects go in, so "1.db2pcp" drops out before saving.
  for (const char* project : {"1.db2pcp", "2.db2pcp", "3.db2pcp", "4.db2pcp", "5.db2pcp", "6.db2pcp"})
    settings.GetRecentProjects()->Add(project);
  ASSERT_TRUE(settings.Save());

  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application\\Behavior"));
  // The behaviour is stored as a number, with 2 standing for boteAbort. Renumbering it would
  // change the meaning of settings already saved.
  EXPECT_EQ(registry.ReadInteger("BehaviourOnTransferError"), 2);
  EXPECT_TRUE(registry.KeyExists(
      "\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application\\AutoMapping\\AutoMappingOptions"));
  EXPECT_TRUE(registry.KeyExists(
      "\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application\\DataComparison\\PerformanceOptions"));
  // Entries are numbered from 0, so five projects end at key 4 and a key 5 must not exist.
  EXPECT_TRUE(
      registry.KeyExists("\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application\\RecentProjects\\4"));
  EXPECT_FALSE(
      registry.KeyExists("\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application\\RecentProjects\\5"));

  // A second object starts from the defaults, so the changed values it shows must come from the
  // storage.
  TDataComparerAppSettings reread;
  ASSERT_TRUE(reread.Load());
  const TAutoMappingOptions* mappingRead = reread.GetAutoMappingOptions();
  EXPECT_TRUE(mappingRead->IgnoreTimestampColumns);
  EXPECT_FALSE(mappingRead->IgnoreComputedColumns);
  EXPECT_TRUE(mappingRead->IgnoreColumnsByMask);
  EXPECT_EQ(mappingRead->IgnoringMask, QStringList({"*_DATE", "A,B", "with blank"}));
  EXPECT_TRUE(reread.GetDataComparisonOptions()->IgnoreCase);
  EXPECT_TRUE(reread.GetPerformanceOptions()->StoreComparisonResultOnDisk);
  EXPECT_FALSE(reread.GetConfirmations()->ConfirmRemovePairs);
  // This confirmation was not touched, so it shows that a neighbour's change leaves it true.
  EXPECT_TRUE(reread.GetConfirmations()->ConfirmOnTransferError);
  EXPECT_FALSE(reread.GetProcessTargetOnlyRecords());
  EXPECT_TRUE(reread.GetProcessIdenticalRecords());
  EXPECT_EQ(reread.GetBehaviourOnTransferError(), TBehaviourOnTransferError::boteAbort);
  EXPECT_EQ(reread.GetSourceServerName(), "PostgreSQL");
  // Newest first again: loading must not turn the list round, as adding the stored values one by
  // one from the top would.
  EXPECT_EQ(Values(*reread.GetRecentProjects()),
            QStringList({"6.db2pcp", "5.db2pcp", "4.db2pcp", "3.db2pcp", "2.db2pcp"}));
}

TEST_F(DataComparerSettingsTest, AStoredListLongerThanFiveAndAnUnknownBehaviourReadSafely) {
  // The keys are written by hand, because Save cannot produce such a list: the collection itself
  // stops at five.
  const QString application = "\\Software\\db2pcp\\Pellacor\\DB2\\Options\\Application";
  {
    TRegistry registry;
    // Writes p0 to p6. Key 0 is the top of the list, so loading keeps p0 to p4 and leaves out the
    // last two.
    for (int i = 0; i < 7; ++i) {
      ASSERT_TRUE(registry.OpenKey(application + "\\RecentProjects\\" + QString::number(i), true));
      registry.WriteString("Value", QString("p%1").arg(i));
    }
    ASSERT_TRUE(registry.OpenKey(application + "\\Behavior", true));
    // No behaviour has the number 7, so loading falls back to skipping the row and still succeeds.
    registry.WriteInteger("BehaviourOnTransferError", 7);
  }
  TDataComparerAppSettings settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(Values(*settings.GetRecentProjects()), QStringList({"p0", "p1", "p2", "p3", "p4"}));
  EXPECT_EQ(settings.GetBehaviourOnTransferError(), TBehaviourOnTransferError::boteSkipRow);
}

TEST(DataComparerSettings, ProductNamesAndHelpTopics) {
  TDataComparerAppSettings settings;
  EXPECT_EQ(settings.GetProductName(), "Pellacor");
  EXPECT_EQ(settings.GetProductTitleName(), "Pellacor");
  EXPECT_EQ(settings.GetFullProductName(), "Pellacor");
  EXPECT_EQ(settings.GetProductPageName(), "pellacor");
  // Help topics are looked up by number, and the last one expects an empty name.
  const std::pair<int, const char*> topics[] = {
      {200001, "01_01_01_how_to_connect"},  {200002, "01_02_00_select_target"},
      {200003, "01_03_mapping_tables"},     {200004, "01_04_data_differences"},
      {200005, "01_05_additional_options"}, {200006, ""},
  };
  for (const auto& [id, topic] : topics) EXPECT_EQ(settings.GetHelpTopic(id), topic) << id;

  // The settings object above is a local one and does not become the program's: the global
  // accessor still returns null, so callers have to allow for that.
  EXPECT_EQ(DataComparerAppSettings(), nullptr) << "no program settings in this test";
}
