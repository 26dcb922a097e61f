#pragma once
// Growing text buffers for tokenizers and generators that append many small pieces: the
// capacity doubles, so appending does not reallocate every time.
//
// Faces over QString (wide text) and QByteArray (8-bit text, UTF-8 here) that keep the
// framework's capacity rules: capacities are in bytes, at least 1024, with room kept for a
// terminator.

#include "uObject.h"

#include <QByteArray>
#include <QString>

class TWideStringBuilder : public TObject {
  VG_CLASS(TWideStringBuilder, TObject)
 public:
  // capacity in bytes; at least 1024.
  explicit TWideStringBuilder(qsizetype capacity = 0);

  void Append(const QString& s);
  void Append(QStringView s);
  void AppendChar(QChar c);
  // Length 0; the buffer is kept for reuse. When a text handed out by GetText still shares the
  // buffer, the builder starts a new one at the capacity it was made with: one long text must not
  // make every later text reserve its size again.
  void Clear();
  QString GetText() const { return FText; }
  // In characters.
  qsizetype GetLength() const { return FText.size(); }
  // In bytes.
  qsizetype GetCapacity() const { return FCapacity; }

 private:
  void Reserve(qsizetype added);

  QString FText;
  qsizetype FCapacity;
  qsizetype FInitialCapacity;
};

class TStringBuilder : public TObject {
  VG_CLASS(TStringBuilder, TObject)
 public:
  // capacity in bytes; at least 1024.
  explicit TStringBuilder(qsizetype capacity = 0);

  void Append(const QByteArray& s);
  // The text's UTF-8 bytes.
  void Append(const QString& s) { Append(s.toUtf8()); }
  void AppendChar(char c);
  void Clear() { FBytes.truncate(0); }
  QString GetText() const { return QString::fromUtf8(FBytes); }
  const QByteArray& GetBytes() const { return FBytes; }
  // In bytes.
  qsizetype GetLength() const { return FBytes.size(); }
  qsizetype GetCapacity() const { return FCapacity; }

 private:
  void Reserve(qsizetype added);

  QByteArray FBytes;
  qsizetype FCapacity;
};
