// The BLOB editor, the single-record input form and the parameter dialog against real servers
// (a SQLite file and the PostgreSQL test server): a 50 MB BLOB opens without a second copy and
// goes back byte for byte, the form edits and inserts rows, and typed parameter values reach the
// statement exactly. What the windows wrote is read back on the server.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "RealConnections.h"
#include "Screenshots.h"
#include "ServerRows.h"
#include "../../TestMemory.h"
#include "fruBlob.h"
#include "fruHexEdit.h"
#include "fruParamControls.h"
#include "fuBlobEdit.h"
#include "fuInputParams.h"
#include "fuUnicodeTextEditor.h"
#include "fucxDataInputForm.h"
#include "uColumnInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace {

// SQLite selects the set-up, the SQL dialect and the picture names. Name becomes the suffix of the
// generated test name, so it has to be unique and made of letters, digits or underscores.
struct TServerKind {
  const char* Name;
  bool SQLite;
};

// Gives each test a new table with the same six columns on either server. Tests write starting
// rows with InsertRow, let a window work on them through TServerRows, and read the result back
// with a separate query.
class ServerBlobFormsTest : public ::testing::TestWithParam<TServerKind> {
 protected:
  // Table carries the schema prefix on PostgreSQL, so the tests can put it into their SQL without
  // knowing the server.
  void SetUp() override {
    if (GetParam().SQLite) {
      ASSERT_TRUE(Dir.isValid());
      Connection = ConnectSQLiteFile(Dir.filePath(QStringLiteral("blob.db")));
      Table = QStringLiteral("t");
      Connection->ExecSQL(QStringLiteral(
          "create table t (id integer primary key, data blob, notes text, name varchar(40), "
          "amount numeric(38,10), flag integer)"));
    } else {
      Connection = ConnectPostgreSQL();
      // Skipping leaves SetUp at once and the test body does not run, but TearDown still does,
      // with Connection null.
      if (!Connection) GTEST_SKIP() << "no PostgreSQL test server";
      // A run that was cut short leaves its schema behind, and create schema would then fail.
      Connection->ExecSQL(QStringLiteral("drop schema if exists q3blob cascade"));
      Connection->ExecSQL(QStringLiteral("create schema q3blob"));
      Table = QStringLiteral("q3blob.t");
      Connection->ExecSQL(QStringLiteral(
          "create table q3blob.t (id bigint primary key, data bytea, notes text, name varchar(40), "
          "amount numeric(38,10), flag integer)"));
    }
  }
  void TearDown() override {
    // The null check covers the skipped case. SQLite needs no clean-up here because its file goes
    // with the temporary directory.
    if (Connection && !GetParam().SQLite) Connection->ExecSQL(QStringLiteral("drop schema if exists q3blob cascade"));
  }
  // Writes a row directly, past the data set and the windows under test. Values are bound as
  // parameters; the table name is put in as text because an identifier cannot be bound. The
  // columns notes, amount and flag stay NULL.
  void InsertRow(qint64 id, const QByteArray& data, const QString& name) {
    TParams params;
    params.CreateParam(QStringLiteral("id"), ptInput)->SetValue(id);
    TParam* blob = params.CreateParam(QStringLiteral("data"), ptInput);
    blob->SetDataType(ftBlob);
    blob->SetValue(data);
    params.CreateParam(QStringLiteral("name"), ptInput)->SetValue(name);
    Connection->ExecuteCursor(QStringLiteral("insert into %1 (id, data, name) values (:id, :data, :name)").arg(Table),
                              &params)
        ->FinishStatement();
  }

  // Declared before Connection, so it is destroyed after it: the database file is closed before
  // its directory is removed.
  QTemporaryDir Dir;
  TOwned<TZeosConnection> Connection;
  QString Table;
};

// Fills each byte from its position: index 0 gives 0, 1 gives 131, 2 gives 262 & 0xFF = 6. The i /
// 251 part breaks the period: 131 * i alone repeats after 256 bytes, and a block shifted by 256
// would go unnoticed. The buffer may start uninitialised because the loop writes all of it.
QByteArray Pattern(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  char* data = bytes.data();
  for (qint64 i = 0; i < size; ++i) data[i] = char((i * 131 + i / 251) & 0xFF);
  return bytes;
}

// Three stages that build on each other: opening the window must cost little memory, one byte is
// then changed through the hex editor, and the posted value is compared with a local copy that got
// the same change.
TEST_P(ServerBlobFormsTest, AFiftyMegabyteBlobOpensWithoutASecondCopyAndGoesBackByteForByte) {
  constexpr qint64 kSize = 50 * 1024 * 1024;
  QByteArray expected = Pattern(kSize);
  InsertRow(1, expected, QStringLiteral("big"));
  TServerRows rows(Connection.get(), Table);
  rows.Open();
  // A reference to the field's own variant, so that the pointer comparisons below look at the
  // field's bytes and the test adds no copy of its own.
  const QVariant& stored = rows.FieldByName(QStringLiteral("data"))->ValueRef();
  ASSERT_EQ(stored.toByteArray().size(), kSize);

  // Measured after the row is loaded: the 50 MB the field already holds are in the starting
  // figure, and the difference is what the window adds.
  const qint64 before = MemoryInUse();
  TfmBlobEdit form(nullptr, bvkHex, 7, nullptr, true, false, QStringLiteral("data"), &rows);
  form.AfterConstruction();
  form.resize(720, 520);
  form.show();
  // Lets the window paint before the second measurement, so that memory taken for drawing counts
  // too.
  QApplication::processEvents();
  const qint64 grown = MemoryInUse() - before;
  // The window, its views and what it painted; a copy of the value would be 50 MB more.
  EXPECT_LT(grown, 16 * 1024 * 1024) << grown;
  // By design too: the buffer and the hex view share the field's bytes.
  EXPECT_EQ(form.GetBlobFrame()->GetBuffer().constData(), stored.toByteArray().constData());
  // Equal addresses are a stricter proof than equal content: QByteArray shares its data until
  // someone writes, so a different pointer means the bytes were copied on the way.
  EXPECT_EQ(form.GetBlobFrame()->GetHexEditor()->SaveToBuffer().constData(), stored.toByteArray().constData());
  form.grab().save(ScreenshotPath(GetParam().SQLite ? "blob-editor-50mb-sqlite.png" : "blob-editor-50mb-pg.png"));

  // One edit deep inside the value, then Post through the window.
  TKHexEditor* hex = form.GetBlobFrame()->GetHexEditor()->kheHexEditor;
  // Byte 26,214,407, well away from both ends. The pattern has 0x8C there, so typing C3 is a real
  // change.
  hex->SetCaretAddress(kSize / 2 + 7);
  // Each digit sets half a byte, the high half first: C, then 3, gives 0xC3.
  ASSERT_TRUE(hex->TypeDigit(QLatin1Char('c')));
  ASSERT_TRUE(hex->TypeDigit(QLatin1Char('3')));
  expected[kSize / 2 + 7] = char(0xC3);
  // Brings the enabled state of the actions up to date with the edit before aPost is asked for it.
  form.UpdateActions();
  ASSERT_TRUE(form.aPost->isEnabled());
  form.aPostExecute();
  EXPECT_EQ(rows.State(), dsBrowse);
  // A fresh query, so the comparison uses what the server stored and not what the row set holds in
  // memory.
  const QVariant onServer = ServerValue(Connection.get(), Table, QStringLiteral("data"), 1);
  ASSERT_EQ(onServer.toByteArray().size(), kSize);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 50 MB values on a mismatch. The
  // size is asserted first, so a truncated value is reported as such.
  EXPECT_TRUE(onServer.toByteArray() == expected);
}

// Walks one form through moving, editing and inserting. The steps depend on each other: the edit
// applies to row 2 because the moves before it ended there.
TEST_P(ServerBlobFormsTest, TheInputFormEditsAndInsertsRows) {
  // The length is given because the data starts with a zero byte; taken as a C string it would be
  // empty.
  InsertRow(1, QByteArray("\x00\x01\x02", 3), QStringLiteral("first"));
  InsertRow(2, QByteArray(), QStringLiteral("second"));
  TServerRows rows(Connection.get(), Table);
  rows.Open();
  TColumnInfoList infos;
  // Describes the columns in field order, which is also the order of the form's editors. The form
  // gets the address of the list, so the list is declared first and outlives it.
  for (int i = 0; i < rows.FieldCount(); ++i) infos.AddField(rows.Fields(i)->Description(), false);
  TfmcxDataInputForm form(nullptr, GetCurrentLocalizer(), &infos, &rows);
  form.AfterConstruction();
  ASSERT_EQ(form.GetEditors().size(), size_t(rows.FieldCount()));
  // Just the start is checked, as the total is not settled at this point; it is compared below,
  // after a move has run into the end.
  EXPECT_TRUE(form.StatusText(1).startsWith(u"Record 1 of ")) << form.StatusText(1).toStdString();
  EXPECT_FALSE(form.aPrevious->isEnabled());
  EXPECT_TRUE(form.aNext->isEnabled());
  // A binary BLOB gets an editor with a button; a text column is shown in a line edit.
  EXPECT_NE(form.FindEditor(QStringLiteral("data"))->findChild<QToolButton*>(), nullptr);
  // The form keeps its editors when the record changes, so this pointer stays usable and shows the
  // value of whichever row is current.
  auto* name = qobject_cast<QLineEdit*>(form.FindEditor(QStringLiteral("name")));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), u"first");

  // Reaches the last row, which the form cannot know yet; the second call finds nothing further
  // and stays on row 2.
  form.aNextExecute();
  EXPECT_EQ(name->text(), u"second");
  // The end shows once a move found no further row.
  form.aNextExecute();
  EXPECT_EQ(name->text(), u"second");
  EXPECT_EQ(form.StatusText(1), u"Record 2 of 2");
  EXPECT_FALSE(form.aNext->isEnabled());
  EXPECT_TRUE(form.aPrevious->isEnabled());
  name->setText(QStringLiteral("zweite Zeile"));
  // setText clears the modified flag and does not emit editingFinished, so both are supplied by
  // hand to look like a user who typed and left the field.
  name->setModified(true);
  emit name->editingFinished();
  EXPECT_EQ(rows.State(), dsEdit);
  EXPECT_EQ(form.StatusText(0), u"Modified");
  form.aPostExecute();
  // Read from the server by id. Row 1 is read as well, to show that the update touched the edited
  // row alone.
  EXPECT_EQ(ServerValue(Connection.get(), Table, QStringLiteral("name"), 2).toString(), u"zweite Zeile");
  // The other columns of the row are as they were.
  EXPECT_EQ(ServerValue(Connection.get(), Table, QStringLiteral("name"), 1).toString(), u"first");

  form.aInsertExecute();
  EXPECT_EQ(form.StatusText(0), u"New record");
  // Enters text into a column's line edit the way a user would, with the flag and signal as above.
  // A failed ASSERT in here leaves the lambda, not the test.
  auto type = [&](const char* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(form.FindEditor(QString::fromLatin1(field)));
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(text);
    edit->setModified(true);
    emit edit->editingFinished();
  };
  type("id", QStringLiteral("3"));
  type("name", QStringLiteral("third"));
  // 28 digits before the point and 10 after it fill numeric(38,10) completely. A double keeps
  // about 17 significant digits, so a detour through one would show.
  type("amount", QStringLiteral("1234567890123456789012345678.0123456789"));
  form.aPostExecute();
  EXPECT_EQ(rows.State(), dsBrowse);
  EXPECT_EQ(ServerValue(Connection.get(), Table, QStringLiteral("name"), 3).toString(), u"third");
  // PostgreSQL turns the number into text itself, so the comparison does not depend on how the
  // client reads a numeric.
  const QString amount =
      ServerValue(Connection.get(), Table,
                  GetParam().SQLite ? QStringLiteral("amount") : QStringLiteral("amount::text"), 3)
          .toString();
  if (GetParam().SQLite)
    // SQLite keeps a numeric column's value as a REAL when it has more digits than an integer.
    EXPECT_FALSE(amount.isEmpty());
  else
    EXPECT_EQ(amount, u"1234567890123456789012345678.0123456789");
  form.resize(560, 460);
  form.show();
  QApplication::processEvents();
  form.grab().save(ScreenshotPath(GetParam().SQLite ? "data-input-form-sqlite.png" : "data-input-form-pg.png"));
}

// Follows values from typed text through the dialog's conversion and the binding to the server's
// answer, with values chosen to break if a step goes through a double or pastes text into the SQL.
TEST_P(ServerBlobFormsTest, TypedParameterValuesReachTheStatementExactly) {
  TParams params;
  auto add = [&](const char* name, TFieldType type, TParamType kind = ptInput) {
    TParam* param = params.CreateParam(QString::fromLatin1(name), kind);
    param->SetDataType(type);
    return param;
  };
  add("n", ftLargeint);
  add("d", ftFMTBcd);
  add("t", ftWideString);
  add("b", ftBoolean);
  // An output parameter: it gets no input frame, hence four frames for five parameters, and it
  // must still be NULL after the values are applied.
  add("r", ftInteger, ptOutput);
  TfmInputParams dialog(nullptr, [](QWidget* owner) { return CreateFrame<TfrmParamControls>(owner); }, &params);
  // The dialog builds its frames through the function passed in, once CreateFrames is called;
  // before that there are no edits to type into.
  dialog.AfterConstruction();
  dialog.CreateFrames();
  ASSERT_EQ(dialog.GetFrames().size(), size_t(4));
  // The first is 2^53 + 1, which a double would round to 9007199254740992. The decimal has 32
  // digits. The text has non-ASCII letters and quotes, which would end an SQL literal early if it
  // were pasted in.
  const QStringList typed = {QStringLiteral("9007199254740993"), QStringLiteral("12345678901234567890.000000000123"),
                             QStringLiteral("Grüße 'quoted'"), QStringLiteral("true")};
  for (int i = 0; i < 4; ++i) dialog.GetFrames()[size_t(i)]->edValue->setText(typed[i]);
  QString error;
  ASSERT_TRUE(dialog.ApplyValues(&error)) << error.toStdString();
  // The type is checked besides the value, because a number kept as text or as a double could
  // still look right.
  EXPECT_EQ(params.Items(0)->Value().typeId(), QMetaType::LongLong);
  EXPECT_EQ(params.Items(1)->Value().toString(), typed[1]);
  EXPECT_EQ(params.Items(3)->Value(), QVariant(true));
  EXPECT_TRUE(params.Items(4)->IsNull());

  // The statement binds the input parameters as the dialog left them.
  TParams bound;
  // Leaves out the output parameter, which the statement below does not mention.
  for (int i = 0; i < 4; ++i) {
    TParam* p = bound.CreateParam(params.Items(i)->Name(), ptInput);
    p->SetDataType(params.Items(i)->DataType());
    p->SetValue(params.Items(i)->Value());
  }
  // The casts tell PostgreSQL the parameter types, and they test the parser too: :n is a parameter
  // while the ::bigint after it is not. numeric(40,12) has room for the 12 decimals, so nothing is
  // rounded.
  const QString sql = GetParam().SQLite
                          ? QStringLiteral("select :n + 1, :d, :t, :b")
                          : QStringLiteral("select :n::bigint + 1, (:d::numeric(40,12))::text, :t::text, :b::boolean");
  auto cursor = Connection->ExecuteCursor(sql, &bound);
  TDataRecord row(4);
  ASSERT_TRUE(cursor->Fetch(row));
  // The server adds 1 to the exact value. With a double the sum would come out as
  // 9007199254740992.
  EXPECT_EQ(row[0].toLongLong(), 9007199254740994LL);
  // SQLite has no exact decimal type, so the digits are compared on PostgreSQL alone.
  if (!GetParam().SQLite) {
    EXPECT_EQ(row[1].toString(), typed[1]);
  }
  EXPECT_EQ(row[2].toString(), typed[2]);
  EXPECT_TRUE(row[3].toBool());
}

// Runs each parameterised test once per server; a missing PostgreSQL server skips its half and
// leaves the SQLite half running.
INSTANTIATE_TEST_SUITE_P(Servers, ServerBlobFormsTest,
                         ::testing::Values(TServerKind{"SQLite", true}, TServerKind{"PostgreSQL", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- the parameter dialog and the Unicode text editor without a server

TEST(InputParamsTest, AValueThatDoesNotConvertChangesNothingAndNamesTheParameter) {
  // Applying is all or nothing: the date in the second frame is valid, yet it must not be written
  // while the first frame fails.
  TParams params;
  TParam* n = params.CreateParam(QStringLiteral("qty"), ptInput);
  n->SetDataType(ftInteger);
  n->SetValue(5);
  TParam* when = params.CreateParam(QStringLiteral("day"), ptInput);
  when->SetDataType(ftDate);
  TfmInputParams dialog(nullptr, [](QWidget* owner) { return CreateFrame<TfrmParamControls>(owner); }, &params);
  dialog.AfterConstruction();
  dialog.CreateFrames();
  ASSERT_EQ(dialog.GetFrames().size(), size_t(2));
  EXPECT_EQ(dialog.GetFrames()[0]->edValue->text(), u"5");
  // Starts like a number, so a conversion that stops at the first wrong character would accept it
  // as 12.
  dialog.GetFrames()[0]->edValue->setText(QStringLiteral("12x"));
  dialog.GetFrames()[1]->edValue->setText(QStringLiteral("2024-02-29"));
  QString error;
  EXPECT_FALSE(dialog.ApplyValues(&error));
  EXPECT_TRUE(error.contains(u"qty")) << error.toStdString();
  // The old 5 is kept and the date is still NULL, although its own text, a leap day, converts.
  EXPECT_EQ(n->Value(), QVariant(5));
  EXPECT_TRUE(when->IsNull());
  // Null switch on: the parameter becomes NULL.
  dialog.GetFrames()[0]->chNull->setChecked(true);
  // With Null ticked, 12x no longer holds up the apply, and the date is written in the same call.
  ASSERT_TRUE(dialog.ApplyValues(&error));
  EXPECT_TRUE(n->IsNull());
  EXPECT_EQ(when->Value(), QVariant(QDate(2024, 2, 29)));
  dialog.resize(460, dialog.height());
  dialog.show();
  QApplication::processEvents();
  dialog.grab().save(ScreenshotPath("input-params.png"));
}

TEST(InputParamsTest, TheRegisteredDialogWritesTypedValuesOnOkOnly) {
  // Must come before the lookup below, which finds the dialog's maker by its class name.
  RegisterInputParamsWindow();
  TParams params;
  TParam* n = params.CreateParam(QStringLiteral("n"), ptInput);
  n->SetDataType(ftLargeint);
  const auto maker = WindowMaker<TDBAFormManager::TInputParamsMaker>(QStringLiteral("TfmInputParams"), QString());
  // Cancel goes first: n has to be NULL after it, which could not be told once an OK run had
  // filled the value.
  for (const bool ok : {false, true}) {
    // Queued before the maker is called, since that call blocks until the dialog closes. The timer
    // fires in the dialog's own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<TfmInputParams*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // The smallest 64-bit value. Its digits without the sign are one above the largest positive
      // value, so reading the number first and negating it afterwards would overflow.
      dialog->GetFrames().front()->edValue->setText(QStringLiteral("-9223372036854775808"));
      dialog->SetModalResult(ok ? mrOk : mrCancel);
    });
    EXPECT_EQ(maker(nullptr, &params), ok);
    if (ok) {
      EXPECT_EQ(n->Value(), QVariant(qint64(std::numeric_limits<qint64>::min())));
    } else {
      EXPECT_TRUE(n->IsNull());
    }
  }
  // Takes the entry out again so that later tests do not find the dialog registered.
  UnregisterInputParamsWindow();
}

TEST(InputParamsTest, OnlyOutputParametersGiveNoFramesAndNoFrameClassFails) {
  TParams params;
  params.CreateParam(QStringLiteral("r"), ptOutput);
  TfmInputParams dialog(nullptr, [](QWidget* owner) { return CreateFrame<TfrmParamControls>(owner); }, &params);
  dialog.AfterConstruction();
  // Taken after AfterConstruction, so a difference could come from CreateFrames alone; with no
  // input parameters it must add neither frames nor height.
  const int height = dialog.height();
  dialog.CreateFrames();
  EXPECT_TRUE(dialog.GetFrames().empty());
  EXPECT_EQ(dialog.height(), height);
  // An empty frame function is refused in the constructor, before CreateFrames could call it.
  EXPECT_THROW(TfmInputParams(nullptr, TParamControlsFrameClass(), &params), EAssertionFailed);
}

// Runs EditUnicodeText, answering its dialog with the text typed and OK or Cancel.
bool RunUnicodeEditor(QString& text, bool readOnly, const QString& typed, bool ok, QString* caption = nullptr) {
  // Has to be queued first because EditUnicodeText blocks until its dialog closes. The captured
  // references are valid as long as the timer fires during that call.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfmUnicodeTextEditor*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (caption) *caption = dialog->windowTitle();
    // A null string means leave the text alone; an empty but non-null one would clear the memo.
    // Qt's text widgets accept setPlainText even when read-only, so the read-only case does alter
    // what is shown.
    if (!typed.isNull()) dialog->memo->setPlainText(typed);
    (ok ? dialog->GetOkButton() : dialog->GetCancelButton())->click();
  });
  return EditUnicodeText(nullptr, GetCurrentLocalizer(), text, QString(), readOnly);
}

TEST(UnicodeTextEditorTest, OnlyAConfirmedChangeOfAnEditableTextCounts) {
  // Changed stands for two expectations: the function's result, and whether the caller's string is
  // replaced by Typed or keeps its old content.
  struct Case {
    const char* Name;
    bool ReadOnly;
    QString Typed;
    bool Ok;
    bool Changed;
  } cases[] = {
      {"changed and OK", false, QStringLiteral("Ελληνικά ✓"), true, true},
      {"unchanged and OK", false, QString(), true, false},
      {"changed and Cancel", false, QStringLiteral("other"), false, false},
      {"read-only", true, QStringLiteral("other"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QString text = QStringLiteral("日本語");
    QString caption;
    EXPECT_EQ(RunUnicodeEditor(text, c.ReadOnly, c.Typed, c.Ok, &caption), c.Changed);
    EXPECT_EQ(text, c.Changed ? c.Typed : QStringLiteral("日本語"));
    EXPECT_EQ(caption, u"Text editor");
  }
}

TEST(UnicodeTextEditorTest, WindowsLineBreaksOfAnUntouchedTextAreNoChange) {
  // Qt's text documents do not keep the \r of a \r\n pair: these 8 characters come back as 7.
  // Comparing the memo's text directly with the original would report a change nobody made.
  QString text = QStringLiteral("one\r\ntwo");
  EXPECT_FALSE(RunUnicodeEditor(text, false, QString(), true));
  EXPECT_EQ(text, u"one\r\ntwo");
  // A real change gives line breaks in the style of the original, the newly added third line
  // included.
  EXPECT_TRUE(RunUnicodeEditor(text, false, QStringLiteral("one\ntwo\nthree"), true));
  EXPECT_EQ(text, u"one\r\ntwo\r\nthree");
}

// A no-break space, a line separator and a tab are characters of the text, not layout: showing
// them must not turn them into a space or a line break.
TEST(UnicodeTextEditorTest, NoBreakSpacesAndLineSeparatorsOfAnUntouchedTextAreNoChange) {
  // Qt's toPlainText returns a plain space for U+00A0 and \n for U+2028, so an untouched text has
  // to be recognised in some other way than by comparing that result.
  const QString original = QStringLiteral("a\u00a0b\u2028c\td\r\ne");
  QString text = original;
  EXPECT_FALSE(RunUnicodeEditor(text, false, QString(), true));
  EXPECT_EQ(text, original);
}

// The input form's memo: a keystroke changes that place only; the rest of the text keeps its
// Windows line breaks and no-break spaces.
TEST(DataInputFormTest, TypingInTheMemoKeepsTheRestOfTheTextAsItWas) {
  // A data set in memory is enough here; no server takes part.
  TDataSet table;
  table.AddField(std::make_unique<TIntegerField>(QStringLiteral("id")));
  table.AddField(std::make_unique<TMemoField>(QStringLiteral("notes")));
  table.Open();
  table.Append();
  table.FieldByName(QStringLiteral("id"))->SetAsInteger(1);
  table.FieldByName(QStringLiteral("notes"))->SetAsString(QStringLiteral("one\r\ntwo\u00a0three\u2028four"));
  table.Post();
  TColumnInfoList infos;
  for (int i = 0; i < table.FieldCount(); ++i) infos.AddField(table.Fields(i)->Description(), false);
  TfmcxDataInputForm form(nullptr, GetCurrentLocalizer(), &infos, &table);
  form.AfterConstruction();
  // Editors are in field order, so index 1 is the notes column.
  auto* memo = qobject_cast<QPlainTextEdit*>(form.GetEditors()[1].Editor);
  ASSERT_NE(memo, nullptr);
  memo->moveCursor(QTextCursor::End);
  // Real key events at the end of the text, so the edit is a single inserted character;
  // setPlainText would replace the whole document and prove nothing about the rest.
  QTest::keyClicks(memo, QStringLiteral("!"));
  // One keystroke is enough to put the row into edit state, without leaving the memo.
  ASSERT_EQ(table.State(), dsEdit);
  form.show();
  QApplication::processEvents();
  form.grab().save(ScreenshotPath("data-input-form-memo-typed.png"));
  form.aPostExecute();
  EXPECT_EQ(table.FieldByName(QStringLiteral("notes"))->GetAsString(), u"one\r\ntwo\u00a0three\u2028four!");
}

}  // namespace

namespace {

// The input form's editors by column kind, over a work table.
TEST(DataInputFormTest, EditorsFollowTheColumnKindsAndTheRecordRules) {
  // One column per editor kind, first with no rows for the navigation rules, then with a single
  // row for the editors themselves.
  TDataSet table;
  table.AddField(std::make_unique<TIntegerField>(QStringLiteral("id")));
  table.AddField(std::make_unique<TStringField>(QStringLiteral("tags")));
  table.AddField(std::make_unique<TBooleanField>(QStringLiteral("active")));
  table.AddField(std::make_unique<TMemoField>(QStringLiteral("notes")));
  table.AddField(std::make_unique<TBlobField>(QStringLiteral("photo")));
  table.Open();
  TColumnInfoList infos;
  for (int i = 0; i < table.FieldCount(); ++i) infos.AddField(table.Fields(i)->Description(), false);
  // The column settings are made before a form exists, because the form chooses its editors from
  // them when it is built. The tags column is plain text, shown as a check list of the three
  // colours.
  TColumnInfo* tags = infos.GetItem(1);
  tags->EditorKind = cekCheckComboBox;
  tags->PickList = QStringList{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
  tags->Delimiter = QStringLiteral(",");
  infos.GetItem(0)->IsPrimaryKey = true;
  {
    // An empty dataset: neither Previous nor Next, Insert allowed.
    TfmcxDataInputForm form(nullptr, GetCurrentLocalizer(), &infos, &table);
    // This form lives in its own block, so it is gone before rows are added to the table.
    form.AfterConstruction();
    EXPECT_FALSE(form.aPrevious->isEnabled());
    EXPECT_FALSE(form.aNext->isEnabled());
    EXPECT_TRUE(form.aInsert->isEnabled());
  }
  table.Append();
  table.FieldByName(QStringLiteral("id"))->SetAsInteger(1);
  table.FieldByName(QStringLiteral("tags"))->SetAsString(QStringLiteral("green"));
  table.Post();
  // Makes the row current at the start of the table, which is why Previous is off below.
  table.First();
  TfmcxDataInputForm form(nullptr, GetCurrentLocalizer(), &infos, &table);
  form.AfterConstruction();
  EXPECT_FALSE(form.aPrevious->isEnabled());
  // The key column shows the grid's header picture beside its editor; the others none.
  auto* key = form.findChild<QLabel*>(QStringLiteral("imgid"));
  // The picture labels are found by object name: img followed by the field name.
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(key->pixmap().isNull());
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("imgtags")), nullptr);
  // A memo-shown BLOB gets the "Show editor" link, a binary one a BLOB box with a button.
  const auto& editors = form.GetEditors();
  ASSERT_EQ(editors.size(), size_t(5));
  EXPECT_NE(editors[3].Link, nullptr);
  EXPECT_EQ(editors[3].Link->text().contains(u"Show editor"), true);
  EXPECT_NE(qobject_cast<QPlainTextEdit*>(editors[3].Editor), nullptr);
  EXPECT_EQ(editors[4].Link, nullptr);
  EXPECT_NE(editors[4].Editor->findChild<QToolButton*>(), nullptr);
  EXPECT_NE(qobject_cast<QCheckBox*>(editors[2].Editor), nullptr);
  // Checking items of the check list sets the field to the checked ones.
  auto* combo = qobject_cast<QComboBox*>(editors[1].Editor);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), u"green");
  auto* model = static_cast<QStandardItemModel*>(combo->model());
  // Index 1 is green in the pick list; the field's text was split into checked items when the
  // record was shown.
  EXPECT_EQ(model->item(1)->checkState(), Qt::Checked);
  // Ticking blue writes to the field at once, without a Post: the checked items joined with the
  // delimiter give green,blue, and the unticked red adds nothing.
  model->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(table.State(), dsEdit);
  EXPECT_EQ(table.FieldByName(QStringLiteral("tags"))->GetAsString(), u"green,blue");
  // Typing in the memo edits the text column.
  qobject_cast<QPlainTextEdit*>(editors[3].Editor)->setPlainText(QStringLiteral("line one\nline two"));
  // Posts the memo text together with the earlier tick, so the tags value must survive the second
  // edit.
  form.aPostExecute();
  EXPECT_EQ(table.FieldByName(QStringLiteral("notes"))->GetAsString(), u"line one\nline two");
  EXPECT_EQ(table.FieldByName(QStringLiteral("tags"))->GetAsString(), u"green,blue");
}

}  // namespace
