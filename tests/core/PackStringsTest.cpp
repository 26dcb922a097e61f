// The texts of the grid, filter, toolbar, pivot and query-builder views: English without a language,
// translated by "lang" + identifier keys, one translation shared by identifiers of one English text,
// and translations that would break their text ignored.
#include "HardcodedLanguage.h"
#include "uPackStrings.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class PackStringTexts : public ::testing::Test {
 protected:
  void UseLanguage(const QByteArray& lines) { FLanguage.Use(lines); }
  // The identifiers whose text differs from their English one.
  static QStringList Changed() {
    QStringList changed;
    for (const TPackString& entry : PackStrings())
      if (PackText(entry.Identifier) != QString::fromUtf8(entry.Default)) changed << entry.Identifier;
    changed.removeDuplicates();
    return changed;
  }

  THardcodedLanguage FLanguage;
};

}  // namespace

TEST_F(PackStringTexts, TheTableHoldsEveryGroupInOrderWithItsKeys) {
  const std::vector<TPackString>& table = PackStrings();
  ASSERT_EQ(table.size(), 351u);
  int perGroup[6] = {};
  QSet<QString> keys[6];
  for (size_t i = 0; i < table.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(table[i].Group, table[i - 1].Group) << table[i].Identifier;
    }
    ++perGroup[table[i].Group];
    keys[table[i].Group].insert(QLatin1String(table[i].Key));
  }
  const int entries[] = {117, 12, 40, 25, 46, 111};
  const int distinctKeys[] = {116, 12, 40, 25, 46, 109};
  for (int g = 0; g < 6; ++g) {
    EXPECT_EQ(perGroup[g], entries[g]) << g;
    EXPECT_EQ(keys[g].size(), distinctKeys[g]) << g;
  }
  // Keys and English texts as the languages' translators know them.
  const struct {
    const char* key;
    const char* english;
  } known[] = {
      {"langcxSFilterOperatorEqual", "equals"},
      {"langcxSFilterBoxBlanksCaption", "(Blanks)"},
      {"langcxSFilterControlNullString", "<empty>"},
      {"langcxSFilterControlDialogFileFilter", "Filters (*.flt)|*.flt"},
      {"langscxGridNoDataInfoText", "<No data to display>"},
      {"langdxSBAR_COLOR_STR_0", "Black"},
      {"langscxQuarterFormat", "Qtr %d"},
      {"langrsSelectOrderUp", "Up"},
      {"langOk", "OK"},
      {"langAllFiles", "All files"},
  };
  for (const auto& k : known) {
    const auto at = std::find_if(table.begin(), table.end(),
                                 [&](const TPackString& entry) { return qstrcmp(entry.Key, k.key) == 0; });
    ASSERT_NE(at, table.end()) << k.key;
    EXPECT_STREQ(at->Default, k.english) << k.key;
  }
}

TEST_F(PackStringTexts, EnglishWithoutALanguageAndOnlyWhatTheFileTranslates) {
  EXPECT_TRUE(Changed().isEmpty());
  UseLanguage("");
  EXPECT_TRUE(Changed().isEmpty()) << Changed().join(' ').toStdString();

  UseLanguage("langcxSFilterOperatorEqual=ist gleich\n");
  EXPECT_EQ(Changed(), QStringList{"cxSFilterOperatorEqual"});
  EXPECT_EQ(PackText("cxSFilterOperatorEqual"), "ist gleich");

  // A query-builder key that sets two texts, and a generic key.
  UseLanguage("langrsSelectOrderUp=Auf\nlangOk=Gut\n");
  EXPECT_EQ(PackText("rsSelectOrderUp"), "Auf");
  EXPECT_EQ(PackText("rsDataUp"), "Auf");
  EXPECT_EQ(PackText("rsOk"), "Gut");
  // The toolbar's and the pivot's "OK" are texts of their own keys.
  EXPECT_EQ(PackText("dxSBAR_OK"), "OK");
  EXPECT_EQ(PackText("scxPivotGridOk"), "OK");
}

TEST_F(PackStringTexts, IdentifiersOfOneEnglishTextShareTheLastTranslation) {
  // The grid's and the pivot grid's "<No data to display>": the pivot's entry comes later.
  UseLanguage("langscxGridNoDataInfoText=<Keine Daten>\nlangscxNoDataToDisplay=<Nichts>\n");
  EXPECT_EQ(PackText("scxGridNoDataInfoText"), "<Nichts>");
  EXPECT_EQ(PackText("scxNoDataToDisplay"), "<Nichts>");
  // A later entry the file leaves out takes nothing away.
  UseLanguage("langscxGridNoDataInfoText=<Keine Daten>\n");
  EXPECT_EQ(PackText("scxGridNoDataInfoText"), "<Keine Daten>");
  EXPECT_EQ(PackText("scxNoDataToDisplay"), "<Keine Daten>");
  // Across groups: the toolbar's "OK" texts and the filter dialog's "OK".
  UseLanguage("langdxSBAR_DIALOGOK=Jawohl\n");
  for (const char* id : {"dxSBAR_LOOKUPDIALOGOK", "dxSBAR_DIALOGOK", "dxSBAR_OK", "scxPivotGridOk",
                         "cxSFilterControlDialogActionOkCaption"})
    EXPECT_EQ(PackText(id), "Jawohl") << id;
  EXPECT_EQ(PackText("rsOk"), "OK") << "the query builder's texts are its own";
}

TEST_F(PackStringTexts, TranslationsThatWouldBreakTheirTextAreIgnored) {
  UseLanguage(
      "langscxQuarterFormat=Quartal\n"
      "langscxGroupSum=Summe %s\n"
      "langcxSFilterControlDialogFileFilter=Filter (*.flt)\n"
      "langdxSBAR_WANTTODELETETOOLBAR=Symbolleiste '%d' entfernen?\n");
  EXPECT_EQ(PackText("scxQuarterFormat"), "Qtr %d");
  EXPECT_EQ(PackText("scxGroupSum"), "Summe %s");
  EXPECT_EQ(PackText("cxSFilterControlDialogFileFilter"), "Filters (*.flt)|*.flt");
  EXPECT_EQ(PackText("dxSBAR_WANTTODELETETOOLBAR"), "Are you sure you want to delete the '%s' toolbar?");
  UseLanguage("langcxSFilterControlDialogFileFilter=Filterdateien (*.flt)|*.flt\n");
  EXPECT_EQ(PackText("cxSFilterControlDialogFileFilter"), "Filterdateien (*.flt)|*.flt");
}
