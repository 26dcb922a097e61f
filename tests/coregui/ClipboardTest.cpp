/*
 * Exercises the clipboard wrapper against the system clipboard that Qt exposes, writing through
 * one side and reading through the other. Writes made inside an opening are held back until the
 * outermost Close, while a write outside one is published at once. The fixture fetches the shared
 * instance anew for each test and closes whatever openings a test leaves, so no held-back state
 * reaches the next. That fresh fetch matters because one test here deletes the shared instance,
 * which leaves older pointers dangling.
 */
#include "VGClipbrd.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Every test starts on an empty clipboard with no opening left over.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    clip = GetClipboard();
    ASSERT_EQ(clip->OpenCount(), 0);
  }
  void TearDown() override {
    while (clip->OpenCount() > 0) clip->Close();
  }
  TClipboard* clip = nullptr;
};

// Initialised before main runs, so the registration has to work without a QGuiApplication. The
// result doubles as the MIME name passed to QMimeData::data below.
const TClipboardFormat kRtf = RegisterClipboardFormat("Rich Text Format");

}  // namespace

TEST_F(Clipboard, TextRoundTripReachesTheSystemClipboard) {
  clip->SetWideText(QStringLiteral("Grüße, мир 😀"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Grüße, мир 😀"));
  EXPECT_EQ(clip->GetAsText(), QStringLiteral("Grüße, мир 😀"));
  EXPECT_TRUE(clip->HasFormat(CF_UNICODETEXT));

  // Setting the text past the wrapper shows that GetAsText follows the system clipboard and not a
  // copy of the wrapper's own last write.
  QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
  EXPECT_EQ(clip->GetAsText(), QStringLiteral("from elsewhere"));

  clip->SetAsText(QStringLiteral("ansi"));
  EXPECT_EQ(clip->GetAsText(), QStringLiteral("ansi"));
}

TEST_F(Clipboard, TextSavedToFileInTheEncoding) {
  QTemporaryDir dir;
  const QString path = dir.filePath("clip.txt");
  clip->SetWideText(QStringLiteral("\u00e9"));
  SaveClipboardTextToFile(path, teUTF16, true);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // FF FE is the byte-order mark, then U+00E9 follows low byte first as E9 00. The explicit length
  // 4 keeps the final zero byte, at which a plain C string would end.
  EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE\xE9\x00", 4));
  EXPECT_THROW(SaveClipboardTextToFile(dir.filePath("no/such/folder/x.txt"), teUTF8, false), EFileError);
}

TEST_F(Clipboard, EmptyClipboardAndEmptyText) {
  EXPECT_EQ(clip->GetAsText(), QString());
  EXPECT_FALSE(clip->HasFormat(CF_TEXT));

  // An empty text is still text on the clipboard.
  clip->SetAsText(QString());
  EXPECT_TRUE(clip->HasFormat(CF_TEXT));
  EXPECT_EQ(clip->GetAsText(), QString());
}

TEST_F(Clipboard, WritesWithinOneOpeningAllStay) {
  clip->Open();
  clip->SetWideText(QStringLiteral("plain"));
  clip->SetBuffer(kRtf, QByteArrayLiteral("{\\rtf1 plain}"));
  // Nothing reaches the system clipboard before the opening ends, but readers see it.
  EXPECT_TRUE(clip->HasFormat(kRtf));
  EXPECT_EQ(clip->GetAsText(), QStringLiteral("plain"));
  clip->Close();

  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("plain"));
  EXPECT_EQ(mime->data(kRtf), QByteArrayLiteral("{\\rtf1 plain}"));
}

TEST_F(Clipboard, WritesWithoutOuterOpeningReplaceEachOther) {
  clip->SetWideText(QStringLiteral("plain"));
  // With no opening around them, each setter replaces the whole contents, so the text is gone
  // although only RTF is written.
  clip->SetBuffer(kRtf, QByteArrayLiteral("{\\rtf1 x}"));
  EXPECT_TRUE(clip->HasFormat(kRtf));
  EXPECT_FALSE(clip->HasFormat(CF_TEXT));
  EXPECT_EQ(clip->GetAsText(), QString());
}

TEST_F(Clipboard, OpenCloseNestAndCloseWithoutOpenDoesNothing) {
  clip->Close();
  EXPECT_EQ(clip->OpenCount(), 0);
  clip->Open();
  clip->Open();
  clip->SetWideText(QStringLiteral("nested"));
  clip->Close();
  EXPECT_EQ(clip->OpenCount(), 1);
  // The inner Close takes the count from 2 to 1 and must publish nothing; only the step to 0 does.
  EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("nested"));
  clip->Close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("nested"));
}

TEST_F(Clipboard, ClearEmptiesTheClipboard) {
  clip->SetWideText(QStringLiteral("gone soon"));
  clip->Clear();
  EXPECT_FALSE(clip->HasFormat(CF_TEXT));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(Clipboard, PictureRoundTripAndInvalidFormat) {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  clip->Assign(image);
  EXPECT_TRUE(clip->HasFormat(CF_PICTURE));
  EXPECT_TRUE(clip->HasFormat(CF_BITMAP));

  QImage back;
  clip->AssignTo(back);
  EXPECT_EQ(back.size(), QSize(4, 3));
  EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));

  clip->SetWideText(QStringLiteral("no picture"));
  EXPECT_FALSE(clip->HasFormat(CF_PICTURE));
  try {
    clip->AssignTo(back);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid clipboard format"));
  }
  // The failed AssignTo must not leave an opening behind, or later writes would be held back.
  EXPECT_EQ(clip->OpenCount(), 0);
}

TEST_F(Clipboard, CannotOpenFromAnotherThread) {
  QString message;
  // Starts at -1, so a final 0 proves that the worker got as far as reading the count.
  int countSeen = -1;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      clip->Open();
    } catch (const EClipboardError& e) {
      message = e.Message();
    }
    countSeen = clip->OpenCount();
  }));
  worker->start();
  // Waiting for the thread to finish makes it safe to read message and countSeen here.
  worker->wait();
  EXPECT_EQ(message, QStringLiteral("Cannot open clipboard"));
  EXPECT_EQ(countSeen, 0);
}

TEST(ClipboardInstance, SharedInstanceAndOthers) {
  TClipboard* shared = GetClipboard();
  EXPECT_EQ(GetClipboard(), shared);
  // Another instance leaves the shared reference alone when it goes.
  { TClipboard other; }
  EXPECT_EQ(GetClipboard(), shared);
  // Freeing the shared instance clears the reference; the next call makes a new one.
  delete shared;
  TClipboard* fresh = GetClipboard();
  // The new pointer is not compared with the deleted one, since the allocator may hand out the
  // same address again.
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->OpenCount(), 0);
}

TEST(ClipboardFormats, RegisteredNames) {
  EXPECT_EQ(RegisterClipboardFormat("Rich Text Format"), QStringLiteral("text/rtf"));
  EXPECT_EQ(RegisterClipboardFormat("CF_DBAOBJECT"),
            QStringLiteral("application/x-qt-windows-mime;value=\"CF_DBAOBJECT\""));
}
