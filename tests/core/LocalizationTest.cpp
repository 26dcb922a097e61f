/*
 * Checks localization from single encoded values up to whole object trees: the value format,
 * language files, the source that holds the active language, its settings, the texts looked up
 * from code, and the localizers. Fixture files are read in place, while tests that write use
 * copies or new files in a temporary folder. LocalizeText reads from one program-wide current
 * source, so tests that need one register it through a scope object that clears it again. A
 * recording localizer writes down what it is asked to do, which lets the order of announcements
 * and visited roots be compared as a list of strings.
 */
#include "QLocal.h"
#include "QLocalSource.h"
#include "QLocalUtils.h"
#include "uEncodingUtils.h"
#include "uLocalizer.h"
#include "uQLocalizerImp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

QString Fixture(const QString& name) {
  // TEST_FIXTURES_DIR must be a string literal, as it is joined with the folder name at compile
  // time.
  return QStringLiteral(TEST_FIXTURES_DIR "/languages/") + name;
}

// A writable copy of a fixture.
QString CopyFixture(const QTemporaryDir& dir, const QString& name) {
  const QString target = dir.filePath(name);
  QFile::copy(Fixture(name), target);
  // QFile::copy takes the permissions over too, so the copy of a read-only fixture would refuse
  // the writes of a test.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString ReadFile(const QString& fileName) {
  // Opened without the text flag, so line ends arrive as they are in the file and tests can
  // compare them exactly.
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return QString::fromUtf8(file.readAll());
}

// Registers a source for LocalizeText for the life of a test.
class TCurrentSourceScope {
 public:
  // The source is borrowed. Declare the scope after the source, so that it is destroyed first and
  // the global pointer is cleared while the source still exists.
  explicit TCurrentSourceScope(TQCustomLanguageSource* source) { SetCurrentLanguageSource(source); }
  ~TCurrentSourceScope() { SetCurrentLanguageSource(nullptr); }
};

// A source over the three fixture languages (German, Deutsch, Portuguese).
TOwned<TQLanguageSource> MakeSource(const QString& folder = QStringLiteral(TEST_FIXTURES_DIR "/languages")) {
  auto source = MakeOwned<TQLanguageSource>();
  // The order matters, because tests address the languages by index: 0 is German, 1 Deutsch, 2
  // Portuguese, and -1 means no language.
  source->SetLanguageFile("German", folder + "/german.txt");
  source->SetLanguageFile("Deutsch", folder + "/deutsch.txt");
  source->SetLanguageFile("Portuguese", folder + "/pt.br.txt");
  return source;
}

// A localizer that records what it is asked, reading each root's caption from the root's section.
class TRecordingLocalizer : public TQCustomLocalizer {
 public:
  QStringList Calls;
  // When set, the localizer turns down the next language changes by clearing the allow flag.
  bool Refuse = false;
  // Object name of the root at which LocalizeComponent throws, used to test the clean-up after a
  // failure.
  QString FailOn;

  // Logs the root as "name:caption". The caption is "-" when there is no source or the section has
  // no Caption, so an entry such as "frmOptions:-" shows a visit without a translation.
  void LocalizeComponent() override {
    QObject* root = GetRoot();
    ASSERT_NE(root, nullptr);
    QString caption = QStringLiteral("-");
    if (GetSource()) {
      // Moves the current section of the shared source, as reading is always done from the section
      // set last.
      GetSource()->SetCurrentSection(root->objectName());
      caption = GetSource()->ReadString(QStringLiteral("Caption"), QStringLiteral("-"));
    }
    Calls << root->objectName() + ":" + caption;
    DoAfterLocalizeObject(root);
    // Thrown after the call is logged, so a failing root still appears in Calls.
    if (root->objectName() == FailOn) throw Exception(QStringLiteral("cannot translate"));
  }
  void DoLanguageChanging(int index, bool& allow) override {
    Calls << QStringLiteral("changing %1").arg(index);
    // The flag is cleared but never set to true, so a refusal that is already there is not
    // overruled.
    if (Refuse) allow = false;
    TQCustomLocalizer::DoLanguageChanging(index, allow);
  }
  void DoLanguageChanged() override {
    Calls << QStringLiteral("changed");
    TQCustomLocalizer::DoLanguageChanged();
  }
};

// Counts the calls, so a test can tell an object told once from one told twice or not at all.
struct TAfterObject : QObject, IAfterLocalization {
  int Count = 0;
  void AfterLocalization() override { ++Count; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Values

TEST(LanguageValues, DecodeEncodedAndHandWrittenValues) {
  // A value is made of quoted parts and decimal character codes after "#", so "a"#13#10"b" gives
  // a, carriage return, line feed, b. A code counts only after a quote, which is why "100% #1 fan"
  // stays as it is. In "a"#x#10"b" the part #x is dropped and #10 still counts.
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {R"("a"#13#10"b")", "a\r\nb"},
      {"Plain text stays", "Plain text stays"},
      {R"("quoted")", "quoted"},
      {R"("with ""inner"" quotes")", "with \"inner\" quotes"},
      {R"(")", "\""},
      {R"("no closing quote)", "no closing quote"},
      {R"("kept" and the rest dropped)", "kept"},
      // Hand-written: codes after any quote, codes that are not numbers skipped.
      {R"(Line one"#13#10"Line two)", "Line one\r\nLine two"},
      {R"("a"#x#10"b")", "a\nb"},
      {"100% #1 fan", "100% #1 fan"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeLanguageValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.text)) << c.value;
}

TEST(LanguageValues, EncodingRoundTrips) {
  // Control characters leave the quotes as decimal codes, which keeps a text of several lines on
  // one line of the file.
  EXPECT_EQ(EncodeLanguageValue("a\r\nb"), R"("a"#13#10"b")");
  // A text that ends in a code is closed with an empty quoted part.
  EXPECT_EQ(EncodeLanguageValue("a\r\n"), R"("a"#13#10"")");
  // Texts the lenient reading alone would change: a quote or the text start before "#".
  const QString texts[] = {"a\r\nb",
                           "#1",
                           "say \"#1\" twice",
                           "\"quoted\"",
                           "\r\nstarts with codes",
                           "ends\t",
                           QString(),
                           "\"",
                           "x\"#",
                           QString::fromUtf8("Grüße €")};
  // Each of these texts has to come back unchanged, whatever the lenient decoder accepts from
  // values written by hand.
  for (const QString& text : texts) {
    EXPECT_EQ(DecodeLanguageValue(EncodeLanguageValue(text)), text) << text.toStdString();
  }
}

TEST(LanguageValues, DequoteIfQuoted) {
  // The text counts as quoted when it starts with a quote. A doubled quote inside becomes one, and
  // what follows the closing quote is dropped; a lone quote is kept as it is.
  EXPECT_EQ(DequoteIfQuoted("\"a\"\"b\" c"), "a\"b");
  EXPECT_EQ(DequoteIfQuoted("\""), "\"");
  EXPECT_EQ(DequoteIfQuoted("plain \"x\""), "plain \"x\"");
}

TEST(LanguageValues, FormatPlaceholdersMustMatchTheDefault) {
  // A translation must take the same arguments as its default, since the caller passes arguments
  // to suit the default. Width and precision may differ, as in "%5.2f" and "%.1f", and "%%" takes
  // no argument. The type, a length such as "ll" and the number of arguments must agree. Qt's
  // numbered placeholders may change places, so "%2 von %1" matches "%1 of %2", but "%1 von %3"
  // does not.
  const struct {
    const char* translation;
    const char* model;
    bool same;
  } cases[] = {
      {"Lösche %s %s", "Drop %s %s", true},
      {"%d Tabellen", "%s tables", false},
      {"%s", "Drop %s %s", false},
      {"Quartal %d", "Qtr %d", true},
      {"%5.2f%%", "%.1f%%", true},
      {"%1d Tage", "%1d days", true},
      {"%1s", "%1d", false},
      {"100%% fertig", "100%% done", true},
      {"%lld", "%d", false},
      {"%*d", "%d", false},
      {"%n", "%d", false},
      {"%1:s %0:s", "%0:s %1:s", false},
      {"%2 von %1", "%1 of %2", true},
      {"%1 von %1", "%1 of %1", true},
      {"%1 von %3", "%1 of %2", false},
      {"%1 und %2", "%1", false},
      {"kein Platzhalter", "no placeholder", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SameFormatPlaceholders(QString::fromUtf8(c.translation), QString::fromUtf8(c.model)), c.same)
        << c.translation << " / " << c.model;
}

TEST(LanguageValues, CharacterSetNames) {
  // Names are found regardless of case. Unknown names and unknown numbers both fall back to the
  // default character set instead of failing.
  EXPECT_EQ(FontCharSetFromName("russian_charset"), 204);
  EXPECT_EQ(FontCharSetFromName("ANSI_CHARSET"), 0);
  EXPECT_EQ(FontCharSetFromName("KLINGON_CHARSET"), DEFAULT_CHARSET);
  EXPECT_EQ(FontCharSetFromName(QString()), DEFAULT_CHARSET);
  EXPECT_EQ(FontCharSetToName(238), "EASTEUROPE_CHARSET");
  EXPECT_EQ(FontCharSetToName(42), "DEFAULT_CHARSET");
}

// ---------------------------------------------------------------------------------------------------
// Files

TEST(LanguageFile, ReadsTheIniRules) {
  const TQLanguageFile file(Fixture("german.txt"));
  EXPECT_EQ(file.ReadString("hardcoded strings", "langGeneral", "General"), "Allgemein");
  // Names ignore case; of two equal keys the first wins.
  EXPECT_EQ(file.ReadString("HARDCODED STRINGS", "LANGGENERAL", "General"), "Allgemein");
  EXPECT_EQ(file.ReadString("hardcoded strings", "langTwoLines", ""), "a\r\nb");
  EXPECT_EQ(file.ReadString("hardcoded strings", "langDropObject", ""), QString::fromUtf8("Lösche %s %s"));
  EXPECT_EQ(file.ReadString("General Settings", "FontCharSet", ""), "russian_charset");
  // Missing keys and sections give the default, decoded.
  EXPECT_EQ(file.ReadString("hardcoded strings", "langMissing", "\"Quoted\" default"), "Quoted");
  EXPECT_EQ(file.ReadString("no such section", "Caption", "Default"), "Default");
  // Sections come in file order and in the spelling of the file, although look-ups ignore case.
  EXPECT_EQ(file.ReadSections(), QStringList({"General Settings", "hardcoded strings", "frmOptions"}));

  TQSectionValues values;
  file.ReadSectionValues("frmoptions", values);
  EXPECT_EQ(values, TQSectionValues({{"Caption", "Optionen"}, {"edName.Hint", "Name eingeben"}}));
  // The same list is passed again on purpose: a call replaces its content. Appending would give 7
  // entries, the 2 from before and these 5.
  file.ReadSectionValues("hardcoded strings", values);
  EXPECT_EQ(values.size(), 5) << "the later langGeneral is left out";
}

TEST(LanguageFile, ByteOrderMarkAndMissingOrUnreadableFiles) {
  // A byte order mark must not count as part of the first line, or the section header there would
  // not be recognised.
  EXPECT_EQ(TQLanguageFile(Fixture("deutsch.txt")).ReadString("General Settings", "LanguageName", ""),
            "Deutsch");

  // A file that does not exist reads as an empty one and is no error, unlike a path that exists
  // and cannot be read.
  const TQLanguageFile missing(Fixture("missing.txt"));
  EXPECT_TRUE(missing.ReadSections().isEmpty());

  QTemporaryDir dir;
  const QString folderAsFile = dir.filePath("folder.txt");
  // A folder in place of the file makes the reading fail without any change of permissions.
  QDir().mkpath(folderAsFile);
  try {
    TQLanguageFile unreadable(folderAsFile);
    FAIL() << "a folder was read as a language file";
  } catch (const EQLocalError& e) {
    EXPECT_TRUE(e.Message().contains(folderAsFile)) << e.Message().toStdString();
  }
}

// A line that is no comment, section or key means the file is damaged (a value broken over two
// lines, a cut file): it is refused naming the file and the line, never read in part.
TEST(LanguageFile, ADamagedFileIsRefusedNamingItsLine) {
  struct TCase {
    QByteArray Text;
    int Line;
    const char* Reason;
  };
  // An array with a known size, because the text contains a NUL. The size less one drops the final
  // terminator and keeps the inner NUL, where a plain C string would end early.
  static const char kNul[] = "[frmOptions]\nCaption=a\0b\n";
  const TCase cases[] = {
      {"[hardcoded strings]\r\nlangGeneral=All\r\ngemein\r\n", 3, "neither a section, a key nor a comment"},
      {"; comment\n\n[frmOptions\nCaption=x\n", 3, "no closing bracket"},
      {"Caption=before any section\n[frmOptions]\n", 1, "before any section"},
      {"[frmOptions]\n = no name\n", 2, "no name"},
      {QByteArray(kNul, sizeof(kNul) - 1), 2, "NUL"},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    const QString fileName = dir.filePath("damaged.txt");
    QFile file(fileName);
    // Each row overwrites the same file, so the old content has to be cut off first.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Text);
    // Closing writes out the buffered text before the language file opens the same path.
    file.close();
    try {
      TQLanguageFile damaged(fileName);
      // Does not leave the test, so the remaining rows are still checked.
      ADD_FAILURE() << "taken: " << c.Text.toStdString();
    } catch (const EQLocalError& e) {
      EXPECT_TRUE(e.Message().contains(fileName)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("line %1:").arg(c.Line))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Reason))) << e.Message().toStdString();
    }
  }

  // The source keeps the language that was open.
  auto source = MakeSource();
  source->SetActiveLanguage(0);
  // The file still holds the last damaged row, and the new language gets index 3 after the three
  // of MakeSource.
  source->SetLanguageFile("Damaged", dir.filePath("damaged.txt"));
  EXPECT_THROW(source->SetActiveLanguage(3), EQLocalError);
  EXPECT_EQ(source->GetActiveLanguage(), 0);
  const TCurrentSourceScope scope(source.get());
  EXPECT_EQ(LocalizeText("langGeneral", "General"), "Allgemein");
}
// Older versions wrote language files as 8-bit text: in the code page of the font character set
// the file names, else in the legacy code page. Their letters survive the reading and the
// rewrite (as UTF-8) that the next change makes.
TEST(LanguageFile, ReadsEightBitFilesOfOlderVersions) {
  const QString legacy = QStringLiteral(TEST_FIXTURES_DIR "/legacy_languages/");
  QTemporaryDir dir;
  const QString russian = dir.filePath("russian_1251.txt");
  ASSERT_TRUE(QFile::copy(legacy + "russian_1251.txt", russian));
  QFile::setPermissions(russian, QFile::ReadOwner | QFile::WriteOwner);
  // The file names a Russian character set, and this decides how its 8-bit letters are read.
  TQLanguageFile file(russian);
  EXPECT_EQ(file.ReadString("General Settings", "LanguageName", ""), QString::fromUtf8("Русский"));
  EXPECT_EQ(file.ReadString("hardcoded strings", "langClose", ""), QString::fromUtf8("Закрыть\r\nокно"));
  file.WriteString("hardcoded strings", "langNew", QString::fromUtf8("Новый"));
  // A new object reads from disk, so the checks cover what was written and not what the first
  // object holds in memory.
  const TQLanguageFile reread(russian);
  EXPECT_EQ(reread.ReadString("hardcoded strings", "langGeneral", ""), QString::fromUtf8("Общие"));
  EXPECT_EQ(reread.ReadString("hardcoded strings", "langNew", ""), QString::fromUtf8("Новый"));
  // ReadFile decodes the bytes as UTF-8, so finding the Russian name shows that the whole file was
  // rewritten in UTF-8 and not just the new line.
  EXPECT_TRUE(ReadFile(russian).contains(QString::fromUtf8("LanguageName=Русский")));

  // Without a character set: the legacy code page, here the one chosen for the program.
  struct TChosenCodePage {
    // The code page applies to the whole program, so the destructor sets it back even when the
    // test ends early.
    TChosenCodePage() { SetAnsiCodePage(1252); }
    ~TChosenCodePage() { SetAnsiCodePage(0); }
  } chosen;
  EXPECT_EQ(TQLanguageFile(legacy + "francais_1252.txt").ReadString("hardcoded strings", "langSize", ""),
            QString::fromUtf8("Größe – €"));
}

TEST(LanguageFile, WritesBackAtOnceAndKeepsItsTextsWhenTheWriteFails) {
  QTemporaryDir dir;
  const QString fileName = CopyFixture(dir, "pt.br.txt");
  TQLanguageFile file(fileName);
  // The key is found regardless of case and its line is replaced, keeping the spelling langGeneral
  // that the file already had.
  file.WriteString("hardcoded strings", "LANGGENERAL", "Geral\r\nnovo");
  // An entry whose name is blank is left out, since a line without a name would make the file
  // unreadable on the next opening.
  file.WriteSectionValues("frmMain", {{"Caption", "Principal"}, {"  ", "skipped"}});
  // Shows the written form exactly: encoded values, CR LF line ends, and an empty line after each
  // section.
  EXPECT_EQ(ReadFile(fileName),
            "[hardcoded strings]\r\nlangGeneral=\"Geral\"#13#10\"novo\"\r\n\r\n"
            "[frmMain]\r\nCaption=\"Principal\"\r\n\r\n");
  EXPECT_EQ(TQLanguageFile(fileName).ReadString("hardcoded strings", "langGeneral", ""), "Geral\r\nnovo");

  file.EraseSection("FRMMAIN");
  EXPECT_FALSE(TQLanguageFile(fileName).SectionExists("frmMain"));

  // A file in a folder that does not exist cannot be written: the error names it and nothing changes.
  const QString lost = dir.filePath("gone/lost.txt");
  // Opening succeeds because a missing file counts as empty, so the failure first appears at the
  // write.
  TQLanguageFile unwritable(lost);
  try {
    unwritable.WriteString("hardcoded strings", "langGeneral", "x");
    FAIL() << "the write was reported as done";
  } catch (const EQLocalError& e) {
    EXPECT_TRUE(e.Message().contains(lost)) << e.Message().toStdString();
  }
  // The text in memory must match the disk again. Otherwise the program would show a text that is
  // gone after the next start.
  EXPECT_FALSE(unwritable.SectionExists("hardcoded strings"));
  EXPECT_EQ(unwritable.ReadString("hardcoded strings", "langGeneral", "General"), "General");
}

TEST(LanguageFile, NamesOfLanguages) {
  // The name comes from LanguageName in the file where there is one. Otherwise the file name is
  // used up to its first dot, with a capital first letter, so "pt.br.txt" gives Pt. An unreadable
  // path also falls back to its name and does not throw.
  EXPECT_EQ(LanguageDisplayName(Fixture("german.txt")), "German");
  EXPECT_EQ(LanguageDisplayName(Fixture("deutsch.txt")), "Deutsch");
  EXPECT_EQ(LanguageDisplayName(Fixture("pt.br.txt")), "Pt");
  EXPECT_EQ(LanguageDisplayName(Fixture("missing.txt")), "Missing");
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("Broken.TXT"));
  EXPECT_EQ(LanguageDisplayName(dir.filePath("Broken.TXT")), "Broken");
}

// ---------------------------------------------------------------------------------------------------
// Source

TEST(LanguageSource, ActiveLanguageAndItsAnnouncements) {
  auto source = MakeSource();
  TRecordingLocalizer localizer;
  localizer.SetSource(source.get());
  QStringList handlerCalls;
  source->SetOnLanguageChanging([&](TObject*, int index, bool&) { handlerCalls << QString::number(index); });
  source->SetOnLanguageChanged([&](TObject*) { handlerCalls << "changed"; });

  EXPECT_EQ(source->GetActiveLanguage(), -1);
  EXPECT_EQ(source->GetOriginalName(), "Original");
  // Language names ignore case, so this sets the file of the existing entry: the count stays 3 and
  // the name keeps its first spelling.
  source->SetLanguageFile("GERMAN", Fixture("german.txt"));
  EXPECT_EQ(source->GetLanguageCount(), 3);
  EXPECT_EQ(source->GetLanguageName(0), "German");
  // Index -1 is the original language of the program, which is valid and has no file.
  EXPECT_EQ(source->GetLanguageFileName(-1), "");
  EXPECT_TRUE(source->GetLanguageFileName(2).endsWith("/pt.br.txt"));
  // The values just outside the valid range of -1 to 2.
  for (int bad : {-2, 3}) {
    try {
      source->SetActiveLanguage(bad);
      FAIL();
    } catch (const EQLocalError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds (%1)").arg(bad));
    }
  }
  EXPECT_THROW(source->GetLanguageFileName(3), EQLocalError);

  // The first setting after creation announces nothing; later changes do.
  source->SetActiveLanguage(0);
  EXPECT_TRUE(localizer.Calls.isEmpty());
  EXPECT_TRUE(handlerCalls.isEmpty());
  // Kept to compare addresses: the same object afterwards means that the file was not opened
  // again.
  const TQLanguageFile* german = source->GetLanguageFile();
  ASSERT_NE(german, nullptr);
  source->SetActiveLanguage(0);
  EXPECT_EQ(source->GetLanguageFile(), german) << "the same index reopens nothing";
  EXPECT_TRUE(handlerCalls.isEmpty());

  source->SetActiveLanguage(1);
  // Localizers are asked before the change and told after it, and the handlers of the source see
  // the same order.
  EXPECT_EQ(localizer.Calls, QStringList({"changing 1", "changed"}));
  EXPECT_EQ(handlerCalls, QStringList({"1", "changed"}));
  source->SetCurrentSection("hardcoded strings");
  EXPECT_EQ(source->ReadString("langGeneral", "General"), "Allgemein (Deutsch)");

  // A refused change leaves the old language active and readable.
  localizer.Refuse = true;
  // A refusal is no error for the caller. The call returns normally, so whoever needs to know has
  // to look at the active language.
  source->SetActiveLanguage(2);
  EXPECT_EQ(source->GetActiveLanguage(), 1);
  EXPECT_EQ(source->ReadString("langGeneral", "General"), "Allgemein (Deutsch)");
  localizer.Refuse = false;

  // Setting the languages makes none active.
  handlerCalls.clear();
  // Indexes into the old list lose their meaning, so the active language goes back to -1, and this
  // is announced like any other change.
  source->SetLanguages({"German=" + Fixture("german.txt")});
  EXPECT_EQ(source->GetActiveLanguage(), -1);
  EXPECT_EQ(handlerCalls, QStringList({"-1", "changed"}));
  EXPECT_EQ(source->GetLanguageFile(), nullptr);
  // Without a language the default comes back untouched, quotes included. With an active language
  // it passes the decoder.
  EXPECT_EQ(source->ReadString("langGeneral", "\"General\""), "\"General\"");
}

TEST(LanguageSource, AnUnreadableFileNamesItselfAndChangesNothing) {
  QTemporaryDir dir;
  const QString broken = dir.filePath("broken.txt");
  QDir().mkpath(broken);
  auto source = MakeOwned<TQLanguageSource>();
  // Each entry has the form name=path. The second path is the folder made above, which cannot be
  // read as a file.
  source->SetLanguages({"German=" + Fixture("german.txt"), "Broken=" + broken});
  source->SetActiveLanguage(0);
  try {
    // The new file has to be read before the old one is given up, so that a failure leaves German
    // active and readable.
    source->SetActiveLanguage(1);
    FAIL() << "the folder was opened as a language";
  } catch (const EQLocalError& e) {
    EXPECT_TRUE(e.Message().contains(broken)) << e.Message().toStdString();
  }
  EXPECT_EQ(source->GetActiveLanguage(), 0);
  source->SetCurrentSection("hardcoded strings");
  EXPECT_EQ(source->ReadString("langGeneral", "General"), "Allgemein");
}

TEST(LanguageSource, SectionsThroughTheSource) {
  QTemporaryDir dir;
  const QString fileName = CopyFixture(dir, "german.txt");
  auto source = MakeOwned<TQLanguageSource>();
  // The second file does not exist yet, which becomes important further down.
  source->SetLanguages({"German=" + fileName, "New=" + dir.filePath("new.txt")});
  source->SetSortSections(true);

  // Nothing is written or read without an active language.
  source->SetCurrentSection("frmOptions");
  // Dropped without an error, in contrast to the base source, which throws on a write.
  source->WriteString("Caption", "x");
  // The stale entry shows that ReadSection empties the list even when there is nothing to read.
  TQSectionValues values{{"stale", "x"}};
  source->ReadSection(values);
  EXPECT_TRUE(values.isEmpty());

  source->SetActiveLanguage(0);
  source->ReadSection(values);
  EXPECT_EQ(values, TQSectionValues({{"Caption", "Optionen"}, {"edName.Hint", "Name eingeben"}}));
  TQSectionValues written{{"lblB.Caption", "B"}, {"lblA.Caption", "A"}};
  // Sorts the list of the caller in place, so lblA comes before lblB in written as well as in the
  // file.
  source->WriteSection(written);
  EXPECT_EQ(written.front().first, "lblA.Caption") << "sorted before writing";
  EXPECT_EQ(TQLanguageFile(fileName).ReadString("frmOptions", "lblB.Caption", ""), "B");
  // Erases the current section and leaves the other sections of the file alone.
  source->EraseSection();
  EXPECT_FALSE(TQLanguageFile(fileName).SectionExists("frmOptions"));
  EXPECT_TRUE(TQLanguageFile(fileName).SectionExists("hardcoded strings"));

  // A language whose file does not exist starts empty and is created by the first write.
  source->SetActiveLanguage(1);
  source->SetCurrentSection("hardcoded strings");
  EXPECT_EQ(source->ReadString("langGeneral", "General"), "General");
  // This first write is what creates the file on disk.
  source->WriteString("langGeneral", "Neu");
  EXPECT_EQ(TQLanguageFile(dir.filePath("new.txt")).ReadString("hardcoded strings", "langGeneral", ""),
            "Neu");
  source->Clear();
  EXPECT_EQ(source->ReadString("langGeneral", "General"), "General");
}

TEST(LanguageSource, TheBaseSourceIsReadOnly) {
  // The base class has no file behind it: a read gives the default untouched, and each of the
  // three ways to write throws the same error.
  auto source = MakeOwned<TQCustomLanguageSource>();
  EXPECT_EQ(source->ReadString("langGeneral", "\"General\""), "\"General\"");
  for (const auto& write : std::initializer_list<std::function<void()>>{
           [&] { source->WriteString("k", "v"); }, [&] { source->EraseSection(); },
           [&] { source->Clear(); }}) {
    try {
      write();
      FAIL();
    } catch (const EQLocalError& e) {
      EXPECT_EQ(e.Message(), "Cannot write to source file (ReadOnly = True)!");
    }
  }
}

TEST(LanguageSource, LoadingAppliesTheRememberedLanguageSilently) {
  auto source = MakeSource();
  TRecordingLocalizer localizer;
  localizer.SetSource(source.get());
  // Uses up the first setting, which is never announced. Without this line, the empty Calls at the
  // end would not show that loading is silent.
  source->SetActiveLanguage(-1);  // initialized: later changes are announced
  source->BeginLoading();
  // Out of range for three languages, yet it does not throw here as it would outside of loading.
  // The value is checked in EndLoading.
  source->SetActiveLanguage(7);  // only remembered
  source->GetActiveSettings()->SetBiDiMode(bdRightToLeft);
  source->EndLoading();
  EXPECT_EQ(source->GetActiveLanguage(), -1) << "out of range after loading: ignored";
  // The reading order set during loading does not outlast it.
  EXPECT_EQ(source->GetActiveSettings()->GetBiDiMode(), bdLeftToRight);

  source->BeginLoading();
  source->SetActiveLanguage(1);
  source->EndLoading();
  EXPECT_EQ(source->GetActiveLanguage(), 1);
  // Index 1 did become active, but no localizer was asked or told.
  EXPECT_TRUE(localizer.Calls.isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Settings

TEST(LanguageSettings, ReadFromGeneralSettingsOrKept) {
  // Settings are bound to a source for their whole life, so a missing one is refused at
  // construction.
  EXPECT_THROW(TQLanguageSettings(nullptr), EQLocalError);
  auto source = MakeSource();
  TQLanguageSettings* settings = source->GetActiveSettings();
  EXPECT_EQ(settings->GetLanguageName(), "Default");
  // With no active language there is no file to write to, so the settings object keeps the values
  // itself.
  settings->SetBiDiMode(bdRightToLeftReadingOnly);
  settings->SetFontCharSet(204);
  EXPECT_EQ(settings->GetBiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(settings->GetFontCharSet(), 204);

  // Reading the settings needs another section of the file, so this checks that the current
  // section is put back afterwards.
  source->SetCurrentSection("frmOptions");
  source->SetActiveLanguage(0);
  EXPECT_EQ(settings->GetLanguageName(), "");
  // A value outside the known reading orders falls back to left to right instead of being passed
  // on.
  EXPECT_EQ(settings->GetBiDiMode(), bdLeftToRight) << "7 is no reading order";
  EXPECT_EQ(settings->GetFontCharSet(), 204) << "russian_charset";
  EXPECT_EQ(source->GetCurrentSection(), "frmOptions");

  source->SetActiveLanguage(1);
  EXPECT_EQ(settings->GetLanguageName(), "Deutsch");
  EXPECT_EQ(settings->GetBiDiMode(), bdRightToLeft);
  EXPECT_EQ(settings->GetFontCharSet(), 161);

  source->SetActiveLanguage(2);
  // This file has no settings of its own. The value must come from the default and not linger from
  // the language before.
  EXPECT_EQ(settings->GetFontCharSet(), DEFAULT_CHARSET);
}

TEST(LanguageSettings, SettersWriteTheActiveFile) {
  QTemporaryDir dir;
  const QString fileName = CopyFixture(dir, "pt.br.txt");
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguages({"Portuguese=" + fileName});
  source->SetActiveLanguage(0);
  source->SetCurrentSection("frmMain");

  // Has to show the new character set later without being told, because its values come from the
  // source and not from a copy made here.
  TQLanguageSettings other(source.get());  // a second reader of the same source
  // A source without a file, so the settings on it hold their values in memory and can be used as
  // a model to copy from.
  auto detached = MakeOwned<TQCustomLanguageSource>();
  TQLanguageSettings kept(detached.get());
  kept.SetBiDiMode(bdRightToLeftNoAlign);
  kept.SetFontCharSet(177);
  // Copies the values into the active settings, whose setters write them to the file of the active
  // language.
  source->SetActiveSettings(kept);
  source->GetActiveSettings()->SetLanguageName(QString::fromUtf8("Português"));

  const TQLanguageFile written(fileName);
  // The reading order is stored as a number and the character set by name, so 177 becomes
  // HEBREW_CHARSET.
  EXPECT_EQ(written.ReadString("General Settings", "BiDiMode", ""), "2");
  EXPECT_EQ(written.ReadString("General Settings", "FontCharSet", ""), "HEBREW_CHARSET");
  EXPECT_EQ(written.ReadString("General Settings", "LanguageName", ""), QString::fromUtf8("Português"));
  EXPECT_EQ(other.GetFontCharSet(), 177);
  EXPECT_EQ(source->GetCurrentSection(), "frmMain");
  EXPECT_EQ(LanguageDisplayName(fileName), QString::fromUtf8("Português"));
}

// ---------------------------------------------------------------------------------------------------
// Code texts

TEST(LocalizeText, DefaultsWithoutALanguage) {
  // A source left over from another test would make the following checks meaningless, so the test
  // stops here in that case.
  ASSERT_EQ(GetCurrentLanguageSource(), nullptr);
  EXPECT_EQ(LocalizeText("langGeneral", "\"General\""), "\"General\"");
  auto source = MakeSource();
  const TCurrentSourceScope scope(source.get());
  // A registered source without an active language behaves like no source at all: the default is
  // returned as it is.
  EXPECT_EQ(LocalizeText("langGeneral", "\"General\""), "\"General\"");
  EXPECT_EQ(LocalizeText("langTwoLines", "x"), "x");
}

TEST(LocalizeText, TranslationsOfTheActiveLanguage) {
  auto source = MakeSource();
  const TCurrentSourceScope scope(source.get());
  source->SetActiveLanguage(0);
  // A section other than the one code texts live in, to show that LocalizeText neither depends on
  // the current section nor changes it.
  source->SetCurrentSection("frmOptions");

  EXPECT_EQ(LocalizeText("langGeneral", "General"), "Allgemein");
  EXPECT_EQ(LocalizeText("langTwoLines", "two lines"), "a\r\nb");
  EXPECT_EQ(LocalizeText("langMissing", "Missing"), "Missing");
  EXPECT_EQ(LocalizeText("langMissing", "\"Quoted\""), "Quoted") << "defaults pass the decoder";
  EXPECT_EQ(LocalizeText("", "Empty key"), "Empty key");
  // A translation that takes other arguments than its default is not used.
  EXPECT_EQ(LocalizeText("langDropObject", "Drop %s %s"), QString::fromUtf8("Lösche %s %s"));
  EXPECT_EQ(LocalizeText("langTables", "%s tables"), "%s tables");
  // The translation is "%2 von %1". All arguments are put in at one go, so the "%2" inside the
  // second argument stays as text: 3 replaces %1, "%2 tables" replaces %2, and the result is "%2
  // tables von 3".
  EXPECT_EQ(LocalizeFormat("langOfTotal", "%1 of %2", 3, QStringLiteral("%2 tables")), "%2 tables von 3");
  EXPECT_EQ(source->GetCurrentSection(), "frmOptions") << "code texts leave the current section alone";
}

TEST(LocalizeText, WorkerThreadsReadWhileTheLanguageChanges) {
  auto source = MakeSource();
  const TCurrentSourceScope scope(source.get());
  source->SetActiveLanguage(0);
  std::atomic<bool> stop{false};
  // The worker counts mismatches instead of asserting, and the test compares the total once the
  // thread has ended.
  std::atomic<int> wrong{0};
  std::thread worker([&] {
    while (!stop) {
      const QString text = LocalizeText("langGeneral", "General");
      // Either language is right while they alternate. The default "General" would mean that the
      // worker met a moment without a language or read from the wrong section.
      if (text != "Allgemein" && text != "Allgemein (Deutsch)") ++wrong;
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Switches between 0 and 1, as 1 less the active index gives the other one.
    source->SetActiveLanguage(1 - source->GetActiveLanguage());
    source->SetCurrentSection(i % 2 ? "frmOptions" : "General Settings");  // what the form localizer does
  }
  // Must come before join, because the worker loops until it sees the flag.
  stop = true;
  worker.join();
  EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------------------------------
// Localizers

TEST(Localizers, NullLocalizer) {
  const ILocalizerPtr null = GetNullLocalizer();
  // The null localizer is one shared object, and it is also the current localizer as long as no
  // other is set.
  EXPECT_EQ(null, GetNullLocalizer());
  EXPECT_EQ(null->LocalizeString("langGeneral", "\"General\""), "\"General\"");
  EXPECT_EQ(GetCurrentLocalizer(), null);
  QObject object;
  // Does nothing here, so the object stays localizable.
  null->ExcludeFromLocalization(&object);
  EXPECT_TRUE(IsLocalizable(&object));
}

TEST(Localizers, LocalizeObjectTranslatesEachRootFromItsOwnSection) {
  auto source = MakeSource();
  auto recorder = MakeOwned<TRecordingLocalizer>();
  // Taken before the move below, which hands the recorder to the localizer. The pointer is valid
  // as long as the localizer lives.
  TRecordingLocalizer* calls = recorder.get();
  TQLocalizer localizer(source.get(), std::move(recorder));
  EXPECT_TRUE(source->IsAttached(calls));

  // A form with a frame, a container holding another frame, and a leaf.
  TAfterObject form;
  form.setObjectName("fmMain");
  // The object tree owns its children, so the frames and controls are deleted together with the
  // form on the stack.
  auto* frame = new TAfterObject;
  frame->setObjectName("frmOptions");
  frame->setParent(&form);
  // Marks the frame as a root of its own. Its texts then come from the section with its name and
  // not from that of the form.
  SetLocalizationRoot(frame);
  (new QObject(frame))->setObjectName("edName");
  auto* panel = new QObject(&form);
  panel->setObjectName("pnlBottom");
  // Sits below a panel that is no root, so the search for roots has to go through ordinary objects
  // and not stop at direct children.
  auto* inner = new QObject(panel);
  inner->setObjectName("frmInner");
  SetLocalizationRoot(inner);
  (new QObject(&form))->setObjectName("lblLeaf");

  localizer.LocalizeObject(&form);
  EXPECT_TRUE(calls->Calls.isEmpty()) << "no active language";

  source->SetActiveLanguage(0);
  // Drops anything the activation may have logged, so that the list below holds the visits of this
  // one call.
  calls->Calls.clear();
  localizer.LocalizeObject(&form);
  // The form comes first, then the roots inside it. The panel, edName and lblLeaf are no roots and
  // get no visit of their own. Two captions are "-" because no caption was found for those roots.
  EXPECT_EQ(calls->Calls, QStringList({"fmMain:-", "frmOptions:Optionen", "frmInner:-"}));
  EXPECT_EQ(form.Count, 1);
  EXPECT_EQ(frame->Count, 1);
  // The root is set for the length of a visit and cleared afterwards, so the localizer keeps no
  // pointer to an object that may be deleted.
  EXPECT_EQ(calls->GetRoot(), nullptr);

  // A failing root is reported and the localizer keeps no root.
  calls->FailOn = "fmMain";
  EXPECT_THROW(localizer.LocalizeObject(&form), Exception);
  // The root is cleared on the way out of an exception as well.
  EXPECT_EQ(calls->GetRoot(), nullptr);

  EXPECT_EQ(localizer.LocalizeString("langGeneral", "General"), "Allgemein");
  EXPECT_EQ(localizer.LocalizeString("langTables", "%s tables"), "%s tables");
}

TEST(Localizers, ExcludeFromLocalizationAndAssertions) {
  auto source = MakeSource();
  TQLocalizer localizer(source.get());
  QObject component;
  SetComponentTag(&component, 5);
  EXPECT_TRUE(IsLocalizable(&component));
  localizer.ExcludeFromLocalization(&component);
  // Exclusion adds the bit of value 2 to the tag and keeps the others: 5 is binary 101 and becomes
  // 111, which is 7.
  EXPECT_EQ(GetComponentTag(&component), 7);
  EXPECT_FALSE(IsLocalizable(&component));
  EXPECT_THROW(localizer.ExcludeFromLocalization(nullptr), EAssertionFailed);

  try {
    TQLocalizer without(nullptr);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().contains("Assertion failure")) << e.Message().toStdString();
    // The message names the source unit in which the check failed.
    EXPECT_TRUE(e.Message().contains("uQLocalizerImp")) << e.Message().toStdString();
  }
}

TEST(Localizers, AttachingAndTheSourceGoingAway) {
  auto source = MakeSource();
  source->SetActiveLanguage(0);
  QObject root;
  root.setObjectName("frmOptions");
  TRecordingLocalizer localizer;
  // The root is set before the source, so that attaching has something to localize at once.
  localizer.SetRoot(&root);

  // Moving to a source with another language announces it and localizes at once.
  localizer.SetSource(source.get());
  EXPECT_EQ(localizer.Calls, QStringList({"changing 0", "changed", "frmOptions:Optionen"}));
  localizer.Calls.clear();
  source->LocalizeAll();
  EXPECT_EQ(localizer.Calls, QStringList({"frmOptions:Optionen"}));

  // The source going away leaves the localizer without it, localized once more.
  localizer.Calls.clear();
  // Destroys the source while the localizer is still attached. The source must detach it, or the
  // localizer would keep a dangling pointer.
  source.reset();
  EXPECT_EQ(localizer.GetSource(), nullptr);
  EXPECT_EQ(localizer.Calls, QStringList({"frmOptions:-"}));
}
