#include "WideCharStream.h"

#include "uEncodingUtils.h"
#include "uException.h"

// --- TWideCharStream --------------------------------------------------------------------------

QChar TWideCharStream::NextChar() {
  Next();
  return Current();
}

namespace {

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n';
}

// Collects characters from the current one until stop says so or the stream ends; out may be
// null to skip them.
template <typename Stop>
void Collect(TWideCharStream& stream, QString* out, Stop stop) {
  QString text;
  if (out) text.reserve(2048);
  while (!stream.Eof()) {
    const QChar c = stream.Current();
    if (stop(c)) break;
    if (out) text += c;
    stream.Next();
  }
  if (out) *out = text;
}

}  // namespace

void TWideCharStream::ReadLine(QString& line) {
  Collect(*this, &line, IsLineBreak);
}

void TWideCharStream::SkipLine() {
  Collect(*this, nullptr, IsLineBreak);
}

void TWideCharStream::ReadWord(QString& word) {
  Collect(*this, &word, [](QChar c) { return IsLineBreak(c) || c == u' '; });
}

bool TWideCharStream::MatchText(const QString& word, bool keepPosition, bool caseSensitive) {
  // Counts the steps actually taken, so that the way back also works from the end of the text
  // (where the position no longer grows).
  qsizetype steps = 0;
  bool matched = true;
  for (QChar expected : word) {
    if (Eof()) {
      matched = false;
      break;
    }
    ++steps;
    const QChar c = NextChar();
    if (Eof() || (caseSensitive ? c != expected : c.toUpper() != expected.toUpper())) {
      matched = false;
      break;
    }
  }
  if (!matched || keepPosition)
    while (steps-- > 0) Back();
  return matched;
}

bool TWideCharStream::MatchAnyText(const QStringList& words, bool keepPosition, bool caseSensitive) {
  for (const QString& word : words)
    if (MatchText(word, keepPosition, caseSensitive)) return true;
  return false;
}

// --- TWideStringCharStream --------------------------------------------------------------------

TWideStringCharStream::TWideStringCharStream(const QString& text) : FText(text) {}

// --- TTextDecodingStream ----------------------------------------------------------------------

// Decodes a byte stream in a code page into UTF-16, a chunk at a time, always cutting at
// character boundaries so that any chunk start can be returned to and read again.
class TTextDecodingStream {
 public:
  TTextDecodingStream(QIODevice* device, int codePage) : FDevice(device) {
    FPos = device->isSequential() ? 0 : device->pos();
    int markLength = 0;
    const int marked = DetectByteOrderMark(device->peek(4), &markLength);
    FCodePage = marked ? marked : ResolveCodePage(codePage);
    if (markLength) {
      // UTF-16LE's mark is a prefix of UTF-32LE's; a UTF-16 text that starts with NUL is
      // what that means far more often than a UTF-32 one when UTF-16 was asked for.
      if (marked == CP_UTF32LE && ResolveCodePage(codePage) == CP_UTF16LE) {
        FCodePage = CP_UTF16LE;
        markLength = 2;
      }
      device->read(markLength);
      FPos += markLength;
    }
    FUnitBytes = FCodePage == CP_UTF16LE || FCodePage == CP_UTF16BE   ? 2
                 : FCodePage == CP_UTF32LE || FCodePage == CP_UTF32BE ? 4
                                                                      : 1;
  }

  int CodePage() const { return FCodePage; }
  qint64 Position() const { return FPos; }

  void Seek(qint64 pos) {
    if (pos == FPos) return;
    if (FDevice->isSequential() || !FDevice->seek(pos)) throw EReadError(QStringLiteral("Stream read error"));
    FPos = pos;
    FPending.clear();
  }

  // Up to about maxUnits UTF-16 characters (a few more when the last bytes read decode to a
  // surrogate pair or a character needs more bytes); empty at the end.
  QString Read(qsizetype maxUnits) {
    qint64 want = std::max<qint64>(qint64(maxUnits) * FUnitBytes, 4);
    QByteArray data = std::move(FPending);
    FPending.clear();
    if (!FDevice->isSequential() && FDevice->pos() != FPos + data.size()) FDevice->seek(FPos + data.size());
    QString out;
    for (;;) {
      bool atEnd = false;
      while (data.size() < want) {
        const QByteArray more = FDevice->read(want - data.size());
        if (more.isEmpty()) {
          if (FDevice->isSequential() && FDevice->waitForReadyRead(-1)) continue;
          atEnd = true;
          break;
        }
        data += more;
      }
      const qsizetype used = DecodeCodePageChunk(data.constData(), data.size(), FCodePage, atEnd, out);
      if (used < 0) throw EReadError(QStringLiteral("Unsupported code page %1").arg(FCodePage));
      FPending = data.mid(used);
      FPos += used;
      // A chunk too short for one whole character: read on.
      if (!out.isEmpty() || atEnd) return out;
      data = std::move(FPending);
      FPending.clear();
      want = data.size() + 4;
    }
  }

 private:
  QIODevice* FDevice;
  int FCodePage = 0;
  int FUnitBytes = 1;
  qint64 FPos = 0;      // the byte offset of the first byte not decoded yet
  QByteArray FPending;  // bytes read from the device but not decoded yet (they start at FPos)
};

// --- TGpWideCharStream ------------------------------------------------------------------------

TGpWideCharStream::TGpWideCharStream(QIODevice* stream, qsizetype bufferCapacity, int codePage)
    : FCapacity(std::max<qsizetype>(bufferCapacity, 1)) {
  VG_ASSERT(stream, "WideCharStream: the byte stream must be assigned");
  FDecoder = std::make_unique<TTextDecodingStream>(stream, codePage);
  if (LoadBuffer(0))
    FPosition = 1;
  else
    FAtEnd = true;
}

TGpWideCharStream::~TGpWideCharStream() = default;

bool TGpWideCharStream::LoadBuffer(qsizetype number) {
  if (number < qsizetype(FStarts.size())) FDecoder->Seek(FStarts[number]);
  // A buffer not read before follows the last one read, where the decoder stands now.
  const qint64 start = FDecoder->Position();
  QString chunk = FDecoder->Read(FCapacity);
  if (chunk.isEmpty()) return false;
  if (number == qsizetype(FStarts.size())) FStarts.push_back(start);
  FBuffer = std::move(chunk);
  FBufferNo = number;
  FIndex = 0;
  return true;
}

void TGpWideCharStream::Next() {
  if (FAtEnd) return;
  if (FIndex + 1 < FBuffer.size()) {
    ++FIndex;
  } else if (!LoadBuffer(FBufferNo + 1)) {
    FAtEnd = true;
    return;
  }
  ++FPosition;
}

void TGpWideCharStream::Back() {
  if (FAtEnd) {
    // The last character of the text becomes current again (nothing for an empty text).
    if (!FBuffer.isEmpty()) FAtEnd = false;
    return;
  }
  if (FIndex > 0) {
    --FIndex;
  } else if (FBufferNo > 0) {
    if (!LoadBuffer(FBufferNo - 1)) throw EReadError(QStringLiteral("Stream read error"));
    FIndex = FBuffer.size() - 1;
  } else {
    return;
  }
  --FPosition;
}

int TGpWideCharStream::CodePage() const {
  return FDecoder->CodePage();
}

bool TGpWideCharStream::UsesForeignCodePage() const {
  return CodePage() != ThreadAnsiCodePage();
}
