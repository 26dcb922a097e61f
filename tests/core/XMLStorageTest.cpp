#include "StorageDump.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

const QString sFixtures = QStringLiteral(TEST_FIXTURES_DIR "/xml/");

QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Three levels, with values, children, properties, an empty node with properties, the four
// escaped characters, non-ASCII text and a property holding a line break.
std::unique_ptr<TStorageItem> ThreeLevelTree() {
  auto root = std::make_unique<TStorageItem>("project");
  root->GetProperties()->Add("version", "2");
  root->GetProperties()->Add("title", "Sales \"Q1\" & <draft>");
  TStorageItem* source = root->AddChild("source");
  source->GetProperties()->Add("server", "PostgreSQL");
  source->AddChild("host", "localhost");
  source->AddChild("ssh_secure")->GetProperties()->AddBool("secure", false);
  TStorageItem* pairs = root->AddChild("pairs");
  TStorageItem* pair = pairs->AddChild("pair");
  pair->GetProperties()->Add("filter", "a = 1\r\nAND b <> 'x'");
  pair->AddChild("caption", QString::fromUtf8("Größe – Ωmega 日本"));
  pair->AddChild("where", "price < 10 & name = \"x\"");
  pairs->AddChild("pair");
  root->AddChild("empty");
  return root;
}

QString ReadBack(const QString& fileName) {
  TStorageItem target;
  TRealXMLRestorer(fileName).Restore(&target);
  return Dump(&target);
}

QString ParseText(const QString& text) {
  TXMLRestorer restorer;
  restorer.LoadFromText(text);
  return restorer.Root() ? Dump(restorer.Root()) : QStringLiteral("<none>");
}

// Options kept in a node's properties, the way stored objects do it.
class TTestOptions : public IStoreRestore {
 public:
  void Store(TStorageItem* item) override {
    if (FailOnStore) throw Exception("store failed");
    item->GetProperties()->AddIfNotDefault("name", Name, QString());
    item->GetProperties()->AddInt("count", Count);
  }
  void Restore(TStorageItem* item) override {
    Name = item->GetProperties()->GetValue("name");
    Count = item->GetProperties()->GetInt("count", 0);
  }

  QString Name;
  int Count = 0;
  bool FailOnStore = false;
};

}  // namespace

TEST(XMLStorage, WritesTheGoldenLayoutAndReadsItBackEqual) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("project.xml");
  const auto tree = ThreeLevelTree();
  TXMLStorer(fileName).Store(tree.get());

  const QByteArray golden = ReadBytes(sFixtures + "three_levels.xml");
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(ReadBytes(fileName), golden);
  EXPECT_EQ(ReadBack(fileName), Dump(tree.get()));
  EXPECT_EQ(ReadBack(sFixtures + "three_levels.xml"), Dump(tree.get()));
}

TEST(XMLStorage, ValuesAndPropertiesSurviveTheRoundTrip) {
  const QStringList texts = {
      "<>&\"'",
      QString::fromUtf8("Größe – Ωmega 日本 😀"),
      "line 1\r\nline 2\r\n\tindented\nbare LF\rbare CR",
      QString("control") + QChar(1) + QChar(0x1B) + "chars",
      "&amp; &#13; <![CDATA[x]]> <!-- y -->",
      QString::fromUtf8("\xEE\x80\x80 private use"),
  };
  QTemporaryDir dir;
  const QString fileName = dir.filePath("values.xml");
  TStorageItem root("values");
  for (const QString& text : texts) {
    TStorageItem* node = root.AddChild("value", "[" + text + "]");
    node->GetProperties()->Add("property", text);
    // Property names may repeat; all of them are kept, in order.
    node->GetProperties()->Add("property", "second " + text);
  }
  root.GetProperties()->Add("multi_line_filter", "a = 1\r\nAND\tb = 2\n");
  TXMLStorer(fileName).Store(&root);
  EXPECT_EQ(ReadBack(fileName), Dump(&root));
}

TEST(XMLStorage, ElementTextLosesItsLeadingAndTrailingBlanks) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("blanks.xml");
  TStorageItem root("root");
  root.AddChild("padded", "  x y \r\n");
  root.AddChild("blank", "   ");
  root.AddChild("attribute")->GetProperties()->Add("a", "  kept  ");
  TXMLStorer(fileName).Store(&root);
  EXPECT_EQ(ReadBack(fileName), "root[padded(x y),blank,attribute a=  kept  ]");
}

TEST(XMLStorage, MissingEmptyOrElementlessFilesAreInvalidXML) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty.xml", ""},
      {"blank.xml", " \r\n\t"},
      {"comment.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- nothing stored -->\r\n"},
      {"mark.xml", "\xEF\xBB\xBF"},
      {"text.xml", "just text & no markup"},
  };
  QStringList files = {dir.filePath("missing.xml")};
  for (const auto& c : cases) {
    WriteBytes(dir.filePath(c.name), c.bytes);
    files << dir.filePath(c.name);
  }
  for (const QString& fileName : files) {
    SCOPED_TRACE(fileName.toStdString());
    TStorageItem target("keep");
    try {
      TRealXMLRestorer(fileName).Restore(&target);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidXML& e) {
      EXPECT_EQ(e.Message(), "Invalid XML");
    }
    TTestOptions options;
    options.Count = 7;
    EXPECT_THROW(RestoreFromXMLFile(&options, fileName), EInvalidXML);
    EXPECT_EQ(options.Count, 7);
  }
}

TEST(XMLStorage, ReadsFilesOfOlderVersionsAndDeclaredEncodings) {
  // 8-bit text of the legacy code page, raw line breaks in a value and in an attribute.
  EXPECT_EQ(ReadBack(sFixtures + "older_version.xml"),
            QString::fromUtf8("options version=2 filter=a = 1\r\nAND b = 2"
                              "[name(Café crème),script(select 1;\r\nselect 2;),columns]"));

  QTemporaryDir dir;
  const struct {
    QByteArray bytes;
    const char* expected;
  } cases[] = {
      // UTF-8 stays UTF-8, with or without a declaration or byte-order mark: no character is
      // replaced by a code-page substitute.
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\xE2\x82\xAC\">\xC3\xBC \xE6\x97\xA5</a>",
       "a n=€(ü 日)"},
      {"<?xml version='1.0'?>\r\n<a>\xC3\xBC</a>", "a(ü)"},
      {"\xEF\xBB\xBF<a>\xC3\xBC</a>", "a(ü)"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xC4\xE0</a>", "a(Да)"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4</a>", "a(€)"},
      // The input ends at its first NUL byte: a file padded with zeros reads as the text before.
      {QByteArray("<a>x</a>\0\0\0<b/>", 15), "a(x)"},
  };
  for (const auto& c : cases) {
    const QString fileName = dir.filePath("encoded.xml");
    WriteBytes(fileName, c.bytes);
    EXPECT_EQ(ReadBack(fileName), QString::fromUtf8(c.expected)) << c.bytes.toStdString();
  }
}

TEST(XMLRestorer, ReadsLenientlyWhatTheEventsGive) {
  const struct {
    QString text;
    const char* expected;
  } cases[] = {
      {"<a><b>x</c><d>y</d></a>", "a[b(x),d(y)]"},  // an end tag closes the current element
      {"<a><b>x", "a[b(x)]"},                       // a truncated input closes what is open
      {"<a><b x=\"1", "a"},                         // a cut-off tag is dropped
      {"</z><a>1</a>", "a(1)"},                     // a stray end tag is dropped
      {"<a>1</a>\r\n<b>2</b>", "a[b(2)]"},          // a second top-level element is a child
      {"<a>t<b/>u</a>", "a(u)"},                    // text after a child replaces the children
      {"<a>x<!-- c -->z</a>", "a(z)"},              // only the last piece of split text stays
      {"<a>x<![CDATA[ y ]]></a>", "a( y )"},        // CDATA is not trimmed
      {"<a>AT&T &nbsp; &#x41;&#66;&lt;</a>", "a(AT&T &nbsp; AB<)"},
      {"<a b=1 c d = 'x\"y'/>", "a b=1 c= d=x\"y"},
      {"<p:a xmlns:p=\"urn:p\" p:b=\"2\"/>", "p:a xmlns:p=urn:p p:b=2"},
      {"<!DOCTYPE a [<!ENTITY co \"Velm &amp; Co\">]><a n=\"&co;\">&co;</a>", "a n=Velm & Co(Velm & Co)"},
      {"text <?pi x?><a>1 < 2</a> tail", "a(1 < 2)"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\u00e9</a>", "a(\u00e9)"},
      {QString("<a>x") + QChar(0) + "y</a>", "a(x)"},
      {"<a>y&#1;x&#xFFFF;</a>",
       "a(y\x01"
       "x\xEF\xBF\xBF)"},
      {"", "<none>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseText(c.text), QString::fromUtf8(c.expected)) << c.text.toStdString();
}

TEST(XMLRestorer, ASecondParseContinuesBelowTheFirstRoot) {
  TXMLRestorer restorer;
  restorer.LoadFromText("<a><b/></a>");
  restorer.LoadFromText("<c>1</c>");
  EXPECT_EQ(Dump(restorer.Root()), "a[b,c(1)]");
}

TEST(XMLStorage, StoreCreatesMissingFoldersAndLeavesNothingHalfWritten) {
  QTemporaryDir dir;
  TTestOptions options;
  options.Name = "n";
  options.Count = 3;
  const QString nested = dir.filePath("one/two/options.xml");
  StoreToXMLFile(&options, nested, "export_data");
  EXPECT_EQ(ReadBytes(nested), "<export_data name=\"n\" count=\"3\"/>\r\n");
  TTestOptions restored;
  RestoreFromXMLFile(&restored, nested);
  EXPECT_EQ(restored.Name, "n");
  EXPECT_EQ(restored.Count, 3);

  // A failure while building the tree leaves the existing file as it was.
  options.FailOnStore = true;
  EXPECT_THROW(StoreToXMLFile(&options, nested, "export_data"), Exception);
  EXPECT_EQ(ReadBytes(nested), "<export_data name=\"n\" count=\"3\"/>\r\n");
  EXPECT_EQ(QDir(dir.filePath("one/two")).entryList(QDir::Files), QStringList{"options.xml"});

  // A folder that cannot be made, and a file that cannot be written.
  TStorageItem root("r");
  WriteBytes(dir.filePath("plain"), "x");
  try {
    TXMLStorer(dir.filePath("plain/sub/file.xml")).Store(&root);
    ADD_FAILURE() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(), "Unable to create directory");
  }
  try {
    TXMLStorer(dir.filePath("one")).Store(&root);
    ADD_FAILURE() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot create file \"" + dir.filePath("one") + "\"")) << e.what();
  }
}

// Project and option files can hold scrambled passwords: nobody but their owner may read them,
// whatever the umask, and also when an older file was readable by others.
TEST(XMLStorage, FilesAreReadableByTheirOwnerAlone) {
  QTemporaryDir dir;
  const mode_t savedMask = umask(022);
  TStorageItem root("project");
  root.GetProperties()->Add("password", "scrambled");
  const QString fresh = dir.filePath("new/project.xml");
  TXMLStorer(fresh).Store(&root);
  const QString older = dir.filePath("older.xml");
  WriteBytes(older, "<project/>\r\n");
  ASSERT_TRUE(QFile::setPermissions(
      older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  TTestOptions options;
  StoreToXMLFile(&options, older, "project");
  umask(savedMask);
  for (const QString& fileName : {fresh, older}) {
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(fileName).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << fileName.toStdString();
  }
  EXPECT_EQ(ReadBack(older), "project count=0");
}

// What even the lenient reader cannot take is refused with its place in the input (the column
// just after what the XML reader could not take), never read as a tree cut short there, which a
// later save would write back without the rest of the file.
TEST(XMLRestorer, MarkupItCannotRepairIsInvalidXMLWithLineAndColumn) {
  const struct {
    QString text;
    const char* place;
  } cases[] = {
      {"<options>\r\n  <a x=\"1\"/>\r\n  <b 1x=\"2\"/>\r\n  <c/>\r\n</options>\r\n", "line 3, column 8:"},
      {"<options>\n<!-- a\ncomment -->\n<a>x &amp; y</a><b$c/>\n<c/></options>", "line 4, column 22:"},
      {"<!DOCTYPE a [<!ENTITY e \"<b\">]>\n<a>\n&e;</a>", "line 3, column 4:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TXMLRestorer restorer;
    try {
      restorer.LoadFromText(c.text);
      ADD_FAILURE() << "no exception; read "
                    << (restorer.Root() ? Dump(restorer.Root()).toStdString() : "nothing");
    } catch (const EInvalidXML& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid XML: ") + c.place)) << e.what();
    }
    EXPECT_EQ(restorer.Root(), nullptr);
  }

  // From a file: the message names it, and the object keeps what it had.
  QTemporaryDir dir;
  const QString fileName = dir.filePath("edited.xml");
  WriteBytes(fileName, "<export_data name=\"n\">\r\n  <columns 2nd=\"x\"/>\r\n</export_data>\r\n");
  TTestOptions options;
  options.Name = "kept";
  try {
    RestoreFromXMLFile(&options, fileName);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidXML& e) {
    EXPECT_TRUE(e.Message().startsWith("Invalid XML: \"" + fileName + "\", line 2, column ")) << e.what();
  }
  EXPECT_EQ(options.Name, "kept");
}

TEST(XMLRestorer, RefusesElementsNestedBeyondASaneDepth) {
  const auto nested = [](int depth) {
    return QString("<a>").repeated(depth) + "x" + QString("</a>").repeated(depth);
  };
  TXMLRestorer deepest;
  deepest.LoadFromText(nested(MaxXMLDepth));
  int depth = 0;
  for (const TStorageItem* node = deepest.Root(); node;
       node = node->GetChildCount() ? node->GetChild(0) : nullptr)
    ++depth;
  EXPECT_EQ(depth, MaxXMLDepth);

  for (int tooDeep : {MaxXMLDepth + 1, 25000}) {
    TXMLRestorer restorer;
    try {
      restorer.LoadFromText("\n" + nested(tooDeep));
      ADD_FAILURE() << "no exception at " << tooDeep;
    } catch (const EInvalidXML& e) {
      EXPECT_TRUE(
          e.Message().startsWith(QStringLiteral("Invalid XML: line 2, column %1: ").arg(3 * MaxXMLDepth + 1)))
          << e.what();
    }
  }
}

// The XML reader takes time by the square of a tag's attributes: a tag with more than a sane
// number is refused, naming the file and where the tag starts, before the reader sees it.
TEST(XMLRestorer, RefusesATagWithMoreAttributesThanASaneLimit) {
  const auto tag = [](int count, bool repeated) {
    QString text = "<root>\r\n  <node";
    for (int i = 0; i < count; ++i) text += (repeated ? QString(" x=\"%1\"") : QString(" x%1=\"%1\"")).arg(i);
    return text + "/>\r\n  <after>kept</after>\r\n</root>\r\n";
  };
  for (bool repeated : {true, false}) {
    TXMLRestorer most;
    most.LoadFromText(tag(MaxXMLAttributes, repeated));
    ASSERT_TRUE(most.Root());
    ASSERT_EQ(most.Root()->GetChildCount(), 2);
    EXPECT_EQ(most.Root()->GetChild(0)->GetProperties()->GetCount(), MaxXMLAttributes);
    EXPECT_EQ(most.Root()->GetChild(1)->GetValue(), "kept");
  }

  QTemporaryDir dir;
  const QString fileName = dir.filePath("many.xml");
  for (int tooMany : {MaxXMLAttributes + 1, 200000}) {
    WriteBytes(fileName, tag(tooMany, tooMany % 2).toUtf8());
    TXMLRestorer restorer;
    try {
      restorer.LoadFromFile(fileName);
      ADD_FAILURE() << "no exception at " << tooMany;
    } catch (const EInvalidXML& e) {
      EXPECT_EQ(e.Message(),
                QString("Invalid XML: \"%1\", line 2, column 3: a tag with more than %2 attributes")
                    .arg(fileName)
                    .arg(MaxXMLAttributes));
    }
    EXPECT_EQ(restorer.Root(), nullptr);
  }
}

// The writer stores a node's repeated property names as repeated attributes of one tag; every
// repeat reads back, in order, and the elements after the tag as well.
TEST(XMLStorage, RepeatedPropertyNamesReadBackEveryRepeat) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("repeats.xml");
  TStorageItem root("root");
  TStorageItem* node = root.AddChild("node");
  for (const char* value : {"1", "2", "3"}) node->GetProperties()->Add("p", value);
  // Names that look like the reader's stand-ins for repeats are names like any other.
  node->GetProperties()->Add("p.2", "4");
  node->GetProperties()->Add("p2", "5");
  node->GetProperties()->Add("P", "6");
  root.AddChild("after", "kept");
  TStorageItem* many = root.AddChild("many");
  for (int i = 0; i < 5000; ++i) many->GetProperties()->Add("x", QString::number(i));
  root.AddChild("last", QString::fromUtf8("丁一"));
  TXMLStorer(fileName).Store(&root);
  EXPECT_EQ(ReadBack(fileName), Dump(&root));
}
