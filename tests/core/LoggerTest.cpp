/*
 * Checks the loggers by their results: the exact bytes a TStreamLogger leaves on disk, the
 * exceptions it raises, and the size the null logger's writer reports. The tests that read a log
 * back keep the logger in an inner block, so it is destroyed before ReadBytes opens the file. Each
 * test that writes a real file uses its own temporary folder.
 */
#include "Logger.h"
#include "uException.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields an empty array, the same as an empty file. Without the Text
// flag, Qt leaves the CRLF pairs as they are.
QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kStars(80, '*');

TEST(LoggerTest, WritesSectionsAndEntriesLineByLine) {
  QTemporaryDir temp;
  const QString fileName = temp.filePath(QStringLiteral("import.log"));
  {
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older log that must go\r\n");
  }
  {
    TStreamLogger log(fileName, teUTF8, false);
    log.WriteSection(QStringLiteral("Importing from a.csv to table T"));
    log.WriteEntry(QStringLiteral("Imported row count: 2"));
    log.WriteEntry(QStringLiteral("Error count: 0 – naïve"));
    log.WriteSection(QStringLiteral("Second"));
    log.WriteEntry(QStringLiteral("joined"), QStringLiteral("; "));
    log.WriteEntry(QStringLiteral("by a separator"), QStringLiteral("; "));
  }
  // The separator goes before an entry, not after it: "; joined" follows the closing stars
  // directly and nothing trails the last entry. A later section is set off by a blank line, the
  // first one is not.
  EXPECT_EQ(ReadBytes(fileName),
            kStars + "\r\n* Importing from a.csv to table T\r\n" + kStars +
                "\r\nImported row count: 2\r\nError count: 0 \xE2\x80\x93 na\xC3\xAFve\r\n\r\n" + kStars +
                "\r\n* Second\r\n" + kStars + "; joined; by a separator");
}

TEST(LoggerTest, TimestampsStandOnALineOfTheirOwn) {
  QTemporaryDir temp;
  const QString fileName = temp.filePath(QStringLiteral("t.log"));
  {
    TStreamLogger log(fileName, teUTF8, true);
    log.WriteEntry(QStringLiteral("first"));
    log.WriteEntryEx(QStringLiteral("second"), false);
  }
  const QString text = QString::fromUtf8(ReadBytes(fileName));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[[^\\]\\r\\n]+\\]\\r\\nfirst\\r\\nsecond$"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
}

TEST(LoggerTest, EncodesInTheWritersEncoding) {
  QTemporaryDir temp;
  const QString fileName = temp.filePath(QStringLiteral("u16.log"));
  {
    TStreamLogger log(fileName, teUTF16, false);
    log.WriteEntry(QStringLiteral("é"));
  }
  // Comparing the whole file means a byte order mark that EncodeText does not itself return would
  // fail here.
  EXPECT_EQ(ReadBytes(fileName), TStreamWriter::EncodeText(QStringLiteral("é"), teUTF16));
}

TEST(LoggerTest, FailuresNameTheFile) {
  QTemporaryDir temp;
  const QString missing = temp.filePath(QStringLiteral("no/such/folder/x.log"));
  try {
    TStreamLogger log(missing, teUTF8, false);
    FAIL() << "created a log in a missing folder";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
  }
  // A full disk: the failing write raises, not a later close.
  TStreamLogger log(QStringLiteral("/dev/full"), teUTF8, false);
  try {
    log.WriteEntry(QStringLiteral("lost"));
    FAIL() << "a write to a full disk reported nothing";
  } catch (const EWriteError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("/dev/full"))) << e.Message().toStdString();
  }
}

TEST(LoggerTest, NullLoggerDiscards) {
  TNullLogger* log = NullLogger();
  EXPECT_EQ(log, NullLogger());
  // The null logger is one shared object, so sizes are compared with this starting value, not with
  // zero.
  const qint64 size = log->GetWriter()->GetSize();
  log->WriteSection(QStringLiteral("s"));
  log->WriteEntry(QStringLiteral("e"));
  log->WriteEntryEx(QStringLiteral("e"), true);
  EXPECT_EQ(log->GetWriter()->GetSize(), size);
  log->GetWriter()->WriteText(QStringLiteral("direct"));
  // "direct" is six characters, so text given straight to the writer is counted, although the
  // logger's own calls add nothing.
  EXPECT_EQ(log->GetWriter()->GetSize(), size + 6);
}

}  // namespace
