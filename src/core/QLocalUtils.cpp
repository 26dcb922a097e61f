#include "QLocalUtils.h"

#include "StringProcs.h"
#include "uUnicode.h"

#include <QObject>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Appends the character of a decimal code; false for codes that are not numbers or not characters.
bool AppendCode(QString& out, QStringView digits) {
  bool ok = false;
  const uint code = digits.toUInt(&ok, 10);
  if (!ok || code > 0x10FFFF || digits.isEmpty() || !IsAsciiDigit(digits.front())) return false;
  const char32_t ucs4 = code;
  out += QString::fromUcs4(&ucs4, 1);
  return true;
}

// The exact inverse of EncodeLanguageValue: quoted parts and code runs, nothing else. False when
// the text is not wholly in that form.
bool DecodeEncodedForm(const QString& text, QChar quote, QChar codeChar, QString& out) {
  const qsizetype n = text.size();
  if (n == 0 || text[0] != quote) return false;
  out.clear();
  out.reserve(n);
  qsizetype i = 0;
  while (i < n) {
    if (text[i] == quote) {
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            out += quote;
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        out += text[i++];
      }
      if (!closed) return false;
    } else if (text[i] == codeChar) {
      const qsizetype start = ++i;
      while (i < n && IsAsciiDigit(text[i])) ++i;
      if (i == start || !AppendCode(out, QStringView(text).sliced(start, i - start))) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

QString EncodeLanguageValue(const QString& text, QChar quote, QChar codeChar) {
  const QString quoted = QuoteWideText(text, quote);
  QString out;
  out.reserve(quoted.size() + 8);
  bool previousWasCode = false;
  for (const QChar c : quoted) {
    if (c.unicode() >= 32) {
      if (previousWasCode) out += quote;  // reopens the quoted part
      out += c;
      previousWasCode = false;
    } else {
      if (!previousWasCode) out += quote;  // closes the quoted part
      out += codeChar;
      out += QString::number(c.unicode());
      previousWasCode = true;
    }
  }
  return out;
}

QString DecodeLanguageValue(const QString& text, QChar quote, QChar codeChar) {
  QString exact;
  if (DecodeEncodedForm(text, quote, codeChar, exact)) return exact;

  // Hand-written values: codes may follow any quote, as in Line one"#13#10"Line two.
  const QString pair = QString(quote) + codeChar;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(pair, from);
    if (at < 0) break;
    result += QStringView(text).sliced(from, at - from);
    const qsizetype runStart = at + 2;
    qsizetype runEnd = text.indexOf(quote, runStart);
    if (runEnd < 0) runEnd = text.size();
    for (const QStringView code : QStringView(text).sliced(runStart, runEnd - runStart).split(codeChar))
      AppendCode(result, code);
    from = std::min(runEnd + 1, text.size());
  }
  result += QStringView(text).sliced(from);
  return DequoteIfQuoted(result, quote);
}

QString DequoteIfQuoted(const QString& text, QChar quote) {
  return ExtractQuoted(text, quote);
}

// ---------------------------------------------------------------------------------------------------

QStringList FormatPlaceholders(const QString& text) {
  // printf-style: [index:] flags width [.precision] [length] conversion, in either letter case.
  static const QRegularExpression kPrintf(
      QStringLiteral("%(?:(\\d+):)?[-+ #0]*(\\*|\\d+)?(?:\\.(\\*|\\d*))?(hh|h|ll|l|L|q|j|z|t|I64|I32)?"
                     "([diouxXcCeEfFgGaAmMnNsSpPDU])"));
  static const QRegularExpression kArg(QStringLiteral("%L?(\\d{1,2})"));
  QStringList result;
  for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
    if (i + 1 < text.size() && text[i + 1] == u'%') {
      ++i;
      continue;
    }
    const auto printf = kPrintf.match(text, i, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
    const auto arg =
        kArg.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // "%1d" and "%5.2f" read as conversions: the longer reading wins.
    if (printf.hasMatch() && (!arg.hasMatch() || printf.capturedLength() > arg.capturedLength())) {
      if (printf.capturedView(2) == u"*") result << QStringLiteral("int");
      if (printf.capturedView(3) == u"*") result << QStringLiteral("int");
      const QChar conversion = printf.capturedView(5).front().toLower();
      QString kind;
      if (conversion == u's')
        kind = QStringLiteral("string");
      else if (conversion == u'p')
        kind = QStringLiteral("pointer");
      else if (conversion == u'n')  // written back by C's printf, a number elsewhere: like no other
        kind = QStringLiteral("n");
      else if (QStringView(u"efgam").contains(conversion))
        kind = QStringLiteral("float");
      else
        kind = QStringLiteral("int");
      QString index = printf.captured(1);
      if (!index.isEmpty()) index += u':';
      result << index + printf.captured(4) + kind;
    } else if (arg.hasMatch()) {
      result << QStringLiteral("arg") + QString::number(arg.capturedView(1).toInt());
    }
  }
  return result;
}

bool SameFormatPlaceholders(const QString& text, const QString& model) {
  // QString::arg replaces its markers wherever and however often they stand: compare them as sets.
  // printf-style conversions take their arguments in order: compare them as sequences.
  const auto split = [](const QString& format, QStringList& conversions, QStringList& markers) {
    for (const QString& p : FormatPlaceholders(format)) (p.startsWith(u"arg") ? markers : conversions) << p;
    markers.sort();
    markers.removeDuplicates();
  };
  QStringList textConversions, textMarkers, modelConversions, modelMarkers;
  split(text, textConversions, textMarkers);
  split(model, modelConversions, modelMarkers);
  return textConversions == modelConversions && textMarkers == modelMarkers;
}

// ---------------------------------------------------------------------------------------------------

namespace {
constexpr char kTagProperty[] = "Tag";
constexpr char kRootProperty[] = "localizationRoot";
}  // namespace

int GetComponentTag(const QObject* component) {
  return component ? component->property(kTagProperty).toInt() : 0;
}

void SetComponentTag(QObject* component, int tag) {
  if (component) component->setProperty(kTagProperty, tag);
}

bool IsLocalizable(const QObject* component) {
  return (GetComponentTag(component) & kNotLocalizableTag) == 0;
}

void SetLocalizationRoot(QObject* control, bool value) {
  if (control) control->setProperty(kRootProperty, value);
}

TQControlKind GetControlKind(const QObject* control) {
  if (!control) return ckPlain;
  if (control->property(kRootProperty).toBool() || control->inherits("QDialog") ||
      control->inherits("QMainWindow") || control->inherits("QScrollArea"))
    return ckScrolling;
  // Objects that hold others are searched as well: sub-roots may sit below any container.
  if (control->isWidgetType() || !control->children().isEmpty()) return ckWindowed;
  return ckPlain;
}
