// The markup writers: XML, HTML and RTF. Every text that reaches the file (cells, captions, titles,
// header and footer lines) is escaped for the format, so a value is always shown as text.

#include "uExport4Engine.h"
#include "uExport4Exporters.h"
#include "uExport4HtmlTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Whether XML 1.0 takes the character in a name (the Basic Multilingual Plane's NameChar, no
// colon): Unicode calls more characters letters or digits ("µ", "ª", "²", "½") than XML allows.
bool IsXmlNameChar(char16_t u) {
  // Both ends of a range belong to it. Surrogate halves lie in the gap between 0xD7FF and 0xF900,
  // so a character outside the Basic Multilingual Plane fails as two units and XmlName turns it
  // into two underscores.
  static constexpr std::pair<char16_t, char16_t> kRanges[] = {
      {'-', '.'},       {'0', '9'},       {'A', 'Z'},       {'_', '_'},       {'a', 'z'},
      {0xB7, 0xB7},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x37D},    {0x37F, 0x1FFF},
      {0x200C, 0x200D}, {0x203F, 0x2040}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
      {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}};
  for (const auto& [first, last] : kRanges)
    if (u >= first && u <= last) return true;
  return false;
}

// A name XML allows, made from a column name: letters, digits, "_", "-" and "."; never starting
// with a digit, "-", "." or "xml".
QString XmlName(const QString& name) {
  // Each refused character becomes one underscore, so "unit price" gives "unit_price". Different
  // column names can therefore end up equal; BeginExport makes them distinct.
  QString out;
  for (QChar c : name)
    out += ((c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') && IsXmlNameChar(c.unicode()))
               ? c
               : QChar(u'_');
  // One underscore in front cures each bad start: "2nd" gives "_2nd", "XmlId" gives "_XmlId", and
  // an empty name gives "_".
  if (out.isEmpty() || !(out[0].isLetter() || out[0] == u'_') || out.startsWith(u"xml", Qt::CaseInsensitive))
    out.prepend(u'_');
  return out;
}

// The name an XML or HTML reader knows the code page by (the registered charset name): a
// declaration naming no encoding the reader knows makes the whole file unreadable.
QString EncodingName(int codePage) {
  switch (codePage) {
    case 65001:
      return QStringLiteral("UTF-8");
    case 1200:
      return QStringLiteral("UTF-16");
    case 12000:
      return QStringLiteral("UTF-32");
    case 437:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
      return QStringLiteral("IBM%1").arg(codePage);
    case 932:
      return QStringLiteral("Shift_JIS");
    case 936:
      return QStringLiteral("GBK");
    case 950:
      return QStringLiteral("Big5");
    case 51949:
      return QStringLiteral("EUC-KR");
    case 54936:
      return QStringLiteral("GB18030");
    case 10000:
      return QStringLiteral("macintosh");
    case 10007:
      return QStringLiteral("mac-cyrillic");
    case 20127:
      return QStringLiteral("US-ASCII");
    case 20866:
      return QStringLiteral("KOI8-R");
    case 21866:
      return QStringLiteral("KOI8-U");
    default:
      // The part number is the distance from 28590: 28591 gives "ISO-8859-1" and 28605 gives
      // "ISO-8859-15".
      if (codePage >= 28591 && codePage <= 28605) return QStringLiteral("ISO-8859-%1").arg(codePage - 28590);
      if ((codePage >= 1250 && codePage <= 1258) || codePage == 874)
        return QStringLiteral("windows-%1").arg(codePage);
      // A page that no case covers is named by its number, so 737 gives "cp737".
      return QStringLiteral("cp%1").arg(codePage);
  }
}

// Writes one XML document: BeginExport puts out the declaration and the field list, WriteRecord
// one row element per record, and EndExport the closing tags before it commits the file. FNames,
// built in BeginExport, links the field list to the rows.
class TXMLExporter : public TCustomExporter {
 public:
  explicit TXMLExporter(const TXMLWriterOptions& options) : FOptions(options) {}
  bool AcceptsEncoding() const override { return true; }

 protected:
  void BeginExport() override {
    FFile = std::make_unique<TPendingFile>(FileName, CodePage());
    QString encoding = EncodingName(CodePage());
    // The user's spelling is kept only if it names the code page the file is written in, so
    // "utf-8" stays for page 65001. Any other name is ignored, since the declaration would
    // contradict the bytes.
    if (!FOptions.Encoding.isEmpty() && FOptions.Encoding.compare(encoding, Qt::CaseInsensitive) == 0)
      encoding = FOptions.Encoding;
    FFile->Write(QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"%3?>\r\n")
                     .arg(XmlEscape(FOptions.Version.isEmpty() ? QStringLiteral("1.0") : FOptions.Version),
                          XmlEscape(encoding),
                          FOptions.StandAlone ? QStringLiteral(" standalone=\"yes\"") : QString()));
    FFile->Write(QStringLiteral("<export>\r\n  <fields>\r\n"));
    QStringList names;
    for (const TColumn& c : Columns) names << XmlName(c.Name);
    // Compares each name with those before it, so the first i names are distinct after step i.
    // Columns "A B", "A_B" and "A_B" give "A_B", "A_B_2" and "A_B_3". Letter case counts, as it
    // does in XML: "Id" and "ID" both stay.
    for (int i = 0; i < names.size(); ++i)
      for (int n = 2; names.mid(0, i).contains(names[i]); ++n)
        names[i] = XmlName(Columns[i].Name) + u'_' + QString::number(n);
    // Runs parallel to Columns: entry i is the node name of column i in each row.
    FNames = names;
    for (int i = 0; i < int(Columns.size()); ++i) {
      CheckText(Columns[i].Caption, Columns[i]);
      // The node name goes in unescaped because XmlName leaves no markup characters in it; the
      // caption and the raw column name are escaped.
      FFile->Write(QStringLiteral("    <field name=\"%1\" node=\"%2\" caption=\"%3\" type=\"%4\"/>\r\n")
                       .arg(XmlEscape(Columns[i].Name), names[i], XmlEscape(Columns[i].Caption),
                            QString::number(int(Columns[i].Field->DataType()))));
    }
    FFile->Write(QStringLiteral("  </fields>\r\n  <rows>\r\n"));
  }

  // Two separate limits apply: what XML can hold at all, and what the file's code page can encode.
  // The column is passed along so the error can name it.
  void CheckText(const QString& text, const TColumn& c) {
    if (!XmlCanCarry(text))
      RaiseValueError(c, QStringLiteral("the text holds a control character XML cannot carry"));
    CheckEncodable(text, c);
  }

  void WriteRecord() override {
    QString line;
    // With 0 the values become attributes of the row element; with any other value each becomes a
    // child element.
    if (FOptions.DataLocation == 0) {
      line = QStringLiteral("    <row");
      for (int i = 0; i < int(Columns.size()); ++i) {
        const TColumn& c = Columns[i];
        // A null column gets no attribute, which keeps it apart from an empty text, written as an
        // attribute with an empty value.
        if (Kind(c) == TExportValueKind::Null) continue;
        const QString text = MachineText(c);
        CheckText(text, c);
        line += u' ' + FNames[i] + QStringLiteral("=\"") + XmlEscape(text) + u'"';
      }
      line += QStringLiteral("/>\r\n");
    } else {
      line = QStringLiteral("    <row>\r\n");
      for (int i = 0; i < int(Columns.size()); ++i) {
        const TColumn& c = Columns[i];
        // A child element without content would read as an empty text, so null is marked with an
        // attribute of its own.
        if (Kind(c) == TExportValueKind::Null) {
          line += QStringLiteral("      <") + FNames[i] + QStringLiteral(" null=\"true\"/>\r\n");
          continue;
        }
        const QString text = MachineText(c);
        CheckText(text, c);
        line += QStringLiteral("      <") + FNames[i] + u'>' + XmlEscape(text) + QStringLiteral("</") +
                FNames[i] + QStringLiteral(">\r\n");
      }
      line += QStringLiteral("    </row>\r\n");
    }
    // The row is written in one go after each of its values was checked, so a refused value leaves
    // no half row behind.
    FFile->Write(line);
  }

  void EndExport() override {
    FFile->Write(QStringLiteral("  </rows>\r\n</export>\r\n"));
    FFile->Commit();
  }
  void Discard() override { FFile.reset(); }

 private:
  TXMLWriterOptions FOptions;
  std::unique_ptr<TPendingFile> FFile;
  QStringList FNames;
};

// ---------------------------------------------------------------------------------------------------
// HTML

QString HtmlColor(int color) {
  return HTMLColorText(color);
}

// TemplateColors fills these by position, so the order here must match its return statement.
struct THtmlColors {
  int Text, Background, Link, TableFont, TableBg, OddRowBg, HeaderFont, HeaderBg, Border;
};

// The colours of the built-in templates (after "Custom", which takes the options' own).
THtmlColors TemplateColors(int templ, const THTMLWriterOptions& o) {
  // A predefined template's colours are those the options' preview shows; the border keeps the
  // options' colour (the templates set none).
  THTMLWriterOptions c = o;
  // Runs on a copy, so the caller's options stay as they are. Number 0 changes nothing and the
  // options' own colours come through.
  ApplyHTMLStyleTemplate(templ, &c);
  return {c.TextColor,     c.BackgroundColor,    c.LinkColor,        c.TableFontColor, c.TableBgColor,
          c.OddRowBgColor, c.HeaderRowFontColor, c.HeaderRowBgColor, c.BorderColor};
}

// Extra attributes the user gave for the body or the table: only name="value" pairs pass, so a
// stray text cannot end the tag and add markup.
QString SafeAttributes(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) {
    // The first equals sign splits the line, so the value may hold more of them. A line without
    // one, or with nothing before it, is skipped.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString name = line.left(eq).trimmed();
    bool ok = !name.isEmpty();
    // A single bad character drops the whole line: a name such as "a b" would otherwise split into
    // two attributes.
    for (QChar c : name) ok = ok && (c.isLetterOrNumber() || c == u'-' || c == u'_');
    if (!ok) continue;
    QString value = line.mid(eq + 1).trimmed();
    // Strips one matching pair of quotes, as the value is quoted again below: align='left' comes
    // out as align="left". The size test keeps a value that is just one quote mark from being
    // taken for a pair.
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    out += u' ' + name + QStringLiteral("=\"") + XmlEscape(value) + u'"';
  }
  return out;
}

// A link to a file beside the page: "#", "?", "%" and blanks in a file name would otherwise make
// the browser read a fragment or a query, or another name.
QString FileHref(const QString& path) {
  // Only the file name is used, without its folder, because the link is resolved relative to the
  // page. "a b#1.html" becomes "a%20b%231.html".
  return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).fileName()));
}

// Writes the records as one page or as a chain of numbered pages. StartFile opens a part and
// EndFile completes it, but the parts stay uncommitted in FFiles until EndExport has written
// everything, so that Discard can still drop the whole set.
class THTMLExporter : public TCustomExporter {
 public:
  THTMLExporter(const THTMLExportOptions& options, const THTMLWriterOptions& layout) : FLayout(layout) {
    FTemplate = int(options.Template);
    FTitle = options.Title;
    FExternalCSS = options.CSSUsingType == usExternal;
    FCSSFile = options.CSSFileName;
    FOverwriteCSS = options.OverwriteCSSFile;
    // 0 stands for no splitting; a negative limit is raised to 0 and so means the same.
    FMaxRecords = options.UseMultiFile ? qMax(0, options.MaxRecords) : 0;
    FGenerateIndex = options.GenerateIndex;
  }
  bool AcceptsColumnAlign() const override { return true; }
  bool AcceptsEncoding() const override { return true; }

  // The name of the n-th file (1-based) of a multi-file export.
  QString PartName(int n) const {
    // Part 1 keeps the export's own name. For "report.html" part 2 is "report_2.html"; only the
    // last suffix is split off, so "data.v1.html" gives "data.v1_2.html".
    if (n <= 1) return FileName;
    const QFileInfo info(FileName);
    return info.dir().filePath(info.completeBaseName() + u'_' + QString::number(n) +
                               (info.suffix().isEmpty() ? QString() : u'.' + info.suffix()));
  }

 protected:
  void BeginExport() override {
    // Must come before StartFile, since the page head can contain the style sheet, which is built
    // from these colours.
    FColors = TemplateColors(FTemplate, FLayout);
    StartFile();
  }
  void WriteCaptions() override {
    // Kept as finished text because WriteRecord repeats the row at the top of each further part.
    FCaptionRow = QStringLiteral("<tr class=\"caption\">");
    for (const TColumn& c : Columns) {
      CheckEncodable(c.Caption, c);
      FCaptionRow += QStringLiteral("<th>") + XmlEscape(c.Caption) + QStringLiteral("</th>");
    }
    FCaptionRow += QStringLiteral("</tr>\r\n");
    FFiles.back()->Write(FCaptionRow);
  }
  void WriteRecord() override {
    // The limit is tested before a record is written, so a new part opens only when there is a
    // record for it: with a limit of 100, 200 records give two files and no empty third.
    if (FMaxRecords > 0 && FRowsInFile == FMaxRecords) {
      // The next part is certain here, so the bottom navigation may link to it.
      EndFile(true);
      StartFile();
      if (!FCaptionRow.isEmpty()) FFiles.back()->Write(FCaptionRow);
    }
    ++FRowsInFile;
    // Striping follows RowNumber(), not FRowsInFile, which StartFile sets back to 0 for each part.
    QString line = (RowNumber() % 2) ? QStringLiteral("<tr class=\"odd\">") : QStringLiteral("<tr>");
    for (const TColumn& c : Columns) {
      const QString text = DisplayText(c);
      CheckEncodable(text, c);
      // A browser drops a NUL character (and shows its reference as a replacement character).
      if (text.contains(QChar(u'\0')))
        RaiseValueError(c, QStringLiteral("the text holds a NUL character HTML cannot carry"));
      static const char* const aligns[] = {"", " align=\"right\"", " align=\"center\""};
      // The alignment is clamped to the three entries of the table. Line feeds arrive from
      // XmlEscape as "&#10;" and become break tags, so the replacement has to run after the
      // escaping.
      line += QStringLiteral("<td") + QLatin1String(aligns[qBound(0, c.Align, 2)]) + u'>' +
              XmlEscape(text).replace(QStringLiteral("&#10;"), QStringLiteral("<br>")) +
              QStringLiteral("</td>");
    }
    FFiles.back()->Write(line + QStringLiteral("</tr>\r\n"));
  }
  void EndExport() override {
    // Closes the last part without a link to a next one.
    EndFile();
    const int count = int(FFiles.size());
    // The style sheet and the index are put in place with the pages, once all are written: a
    // failure on the way leaves every earlier file as it was.
    std::unique_ptr<TPendingFile> styleSheet;
    if (FExternalCSS) {
      // The sheet always lands beside the pages: any folder in FCSSFile is dropped, as it is in
      // the link PageHead writes.
      const QString css = QFileInfo(FileName).dir().filePath(QFileInfo(FCSSFile).fileName());
      // Without the overwrite option an existing sheet is left alone, and the pages simply link to
      // it.
      if (FOverwriteCSS || !QFileInfo::exists(css)) {
        styleSheet = std::make_unique<TPendingFile>(css);
        styleSheet->Write(StyleSheet());
        styleSheet->Finish();
      }
    }
    if (FGenerateIndex && count > 0) {
      const QFileInfo info(FileName);
      // "report.htm" gets the index "report_index.htm"; a name without a suffix gets "html". The
      // index is a member, unlike the local style sheet, so Discard has to release it.
      FIndex = std::make_unique<TPendingFile>(
          info.dir().filePath(info.completeBaseName() + QStringLiteral("_index.") +
                              (info.suffix().isEmpty() ? QStringLiteral("html") : info.suffix())),
          CodePage());
      FIndex->Write(PageHead(FLayout.IndexLinkTitle) + QStringLiteral("<ul>\r\n"));
      for (int n = 1; n <= count; ++n)
        FIndex->Write(
            QStringLiteral("<li><a href=\"%1\">%2</a></li>\r\n")
                .arg(FileHref(PartName(n)), XmlEscape(FLayout.IndexLinkTemplate + QString::number(n))));
      FIndex->Write(QStringLiteral("</ul>\r\n</body>\r\n</html>\r\n"));
    }
    // Each part is complete now: put them all in place.
    if (FIndex) FIndex->Finish();
    // The pages go first, then the index and the style sheet. Finish has already run on each of
    // them: in EndFile for the parts, and above for the other two.
    for (auto& f : FFiles) f->Commit();
    if (FIndex) FIndex->Commit();
    if (styleSheet) styleSheet->Commit();
  }
  void Discard() override {
    FFiles.clear();
    FIndex.reset();
  }

 private:
  QString StyleSheet() const {
    // Nine values go in with the first arg call, and the tenth placeholder, the odd row colour, is
    // filled by the second. The border colour serves header and data cells alike. Quotes and angle
    // brackets are removed from the font name because it stands inside a quoted CSS string that
    // may be embedded in the page.
    return QStringLiteral(
               "body { font-family: \"%1\"; color: %2; background-color: %3; }\r\n"
               "a { color: %4; }\r\n"
               "table { color: %5; background-color: %6; border-collapse: collapse; }\r\n"
               "th { color: %7; background-color: %8; border: 1px solid %9; }\r\n"
               "td { border: 1px solid %9; white-space: pre-wrap; }\r\n"
               "tr.odd td { background-color: %10; }\r\n")
        .arg(QString(FLayout.TextFont).remove(u'"').remove(u'<').remove(u'>'), HtmlColor(FColors.Text),
             HtmlColor(FColors.Background), HtmlColor(FColors.Link), HtmlColor(FColors.TableFont),
             HtmlColor(FColors.TableBg), HtmlColor(FColors.HeaderFont), HtmlColor(FColors.HeaderBg),
             HtmlColor(FColors.Border))
        .arg(HtmlColor(FColors.OddRowBg));
  }

  // Ends right after the opening body tag, so the caller must write the content and the closing
  // tags. The index page uses it as well and so shares the style and body attributes of the parts.
  QString PageHead(const QString& title) const {
    QString head =
        QStringLiteral(
            "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"%1\">\r\n<title>%2</title>\r\n")
            .arg(EncodingName(CodePage()), XmlEscape(title));
    if (FExternalCSS)
      head += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">\r\n")
                  .arg(FileHref(FCSSFile));
    else
      head += QStringLiteral("<style>\r\n") + StyleSheet() + QStringLiteral("</style>\r\n");
    head += QStringLiteral("</head>\r\n<body") + SafeAttributes(FLayout.BodyAttributes);
    if (!FLayout.BackgroundFile.isEmpty())
      head += QStringLiteral(" background=\"%1\"").arg(XmlEscape(FLayout.BackgroundFile));
    return head + QStringLiteral(">\r\n");
  }

  // n is the part that carries the links. Part 2 of 3 links to parts 1, 1 and 3; part 1 gets the
  // link to the first page too, though it leads to itself.
  QString Navigation(int n, bool hasNext) const {
    auto link = [&](int target, const QString& title) {
      return QStringLiteral("<a href=\"%1\">%2</a>").arg(FileHref(PartName(target)), XmlEscape(title));
    };
    QStringList links;
    links << link(1, FLayout.FirstLinkTitle);
    if (n > 1) links << link(n - 1, FLayout.PriorLinkTitle);
    if (hasNext) links << link(n + 1, FLayout.NextLinkTitle);
    return QStringLiteral("<p class=\"navigation\">") + links.join(QStringLiteral(" | ")) +
           QStringLiteral("</p>\r\n");
  }

  void StartFile() {
    // Taken before the new part is added, so the first call gives 1 and part n sits at index n -
    // 1.
    const int n = int(FFiles.size()) + 1;
    FFiles.push_back(std::make_unique<TPendingFile>(PartName(n), CodePage()));
    FRowsInFile = 0;
    TPendingFile& f = *FFiles.back();
    f.Write(PageHead(FTitle));
    // Whether another part follows is unknown when a part starts, so the top navigation never
    // offers a next link.
    if (n > 1 && FLayout.NavigationOnTop) f.Write(Navigation(n, false));
    for (const QString& line : Header) {
      // A header line belongs to no column, so the first one stands in for the check; without
      // columns the check is left out.
      if (!Columns.empty()) CheckEncodable(line, Columns.front());
      f.Write(QStringLiteral("<p class=\"header\">") + XmlEscape(line) + QStringLiteral("</p>\r\n"));
    }
    f.Write(QStringLiteral("<table border=\"%1\" cellpadding=\"%2\" cellspacing=\"%3\"")
                .arg(FLayout.TableBorder)
                .arg(FLayout.CellPadding)
                .arg(FLayout.CellSpacing) +
            SafeAttributes(FLayout.TableAttributes) +
            (FLayout.TableBackgroundFile.isEmpty()
                 ? QString()
                 : QStringLiteral(" background=\"%1\"").arg(XmlEscape(FLayout.TableBackgroundFile))) +
            QStringLiteral(">\r\n"));
  }

  void EndFile(bool hasNext = false) {
    TPendingFile& f = *FFiles.back();
    f.Write(QStringLiteral("</table>\r\n"));
    // An export that fits in one page gets no navigation. The first part of several has size 1 as
    // well, and hasNext tells the two apart.
    if ((FFiles.size() > 1 || hasNext) && FLayout.NavigationOnBottom)
      f.Write(Navigation(int(FFiles.size()), hasNext));
    for (const QString& line : Footer) {
      if (!Columns.empty()) CheckEncodable(line, Columns.front());
      f.Write(QStringLiteral("<p class=\"footer\">") + XmlEscape(line) + QStringLiteral("</p>\r\n"));
    }
    f.Write(QStringLiteral("</body>\r\n</html>\r\n"));
    // Completes the part only; putting it in place waits for EndExport.
    f.Finish();
  }

  THTMLWriterOptions FLayout;
  THtmlColors FColors{};
  int FTemplate = 2;
  QString FTitle;
  bool FExternalCSS = false;
  QString FCSSFile;
  bool FOverwriteCSS = true;
  int FMaxRecords = 0;
  bool FGenerateIndex = false;
  std::vector<std::unique_ptr<TPendingFile>> FFiles;
  std::unique_ptr<TPendingFile> FIndex;
  // Empty as long as WriteCaptions has not run, and then further parts get no caption row either.
  QString FCaptionRow;
  int FRowsInFile = 0;
};

// ---------------------------------------------------------------------------------------------------
// RTF

QString RtfEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    // These three characters are RTF syntax; a bare brace would open or close a group and upset
    // the nesting of the document.
    if (u == '\\' || u == '{' || u == '}') {
      out += u'\\';
      out += c;
    } else if (u == '\n') {
      // The blank belongs to the control word and ends it, so the text that follows is not read as
      // part of it.
      out += QStringLiteral("\\line ");
    } else if (u == '\r') {
      // A line break of any convention (CR LF, LF, a lone CR) is one line break: dropping a lone CR
      // would join the two lines' words.
      if (i + 1 >= text.size() || text.at(i + 1) != u'\n') out += QStringLiteral("\\line ");
    } else if (u == '\t') {
      out += QStringLiteral("\\tab ");
    } else if (u < 0x20) {
      // Another control character keeps its code as RTF's hexadecimal escape, not a blank.
      out += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
    } else if (u < 0x80) {
      out += c;
    } else {
      // RTF takes the code as a signed 16-bit number: U+20AC gives 8364, while U+FF01 (65281)
      // gives -255. The question mark is what a reader without Unicode support shows. A surrogate
      // pair becomes two such escapes.
      out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
  }
  return out;
}

QString RtfColorTable(const std::vector<int>& colors) {
  // The semicolon right after the keyword is an empty entry 0, the reader's automatic colour, so
  // the first listed colour has index 1.
  QString t = QStringLiteral("{\\colortbl;");
  for (int c : colors)
    t += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
  return t + u'}';
}

// Writes one RTF table with paragraphs around it. The tables of fonts and colours stand in the
// document head, so BeginExport turns each style into codes before WriteHead puts the head out;
// rows then only reuse those codes.
class TRTFExporter : public TCustomExporter {
 public:
  explicit TRTFExporter(const TRTFWriterOptions& options) : FOptions(options) {}
  bool AcceptsColumnWidths() const override { return true; }
  bool AcceptsColumnAlign() const override { return true; }

 protected:
  // A style's codes: those of its text (font and colour indexes) and the shading of its cells.
  struct TCodes {
    QString Text;
    QString Shade;
  };
  // Adds fonts and colours it has not met to FFonts and FColors. Call it only before WriteHead: an
  // index created later would point past the tables already written.
  TCodes StyleCodes(const TRTFStyle& s) {
    auto fontIndex = [&](const QString& name) {
      qsizetype i = FFonts.indexOf(name);
      if (i < 0) {
        FFonts << name;
        i = FFonts.size() - 1;
      }
      return int(i);
    };
    auto colorIndex = [&](int color) {
      auto it = std::find(FColors.begin(), FColors.end(), color);
      if (it == FColors.end()) {
        FColors.push_back(color);
        // The size after the insertion is the 1-based index: the first colour gets 1, the next new
        // one 2, and a repeat of the first finds position 0 and gets 1 again.
        return int(FColors.size());
      }
      return int(it - FColors.begin()) + 1;
    };
    // RTF counts font sizes in half points, so size 10 is written as 20.
    QString codes = QStringLiteral("\\f%1\\fs%2\\cf%3")
                        .arg(fontIndex(s.FontName))
                        .arg(s.FontSize * 2)
                        .arg(colorIndex(s.FontColor));
    // FontStyle is a set of bits: 1 bold, 2 italic, 4 underline, 8 strikeout. A value of 5 gives
    // bold and underline.
    if (s.FontStyle & 1) codes += QStringLiteral("\\b");
    if (s.FontStyle & 2) codes += QStringLiteral("\\i");
    if (s.FontStyle & 4) codes += QStringLiteral("\\ul");
    if (s.FontStyle & 8) codes += QStringLiteral("\\strike");
    if (s.AllowHighlight && s.HighlightColor != 0xFFFFFF)
      codes += QStringLiteral("\\highlight%1").arg(colorIndex(s.HighlightColor));
    // White is the page's own colour: no shading is written for it.
    const QString shade = s.AllowBackground && s.BackgroundColor != 0xFFFFFF
                              ? QStringLiteral("\\clcbpat%1").arg(colorIndex(s.BackgroundColor))
                              : QString();
    // The blank ends the last control word; without it a text starting with a digit would be read
    // as part of that word's number.
    return {codes + u' ', shade};
  }

  void BeginExport() override {
    // No code page is passed: RtfEscape leaves only ASCII in the text and writes other characters
    // as escapes.
    FFile = std::make_unique<TPendingFile>(FileName);
    // The body goes to a spool first: the font and colour tables of the document head are
    // complete only when every style was seen.
    FBody.clear();
    FCaptionCodes = StyleCodes(FOptions.Caption);
    FDataCodes = StyleCodes(FOptions.Data);
    const QString headerCodes = StyleCodes(FOptions.Header).Text;
    FFooterCodes = StyleCodes(FOptions.Footer).Text;
    for (const TRTFStyle& s : FOptions.StripStyles) FStripCodes.push_back(StyleCodes(s));
    // Running right edge of the cells: RTF places a cell by where it ends, not by its width.
    int x = 0;
    FCellDefs.clear();
    for (const TColumn& c : Columns) {
      // A column without a set width takes the longer of caption and field size, held between 6
      // and 30 characters. Caption "Name" with size 50 gives 30, so its edge is 30 * 120 + 140 =
      // 3740; a second column of width 10 adds 1340 and ends at 5080.
      const int chars = c.Width > 0 ? c.Width : qBound(6, qMax(int(c.Caption.size()), c.Field->Size()), 30);
      x += chars * 120 + 140;
      FCellDefs << QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(x);
    }
    for (const QString& line : Header)
      FBody += QStringLiteral("{\\pard ") + headerCodes + RtfEscape(line) + QStringLiteral("\\par}\r\n");
    WriteHead();
  }

  void WriteHead() {
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    // The position in FFonts is the font number that the style codes refer to, so the list must
    // keep its order.
    for (int i = 0; i < FFonts.size(); ++i)
      head += QStringLiteral("{\\f%1 %2;}").arg(i).arg(RtfEscape(FFonts[i]));
    head += u'}' + RtfColorTable(FColors) + QStringLiteral("\r\n");
    if (FOptions.PageOrientation == 1) head += QStringLiteral("\\landscape\\paperw16838\\paperh11906\r\n");
    // The head has to precede the spooled header lines. It also opens the group of the whole
    // document, which EndExport closes.
    FFile->Write(head + FBody);
    FBody.clear();
  }

  QString Row(const QStringList& cells, const TCodes& codes, bool caption) {
    // Cell definitions and cell contents are gathered apart because RTF wants each definition of a
    // row ahead of its first content.
    QString rowDef = QStringLiteral("\\trowd\\trgaph70");
    QString row;
    for (int i = 0; i < int(Columns.size()); ++i) {
      static const char* const aligns[] = {"\\ql", "\\qr", "\\qc"};
      // Strips by column give each column its style in turn.
      const TCodes& cellCodes = (!caption && FOptions.StripType == 1 && !FStripCodes.empty())
                                    ? FStripCodes[i % FStripCodes.size()]
                                    : codes;
      // The shading must stand before the cell's right edge in FCellDefs, since that edge ends the
      // definition; behind it, the shading would fall to the next cell.
      rowDef += cellCodes.Shade + FCellDefs.value(i);
      // Braces around each text keep its font and colour from running into the next cell. Captions
      // are always left-aligned, whatever the column's alignment.
      row += QStringLiteral("\\pard\\intbl") +
             QLatin1String(aligns[caption ? 0 : qBound(0, Columns[i].Align, 2)]) + u'{' + cellCodes.Text +
             RtfEscape(cells.value(i)) + QStringLiteral("}\\cell\r\n");
    }
    return rowDef + QStringLiteral("\r\n") + row + QStringLiteral("\\row\r\n");
  }

  void WriteCaptions() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << c.Caption;
    FFile->Write(Row(cells, FCaptionCodes, true));
  }
  void WriteRecord() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << DisplayText(c);
    // Strips by row take the styles in turn: with two styles, rows 1 and 3 use the first and row 2
    // the second. Without strip styles the data style applies, which also avoids a division by
    // zero.
    const TCodes& codes = (FOptions.StripType == 2 && !FStripCodes.empty())
                               ? FStripCodes[(RowNumber() - 1) % FStripCodes.size()]
                               : FDataCodes;
    FFile->Write(Row(cells, codes, false));
  }
  void EndExport() override {
    // Resets the paragraph settings so that the footer lines no longer count as table content.
    QString tail = QStringLiteral("\\pard\r\n");
    for (const QString& line : Footer)
      tail += QStringLiteral("{\\pard ") + FFooterCodes + RtfEscape(line) + QStringLiteral("\\par}\r\n");
    // The brace closes the document group opened in WriteHead.
    FFile->Write(tail + QStringLiteral("}\r\n"));
    FFile->Commit();
  }
  void Discard() override { FFile.reset(); }

 private:
  TRTFWriterOptions FOptions;
  std::unique_ptr<TPendingFile> FFile;
  QStringList FFonts;
  std::vector<int> FColors;
  // FFooterCodes is kept until EndExport writes the footer; the header's codes are used up within
  // BeginExport.
  QString FBody, FFooterCodes;
  QStringList FCellDefs;
  TCodes FCaptionCodes, FDataCodes;
  std::vector<TCodes> FStripCodes;
};

}  // namespace

// Each of the three exporters copies the options it needs, so the caller's may change or go away
// once the exporter exists.
std::unique_ptr<TCustomExporter> CreateXMLExporter(const TXMLWriterOptions& options) {
  return std::make_unique<TXMLExporter>(options);
}
std::unique_ptr<TCustomExporter> CreateHTMLExporter(const THTMLExportOptions& options,
                                                    const THTMLWriterOptions& layout) {
  return std::make_unique<THTMLExporter>(options, layout);
}
std::unique_ptr<TCustomExporter> CreateRTFExporter(const TRTFWriterOptions& options) {
  return std::make_unique<TRTFExporter>(options);
}
