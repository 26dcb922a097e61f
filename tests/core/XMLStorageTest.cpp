#include "StorageDump.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
