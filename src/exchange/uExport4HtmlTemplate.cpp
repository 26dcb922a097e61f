/*
 * Holds nine built-in colour schemes for HTML export and reads and writes such a scheme, with its
 * font, as an ini file. Applying a scheme copies one table row into the caller's options. Saving
 * and loading walk the same two key tables, which tie a key of the file to the option member
 * behind it, so both directions agree on the names. Loading parses the file first, looks up each
 * key, and replaces the caller's options only at the very end.
 */
#include "uExport4HtmlTemplate.h"

#include "uExport4Common.h"

#include <array>

namespace {

struct TTemplateColors {
  // The rows of kTemplates fill these fields by position, so a field moved here shifts the colours
  // of each template without a compile error.
  int Background, Text, Link, VLink, ALink, HeaderBg, HeaderFont, TableBg, TableFont, OddRowBg;
};

// Windows colour values (0x00BBGGRR) of templates 1..9.
constexpr std::array<TTemplateColors, 9> kTemplates{{
    {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xF3F3F3},
    {0x993333, 0xFFFFFF, 0x7DEF69, 0xFF00FF, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xEC7A00, 0xFFFFFF, 0xCE6B00},
    {0x669933, 0xFFFFFF, 0xCC6600, 0xC13F92, 0xFF0000, 0x3300CC, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x00F1FA},
    {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xEEEEEE},
    {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000, 0xB5C6CE, 0x000000, 0xDEE7DE, 0x000000, 0xF0FBFF},
    {0x767631, 0xFFFFFF, 0x60E7FF, 0x39CCCC, 0x00FFFF, 0x93933A, 0xFFFFFF, 0x626227, 0x60E7FF, 0x007836},
    {0xFFFFFF, 0x5F605F, 0x0000FF, 0x800080, 0xFF0000, 0x90C8CF, 0x000000, 0xFFFFFF, 0x5F605F, 0xCFFFFF},
    {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000, 0xE68F06, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xD9FCFF},
    {0xFFFFFF, 0x804000, 0x0000FF, 0x800080, 0xFF0000, 0x996633, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xCFFFFF},
}};

const QString kPageSection = QStringLiteral("HTML options");
const QString kTableSection = QStringLiteral("Table options");

// The colour keys of the file with the option each one holds.
struct TColorKey {
  const QString* Section;
  const char* Key;
  // A pointer to member lets one loop read or write a different option for each key.
  int THTMLWriterOptions::*Member;
};

// The table order is also the order in which link colours are written and defaulted keys are
// reported.
const std::array<TColorKey, 5> kPageColors{{
    {&kPageSection, "Background-color", &THTMLWriterOptions::BackgroundColor},
    {&kPageSection, "Font-color", &THTMLWriterOptions::TextColor},
    {&kPageSection, "LinkColor", &THTMLWriterOptions::LinkColor},
    {&kPageSection, "VLinkColor", &THTMLWriterOptions::VLinkColor},
    {&kPageSection, "ALinkColor", &THTMLWriterOptions::ALinkColor},
}};
// "Even_row-bgcolor" fills TableBgColor because only odd rows get a colour of their own; even rows
// show the table's background.
const std::array<TColorKey, 6> kTableColors{{
    {&kTableSection, "Header-bgcolor", &THTMLWriterOptions::HeaderRowBgColor},
    {&kTableSection, "Header-color", &THTMLWriterOptions::HeaderRowFontColor},
    {&kTableSection, "Table-color", &THTMLWriterOptions::TableFontColor},
    {&kTableSection, "Even_row-bgcolor", &THTMLWriterOptions::TableBgColor},
    {&kTableSection, "Odd_row-bgcolor", &THTMLWriterOptions::OddRowBgColor},
    {&kTableSection, "Border-color", &THTMLWriterOptions::BorderColor},
}};

// The result points into the given sections, so they must outlive it; null means that the key is
// missing. Section and key names match in any letter case.
const QString* FindValue(const std::vector<TIniSection>& sections, const QString& section,
                         const QString& key) {
  // The last section of the name and, in it, the last key of the name win, as ini readers do.
  const QString* found = nullptr;
  for (const TIniSection& s : sections) {
    if (s.Name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const auto& [name, value] : s.Values)
      if (name.compare(key, Qt::CaseInsensitive) == 0) found = &value;
  }
  return found;
}

}  // namespace

// The lowest byte is red, so the bytes come out in reverse order: 0x7DEF69 gives "#69ef7d". Each
// part is padded to two digits, so 0 gives "#000000".
QString HTMLColorText(int color) {
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QChar(u'0'))
      .arg((color >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((color >> 16) & 0xFF, 2, 16, QChar(u'0'));
}

QStringList HTMLStyleTemplateNames() {
  QStringList names;
  FillHTMLTemplateNames(&names);
  return names;
}

void ApplyHTMLStyleTemplate(int number, THTMLWriterOptions* options) {
  // Number 0 and anything above 9 leave here, which keeps the index number - 1 inside the table:
  // template 1 is row 0.
  if (number < 1 || number > int(kTemplates.size())) return;
  const TTemplateColors& t = kTemplates[number - 1];
  options->BackgroundColor = t.Background;
  options->TextColor = t.Text;
  options->LinkColor = t.Link;
  options->VLinkColor = t.VLink;
  options->ALinkColor = t.ALink;
  options->HeaderRowBgColor = t.HeaderBg;
  options->HeaderRowFontColor = t.HeaderFont;
  options->TableBgColor = t.TableBg;
  options->TableFontColor = t.TableFont;
  options->OddRowBgColor = t.OddRowBg;
  // A row holds no border colour or font size, so both keep the values they had in the options.
  options->TextFont = QStringLiteral("Arial");
}

void SaveHTMLStyleTemplate(const QString& fileName, const THTMLWriterOptions& options) {
  TIniSection page{kPageSection, {}};
  TIniSection table{kTableSection, {}};
  page.Values.emplace_back(QStringLiteral("Background-color"), QString::number(options.BackgroundColor));
  page.Values.emplace_back(QStringLiteral("Font-color"), QString::number(options.TextColor));
  page.Values.emplace_back(QStringLiteral("Font-family"), options.TextFont);
  page.Values.emplace_back(QStringLiteral("Font-size"), QString::number(options.TextFontSize));
  // These two colours were written above, ahead of the font keys; without the test they would
  // stand in the file twice.
  for (const TColorKey& key : kPageColors)
    if (key.Member != &THTMLWriterOptions::BackgroundColor && key.Member != &THTMLWriterOptions::TextColor)
      page.Values.emplace_back(QString::fromLatin1(key.Key), QString::number(options.*key.Member));
  for (const TColorKey& key : kTableColors)
    table.Values.emplace_back(QString::fromLatin1(key.Key), QString::number(options.*key.Member));
  WriteIniFile(fileName, {page, table});
}

QStringList LoadHTMLStyleTemplate(const QString& fileName, THTMLWriterOptions* options) {
  const std::vector<TIniSection> sections = ReadIniFile(fileName);
  const THTMLWriterOptions defaults;
  // Work goes on in a copy: an exception leaves the caller's options untouched, and options the
  // file does not cover keep the caller's values.
  THTMLWriterOptions read = *options;
  QStringList defaulted;
  auto readColor = [&](const TColorKey& key) {
    const QString name = QString::fromLatin1(key.Key);
    const QString* value = FindValue(sections, *key.Section, name);
    // Stays false when the key is missing, so a missing key and an unreadable number take the same
    // path to the default.
    bool ok = false;
    const int color = value ? value->toInt(&ok) : 0;
    // Only 0 to 16777215 passes; "-1" or "16777216" parses as a number but still falls back to the
    // default.
    if (ok && color >= 0 && color <= 0xFFFFFF) {
      read.*key.Member = color;
    } else {
      read.*key.Member = defaults.*key.Member;
      defaulted << *key.Section + u'/' + name;
    }
  };
  for (const TColorKey& key : kPageColors) readColor(key);
  for (const TColorKey& key : kTableColors) readColor(key);

  const QString* family = FindValue(sections, kPageSection, QStringLiteral("Font-family"));
  // An empty family counts as missing, so it is replaced and reported too.
  if (family && !family->isEmpty()) {
    read.TextFont = *family;
  } else {
    read.TextFont = defaults.TextFont;
    defaulted << kPageSection + QStringLiteral("/Font-family");
  }
  const QString* size = FindValue(sections, kPageSection, QStringLiteral("Font-size"));
  bool ok = false;
  const int fontSize = size ? size->toInt(&ok) : 0;
  // Sizes 1 to 1638 pass; "0", "1639" and "12pt" all take the default and are reported.
  if (ok && fontSize > 0 && fontSize <= 1638) {
    read.TextFontSize = fontSize;
  } else {
    read.TextFontSize = defaults.TextFontSize;
    defaulted << kPageSection + QStringLiteral("/Font-size");
  }
  *options = read;
  return defaulted;
}
