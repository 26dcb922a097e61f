#include "uWideStringBuilder.h"

#include <algorithm>

namespace {

const qsizetype MinBuilderCapacity = 1024;

// Doubles capacity until, less the bytes kept for the terminator, it holds needed bytes.
qsizetype GrownCapacity(qsizetype capacity, qsizetype kept, qsizetype needed) {
  while (capacity - kept < needed) capacity *= 2;
  return capacity;
}

}  // namespace

TWideStringBuilder::TWideStringBuilder(qsizetype capacity)
    : FCapacity(std::max(capacity, MinBuilderCapacity)), FInitialCapacity(FCapacity) {
  FText.reserve(FCapacity / 2);
}

void TWideStringBuilder::Clear() {
  if (FText.isDetached()) {
    FText.truncate(0);
    return;
  }
  // The buffer was handed out with a text that still lives: start afresh at the starting
  // capacity instead of reserving the largest size again for the next text.
  FText = QString();
  FCapacity = FInitialCapacity;
}

void TWideStringBuilder::Reserve(qsizetype added) {
  const qsizetype needed = (FText.size() + added) * 2;
  if (FCapacity - 2 < needed) FCapacity = GrownCapacity(FCapacity, 2, needed);
  // Also after GetText handed the buffer out, so the copy keeps the full capacity.
  if (FText.capacity() < FCapacity / 2) FText.reserve(FCapacity / 2);
}

void TWideStringBuilder::Append(QStringView s) {
  Reserve(s.size());
  FText.append(s);
}

void TWideStringBuilder::Append(const QString& s) {
  Append(QStringView(s));
}

void TWideStringBuilder::AppendChar(QChar c) {
  Reserve(1);
  FText.append(c);
}

TStringBuilder::TStringBuilder(qsizetype capacity) : FCapacity(std::max(capacity, MinBuilderCapacity)) {
  FBytes.reserve(FCapacity);
}

void TStringBuilder::Reserve(qsizetype added) {
  const qsizetype needed = FBytes.size() + added;
  if (FCapacity - 1 < needed) FCapacity = GrownCapacity(FCapacity, 1, needed);
  if (FBytes.capacity() < FCapacity) FBytes.reserve(FCapacity);
}

void TStringBuilder::Append(const QByteArray& s) {
  Reserve(s.size());
  FBytes.append(s);
}

void TStringBuilder::AppendChar(char c) {
  Reserve(1);
  FBytes.append(c);
}
