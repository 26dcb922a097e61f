/*
 * Converts the strip styles of the two writers to ini sections and back. Saving turns each style
 * into a section numbered by its position and hands the whole list to WriteIniFile. Loading walks
 * the sections of ReadIniFile, skips those without the prefix, and lets a TSectionReader overwrite
 * the defaults of a fresh style key by key, noting each key it could not use. The integer keys of
 * XLS formats run through one table, kXLSKeys, which saving and loading share, so the names and
 * fields of both directions stay in step.
 */
#include "uExport4StyleFiles.h"

#include "uExport4Common.h"

namespace {

const QString kRTFPrefix = QStringLiteral("RTF_STRIP_STYLE_");
const QString kXLSPrefix = QStringLiteral("XLS_STYLE_");

// Reads the keys of one section over their defaults and notes those that took their default.
class TSectionReader {
 public:
  // Keeps a reference to the section and the pointer to the list, so both must outlive the reader.
  // The two loaders use one list for all their sections.
  TSectionReader(const TIniSection& section, QStringList* defaulted)
      : FSection(section), FDefaulted(defaulted) {}

  // An empty text counts as missing: the value passed in stays and the key is noted.
  void Text(const char* key, QString& value) {
    const QString* text = Find(key);
    if (text && !text->isEmpty())
      value = *text;
    else
      Missing(key);
  }
  // Both bounds are inclusive. The value is assigned only after the check, so the caller must pass
  // it in holding its default: with bounds 1 and 1638, "1639", "0" and "abc" all leave it alone
  // and note the key.
  void Int(const char* key, int& value, int minimum, int maximum) {
    const QString* text = Find(key);
    bool ok = false;
    const int read = text ? text->toInt(&ok) : 0;
    if (ok && read >= minimum && read <= maximum)
      value = read;
    else
      Missing(key);
  }
  // Only the two words are accepted, in any case; "1" or "yes" keeps the default and is noted.
  void Bool(const char* key, bool& value) {
    const QString* text = Find(key);
    if (text && text->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
      value = true;
    else if (text && text->compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
      value = false;
    else
      Missing(key);
  }

 private:
  // Null means the key is absent. The pointer leads into the section's own values. The loop has no
  // early exit, so of several matching keys the last wins: "FontSize" 10 followed by "fontsize" 12
  // gives 12.
  const QString* Find(const char* key) const {
    const QString* found = nullptr;
    for (const auto& [name, value] : FSection.Values)
      if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) found = &value;
    return found;
  }
  void Missing(const char* key) { *FDefaulted << FSection.Name + u'/' + QLatin1String(key); }

  const TIniSection& FSection;
  QStringList* FDefaulted;
};

QString BoolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

void SaveRTFStyleFile(const QString& fileName, const std::vector<TRTFStyle>& styles) {
  std::vector<TIniSection> sections;
  for (size_t i = 0; i < styles.size(); ++i) {
    const TRTFStyle& s = styles[i];
    sections.push_back({kRTFPrefix + QString::number(i),
                        {{QStringLiteral("FontName"), s.FontName},
                         {QStringLiteral("FontSize"), QString::number(s.FontSize)},
                         {QStringLiteral("FontStyle"), QString::number(s.FontStyle)},
                         {QStringLiteral("FontColor"), QString::number(s.FontColor)},
                         {QStringLiteral("BackgroundColor"), QString::number(s.BackgroundColor)},
                         {QStringLiteral("HighlightColor"), QString::number(s.HighlightColor)},
                         {QStringLiteral("AllowHighlight"), BoolText(s.AllowHighlight)},
                         {QStringLiteral("AllowBackground"), BoolText(s.AllowBackground)},
                         {QStringLiteral("Alignment"), QString::number(s.Alignment)}}});
  }
  WriteIniFile(fileName, sections);
}

// The number after the prefix is not read: styles come in the order of their sections, whatever
// their numbers.
QStringList LoadRTFStyleFile(const QString& fileName, std::vector<TRTFStyle>* styles) {
  QStringList defaulted;
  std::vector<TRTFStyle> read;
  for (const TIniSection& section : ReadIniFile(fileName)) {
    if (!section.Name.startsWith(kRTFPrefix, Qt::CaseInsensitive)) continue;
    TRTFStyle style;
    TSectionReader reader(section, &defaulted);
    reader.Text("FontName", style.FontName);
    reader.Int("FontSize", style.FontSize, 1, 1638);
    // Int needs an int to write to, so the style bits pass through a local; the limit of 15 makes
    // the narrowing to quint8 lossless.
    int fontStyle = style.FontStyle;
    reader.Int("FontStyle", fontStyle, 0, 15);
    style.FontStyle = quint8(fontStyle);
    reader.Int("FontColor", style.FontColor, 0, 0xFFFFFF);
    reader.Int("BackgroundColor", style.BackgroundColor, 0, 0xFFFFFF);
    reader.Int("HighlightColor", style.HighlightColor, 0, 0xFFFFFF);
    reader.Bool("AllowHighlight", style.AllowHighlight);
    reader.Bool("AllowBackground", style.AllowBackground);
    reader.Int("Alignment", style.Alignment, 0, 3);
    read.push_back(style);
  }
  // Styles already in the list stay in front; the new ones follow only after every section has
  // been read.
  styles->insert(styles->end(), read.begin(), read.end());
  return defaulted;
}

namespace {

// The integer keys of an XLS format with their ranges.
struct TXLSKey {
  const char* Key;
  int TXLSFormat::*Member;
  int TXLSFormat::TSide::*SideMember;
  TXLSFormat::TSide TXLSFormat::*Side;
  int Maximum;
};

// The order here is the order of the keys in a saved section.
const TXLSKey kXLSKeys[] = {
    {"FontSize", &TXLSFormat::FontSize, nullptr, nullptr, 1638},
    {"FontColor", &TXLSFormat::FontColor, nullptr, nullptr, 39},
    {"Underline", &TXLSFormat::Underline, nullptr, nullptr, 4},
    {"LeftStyle", nullptr, &TXLSFormat::TSide::Style, &TXLSFormat::Left, 13},
    {"LeftColor", nullptr, &TXLSFormat::TSide::Color, &TXLSFormat::Left, 39},
    {"RightStyle", nullptr, &TXLSFormat::TSide::Style, &TXLSFormat::Right, 13},
    {"RightColor", nullptr, &TXLSFormat::TSide::Color, &TXLSFormat::Right, 39},
    {"TopStyle", nullptr, &TXLSFormat::TSide::Style, &TXLSFormat::Top, 13},
    {"TopColor", nullptr, &TXLSFormat::TSide::Color, &TXLSFormat::Top, 39},
    {"BottomStyle", nullptr, &TXLSFormat::TSide::Style, &TXLSFormat::Bottom, 13},
    {"BottomColor", nullptr, &TXLSFormat::TSide::Color, &TXLSFormat::Bottom, 39},
    {"Background", &TXLSFormat::Background, nullptr, nullptr, 39},
    {"Foreground", &TXLSFormat::Foreground, nullptr, nullptr, 39},
    {"Pattern", &TXLSFormat::Pattern, nullptr, nullptr, 18},
    {"HorAlignment", &TXLSFormat::HorAlignment, nullptr, nullptr, 4},
    {"VertAlignment", &TXLSFormat::VertAlignment, nullptr, nullptr, 2},
};

int& XLSValue(TXLSFormat& format, const TXLSKey& key) {
  return key.Member ? format.*key.Member : format.*key.Side.*key.SideMember;
}

}  // namespace

void SaveXLSStyleFile(const QString& fileName, const std::vector<TXLSFormat>& formats) {
  std::vector<TIniSection> sections;
  for (size_t i = 0; i < formats.size(); ++i) {
    TXLSFormat f = formats[i];
    TIniSection section{kXLSPrefix + QString::number(i),
                        {{QStringLiteral("FontName"), f.FontName},
                         {QStringLiteral("FontStyle"), QString::number(f.FontStyle)}}};
    for (const TXLSKey& key : kXLSKeys)
      section.Values.emplace_back(QString::fromLatin1(key.Key), QString::number(XLSValue(f, key)));
    sections.push_back(std::move(section));
  }
  WriteIniFile(fileName, sections);
}

QStringList LoadXLSStyleFile(const QString& fileName, std::vector<TXLSFormat>* formats) {
  QStringList defaulted;
  std::vector<TXLSFormat> read;
  for (const TIniSection& section : ReadIniFile(fileName)) {
    if (!section.Name.startsWith(kXLSPrefix, Qt::CaseInsensitive)) continue;
    TXLSFormat format;
    TSectionReader reader(section, &defaulted);
    reader.Text("FontName", format.FontName);
    int fontStyle = format.FontStyle;
    reader.Int("FontStyle", fontStyle, 0, 7);
    format.FontStyle = quint8(fontStyle);
    for (const TXLSKey& key : kXLSKeys)
      reader.Int(key.Key, XLSValue(format, key), key.Key == QLatin1String("FontSize") ? 1 : 0, key.Maximum);
    read.push_back(format);
  }
  formats->insert(formats->end(), read.begin(), read.end());
  return defaulted;
}
