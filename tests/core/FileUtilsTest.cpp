/*
 * Exercises the helpers for paths, files, file references, registry settings, archives and opening
 * documents, mostly on real files in temporary folders. WriteFile and ReadFile prepare and inspect
 * those files, and the RegistryTest fixture points the settings at a folder of its own through
 * XDG_CONFIG_HOME. Several tests change state that belongs to the whole process, namely the code
 * page, the umask, the file size limit and the environment, and put it back so that later tests
 * are not affected. The size limit, signal and umask calls tie the tests to a POSIX system.
 */
#include "StreamWriter.h"
#include "StringProcs.h"
#include "uEncodingUtils.h"
#include "uFileNameUtils.h"
#include "uFileUtils.h"
#include "uRegistry.h"
#include "uRegistryUtils.h"
#include "uSystemUtils.h"
#include "uZipUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

#include <csignal>
#include <functional>

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The data is flushed and
// the file closed when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A file that cannot be opened reads as empty, so callers compare with text that is not empty.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While the guard lives, no file of the process may grow beyond a few bytes: a write that goes
// further fails (as on a full disk), at the latest when the last buffered bytes are flushed.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    // SIGXFSZ ends the process by default. It is ignored before the limit is lowered, so that a
    // write past the limit returns an error instead.
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    // Only the soft limit is lowered. The hard limit stays, and this lets an unprivileged process
    // raise the soft one again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the signal handler returns; the other way round, a write in between
  // could end the process.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FSignal);
  }

 private:
  rlimit FSaved{};
  void (*FSignal)(int) = nullptr;
};

// Every registry test works on its own settings folder.
class RegistryTest : public ::testing::Test {
 protected:
  // The variable must be set before a test creates its first TRegistry, or the test would work on
  // the user's own settings.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig); }
  // gtest builds a new fixture object for each test, so each gets a new folder, which is removed
  // when the object is destroyed after TearDown.
  QTemporaryDir dir;
  QByteArray oldConfig;
};

}  // namespace

TEST(FileUtils, PathCombinationAndNames) {
  struct {
    // A leading backslash in the name still counts as relative to the base, while a leading slash
    // makes the name absolute and the base is dropped.
    QString base, name, expected;
  } combine[] = {
      {"/data/proj", "\\out.sql", "/data/proj/out.sql"},
      {"/data/proj/", "out.sql", "/data/proj/out.sql"},
      {"/data/proj", "/abs/out.sql", "/abs/out.sql"},
      {"", "out.sql", "out.sql"},
  };
  for (const auto& c : combine) EXPECT_EQ(CombinePath(c.base, c.name), c.expected) << c.name.toStdString();
  EXPECT_EQ(CombinePaths({"/a", "b", "c.txt"}), "/a/b/c.txt");
  EXPECT_EQ(AddFileNameSuffix("/r/report.pdf", "_1"), "/r/report_1.pdf");
  // Only the last path part is searched, so the dot in the folder "a.b" does not count. The flag
  // says whether the dot is part of the result.
  EXPECT_EQ(GetFileExtension("a.b/c.tar", true), ".tar");
  EXPECT_EQ(GetFileExtension("c.tar", false), "tar");
  EXPECT_EQ(ToFileNamePart("sales.order items"), "sales_order_items");
  EXPECT_EQ(ToFileNamePart("a/b:c*?\"<>|d"), "abcd");
  // The escaped backslash disappears as a real one would, and the two dots become underscores,
  // which leaves "__etc".
  EXPECT_EQ(ToFileNamePart("..$BACKSLASH$etc"), "__etc");  // no separators survive
}

TEST(FileUtils, TemporaryFilesAreCreatedByTheRoutineThatNamesThem) {
  // The extension is given without its dot. The file already exists on return, and it is up to the
  // caller to remove it.
  const QString f = CreateTempFileWithExt("csv");
  EXPECT_TRUE(f.endsWith(".csv"));
  EXPECT_TRUE(QFile::exists(f));
  QFile::remove(f);
  const QString dir = CreateTempFolder();
  EXPECT_TRUE(QDir(dir).exists());
  EXPECT_EQ(QFileInfo(dir).fileName().size(), 8);
  EXPECT_TRUE(DeleteFolderTree(dir));
}

TEST(FileUtils, FolderListingFiltersAndLogRestart) {
  QTemporaryDir dir;
  for (const char* d : {"CVS", ".svn", "sub"}) QDir(dir.path()).mkdir(d);
  WriteFile(dir.filePath("a.txt"), "x");
  QStringList entries;
  ListFolderEntries(dir.path(), entries, fekFiles | fekFolders);
  // The order of the listing is not part of what is tested. CVS and .svn are expected to be left
  // out of it.
  entries.sort();
  EXPECT_EQ(entries, QStringList({"a.txt", "sub"}));
  EXPECT_EQ(GetFileSize64(dir.filePath("a.txt")), 1);
  // A folder gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(GetFileSize64(dir.filePath("sub")), -1);
  EXPECT_EQ(MakeUniqueFileName(dir.path(), "a", ".txt"), "a0.txt");

  const QString log = dir.filePath("run.log");
  const QString line(600, 'x');
  AppendTextToLogFile(log, line, 1);
  AppendTextToLogFile(log, line, 1);  // 1200 bytes would reach 1 KB: restart
  // The 600 bytes are the second text alone: the first is gone, and no line end or time stamp was
  // added.
  EXPECT_EQ(GetFileSize64(log), 600);
  AppendTextToLogFile("  ", line, 1);  // a blank name does nothing and never raises
}

TEST(FileNameUtils, FileReferencesRoundTrip) {
  QTemporaryDir dir;
  const QString text = QString::fromUtf8("0123456789\xC3\xA9");  // 12 UTF-8 bytes
  const QString ref = StoreLargeTextAsFileReference(text, dir.path(), "value", 10, ".txt");
  EXPECT_TRUE(IsFileReference(ref));
  EXPECT_EQ(FileReferenceName(ref), dir.filePath("value0.txt"));
  EXPECT_EQ(ResolveFileReference(ref, true), text);
  // Storing the same text again makes a new file with the next number; the first file is neither
  // reused nor overwritten.
  const QString second = StoreLargeTextAsFileReference(text, dir.path(), "value", 10, ".txt");
  EXPECT_EQ(FileReferenceName(second), dir.filePath("value1.txt"));
  // Text within the limit comes back unchanged and no reference is made, so a stored value may be
  // either kind. ResolveFileReference accepts both.
  EXPECT_EQ(StoreLargeTextAsFileReference("short", dir.path(), "value", 10, ".txt"), "short");
  EXPECT_TRUE(IsFileReference("$$$file$$$=/x"));
  EXPECT_EQ(ResolveFileReference("plain", true), "plain");

  // A file an older version wrote in the legacy 8-bit code page keeps its letters.
  SetAnsiCodePage(1252);
  const QString legacy = dir.filePath("legacy.txt");
  {
    QFile file(legacy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In code page 1252 these bytes are ö, ß and the euro sign; as UTF-8 they are invalid. The
    // literal is split after \xDF because the "e" that follows would otherwise be read as another
    // hex digit.
    file.write("Gr\xF6\xDF" "e \x80 5");
  }
  // Even when UTF-8 is asked for, bytes that are not valid UTF-8 are decoded with the legacy code
  // page, so both passes give the same text.
  for (bool isUtf8 : {true, false})
    EXPECT_EQ(ResolveFileReference(sFileReferencePrefix + legacy, isUtf8), QString::fromUtf8("Größe € 5"))
        << isUtf8;
  SetAnsiCodePage(0);
  EXPECT_THROW(ResolveFileReference(sFileReferencePrefix + dir.filePath("missing.txt"), true), EFileError);
}

TEST(FileNameUtils, SmallHelpers) {
  const QString sql = "SELECT 'from' /* from */ -- from\r\nFROM t";
  // Positions count from 1, and 0 means not found. The words in the quoted string, the block
  // comment and the line comment are passed over; the line comment ends at position 32, CR and LF
  // are 33 and 34, and FROM starts at 35.
  EXPECT_EQ(FindSQLWordInDialect(sql, "from", " \r\n", true, "--", "*/", "/*", "\"", "\""), 35);
  // Only whole words match, so "from" is not found at the start of "fromage".
  EXPECT_EQ(FindSQLWordInDialect("select fromage", "from", " ", true, "--", "*/", "/*", "\"", "\""), 0);
  EXPECT_EQ(SplitAtFirstDot("s.t.c", true), "s");
  EXPECT_EQ(SplitAtFirstDot("s.t.c", false), "t.c");
  // Here each character of the second argument is a place to cut, whereas CutAtText looks for the
  // whole text and keeps the blank before it.
  EXPECT_EQ(CutAtFirstOfSet("abc;d", ";,"), "abc");
  EXPECT_EQ(CutAtText("a -- b", "--"), "a ");
  EXPECT_EQ(FormatIfBoth("COLLATE %s", "C"), "COLLATE C");
  EXPECT_EQ(FormatIfBoth("COLLATE %s", ""), "");
  QStringList styles;
  FillIdentifierQuoteStyles(styles);
  EXPECT_EQ(styles.size(), 5);
  EXPECT_EQ(styles[2], "Backticks (`table_name`)");
}

TEST_F(RegistryTest, TypedValuesKeysAndOwnerOnlyFile) {
  {
    // The block ends the life of this registry object, so the checks below read through a second
    // one.
    TRegistry reg;
    ASSERT_FALSE(reg.OpenKey("\\Software\\Test\\Options", false));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Options", true));
    // Slash, backslash, comma and quotes can all have a meaning in keys or in a settings file, and
    // must come back as plain text.
    reg.WriteString("Name", "a/b\\c, \"x\"");
    // The top bit is set, so the value is negative as a signed number. The cast back to unsigned
    // below shows that all 32 bits survive.
    reg.WriteInteger("Colour", static_cast<qint32>(0x80000005u));
    reg.WriteInt64("Big", 1LL << 40);
    // 0.1 has no exact binary form, and the comparison below is exact, so the stored text needs
    // enough digits to give the same double again.
    reg.WriteFloat("Ratio", 0.1);
    reg.WriteBool("Flag", true);
    ASSERT_TRUE(reg.OpenKey("Empty", true));  // relative to the current key
    EXPECT_EQ(reg.CurrentPath(), "\\Software\\Test\\Options\\Empty");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Test\\Options"));
  EXPECT_EQ(reg.ReadString("Name"), "a/b\\c, \"x\"");
  EXPECT_EQ(static_cast<quint32>(reg.ReadInteger("Colour")), 0x80000005u);
  EXPECT_EQ(reg.ReadInt64("Big"), 1LL << 40);
  EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  EXPECT_EQ(reg.GetKeyNames(), QStringList{"Empty"});  // an empty key still exists
  EXPECT_THROW(reg.ReadInteger("Name"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Colour"), ERegistryException);
  // A missing number raises just as one of the wrong type does, but a missing string reads as
  // empty.
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_TRUE(reg.DeleteKey("Empty"));
  EXPECT_FALSE(reg.KeyExists("Empty"));
  EXPECT_EQ(QFileInfo(TRegistry::StorageFile(TRegRootKey::CurrentUser)).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            0);
}

// The settings file can hold scrambled passwords: it is never readable by others, also not when
// the settings write it on their own (an event loop runs while the registry is open) before the
// registry is done with it.
TEST_F(RegistryTest, ANewSettingsFileIsNeverReadableByOthers) {
  // QCoreApplication keeps references to argc and argv, so both are declared before the
  // application and outlive it.
  int argc = 1;
  char name[] = "core_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  // Only one application object may exist in a process, so one is made here only if there is none
  // yet.
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  // With this mask new files are normally readable by group and others, so the test cannot pass
  // merely because the environment has a stricter one.
  const mode_t savedMask = umask(022);
  const QString file = TRegistry::StorageFile(TRegRootKey::CurrentUser);
  ASSERT_FALSE(QFile::exists(file));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Profile", true));
    reg.WriteString("Password", "scrambled");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A file that does not exist reports no permissions at all and would pass the next check, so
    // its existence is asserted first.
    ASSERT_TRUE(QFile::exists(file)) << "the settings did not write their file";
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  }
  umask(savedMask);
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(RegistryTest, RecentStringsAndEscapedKeyNames) {
  QStringList recent;
  for (char c = 'a'; c <= 'j'; ++c) recent << QString(QChar(c));
  // The list holds ten entries: "new" goes to the front and "j" drops off the end.
  SaveRecentStrings(&recent, "new", "Software\\Test\\Recents");
  EXPECT_EQ(recent.size(), 10);
  EXPECT_EQ(recent.first(), "new");
  EXPECT_FALSE(recent.contains("j"));
  SaveRecentStrings(&recent, "c", "Software\\Test\\Recents");
  EXPECT_EQ(recent.mid(0, 3), QStringList({"c", "new", "a"}));
  EXPECT_EQ(recent.count("c"), 1);
  // Entries compare as string lists do, without regard to case: a host typed in capitals is the
  // host listed; file names compare exactly, as two spellings name two files.
  SaveRecentStrings(&recent, "A", "Software\\Test\\Recents");
  // The entry keeps its listed spelling: "A" moves the existing "a" to the front instead of adding
  // a second one, and the size stays at 10.
  EXPECT_EQ(recent.mid(0, 3), QStringList({"a", "c", "new"}));
  EXPECT_EQ(recent.size(), 10);
  QStringList files{"/data/Project.xml", "/data/other.xml"};
  SaveRecentStrings(&files, "/data/project.xml", "Software\\Test\\RecentFiles", Qt::CaseSensitive);
  EXPECT_EQ(files, QStringList({"/data/project.xml", "/data/Project.xml", "/data/other.xml"}));
  SaveRecentStrings(&files, "/data/other.xml", "Software\\Test\\RecentFiles", Qt::CaseSensitive);
  EXPECT_EQ(files, QStringList({"/data/other.xml", "/data/project.xml", "/data/Project.xml"}));
  QStringList loaded;
  LoadRegistryStrings(loaded, "Software\\Test\\Recents");
  EXPECT_EQ(loaded, recent);

  EXPECT_EQ(EscapeRegistryKeyName(QString(300, 'k')).size(), 254);
  const QString name = "C:\\data\\proj.xml";
  EXPECT_EQ(EscapeRegistryKeyName(name), "C:$BACKSLASH$data$BACKSLASH$proj.xml");
  // A backslash separates key levels, so it cannot stand in a key name as it is. The marker for it
  // is recognised in lower case as well, and a name whose case was changed can still be unescaped.
  EXPECT_EQ(UnescapeRegistryKeyName(EscapeRegistryKeyName(name).toLower()), "c:\\data\\proj.xml");

  WriteRegistryInteger("Software\\Test", "Count", 7);
  EXPECT_EQ(ReadRegistryInteger("Software\\Test", "Count", -1), 7);
  WriteRegistryString("Software\\Test", "Text", "t", false);
  // This helper gives the default where TRegistry::ReadInteger raises.
  EXPECT_EQ(ReadRegistryInteger("Software\\Test", "Text", -1), -1);  // wrong type: the default
  EXPECT_TRUE(OpenRegistryKeyOnly("Software\\Test"));
  DeleteRegistryKey("Software\\Test");
  EXPECT_FALSE(OpenRegistryKeyOnly("Software\\Test"));
}

TEST(ZipUtils, ExtractsArchiveOfTheZipTool) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("src/sub");
  WriteFile(dir.filePath("src/a.txt"), "alpha");
  WriteFile(dir.filePath("src/sub/b.txt"), "beta");
  QProcess zip;
  zip.setWorkingDirectory(dir.filePath("src"));
  // The tool runs inside src, so the entries are named relative to it and "src" does not appear
  // below the output folder.
  zip.start("zip", {"-qr", dir.filePath("x.zip"), "."});
  ASSERT_TRUE(zip.waitForFinished()) << "the zip tool is needed (scripts/install-deps)";
  ASSERT_EQ(zip.exitCode(), 0);
  ExtractArchive(dir.filePath("x.zip"), dir.filePath("out"));
  EXPECT_EQ(ReadFile(dir.filePath("out/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(dir.filePath("out/sub/b.txt")), "beta");
  EXPECT_THROW(ExtractArchive(dir.filePath("missing.zip"), dir.filePath("out")), EArchiveError);
}

TEST(ZipUtils, RefusesEntriesOutsideTheFolder) {
  // Three ways to leave the target folder: a direct step up, an absolute path, and steps up hidden
  // behind a folder name, where "a/../../x" comes out the same as "../x".
  for (const char* evil : {"../x", "/tmp/x", "a/../../x"}) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("evil.zip"));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // libzip reads these buffers only when zip_close writes the archive, and the final 0 leaves
    // them with the caller, so they have to live until then.
    static const char ok[] = "fine", bad[] = "owned";
    // The harmless entry comes first, so code that checked each name just before extracting it
    // would already have written this file.
    zip_file_add(z, "good.txt", zip_source_buffer(z, ok, 4, 0), 0);
    zip_file_add(z, evil, zip_source_buffer(z, bad, 5, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    // The target lies two levels down, so an entry that did step up would land in "out", still
    // within the temporary folder, where the check below looks for it.
    const QString out = dir.filePath("out/inner");
    EXPECT_THROW(ExtractArchive(dir.filePath("evil.zip"), out), EArchiveError) << evil;
    EXPECT_FALSE(QFile::exists(dir.filePath("out/x"))) << evil;
    EXPECT_FALSE(QFile::exists(out + "/good.txt")) << "nothing is written from a refused archive";
  }
}

TEST(SystemUtils, OpensOnlyDocumentsAndWebAddresses) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("report.pdf"), "%PDF-1.4");
  WriteFile(dir.filePath("run.sh"), "#!/bin/sh\n");
  WriteFile(dir.filePath("app.desktop"), "[Desktop Entry]\n");
  QFile::setPermissions(dir.filePath("tool"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  WriteFile(dir.filePath("tool"), "x");
  QFile::setPermissions(dir.filePath("tool"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(IsSafeToOpen("https://example.org/help"));
  EXPECT_TRUE(IsSafeToOpen(dir.filePath("report.pdf")));
  EXPECT_TRUE(IsPdfFile(dir.filePath("report.pdf")));
  for (const char* name : {"run.sh", "app.desktop", "tool", "missing.txt"})
    EXPECT_FALSE(IsSafeToOpen(dir.filePath(name))) << name;
  EXPECT_FALSE(IsSafeToOpen("javascript:alert(1)"));
  // Only known document types: a type the list does not name is refused, however harmless its
  // name looks to a list of refused types.
  for (const char* name : {"setup.ps1", "launch.jnlp", "macro.vbs", "page.svg", "notes.xyz", "noext"}) {
    WriteFile(dir.filePath(name), "x");
    EXPECT_FALSE(IsSafeToOpen(dir.filePath(name))) << name;
    // The result 0 says that the file was refused and not handed to the desktop.
    EXPECT_EQ(ShellExecuteOpen(dir.filePath(name)), 0) << name;
  }
  for (const char* address :
       {"smb://server/share", "ftp://example.org/x", "file:///etc/passwd", "https://", "vbscript:run", ""})
    EXPECT_FALSE(IsSafeToOpen(address)) << address;
  // A file URL is judged by the file it names: this one is accepted, while the one for /etc/passwd
  // above is refused.
  EXPECT_TRUE(IsSafeToOpen(QUrl::fromLocalFile(dir.filePath("report.pdf")).toString()));
  EXPECT_TRUE(IsSafeToOpen("mailto:support@example.org"));
  EXPECT_FALSE(IsSafeToOpen(dir.path())) << "a folder";
  EXPECT_EQ(SafeDesktopUrl(dir.filePath("report.pdf")), QUrl::fromLocalFile(dir.filePath("report.pdf")));
  EXPECT_EQ(ShellOpenFile(dir.filePath("run.sh")), 0);
  EXPECT_FALSE(AreClassesRegistered(QUuid::createUuid()));
  // The number becomes the first group of the GUID and the other groups are fixed, so 0xc8b52229
  // gives "{c8b52229-...}".
  EXPECT_EQ(GetSchemaRowsetId(0xc8b52229).toString(), "{c8b52229-5cf3-11ce-ade5-00aa0044773d}");
}

TEST(FileUtils, TextFilesByByteOrderMarkAndCodePage) {
  QTemporaryDir dir;
  const QString bom16 = dir.filePath("u16.txt"), legacy = dir.filePath("w1252.txt");
  // The length is given because the text holds zero bytes and would otherwise end at the first.
  // The literal is split so that the "a" is not read as part of the hex escape before it.
  WriteFile(bom16, QByteArray("\xFF\xFE"
                              "a\0\xE9\0",
                              6));
  WriteFile(legacy, QByteArray("caf\xE9"));
  // The mark decides over the code page asked for.
  EXPECT_EQ(LoadWideTextFile(bom16, CP_UTF8), QString::fromUtf8("a\xC3\xA9"));
  // A file name in double quotes is accepted, and the quotes are not taken as part of the name.
  EXPECT_EQ(LoadWideTextFile('"' + legacy + '"', 1252), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(LoadWideTextFileEnc(bom16, teAnsi), QString::fromUtf8("a\xC3\xA9"));
  EXPECT_THROW(LoadWideTextFile(dir.filePath("missing.txt"), CP_UTF8), EFileError);
  EXPECT_TRUE(CanEncodeAs(QString::fromUtf8("\xE2\x82\xAC"), teUTF16));
  EXPECT_EQ(EncodingCodePageEx(teUTF8), CP_UTF8);
}

TEST(FileUtils, AWriteThatFailsAtTheLastFlushRaisesAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("out.txt");
  const QByteArray text(1000, 'x');  // small enough to stay in a write buffer until the end
  const struct {
    const char* name;
    std::function<void()> save;
  } writers[] = {
      {"SaveTextFile", [&] { SaveTextFile(fileName, text); }},
      {"SaveWideTextToFile", [&] { SaveWideTextToFile(fileName, QString::fromLatin1(text), teUTF8, false); }},
      {"SaveStreamToFile",
       [&] {
         // The buffer is built anew on each call, because each writer runs twice and a buffer
         // already read would have nothing left to give.
         QBuffer buffer;
         buffer.setData(text);
         ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
         SaveStreamToFile(&buffer, fileName);
       }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    WriteFile(fileName, "old");
    QString message = "<no exception>";
    {
      // The limit of 64 bytes is below the 1000 to be written but above the 3 of "old". It covers
      // the whole process, test output to a file included, so the checks wait until the block has
      // ended.
      const TFileSizeLimit limit(64);
      try {
        writer.save();
      } catch (const EFileError& e) {
        message = e.Message();
      }
    }
    EXPECT_TRUE(message.startsWith("Cannot write file \"" + fileName + "\"")) << message.toStdString();
    // The old content can survive only if the new text goes elsewhere first and replaces the file
    // after a successful flush.
    EXPECT_EQ(ReadFile(fileName), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});  // no leftovers
    // The same call without the limit must succeed, which shows that the limit caused the failure
    // and that the failed attempt left nothing in the way.
    writer.save();
    EXPECT_EQ(ReadFile(fileName), text);
  }
}
