// The stream over a script inside a ZIP or gzip file: which entry it reads, what it refuses, and
// that every byte arrives (also after seeking back) or the read fails.

#include "ArchiveFixtures.h"
#include "ZipStream.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ZipStreamTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }
  static QByteArray ReadAll(TZipStream& stream) {
    QByteArray all;
    for (QByteArray chunk = stream.read(7777); !chunk.isEmpty(); chunk = stream.read(7777)) all += chunk;
    return all;
  }
  QTemporaryDir Dir;
};

TEST_F(ZipStreamTest, ReadsTheFirstFileAtTheTopOfTheArchive) {
  // Folders, files inside folders and the names the folder listing passed over come first.
  WriteZip(Path("s.zip"), {{"scripts/", {}},
                           {"scripts/inner.sql", "select 'inner';"},
                           {"CVS", "not a script"},
                           {"first.sql", "select 1;\nselect 2;\n"},
                           {"second.sql", "select 3;"}});
  TZipStream stream(Path("s.zip"), QIODevice::ReadOnly);
  EXPECT_EQ(stream.GetEntryName(), u"first.sql");
  EXPECT_EQ(stream.size(), 20);
  EXPECT_EQ(ReadAll(stream), QByteArray("select 1;\nselect 2;\n"));
  // Back to the start and part of it again.
  ASSERT_TRUE(stream.seek(7));
  EXPECT_EQ(stream.read(2), QByteArray("1;"));
}

TEST_F(ZipStreamTest, AnEntryWithPermissionBitsAloneIsAFileAndOnlyOtherTypesArePassedOver) {
  // Many zip writers store the permission bits without the type bits; a link or a device entry
  // states its type.
  WriteZip(Path("modes.zip"), {{"link.sql", "target.sql", S_IFLNK | 0777},
                               {"fifo.sql", {}, S_IFIFO | 0644},
                               {"plain.sql", "select 'plain';", 0644},
                               {"regular.sql", "select 'regular';", S_IFREG | 0644}});
  TZipStream stream(Path("modes.zip"), QIODevice::ReadOnly);
  EXPECT_EQ(stream.GetEntryName(), u"plain.sql");
  EXPECT_EQ(ReadAll(stream), QByteArray("select 'plain';"));
}

TEST_F(ZipStreamTest, RefusesArchivesWithoutFilesAndUnsafeNames) {
  WriteZip(Path("folder.zip"), {{"only/", {}}, {"only/a.sql", "select 1;"}, {"only/b.sql", "select 2;"}});
  try {
    TZipStream stream(Path("folder.zip"), QIODevice::ReadOnly);
    ADD_FAILURE() << "an archive without a file at its top was read";
  } catch (const EZipFileError& e) {
    EXPECT_EQ(e.Message(), u"Archive file does not contain any files");
  }
  // A name that leaves the folder refuses the whole archive, whatever comes first; nothing is
  // written anywhere.
  for (const QString& bad :
       {QStringLiteral("../evil.sql"), QStringLiteral("/tmp/evil.sql"), QStringLiteral("a/../../evil.sql")}) {
    WriteZip(Path("bad.zip"), {{"good.sql", "select 1;"}, {bad, "drop table t;"}});
    try {
      TZipStream stream(Path("bad.zip"), QIODevice::ReadOnly);
      ADD_FAILURE() << "read an archive holding " << bad.toStdString();
    } catch (const EZipFileError& e) {
      EXPECT_TRUE(e.Message().contains(bad)) << e.Message().toStdString();
    }
  }
  // Plain text named like an archive is not run as it is.
  QFile plain(Path("plain.zip"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("drop table t;");
  plain.close();
  EXPECT_THROW(TZipStream(Path("plain.zip"), QIODevice::ReadOnly), EZipFileError);
  QStringList files;
  for (QDirIterator it(Dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  EXPECT_EQ(files.size(), 3);
}

TEST_F(ZipStreamTest, ReadsGzipAndSeeksBackPastTheKeptWindow) {
  // 20 MB: more than the window kept for short steps back, so the first bytes are read anew.
  QByteArray data;
  data.reserve(20 * 1024 * 1024);
  for (int i = 0; data.size() < 20 * 1024 * 1024; ++i) data += QByteArray::number(i) + ';';
  WriteGzip(Path("big.sql.gz"), data);
  TZipStream stream(Path("big.sql.gz"), QIODevice::ReadOnly);
  EXPECT_EQ(stream.GetUncompressedSize(), -1);
  EXPECT_EQ(ReadAll(stream), data);
  EXPECT_TRUE(stream.atEnd());
  EXPECT_GT(stream.GetCompressedPosition(), 0);
  ASSERT_TRUE(stream.seek(1000));
  EXPECT_EQ(stream.read(50), data.mid(1000, 50));
  ASSERT_TRUE(stream.seek(data.size() - 10));
  EXPECT_EQ(stream.read(100), data.right(10));
}

TEST_F(ZipStreamTest, ADamagedArchiveFailsTheReadInsteadOfEndingIt) {
  QByteArray data(3 * 1024 * 1024, 'x');
  for (int i = 0; i < data.size(); i += 13) data[i] = char('a' + i % 26);
  WriteGzip(Path("cut.gz"), data);
  QFile cut(Path("cut.gz"));
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cut.resize(cut.size() / 2));
  cut.close();
  TZipStream stream(Path("cut.gz"), QIODevice::ReadOnly);
  EXPECT_THROW(ReadAll(stream), EZipFileError);
}

TEST_F(ZipStreamTest, MissingFilesAndWritingAreRefused) {
  const QString missing = Path("missing.zip");
  try {
    TZipStream stream(missing, QIODevice::ReadOnly);
    ADD_FAILURE() << "a missing file was opened";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(missing)))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"No such file")) << e.Message().toStdString();
  }
  try {
    TZipStream stream(Path("new.zip"), QIODevice::WriteOnly);
    ADD_FAILURE() << "a stream for writing was made";
  } catch (const EOperationNotSupported& e) {
    EXPECT_EQ(e.Message(), u"Compressing operations not supported");
  }
  EXPECT_FALSE(QFile::exists(Path("new.zip")));
  WriteGzip(Path("a.gz"), QByteArray("select 1;"));
  TZipStream stream(Path("a.gz"), QIODevice::ReadOnly);
  try {
    stream.write("x", 1);
    ADD_FAILURE() << "wrote into the stream";
  } catch (const EOperationNotSupported& e) {
    EXPECT_EQ(e.Message(), u"Writing into zip stream is not supported");
  }
}

}  // namespace
