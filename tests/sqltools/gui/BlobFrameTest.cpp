// The BLOB frame and its views over a work table: loading a value from the current record,
// the views of NULL, text, pictures and PDF documents, edits that put the record into edit mode
// and reach the field byte for byte on post, cancel, the hex view's editing, and the BLOB editor
// window's field list, navigation and close rules.

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "SQLWindowSettings.h"
#include "SQLiteClassManager.h"
#include "Screenshots.h"
#include "fruBlob.h"
#include "fruHexEdit.h"
#include "fruHighlightMemo.h"
#include "fruMemo.h"
#include "fruPDFViewer.h"
#include "fruSetupBlobPresentation.h"
#include "fuBlobEdit.h"
#include "uDataSet.h"
#include "uRegistry.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Drives TfrmBlob, its editor window and a setup frame; the BLOB tests run against a table held by
// the BlobTable fixture. A typical test adds rows, binds a frame to one field, edits through a
// view or moves through the dataset, and reads the stored value back. Bytes go from the field to
// the frame's buffer and its views; an edit in a view puts the dataset into dsEdit, and a page
// change or Post brings the view's content back. The frame hooks into the dataset's events, so it
// has to be destroyed before the table.
QByteArray AllByteValues() {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  return bytes;
}

// Pads a small PNG to an exact byte count, which the size rounding test needs. A size below the
// encoded length is not cut to fit: the picture then comes back longer than asked.
QByteArray PngOfSize(int size) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QByteArray bytes = buffer.data();
  // Bytes after the end chunk do not change the picture.
  if (bytes.size() < size) bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

QByteArray OnePagePdf() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the painter and then the writer before the buffer is read, because the
    // PDF is complete only when painting has ended.
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Sans"), 40));
    painter.drawText(QRect(0, 0, 4000, 2000), Qt::AlignCenter, QStringLiteral("BLOB"));
  }
  return buffer.data();
}

// A work table with a key, a binary BLOB, a memo and a text column; rows as given.
class BlobTable : public ::testing::Test {
 protected:
  // The highlighter test expects registry names that begin with the field count, 4, and the editor
  // test expects two BLOB fields, data and notes. Adding a field here changes those results.
  void SetUp() override {
    Table.AddField(std::make_unique<TIntegerField>(QStringLiteral("id")));
    Table.AddField(std::make_unique<TBlobField>(QStringLiteral("data")));
    Table.AddField(std::make_unique<TMemoField>(QStringLiteral("notes")));
    Table.AddField(std::make_unique<TStringField>(QStringLiteral("name")));
    Table.Open();
  }
  // Post leaves the table on the new row, so tests that start from the first of several rows call
  // First before they make a frame. A QVariant() stores NULL, whereas an empty QByteArray stores
  // an empty value, and several tests depend on the difference.
  void AddRow(int id, const QVariant& data, const QVariant& notes = QVariant()) {
    Table.Append();
    Table.FieldByName(QStringLiteral("id"))->SetAsInteger(id);
    Table.FieldByName(QStringLiteral("data"))->SetAsVariant(data);
    Table.FieldByName(QStringLiteral("notes"))->SetAsVariant(notes);
    Table.Post();
  }
  // The caller owns the frame. As a local of the test body it goes before the fixture's Table,
  // which it is bound to.
  std::unique_ptr<TfrmBlob> MakeFrame(const QString& field = QStringLiteral("data")) {
    std::unique_ptr<TfrmBlob> frame(CreateFrame<TfrmBlob>(nullptr));
    frame->resize(640, 420);
    frame->SetDataSet(&Table);
    frame->SetFieldName(field);
    return frame;
  }
  // Moves the table to the row, counted from 1, so a frame bound to it follows and shows that row
  // afterwards.
  QVariant Stored(int row, const char* field = "data") {
    Table.SetRecNo(row);
    return Table.FieldByName(QString::fromLatin1(field))->Value();
  }
  TDataSet Table;
};

TEST_F(BlobTable, ANullValueShowsEmptyViewsAndOnlyTheHtmlPageCanSave) {
  AddRow(1, QVariant());
  auto frame = MakeFrame();
  EXPECT_TRUE(frame->GetBuffer().isEmpty());
  EXPECT_EQ(frame->GetImageStatus(0), u"(Format: Empty)");
  EXPECT_EQ(frame->GetImageStatus(1), u"Size: 0 K");
  for (int page = 0; page < TfrmBlob::kPageCount; ++page) {
    frame->SetActivePage(page);
    // The enabled state belongs to the page last refreshed, so it is brought up to date after each
    // page change.
    frame->UpdateActions();
    EXPECT_EQ(frame->aSave->isEnabled(), page == bvkHTML) << "page " << page;
  }
  EXPECT_FALSE(frame->aClear->isEnabled());
  EXPECT_TRUE(frame->aLoad->isEnabled());
  // SetReadOnly has to refresh the actions itself: aLoad is checked without another UpdateActions
  // call.
  frame->SetReadOnly(true);
  EXPECT_FALSE(frame->aLoad->isEnabled());
  EXPECT_FALSE(frame->aImageCut->isVisible());
}

TEST_F(BlobTable, ThePictureSizeCountsStartedKilobytes) {
  // The sizes sit on both sides of the step: 1024 bytes show as 2 K and 1023 as 1 K, as size /
  // 1024 + 1 gives. Plain rounding up would show 1 K for both.
  AddRow(1, PngOfSize(1024));
  AddRow(2, PngOfSize(1023));
  AddRow(3, QByteArray("no picture at all"));
  Table.First();
  auto frame = MakeFrame();
  frame->SetActivePage(bvkImage);
  EXPECT_EQ(frame->GetImageStatus(0), u"Format: PNG");
  EXPECT_EQ(frame->GetImageStatus(1), u"Size: 2 K");
  EXPECT_FALSE(frame->GetImage()->pixmap().isNull());
  Table.Next();
  EXPECT_EQ(frame->GetImageStatus(1), u"Size: 1 K");
  // Bytes that are no picture leave the view empty, and nothing is saved from it.
  Table.Next();
  // By the same count these 17 bytes would be 1 K; 0 K shows that bytes are counted only when they
  // form a picture.
  EXPECT_EQ(frame->GetImageStatus(1), u"Size: 0 K");
  EXPECT_TRUE(frame->GetImage()->pixmap().isNull());
  frame->UpdateActions();
  EXPECT_FALSE(frame->aSave->isEnabled());
}

TEST_F(BlobTable, TheHexViewSharesTheFieldsBytesAndAnEditReachesTheFieldExactly) {
  AddRow(1, AllByteValues());
  auto frame = MakeFrame();
  // QByteArray is implicitly shared, so equal data pointers mean one block of memory. A detach
  // anywhere between the field, the buffer and the hex view would give another address.
  const QVariant& value = Table.FieldByName(QStringLiteral("data"))->ValueRef();
  // No copy is made to show the value.
  EXPECT_EQ(frame->GetBuffer().constData(), value.toByteArray().constData());
  EXPECT_EQ(frame->GetHexEditor()->SaveToBuffer().constData(), value.toByteArray().constData());
  EXPECT_EQ(frame->GetHexEditor()->StatusText(2), u"Overwrite");
  TKHexEditor* hex = frame->GetHexEditor()->kheHexEditor;
  hex->SetCaretAddress(0x41);
  // The panel shows row and column with 16 bytes to a row: 0x41 is 65, which is 4 * 16 + 1.
  EXPECT_EQ(frame->GetHexEditor()->StatusText(0), u" 4: 1");
  // Two digits fill one byte, the high half first and in either letter case, so f and E turn 0x41
  // into 0xFE. A character that is no hex digit returns false and changes nothing.
  ASSERT_TRUE(hex->TypeDigit(QLatin1Char('f')));
  ASSERT_TRUE(hex->TypeDigit(QLatin1Char('E')));
  EXPECT_FALSE(hex->TypeDigit(QLatin1Char('g')));
  EXPECT_EQ(Table.State(), dsEdit);
  EXPECT_EQ(frame->GetHexEditor()->StatusText(1), u"Modified");
  Table.Post();
  QByteArray expected = AllByteValues();
  expected[0x41] = char(0xFE);
  // The whole value is compared, so a shifted or damaged neighbour of the edited byte would show
  // as well.
  EXPECT_EQ(Stored(1).toByteArray(), expected);
  // After the post the frame shows what was stored.
  EXPECT_EQ(frame->GetBuffer(), expected);
  EXPECT_FALSE(frame->GetHexEditor()->IsModified());
}

// Focus entering the hex view shows "(No Data)" at once; the status brought up to date right
// after puts back the mode of a view that has data (a mouse passing over changes nothing).
TEST_F(BlobTable, EnteringTheHexViewShowsNoDataUntilTheStatusIsRefreshed) {
  AddRow(1, QByteArray::fromHex("0102"));
  AddRow(2, QVariant());
  Table.First();
  auto frame = MakeFrame();
  TfrmHexEditor* hex = frame->GetHexEditor();
  // The labels themselves are read instead of StatusText, since the test is about the moment at
  // which they change.
  const QList<QLabel*> panels = hex->StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(panels.size(), 3);
  const auto enter = [&] {
    // Sending the event straight to the editor avoids the need for a shown and active window.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(hex->kheHexEditor, &focus);
  };
  QEvent hover(QEvent::Enter);
  QApplication::sendEvent(hex, &hover);
  EXPECT_EQ(panels[2]->text(), u"Overwrite");
  // The cases build on each other in one frame: the first stays on the row with data, the second
  // moves to the NULL row, and the third stays there and turns read-only. The last therefore also
  // shows that Read-Only takes precedence over missing data.
  const struct {
    bool Next;
    bool ReadOnly;
    const char16_t* After;
  } cases[] = {{false, false, u"Overwrite"}, {true, false, u"(No Data)"}, {false, true, u"Read-Only"}};
  for (const auto& c : cases) {
    if (c.Next) Table.Next();
    frame->SetReadOnly(c.ReadOnly);
    enter();
    EXPECT_EQ(panels[2]->text(), u"(No Data)");
    // The refresh is queued, so the mode comes back only after a pass of the event loop.
    QApplication::processEvents();
    EXPECT_EQ(panels[2]->text(), QString::fromUtf16(c.After));
  }
}

// The text view's highlighter is kept per field (the value named by the dataset's field count and
// the field's name) in the application's settings, read back when the field is shown again, also
// by another frame.
TEST_F(BlobTable, TheTextViewsHighlighterIsKeptPerFieldInTheSettings) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QByteArray formerConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const auto restoreConfig = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", formerConfig); });
  // The application's settings as the program has them (they need a current class manager).
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TSQLiteClassManager::ClassRef());
  SetCurrentClassManager(manager.get());
  // Locals are destroyed in reverse order, and the order matters here: the frame and the settings
  // scope go first, then the current class manager is cleared, then the manager itself is
  // destroyed. The environment variable is restored after that, and the temporary folder is
  // removed last.
  const auto noManager = qScopeGuard([] { SetCurrentClassManager(nullptr); });
  TSQLWindowSettingsScope settings;
  AddRow(1, QByteArray("x"), QStringLiteral("text"));
  {
    auto frame = MakeFrame();
    TfrmHighlightMemo* text = frame->GetTextFrame();
    EXPECT_EQ(text->GetHighlighter(), TfrmBlob::kDefaultHighlighter);
    // Two different choices, 3 for data and 5 for notes, make a mix-up between the fields visible
    // when the frame switches back and forth.
    text->cbHighlighters->setCurrentIndex(3);
    frame->SetFieldName(QStringLiteral("notes"));
    // No choice has been stored for notes yet, so the default must return instead of the 3 just
    // chosen for data.
    EXPECT_EQ(text->GetHighlighter(), TfrmBlob::kDefaultHighlighter);
    text->cbHighlighters->setCurrentIndex(5);
    frame->SetFieldName(QStringLiteral("data"));
    EXPECT_EQ(text->GetHighlighter(), 3);
    frame->SetFieldName(QStringLiteral("notes"));
    EXPECT_EQ(text->GetHighlighter(), 5);
  }
  // The first frame is gone by now, so the 3 can come only from the settings.
  auto again = MakeFrame(QStringLiteral("data"));
  EXPECT_EQ(again->GetTextFrame()->GetHighlighter(), 3);
  const QString key = TfrmBlob::HighlightersKey();
  EXPECT_TRUE(key.endsWith(u"\\Tools\\Blob\\Highlighters")) << key.toStdString();
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(key));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("4notes")), 5);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("4data")), 3);
  // The registry file lies in the test's configuration folder, not the user's.
  EXPECT_FALSE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BlobTable, HexEditingInsertsDeletesAndUndoes) {
  AddRow(1, QByteArray::fromHex("00112233"));
  auto frame = MakeFrame();
  TKHexEditor* hex = frame->GetHexEditor()->kheHexEditor;
  hex->SetInsertMode(true);
  EXPECT_EQ(frame->GetHexEditor()->StatusText(2), u"Insert");
  hex->SetCaretAddress(2);
  // In insert mode the pair of digits adds one byte, not two: ab goes in front of 22 and the rest
  // moves up.
  hex->TypeDigit(QLatin1Char('a'));
  hex->TypeDigit(QLatin1Char('b'));
  EXPECT_EQ(hex->Data().toHex(), "0011ab2233");
  hex->SetCaretAddress(0);
  // Nothing is selected, so the byte at the caret is deleted, here the leading 00. Undo then
  // brings back that byte and keeps the ab inserted before it.
  hex->DeleteSelection();
  EXPECT_EQ(hex->Data().toHex(), "11ab2233");
  hex->Undo();
  EXPECT_EQ(hex->Data().toHex(), "0011ab2233");
  hex->SelectAll();
  hex->DeleteSelection();
  EXPECT_TRUE(hex->IsEmpty());
  EXPECT_EQ(frame->GetHexEditor()->StatusText(2), u"(No Data)");
  EXPECT_EQ(frame->GetHexEditor()->StatusText(0), u" 0: 0");
  // Emptied in the hex view: stored as empty bytes, not as NULL.
  Table.Post();
  EXPECT_FALSE(Stored(1).isNull());
  EXPECT_TRUE(Stored(1).toByteArray().isEmpty());
  frame->GetHexEditor()->SetReadOnly(true);
  EXPECT_EQ(frame->GetHexEditor()->StatusText(2), u"Read-Only");
}

TEST_F(BlobTable, AnUntouchedValueIsNotRewrittenAndClearMakesItNull) {
  // QByteArray("") is empty but not null, the counterpart of the QVariant() used elsewhere for
  // NULL.
  AddRow(1, QByteArray(""));
  AddRow(2, QByteArray("abc"));
  Table.First();
  auto frame = MakeFrame();
  // An empty value posted with another column's change stays empty (not NULL).
  Table.Edit();
  // Only another column changes, yet the frame sees the post as well. Writing back an unmodified
  // view could turn the empty value into NULL.
  Table.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("x"));
  Table.Post();
  EXPECT_FALSE(Stored(1).isNull());
  Table.Next();
  frame->UpdateActions();
  ASSERT_TRUE(frame->aClear->isEnabled());
  // Clear stores NULL, unlike deleting all bytes in the hex view, which stores an empty value.
  frame->aClear->trigger();
  EXPECT_EQ(Table.State(), dsEdit);
  Table.Post();
  EXPECT_TRUE(Stored(2).isNull());
}

TEST_F(BlobTable, AnEditedTextShowsItsBytesInHexAndReachesTheMemoField) {
  AddRow(1, QByteArray("bytes"), QStringLiteral("Grüße"));
  auto frame = MakeFrame(QStringLiteral("notes"));
  frame->SetActivePage(bvkText);
  TfrmMemo* memo = frame->GetTextFrame()->GetMemo();
  EXPECT_EQ(memo->GetText(), u"Grüße");
  memo->SetText(QStringLiteral("Grüße, Welt"));
  // Marks the text as changed, in place of a user's typing.
  memo->GetTextEdit()->SetModified(true);
  // Leaving the text page hands its text to the hex page as UTF-8, so ü appears there as C3 BC and
  // ß as C3 9F, before anything has been posted.
  frame->SetActivePage(bvkHex);
  EXPECT_EQ(frame->GetHexEditor()->SaveToBuffer(), QStringLiteral("Grüße, Welt").toUtf8());
  Table.Post();
  EXPECT_EQ(Stored(1, "notes").toString(), u"Grüße, Welt");
}

TEST_F(BlobTable, BytesThatAreNoUtf8ComeBackUnchangedFromTheTextView) {
  // E9 followed by a space is not valid UTF-8, and FF cannot occur in it, so the view shows one
  // character per byte. On the way back é must again be the single byte E9; written as UTF-8 it
  // would become C3 A9.
  QByteArray latin("caf\xe9 \xff");
  AddRow(1, latin);
  auto frame = MakeFrame();
  frame->SetActivePage(bvkText);
  TfrmMemo* memo = frame->GetTextFrame()->GetMemo();
  EXPECT_EQ(memo->GetText(), QString::fromLatin1(latin));
  memo->SetText(memo->GetText() + QStringLiteral("!"));
  memo->GetTextEdit()->SetModified(true);
  Table.Post();
  EXPECT_EQ(Stored(1).toByteArray(), latin + "!");
}

TEST_F(BlobTable, CancellingEmptiesTheBufferAndTheNextChangeReloads) {
  AddRow(1, QByteArray("first"));
  AddRow(2, QByteArray("second"));
  Table.First();
  auto frame = MakeFrame();
  // A single digit is enough to start the edit, even though the byte is only half typed.
  frame->GetHexEditor()->kheHexEditor->TypeDigit(QLatin1Char('0'));
  ASSERT_EQ(Table.State(), dsEdit);
  Table.Cancel();
  // Right after the cancel the frame shows the stored value again, with no need to move to another
  // row.
  EXPECT_EQ(frame->GetBuffer(), QByteArray("first"));
  EXPECT_EQ(Stored(1).toByteArray(), QByteArray("first"));
  Table.Next();
  EXPECT_EQ(frame->GetBuffer(), QByteArray("second"));
  EXPECT_EQ(frame->GetHexEditor()->SaveToBuffer(), QByteArray("second"));
}

TEST_F(BlobTable, ANewRecordStartsEmptyAndTakesOnlyWhatWasTyped) {
  AddRow(1, QByteArray("first"));
  auto frame = MakeFrame();
  Table.Append();
  // The table stood on a row with data, so bytes left over from it would show up here.
  EXPECT_TRUE(frame->GetBuffer().isEmpty());
  EXPECT_TRUE(frame->GetHexEditor()->IsEmpty());
  Table.FieldByName(QStringLiteral("id"))->SetAsInteger(2);
  Table.Post();
  // No view was touched in this record, so the post leaves the field NULL and stores neither an
  // empty value nor the bytes of the row before.
  EXPECT_TRUE(Stored(2).isNull());
  Table.Append();
  Table.FieldByName(QStringLiteral("id"))->SetAsInteger(3);
  frame->GetHexEditor()->kheHexEditor->WriteBytes(QByteArray("new"));
  Table.Post();
  EXPECT_EQ(Stored(3).toByteArray(), QByteArray("new"));
  EXPECT_EQ(Stored(1).toByteArray(), QByteArray("first"));
}

TEST_F(BlobTable, TheFrameGivesTheDatasetItsHandlersBack) {
  int posted = 0;
  // Set before a frame exists, so the frame has to keep this handler, call it from its own and put
  // it back at the end.
  Table.BeforePost = [&](TDataSet*) { ++posted; };
  AddRow(1, QByteArray("x"));
  {
    auto frame = MakeFrame();
    Table.Edit();
    Table.Post();
    // The first count comes from AddRow, the second from a post that went through the frame's
    // handler.
    EXPECT_EQ(posted, 2);
  }
  ASSERT_TRUE(Table.BeforePost);
  Table.Edit();
  Table.Post();
  EXPECT_EQ(posted, 3);
  // This event had no handler before the frame was made. One left behind would call into a
  // destroyed frame.
  EXPECT_FALSE(Table.AfterScroll);
}

TEST_F(BlobTable, ThePdfPageRendersADocumentAndRefusesOtherBytes) {
  AddRow(1, OnePagePdf());
  // The header is right but no document follows, so checking only the first bytes would wrongly
  // accept it.
  AddRow(2, QByteArray("%PDF-1.4 but broken"));
  AddRow(3, QByteArray("plain text"));
  Table.First();
  auto frame = MakeFrame();
  frame->SetActivePage(bvkPDF);
  TfrmPDFViewer* pdf = frame->GetPDFViewer();
  ASSERT_FALSE(pdf->IsNotPDF());
  EXPECT_EQ(pdf->PageCount(), 1);
  // The frame has not been shown yet; isVisibleTo tells whether the panel would be visible once it
  // is.
  EXPECT_FALSE(pdf->pnlNonValidPDF->isVisibleTo(frame.get()));
  frame->UpdateActions();
  EXPECT_TRUE(frame->aSave->isEnabled());
  frame->show();
  // The pages are rendered on a worker thread: wait for the text to appear.
  int dark = 0;
  QElapsedTimer waited;
  waited.start();
  // Looks every 50 ms, for 10 seconds at most. Every second pixel is sampled in both directions,
  // and more than 20 samples with a gray value below 128 count as the drawn text.
  while (dark <= 20 && waited.elapsed() < 10000) {
    QTest::qWait(50);
    const QImage view = pdf->GetView()->viewport()->grab().toImage();
    dark = 0;
    for (int y = 0; y < view.height(); y += 2)
      for (int x = 0; x < view.width(); x += 2) dark += qGray(view.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 20);
  frame->grab().save(ScreenshotPath("blob-frame-pdf.png"));
  // A PDF saved from the page is the value byte for byte.
  QTemporaryDir dir;
  frame->SaveToFile(dir.filePath(QStringLiteral("out.pdf")));
  QFile saved(dir.filePath(QStringLiteral("out.pdf")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), OnePagePdf().size() > 0 ? Stored(1).toByteArray() : QByteArray());
  for (int row : {2, 3}) {
    Table.SetRecNo(row);
    EXPECT_TRUE(pdf->IsNotPDF()) << row;
    EXPECT_TRUE(pdf->pnlNonValidPDF->isVisibleTo(frame.get()));
    EXPECT_EQ(pdf->laNotPDF->text(), u"Not a PDF");
    frame->UpdateActions();
    EXPECT_FALSE(frame->aSave->isEnabled());
  }
  // Destroyed here and not at the end of the scope, so that the deletes it queues can be carried
  // out while the test still runs.
  frame.reset();
  // The renderer's worker objects go with deferred deletes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Such a value takes back only characters of one byte: one beyond is refused where it would be
// stored (another view, the post, a file), never written as "?", and the text stays for a fix.
TEST_F(BlobTable, ACharacterTheSingleByteValueCannotHoldIsRefusedNotReplaced) {
  QByteArray latin("caf\xe9 \xff");
  AddRow(1, latin);
  auto frame = MakeFrame();
  frame->SetActivePage(bvkText);
  TfrmMemo* memo = frame->GetTextFrame()->GetMemo();
  memo->SetText(memo->GetText() + QString::fromUtf8(" \u20ac"));
  memo->GetTextEdit()->SetModified(true);
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("kept.txt"));
  {
    // Content already in the file shows that the refusal comes before the target is touched;
    // opening it for writing first would have emptied it.
    QFile earlier(out);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  EXPECT_THROW(frame->SaveToFile(out), EConvertError);
  QFile kept(out);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
  try {
    frame->SetActivePage(bvkHex);
    ADD_FAILURE() << "the page changed";
  } catch (const EConvertError& e) {
    // Positions count from 1: the value has six characters, the added space is the seventh and the
    // euro sign the eighth.
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("\"\u20ac\" at position 8")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(frame->GetActivePage(), bvkText);
  // The frame's page and the tab widget's index are set separately and must still agree after the
  // refused change.
  EXPECT_EQ(frame->findChild<QTabWidget*>(QStringLiteral("pcBlob"))->currentIndex(), int(bvkText));
  // A tab the user picks shows the message and stays on the text.
  int messages = 0;
  SetMessageFormHook([&](QWidget*) { ++messages; });
  // The message box is modal and blocks the call that opened it. The timer runs inside the box's
  // own event loop and closes it, so it has to be started before the tab is changed.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  closer.start();
  // Changed through the tab widget, the error ends in a message box; changed through SetActivePage
  // above, it reached the caller as an exception.
  frame->findChild<QTabWidget*>(QStringLiteral("pcBlob"))->setCurrentIndex(bvkHex);
  closer.stop();
  SetMessageFormHook(nullptr);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(frame->GetActivePage(), bvkText);
  EXPECT_EQ(frame->findChild<QTabWidget*>(QStringLiteral("pcBlob"))->currentIndex(), int(bvkText));
  // The post refuses the text too, and after the cancel the six original bytes are still stored.
  EXPECT_THROW(Table.Post(), EConvertError);
  Table.Cancel();
  EXPECT_EQ(Stored(1).toByteArray(), latin);
}

TEST_F(BlobTable, LoadingAFileReplacesTheValueAndSavingWritesItBack) {
  AddRow(1, QByteArray("old"));
  auto frame = MakeFrame();
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.bin"));
  QFile file(in);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AllByteValues());
  // Closing writes out what QFile still holds in its buffer, so that the load finds the complete
  // file.
  file.close();
  frame->LoadFromFile(in);
  EXPECT_EQ(Table.State(), dsEdit);
  // This load fails in the middle of the edit. The post that follows shows that the bytes loaded
  // before it were kept.
  EXPECT_THROW(frame->LoadFromFile(dir.filePath(QStringLiteral("missing.bin"))), EFileError);
  Table.Post();
  EXPECT_EQ(Stored(1).toByteArray(), AllByteValues());
  const QString out = dir.filePath(QStringLiteral("out.bin"));
  frame->SaveToFile(out);
  QFile back(out);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), AllByteValues());
  EXPECT_TRUE(frame->GetLoadFilter(bvkImage).startsWith(u"Images (*.bmp, *.wmf"));
  EXPECT_EQ(frame->GetLoadFilter(bvkHex), u"All files (*.*)|*.*");
}

// A file loaded into a text field becomes text by one rule, whichever view is showing: its
// byte-order mark names the encoding (the mark is no part of the text), else UTF-8 when the bytes
// are UTF-8, else one character per byte. No byte turns into a replacement character.
TEST_F(BlobTable, AFileLoadedIntoATextFieldIsReadByItsMarkOrAsUtf8OrOneCharacterPerByte) {
  const QString text = QStringLiteral("Grüße \u20ac\n\u00e9");
  // The UTF-16 case copies the string's memory behind the FF FE mark, so it relies on a
  // little-endian machine; size() counts 16-bit units, hence the factor of two. The expected text
  // for the empty file is an empty string, not a null one.
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Expected;
  } cases[] = {
      {"latin1", QByteArray("caf\xe9 \xff"), QString::fromLatin1("caf\xe9 \xff")},
      {"utf8", text.toUtf8(), text},
      {"utf8-bom", QByteArray("\xef\xbb\xbf") + text.toUtf8(), text},
      {"empty", QByteArray(), QLatin1String("")},
      {"utf16le-bom",
       QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
       text},
  };
  QTemporaryDir dir;
  int row = 0;
  for (int page : {int(bvkHex), int(bvkText)})
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 on page %2").arg(QLatin1String(c.Name)).arg(page).toStdString());
      // The field starts with a text of its own, so a load that did nothing would fail in each
      // case, the empty file included.
      AddRow(++row, QVariant(), QStringLiteral("old"));
      auto frame = MakeFrame(QStringLiteral("notes"));
      frame->SetActivePage(page);
      const QString in = dir.filePath(QLatin1String(c.Name));
      QFile file(in);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Bytes);
      file.close();
      frame->LoadFromFile(in);
      // The five cases on the hex page take rows 1 to 5, so row 7 is the second case on the text
      // page, utf8. Adding or reordering cases moves the screenshot to another one.
      if (page == bvkText && row == 7) frame->grab().save(ScreenshotPath("blob-frame-text-utf8-file.png"));
      Table.Post();
      EXPECT_EQ(Stored(row, "notes").toString(), c.Expected);
      EXPECT_FALSE(Stored(row, "notes").isNull());
    }
  // Binary: an empty file is an empty value, not NULL.
  AddRow(++row, QVariant());
  auto frame = MakeFrame();
  // Reads the file that the case named empty wrote in the loop above, so renaming that case breaks
  // this part.
  const QString empty = dir.filePath(QStringLiteral("empty"));
  frame->LoadFromFile(empty);
  Table.Post();
  EXPECT_FALSE(Stored(row).isNull());
  EXPECT_EQ(Stored(row).toByteArray(), QByteArray());
}

TEST_F(BlobTable, AReadOnlyFrameNeverStartsAnEdit) {
  AddRow(1, QByteArray("abc"));
  auto frame = MakeFrame();
  frame->SetReadOnly(true);
  // The refused digit returns false, and the dataset must not have been put into edit mode on the
  // way.
  EXPECT_FALSE(frame->GetHexEditor()->kheHexEditor->TypeDigit(QLatin1Char('1')));
  EXPECT_EQ(Table.State(), dsBrowse);
  EXPECT_FALSE(frame->aClear->isEnabled());
}

// ---- the BLOB editor window

TEST_F(BlobTable, TheEditorListsTheBlobFieldsAndWritesTheViewWhenAnotherIsChosen) {
  AddRow(1, QByteArray("bin"), QStringLiteral("memo"));
  // The fifth argument decides whether the window may close during an edit: false here, true in
  // the test that walks the rows.
  TfmBlobEdit form(nullptr, bvkHex, 7, nullptr, false, false, QStringLiteral("data"), &Table);
  form.AfterConstruction();
  ASSERT_EQ(form.cbField->count(), 2);
  EXPECT_EQ(form.cbField->itemText(0), u"data");
  EXPECT_EQ(form.cbField->itemText(1), u"notes");
  EXPECT_EQ(form.cbField->currentIndex(), 0);
  EXPECT_EQ(form.GetActiveHelpContext(), 40011);
  EXPECT_FALSE(form.aPost->isEnabled());
  EXPECT_TRUE(form.aCloseBlob->isEnabled());
  form.GetBlobFrame()->GetHexEditor()->kheHexEditor->TypeDigit(QLatin1Char('f'));
  form.GetBlobFrame()->GetHexEditor()->kheHexEditor->TypeDigit(QLatin1Char('e'));
  form.UpdateActions();
  EXPECT_TRUE(form.aPost->isEnabled());
  // Without close-while-editing the window stays open until Post or Cancel.
  EXPECT_FALSE(form.aCloseBlob->isEnabled());
  // Choosing another field writes the view's bytes into the old one but does not post the record:
  // the two digits replaced b, giving FE followed by in. The record is still being edited, which
  // is why the cancel can bring back bin.
  form.cbField->setCurrentIndex(1);
  EXPECT_EQ(form.GetBlobFrame()->GetFieldName(), u"notes");
  EXPECT_EQ(Table.FieldByName(QStringLiteral("data"))->GetAsBytes(), QByteArray("\xFEin"));
  form.aCancelExecute();
  EXPECT_EQ(Table.State(), dsBrowse);
  EXPECT_EQ(Stored(1).toByteArray(), QByteArray("bin"));
  EXPECT_TRUE(form.aCloseBlob->isEnabled());
}

TEST_F(BlobTable, TheEditorWalksTheRowsAndPostsTheView) {
  AddRow(1, QByteArray("one"));
  AddRow(2, QByteArray("two"));
  Table.First();
  TfmBlobEdit form(nullptr, -1, 7, nullptr, true, false, QStringLiteral("data"), &Table);
  form.AfterConstruction();
  // The table stands on the first of two rows, so only Next is possible; after one step it is the
  // other way round.
  EXPECT_FALSE(form.aPrevious->isEnabled());
  EXPECT_TRUE(form.aNext->isEnabled());
  form.aNextExecute();
  EXPECT_EQ(Table.RecNo(), 2);
  EXPECT_EQ(form.GetBlobFrame()->GetBuffer(), QByteArray("two"));
  EXPECT_TRUE(form.aPrevious->isEnabled());
  EXPECT_FALSE(form.aNext->isEnabled());
  TKHexEditor* hex = form.GetBlobFrame()->GetHexEditor()->kheHexEditor;
  // Address 3 is one past the last byte of two, so the written byte is appended even though the
  // view is not in insert mode.
  hex->SetCaretAddress(3);
  hex->WriteBytes(QByteArray("!"));
  form.UpdateActions();
  // With close-while-editing the window may close while editing.
  EXPECT_TRUE(form.aCloseBlob->isEnabled());
  // Takes the bytes out of the hex view before posting, so nothing has to leave the view first.
  form.aPostExecute();
  EXPECT_EQ(Stored(2).toByteArray(), QByteArray("two!"));
  form.resize(720, 520);
  form.show();
  // Lets the window lay itself out and paint before it is grabbed.
  QApplication::processEvents();
  form.grab().save(ScreenshotPath("blob-editor.png"));
}

TEST_F(BlobTable, TheEditorOfADatasetWithoutBlobsHasAnEmptyFieldList) {
  TDataSet plain;
  plain.AddField(std::make_unique<TIntegerField>(QStringLiteral("id")));
  plain.Open();
  // Declared after the dataset, so the form is destroyed first.
  TfmBlobEdit form(nullptr, -1, 7, nullptr, true, false, QString(), &plain);
  form.AfterConstruction();
  EXPECT_EQ(form.cbField->count(), 0);
  EXPECT_TRUE(form.GetBlobFrame()->GetBuffer().isEmpty());
}

// ---- the inline-image setup frame

TEST(SetupBlobPresentationTest, TheFitControlsFollowTheInlineChoice) {
  TfrmSetupBlobPresentation frame(nullptr, QStringLiteral("photo"), GetCurrentLocalizer());
  EXPECT_FALSE(frame.IsInlineImage());
  EXPECT_FALSE(frame.gbImageFit->isEnabled());
  EXPECT_FALSE(frame.seRowHeight->isEnabled());
  EXPECT_EQ(frame.GetRowHeight(), 70);
  EXPECT_EQ(frame.GetFitMode(), 0);
  // Goes through the radio button as a user would; SetInlineImage is tried further down and must
  // move the button in turn.
  frame.rbDisplayAsInlineImage->setChecked(true);
  EXPECT_TRUE(frame.IsInlineImage());
  EXPECT_TRUE(frame.gbImageFit->isEnabled());
  EXPECT_TRUE(frame.laRowHeight->isEnabled());
  // The mode starts at 0, so in this order each step is a real change and the last one returns to
  // the start.
  for (int mode : {1, 2, 3, 0}) {
    frame.SetFitMode(mode);
    EXPECT_EQ(frame.GetFitMode(), mode);
  }
  // The valid modes are 0 to 3; the first value beyond them raises an assertion.
  EXPECT_THROW(frame.SetFitMode(4), EAssertionFailed);
  frame.SetInlineImage(false);
  EXPECT_TRUE(frame.rbDisplayAsBinaryBlob->isChecked());
  EXPECT_FALSE(frame.gbImageFit->isEnabled());
  frame.SetInlineImage(true);
  frame.resize(frame.sizeHint().expandedTo(QSize(460, 0)));
  frame.show();
  QApplication::processEvents();
  frame.grab().save(ScreenshotPath("setup-blob-presentation.png"));
}

}  // namespace

// ---- the windows as the form manager opens them

namespace {

// Runs the action on the modal window of the class once it shows.
template <typename T>
void WhenShown(std::function<void(T*)> action) {
  // The timer fires in the next event loop, which is the one the modal window runs, so this must
  // be called before the window is opened. If the active modal window is of another class the
  // action is skipped silently; callers therefore set a flag inside the action and check it
  // afterwards.
  QTimer::singleShot(0, [action] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) action(window);
  });
}

// WindowMaker finds the editor by its class name, so it has to be registered before each test, and
// it is removed afterwards to leave nothing for other tests.
class RegisteredBlobWindows : public BlobTable {
 protected:
  void SetUp() override {
    // The override hides the base version, which has to be called for the table to get its fields
    // and be opened.
    BlobTable::SetUp();
    RegisterBlobEditWindow();
  }
  void TearDown() override { UnregisterBlobEditWindow(); }
};

TEST_F(RegisteredBlobWindows, TheFormManagersBlobEditorPostsWhatTheUserTyped) {
  AddRow(1, QByteArray("abc"));
  bool shown = false;
  WhenShown<TfmBlobEdit>([&](TfmBlobEdit* form) {
    shown = true;
    form->GetBlobFrame()->GetHexEditor()->kheHexEditor->WriteBytes(QByteArray("X"));
    form->buPost->click();
    // Closing ends the modal loop and lets the maker return; without it the test would hang.
    form->buClose->click();
  });
  const auto maker = WindowMaker<TDBAFormManager::TBlobEditorMaker>(QStringLiteral("TfmBlobEdit"), QString());
  EXPECT_TRUE(maker(nullptr, &Table, QStringLiteral("data")));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Stored(1).toByteArray(), QByteArray("Xbc"));
  // A dataset that cannot be modified opens a read-only editor.
  Table.SetReadOnly(true);
  bool readOnly = false;
  WhenShown<TfmBlobEdit>([&](TfmBlobEdit* form) {
    // The maker is given no read-only flag, so the editor has to take it from the dataset.
    readOnly = form->GetBlobFrame()->GetReadOnly();
    form->buClose->click();
  });
  EXPECT_TRUE(maker(nullptr, &Table, QStringLiteral("data")));
  EXPECT_TRUE(readOnly);
}

}  // namespace
