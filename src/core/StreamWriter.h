#pragma once
// Writes text to a byte stream in a text-file encoding, with the encoding's byte-order mark
// at the start of the stream when asked for.

#include "uCoreTypes.h"
#include "uObject.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TStreamWriter : public TObject {
  VG_CLASS(TStreamWriter, TObject)
 public:
  // The stream is not owned and may be set later.
  TStreamWriter(QIODevice* stream, TVGTextFileEncoding encoding, bool writeBOM);

  void SetStream(QIODevice* stream);
  void SetEncoding(TVGTextFileEncoding encoding) { FEncoding = encoding; }
  TVGTextFileEncoding GetEncoding() const { return FEncoding; }
  // The size of the target stream.
  qint64 GetSize() const;

  // Writes the bytes; the byte-order mark goes first when the flag is set and the target is
  // still empty (for a sequential target: before the first bytes this writer writes).
  // Raises "Output stream is not assigned" without a target and EWriteError when the target
  // takes less than all bytes.
  void WriteBuffer(const char* bytes, qint64 count);
  void WriteBuffer(const QByteArray& bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
  // The byte-order mark of the encoding; none for the 8-bit encodings (ANSI, OEM, Mac).
  void WriteBOM();
  // 8-bit text written as it is.
  void WriteAnsi(const QByteArray& text) { WriteBuffer(text); }
  // The text in the writer's encoding; nothing for an empty text.
  void WriteText(const QString& text);

  // The bytes of the text in an encoding, without byte-order mark.
  static QByteArray EncodeText(const QString& text, TVGTextFileEncoding encoding);
  // The byte-order mark of an encoding (empty for the 8-bit encodings).
  static QByteArray ByteOrderMark(TVGTextFileEncoding encoding);

 private:
  void CheckStream() const;
  void WriteRaw(const char* bytes, qint64 count);

  QIODevice* FStream;
  TVGTextFileEncoding FEncoding;
  bool FWriteBOM;
  bool FWritten = false;  // this writer wrote to a sequential target already
};

// Writes the text in the encoding to a new file that replaces an existing one only once it is
// whole on disk. Raises EFileError naming the file when it cannot be created or written; an
// earlier file is then left as it was.
void SaveWideTextToFile(const QString& fileName, const QString& text, TVGTextFileEncoding encoding,
                        bool writeBOM);
// Writes the text in the encoding to the stream.
void WriteWideTextToStream(QIODevice* stream, const QString& text, TVGTextFileEncoding encoding,
                           bool writeBOM);
