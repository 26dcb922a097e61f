// Telling SQLite 2 files from SQLite 3 files, writing an SQLite 2 file, the encoding table.

#include "SQLiteFiles.h"
#include "SQLiteTestSupport.h"

#include "uException.h"

#include <QDir>

class SQLiteFilesTest : public SQLiteFilesFixture {};

TEST_F(SQLiteFilesTest, TheFifteenthByteTellsTheProtocol) {
  // What decides is the byte at index 14. The SQLite 3 header has '3' there and the plain text a
  // space, while "fourteen" ends at index 13 and so falls back to SQLite 3 like the empty file.
  // The explicit length 16 keeps the header's closing zero byte.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* protocol;
  } cases[] = {
      {"empty", QByteArray(), "sqlite-3"},
      {"fourteen", QByteArray("12345678901234"), "sqlite-3"},
      {"sqlite3-header", QByteArray("SQLite format 3\0", 16), "sqlite-3"},
      {"plain-text", QByteArray("just some text here"), "sqlite-3"},
      {"marker", QByteArray(kSQLite2FileMarker), "sqlite-2.8"},
      // Only byte 14 counts.
      {"o-at-14", QByteArray("..............o"), "sqlite-2.8"},
  };
  for (const auto& c : cases) {
    const QString path = WriteFile(QString::fromLatin1(c.name), c.bytes);
    EXPECT_EQ(DetectSQLiteProtocol(path), QString::fromLatin1(c.protocol)) << c.name;
  }
  // A path with no file gives SQLite 3 without raising, unlike the folder in the next test.
  EXPECT_EQ(DetectSQLiteProtocol(Path("missing.db")), sSQLite3Protocol);
  EXPECT_EQ(DetectSQLiteProtocol(NewDatabase("real.db")), sSQLite3Protocol);
}

TEST_F(SQLiteFilesTest, AnUnreadableFileRaisesNamingIt) {
  // A folder exists but cannot be read as a file, whatever the rights of the user running this.
  const QString path = Path("folder.db");
  ASSERT_TRUE(QDir().mkpath(path));
  try {
    DetectSQLiteProtocol(path);
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
  }
}

TEST_F(SQLiteFilesTest, AnSQLite2FileIsTheBareMarkerAndNeverOverwritesAFile) {
  const QString path = Path("old.db");
  CreateSQLite2DatabaseFile(path);
  const QByteArray bytes = ReadFile(path);
  EXPECT_EQ(bytes.size(), 47);
  EXPECT_EQ(bytes, QByteArray(kSQLite2FileMarker));
  // Ties writer and detector together: a file written here has to be recognised as SQLite 2 when
  // it is opened later.
  EXPECT_EQ(DetectSQLiteProtocol(path), sSQLite28Protocol);

  const QString existing = WriteFile("existing.db", "keep me");
  try {
    CreateSQLite2DatabaseFile(existing);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The file already exists"));
  }
  // Read back because raising is not enough: the refused call must not have truncated the file
  // first.
  EXPECT_EQ(ReadFile(existing), QByteArray("keep me"));

  EXPECT_THROW(CreateSQLite2DatabaseFile(Path("no-such-folder/new.db")), EFileError);
}

TEST(SQLiteEncodings, NamesAreFoundIgnoringCase) {
  // The second argument is the answer for a name that is not found. With -1 a miss cannot pass for
  // index 0, and the empty name with 7 returns 7.
  EXPECT_EQ(EncodingIndexOf("UTF-8", -1), 0);
  EXPECT_EQ(EncodingIndexOf("utf-16", -1), 1);
  EXPECT_EQ(EncodingIndexOf("utf-16LE", -1), 2);
  EXPECT_EQ(EncodingIndexOf("UTF-16BE", -1), 3);
  EXPECT_EQ(EncodingIndexOf("latin1", 0), 0);
  EXPECT_EQ(EncodingIndexOf("", 7), 7);
  EXPECT_EQ(SQLiteEncodingName(2), QStringLiteral("UTF-16le"));
  // An index outside the table, such as 9, falls back to UTF-8.
  EXPECT_EQ(SQLiteEncodingName(9), QStringLiteral("UTF-8"));
}
