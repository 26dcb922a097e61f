#include "uEncodingUtils.h"

#include "uException.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

// iconv is fed and read in little-endian UTF-32 and UTF-16, QString's and toUcs4's own order here.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int CP_MACROMAN = 10000;

std::atomic<int> gAnsiCodePage{0};
std::atomic<int> gOemCodePage{0};

// The iconv name of a legacy code page; null for code pages iconv is not asked for.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 437:
      return "CP437";
    case 737:
      return "CP737";
    case 775:
      return "CP775";
    case 850:
      return "CP850";
    case 852:
      return "CP852";
    case 855:
      return "CP855";
    case 857:
      return "CP857";
    case 860:
      return "CP860";
    case 861:
      return "CP861";
    case 862:
      return "CP862";
    case 863:
      return "CP863";
    case 864:
      return "CP864";
    case 865:
      return "CP865";
    case 866:
      return "CP866";
    case 869:
      return "CP869";
    case 874:
      return "CP874";
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1255:
      return "CP1255";
    case 1256:
      return "CP1256";
    case 1257:
      return "CP1257";
    case 1258:
      return "CP1258";
    case 10000:
      return "MACINTOSH";
    case 10007:
      return "MAC-CYRILLIC";
    case 10029:
      return "MAC-CENTRALEUROPE";
    case 20127:
      return "ASCII";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 28591:
      return "ISO-8859-1";
    case 28592:
      return "ISO-8859-2";
    case 28593:
      return "ISO-8859-3";
    case 28594:
      return "ISO-8859-4";
    case 28595:
      return "ISO-8859-5";
    case 28596:
      return "ISO-8859-6";
    case 28597:
      return "ISO-8859-7";
    case 28598:
      return "ISO-8859-8";
    case 28599:
      return "ISO-8859-9";
    case 28603:
      return "ISO-8859-13";
    case 28605:
      return "ISO-8859-15";
    case 51949:
      return "EUC-KR";
    case 54936:
      return "GB18030";
    default:
      return nullptr;
  }
}

// The Qt converter of a Unicode code page; nullopt for any other code page.
std::optional<QStringConverter::Encoding> QtEncoding(int codePage) {
  switch (codePage) {
    case CP_UTF8:
      return QStringConverter::Utf8;
    case CP_UTF16LE:
      return QStringConverter::Utf16LE;
    case CP_UTF16BE:
      return QStringConverter::Utf16BE;
    case CP_UTF32LE:
      return QStringConverter::Utf32LE;
    case CP_UTF32BE:
      return QStringConverter::Utf32BE;
    default:
      return std::nullopt;
  }
}

// An open iconv conversion, closed when it goes out of scope.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
  ~TIconv() {
    if (IsOpen()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool IsOpen() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  // One call of iconv; returns the errno of a stop (0 when all input was converted).
  int Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    char* src = const_cast<char*>(in);
    size_t rc = iconv(FHandle, &src, &inLeft, &out, &outLeft);
    in = src;
    return rc == static_cast<size_t>(-1) ? errno : 0;
  }
  // Writes what a stateful encoding still holds back and resets the state.
  void Flush(char*& out, size_t& outLeft) { iconv(FHandle, nullptr, nullptr, &out, &outLeft); }

 private:
  iconv_t FHandle;
};

// The output buffer of a conversion: grows as iconv asks for room.
class TOutBuffer {
 public:
  explicit TOutBuffer(qsizetype initial) { FData.resize(std::max<qsizetype>(initial, 16)); }
  char* Cur() { return FData.data() + FUsed; }
  size_t Left() const { return static_cast<size_t>(FData.size() - FUsed); }
  void Commit(char* end) { FUsed = end - FData.data(); }
  void Grow() { FData.resize(FData.size() * 2); }
  void Append(const char* bytes, qsizetype count) {
    while (Left() < static_cast<size_t>(count)) Grow();
    memcpy(Cur(), bytes, count);
    FUsed += count;
  }
  QByteArray Take() {
    FData.truncate(FUsed);
    return std::move(FData);
  }

 private:
  QByteArray FData;
  qsizetype FUsed = 0;
};

// Writes what the conversion still holds back (shift states, a held-back character).
void FlushInto(TIconv& cd, TOutBuffer& out) {
  for (;;) {
    char* o = out.Cur();
    size_t oLeft = out.Left();
    cd.Flush(o, oLeft);
    out.Commit(o);
    if (oLeft > 0) return;
    out.Grow();
  }
}

// Legacy code pages: Windows composes decomposed characters before converting.
QString Composed(const QString& text) {
  return text.normalized(QString::NormalizationForm_C);
}

// Encodes through iconv, replacing what the code page lacks with '?'.
QByteArray IconvEncode(const QString& text, const char* name, bool* usedDefault, bool* failed) {
  TIconv cd(name, "UTF-32LE");
  if (!cd.IsOpen()) {
    *failed = true;
    return {};
  }
  const QList<uint> ucs4 = Composed(text).toUcs4();
  const char* in = reinterpret_cast<const char*>(ucs4.constData());
  size_t inLeft = static_cast<size_t>(ucs4.size()) * 4;
  TOutBuffer out(ucs4.size() + 16);
  while (inLeft > 0) {
    char* o = out.Cur();
    size_t oLeft = out.Left();
    int err = cd.Convert(in, inLeft, o, oLeft);
    out.Commit(o);
    if (err == E2BIG) {
      out.Grow();
    } else if (err == EILSEQ || err == EINVAL) {
      // A character the code page lacks: the default character stands in for it.
      in += 4;
      inLeft -= 4;
      out.Append("?", 1);
      if (usedDefault) *usedDefault = true;
    } else if (err != 0) {
      *failed = true;
      return {};
    }
  }
  FlushInto(cd, out);
  return out.Take();
}

// Decodes through iconv; returns the bytes used (see DecodeCodePageChunk), -1 when the code
// page cannot be opened.
qsizetype IconvDecode(const char* data, qsizetype size, const char* name, bool atEnd, QString& out) {
  TIconv cd("UTF-16LE", name);
  if (!cd.IsOpen()) return -1;
  const char* in = data;
  size_t inLeft = static_cast<size_t>(size);
  TOutBuffer buf(size * 2 + 16);
  static const char replacement[] = "\xFD\xFF";  // U+FFFD in UTF-16LE
  while (inLeft > 0) {
    char* o = buf.Cur();
    size_t oLeft = buf.Left();
    int err = cd.Convert(in, inLeft, o, oLeft);
    buf.Commit(o);
    if (err == E2BIG) {
      buf.Grow();
    } else if (err == EILSEQ) {
      ++in;
      --inLeft;
      buf.Append(replacement, 2);
    } else if (err == EINVAL) {
      // An incomplete sequence at the end: left for the next chunk unless this is the end.
      if (!atEnd) break;
      in += inLeft;
      inLeft = 0;
      buf.Append(replacement, 2);
    } else if (err != 0) {
      return -1;
    }
  }
  // A decoder that holds back a character (to compose it with a following mark) lets it go.
  FlushInto(cd, buf);
  const QByteArray utf16 = buf.Take();
  out.append(QStringView(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2));
  return in - data;
}

// The length of the longest prefix of whole characters of a Unicode encoding.
qsizetype WholeUnicodePrefix(const char* data, qsizetype size, int codePage) {
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  switch (codePage) {
    case CP_UTF8: {
      // Look back at most three bytes for the lead byte of the last sequence.
      for (qsizetype back = 1; back <= std::min<qsizetype>(4, size); ++back) {
        unsigned char c = b[size - back];
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        qsizetype need = c < 0x80             ? 1
                         : (c & 0xE0) == 0xC0 ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 1;
        return need > back ? size - back : size;
      }
      return size;
    }
    case CP_UTF16LE:
    case CP_UTF16BE: {
      qsizetype n = size & ~qsizetype(1);
      if (n >= 2) {
        unsigned hi = codePage == CP_UTF16LE ? b[n - 1] : b[n - 2];
        if ((hi & 0xFC) == 0xD8) n -= 2;  // a high surrogate waits for its low half
      }
      return n;
    }
    case CP_UTF32LE:
    case CP_UTF32BE:
      return size & ~qsizetype(3);
    default:
      return size;
  }
}

}  // namespace

int EncodingToCodePage(TVGTextFileEncoding encoding) {
  switch (encoding) {
    case teAnsi:
      return CP_ACP;
    case teUTF8:
      return CP_UTF8;
    case teUTF16:
      return CP_UTF16LE;
    case teUTF32:
      return CP_UTF32LE;
    case teOEM:
      return CP_OEMCP;
    case teMAC:
      return CP_MACCP;
  }
  return 0;
}

void FillEncodingNames(QStringList* strings) {
  VG_ASSERT(strings, "uEncodingUtils: strings must be assigned");
  *strings << QStringLiteral("ANSI") << QStringLiteral("UTF8") << QStringLiteral("UTF16")
           << QStringLiteral("UTF32") << QStringLiteral("OEM") << QStringLiteral("Mac");
}

int AnsiCodePageOfLocale(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::C:
      return 1252;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian:
    case QLocale::Serbian:
      if (locale.script() != QLocale::CyrillicScript) return 1250;
      break;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
      if (locale.script() == QLocale::LatinScript) return 1254;
      break;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
      return 1257;
    case QLocale::Vietnamese:
      return 1258;
    case QLocale::Japanese:
      return 932;
    case QLocale::Korean:
      return 949;
    case QLocale::Chinese:
      return locale.script() == QLocale::TraditionalChineseScript ? 950 : 936;
    default:
      break;
  }
  switch (locale.script()) {
    case QLocale::LatinScript:
      return 1252;
    case QLocale::CyrillicScript:
      return 1251;
    case QLocale::GreekScript:
      return 1253;
    case QLocale::HebrewScript:
      return 1255;
    case QLocale::ArabicScript:
      return 1256;
    case QLocale::ThaiScript:
      return 874;
    default:
      return 0;
  }
}

int ThreadAnsiCodePage() {
  int cp = gAnsiCodePage.load(std::memory_order_relaxed);
  return cp ? cp : CP_UTF8;
}

void SetAnsiCodePage(int codePage) {
  gAnsiCodePage.store(codePage, std::memory_order_relaxed);
}

void SetOemCodePage(int codePage) {
  gOemCodePage.store(codePage, std::memory_order_relaxed);
}

int OemCodePage() {
  int cp = gOemCodePage.load(std::memory_order_relaxed);
  return cp ? cp : 437;
}

int MacCodePage() {
  return CP_MACROMAN;
}

int ResolveCodePage(int codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return ThreadAnsiCodePage();
    case CP_OEMCP:
      return OemCodePage();
    case CP_MACCP:
      return MacCodePage();
    default:
      return codePage;
  }
}

bool IsUnicodeCodePage(int codePage) {
  return QtEncoding(ResolveCodePage(codePage)).has_value();
}

bool IsCodePageSupported(int codePage) {
  codePage = ResolveCodePage(codePage);
  if (QtEncoding(codePage)) return true;
  const char* name = IconvName(codePage);
  return name && TIconv(name, "UTF-32LE").IsOpen();
}

bool CanEncodeText(const QString& text, int codePage) {
  codePage = ResolveCodePage(codePage);
  // Every character has a Unicode form; only broken surrogate pairs cannot be stored.
  if (QtEncoding(codePage)) return QStringView(text).isValidUtf16();
  bool usedDefault = false;
  bool failed = false;
  const char* name = IconvName(codePage);
  if (!name) return false;
  (void)IconvEncode(text, name, &usedDefault, &failed);
  return !failed && !usedDefault;
}

QByteArray EncodeWithCodePage(const QString& text, int codePage, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  codePage = ResolveCodePage(codePage);
  if (auto enc = QtEncoding(codePage)) {
    // Stateless: a broken surrogate pair at the end is replaced, not held back for more text.
    QStringEncoder encoder(*enc, QStringConverter::Flag::Stateless);
    if (usedDefault) *usedDefault = !QStringView(text).isValidUtf16();
    return encoder.encode(text);
  }
  const char* name = IconvName(codePage);
  if (!name) return {};
  bool failed = false;
  QByteArray result = IconvEncode(text, name, usedDefault, &failed);
  return failed ? QByteArray() : result;
}

QString DecodeWithCodePage(const QByteArray& bytes, int codePage) {
  QString result;
  if (DecodeCodePageChunk(bytes.constData(), bytes.size(), codePage, true, result) < 0) return {};
  return result;
}

QString DecodeUTF8OrLatin1(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  // A decoder that met an invalid sequence would hand back replacement characters: the bytes
  // were not UTF-8 text after all, and each one stays a character of its own.
  if (decoder.hasError()) return QString::fromLatin1(bytes);
  return text;
}

int LegacyCodePage() {
  const int chosen = ResolveCodePage(CP_ACP);
  if (!IsUnicodeCodePage(chosen)) return chosen;
  const int ofLocale = AnsiCodePageOfLocale(QLocale::system());
  return ofLocale ? ofLocale : 1252;
}

QString DecodeUTF8OrLegacy(const QByteArray& bytes, int fileCodePage) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (!decoder.hasError()) return text;
  const int named = fileCodePage ? ResolveCodePage(fileCodePage) : 0;
  const bool usable = named && !IsUnicodeCodePage(named) && IsCodePageSupported(named);
  return DecodeWithCodePage(bytes, usable ? named : LegacyCodePage());
}

qsizetype DecodeCodePageChunk(const char* data, qsizetype size, int codePage, bool atEnd, QString& out) {
  codePage = ResolveCodePage(codePage);
  if (auto enc = QtEncoding(codePage)) {
    qsizetype n = atEnd ? size : WholeUnicodePrefix(data, size, codePage);
    QStringDecoder decoder(*enc, QStringConverter::Flag::ConvertInitialBom);
    out.append(decoder.decode(QByteArrayView(data, n)));
    return n;
  }
  const char* name = IconvName(codePage);
  if (!name) return -1;
  return IconvDecode(data, size, name, atEnd, out);
}

int DetectByteOrderMark(const QByteArray& data, int* markLength) {
  struct Mark {
    const char* bytes;
    int length;
    int codePage;
  };
  // UTF-32LE before UTF-16LE: its mark starts with the UTF-16LE one.
  static const Mark marks[] = {{"\xFF\xFE\x00\x00", 4, CP_UTF32LE},
                               {"\x00\x00\xFE\xFF", 4, CP_UTF32BE},
                               {"\xEF\xBB\xBF", 3, CP_UTF8},
                               {"\xFF\xFE", 2, CP_UTF16LE},
                               {"\xFE\xFF", 2, CP_UTF16BE}};
  for (const Mark& m : marks) {
    if (data.startsWith(QByteArrayView(m.bytes, m.length))) {
      if (markLength) *markLength = m.length;
      return m.codePage;
    }
  }
  if (markLength) *markLength = 0;
  return 0;
}

QByteArray ByteOrderMarkOf(int codePage) {
  // The pseudo code pages are 8-bit encodings by name, and those have no mark.
  switch (codePage) {
    case CP_UTF8:
      return QByteArrayLiteral("\xEF\xBB\xBF");
    case CP_UTF16LE:
      return QByteArrayLiteral("\xFF\xFE");
    case CP_UTF16BE:
      return QByteArrayLiteral("\xFE\xFF");
    case CP_UTF32LE:
      return QByteArray("\xFF\xFE\x00\x00", 4);
    case CP_UTF32BE:
      return QByteArray("\x00\x00\xFE\xFF", 4);
    default:
      return {};
  }
}
