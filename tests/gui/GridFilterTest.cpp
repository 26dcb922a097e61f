// Filtering in the data grid frame over real datasets: the view filters the rows it shows while
// it still reads them as it scrolls, the filter text is a safe SQL condition, and the filter
// builder dialog sets the filter.
#include "GuiTestSupport.h"
#include "HardcodedLanguage.h"
#include "fruOkCancel.h"
#include "frucxGrid.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "ucxGridFilter.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Rows 1..count read one at a time: N, GRP ("g0".."g9" by N mod 10) and a NOTE that is NULL on
// every seventh row.
class TGroupRows : public TDataSet {
 public:
  explicit TGroupRows(int count) : FCount(count) {}
  // Doubles as the read position and the N of the latest record, so the tests can compare it with
  // the total to see how far the grid has read.
  int Fetched = 0;

 protected:
  // Resetting the counter makes a reopened dataset start again at N = 1. The order of the
  // definitions fixes the indexes that FetchRecord fills.
  void InternalOpen() override {
    Fetched = 0;
    FieldDefs() = {{"N", ftLargeint}, {"GRP", ftWideString, 10}, {"NOTE", ftWideString, 20}};
  }
  // Returns false at the end without touching the record or the counter. The counter is raised
  // before the values are made, so the first record is 1; the seventh becomes 7, "g7" and a null
  // NOTE, and the tenth falls in "g0".
  bool FetchRecord(TDataRecord& record) override {
    if (Fetched == FCount) return false;
    ++Fetched;
    record[0] = qint64(Fetched);
    record[1] = QStringLiteral("g%1").arg(Fetched % 10);
    record[2] = Fetched % 7 == 0 ? QVariant() : QVariant(QStringLiteral("note %1").arg(Fetched));
    return true;
  }

 private:
  int FCount;
};

// Binds an open row source to a small grid, so that a shown view has room for few rows and need
// not read far. The rows are declared first and therefore outlive the grid that reads them.
struct FilterFixture {
  TGroupRows rows;
  std::unique_ptr<TfrmcxGrid> grid{CreateFrame<TfrmcxGrid>()};
  explicit FilterFixture(int count) : rows(count) {
    rows.Open();
    grid->resize(300, 200);
    grid->SetDataSet(&rows);
    grid->BuildColumns();
  }
  // What a view scrolled to the end would read.
  void ReadAll() const {
    while (grid->GetModel()->canFetchMore(QModelIndex())) grid->GetModel()->fetchMore(QModelIndex());
  }
  // Takes the cell texts of the rows the model holds at the moment, in view order. Rows not yet
  // fetched are missing, so tests that expect a complete list call ReadAll first.
  QStringList Column(const char* field) const {
    QStringList values;
    const int column = grid->FindColumnOfField(field);
    for (int row = 0; row < grid->GetModel()->rowCount(); ++row)
      values << grid->GetModel()->CellText(row, column);
    return values;
  }
};

TEST(GridFilter, FocusedValueFiltersTheViewWhileRowsAreStillReadAsItScrolls) {
  FilterFixture f(100000);
  f.grid->show();
  QCoreApplication::processEvents();
  f.grid->FocusCell(2, f.grid->FindColumnOfField("GRP"));  // N = 3: "g3"
  f.grid->FilterByFocusedValue();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.grid->IsFiltered());
  EXPECT_EQ(f.grid->GetFilterText(), "GRP = 'g3'");
  const QStringList groups = f.Column("GRP");
  ASSERT_FALSE(groups.isEmpty());
  EXPECT_EQ(groups.count("g3"), groups.size());
  EXPECT_EQ(f.Column("N").first(), "3");
  EXPECT_LT(f.rows.Fetched, 100000);  // the dataset was not read whole

  f.grid->GetView()->scrollToBottom();
  QCoreApplication::processEvents();
  const int shown = f.grid->GetModel()->rowCount();
  // One record in ten passes, so showing more than a fetch step of rows takes about ten times as
  // many reads: 11 shown rows mean at least 103 records read, since the matches are 3, 13, up to
  // 103.
  EXPECT_GT(shown, TDataSetGridModel::kFetchStep);
  EXPECT_LT(f.rows.Fetched, 100000);
  EXPECT_EQ(f.Column("GRP").count("g3"), shown);
  EXPECT_EQ(f.rows.RecordCount(), f.rows.Fetched);  // the dataset keeps every record it read

  f.grid->ClearFilter();
  EXPECT_FALSE(f.grid->IsFiltered());
  EXPECT_EQ(f.grid->GetFilterText(), "");
  // Records that the filter had hidden count as rows again once it is cleared.
  EXPECT_EQ(f.grid->GetModel()->rowCount(), f.rows.RecordCount());
}

TEST(GridFilter, ANullFocusedValueFiltersByIsNullAndSortingAppliesToTheFilteredRows) {
  FilterFixture f(50);
  // Loads all 50 records up front, so that row 6 exists and the expected lists are complete.
  f.ReadAll();
  f.grid->FocusCell(6, f.grid->FindColumnOfField("NOTE"));  // N = 7
  f.grid->FilterByFocusedValue();
  EXPECT_EQ(f.grid->GetFilterText(), "NOTE IS NULL");
  EXPECT_EQ(f.Column("N"), QStringList({"7", "14", "21", "28", "35", "42", "49"}));

  // The 2 gives descending order here: the seven filtered rows now begin with 49, not 7.
  f.grid->AddSortColumn(f.grid->FindColumnOfField("N"), 2);
  EXPECT_EQ(f.Column("N").first(), "49");
  EXPECT_EQ(f.Column("N").size(), 7);

  // A record edited so that it no longer passes leaves the view after the post.
  f.grid->FocusCell(0, f.grid->FindColumnOfField("NOTE"));
  // Row 0 is N = 49 after the sort. With a NOTE it fails IS NULL and leaves the view, while the
  // dataset still counts 50 records.
  f.grid->SetFocusedFieldValue("now set", true);
  EXPECT_EQ(f.Column("N"), QStringList({"42", "35", "28", "21", "14", "7"}));
  EXPECT_EQ(f.rows.RecordCount(), 50);
}

TEST(GridFilter, ConditionsMatchAndGiveAnSqlConditionWithQuotedNamesAndValues) {
  TDataSet data;
  CreateFieldOfType(&data, ftLargeint, "ID", "Id", true);
  TField* name = CreateWideStringField(&data, "LAST NAME", "Last name", 40, true);
  data.Open();
  data.Append();
  data.Fields(0)->SetAsLargeInt(12);
  name->SetAsString("O'Brien");
  data.Post();
  // Matches works on a bare record, so the conditions are tested without a grid.
  const TDataRecord record = data.RecordAt(0);

  struct {
    const char* field;
    TGridFilterOperator op;
    // Values may come as typed text or as numbers. As text "12" would sort before "9", so the
    // expected match for ID > 9 proves a numeric comparison.
    QVariant value;
    // Affects matching but not the SQL text: the two equality cases with a lower-case name give
    // the same condition and opposite results.
    bool caseInsensitive;
    const char* text;
    // In a LIKE pattern _ takes one character and % any run. O_Brie% therefore fits O'Brien, which
    // makes its NOT LIKE case false.
    bool matches;
  } const cases[] = {
      {"LAST NAME", gfoEqual, "O'Brien", false, "\"LAST NAME\" = 'O''Brien'", true},
      {"LAST NAME", gfoEqual, "o'brien", false, "\"LAST NAME\" = 'o''brien'", false},
      {"LAST NAME", gfoEqual, "o'brien", true, "\"LAST NAME\" = 'o''brien'", true},
      {"LAST NAME", gfoLike, "o%n", true, "\"LAST NAME\" LIKE 'o%n'", true},
      {"LAST NAME", gfoNotLike, "O_Brie%", false, "\"LAST NAME\" NOT LIKE 'O_Brie%'", false},
      {"ID", gfoGreater, "9", false, "ID > 9", true},  // typed text compared as a number
      {"ID", gfoLessOrEqual, qint64(11), false, "ID <= 11", false},
      {"ID", gfoIsNotNull, QVariant(), false, "ID IS NOT NULL", true},
      {"ID", gfoNotEqual, QVariant(), false, "ID <> NULL", false},  // never true, as in SQL
  };
  for (const auto& c : cases) {
    TGridFilter filter;
    filter.SetCaseInsensitive(c.caseInsensitive);
    filter.Add({c.field, c.op, c.value, QString()});
    // Prepare ties the conditions to the dataset's fields and converts their values, so it comes
    // before Matches.
    filter.Prepare(&data);
    EXPECT_EQ(filter.GetFilterText(), c.text);
    EXPECT_EQ(filter.Matches(record), c.matches) << c.text;
  }

  // With ID 12 and O'Brien the first condition fails and the second holds, so AND rejects the
  // record and OR accepts it. The joining can change after Prepare without preparing again.
  TGridFilter both;
  both.Add({"ID", gfoLess, "5", QString()});
  both.Add({"LAST NAME", gfoLike, "O%", QString()});
  both.Prepare(&data);
  EXPECT_EQ(both.GetFilterText(), "(ID < 5) AND (\"LAST NAME\" LIKE 'O%')");
  EXPECT_FALSE(both.Matches(record));
  both.SetOrJoined(true);
  EXPECT_EQ(both.GetFilterText(), "(ID < 5) OR (\"LAST NAME\" LIKE 'O%')");
  EXPECT_TRUE(both.Matches(record));

  // Add accepts a bad value or an unknown field without complaint; the error appears in Prepare,
  // with a different exception type for each.
  TGridFilter wrong;
  wrong.Add({"ID", gfoEqual, "twelve", QString()});
  EXPECT_THROW(wrong.Prepare(&data), EConvertError);
  TGridFilter missing;
  missing.Add({"NOPE", gfoEqual, "1", QString()});
  EXPECT_THROW(missing.Prepare(&data), EDatabaseError);
}

TEST(GridFilter, TheFilterBuilderSetsTheViewFilterOnOk) {
  FilterFixture f(30);
  TGridFilter bad;
  bad.Add({"N", gfoEqual, "x", QString()});
  EXPECT_THROW(f.grid->SetFilter(bad), EConvertError);
  EXPECT_FALSE(f.grid->IsFiltered());  // the view's filter is left as it was

  // Runs while the dialog is being shown, before the OK click. It drops the line the dialog starts
  // with and puts three in its place.
  f.grid->OnFilterDialogShown = [](TfrmcxGrid*, TfmGridFilterBuilder* dialog) {
    dialog->RemoveLine(0);
    dialog->AddLine("GRP", gfoEqual, "g1");
    dialog->AddLine("N", gfoGreater, "20");
    dialog->AddLine("NOTE", gfoLike, "");  // no value: left out
  };
  // Arranged before ShowFilterDialog, because that call does not return until the dialog is
  // closed.
  WhenModal<TfmGridFilterBuilder>(
      [](TfmGridFilterBuilder* dialog) { dialog->GetButtonsFrame()->GetOKButton()->click(); });
  ASSERT_TRUE(f.grid->ShowFilterDialog());
  EXPECT_EQ(f.grid->GetFilterText(), "(GRP = 'g1') AND (N > 20)");
  // Of the 30 rows, 1, 11 and 21 are in g1 and only 21 is above 20. Reading to the end shows that
  // no later row passes.
  f.ReadAll();
  EXPECT_EQ(f.Column("N"), QStringList({"21"}));

  // The next run starts from the view's filter; Cancel keeps it.
  f.grid->OnFilterDialogShown = [](TfrmcxGrid*, TfmGridFilterBuilder* dialog) {
    // Two lines, not three: the NOTE line without a value did not become part of the filter.
    EXPECT_EQ(dialog->GetLineCount(), 2);
    // Gives Cancel a change to discard; the text checked afterwards must still say AND.
    dialog->SetOrJoined(true);
  };
  WhenModal<TfmGridFilterBuilder>(
      [](TfmGridFilterBuilder* dialog) { dialog->GetButtonsFrame()->GetCancelButton()->click(); });
  EXPECT_FALSE(f.grid->ShowFilterDialog());
  EXPECT_EQ(f.grid->GetFilterText(), "(GRP = 'g1') AND (N > 20)");
}

// The builder's operator texts, as its first line lists them.
QStringList OperatorTexts(TfmGridFilterBuilder* dialog) {
  QStringList texts;
  const QList<QComboBox*> combos = dialog->findChildren<QComboBox*>();
  // The operator combo is told from the others by having no object name and by carrying the
  // gfoIsNotNull item. The search stops at the first match, and the list stays empty if there is
  // none.
  for (QComboBox* combo : combos)
    if (combo->objectName().isEmpty() && combo->findData(int(gfoIsNotNull)) >= 0) {
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
      break;
    }
  return texts;
}

TEST(GridFilter, TheBuilderShowsItsOperatorsInTheActiveLanguage) {
  TGroupRows rows(3);
  rows.Open();
  // The order counts, since the lists are compared position by position and the translated case
  // replaces index 0 alone.
  const QStringList english = {"equals",
                               "does not equal",
                               "is less than",
                               "is less than or equal to",
                               "is greater than",
                               "is greater than or equal to",
                               "like",
                               "not like",
                               "is blank",
                               "is not blank"};
  {
    // This dialog goes out of scope before the language changes; the translated texts are read
    // from a new one.
    TGridFilter none;
    TfmGridFilterBuilder dialog(&none, &rows);
    EXPECT_EQ(OperatorTexts(&dialog), english);
    EXPECT_EQ(dialog.windowTitle(), "Filter builder");
  }

  // A language that translates only the equals operator.
  THardcodedLanguage deutsch;
  // One key=text line. The operators, title and label it does not mention are expected to stay in
  // English.
  deutsch.Use("langcxSFilterOperatorEqual=ist gleich\n");
  TGridFilter filter;
  TfmGridFilterBuilder dialog(&filter, &rows);
  QStringList translated = english;
  translated[0] = "ist gleich";
  EXPECT_EQ(OperatorTexts(&dialog), translated);
  EXPECT_EQ(dialog.windowTitle(), "Filter builder");
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* label) { return label->text() == "Show rows where:"; }));
  dialog.resize(560, 160);
  const QString picture = QStringLiteral(TEST_OUTPUT_DIR) + "/FilterOperatorTranslated.png";
  // Saving an image does not create missing directories, so the output directory is made first.
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  EXPECT_TRUE(dialog.grab().save(picture));
}

// Dark pixels in the top band of the view's rows, where an empty view writes that it has none.
int TextPixels(QTableView* view) {
  // Grabbing the viewport leaves out the headers, whose text would otherwise be counted.
  const QImage image = view->viewport()->grab().toImage();
  int dark = 0;
  // Looks at no more than the top 30 pixel lines, or fewer if the image is lower, and counts
  // pixels with a lightness under 200 on the scale of 0 to 255.
  for (int y = 0; y < std::min(image.height(), 30); ++y)
    for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
  return dark;
}

TEST(GridFilter, AFilterThatLeavesNoRowSaysSoInTheView) {
  FilterFixture f(30);
  auto* view = f.grid->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  TGridFilter none;
  // N ends at 30, so no record can pass.
  none.Add({"N", gfoGreater, "1000", QString()});
  f.grid->SetFilter(none);
  // Until the source is exhausted an empty view could just mean that no match has been read yet.
  f.ReadAll();
  ASSERT_EQ(f.grid->GetModel()->rowCount(), 0);
  // With the row count already asserted to be 0, cell text can't be the source of the dark pixels.
  EXPECT_GT(TextPixels(view), 0);
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  EXPECT_TRUE(f.grid->grab().save(QStringLiteral(TEST_OUTPUT_DIR) + "/GridWithoutRows.png"));
}

}  // namespace
