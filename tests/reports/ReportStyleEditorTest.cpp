// The report style editor over the styles of a real report: which controls each style allows, the
// edits reaching the style sheet of the next HTML report, the preview's parts selecting their
// styles, and the default styles kept in the settings.

#include "ColorComboBox.h"
#include "ReportTestSupport.h"
#include "ReportWindows.h"
#include "ReportWindowsTestSupport.h"
#include "SQLiteDatabaseReport.h"
#include "SQLiteTestSupport.h"
#include "cSynEditTextExport.h"
#include "fruStyleEditor.h"
#include "fuReportStyleEditor.h"

#include <QFontComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// All tests work on one report object: the dialog edits its styles in place, and StyleRule builds
// the HTML from the same object. An edit can so be followed from a control to the written style
// sheet.
class ReportStyleEditorTest : public SlDatabaseFixture {
 protected:
  ScopedReportSettings Settings;
  TSQLiteDatabaseReport Report;

  // The dialog shown for the report (its frame bound to the report's styles).
  std::unique_ptr<TfmReportStyleEditor> Dialog() {
    auto dialog = CreateForm<TfmReportStyleEditor>(nullptr, &Report);
    dialog->show();
    return dialog;
  }
  // Selects by name, so the tests do not depend on the order of the styles in the list.
  static void Select(TfrmStyleEditor* editor, const char* name) { editor->SelectStyle(editor->StyleIndex(name)); }
  // The style sheet's rule of the style after an HTML report of the database.
  QString StyleRule(const QString& name) {
    // The folder is deleted when the function returns, so the style sheet is read into memory
    // first. Each call builds the whole report again and sees the styles as they are at that
    // moment.
    QTemporaryDir out;
    Report.ReportedObject = Database;
    Report.RootPageName = QStringLiteral("Index");
    Report.OutputFolder = out.path();
    THTMLReportWriter writer(TSynHTMLExporter::Create);
    EXPECT_TRUE(Report.Build(&writer));
    const QString css = ReadText(out.filePath(QStringLiteral("style.css")));
    for (const QString& line : css.split(QStringLiteral("\r\n")))
      if (line.startsWith(QLatin1Char('.') + name + QLatin1Char(' '))) return line;
    return QString();
  }
};

// Walks through styles with different needs and compares each group of controls with the table
// below. The next style is selected in the same dialog, so a control left over from the one before
// would be noticed.
TEST_F(ReportStyleEditorTest, EachStyleEnablesOnlyTheControlsItUses) {
  auto dialog = Dialog();
  TfrmStyleEditor* editor = dialog->GetEditor();
  struct Case {
    const char* style;
    bool font, border, background, fontName, size;
  };
  // The rows differ in single controls: Link allows the font group and the size but not the font
  // name, Table allows only the border, and the page and line styles only the background.
  const Case cases[] = {
      {"PageBody", false, false, true, false, false},   {"HeaderLine", false, false, true, false, false},
      {"DatabaseName", true, false, true, true, true},  {"Caption", true, false, true, true, true},
      {"Copyright", true, false, true, true, true},     {"ParamTableNoValue", true, false, true, true, true},
      {"Table", false, true, false, false, false},      {"Link", true, false, true, false, true},
      {"TableHeader", true, true, true, true, true},    {"ParamTableCaption", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Select(editor, c.style);
    EXPECT_EQ(editor->GetSelectedStyle()->Name, QLatin1String(c.style));
    EXPECT_EQ(editor->gbFont->isEnabled(), c.font);
    EXPECT_EQ(editor->gbBorder->isEnabled(), c.border);
    EXPECT_EQ(editor->ccBackground->isEnabled(), c.background);
    EXPECT_EQ(editor->cbFontName->isEnabled() && editor->gbFont->isEnabled(), c.fontName);
    EXPECT_EQ(editor->seFontSize->isEnabled(), c.size);
  }
  // The Table style's size is a percentage: nothing the size box does reaches it.
  Select(editor, "Table");
  // A spin box takes a value from code even when it is disabled and still sends its change signal.
  // The handler itself therefore has to leave the style alone, and the size stays at 100.
  editor->seFontSize->setValue(42);
  EXPECT_EQ(Report.StyleByName(QStringLiteral("Table"))->Font.Size, 100);
}

TEST_F(ReportStyleEditorTest, EditsShowInTheNextReportAndOnlyTheEditedValueChanges) {
  Open("CREATE TABLE t (x INTEGER);");
  auto dialog = Dialog();
  TfrmStyleEditor* editor = dialog->GetEditor();
  Select(editor, "PageTitle");
  // The name is kept before any edit, to show later that merely selecting a style and changing its
  // other values does not write the font name back.
  const QString fontName = Report.StyleByName(QStringLiteral("PageTitle"))->Font.Name;
  editor->ccFontColor->SetColorValue(clRed);
  editor->tbBold->setChecked(false);
  editor->tbItalic->setChecked(true);
  editor->seFontSize->setValue(21);
  // Changing the selection in the middle of the edits must keep what was set for PageTitle and
  // send the following values to TableHeader only.
  Select(editor, "TableHeader");
  editor->ccBackground->SetColorValue(TColor::FromRgb(0xCC, 0xCC, 0xCC));  // "Header Line"
  editor->cbBorderStyle->setCurrentIndex(blsDotted);
  // The dialog is closed without saving defaults: the edits are already in the report's styles,
  // and the next build uses them.
  dialog->close();

  const TElementStyle* title = Report.StyleByName(QStringLiteral("PageTitle"));
  EXPECT_EQ(title->Font.Name, fontName);  // the font box showed it; nobody changed it
  EXPECT_EQ(title->Font.Size, 21);
  const QString rule = StyleRule(QStringLiteral("PageTitle"));
  EXPECT_TRUE(rule.contains(QStringLiteral("color: #FF0000;"))) << rule.toStdString();
  EXPECT_TRUE(rule.contains(QStringLiteral("font-size: 21pt;"))) << rule.toStdString();
  EXPECT_TRUE(rule.contains(QStringLiteral("font-style: italic;"))) << rule.toStdString();
  EXPECT_FALSE(rule.contains(QStringLiteral("font-weight: bold;"))) << rule.toStdString();
  const QString header = StyleRule(QStringLiteral("TableHeader"));
  EXPECT_TRUE(header.contains(QStringLiteral("background-color: #CCCCCC;"))) << header.toStdString();
  EXPECT_TRUE(header.contains(QStringLiteral("dotted;"))) << header.toStdString();
}

// Clicks on the drawn parts one after another. Neighbouring entries name different styles, so each
// click has to change the selection and cannot pass on the one before.
TEST_F(ReportStyleEditorTest, PreviewPartsSelectTheirStyles) {
  auto dialog = Dialog();
  // The points below are fixed pixel positions, so the dialog gets a fixed size. A change in the
  // preview's layout means new points here.
  dialog->resize(820, 480);
  TfrmStyleEditor* editor = dialog->GetEditor();
  TStylePreview* preview = editor->pnlPreview;
  QTest::qWait(50);
  // Draws at once instead of waiting for the event loop, so the parts have been painted at their
  // final size before the first click.
  preview->repaint();
  SavePicture(dialog.get(), QStringLiteral("style-editor"));
  // Points inside the parts the preview draws (see its layout): the title, a table cell, the
  // "(no value)" entry, the page itself.
  const struct {
    QPoint point;
    const char* style;
  } parts[] = {{QPoint(40, 45), "PageTitle"}, {QPoint(60, 120), "TableCell"}, {QPoint(40, 15), "DatabaseName"},
               {QPoint(preview->width() - 3, preview->height() - 3), "PageBody"}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.style);
    QTest::mouseClick(preview, Qt::LeftButton, {}, part.point);
    ASSERT_NE(editor->GetSelectedStyle(), nullptr);
    EXPECT_EQ(editor->GetSelectedStyle()->Name, QLatin1String(part.style));
  }
}

// Goes once round: save changed defaults, see them in a new report, restore the built-in styles,
// save again and see those in the next new report.
TEST_F(ReportStyleEditorTest, DefaultsAreSavedLoadedIntoNewReportsAndRestored) {
  // The factory passed to the manager names the report class, and CreateDatabaseReport finds the
  // class by that name. The class therefore has to be registered before the first report is
  // created.
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr, [] { return std::make_unique<TReportTestFactory>("TSQLiteDatabaseReport"); });
  RegisterSQLiteDatabaseReport();
  {
    auto dialog = Dialog();
    Select(dialog->GetEditor(), "PageTitle");
    dialog->GetEditor()->tbBold->setChecked(false);
    dialog->GetEditor()->ccFontColor->SetColorValue(clGreen);
    dialog->buSaveAsDefault->click();
  }
  // This is a new report, not the one that was edited, so the green can only have come from the
  // saved defaults.
  std::unique_ptr<TDatabaseReport> loaded = CreateDatabaseReport(&manager);
  ASSERT_NE(dynamic_cast<TSQLiteDatabaseReport*>(loaded.get()), nullptr);
  EXPECT_EQ(loaded->StyleByName(QStringLiteral("PageTitle"))->Font.Color, clGreen);
  {
    // The loaded style shows bold cleared.
    auto dialog = CreateForm<TfmReportStyleEditor>(nullptr, loaded.get());
    dialog->show();
    Select(dialog->GetEditor(), "PageTitle");
    EXPECT_FALSE(dialog->GetEditor()->tbBold->isChecked());
    // Restored and saved: the built-in values are the defaults again.
    dialog->buRestoreStyles->click();
    // Restoring fills the list again with the same 20 styles, neither doubled nor left empty.
    EXPECT_EQ(dialog->GetEditor()->lbStyles->count(), 20);
    // Restoring alone changes only this report. Without saving once more, the stored defaults
    // would still hold the green title without bold.
    dialog->buSaveAsDefault->click();
  }
  std::unique_ptr<TDatabaseReport> restored = CreateDatabaseReport(&manager);
  // Constructed directly and not through CreateDatabaseReport, this report supplies the built-in
  // values to compare with.
  TSQLiteDatabaseReport builtIn;
  const TElementStyle* title = restored->StyleByName(QStringLiteral("PageTitle"));
  EXPECT_EQ(title->Font.Color, builtIn.StyleByName(QStringLiteral("PageTitle"))->Font.Color);
  EXPECT_TRUE(title->Font.Style.testFlag(fsBold));
}

TEST_F(ReportStyleEditorTest, ColourBoxesOfferTheReportColoursByName) {
  QStringList names;
  // Only the names are collected, and the list may hold more than those asked for, so adding a
  // colour does not break this test while renaming one of these does.
  for (const auto& entry : TfrmStyleEditor::ReportColors()) names << entry.first;
  for (const char* name : {"Page Title", "Border", "Header", "Header Line", "Link Hover", "Window", "None", "Black"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

}  // namespace
