/*
 * Saves an export engine's options as a tree of named storage items and reads them back, with an
 * XML file as the outer form. Store functions fill the tree through TWriter and Restore functions
 * read it through TReader, so both sides of a pair must use the same element and attribute names.
 * On reading, a group whose element is absent mostly keeps what the engine already holds, while an
 * attribute absent from a present element mostly gets a fixed default. Saving builds the tree in
 * memory and then writes the file; loading reads and checks the file first and only then changes
 * the engine.
 */
#include "uExport4StoringRoutines.h"

#include "uExport4Engine.h"
#include "uPropertySuite.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// --- Values

class TWriter {
 public:
  // The writer keeps bare pointers into the item, so the item must outlive it. A copy, such as a
  // by-value parameter, writes into the same item.
  explicit TWriter(TStorageItem* item) : FItem(item), FProps(item->GetProperties()) {}
  // This and the other property setters return the writer itself, so that one element's attributes
  // can be added in a single chain.
  TWriter& Bool(const char* name, bool v) {
    FProps->Add(QLatin1String(name), TPropertySuite::BoolToText(v));
    return *this;
  }
  TWriter& Int(const char* name, int v) {
    FProps->Add(QLatin1String(name), QString::number(v));
    return *this;
  }
  TWriter& Float(const char* name, double v) {
    FProps->Add(QLatin1String(name), TPropertySuite::FloatToText(v));
    return *this;
  }
  TWriter& Text(const char* name, const QString& v) {
    FProps->Add(QLatin1String(name), v);
    return *this;
  }
  TWriter& Hex(const char* name, quint8 v) {
    // Padded to two digits because TReader::Hex accepts exactly two: 10 is written as "0A", and a
    // bare "A" would be read back as 0.
    FProps->Add(QLatin1String(name), QStringLiteral("%1").arg(v, 2, 16, QChar(u'0')).toUpper());
    return *this;
  }
  TWriter& Char(const char* name, QChar c) {
    // NUL is written as an empty text, which TReader::Char turns back into NUL. Leaving the
    // attribute out instead would bring the default back on reading.
    FProps->Add(QLatin1String(name), c.isNull() ? QString() : QString(c));
    return *this;
  }
  // Adds a child rather than looking one up, so code that has more to put into the same element
  // keeps the returned item or a writer on it.
  TStorageItem* Child(const char* name) { return FItem->AddChild(QLatin1String(name)); }
  // Element content: every line followed by CR LF.
  void Lines(const char* name, const QStringList& lines) {
    // The lines "a" and "b" become "a", CR LF, "b", CR LF. The closing line end leaves one empty
    // piece when the text is split again, and TReader::Lines drops it.
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    TStorageItem* child = FItem->AddChild(QLatin1String(name), text);
    // Element text is read back without the blanks and empty lines at its ends: lines that have
    // such ends are kept whole in an attribute as well (readers that do not know it take the
    // content).
    const QString joined = lines.join(QStringLiteral("\r\n"));
    // Codes up to 32 take in the blank, tab, CR and LF, so an empty first or last line is caught
    // too: an empty line followed by "a" joins to a text that starts with CR, code 13. The isEmpty
    // test has to come first, since front and back need a character; it also covers a list of one
    // empty line. An empty list needs no attribute, because empty content reads back as an empty
    // list.
    if (!lines.isEmpty() &&
        (joined.isEmpty() || joined.front().unicode() <= 32 || joined.back().unicode() <= 32))
      child->GetProperties()->Add(QStringLiteral("text"), text);
  }

 private:
  TStorageItem* FItem;
  TPropertySuite* FProps;
};

// The reading counterpart of TWriter: it changes nothing in the item, and its getters put a
// default or a neutral value in place of text they cannot use, so a bad attribute does not stop a
// load.
class TReader {
 public:
  explicit TReader(TStorageItem* item) : FItem(item), FProps(item->GetProperties()) {}
  bool Has(const char* name) const { return FProps->Exists(QLatin1String(name)); }
  bool Bool(const char* name, bool def) const {
    // The default is used both for an absent attribute and for one whose text TextToBool refuses.
    bool value = def;
    return FProps->Exists(QLatin1String(name)) &&
                   TPropertySuite::TextToBool(FProps->GetValue(QLatin1String(name)), value)
               ? value
               : def;
  }
  // There is no separate test for existence: whatever toInt refuses gives the default, be it an
  // empty text, "abc" or a number beyond the range of int.
  int Int(const char* name, int def) const {
    bool ok = false;
    const int v = FProps->GetValue(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? v : def;
  }
  double Float(const char* name, double def) const {
    double v = def;
    return FProps->Exists(QLatin1String(name)) &&
                   TPropertySuite::TextToFloat(FProps->GetValue(QLatin1String(name)), v)
               ? v
               : def;
  }
  // An attribute that is present but empty gives the empty text, not the default. This is how a
  // text the user has cleared, such as a title, stays cleared after loading.
  QString Text(const char* name, const QString& def) const {
    return FProps->Exists(QLatin1String(name)) ? FProps->GetValue(QLatin1String(name)) : def;
  }
  // Takes no default: anything but exactly two hex digits gives 0. "0A" gives 10, while "A" and
  // "0x0A" give 0.
  quint8 Hex(const char* name) const {
    const QString t = FProps->GetValue(QLatin1String(name));
    static const QRegularExpression two(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    return two.match(t).hasMatch() ? quint8(t.toUInt(nullptr, 16)) : 0;
  }
  // Empty gives NUL, one character itself, "#" and digits the character of that code.
  QChar Char(const char* name, QChar def) const {
    if (!FProps->Exists(QLatin1String(name))) return def;
    const QString t = FProps->GetValue(QLatin1String(name));
    if (t.isEmpty()) return QChar();
    if (t.size() == 1) return t[0];
    static const QRegularExpression code(QStringLiteral("^#\\d+$"));
    if (code.match(t).hasMatch()) {
      // "#9" gives the tab and "#44" the comma. A code above 0xFFFF does not fit one QChar and
      // gives NUL; so does a number too long for toUInt, which then returns 0.
      const uint c = t.mid(1).toUInt();
      return c <= 0xFFFF ? QChar(char16_t(c)) : QChar();
    }
    // A longer text that is not a character code gives NUL, not the default; the default is for an
    // absent attribute only.
    return QChar();
  }
  // The result is null when there is no such child, so callers test it before building a reader on
  // it.
  TStorageItem* Child(const char* name) const { return FItem->FindChild(QLatin1String(name)); }
  QStringList Lines(const char* name) const {
    TStorageItem* c = Child(name);
    // An absent element means an empty list, so a caller that assigns the result clears the lines
    // it held before.
    if (!c) return {};
    const TPropertySuite* props = c->GetProperties();
    // The attribute wins over the content, because it holds the blank ends and empty lines that
    // the content may have lost.
    QString text =
        props->Exists(QStringLiteral("text")) ? props->GetValue(QStringLiteral("text")) : c->GetValue();
    // An XML parser hands CR LF in element content on as a single LF, while text from elsewhere
    // may still hold both. After this step either form splits the same way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // Only one empty piece goes, the one behind the closing line end. "a", CR LF, CR LF splits
    // into "a" and two empty pieces, and "a" with one empty line remains. Content that lost its
    // closing line end keeps its last line, and an empty text gives an empty list.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }

 private:
  TStorageItem* FItem;
  const TPropertySuite* FProps;
};

// --- Common options and data formats

void StoreCommon(const TExportOptions& o, TWriter w) {
  // The writer is taken by value, so callers can pass a temporary and the chain can still call its
  // non-const setters. Enumerations are stored as their numbers: renumbering the enumerators would
  // change what saved files mean.
  w.Bool("show_target", o.ShowFile)
      .Bool("print_target", o.PrintFile)
      .Bool("go_to_first_record", o.GoToFirstRecord)
      .Bool("export_empty", o.ExportEmpty)
      .Int("skip_record_count", o.SkipRecCount)
      .Int("export_record_count", o.ExportRecCount)
      .Int("export_mode", int(o.ExportMode))
      .Bool("allow_captions", o.AllowCaptions)
      .Int("text_file_encoding", int(o.TextFileEncoding))
      .Text("database", o.DatabaseFileName);
}

// Sets every option named here, so once the element is present, an attribute missing from it
// resets its option to the default instead of keeping the current value.
void RestoreCommon(TExportOptions& o, const TReader& r) {
  o.ShowFile = r.Bool("show_target", false);
  o.PrintFile = r.Bool("print_target", false);
  o.GoToFirstRecord = r.Bool("go_to_first_record", false);
  o.ExportEmpty = r.Bool("export_empty", true);
  o.SkipRecCount = r.Int("skip_record_count", 0);
  o.ExportRecCount = r.Int("export_record_count", 100);
  // Only the number 0 selects exmNumber; any other number, as well as unreadable text, gives
  // exmAll.
  o.ExportMode = r.Int("export_mode", 1) == 0 ? exmNumber : exmAll;
  o.AllowCaptions = r.Bool("allow_captions", true);
  const int encoding = r.Int("text_file_encoding", 0);
  // The range is checked before the cast, so a number outside teAnsi to teMAC, such as -1, becomes
  // teAnsi and never an enumerator that does not exist.
  o.TextFileEncoding = encoding >= teAnsi && encoding <= teMAC ? TVGTextFileEncoding(encoding) : teAnsi;
  o.DatabaseFileName = r.Text("database", QString());
}

// The separators go through Char, so a separator set to NUL is saved as an empty attribute and
// comes back as NUL, not as the locale's character.
void StoreDataFormats(const TDataFormats& f, TWriter w) {
  w.Text("integer", f.GetIntegerFormat())
      .Text("float", f.GetFloatFormat())
      .Text("date", f.GetDateFormat())
      .Text("time", f.GetTimeFormat())
      .Text("datetime", f.GetDateTimeFormat())
      .Text("currency", f.GetCurrencyFormat())
      .Text("boolean_true", f.GetBooleanTrue())
      .Text("boolean_false", f.GetBooleanFalse())
      .Text("null", f.GetNullString())
      .Char("thousand_separator", f.GetThousandSeparator())
      .Char("decimal_separator", f.GetDecimalSeparator());
}

void RestoreDataFormats(TDataFormats& f, const TReader& r) {
  // Supplies the fallback for the date, time and currency formats; the number formats and the
  // boolean texts fall back to the fixed literals below.
  const auto defaults = TDataFormats::CreateForExport();
  f.SetIntegerFormat(r.Text("integer", QStringLiteral("#,###,##0")));
  f.SetFloatFormat(r.Text("float", QStringLiteral("#,###,##0.00")));
  f.SetDateFormat(r.Text("date", defaults->GetDateFormat()));
  f.SetTimeFormat(r.Text("time", defaults->GetTimeFormat()));
  f.SetDateTimeFormat(r.Text("datetime", defaults->GetDateTimeFormat()));
  f.SetCurrencyFormat(r.Text("currency", defaults->GetCurrencyFormat()));
  f.SetBooleanTrue(r.Text("boolean_true", QStringLiteral("true")));
  f.SetBooleanFalse(r.Text("boolean_false", QStringLiteral("false")));
  f.SetNullString(r.Text("null", QString()));
  // The locale is asked while loading, so a file without these two attributes takes the separators
  // of the place where it is read, not of the place where it was saved.
  f.SetThousandSeparator(r.Char("thousand_separator", LocaleThousandSeparator()));
  f.SetDecimalSeparator(r.Char("decimal_separator", LocaleDecimalSeparator()));
}

// --- Excel 97-2003

void StoreXLSFormat(const TXLSFormat& f, TStorageItem* node) {
  TWriter w(node);
  TWriter(w.Child("font"))
      .Text("name", f.FontName)
      .Int("size", f.FontSize)
      .Hex("style", f.FontStyle)
      .Int("color", f.FontColor)
      .Int("underline", f.Underline);
  // Kept as a named writer because all four sides go into this one element; a second call of Child
  // would add another "borders".
  TWriter borders(w.Child("borders"));
  // Pairs each element name with the side it is saved from. RestoreXLSFormat has the same table
  // with writable pointers, and the names in both must match.
  const std::pair<const char*, const TXLSFormat::TSide*> sides[] = {
      {"left", &f.Left}, {"right", &f.Right}, {"top", &f.Top}, {"bottom", &f.Bottom}};
  for (const auto& [name, side] : sides)
    TWriter(borders.Child(name)).Int("style", side->Style).Int("color", side->Color);
  TWriter(w.Child("fill"))
      .Int("background", f.Background)
      .Int("foreground", f.Foreground)
      .Int("pattern", f.Pattern);
}

// Font, borders and fill are optional one by one: an absent element leaves its part of the format
// as it was, a present one resets every field of that part that it does not name.
void RestoreXLSFormat(TXLSFormat& f, TStorageItem* node) {
  const TReader r(node);
  if (TStorageItem* font = r.Child("font")) {
    const TReader fr(font);
    f.FontName = fr.Text("name", QStringLiteral("arial"));
    f.FontSize = fr.Int("size", 10);
    f.FontStyle = fr.Hex("style");
    f.FontColor = fr.Int("color", 0);
    f.Underline = fr.Int("underline", 0);
  }
  if (TStorageItem* borders = r.Child("borders")) {
    const TReader br(borders);
    const std::pair<const char*, TXLSFormat::TSide*> sides[] = {
        {"left", &f.Left}, {"right", &f.Right}, {"top", &f.Top}, {"bottom", &f.Bottom}};
    // Each side is looked up for itself, so a file with only "left" changes the left border and no
    // other.
    for (const auto& [name, side] : sides)
      if (TStorageItem* s = br.Child(name)) {
        const TReader sr(s);
        side->Style = sr.Int("style", 0);
        side->Color = sr.Int("color", 0);
      }
  }
  if (TStorageItem* fill = r.Child("fill")) {
    const TReader fr(fill);
    f.Background = fr.Int("background", 39);
    f.Foreground = fr.Int("foreground", 0);
    f.Pattern = fr.Int("pattern", 0);
  }
}

void StoreXLS(const TXLSWriterOptions& o, const TXLSExportOptions& strips, TWriter w) {
  // The strip type and the strip styles live in two different objects but are saved under the same
  // element; RestoreXLS splits them up again.
  w.Int("strip_type", int(strips.StripType));
  TStorageItem* options = w.Child("options");
  // The names "header" and "footer" are used twice under this element: as attributes for the page
  // texts and as child elements for the cell formats. They do not clash, since attributes and
  // children are looked up separately.
  TWriter(options)
      .Text("header", o.PageHeader)
      .Text("footer", o.PageFooter)
      .Text("sheet_title", o.SheetTitle);
  StoreXLSFormat(o.Header, options->AddChild(QStringLiteral("header")));
  StoreXLSFormat(o.Caption, options->AddChild(QStringLiteral("caption")));
  StoreXLSFormat(o.Data, options->AddChild(QStringLiteral("data")));
  StoreXLSFormat(o.Aggregate, options->AddChild(QStringLiteral("aggregate")));
  StoreXLSFormat(o.Footer, options->AddChild(QStringLiteral("footer")));
  StoreXLSFormat(o.Hyperlink, options->AddChild(QStringLiteral("hyperlink")));
  TStorageItem* strip = w.Child("strip");
  // The styles have no number of their own: their order among the children is the order of the
  // list, and reading rebuilds it from that.
  for (const TXLSFormat& f : o.StripStyles) StoreXLSFormat(f, strip->AddChild(QStringLiteral("style")));
}

void RestoreXLS(TXLSWriterOptions& o, TXLSExportOptions& strips, const TReader& r) {
  if (TStorageItem* options = r.Child("options")) {
    const TReader orr(options);
    o.PageHeader = orr.Text("header", QString());
    // In Excel's header and footer codes &P stands for the page number and &N for the number of
    // pages.
    o.PageFooter = orr.Text("footer", QStringLiteral("Page &P of &N"));
    o.SheetTitle = orr.Text("sheet_title", QStringLiteral("Sheet 1"));
    const std::pair<const char*, TXLSFormat*> formats[] = {
        {"header", &o.Header},       {"caption", &o.Caption}, {"data", &o.Data},
        {"aggregate", &o.Aggregate}, {"footer", &o.Footer},   {"hyperlink", &o.Hyperlink}};
    for (const auto& [name, format] : formats)
      if (TStorageItem* node = orr.Child(name)) RestoreXLSFormat(*format, node);
  }
  const int stripType = r.Int("strip_type", 0);
  // A number outside stNone to stRow becomes stNone before it can be cast to an enumerator that
  // does not exist.
  strips.StripType = stripType >= stNone && stripType <= stRow ? TStripType(stripType) : stNone;
  // Cleared even when the file has no "strip" element, unlike the formats above, which then keep
  // their values. Without this, a second load would append its styles to those of the first.
  o.StripStyles.clear();
  if (TStorageItem* strip = r.Child("strip"))
    for (int i = 0; i < strip->GetChildCount(); ++i) {
      TStorageItem* style = strip->GetChild(i);
      // Children of any other name are passed over, so they leave no blank entry in the list.
      if (style->GetName().compare(u"style", Qt::CaseInsensitive) != 0) continue;
      // The new entry starts with the type's own initial values, and these remain for any of its
      // font, borders or fill that the file leaves out.
      o.StripStyles.emplace_back();
      RestoreXLSFormat(o.StripStyles.back(), style);
    }
}

// --- Office styles

void StoreStyle(const TStyle& s, TStorageItem* node) {
  // Unlike the Excel and RTF styles, all fields are attributes of the one node. The font style
  // flags are cut to a byte because Hex writes two digits.
  TWriter(node)
      .Text("font_name", s.FontName)
      .Int("font_size", s.FontSize)
      .Hex("font_style", quint8(s.FontStyle.toInt()))
      .Int("font_color", s.FontColor)
      .Int("alignment", s.Alignment)
      .Bool("allow_background", s.AllowBackground)
      .Int("background_color", s.BackgroundColor);
}

void RestoreStyle(TStyle& s, TStorageItem* node) {
  const TReader r(node);
  s.FontName = r.Text("font_name", QStringLiteral("Calibri"));
  s.FontSize = r.Int("font_size", 11);
  // Only the low four bits are taken as style flags: "13" is 0x13, and 0x03 remains of it.
  s.FontStyle = TFontStyles::fromInt(r.Hex("font_style") & 0x0F);
  s.FontColor = r.Int("font_color", 0);
  s.Alignment = r.Int("alignment", 0);
  s.AllowBackground = r.Bool("allow_background", false);
  s.BackgroundColor = r.Int("background_color", 0xFFFFFF);
}

// One layout serves the xlsx, ods, odt and docx groups, so a change of a name here and in
// RestoreOffice affects all four. The strip type is stored inside the "strip" element, whereas the
// xls and rtf groups keep it on their own element.
void StoreOffice(const TOfficeExportOptions& o, TWriter w) {
  w.Bool("use_border", o.UseBorder);
  TWriter(w.Child("border")).Int("style", o.GetBorder()->Style).Int("color", o.GetBorder()->Color);
  StoreStyle(*o.GetHeaderStyle(), w.Child("header"));
  StoreStyle(*o.GetCaptionStyle(), w.Child("caption"));
  StoreStyle(*o.GetDataStyle(), w.Child("data"));
  StoreStyle(*o.GetFooterStyle(), w.Child("footer"));
  TStorageItem* strip = w.Child("strip");
  TWriter(strip).Int("strip_type", o.GetStripStyles()->StripType);
  for (int i = 0; i < o.GetStripStyles()->GetCount(); ++i)
    StoreStyle(*o.GetStripStyles()->GetStyle(i), strip->AddChild(QStringLiteral("style")));
}

void RestoreOffice(TOfficeExportOptions& o, const TReader& r) {
  o.UseBorder = r.Bool("use_border", false);
  if (TStorageItem* border = r.Child("border")) {
    const TReader br(border);
    o.GetBorder()->Style = br.Int("style", 0);
    o.GetBorder()->Color = br.Int("color", 0);
  }
  // The pointers lead to the styles held by the options, so RestoreStyle fills them in place; a
  // style without an element is left alone.
  const std::pair<const char*, TStyle*> styles[] = {{"header", o.GetHeaderStyle()},
                                                    {"caption", o.GetCaptionStyle()},
                                                    {"data", o.GetDataStyle()},
                                                    {"footer", o.GetFooterStyle()}};
  for (const auto& [name, style] : styles)
    if (TStorageItem* node = r.Child(name)) RestoreStyle(*style, node);
  // Without a "strip" element the list still ends up empty, while StripType keeps its earlier
  // value.
  o.GetStripStyles()->Clear();
  if (TStorageItem* strip = r.Child("strip")) {
    o.GetStripStyles()->StripType = TReader(strip).Int("strip_type", 0);
    for (int i = 0; i < strip->GetChildCount(); ++i) {
      TStorageItem* style = strip->GetChild(i);
      // Add is called only for a matching child, so the list grows by exactly one style for each
      // "style" element.
      if (style->GetName().compare(u"style", Qt::CaseInsensitive) == 0)
        RestoreStyle(*o.GetStripStyles()->Add(), style);
    }
  }
}

// --- RTF

void StoreRTFStyle(const TRTFStyle& s, TStorageItem* node) {
  TWriter w(node);
  w.Int("background_color", s.BackgroundColor)
      .Int("highlight_color", s.HighlightColor)
      .Bool("allow_highlight", s.AllowHighlight)
      .Bool("allow_background", s.AllowBackground)
      .Int("alignment", s.Alignment);
  TWriter(w.Child("font"))
      .Text("name", s.FontName)
      .Int("size", s.FontSize)
      .Hex("style", s.FontStyle)
      .Int("color", s.FontColor);
}

void RestoreRTFStyle(TRTFStyle& s, TStorageItem* node) {
  const TReader r(node);
  // A missing font element keeps the current font, while the attributes of the node itself, read
  // below, are set in any case.
  if (TStorageItem* font = r.Child("font")) {
    const TReader fr(font);
    s.FontName = fr.Text("name", QStringLiteral("Arial"));
    s.FontSize = fr.Int("size", 10);
    // Keeps the low four bits as flags, as RestoreStyle does: "F1" is read as 1.
    s.FontStyle = fr.Hex("style") & 0x0F;
    s.FontColor = fr.Int("color", 0);
  }
  s.BackgroundColor = r.Int("background_color", 0xFFFFFF);
  s.HighlightColor = r.Int("highlight_color", 0xFFFFFF);
  s.AllowHighlight = r.Bool("allow_highlight", true);
  s.AllowBackground = r.Bool("allow_background", true);
  s.Alignment = r.Int("alignment", 0);
}

void StoreRTF(const TRTFWriterOptions& o, TWriter w) {
  // Zero is left out of the file for this and the page orientation. That works because RestoreRTF
  // takes 0 for both when they are absent; another default there would change the meaning of files
  // already saved.
  if (o.StripType != 0) w.Int("strip_type", o.StripType);
  if (o.PageOrientation != 0) w.Int("page_orientation", o.PageOrientation);
  StoreRTFStyle(o.Caption, w.Child("caption"));
  StoreRTFStyle(o.Data, w.Child("data"));
  StoreRTFStyle(o.Header, w.Child("header"));
  StoreRTFStyle(o.Footer, w.Child("footer"));
  TStorageItem* strip = w.Child("strip");
  for (const TRTFStyle& s : o.StripStyles) StoreRTFStyle(s, strip->AddChild(QStringLiteral("style")));
}

void RestoreRTF(TRTFWriterOptions& o, const TReader& r) {
  o.StripType = r.Int("strip_type", 0);
  o.PageOrientation = r.Int("page_orientation", 0);
  const std::pair<const char*, TRTFStyle*> styles[] = {
      {"caption", &o.Caption}, {"data", &o.Data}, {"header", &o.Header}, {"footer", &o.Footer}};
  for (const auto& [name, style] : styles)
    if (TStorageItem* node = r.Child(name)) RestoreRTFStyle(*style, node);
  // Emptied first, so the list holds the file's styles alone, and none when the file has no
  // "strip" element.
  o.StripStyles.clear();
  if (TStorageItem* strip = r.Child("strip"))
    for (int i = 0; i < strip->GetChildCount(); ++i) {
      TStorageItem* style = strip->GetChild(i);
      if (style->GetName().compare(u"style", Qt::CaseInsensitive) != 0) continue;
      o.StripStyles.emplace_back();
      RestoreRTFStyle(o.StripStyles.back(), style);
    }
}

// --- HTML

void StoreHTML(const THTMLExportOptions& h, const THTMLWriterOptions& l, TWriter w) {
  // Two objects share this group: the general export options come first, as attributes, and the
  // page layout follows in the child elements.
  w.Bool("use_multi_file", h.UseMultiFile)
      .Text("title", h.Title)
      .Text("css_file", h.CSSFileName)
      .Int("template", int(h.Template))
      .Int("css_using_type", int(h.CSSUsingType))
      .Bool("overwrite_css_file", h.OverwriteCSSFile)
      .Int("max_records", h.MaxRecords)
      .Bool("generate_index", h.GenerateIndex);
  // Colours are saved for the custom template only. For any other template they are left out here
  // and not read in RestoreHTML.
  const bool custom = h.Template == htCustom;
  TStorageItem* options = w.Child("options");
  TWriter ow(options);
  ow.Text("text_font", l.TextFont).Text("background_file", l.BackgroundFile);
  if (custom)
    ow.Int("text_color", l.TextColor)
        .Int("background_color", l.BackgroundColor)
        .Int("link_color", l.LinkColor)
        .Int("vlink_color", l.VLinkColor)
        .Int("alink_color", l.ALinkColor);
  // The attribute lines go into a child element of "options", next to its properties, because they
  // can run over several lines.
  ow.Lines("advanced_attributes", l.BodyAttributes);
  TStorageItem* table = w.Child("table");
  TWriter tw(table);
  tw.Int("border", l.TableBorder)
      .Int("cell_padding", l.CellPadding)
      .Int("cell_spacing", l.CellSpacing)
      .Text("background_file", l.TableBackgroundFile);
  if (custom)
    tw.Int("font_color", l.TableFontColor)
        .Int("bg_color", l.TableBgColor)
        .Int("odd_row_bg_color", l.OddRowBgColor)
        .Int("header_row_font_color", l.HeaderRowFontColor)
        .Int("header_row_bg_color", l.HeaderRowBgColor)
        .Int("border_color", l.BorderColor);
  tw.Lines("advanced_attributes", l.TableAttributes);
  TWriter(w.Child("navigation"))
      .Text("index_link_template", l.IndexLinkTemplate)
      .Bool("on_top", l.NavigationOnTop)
      .Bool("on_bottom", l.NavigationOnBottom)
      .Text("index_link_title", l.IndexLinkTitle)
      .Text("first_link_title", l.FirstLinkTitle)
      .Text("prior_link_title", l.PriorLinkTitle)
      .Text("next_link_title", l.NextLinkTitle)
      .Text("last_link_title", l.LastLinkTitle);
}

void RestoreHTML(THTMLExportOptions& h, THTMLWriterOptions& l, const TReader& r) {
  h.UseMultiFile = r.Bool("use_multi_file", false);
  h.Title = r.Text("title", QStringLiteral("Export Data"));
  h.CSSFileName = r.Text("css_file", QStringLiteral("Export.css"));
  const int templ = r.Int("template", 2);
  // The template is checked against its first and last enumerator; a number outside them gives
  // htClassic.
  h.Template = templ >= htCustom && templ <= htSimple ? THTMLTemplate(templ) : htClassic;
  // Only 1 means an external style sheet; everything else gives an internal one.
  h.CSSUsingType = r.Int("css_using_type", 0) == 1 ? usExternal : usInternal;
  h.OverwriteCSSFile = r.Bool("overwrite_css_file", true);
  h.MaxRecords = r.Int("max_records", 0);
  h.GenerateIndex = r.Bool("generate_index", false);
  // Has to follow the assignment of h.Template: it decides from the template just read, not from
  // the earlier one, whether the colours below are taken.
  const bool custom = h.Template == htCustom;
  if (TStorageItem* options = r.Child("options")) {
    const TReader o(options);
    l.TextFont = o.Text("text_font", QStringLiteral("Arial"));
    l.BackgroundFile = o.Text("background_file", QString());
    l.BodyAttributes = o.Lines("advanced_attributes");
    if (custom) {
      // The fallback for the colours is the current value rather than a constant, so a custom
      // template that lacks one of them keeps the colour already set.
      l.TextColor = o.Int("text_color", l.TextColor);
      l.BackgroundColor = o.Int("background_color", l.BackgroundColor);
      l.LinkColor = o.Int("link_color", l.LinkColor);
      l.VLinkColor = o.Int("vlink_color", l.VLinkColor);
      l.ALinkColor = o.Int("alink_color", l.ALinkColor);
    }
  }
  if (TStorageItem* table = r.Child("table")) {
    const TReader t(table);
    l.TableBorder = t.Int("border", 1);
    l.CellPadding = t.Int("cell_padding", 4);
    l.CellSpacing = t.Int("cell_spacing", 1);
    // A missing child gives an empty list, so the table's earlier attribute lines do not survive
    // when the table element is present.
    l.TableAttributes = t.Lines("advanced_attributes");
    l.TableBackgroundFile = t.Text("background_file", QString());
    if (custom) {
      l.TableFontColor = t.Int("font_color", l.TableFontColor);
      l.TableBgColor = t.Int("bg_color", l.TableBgColor);
      l.OddRowBgColor = t.Int("odd_row_bg_color", l.OddRowBgColor);
      l.HeaderRowFontColor = t.Int("header_row_font_color", l.HeaderRowFontColor);
      l.HeaderRowBgColor = t.Int("header_row_bg_color", l.HeaderRowBgColor);
      l.BorderColor = t.Int("border_color", l.BorderColor);
    }
  }
  // Without this element all the navigation texts and switches stay as they are; with it, each one
  // missing takes the default given here.
  if (TStorageItem* nav = r.Child("navigation")) {
    const TReader n(nav);
    l.IndexLinkTemplate = n.Text("index_link_template", QStringLiteral("Page_"));
    l.NavigationOnTop = n.Bool("on_top", true);
    l.NavigationOnBottom = n.Bool("on_bottom", true);
    l.IndexLinkTitle = n.Text("index_link_title", QStringLiteral("Index"));
    l.FirstLinkTitle = n.Text("first_link_title", QStringLiteral("First"));
    l.PriorLinkTitle = n.Text("prior_link_title", QStringLiteral("Prior"));
    l.NextLinkTitle = n.Text("next_link_title", QStringLiteral("Next"));
    l.LastLinkTitle = n.Text("last_link_title", QStringLiteral("Last"));
  }
}

// --- PDF

void StorePDFFont(const TPDFFont& f, TStorageItem* node) {
  // The PDF writer reads the colour with red in the lowest byte, so 255 is red and 16711680, which
  // is 0xFF0000, is blue.
  TWriter(node).Int("base", f.Base).Int("encoding", f.Encoding).Int("size", f.Size).Int("color", f.Color);
}

// Base and size are taken as they come, without a range check. FontOf in the PDF writer limits
// them when it draws: the base to 0 to 13, the size to at least 1.
void RestorePDFFont(TPDFFont& f, TStorageItem* node) {
  const TReader r(node);
  f.Base = r.Int("base", 0);
  f.Encoding = r.Int("encoding", 1);
  f.Size = r.Int("size", 10);
  f.Color = r.Int("color", 0);
}

void StorePDF(const TPDFWriterOptions& o, TWriter w) {
  w.Float("row_spacing", o.RowSpacing)
      .Float("col_spacing", o.ColSpacing)
      .Int("grid_line_width", o.GridLineWidth)
      .Int("grid_line_color", o.GridLineColor)
      .Bool("exact_output", o.ExactOutput);
  TWriter page(w.Child("page"));
  page.Int("units", o.Units)
      .Int("oreintation", o.Orientation)
      .Float("margin_left", o.MarginLeft)
      .Float("margin_right", o.MarginRight)
      .Float("margin_top", o.MarginTop)
      .Float("margin_bottom", o.MarginBottom)
      .Int("format", o.Format);
  // Format 8 is the custom page, the one format for which the PDF writer uses width and height;
  // the others stand for a ready-made page size.
  if (o.Format == 8) page.Float("width", o.Width).Float("height", o.Height);
  StorePDFFont(o.HeaderFont, w.Child("header_font"));
  StorePDFFont(o.CaptionFont, w.Child("caption_font"));
  StorePDFFont(o.DataFont, w.Child("data_font"));
  StorePDFFont(o.FooterFont, w.Child("footer_font"));
}

void RestorePDF(TPDFWriterOptions& o, const TReader& r) {
  // The PDF writer multiplies text heights by the row spacing, so 1 adds nothing.
  o.RowSpacing = r.Float("row_spacing", 1);
  // The column spacing becomes a gap on both sides of a cell: 3 gives 3 * w / 3 + 4, which is one
  // digit width w plus 4 device units.
  o.ColSpacing = r.Float("col_spacing", 3);
  // The PDF writer draws cell frames only for a width above 0, so a stored 0 turns the grid off.
  o.GridLineWidth = r.Int("grid_line_width", 1);
  o.GridLineColor = r.Int("grid_line_color", 0);
  o.ExactOutput = r.Bool("exact_output", false);
  if (TStorageItem* page = r.Child("page")) {
    const TReader p(page);
    o.Units = p.Int("units", 0);
    // StorePDF writes the attribute under this very spelling. Changing it on one side only would
    // make a saved landscape, 1, read back as 0, which is portrait.
    o.Orientation = p.Int("oreintation", 0);
    // The margins count in the unit read above. The defaults suit unit 0, inches: 1.18 is about 30
    // mm, 0.59 about 15 mm and 0.79 about 20 mm.
    o.MarginLeft = p.Float("margin_left", 1.18);
    o.MarginRight = p.Float("margin_right", 0.59);
    o.MarginTop = p.Float("margin_top", 0.79);
    o.MarginBottom = p.Float("margin_bottom", 0.79);
    // In the PDF writer's table of page sizes, entry 3 is A4.
    o.Format = p.Int("format", 3);
    // Tests the format just read, so it must come after it. Width or height missing from a custom
    // page keeps its current value.
    if (o.Format == 8) {
      o.Width = p.Float("width", o.Width);
      o.Height = p.Float("height", o.Height);
    }
  }
  const std::pair<const char*, TPDFFont*> fonts[] = {{"header_font", &o.HeaderFont},
                                                     {"caption_font", &o.CaptionFont},
                                                     {"data_font", &o.DataFont},
                                                     {"footer_font", &o.FooterFont}};
  for (const auto& [name, font] : fonts)
    if (TStorageItem* node = r.Child(name)) RestorePDFFont(*font, node);
}

}  // namespace

// Writes every group, whichever format is the current one. It only adds to the node and clears
// nothing, so it expects a node without earlier options, like the new child that
// SaveExportConfiguration passes.
void StoreExportEngine(TExportEngine* engine, TStorageItem* node) {
  VG_ASSERT(engine != nullptr && node != nullptr, "StoreExportEngine: engine and node must be assigned");
  TWriter w(node);
  StoreCommon(*engine->Options(), TWriter(w.Child("common_options")));
  StoreDataFormats(*engine->DataFormats(), TWriter(w.Child("data_formats")));
  {
    // One writer for both lists keeps them in the same "header_footer" element.
    TWriter hf(w.Child("header_footer"));
    hf.Lines("header", engine->HeaderFooterOptions()->Header);
    hf.Lines("footer", engine->HeaderFooterOptions()->Footer);
  }
  StoreXLS(*engine->XLSWriterOptions(), *engine->XLSOptions(), TWriter(w.Child("xls")));
  StoreOffice(*engine->XlsxOptions(), TWriter(w.Child("xlsx")));
  StoreOffice(*engine->ODSOptions(), TWriter(w.Child("ods")));
  StoreOffice(*engine->ODTOptions(), TWriter(w.Child("odt")));
  StoreRTF(*engine->RTFOptions(), TWriter(w.Child("rtf")));
  StoreOffice(*engine->DocxOptions(), TWriter(w.Child("docx")));
  StoreHTML(*engine->HTMLOptions(), *engine->HTMLWriterOptions(), TWriter(w.Child("html")));
  {
    const TMDBOptions& m = *engine->MDBOptions();
    TWriter(w.Child("mdb"))
        .Bool("empty_target", m.EmptyTargetTable)
        .Bool("auto_create_table", m.AutoCreateTable)
        .Text("table_name", m.TableName);
  }
  StorePDF(*engine->PDFOptions(), TWriter(w.Child("pdf")));
  TWriter(w.Child("txt"))
      .Bool("auto_width", engine->TXTOptions()->AutoCalcColumnWidth)
      .Int("column_spacing", engine->TXTOptions()->ColumnSpacing);
  // The CSV options store and restore themselves; only the element name is fixed here, and
  // RestoreExportEngine must ask for the same one.
  engine->CSVOptions()->Store(w.Child("csv"));
  {
    const TXMLWriterOptions& x = *engine->XMLOptions();
    TWriter(w.Child("xml"))
        .Text("version", x.Version)
        .Text("encoding", x.Encoding)
        .Bool("stand_alone", x.StandAlone)
        .Int("data_location", x.DataLocation);
  }
}

// Every group is optional and found by its name, so the order of the elements in the file does not
// matter. A group that is absent leaves the engine's present options untouched, so the result of
// loading a partial file depends on what the engine held before.
void RestoreExportEngine(TExportEngine* engine, TStorageItem* node) {
  VG_ASSERT(engine != nullptr && node != nullptr, "RestoreExportEngine: engine and node must be assigned");
  const TReader r(node);
  if (TStorageItem* c = r.Child("common_options")) RestoreCommon(*engine->Options(), TReader(c));
  if (TStorageItem* c = r.Child("data_formats")) RestoreDataFormats(*engine->DataFormats(), TReader(c));
  if (TStorageItem* c = r.Child("header_footer")) {
    const TReader hf(c);
    // When the element is present both lists are replaced, and one whose child is missing becomes
    // empty.
    engine->HeaderFooterOptions()->Header = hf.Lines("header");
    engine->HeaderFooterOptions()->Footer = hf.Lines("footer");
  }
  if (TStorageItem* c = r.Child("xls"))
    RestoreXLS(*engine->XLSWriterOptions(), *engine->XLSOptions(), TReader(c));
  if (TStorageItem* c = r.Child("xlsx")) RestoreOffice(*engine->XlsxOptions(), TReader(c));
  if (TStorageItem* c = r.Child("ods")) RestoreOffice(*engine->ODSOptions(), TReader(c));
  if (TStorageItem* c = r.Child("odt")) RestoreOffice(*engine->ODTOptions(), TReader(c));
  if (TStorageItem* c = r.Child("rtf")) RestoreRTF(*engine->RTFOptions(), TReader(c));
  if (TStorageItem* c = r.Child("docx")) RestoreOffice(*engine->DocxOptions(), TReader(c));
  if (TStorageItem* c = r.Child("xml")) {
    const TReader x(c);
    TXMLWriterOptions& o = *engine->XMLOptions();
    o.Version = x.Text("version", QStringLiteral("1.0"));
    o.Encoding = x.Text("encoding", QString());
    o.StandAlone = x.Bool("stand_alone", true);
    o.DataLocation = x.Int("data_location", 0);
  }
  if (TStorageItem* c = r.Child("csv")) engine->CSVOptions()->Restore(c);
  if (TStorageItem* c = r.Child("txt")) {
    const TReader t(c);
    engine->TXTOptions()->AutoCalcColumnWidth = t.Bool("auto_width", true);
    engine->TXTOptions()->ColumnSpacing = t.Int("column_spacing", 1);
  }
  if (TStorageItem* c = r.Child("pdf")) RestorePDF(*engine->PDFOptions(), TReader(c));
  if (TStorageItem* c = r.Child("mdb")) {
    const TReader m(c);
    engine->MDBOptions()->EmptyTargetTable = m.Bool("empty_target", false);
    engine->MDBOptions()->AutoCreateTable = m.Bool("auto_create_table", true);
    engine->MDBOptions()->TableName = m.Text("table_name", QStringLiteral("EXPORT_TABLE"));
  }
  if (TStorageItem* c = r.Child("html"))
    RestoreHTML(*engine->HTMLOptions(), *engine->HTMLWriterOptions(), TReader(c));
}

// Builds the root "export_data" with the format code as its "target" attribute and all the options
// below "engine_options", the layout LoadExportConfiguration looks for. Nothing is caught here, so
// a failure while writing the file reaches the caller.
void SaveExportConfiguration(TExportEngine* engine, int formatCode, const QString& fileName) {
  TStorageItem root(QStringLiteral("export_data"));
  root.GetProperties()->Add(QStringLiteral("target"), QString::number(formatCode));
  StoreExportEngine(engine, root.AddChild(QStringLiteral("engine_options")));
  TXMLStorer(fileName).Store(&root);
}

// Fills the caller's root only as its last step. Any exception raised before that leaves the root
// as it was.
void ReadExportConfigurationFile(const QString& fileName, TStorageItem* root) {
  // A directory or a missing file is refused here as well, with a message that names the path.
  const QFileInfo info(fileName);
  if (!info.isFile() || !info.isReadable())
    throw EInvalidXML(QStringLiteral("%1: \"%2\" cannot be read").arg(sInvalidXML, fileName));
  // The lenient reader would close what a file cut short left open, and the options after the cut
  // would silently keep their earlier values: a damaged file is refused whole.
  TXMLRestorer restorer;
  // Has to be set before LoadFromFile, since it governs how that call parses.
  restorer.SetStrict(true);
  restorer.LoadFromFile(fileName);
  // A load can end without a root element, so this test must stand before Root() is used below.
  if (!restorer.Root())
    throw EInvalidXML(QStringLiteral("%1: \"%2\" holds no XML element").arg(sInvalidXML, fileName));
  // The restorer ends with this function, so the tree goes into the caller's own item instead of
  // being returned as a pointer into the restorer.
  root->Assign(restorer.Root());
}

// The file is read and checked completely before the engine is touched, so a file that is refused
// changes neither the options nor the format code.
void LoadExportConfiguration(TExportEngine* engine, const QString& fileName, int& formatCode) {
  TStorageItem root;
  ReadExportConfigurationFile(fileName, &root);
  bool ok = false;
  const int target = root.GetProperties()->GetValue(QStringLiteral("target")).toInt(&ok);
  // The caller's format code is replaced only by a number from 0 to DataExportTypeCount - 1. A
  // missing target, "abc", -1 or DataExportTypeCount itself leaves it as passed in, so callers
  // should set it beforehand.
  if (ok && target >= 0 && target < DataExportTypeCount) formatCode = target;
  // A file without this element is no error: it can still set the format code, and the engine
  // keeps all its options.
  if (TStorageItem* options = root.FindChild(QStringLiteral("engine_options")))
    RestoreExportEngine(engine, options);
}
