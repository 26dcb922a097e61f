// The import wizard's frames offscreen, without a server: the source settings, the progress
// frame's counters, the rules of the last page, the column grid, the column map file, and the
// fixed-width map builder driven with the mouse on its text, followed by the import preview.
#include "../../gui/GuiTestSupport.h"
#include "PromptService.h"
#include "QImport3TXTViewer.h"
#include "QStringPrinter.h"
#include "fruADOConnectionString.h"
#include "fruFileName.h"
#include "fruIdentifierQuoteChars.h"
#include "fruImportColumnList.h"
#include "fruImportColumnReplacements.h"
#include "fruImportColumns.h"
#include "fruImportOptionsController.h"
#include "fruImportProgress.h"
#include "fruImportSourceFileName.h"
#include "fruImportTXTColumnBuilder.h"
#include "fuCoreDialog.h"
#include "uImport3Engine.h"
#include "uPropertySuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The assertion leaves only this helper, so a file that cannot be opened is reported as a failure
// while the calling test runs on. The bytes reach the disk when the local QFile is destroyed on
// return, so callers can read the file at once.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The event is delivered synchronously, so the widget has handled it before the next line of a
// test runs. Coordinates are local to the target, and the global position is derived from them.
// The last argument is the button state after the event: the left button for a press or a move,
// none for a release.
void SendMouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
  const QPointF point(x, y);
  QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A double click on the viewer's text at the character position.
void DoubleClickAt(TQImport3TXTViewer* viewer, int position) {
  // The exact left edge of the character is used because borders lie between characters.
  const int x = viewer->XOf(position);
  // A few pixels below the ruler, so the click falls on the text and not on the ruler.
  const int y = viewer->RulerHeight() + 4;
  SendMouse(viewer->viewport(), QEvent::MouseButtonPress, x, y, Qt::LeftButton);
  SendMouse(viewer->viewport(), QEvent::MouseButtonRelease, x, y, Qt::NoButton);
  // Qt reports the second press of a double click as a MouseButtonDblClick event, so the sequence
  // is press, release, double click, release.
  SendMouse(viewer->viewport(), QEvent::MouseButtonDblClick, x, y, Qt::LeftButton);
  SendMouse(viewer->viewport(), QEvent::MouseButtonRelease, x, y, Qt::NoButton);
}

// Clicks the middle of a character rather than its edge. The half character width keeps the point
// clear of a border at that position, so the click picks the column around it.
void ClickInside(TQImport3TXTViewer* viewer, int position) {
  const int x = viewer->XOf(position) + viewer->CharWidth() / 2;
  const int y = viewer->RulerHeight() + 4;
  SendMouse(viewer->viewport(), QEvent::MouseButtonPress, x, y, Qt::LeftButton);
  SendMouse(viewer->viewport(), QEvent::MouseButtonRelease, x, y, Qt::NoButton);
}

// Drags a border between two character positions. The press has to land exactly on an existing
// border, the move keeps the left button down, and the release happens at the destination.
void DragBorder(TQImport3TXTViewer* viewer, int from, int to) {
  const int y = viewer->RulerHeight() + 4;
  SendMouse(viewer->viewport(), QEvent::MouseButtonPress, viewer->XOf(from), y, Qt::LeftButton);
  SendMouse(viewer->viewport(), QEvent::MouseMove, viewer->XOf(to), y, Qt::LeftButton);
  SendMouse(viewer->viewport(), QEvent::MouseButtonRelease, viewer->XOf(to), y, Qt::NoButton);
}

}  // namespace

TEST(ImportSourceFrame, DelimiterTextsAndQuoteStyles) {
  // The frame is created without a parent, so the unique_ptr is its only owner.
  auto frame = std::unique_ptr<TfrmImportSourceFileName>(
      CreateFrame<TfrmImportSourceFileName>(nullptr, GetNullLocalizer()));
  // TAB and SPACE are words standing for one character. Of a longer text such as ";;" the first
  // character counts, and an empty text gives the null character.
  const struct {
    const char* Text;
    QChar Expected;
  } cases[] = {{"TAB", u'\t'}, {"SPACE", u' '}, {"|", u'|'}, {";;", u';'}, {"", QChar(0)}};
  for (const auto& c : cases) {
    frame->GetDelimiterBox()->setCurrentText(QString::fromLatin1(c.Text));
    EXPECT_EQ(frame->GetDelimiter(), c.Expected) << c.Text;
  }
  // The other direction: a tab character is shown as its word, not as an invisible character.
  frame->SetDelimiter(u'\t');
  EXPECT_EQ(frame->GetDelimiterBox()->currentText(), QStringLiteral("TAB"));
  // The pair selects a style in the combo box, and both characters are then read back from that
  // choice.
  frame->SetQuoteChars(u'[', u']');
  EXPECT_EQ(frame->GetFirstQuoteChar(), QChar(u'['));
  EXPECT_EQ(frame->GetLastQuoteChar(), QChar(u']'));
  // A pair no style has is "None".
  frame->SetQuoteChars(u'<', u'>');
  EXPECT_EQ(frame->GetQuoteCharsFrame()->GetComboBox()->currentText(), QStringLiteral("None (table_name)"));
  // The rejected '<' is not kept anywhere: the style without quotes reports a null character.
  EXPECT_TRUE(frame->GetFirstQuoteChar().isNull());
  // Complete: a file name, and the data source where it applies.
  frame->SetFileName(QStringLiteral("/tmp/x.csv"));
  frame->EnableDataSource(false);
  EXPECT_TRUE(frame->IsComplete());
  frame->EnableDataSource(true);
  // The file name is still set, so the empty data source alone makes the frame incomplete.
  EXPECT_FALSE(frame->IsComplete());
  frame->SetDataSource(QStringLiteral("Sheet1"));
  EXPECT_TRUE(frame->IsComplete());
}

TEST(ImportSourceFrame, TheConnectionStringEditorKeepsEachValueWhole) {
  QString seen;
  // The handler has to be registered before the call that opens the dialog, because that call
  // returns only once the dialog is closed. It therefore runs while EditODBCConnectionString is
  // still waiting.
  WhenModal<TfmCoreDialog>([&seen](TfmCoreDialog* dialog) {
    auto* editor = qobject_cast<QPlainTextEdit*>(dialog->GetContent());
    ASSERT_NE(editor, nullptr);
    seen = editor->toPlainText();
    // The added value contains both a semicolon and a closing brace, the two characters that could
    // end it early. The blank line after it must not become an entry.
    editor->setPlainText(editor->toPlainText() + QStringLiteral("\nPWD=a;b}c\n\n"));
    dialog->GetOkButton()->click();
  });
  const QString edited = EditODBCConnectionString(nullptr, QStringLiteral("DSN=src;UID={my;user}"));
  // The editor shows one pair per line with the braces taken off, so the semicolon inside UID is
  // plain text there.
  EXPECT_EQ(seen, QStringLiteral("DSN=src\nUID=my;user"));
  // Braces return only where a value needs them: DSN stays bare, while a;b}c is wrapped and its
  // closing brace doubled, giving {a;b}}c}.
  EXPECT_EQ(edited, QStringLiteral("DSN=src;UID={my;user};PWD={a;b}}c}"));

  // A password is shown masked, in the edit and in the editor, and kept while its mask is.
  auto frame = std::unique_ptr<TfrmADOConnectionString>(CreateFrame<TfrmADOConnectionString>(nullptr));
  // The string edited above is the input here, so the masking is tried on a password that needs
  // quoting.
  frame->SetConnectionString(edited);
  EXPECT_EQ(frame->GetEdit()->text(), QStringLiteral("DSN=src;UID={my;user};PWD=***"));
  WhenModal<TfmCoreDialog>([&seen](TfmCoreDialog* dialog) {
    auto* editor = qobject_cast<QPlainTextEdit*>(dialog->GetContent());
    ASSERT_NE(editor, nullptr);
    seen = editor->toPlainText();
    // Only the DSN line is changed. The password line goes back with its mask untouched, which is
    // what lets the frame put the real value back.
    editor->setPlainText(
        editor->toPlainText().replace(QStringLiteral("DSN=src"), QStringLiteral("DSN=other")));
    dialog->GetOkButton()->click();
  });
  frame->EditClick();
  // Part of the password is searched for, so a leak is found whether the value is shown braced or
  // bare.
  EXPECT_FALSE(seen.contains(QStringLiteral("a;b"))) << seen.toStdString();
  EXPECT_EQ(frame->GetConnectionString(), QStringLiteral("DSN=other;UID={my;user};PWD={a;b}}c}"));
  EXPECT_FALSE(frame->GetEdit()->text().contains(QStringLiteral("a;b")));
}

TEST(ImportProgressFrame, CountersComeFromTheStatisticsAndTheTimeOnlyWhenItChanged) {
  auto frame = std::make_unique<TfrmImportProgress>(nullptr, QStringLiteral("Data import"));
  TPropertySuite statistics;
  // The counters are looked up by name and arrive as text. No inserted count is given, and its
  // label is expected to show 0.
  statistics.SetValue(QStringLiteral("Processed"), QStringLiteral("12"));
  statistics.SetValue(QStringLiteral("Errors"), QStringLiteral("2"));
  // The elapsed time is in milliseconds: 3723000 is 3723 seconds, or 1 hour, 2 minutes and 3
  // seconds.
  frame->UpdateProgress(12, &statistics, 3723000);
  EXPECT_EQ(frame->GetProcessedLabel()->text(), QStringLiteral("12"));
  EXPECT_EQ(frame->GetErrorsLabel()->text(), QStringLiteral("2"));
  EXPECT_EQ(frame->GetInsertedLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(frame->GetTimeLabel()->text(), QStringLiteral("1:02:03"));
  // The marker text shows whether the next update writes the label. 3723400 ms is still second
  // 3723, so the displayed time would be the same and the label must be left alone. That call also
  // passes no statistics.
  frame->GetTimeLabel()->setText(QStringLiteral("untouched"));
  frame->UpdateProgress(13, nullptr, 3723400);
  EXPECT_EQ(frame->GetTimeLabel()->text(), QStringLiteral("untouched"));
  frame->Reset();
  EXPECT_EQ(frame->GetProcessedLabel()->text(), QStringLiteral("0"));
  // A long path loses its middle, not its file name.
  frame->resize(420, frame->height());
  const QString path =
      QStringLiteral("/very/long/folder/name/that/does/not/fit/into/the/label/at/all/data.csv");
  frame->SetSource(path, 4, true);
  EXPECT_TRUE(frame->GetSourceLabel()->text().endsWith(QStringLiteral("data.csv")));
  // The tooltip keeps the full path, since the label shows only a shortened one.
  EXPECT_EQ(frame->GetSourceLabel()->toolTip(), path);
}

TEST(ImportOptionsPage, UpdatingRowsEmptyingAndTheLoaderExcludeEachOther) {
  TImportTargetAbilities abilities;
  abilities.SupportsUpsert = true;
  // Whatever the dialect's dumps do, no loader updates rows in place.
  abilities.UsesUpsertInDump = true;
  abilities.CanEmpty = true;
  abilities.BulkInsert = true;
  abilities.LoaderName = QStringLiteral("COPY");
  abilities.LoaderDescription = QStringLiteral("The server's bulk load");
  auto page = std::unique_ptr<TfrmImportOptionsController>(
      CreateFrame<TfrmImportOptionsController>(nullptr, abilities, TSQLEditorFactory(), GetNullLocalizer()));
  // The pointer belongs to the page and is valid only while the page lives.
  TfrmImportActionOptions* actions = page->GetActionOptions();
  EXPECT_EQ(page->GetDataLoaderOptions()->GetUseLoaderBox()->text(), QStringLiteral("Use COPY"));
  // Emptied first: nothing to update, the loader does the inserts.
  EXPECT_TRUE(actions->GetEmptyTarget());
  // Emptying is already ticked on a new page when the target can be emptied, and that alone
  // disables the update box.
  EXPECT_FALSE(actions->GetUpdateExistingBox()->isEnabled());
  // The strategy is 3 when the loader does the inserts and 1 when statements are used.
  EXPECT_EQ(page->GetStrategyKind(), 3);
  // Emptying is switched off first because the update box is disabled while it is on.
  actions->GetEmptyTargetBox()->setChecked(false);
  actions->GetUpdateExistingBox()->setChecked(true);
  // The loader cannot update rows in place: statements.
  EXPECT_FALSE(page->GetDataLoaderOptions()->GetUseLoaderBox()->isEnabled());
  EXPECT_EQ(page->GetStrategyKind(), 1);
  TImportOptions options;
  page->SaveTo(&options);
  EXPECT_EQ(options.UpdateExisting, 1);
  // The update box was ticked before, yet emptying wins. The same options object still holds 1
  // from the previous save, so the 0 read next proves that SaveTo writes the field again.
  actions->GetEmptyTargetBox()->setChecked(true);
  page->SaveTo(&options);
  EXPECT_EQ(options.UpdateExisting, 0);
  EXPECT_EQ(page->GetStrategyKind(), 3);

  TfrmLoggingOptions* logging = page->GetLoggingOptions();
  // With logging off, the log file name and the choice to show the log have no meaning, so both
  // are disabled.
  logging->GetLoggingBox()->setChecked(false);
  EXPECT_FALSE(logging->GetLogFileNameFrame()->IsEnabled());
  EXPECT_FALSE(logging->GetShowLogBox()->isEnabled());
  // The record count goes with the choice to import only some records, so ImportAll must come out
  // false together with the 50.
  page->GetConstraintOptions()->GetImportOnlyButton()->setChecked(true);
  page->GetConstraintOptions()->SetRecordCount(50);
  page->SaveTo(&options);
  EXPECT_FALSE(options.Logging);
  EXPECT_FALSE(options.ImportAll);
  EXPECT_EQ(options.RecordCount, 50);

  // Without upsert the box is not offered; without a loader its frame is not shown.
  TImportTargetAbilities plain;
  // Default abilities offer no upsert, no emptying and no loader, which leaves statements as the
  // only strategy.
  auto other = std::unique_ptr<TfrmImportOptionsController>(
      CreateFrame<TfrmImportOptionsController>(nullptr, plain, TSQLEditorFactory(), GetNullLocalizer()));
  // isHidden is asked instead of isVisible because the page has not been shown yet, and isVisible
  // would be false for every child.
  EXPECT_TRUE(other->GetActionOptions()->GetUpdateExistingBox()->isHidden());
  EXPECT_FALSE(other->GetActionOptions()->GetEmptyTargetBox()->isEnabled());
  EXPECT_EQ(other->GetStrategyKind(), 1);
  other->resize(560, 520);
  other->show();
  SaveGrab(other.get(), QStringLiteral("import_options_plain"));
}

TEST(ImportColumnGrid, RowsShowCaptionsReplacementsAndKeepUnknownMapValues) {
  // The frame works on this list through a pointer. It is declared before the frame so that it is
  // destroyed after it, and the test reads the results of edits directly from it.
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger);
  // The third argument is a map value that matches no entry of the source list set below. The grid
  // must show it as it is instead of dropping it.
  TImportTargetColumn* name =
      columns.Add(QStringLiteral("name"), ftString, QStringLiteral("not in the file"));
  // Four replacements are one more than the cell spells out, so the text ends in dots after the
  // third.
  for (int i = 0; i < 4; ++i) name->Replacements.Add(QString::number(i), QStringLiteral("x"), false);
  auto list = std::unique_ptr<TfrmImportColumnList>(
      CreateFrame<TfrmImportColumnList>(nullptr, &columns, GetNullLocalizer()));
  // Each entry is a key and a caption: the grid shows the caption, while the column stores the
  // key.
  list->SetSourceList({QStringLiteral("1=ID"), QStringLiteral("2=Name")});
  TImportTargetColumnsGUIController* rows = list->GetController();
  using C = TImportTargetColumnsGUIController;
  EXPECT_EQ(rows->index(1, C::colMapValue).data().toString(), QStringLiteral("not in the file"));
  EXPECT_EQ(rows->index(1, C::colReplacements).data().toString(),
            QStringLiteral("0 -> x, 1 -> x, 2 -> x..."));
  EXPECT_EQ(rows->index(1, C::colEmptyValues).data().toString(), QStringLiteral("As Null"));
  // Numbers take no empty-value rule.
  EXPECT_FALSE(rows->flags(rows->index(0, C::colEmptyValues)) & Qt::ItemIsEditable);
  EXPECT_EQ(rows->index(0, C::colEmptyValues).data().toString(), QString());
  // A caption maps its key; a typed text stays as typed; the empty item unmaps.
  rows->setData(rows->index(0, C::colMapValue), QStringLiteral("ID"), Qt::EditRole);
  // "ID" is the caption of the entry "1=ID", so the key 1 is stored.
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("1"));
  rows->setData(rows->index(0, C::colMapValue), QStringLiteral("7"), Qt::EditRole);
  // No caption reads "7", so the text itself becomes the map value.
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("7"));
  rows->setData(rows->index(0, C::colMapValue), QString(), Qt::EditRole);
  EXPECT_TRUE(columns.Item(0)->MapValue.isEmpty());
  // The cell takes the displayed words and turns them into the column's flag.
  rows->setData(rows->index(1, C::colEmptyValues), QStringLiteral("As Empty string"), Qt::EditRole);
  EXPECT_FALSE(columns.Item(1)->EmptyValuesAsNull);
  // Fixed width: the builder sets the map, nothing is picked or dropped here.
  list->SetFixedWidth(true);
  EXPECT_FALSE(rows->flags(rows->index(0, C::colMapValue)) & Qt::ItemIsEditable);
  EXPECT_FALSE(rows->flags(rows->index(0, C::colMapValue)) & Qt::ItemIsDropEnabled);
}

TEST(ImportColumnGrid, TheReplacementsDialogEditsACopyAndRefusesARowWithoutText) {
  TImportTargetColumns columns;
  TImportTargetColumn* name = columns.Add(QStringLiteral("name"), ftString);
  // The replacement text is empty on purpose: only the text to find is required, so this row is
  // valid.
  name->Replacements.Add(QStringLiteral("N/A"), QString(), true);
  auto list = std::unique_ptr<TfrmImportColumnList>(
      CreateFrame<TfrmImportColumnList>(nullptr, &columns, GetNullLocalizer()));
  list->resize(600, 300);
  list->show();
  // A row without a text to find keeps OK from closing; Cancel leaves the list as it was.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* frame = qobject_cast<TfrmImportColumnReplacements*>(dialog->GetContent());
    ASSERT_NE(frame, nullptr);
    // Called without arguments, AddRow leaves the text to find empty, which is what makes
    // CanAccept false.
    frame->AddRow();
    EXPECT_FALSE(frame->CanAccept());
    dialog->reject();
  });
  // Returns only after the handler has closed the dialog, so the count can be checked right away.
  list->EditReplacements(0);
  ASSERT_EQ(name->Replacements.Count(), 1);
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* frame = qobject_cast<TfrmImportColumnReplacements*>(dialog->GetContent());
    ASSERT_NE(frame, nullptr);
    // The dialog starts from the stored rows, so this one is added after the existing N/A row.
    frame->AddRow(QStringLiteral(","), QStringLiteral("."), false);
    SaveGrab(dialog, QStringLiteral("import_replacements"));
    dialog->GetOkButton()->click();
  });
  list->EditReplacements(0);
  ASSERT_EQ(name->Replacements.Count(), 2);
  EXPECT_EQ(name->Replacements.Item(1).ReplaceWith, QStringLiteral("."));
  // The first row must come back from the dialog with its flag intact, not only its texts.
  EXPECT_TRUE(name->Replacements.Item(0).IgnoreCase);
  // Two pairs joined by a comma and a space: "N/A -> " with an empty replacement, then ", -> ."
  // where the first comma is the text to find.
  EXPECT_EQ(
      list->GetController()->index(0, TImportTargetColumnsGUIController::colReplacements).data().toString(),
      QStringLiteral("N/A -> , , -> ."));
}

TEST(ImportColumnsFrame, AutoFillByNameNeedsHeadersAndABrokenMapFileIsNamed) {
  TScriptedPromptService prompts;
  // Prompts go to the scripted service while the scope lives. It is declared after the service, so
  // it ends before the service is destroyed.
  TPromptServiceScope scope(&prompts);
  QTemporaryDir dir;
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger);
  columns.Add(QStringLiteral("Name"), ftString);
  TImportEngine engine;
  auto frame = std::unique_ptr<TfrmImportColumns>(CreateFrame<TfrmImportColumns>(
      nullptr, 0, 1, nullptr, GetNullLocalizer(), engine.GetDataFormats(), &columns, &engine));
  // The captions are in the opposite order to the target columns and differ from Name in case. A
  // fill by position would give 1 and 2, a fill by name gives 2 and 1.
  const QStringList source{QStringLiteral("1=name"), QStringLiteral("2=id")};
  // The first source has no header row, so its captions cannot be used for matching. The second
  // call changes only that flag.
  frame->SetSource(itCSV, source, 0, QString(), QString(), false, 1, QString());
  EXPECT_FALSE(frame->GetAutoFillByNameAction()->isEnabled());
  // Building a map is for fixed-width text, not for CSV.
  EXPECT_FALSE(frame->GetBuildMapAction()->isEnabled());
  // No column is mapped yet, so there is nothing to preview. The action becomes available after
  // the fill below.
  EXPECT_FALSE(frame->GetPreviewAction()->isEnabled());
  frame->SetSource(itCSV, source, 0, QString(), QString(), true, 1, QString());
  frame->AutoFillByName();
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("2"));
  EXPECT_EQ(columns.Item(1)->MapValue, QStringLiteral("1"));
  EXPECT_TRUE(frame->GetPreviewAction()->isEnabled());
  // Clearing asks first.
  prompts.Push(TPromptReply::Press(tdrNo));
  // The reply has to be queued before this call, since the question is answered from the script.
  // After No the map must be unchanged.
  frame->ClearMapAsked();
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("2"));
  prompts.Push(TPromptReply::Press(tdrYes));
  frame->ClearMapAsked();
  EXPECT_FALSE(IsAnyColumnMapped(&columns));
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("Do you want to clear column map?"));
  // The map was just cleared, so it is filled again to have something to save.
  frame->AutoFillByName();

  // The map survives its file; a damaged file changes nothing and names itself.
  const QString good = dir.filePath(QStringLiteral("map.cmf"));
  frame->SaveMapToFile(good);
  // Clearing between saving and loading means that the values found afterwards can only come from
  // the file.
  frame->ClearMap();
  frame->LoadMapFromFile(good);
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("2"));
  const QString broken = dir.filePath(QStringLiteral("broken.cmf"));
  // The column element is never closed, so the XML is malformed, but its start tag can still be
  // read. It maps id to 1 while the current map has 2, so a partly applied load would show up in
  // the last check.
  WriteFile(broken, "<columns><column name=\"id\" map=\"1\"></columns>");
  try {
    frame->LoadMapFromFile(broken);
    FAIL() << "a damaged map file loads";
  } catch (const Exception& e) {
    // The message has to contain the full path, so the user can tell which file was refused.
    EXPECT_TRUE(e.Message().contains(broken)) << e.Message().toStdString();
  }
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("2"));
}

TEST(ImportColumnsFrame, TheMapBuilderSetsColumnsByClickingAndThePreviewFollows) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fixed.txt"));
  // id 0..3, name 4..13, amount 14..18.
  WriteFile(file, "0001Ann       12.50\n0002Bob       -3.25\n");
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger);
  columns.Add(QStringLiteral("name"), ftString);
  columns.Add(QStringLiteral("amount"), ftString);
  TImportEngine engine;
  auto frame = std::unique_ptr<TfrmImportColumns>(CreateFrame<TfrmImportColumns>(
      nullptr, 0, 1, nullptr, GetNullLocalizer(), engine.GetDataFormats(), &columns, &engine));
  // Fixed-width text starts with an empty source list. The file itself is passed as the last
  // argument, and the builder makes the list from it.
  frame->SetSource(itText, {}, 0, QString(), QString(), false, 1, file);
  ASSERT_TRUE(frame->GetBuildMapAction()->isEnabled());
  bool built = false;
  frame->SetOnMapBuilt([&built] { built = true; });

  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* builder = qobject_cast<TfrmImportTXTColumnBuilder*>(dialog->GetContent());
    ASSERT_NE(builder, nullptr);
    TQImport3TXTViewer* viewer = builder->GetViewer();
    // The newline at the end of the file does not start a third line.
    ASSERT_EQ(viewer->GetLines().size(), 2);
    // Three columns need four borders: the start of each one and the end of the last, 14 + 5 = 19.
    for (int position : {0, 4, 14, 19}) DoubleClickAt(viewer, position);
    EXPECT_EQ(viewer->GetBorders(), (QList<int>{0, 4, 14, 19}));
    // A double click on a border takes it away again.
    DoubleClickAt(viewer, 19);
    // The first double click at 19 removed the border and this one sets it again, because the
    // amount column needs its right edge.
    DoubleClickAt(viewer, 19);
    TfrmTXTBuilderColumns* grid = builder->GetColumnsFrame();
    // One position strictly inside each column: 1 in 0..3, 6 in 4..13, 16 in 14..18.
    const int clicks[] = {1, 6, 16};
    for (int row = 0; row < 3; ++row) {
      // The row is selected before the click, because the click assigns the column under the mouse
      // to the current row.
      grid->SetCurrentRow(row);
      ClickInside(viewer, clicks[row]);
    }
    EXPECT_EQ(grid->Fields().at(1).Offset, 4);
    // The width is the distance between the two borders around the click: 14 - 4 = 10.
    EXPECT_EQ(grid->Fields().at(1).Width, 10);
    // The border shared by name and amount moves for both.
    DragBorder(viewer, 14, 13);
    // With the border at 13, name spans 13 - 4 = 9 characters and amount spans 19 - 13 = 6. The
    // outer borders at 4 and 19 stay where they are.
    EXPECT_EQ(grid->Fields().at(1).Width, 9);
    EXPECT_EQ(grid->Fields().at(2).Offset, 13);
    EXPECT_EQ(grid->Fields().at(2).Width, 6);
    // The visible cell must follow the drag as well, not only the field behind it.
    EXPECT_EQ(grid->GetGrid()->item(2, 1)->text(), QStringLiteral("13"));
    // Selecting a row shades its column in the text.
    grid->SetCurrentRow(0);
    EXPECT_EQ(viewer->GetSelectedOffset(), 0);
    EXPECT_EQ(viewer->GetSelectedWidth(), 4);
    dialog->resize(820, 460);
    SaveGrab(dialog, QStringLiteral("import_map_builder"));
    // Accepting the dialog lets the waiting BuildMap call go on and store the map.
    dialog->GetOkButton()->click();
  });
  // Opens the builder and blocks until the handler above has accepted it, so the results can be
  // checked on the following lines.
  frame->BuildMap();
  EXPECT_TRUE(built);
  // Each entry is an offset and a width, and the same text becomes the column's map value.
  EXPECT_EQ(frame->GetSourceList(),
            (QStringList{QStringLiteral("0;4"), QStringLiteral("4;9"), QStringLiteral("13;6")}));
  EXPECT_EQ(columns.Item(2)->MapValue, QStringLiteral("13;6"));

  // The preview reads the file through the new map.
  QStringList previewRows;
  // The cells are copied into the test's own list because the dialog is closed before the
  // comparison.
  WhenModal<TfmCoreDialog>([&previewRows](TfmCoreDialog* dialog) {
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grData"));
    ASSERT_NE(table, nullptr);
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList values;
      for (int column = 0; column < table->columnCount(); ++column)
        values << table->item(row, column)->text();
      previewRows << values.join(u'|');
    }
    dialog->GetOkButton()->click();
  });
  frame->PreviewResults();
  // The integer column turns 0001 into 1, and the padding is trimmed from the texts. After the
  // drag the amount slice starts at 13, so it is read as " 12.50" with a leading blank that must
  // not appear here.
  EXPECT_EQ(previewRows, (QStringList{QStringLiteral("1|Ann|12.50"), QStringLiteral("2|Bob|-3.25")}));
  // The source as read through the same columns.
  QStringList sourceRows;
  WhenModal<TfmCoreDialog>([&sourceRows](TfmCoreDialog* dialog) {
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grData"));
    ASSERT_NE(table, nullptr);
    // Row and column count from 0, so this is the name in the second line of the file.
    sourceRows << table->item(1, 1)->text();
    dialog->GetOkButton()->click();
  });
  frame->ViewDataSource();
  EXPECT_EQ(sourceRows, QStringList{QStringLiteral("Bob")});
}
