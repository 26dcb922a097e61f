#pragma once
// A stream of bytes over UTF-16 text (host byte order), read and written by byte counts or as
// wide text. Its size is always even; wide text is read and written at even positions only.

#include "uException.h"
#include "uObject.h"

#include <QByteArray>
#include <QString>

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TWideStringStream : public TObject {
  VG_CLASS(TWideStringStream, TObject)
 public:
  // The stream holds a copy of the text; position 0.
  explicit TWideStringStream(const QString& text = QString());

  // Copies up to count bytes from the position and advances it; returns the number copied.
  qint64 Read(void* buffer, qint64 count);
  // Copies count bytes at the position; writing past the end makes the size the new end,
  // rounded up to an even number. Returns count.
  qint64 Write(const void* buffer, qint64 count);
  // soEnd gives size - offset (a positive offset steps back from the end). The result is
  // clamped to 0 .. size.
  qint64 Seek(qint64 offset, TSeekOrigin origin);

  qint64 GetSize() const { return FSize; }
  // A negative size fails an assertion; an odd size raises EStreamError.
  void SetSize(qint64 size);
  qint64 GetPosition() const { return FPosition; }
  void SetPosition(qint64 position) { Seek(position, soBeginning); }
  qint64 GetCapacity() const { return FData.size(); }
  // Rounded up to a multiple of 4; below the size raises EStreamError.
  virtual void SetCapacity(qint64 capacity);

  QString GetText() const;
  qint64 GetCharCount() const { return FSize / 2; }
  // Up to count characters from the position (at most what remains).
  QString ReadText(qint64 count);
  void WriteText(const QString& text);

 private:
  void GrowFor(qint64 size);

  QByteArray FData;  // its length is the capacity
  qint64 FSize = 0;
  qint64 FPosition = 0;
};
