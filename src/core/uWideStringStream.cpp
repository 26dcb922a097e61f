/*
 * Serves UTF-16 text as bytes, keeping 0 <= FPosition <= FSize <= FData.size() with FSize even.
 * Read and Write move the position; ReadText and WriteText go through them after refusing an odd
 * position. Growth runs through GrowFor into the virtual SetCapacity, and bytes between size and
 * capacity must be written or zeroed before the size takes them in.
 */
#include "uWideStringStream.h"

#include <algorithm>
#include <cstring>

// FData is declared before FSize, so its length is ready when FSize reads it.
TWideStringStream::TWideStringStream(const QString& text)
    : FData(reinterpret_cast<const char*>(text.constData()), text.size() * 2), FSize(FData.size()) {}

qint64 TWideStringStream::Read(void* buffer, qint64 count) {
  const qint64 result = std::min(count, FSize - FPosition);
  if (result <= 0) return 0;
  std::memcpy(buffer, FData.constData() + FPosition, result);
  FPosition += result;
  return result;
}

qint64 TWideStringStream::Write(const void* buffer, qint64 count) {
  if (count <= 0) return 0;
  const qint64 end = FPosition + count;
  if (end > FSize) {
    // An end of 5 makes the size 6 while the position becomes 5, so WriteText would then refuse.
    const qint64 size = end + (end & 1);
    GrowFor(size);
    // The pad byte of an odd end reads as zero.
    FData[size - 1] = '\0';
    FSize = size;
  }
  std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition = end;
  return count;
}

qint64 TWideStringStream::Seek(qint64 offset, TSeekOrigin origin) {
  qint64 position = offset;
  if (origin == soCurrent)
    position = FPosition + offset;
  else if (origin == soEnd)
    position = FSize - offset;
  FPosition = std::clamp<qint64>(position, 0, FSize);
  return FPosition;
}

void TWideStringStream::SetSize(qint64 size) {
  VG_ASSERT(size >= 0, "Negative stream size invalid");
  if (size & 1) throw EStreamError(QStringLiteral("Odd size not valid for WideString"));
  if (size > FSize) {
    GrowFor(size);
    // Neither the resize nor an earlier shrink clears these bytes.
    std::memset(FData.data() + FSize, 0, size - FSize);
  }
  FSize = size;
  if (FPosition > size) FPosition = size;
}

void TWideStringStream::GrowFor(qint64 size) {
  // A size of 40 asks for 50 and gets 52; 10 asks for 18 and gets 20.
  if (size > FData.size()) SetCapacity(size >= 32 ? size + size / 4 : size + 8);
}

void TWideStringStream::SetCapacity(qint64 capacity) {
  VG_ASSERT(capacity >= 0, "Negative stream capacity invalid");
  if (capacity < FSize) throw EStreamError(QStringLiteral("Capacity cannot be less than size"));
  FData.resize((capacity + 3) & ~qint64(3));
}

QString TWideStringStream::GetText() const {
  QString text(FSize / 2, Qt::Uninitialized);
  std::memcpy(text.data(), FData.constData(), text.size() * 2);
  return text;
}

QString TWideStringStream::ReadText(qint64 count) {
  if (FPosition & 1) throw EReadError(QStringLiteral("Cannot read WideString from odd byte position"));
  // Both FSize and FPosition are even here, so no half character remains.
  const qint64 chars = std::clamp<qint64>(count, 0, (FSize - FPosition) / 2);
  QString text(chars, Qt::Uninitialized);
  Read(text.data(), chars * 2);
  return text;
}

void TWideStringStream::WriteText(const QString& text) {
  if (FPosition & 1) throw EWriteError(QStringLiteral("Cannot write WideString to odd byte position"));
  Write(text.constData(), text.size() * 2);
}
