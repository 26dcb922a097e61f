#include "uXMLStorage.h"

#include "StringProcs.h"
#include "uEncodingUtils.h"
#include "uWideStringBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <bitset>

namespace {

// ---------------------------------------------------------------------------------------------------
// Writing

void AppendEscaped(TWideStringBuilder& builder, const QString& text, bool attribute) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QStringView replacement;
    switch (text[i].unicode()) {
      case '"':
        replacement = u"&quot;";
        break;
      case '&':
        replacement = u"&amp;";
        break;
      case '<':
        replacement = u"&lt;";
        break;
      case '>':
        replacement = u"&gt;";
        break;
      // A reader turns raw line breaks inside an attribute into blanks; references survive.
      case '\r':
        if (attribute) replacement = u"&#13;";
        break;
      case '\n':
        if (attribute) replacement = u"&#10;";
        break;
      default:
        break;
    }
    if (replacement.isNull()) continue;
    builder.Append(QStringView(text).mid(start, i - start));
    builder.Append(replacement);
    start = i + 1;
  }
  builder.Append(QStringView(text).mid(start));
}

const QStringView sLineEnd = u"\r\n";

// ---------------------------------------------------------------------------------------------------
// Decoding a file

QByteArray CutAtNul(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

QString CutAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

// The encoding an XML declaration at the start names, or an empty text.
QString DeclaredEncoding(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml")) return QString();
  const qsizetype end = bytes.indexOf("?>");
  static const QRegularExpression pattern(QStringLiteral(R"(\sencoding\s*=\s*["']([^"']*)["'])"));
  const auto match = pattern.match(QString::fromLatin1(bytes.left(end < 0 ? bytes.size() : end)));
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The code page of an encoding name of an XML declaration; 0 for a name not known here.
int CodePageOfEncodingName(const QString& name) {
  const QString n = name.toLower();
  if (n == u"utf-8" || n == u"utf8") return CP_UTF8;
  static const QRegularExpression windows(QStringLiteral(R"(^(?:windows|x-cp|cp|ibm)[-_]?(\d+)$)"));
  static const QRegularExpression iso(QStringLiteral(R"(^iso[-_]?8859[-_](\d+)$)"));
  if (const auto m = windows.match(n); m.hasMatch()) return m.captured(1).toInt();
  if (const auto m = iso.match(n); m.hasMatch()) return 28590 + m.captured(1).toInt();
  static const QHash<QString, int> named = {
      {QStringLiteral("latin1"), 28591},    {QStringLiteral("iso-latin-1"), 28591},
      {QStringLiteral("us-ascii"), 20127},  {QStringLiteral("ascii"), 20127},
      {QStringLiteral("koi8-r"), 20866},    {QStringLiteral("koi8-u"), 21866},
      {QStringLiteral("macintosh"), 10000}, {QStringLiteral("shift_jis"), 932},
      {QStringLiteral("gb2312"), 936},      {QStringLiteral("gbk"), 936},
      {QStringLiteral("big5"), 950},        {QStringLiteral("euc-kr"), 51949},
      {QStringLiteral("gb18030"), 54936},
  };
  return named.value(n, 0);
}

QString DecodeXMLFile(const QByteArray& bytes) {
  int markLength = 0;
  if (const int marked = DetectByteOrderMark(bytes, &markLength))
    return CutAtNul(DecodeWithCodePage(bytes.mid(markLength), marked));
  const QByteArray input = CutAtNul(bytes);
  const QString declared = DeclaredEncoding(input);
  const int codePage = declared.isEmpty() ? CP_UTF8 : CodePageOfEncodingName(declared);
  // Files without a declaration are UTF-8 now, and 8-bit text of the legacy code page when an
  // older version wrote them; only the latter holds byte sequences UTF-8 does not allow.
  if (codePage == CP_UTF8) return DecodeUTF8OrLegacy(input);
  if (codePage && IsCodePageSupported(codePage)) return DecodeWithCodePage(input, codePage);
  return DecodeWithCodePage(input, LegacyCodePage());
}

// ---------------------------------------------------------------------------------------------------
// Reading
//
// QXmlStreamReader is strict where stored files are not: it stops at control characters, folds
// CR LF in text to LF and turns line breaks in attributes into blanks, refuses undeclared
// entities, repeated attribute names, mismatched or missing end tags and a second top-level
// element. TScannerInput rewrites the text first so the scanner accepts it and loses nothing:
// - characters XML cannot carry (control characters, CR in text, tab, CR and LF in attribute
//   values, U+FFFE, U+FFFF) are replaced by characters of a private-use block the input does not
//   use, and put back in the values afterwards (Restore);
// - an '&' that starts no known reference, a '<' that starts no markup and a '>' in text stand for
//   themselves;
// - the second and later repeats of an attribute name in one tag are read under stand-in names
//   (AttributeName), and an attribute value without quotes or without a value at all is taken as
//   it stands;
// - an end tag closes the current element whatever its name, a stray one is dropped, and
//   elements still open at the end are closed;
// - text, comments and processing instructions outside the top-level element are dropped, and
//   each further top-level element starts a document of its own;
// - comments inside elements are kept empty, so they still split the text around them.
// What the scanner cannot repair (a name XML does not allow, a broken document type declaration)
// the reader refuses; Position tells where that stands in the input. A tag with more than
// MaxXMLAttributes attributes the scanner refuses itself (Refusal), and stops there: the XML
// reader's time grows with the square of a tag's attributes.

constexpr int sProtectedSlots = 0x22;  // C0 controls, U+FFFE, U+FFFF
constexpr int sBlockSize = 0x40;
constexpr char16_t sPrivateUseFirst = 0xE000;
constexpr int sPrivateUseBlocks = (0xF900 - sPrivateUseFirst) / sBlockSize;

}  // namespace

class TScannerInput {
 public:
  explicit TScannerInput(QStringView text) : FIn(text) {
    std::bitset<sPrivateUseBlocks> used;
    for (QChar c : text)
      if (c.unicode() >= sPrivateUseFirst && c.unicode() < sPrivateUseFirst + sPrivateUseBlocks * sBlockSize)
        used.set((c.unicode() - sPrivateUseFirst) / sBlockSize);
    for (int block = 0; block < sPrivateUseBlocks; ++block)
      if (!used.test(block)) {
        FBase = char16_t(sPrivateUseFirst + block * sBlockSize);
        break;
      }
    Scan();
  }

  const QStringList& Documents() const { return FDocuments; }
  // The name an attribute had in the input.
  QString AttributeName(const QString& name) const {
    const qsizetype marker = FMarker.isEmpty() ? -1 : name.indexOf(FMarker);
    return marker < 0 ? name : name.left(marker);
  }

  // The line and column (both from 1) in the input of an offset into a document.
  std::pair<qsizetype, qsizetype> Position(qsizetype document, qsizetype offset) const {
    return InputPosition(InputOffset(document, offset));
  }

  // Why the scanner refused the input (empty when it did not), and where the fault starts.
  const QString& Refusal() const { return FRefusal; }
  // The first thing the scanner had to repair (empty when the input is a whole, well-formed
  // document), and where it stands: what a strict reader refuses.
  const QString& Repair() const { return FRepair; }
  std::pair<qsizetype, qsizetype> RepairPosition() const { return InputPosition(FRepairedAt); }
  std::pair<qsizetype, qsizetype> RefusalPosition() const { return InputPosition(FRefusedAt); }

  // The text with the replaced characters put back.
  QString Restore(QString text) const {
    if (!FBase) return text;
    for (QChar& c : text) {
      const int slot = c.unicode() - FBase;
      if (slot >= 0 && slot < sProtectedSlots) c = QChar(slot < 0x20 ? slot : slot == 0x20 ? 0xFFFE : 0xFFFF);
    }
    return text;
  }

 private:
  std::pair<qsizetype, qsizetype> InputPosition(qsizetype at) const {
    const qsizetype lineStart = at > 0 ? FIn.first(at).lastIndexOf(u'\n') + 1 : 0;
    return {FIn.first(lineStart).count(u'\n') + 1, at - lineStart + 1};
  }

  bool At(QStringView s) const { return FIn.mid(FPos).startsWith(s); }
  bool Inside() const { return !FOpen.isEmpty(); }

  // Where the output stops following the input one character for one, a mark ties the output's
  // position to the input's, so an offset the XML reader names can be found in the input.
  struct TMark {
    qsizetype Out;
    qsizetype In;
  };

  void Mark() {
    if (!FMarks.empty()) {
      TMark& last = FMarks.back();
      if (last.Out == FOut.size()) {  // input dropped since: the later position counts
        last.In = FPos;
        return;
      }
      if (FOut.size() - last.Out == FPos - last.In) return;  // copied one for one since
    }
    FMarks.push_back({FOut.size(), FPos});
  }

  void EndDocument() {
    FDocuments << FOut;
    FDocumentMarks.push_back(std::move(FMarks));
    FMarks.clear();
  }

  qsizetype InputOffset(qsizetype document, qsizetype offset) const {
    if (document < 0 || document >= qsizetype(FDocumentMarks.size())) return 0;
    const std::vector<TMark>& marks = FDocumentMarks[document];
    auto next = std::upper_bound(marks.begin(), marks.end(), offset,
                                 [](qsizetype value, const TMark& mark) { return value < mark.Out; });
    if (next == marks.begin()) return 0;
    const TMark& mark = *std::prev(next);
    qsizetype at = mark.In + (offset - mark.Out);
    if (next != marks.end()) at = std::min(at, next->In);
    return std::min(at, FIn.size());
  }

  void Repaired(const QString& what, qsizetype at) {
    if (!FRepair.isEmpty()) return;
    FRepair = what;
    FRepairedAt = std::min(at, FIn.size());
  }

  QChar Protected(int slot, QChar original) const { return FBase ? QChar(char16_t(FBase + slot)) : original; }

  // The scanner keeps tab and LF in text as they are, but would turn them into blanks in an
  // attribute value.
  QChar Protect(QChar c, bool attribute) const {
    const char16_t u = c.unicode();
    if (u < 0x20) return (!attribute && (u == '\t' || u == '\n')) ? c : Protected(u, c);
    if (u == 0xFFFE) return Protected(0x20, c);
    if (u == 0xFFFF) return Protected(0x21, c);
    return c;
  }

  void Scan() {
    while (FPos < FIn.size() && FRefusal.isEmpty()) {
      Mark();
      const QChar c = FIn[FPos];
      if (c == u'<') {
        Markup();
      } else if (!Inside()) {
        const qsizetype next = FIn.indexOf(u'<', FPos);
        FPos = next < 0 ? FIn.size() : next;
      } else if (c == u'&') {
        Reference(false);
      } else {
        // A '>' in text would end a "]]>" the reader refuses.
        if (c == u'>')
          FOut += u"&gt;";
        else
          FOut += Protect(c, false);
        ++FPos;
      }
    }
    Mark();
    if (!FOpen.isEmpty())
      Repaired(QStringLiteral("the input ends inside the element \"%1\"").arg(FOpen.last()), FIn.size());
    else if (!FStarted)
      Repaired(QStringLiteral("no element"), FIn.size());
    for (auto it = FOpen.crbegin(); it != FOpen.crend(); ++it) FOut += QStringLiteral("</") + *it + u'>';
    // A further top-level element whose tag the input cut off leaves no document.
    if (FElementInDocument) EndDocument();
  }

  // Skips to the end of a construct; answers the skipped text without its delimiters.
  QStringView SkipTo(qsizetype bodyStart, QStringView end) {
    const qsizetype found = FIn.indexOf(end, bodyStart);
    if (found < 0) Repaired(QStringLiteral("the input ends before \"%1\"").arg(end), FIn.size());
    const qsizetype bodyEnd = found < 0 ? FIn.size() : found;
    FPos = found < 0 ? FIn.size() : found + end.size();
    return FIn.mid(bodyStart, bodyEnd - bodyStart);
  }

  void Markup() {
    if (At(u"<!--")) {
      SkipTo(FPos + 4, u"-->");
      if (Inside()) FOut += u"<!---->";
    } else if (At(u"<![CDATA[")) {
      const QStringView body = SkipTo(FPos + 9, u"]]>");
      if (!Inside()) return;
      FOut += u"<![CDATA[";
      for (QChar c : body) FOut += Protect(c, false);
      FOut += u"]]>";
    } else if (At(u"<?")) {
      SkipTo(FPos + 2, u"?>");
    } else if (At(u"<!")) {
      Declaration();
    } else if (At(u"</")) {
      const qsizetype tagStart = FPos;
      const QString name = SkipTo(FPos + 2, u">").trimmed().toString();
      if (!Inside() || name != FOpen.last())
        Repaired(QStringLiteral("the end tag \"%1\" closes no open element of that name").arg(name),
                 tagStart);
      if (Inside()) FOut += QStringLiteral("</") + FOpen.takeLast() + u'>';
    } else if (FPos + 1 < FIn.size() && IsNameStart(FIn[FPos + 1])) {
      StartTag();
    } else {
      if (Inside()) {
        Repaired(QStringLiteral("a \"<\" that starts no markup"), FPos);
        FOut += u"&lt;";
      }
      ++FPos;
    }
  }

  static bool IsNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80; }

  // A document type declaration before the top-level element is kept (with its entity
  // declarations) and repeated before every further document; any other declaration is dropped.
  void Declaration() {
    const qsizetype start = FPos;
    int brackets = 0;
    QChar quote;
    for (++FPos; FPos < FIn.size(); ++FPos) {
      const QChar c = FIn[FPos];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'[') {
        ++brackets;
      } else if (c == u']') {
        --brackets;
      } else if (c == u'>' && brackets <= 0) {
        ++FPos;
        break;
      }
    }
    const QStringView text = FIn.mid(start, FPos - start);
    if (FStarted || !text.startsWith(u"<!DOCTYPE")) return;
    FProlog += text;
    FOut += text;
    static const QRegularExpression entity(QStringLiteral(R"(<!ENTITY\s+([^\s%]+))"));
    for (auto it = entity.globalMatch(text); it.hasNext();) FEntities.insert(it.next().captured(1));
  }

  // A name of a tag or attribute: up to a blank, '=', '/', '>', '<' or a quote.
  QString ReadName() {
    const qsizetype start = FPos;
    while (FPos < FIn.size() && !FIn[FPos].isSpace() && !QStringView(u"=/><\"'").contains(FIn[FPos])) ++FPos;
    return FIn.mid(start, FPos - start).toString();
  }

  void SkipBlanks() {
    while (FPos < FIn.size() && FIn[FPos].isSpace()) ++FPos;
  }

  void StartTag() {
    if (!Inside() && FStarted) {
      Repaired(QStringLiteral("a second top-level element"), FPos);
      // A further top-level element: a document of its own, read into the same tree.
      if (FElementInDocument) EndDocument();
      FElementInDocument = false;
      FOut = FProlog;
      FMarks.clear();
      Mark();
    }
    const qsizetype outStart = FOut.size();
    const qsizetype tagStart = FPos;
    ++FPos;
    const QString name = ReadName();
    FOut += u'<' + name;
    QHash<QString, int> attributes;
    int attributeCount = 0;
    while (FPos < FIn.size()) {
      Mark();
      const QChar c = FIn[FPos];
      if (c.isSpace()) {
        SkipBlanks();
      } else if (c == u'>' || c == u'<') {
        // A tag that lacks its '>' ends where the next markup starts.
        FOut += u'>';
        if (c == u'>') ++FPos;
        FOpen << name;
        FStarted = FElementInDocument = true;
        return;
      } else if (At(u"/>")) {
        FOut += u"/>";
        FPos += 2;
        FStarted = FElementInDocument = true;
        return;
      } else if (const QString attribute = ReadName(); attribute.isEmpty()) {
        ++FPos;  // a stray '/', '=' or quote
      } else {
        if (++attributeCount > MaxXMLAttributes) {
          FRefusal = QStringLiteral("a tag with more than %1 attributes").arg(MaxXMLAttributes);
          FRefusedAt = tagStart;
          FPos = FIn.size();
          break;
        }
        FOut += QStringLiteral(" ") + UniqueAttributeName(attribute, attributes) + u'=';
        SkipBlanks();
        if (FPos < FIn.size() && FIn[FPos] == u'=') {
          ++FPos;
          SkipBlanks();
          if (!AttributeValue()) break;
        } else {
          FOut += u"\"\"";  // an attribute without a value has an empty one
        }
      }
    }
    // Cut off by the end of the input: the tag is dropped.
    Repaired(QStringLiteral("the input ends inside a tag"), tagStart);
    FOut.truncate(outStart);
  }

  // Names of a tag must differ, while a node's properties need not: the n-th repeat of a name is
  // read as the name, a marker no name of the input holds, and n; AttributeName cuts the marker
  // and the number off again.
  QString UniqueAttributeName(const QString& name, QHash<QString, int>& seen) {
    const int repeat = ++seen[name];
    if (repeat == 1) return name;
    if (FMarker.isEmpty()) FMarker = UnusedNameMarker(FIn);
    return name + FMarker + QString::number(repeat);
  }

  // One or two ideographs (letters in every edition of XML's name rules) that the text does not
  // hold, found in one pass over it.
  static QString UnusedNameMarker(QStringView text) {
    constexpr char16_t first = 0x4E00;
    constexpr char16_t last = 0x9FA5;
    const auto inRange = [&](QChar c) { return c.unicode() >= first && c.unicode() <= last; };
    std::vector<bool> used(last - first + 1);
    for (QChar c : text)
      if (inRange(c)) used[c.unicode() - first] = true;
    for (char16_t u = first; u <= last; ++u)
      if (!used[u - first]) return QString(QChar(u));
    // Every single one occurs (a long text in Chinese): a pair that does not.
    QSet<quint32> pairs;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
      if (inRange(text[i]) && inRange(text[i + 1]))
        pairs.insert(quint32(text[i].unicode()) << 16 | text[i + 1].unicode());
    for (char16_t u = first; u <= last; ++u)
      for (char16_t v = first; v <= last; ++v)
        if (!pairs.contains(quint32(u) << 16 | v)) return QString(QChar(u)) + QChar(v);
    // A text holding all 440 million pairs would need as many characters.
    VG_ASSERT(false, "uXMLStorage: no unused name marker");
    return QString();
  }

  // Copies an attribute value, quoted or not; false when the input ends inside quotes.
  bool AttributeValue() {
    const QChar first = FPos < FIn.size() ? FIn[FPos] : QChar();
    const bool quoted = first == u'"' || first == u'\'';
    const QChar quote = quoted ? first : QChar(u'"');
    FOut += quote;
    if (quoted) ++FPos;
    while (FPos < FIn.size()) {
      const QChar c = FIn[FPos];
      if (quoted ? c == quote : (c.isSpace() || c == u'>' || c == u'<' || At(u"/>"))) {
        FOut += quote;
        if (quoted) ++FPos;
        return true;
      }
      if (c == u'&') {
        Reference(true);
        continue;
      }
      if (c == u'<')
        FOut += u"&lt;";
      else if (c == u'"' && !quoted)
        FOut += u"&quot;";
      else
        FOut += Protect(c, true);
      ++FPos;
    }
    FOut += quote;
    return !quoted;
  }

  // An '&': a reference the scanner resolves is copied, a character reference to a character
  // XML cannot carry becomes its replacement, anything else is a literal '&'.
  void Reference(bool attribute) {
    qsizetype end = FPos + 1;
    while (end < FIn.size() && end - FPos <= 64 && FIn[end] != u';' && !FIn[end].isSpace() &&
           FIn[end] != u'&' && FIn[end] != u'<')
      ++end;
    if (end >= FIn.size() || FIn[end] != u';') return Literal();
    const QStringView body = FIn.mid(FPos + 1, end - FPos - 1);
    if (body.startsWith(u'#')) {
      bool ok = false;
      const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
      const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
      if (!ok || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return Literal();
      const bool replaced =
          code < 0x20 ? (attribute || (code != '\t' && code != '\n')) : code >= 0xFFFE && code <= 0xFFFF;
      if (replaced) {
        FOut += Protect(QChar(char16_t(code)), attribute);
        FPos = end + 1;
        return;
      }
    } else {
      static const QSet<QString> predefined = {QStringLiteral("lt"), QStringLiteral("gt"),
                                               QStringLiteral("amp"), QStringLiteral("apos"),
                                               QStringLiteral("quot")};
      const QString name = body.toString();
      if (!predefined.contains(name) && !FEntities.contains(name)) return Literal();
    }
    FOut += FIn.mid(FPos, end + 1 - FPos);
    FPos = end + 1;
  }

  void Literal() {
    Repaired(QStringLiteral("an \"&\" that starts no known reference"), FPos);
    FOut += u"&amp;";
    ++FPos;
  }

  QStringView FIn;
  qsizetype FPos = 0;
  char16_t FBase = 0;
  QString FOut;
  QString FProlog;
  QStringList FDocuments;
  QStringList FOpen;
  QSet<QString> FEntities;
  QString FMarker;  // of repeated attribute names; empty until one repeats
  QString FRefusal;
  qsizetype FRefusedAt = 0;
  QString FRepair;
  qsizetype FRepairedAt = 0;
  std::vector<TMark> FMarks;
  std::vector<std::vector<TMark>> FDocumentMarks;
  bool FStarted = false;            // the first top-level element was seen
  bool FElementInDocument = false;  // the current document holds an element
};

namespace {

// Element text loses leading and trailing blanks and control characters.
QString TrimmedText(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start].unicode() <= 32) ++start;
  while (end > start && text[end - 1].unicode() <= 32) --end;
  return text.mid(start, end - start);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TXMLStoringVisitor

TXMLStoringVisitor::TXMLStoringVisitor() : FBuilder(std::make_unique<TWideStringBuilder>(4096 * 2)) {}

TXMLStoringVisitor::~TXMLStoringVisitor() = default;

QString TXMLStoringVisitor::GetText() const {
  return FBuilder->GetText();
}

void TXMLStoringVisitor::AppendIndent() {
  for (int i = 0; i < FLevel; ++i) FBuilder->Append(QStringView(u"  "));
}

void TXMLStoringVisitor::AppendOpenTag(TStorageItem* item) {
  AppendIndent();
  FBuilder->AppendChar(u'<');
  FBuilder->Append(item->GetName());
  const TPropertySuite* properties = item->GetProperties();
  for (int i = 0; i < properties->GetCount(); ++i) {
    const TStorageItemProperty* property = properties->GetProperty(i);
    FBuilder->AppendChar(u' ');
    FBuilder->Append(property->GetName());
    FBuilder->Append(QStringView(u"=\""));
    AppendEscaped(*FBuilder, property->GetValue(), true);
    FBuilder->AppendChar(u'"');
  }
}

void TXMLStoringVisitor::Visit(TStorageItem* item) {
  AppendOpenTag(item);
  if (item->IsEmpty()) {
    FBuilder->Append(QStringView(u"/>"));
    FBuilder->Append(sLineEnd);
    return;
  }
  FBuilder->AppendChar(u'>');
  FBuilder->Append(sLineEnd);
  if (item->HasValue()) {
    // The value stands on its own, unindented, with the closing tag right after it.
    AppendEscaped(*FBuilder, item->GetValue(), false);
  } else {
    ++FLevel;
    VisitChildren(item);
    --FLevel;
  }
  AppendIndent();
  FBuilder->Append(QStringView(u"</"));
  FBuilder->Append(item->GetName());
  FBuilder->AppendChar(u'>');
  FBuilder->Append(sLineEnd);
}

// ---------------------------------------------------------------------------------------------------
// TXMLStorer

TXMLStorer::TXMLStorer(const QString& fileName) : FFileName(fileName) {}

TXMLStorer::~TXMLStorer() = default;

QString TXMLStorer::GetText() const {
  return FVisitor ? FVisitor->GetText() : QString();
}

void TXMLStorer::Store(TStorageItem* root) {
  VG_ASSERT(root, "uXMLStorage: nothing to store");
  // Each store renders afresh, so storing twice never writes the first tree again.
  FVisitor = std::make_unique<TXMLStoringVisitor>();
  root->Accept(FVisitor.get());
  const QString folder = QFileInfo(FFileName).path();
  if (!folder.isEmpty() && folder != u"." && !QDir().mkpath(folder))
    throw EFileError(QStringLiteral("Unable to create directory"));
  // Project and option files can hold scrambled passwords: they are the owner's alone.
  SaveTextFile(FFileName, FVisitor->GetText(), TFileAccess::OwnerOnly);
}

// ---------------------------------------------------------------------------------------------------
// TXMLRestorer

TXMLRestorer::TXMLRestorer() = default;

TXMLRestorer::~TXMLRestorer() = default;

void TXMLRestorer::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return;
  Parse(DecodeXMLFile(bytes), fileName);
}

void TXMLRestorer::LoadFromText(const QString& text) {
  if (FStrict) {
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
      RaiseInvalidAt({text.first(nul).count(u'\n') + 1, nul - text.first(nul).lastIndexOf(u'\n')}, QString(),
                     QStringLiteral("a NUL character"));
  }
  Parse(CutAtNul(text), QString());
}

void TXMLRestorer::Flush(QString& pending, bool trimmed) {
  const QString text = trimmed ? TrimmedText(pending) : pending;
  pending.clear();
  if (!text.isEmpty() && FCurrent) FCurrent->SetValue(text);
}

void TXMLRestorer::Parse(const QString& text, const QString& fileName) {
  const TScannerInput input(text);
  if (!input.Refusal().isEmpty()) RaiseInvalidAt(input.RefusalPosition(), fileName, input.Refusal());
  if (FStrict && !input.Repair().isEmpty()) RaiseInvalidAt(input.RepairPosition(), fileName, input.Repair());
  const QStringList& documents = input.Documents();
  for (qsizetype d = 0; d < documents.size(); ++d) {
    QXmlStreamReader reader(documents[d]);
    reader.setNamespaceProcessing(false);
    QString pending;
    while (!reader.atEnd()) {
      const qint64 tokenStart = reader.characterOffset();
      const QXmlStreamReader::TokenType token = reader.readNext();
      if (token == QXmlStreamReader::Characters && !reader.isCDATA()) {
        // Adjacent pieces of one text run are one text.
        pending += input.Restore(reader.text().toString());
        continue;
      }
      Flush(pending, true);
      if (token == QXmlStreamReader::Characters) {
        QString cdata = input.Restore(reader.text().toString());
        Flush(cdata, false);
      } else if (token == QXmlStreamReader::StartElement) {
        const QString name = reader.qualifiedName().toString();
        if (FCurrent) {
          if (FDepth >= MaxXMLDepth)
            RaiseInvalid(input, d, tokenStart, fileName,
                         QStringLiteral("elements nested deeper than %1 levels").arg(MaxXMLDepth));
          FCurrent = FCurrent->AddChild(name);
          ++FDepth;
        } else {
          FRoot = std::make_unique<TStorageItem>(name);
          FCurrent = FRoot.get();
          FDepth = 1;
        }
        for (const QXmlStreamAttribute& attribute : reader.attributes())
          if (!attribute.isDefault())
            FCurrent->GetProperties()->Add(input.AttributeName(attribute.qualifiedName().toString()),
                                           input.Restore(attribute.value().toString()));
      } else if (token == QXmlStreamReader::EndElement) {
        if (FCurrent && FCurrent->GetParent()) {
          FCurrent = FCurrent->GetParent();
          --FDepth;
        } else if (FCurrent) {
          FCurrent = FRoot.get();
        }
      }
    }
    if (reader.hasError()) RaiseInvalid(input, d, reader.characterOffset(), fileName, reader.errorString());
    Flush(pending, true);
  }
}

void TXMLRestorer::RaiseInvalid(const TScannerInput& input, qsizetype document, qint64 offset,
                                const QString& fileName, const QString& reason) {
  RaiseInvalidAt(input.Position(document, offset), fileName, reason);
}

void TXMLRestorer::RaiseInvalidAt(std::pair<qsizetype, qsizetype> lineAndColumn, const QString& fileName,
                                  const QString& reason) {
  // Nothing half-read stays behind for a caller to store again.
  FRoot.reset();
  FCurrent = nullptr;
  FDepth = 0;
  const auto [line, column] = lineAndColumn;
  const QString where = fileName.isEmpty() ? QString() : QStringLiteral("\"%1\", ").arg(fileName);
  throw EInvalidXML(QStringLiteral("%1: %2line %3, column %4: %5")
                        .arg(sInvalidXML, where)
                        .arg(line)
                        .arg(column)
                        .arg(reason));
}

// ---------------------------------------------------------------------------------------------------
// TRealXMLRestorer

TRealXMLRestorer::TRealXMLRestorer(const QString& fileName)
    : FFileName(fileName), FRestorer(std::make_unique<TXMLRestorer>()) {}

TRealXMLRestorer::~TRealXMLRestorer() = default;

void TRealXMLRestorer::Restore(TStorageItem* target) {
  FRestorer->LoadFromFile(FFileName);
  if (!FRestorer->Root()) throw EInvalidXML(sInvalidXML);
  target->Assign(FRestorer->Root());
}

// ---------------------------------------------------------------------------------------------------
// Routines

void StoreToXMLFile(IStoreRestore* object, const QString& fileName, const QString& rootName) {
  TXMLStorer storer(fileName);
  TStorageItem root(rootName);
  object->Store(&root);
  storer.Store(&root);
}

void RestoreFromXMLFile(IStoreRestore* object, const QString& fileName) {
  TRealXMLRestorer restorer(fileName);
  TStorageItem root;
  restorer.Restore(&root);
  object->Restore(&root);
}
