// The sorted-merge comparer over in-memory datasets and the memory differences storage: the merge
// cases, the canonical value forms, the set-up errors, a side out of key order, and a randomized
// merge checked against set operations.

#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

namespace {

// Only the name and type vary between tests. MakeDataSet sets the other members of each field
// definition to zero or false, so no column is required and NULL can go into a key as well.
struct TColumnSpec {
  QString Name;
  TFieldType Type;
};

// An open dataset of the columns holding the rows (one QVariant per column, null for NULL), on its
// first row.
TOwned<TDataSet> MakeDataSet(const std::vector<TColumnSpec>& columns, const std::vector<TDataRecord>& rows) {
  auto dataset = MakeOwned<TDataSet>();
  // The field definitions go in before Open, and the fields are then addressed by position, in the
  // order of columns.
  for (const TColumnSpec& column : columns)
    dataset->FieldDefs().push_back({column.Name, column.Type, 0, 0, false});
  dataset->Open();
  for (const TDataRecord& row : rows) {
    dataset->Append();
    // Values go to fields by position, so a row must list them in column order and hold no more
    // values than there are columns. A shorter row leaves its last fields unset.
    for (size_t i = 0; i < row.size(); ++i) dataset->SetFieldValue(dataset->Fields(int(i)), row[i]);
    dataset->Post();
  }
  // The appends leave the cursor at the end of the rows, so it goes back to the start before the
  // dataset is handed out.
  dataset->First();
  return dataset;
}

// The stored columns of a pair K (key) and V (value) of the given kinds.
TOwned<TDifferencesStorage> MakeStorage(TFieldType keyType, TFieldType valueType) {
  TColumnDefs defs;
  // The flag at the end of Add marks the key column: K is the key and V a plain value.
  defs.Add(QStringLiteral("K"), keyType, QStringLiteral("\"K\""), true);
  defs.Add(QStringLiteral("V"), valueType, QStringLiteral("\"V\""), false);
  return MakeOwned<TMemTableBasedDifferencesStorage>(&defs);
}

// The texts of one column of a set, in order.
QStringList ColumnTexts(TDataRepository* rows, const QString& column) {
  QStringList texts;
  TDataSet* data = rows->GetDataSet();
  // This moves the cursor of the set's own dataset, so a caller must not rely on its position
  // afterwards.
  data->First();
  for (; !data->Eof(); data->Next()) {
    // The raw value is read first because a field's text alone would not tell NULL from an empty
    // string. NULL comes out as the word NULL, so test data should not hold that word as a real
    // text.
    const QVariant value = data->FieldByName(column)->Value();
    texts.append(value.isNull() ? QStringLiteral("NULL") : VariantToFieldText(value));
  }
  return texts;
}

// The four lists hold the K texts of the stored sets in stored order. Reported holds the kind
// given to each progress call, so it also counts rows whose set was not asked for.
struct TMergeResult {
  QStringList SourceOnly, TargetOnly, Different, Identical;
  std::vector<int> Reported;
};

// Merges K (key) and V; the declared types default to the fields' types.
TMergeResult Merge(TDataSet* source, TDataSet* target, TDifferencesStorage* storage, int rowSets,
                   bool trim = false, bool ignoreCase = false, std::array<TFieldType, 4> types = {}) {
  TDatasetDataComparer comparer(source, target);
  // The array runs source key, source value, target key, target value. The key mapping therefore
  // takes elements 0 and 2, and the value mapping elements 1 and 3.
  comparer.AddMapping(QStringLiteral("K"), QStringLiteral("K"), true, types[0], types[2]);
  comparer.AddMapping(QStringLiteral("V"), QStringLiteral("V"), false, types[1], types[3]);
  // The row sets are bit flags: 15 asks for all four sets, 7 for all but the identical rows.
  comparer.SetRowSets(rowSets);
  comparer.SetTrimValues(trim);
  comparer.SetIgnoreCase(ignoreCase);
  TMergeResult result;
  // The stop flag is left untouched, so the merge runs to the end of both sides.
  comparer.OnProgress = [&](TDatasetDataComparer*, int kind, bool&) { result.Reported.push_back(kind); };
  comparer.CompareInto(storage);
  result.SourceOnly = ColumnTexts(storage->GetSourceOnlyRows(), QStringLiteral("K"));
  result.TargetOnly = ColumnTexts(storage->GetTargetOnlyRows(), QStringLiteral("K"));
  // A different row stores both sides, under the prefixes VG_SOURCE_ and VG_TARGET_, so there is
  // no plain K column to read here.
  result.Different = ColumnTexts(storage->GetDifferentRows(), QStringLiteral("VG_SOURCE_K"));
  // Identical rows carry the target's values: in the decimals case source key 1.5 meets target key
  // 1.50, and the expected text is 1.50.
  result.Identical = ColumnTexts(storage->GetIdenticalRows(), QStringLiteral("K"));
  return result;
}

const QVariant N;  // NULL

// Each case builds both sides with their own field types, merges them and checks all four sets in
// order. The rows of a case must be listed in key order, NULL first, because the comparer refuses
// a side that breaks it.
TEST(DatasetDataComparerTest, MergeCases) {
  // The expected lists are K texts as ColumnTexts gives them. Different takes the key of the
  // source side, the other lists the plain K column.
  struct TCase {
    const char* What;
    TFieldType SourceKey, SourceValue, TargetKey, TargetValue;
    std::vector<TDataRecord> Source, Target;
    int RowSets;
    bool Trim, IgnoreCase;
    QStringList SourceOnly, TargetOnly, Different, Identical;
  };
  const QStringList none;
  // These two keys tell code-point order from UTF-16 order. The first is U+FF21 and the second
  // U+1F600, whose first UTF-16 unit is D83D. By code units the emoji would sort before the
  // fullwidth letter, and the last case would fail as out of key order.
  const QString fullwidthA = QString::fromUtf8("\xef\xbc\xa1"), emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
  // A real QDateTime with 120 milliseconds, which must equal the target's text ending in 00.12 in
  // row 4 of the date-time case.
  const QDateTime stamp(QDate(2024, 5, 1), QTime(10, 0, 0, 120));
  // clang-format off
  const std::vector<TCase> cases = {
    {"interleaved keys", ftInteger, ftString, ftInteger, ftString,
     {{1, "a"}, {2, "b"}, {4, "d"}}, {{2, "b"}, {3, "c"}, {4, "d"}}, 15, false, false,
     {"1"}, {"3"}, none, {"2", "4"}},
    {"identical only with its flag", ftInteger, ftString, ftInteger, ftString,
     {{1, "a"}, {2, "b"}, {4, "d"}}, {{2, "b"}, {3, "c"}, {4, "x"}}, 7, false, false,
     {"1"}, {"3"}, {"4"}, none},
    {"both empty", ftInteger, ftString, ftInteger, ftString, {}, {}, 15, false, false, none, none, none, none},
    {"trailing blanks differ without trim", ftInteger, ftString, ftInteger, ftString,
     {{1, "abc  "}, {2, " abc"}}, {{1, "abc"}, {2, "abc"}}, 15, false, false, none, none, {"1", "2"}, none},
    {"trim drops blanks and control characters at both ends", ftInteger, ftString, ftInteger, ftWideString,
     {{1, "abc  "}, {2, " \tabc"}, {3, "a bc"}}, {{1, "abc"}, {2, "abc"}, {3, "abc"}}, 15, true, false,
     none, none, {"3"}, {"1", "2"}},
    {"ignore case folds A to Z only", ftInteger, ftString, ftInteger, ftString,
     {{1, "ABC"}, {2, QString::fromUtf8("\xc3\x84")}}, {{1, "abc"}, {2, QString::fromUtf8("\xc3\xa4")}}, 15, false, true,
     none, none, {"2"}, {"1"}},
    {"fixed-length text without trailing blanks, as key and value", ftFixedChar, ftFixedChar, ftString, ftString,
     {{"abc  ", "x    "}, {"abd  ", "y "}}, {{"abc", "x"}, {"abd", "y"}}, 15, false, false,
     none, none, none, {"abc", "abd"}},
    {"Boolean against integer", ftInteger, ftBoolean, ftInteger, ftInteger,
     {{1, true}, {2, true}, {3, false}, {4, false}}, {{1, 5}, {2, 0}, {3, 0}, {4, 1}}, 15, false, false,
     none, none, {"2", "4"}, {"1", "3"}},
    {"NULL equals only NULL", ftInteger, ftString, ftInteger, ftString,
     {{1, N}, {2, N}, {3, ""}}, {{1, ""}, {2, N}, {3, N}}, 15, false, false, none, none, {"1", "3"}, {"2"}},
    {"NULL keys first on both sides match", ftInteger, ftString, ftInteger, ftString,
     {{N, "a"}, {1, "b"}}, {{N, "a"}, {1, "b"}}, 15, false, false, none, none, none, {"NULL", "1"}},
    {"decimals by value, text against decimal", ftFMTBcd, ftString, ftFMTBcd, ftFMTBcd,
     {{"1.5", "1.50"}, {"2", "-0.0"}, {"3", "12345678901234567890123456789.01"}},
     {{"1.50", "1.5"}, {"2.0", "0"}, {"3", "12345678901234567890123456789.02"}}, 15, false, false,
     none, none, {"3"}, {"1.50", "2.0"}},
    {"float by value against decimal", ftInteger, ftFloat, ftInteger, ftFMTBcd,
     {{1, 0.1}, {2, 2.0}, {3, 1e-7}}, {{1, "0.10"}, {2, "2"}, {3, "0.0000001"}}, 15, false, false,
     none, none, none, {"1", "2", "3"}},
    {"date-times to the microsecond, zones as instants", ftInteger, ftTimeStamp, ftInteger, ftTimeStamp,
     {{1, "2024-05-01 10:00:00.123456"}, {2, "2024-05-01 10:00:00.123456"}, {3, "2024-05-01 12:00:00+02:00"}, {4, stamp}},
     {{1, "2024-05-01 10:00:00.12345600"}, {2, "2024-05-01 10:00:00.123457"}, {3, "2024-05-01 10:00:00Z"},
      {4, "2024-05-01 10:00:00.12"}}, 15, false, false,
     none, none, {"2"}, {"1", "3", "4"}},
    {"binary by bytes", ftInteger, ftBlob, ftInteger, ftVarBytes,
     {{1, QByteArray("\x00\x01", 2)}, {2, QByteArray("\xff")}}, {{1, QByteArray("\x00\x01", 2)}, {2, QByteArray("\xfe")}},
     15, false, false, none, none, {"2"}, {"1"}},
    {"text keys in code-point order", ftWideString, ftString, ftWideString, ftString,
     {{"B", "1"}, {"a", "1"}, {"ab", "1"}, {fullwidthA, "1"}, {emoji, "1"}},
     {{"B", "1"}, {"a", "1"}, {"ab", "1"}, {fullwidthA, "1"}, {emoji, "1"}}, 15, false, false,
     none, none, none, {"B", "a", "ab", fullwidthA, emoji}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto source = MakeDataSet({{"K", c.SourceKey}, {"V", c.SourceValue}}, c.Source);
    auto target = MakeDataSet({{"K", c.TargetKey}, {"V", c.TargetValue}}, c.Target);
    // The storage takes the target's types, in line with the target's values being the ones kept
    // for identical rows.
    auto storage = MakeStorage(c.TargetKey, c.TargetValue);
    // Engine datasets read CHAR columns and date-times as text fields: the declared types tell.
    const TMergeResult result = Merge(source.get(), target.get(), storage.get(), c.RowSets, c.Trim,
                                      c.IgnoreCase, {c.SourceKey, c.SourceValue, c.TargetKey, c.TargetValue});
    EXPECT_EQ(result.SourceOnly, c.SourceOnly);
    EXPECT_EQ(result.TargetOnly, c.TargetOnly);
    EXPECT_EQ(result.Different, c.Different);
    EXPECT_EQ(result.Identical, c.Identical);
    // Without the identical set the callbacks outnumber the listed rows. In the second case keys
    // 1, 2, 3 and 4 are all reported, but key 2 lands in no list, which makes four reports against
    // three rows.
    if (c.RowSets & drsIdentical) {
      EXPECT_EQ(result.Reported.size(),
                size_t(c.SourceOnly.size() + c.TargetOnly.size() + c.Different.size() + c.Identical.size()));
    }
  }
}

// The callbacks follow the merged key order: key 1 is only in the source, key 2 has b against x,
// key 3 is only in the target, and key 4 is equal on both sides.
TEST(DatasetDataComparerTest, ReportsEachRowAndStopsWhenAsked) {
  const std::vector<TDataRecord> sourceRows = {{1, "a"}, {2, "b"}, {4, "d"}};
  const std::vector<TDataRecord> targetRows = {{2, "x"}, {3, "c"}, {4, "d"}};
  {
    auto source = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, sourceRows);
    auto target = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, targetRows);
    auto storage = MakeStorage(ftInteger, ftString);
    // Identical rows are reported though their set is not wanted.
    EXPECT_EQ(Merge(source.get(), target.get(), storage.get(), 7).Reported,
              (std::vector<int>{drkSourceOnly, drkDifferent, drkTargetOnly, drkIdentical}));
  }
  // New datasets and an empty storage, so that the stopped merge starts from the first rows and
  // its sets hold nothing from the run above.
  auto source = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, sourceRows);
  auto target = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, targetRows);
  auto storage = MakeStorage(ftInteger, ftString);
  // This constructor takes the key field names of both sides, paired by position, so only V still
  // needs a mapping.
  TDatasetDataComparer comparer(source.get(), TFieldValuesComparerClass(), {QStringLiteral("K")},
                                {QStringLiteral("K")}, target.get());
  comparer.AddMapping(QStringLiteral("V"), QStringLiteral("V"), false);
  int reports = 0;
  // The flag is written on each call: false at the first row, true at the second.
  comparer.OnProgress = [&](TDatasetDataComparer*, int, bool& stop) { stop = ++reports == 2; };
  comparer.CompareInto(storage.get());
  EXPECT_EQ(reports, 2);
  // The row on which the stop is asked for is still stored. Key 1 is in the source-only set and
  // key 2 in the different set, while key 3, the next in order, never reaches the target-only set.
  EXPECT_EQ(ColumnTexts(storage->GetSourceOnlyRows(), QStringLiteral("K")), QStringList{"1"});
  EXPECT_EQ(ColumnTexts(storage->GetDifferentRows(), QStringLiteral("VG_TARGET_V")), QStringList{"x"});
  EXPECT_EQ(storage->GetTargetOnlyRows()->GetRecordCount(), 0);
  // The included flag is a column the storage adds by itself, not one of the mapped ones, and a
  // stored difference starts with it set.
  EXPECT_EQ(ColumnTexts(storage->GetDifferentRows(), sIncludedColumnName), QStringList{"True"});
}

TEST(DatasetDataComparerTest, SetUpErrors) {
  // Empty datasets are enough, since these checks concern fields and mappings, not rows. W exists
  // only in the source and serves as a second candidate for target column V.
  auto source = MakeDataSet({{"K", ftInteger}, {"V", ftString}, {"W", ftString}}, {});
  auto target = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, {});
  auto expectError = [](auto&& action, const char* type, const QString& message) {
    try {
      action();
      ADD_FAILURE() << "no error, expected " << type;
    } catch (const Exception& e) {
      // The class name is compared, so a base or sibling class of the expected error fails the
      // test even though the handler catches it.
      EXPECT_EQ(e.ClassName(), QLatin1String(type));
      EXPECT_EQ(e.Message(), message);
    }
  };
  // One source key name against two target ones: the error comes from the constructor itself.
  expectError(
      [&] {
        TDatasetDataComparer c(source.get(), {}, {"K"}, {"K", "V"}, target.get());
      },
      "EPrimaryKeyFieldsError", QStringLiteral("Primary key field count must be equal"));
  TDatasetDataComparer comparer(source.get(), target.get());
  // Both names are missing here and the message names X, so the source field is looked up first.
  // The next call uses an existing source field to reach the check on the target.
  expectError([&] { comparer.AddMapping("X", "Y", false); }, "EFieldsDoesNotExistInDatasetError",
              QStringLiteral("Cannot find field X in dataset"));
  expectError([&] { comparer.AddMapping("K", "Y", true); }, "EFieldsDoesNotExistInDatasetError",
              QStringLiteral("Cannot find field Y in dataset"));
  // The failed attempt to map K above leaves nothing behind, so this mapping is accepted. The
  // checks below build on it, so their order matters. The next one writes the column as k: names
  // match without regard to case, and the message repeats the name as the caller spelled it.
  comparer.AddMapping("K", "K", true);
  // A key column mapped again would leave one of its two sources out.
  expectError([&] { comparer.AddMapping("V", "k", true); }, "EFieldMappingError",
              QStringLiteral("Mapping on target column k already exists"));
  // With the key flag off, the same target column gives a different error: a key column cannot be
  // mapped again as a plain value.
  expectError([&] { comparer.AddMapping("V", "K", false); }, "EPrimaryKeyFieldsError",
              QStringLiteral("Primary key field mapping must be initialized in constructor"));
  comparer.AddMapping("V", "V", false);
  // A target column takes one source only. The second source W is refused, and so is the repeated
  // pair V to V below.
  expectError([&] { comparer.AddMapping("W", "V", false); }, "EFieldMappingError",
              QStringLiteral("Mapping on target column V already exists"));
  expectError([&] { comparer.AddMapping("V", "V", false); }, "EFieldMappingError",
              QStringLiteral("Mapping on target column V already exists"));
  // With no row set wanted and no repositories given, Compare raises an error that has an empty
  // message.
  comparer.SetRowSets(0);
  expectError([&] { comparer.Compare(nullptr, nullptr, nullptr, nullptr); }, "ENotProcessingDifferencesError",
              QString());
}

TEST(DatasetDataComparerTest, SideOutOfKeyOrderFailsThePair) {
  // The same broken rows go once to the source and once to the target, since the order of each
  // side has to be checked on its own.
  for (const bool sourceBroken : {true, false}) {
    SCOPED_TRACE(sourceBroken ? "source" : "target");
    const std::vector<TDataRecord> good = {{1, "a"}, {2, "b"}, {3, "c"}};
    // NULL sorted last, as a server with NULLS LAST gives it.
    const std::vector<TDataRecord> broken = {{1, "a"}, {2, "b"}, {N, "n"}};
    auto source = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, sourceBroken ? broken : good);
    auto target = MakeDataSet({{"K", ftInteger}, {"V", ftString}}, sourceBroken ? good : broken);
    auto storage = MakeStorage(ftInteger, ftString);
    TDatasetDataComparer comparer(source.get(), target.get());
    comparer.AddMapping("K", "K", true);
    comparer.AddMapping("V", "V", false);
    // The pair name appears at the start of the error message, which lets a user tell which of
    // several pairs failed.
    comparer.SetPairName(QStringLiteral("main.T -> DB2.T"));
    try {
      comparer.CompareInto(storage.get());
      ADD_FAILURE() << "no error";
    } catch (const EKeyOrderError& e) {
      // NULL ranks below every other key here, so a NULL after key 2 is a step back. The message
      // gives the offending key and then the one before it.
      EXPECT_EQ(e.Message(), QStringLiteral("Pair main.T -> DB2.T: the ") +
                                 (sourceBroken ? QStringLiteral("source") : QStringLiteral("target")) +
                                 QStringLiteral(" rows are not in key order: key (NULL) follows key (2)"));
    }
    // Nothing classified on the broken order: rows 1 and 2 matched, row 3 never classified.
    EXPECT_EQ(storage->GetSourceOnlyRows()->GetRecordCount() + storage->GetTargetOnlyRows()->GetRecordCount(),
              0);
  }
}

// An integer key column followed by a text one: rows with equal integers are told apart and kept in
// order by the text.
TEST(DatasetDataComparerTest, CompositeKeyBeyondAnEqualInteger) {
  const std::vector<TColumnSpec> columns = {{"K", ftInteger}, {"L", ftString}, {"V", ftString}};
  TColumnDefs defs;
  defs.Add(QStringLiteral("K"), ftInteger, QStringLiteral("\"K\""), true);
  defs.Add(QStringLiteral("L"), ftString, QStringLiteral("\"L\""), true);
  defs.Add(QStringLiteral("V"), ftString, QStringLiteral("\"V\""), false);
  // The storage comes from the caller, while the datasets and the comparer live only for the call.
  // The results can therefore be read after the lambda has returned.
  auto compare = [&](const std::vector<TDataRecord>& sourceRows, const std::vector<TDataRecord>& targetRows,
                     TDifferencesStorage* storage) {
    auto source = MakeDataSet(columns, sourceRows);
    auto target = MakeDataSet(columns, targetRows);
    TDatasetDataComparer comparer(source.get(), target.get());
    comparer.AddMapping("K", "K", true);
    comparer.AddMapping("L", "L", true);
    comparer.AddMapping("V", "V", false);
    comparer.SetPairName(QStringLiteral("T"));
    comparer.CompareInto(storage);
  };
  {
    TMemTableBasedDifferencesStorage storage(&defs);
    // Key (1, a) is only in the source, (1, b) has x against y, (1, c) is only in the target, and
    // (2, a) is equal. Comparing the integer alone would pair (1, a) with (1, b).
    compare({{1, "a", "x"}, {1, "b", "x"}, {2, "a", "x"}}, {{1, "b", "y"}, {1, "c", "x"}, {2, "a", "x"}},
            &storage);
    EXPECT_EQ(ColumnTexts(storage.GetSourceOnlyRows(), "L"), QStringList({"a"}));
    EXPECT_EQ(ColumnTexts(storage.GetTargetOnlyRows(), "L"), QStringList({"c"}));
    EXPECT_EQ(ColumnTexts(storage.GetDifferentRows(), "VG_TARGET_V"), QStringList({"y"}));
  }
  {
    TMemTableBasedDifferencesStorage storage(&defs);
    try {
      // The integers are equal and only the text steps back from b to a, so the order check has to
      // cover the whole key and not just its first column.
      compare({{1, "b", "x"}, {1, "a", "x"}}, {{1, "b", "x"}}, &storage);
      ADD_FAILURE() << "no error";
    } catch (const EKeyOrderError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Pair T: the source rows are not in key order: key (1, a) follows "
                               "key (1, b)"));
    }
  }
}

// Random key sets and values on both sides; the classification must be the one set operations give.
TEST(DatasetDataComparerTest, RandomizedAgainstSetOperations) {
  // A fixed seed makes a failing round repeatable. The values are drawn with the remainder
  // operator because the standard fixes the output of mt19937 but not that of the library's
  // distributions.
  std::mt19937 random(20261214);
  // Whether two of these texts are equal depends on the settings: a and A need the case option, a
  // with blanks around it needs trimming, and a tab before b against B with a blank after it needs
  // both.
  const QStringList texts = {"a", "A", " a", "a  ", "b", "\tb", "B "};
  for (int round = 0; round < 40; ++round) {
    // Rounds 0 to 3 run with neither option, trim only, case only, and both. The pattern repeats,
    // so 40 rounds give each combination ten times.
    const bool trim = round % 2, ignoreCase = (round / 2) % 2;
    SCOPED_TRACE(round);
    std::map<int, QVariant> sourceRows, targetRows;
    std::map<int, QVariant> sourceFlags;
    std::map<int, QVariant> targetNumbers;
    // The maps iterate in ascending key order, so the rows built from them are already in the
    // order the merge requires.
    std::map<int, QVariant> sourceText, targetText;
    for (int key = 0; key < 60; ++key) {
      const int where = random() % 4;  // 0 none, 1 source, 2 target, 3 both
      // About one text in eight is NULL.
      auto text = [&] { return random() % 8 == 0 ? QVariant() : QVariant(texts[random() % texts.size()]); };
      if (where & 1) {
        sourceText[key] = text();
        sourceFlags[key] = random() % 6 == 0 ? QVariant() : QVariant(bool(random() % 2));
      }
      if (where & 2) {
        targetText[key] = text();
        // The numbers are 0, 1 and 2, with some NULLs. The 2 checks that any non-zero number
        // counts as true, not just 1.
        targetNumbers[key] = random() % 6 == 0 ? QVariant() : QVariant(int(random() % 3));
      }
    }
    auto fold = [&](QString value) {
      if (trim) value = value.trimmed();
      if (ignoreCase) value = value.toLower();
      return value;
    };
    std::vector<TDataRecord> source, target;
    // Texts and flags are filled for the same keys, so the lookup by key finds an existing entry
    // and does not add one.
    for (const auto& [key, value] : sourceText) source.push_back({key, value, sourceFlags[key]});
    for (const auto& [key, value] : targetText) target.push_back({key, value, targetNumbers[key]});
    QStringList expectedSourceOnly, expectedTargetOnly, expectedDifferent, expectedIdentical;
    for (const auto& [key, value] : sourceText)
      if (!targetText.count(key)) expectedSourceOnly.append(QString::number(key));
    // The target's keys cover the target-only rows and the rows on both sides; the source-only
    // keys were taken by the loop before.
    for (const auto& [key, value] : targetText) {
      if (!sourceText.count(key)) {
        expectedTargetOnly.append(QString::number(key));
        continue;
      }
      const QVariant& s = sourceText[key];
      const QVariant& sf = sourceFlags[key];
      const QVariant& tf = targetNumbers[key];
      // If either text is NULL, the two are equal only when both are; otherwise the folded texts
      // decide. An empty text would thus differ from NULL.
      const bool textEqual = s.isNull() || value.isNull() ? s.isNull() == value.isNull()
                                                          : fold(s.toString()) == fold(value.toString());
      // The same NULL rule, then the number is read as a truth value: true equals 1 and 2, and
      // false equals 0.
      const bool flagEqual =
          sf.isNull() || tf.isNull() ? sf.isNull() == tf.isNull() : sf.toBool() == (tf.toInt() != 0);
      (textEqual && flagEqual ? expectedIdentical : expectedDifferent).append(QString::number(key));
    }
    // The two sides differ in type on purpose, string against wide string and Boolean against
    // small integer, so values have to be brought to a common form before they are compared.
    auto sourceSet = MakeDataSet({{"K", ftInteger}, {"V", ftString}, {"F", ftBoolean}}, source);
    auto targetSet = MakeDataSet({{"K", ftInteger}, {"V", ftWideString}, {"F", ftSmallint}}, target);
    TColumnDefs defs;
    defs.Add(QStringLiteral("K"), ftInteger, QStringLiteral("\"K\""), true);
    defs.Add(QStringLiteral("V"), ftWideString, QStringLiteral("\"V\""), false);
    defs.Add(QStringLiteral("F"), ftSmallint, QStringLiteral("\"F\""), false);
    TMemTableBasedDifferencesStorage storage(&defs);
    TDatasetDataComparer comparer(sourceSet.get(), targetSet.get());
    comparer.AddMapping("K", "K", true);
    comparer.AddMapping("V", "V", false);
    comparer.AddMapping("F", "F", false);
    comparer.SetRowSets(15);
    comparer.SetTrimValues(trim);
    comparer.SetIgnoreCase(ignoreCase);
    comparer.CompareInto(&storage);
    // The lists are compared with their order, so this also checks that rows are stored in
    // ascending key order and not merely in the right set.
    EXPECT_EQ(ColumnTexts(storage.GetSourceOnlyRows(), "K"), expectedSourceOnly);
    EXPECT_EQ(ColumnTexts(storage.GetTargetOnlyRows(), "K"), expectedTargetOnly);
    EXPECT_EQ(ColumnTexts(storage.GetDifferentRows(), "VG_TARGET_K"), expectedDifferent);
    EXPECT_EQ(ColumnTexts(storage.GetIdenticalRows(), "K"), expectedIdentical);
  }
}

}  // namespace

namespace {

// The rows of a statement on a forward-only engine dataset, as the comparison reads them.
TOwned<TEngDataset> OpenForward(TZeosConnection* connection, const QString& sql) {
  auto dataset = connection->CreateDataset();
  dataset->SetSQL(sql);
  // The forward-only mode is chosen before Execute opens the statement. Such a dataset can be read
  // once from start to end, so each merge needs a newly opened one.
  dataset->SetUniDirectional(true);
  dataset->Execute(emOpen);
  dataset->CheckError();
  return dataset;
}

// A SQLite source (decimals and date-times kept as text) against a PostgreSQL target with CHAR,
// NUMERIC(31,2), TIMESTAMP(6) and a time zone: equal values read through the two drivers are
// identical, whatever text each driver gives.
TEST(DatasetDataComparerTest, SQLiteSourceAgainstServerTargetConverges) {
  TOwned<TZeosConnection> target = ConnectPostgreSQL();
  if (!target) GTEST_SKIP() << "no PostgreSQL test server in the environment";
  // Declared before the source connection and therefore destroyed after it, so the database file
  // is no longer in use when the directory is removed.
  QTemporaryDir dir;
  TOwned<TZeosConnection> source = ConnectSQLiteFile(dir.filePath(QStringLiteral("source.db")));
  // Amounts are declared as TEXT because a numeric column in SQLite would turn a value of 30
  // digits into a double and lose its last digits.
  source->ExecSQL(QStringLiteral(
      "CREATE TABLE t (code VARCHAR(5), amount TEXT, stamp TEXT, zoned TEXT, note TEXT, data BLOB)"));
  // Row abc writes its zoned time as 12:00 at +02:00, which is the instant 10:00 UTC that the
  // target holds. Row abd has the two notations the other way round, and NULL in its last two
  // columns.
  source->ExecSQL(QStringLiteral(
      "INSERT INTO t VALUES ('abc', '1234567890123456789012345678.50', '2024-05-01 10:00:00.123456', "
      "'2024-05-01 12:00:00+02:00', 'x', x'00ff'), "
      "('abd', '-0.10', '2024-05-01 10:00:00', '2024-05-01 10:00:00Z', NULL, NULL), "
      "('abe', '2', '2024-05-01 10:00:00.5', '2024-05-01 10:00:00Z', 'y', x'01')"));
  // Clears a table left behind by a run that ended before its own DROP.
  target->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cmp_merge_t"));
  target->ExecSQL(QStringLiteral(
      "CREATE TABLE cmp_merge_t (code CHAR(5), amount NUMERIC(31,2), stamp TIMESTAMP(6), zoned TIMESTAMPTZ, "
      "note VARCHAR(10), data BYTEA)"));
  // CHAR(5) pads abc to five characters, so the keys meet only if trailing blanks of fixed-length
  // text are ignored. The amounts are written with fewer decimals than in the source. Row abe
  // differs on purpose: its fraction is .4 against .5.
  target->ExecSQL(QStringLiteral(
      "INSERT INTO cmp_merge_t VALUES ('abc', 1234567890123456789012345678.5, '2024-05-01 10:00:00.123456', "
      "'2024-05-01 10:00:00+00', 'x', '\\x00ff'), "
      "('abd', -0.1, '2024-05-01 10:00:00', '2024-05-01 12:00:00+02', NULL, NULL), "
      "('abe', 2, '2024-05-01 10:00:00.4', '2024-05-01 10:00:00+00', 'y', '\\x01')"));
  // Both queries must sort the way the comparer does, by character code, or the merge fails as out
  // of key order. The default collation of a PostgreSQL database may sort by language rules, hence
  // the C collation there. PostgreSQL also puts NULLs last in ascending order unless told
  // otherwise, while SQLite puts them first.
  auto sourceRows = OpenForward(source.get(), QStringLiteral("SELECT * FROM t ORDER BY code COLLATE BINARY"));
  auto targetRows = OpenForward(
      target.get(), QStringLiteral("SELECT * FROM cmp_merge_t ORDER BY code COLLATE \"C\" NULLS FIRST"));
  TColumnDefs defs;
  // These are the types of the target's columns. They define the storage and are also passed as
  // the declared target types in the mappings below.
  const std::vector<std::pair<const char*, TFieldType>> columns = {
      {"code", ftFixedChar},  {"amount", ftFMTBcd},   {"stamp", ftTimeStamp},
      {"zoned", ftTimeStamp}, {"note", ftWideString}, {"data", ftBlob}};
  for (const auto& [name, type] : columns)
    defs.Add(QLatin1String(name), type, QLatin1String(name), QLatin1String(name) == QLatin1String("code"));
  TMemTableBasedDifferencesStorage storage(&defs);
  // The comparer works on the native datasets inside the engine wrappers, so both wrappers have to
  // stay alive until the merge is done.
  TDatasetDataComparer comparer(sourceRows->GetNativeDataset(), targetRows->GetNativeDataset());
  // The target's declared types come from the storage's definitions.
  for (const auto& [name, type] : columns)
    comparer.AddMapping(QLatin1String(name), QLatin1String(name),
                        QLatin1String(name) == QLatin1String("code"), ftUnknown, type);
  comparer.SetRowSets(15);
  comparer.CompareInto(&storage);
  // The checks below read only the storage, so the server table can go first and a failed
  // expectation does not leave it behind.
  target->ExecSQL(QStringLiteral("DROP TABLE cmp_merge_t"));
  EXPECT_EQ(storage.GetSourceOnlyRows()->GetRecordCount(), 0);
  EXPECT_EQ(storage.GetTargetOnlyRows()->GetRecordCount(), 0);
  // Only the row whose time stamp differs in its fraction.
  EXPECT_EQ(ColumnTexts(storage.GetDifferentRows(), QStringLiteral("VG_SOURCE_code")), QStringList{"abe"});
  // Both stored amounts show two decimals although the target rows were inserted as .5 and -0.1,
  // because NUMERIC(31,2) pads the fraction to its scale.
  EXPECT_EQ(ColumnTexts(storage.GetIdenticalRows(), QStringLiteral("amount")),
            (QStringList{"1234567890123456789012345678.50", "-0.10"}));
}

}  // namespace
