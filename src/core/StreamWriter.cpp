/*
 * Encodes text and writes it to a caller's QIODevice, raising when the device takes fewer bytes
 * than offered. WriteText passes the encoded bytes to WriteBuffer, which puts the byte-order mark
 * first where one is due, and WriteRaw hands them to the device. WriteRaw also sets the flag that
 * WriteBuffer consults for sequential devices. The free functions at the end use one writer for a
 * single text.
 */
#include "StreamWriter.h"

#include "StringProcs.h"
#include "uEncodingUtils.h"
#include "uException.h"

TStreamWriter::TStreamWriter(QIODevice* stream, TVGTextFileEncoding encoding, bool writeBOM)
    : FStream(stream), FEncoding(encoding), FWriteBOM(writeBOM) {}

void TStreamWriter::SetStream(QIODevice* stream) {
  FStream = stream;
  // A new sequential target needs its own mark, so the flag must not carry over from the old one.
  FWritten = false;
}

qint64 TStreamWriter::GetSize() const {
  CheckStream();
  return FStream->size();
}

void TStreamWriter::CheckStream() const {
  if (!FStream) throw Exception(QStringLiteral("Output stream is not assigned"));
}

void TStreamWriter::WriteRaw(const char* bytes, qint64 count) {
  if (count <= 0) return;
  if (FStream->write(bytes, count) != count) throw EWriteError(QStringLiteral("Stream write error"));
  FWritten = true;
}

void TStreamWriter::WriteBuffer(const char* bytes, qint64 count) {
  CheckStream();
  if (FWriteBOM) {
    // A sequential target has no size or position to tell whether it is still empty.
    const bool atStart = FStream->isSequential() ? !FWritten : FStream->size() == 0 && FStream->pos() == 0;
    if (atStart) WriteBOM();
  }
  WriteRaw(bytes, count);
}

void TStreamWriter::WriteBOM() {
  CheckStream();
  const QByteArray mark = ByteOrderMark(FEncoding);
  WriteRaw(mark.constData(), mark.size());
}

void TStreamWriter::WriteText(const QString& text) {
  // Returning here skips the mark too, so an empty text writes no bytes even with writeBOM set.
  if (text.isEmpty()) return;
  WriteBuffer(EncodeText(text, FEncoding));
}

QByteArray TStreamWriter::EncodeText(const QString& text, TVGTextFileEncoding encoding) {
  return EncodeWithCodePage(text, EncodingToCodePage(encoding));
}

QByteArray TStreamWriter::ByteOrderMark(TVGTextFileEncoding encoding) {
  return ByteOrderMarkOf(EncodingToCodePage(encoding));
}

void SaveWideTextToFile(const QString& fileName, const QString& text, TVGTextFileEncoding encoding,
                        bool writeBOM) {
  ReplaceFile(fileName, [&](QIODevice& file) { WriteWideTextToStream(&file, text, encoding, writeBOM); });
}

void WriteWideTextToStream(QIODevice* stream, const QString& text, TVGTextFileEncoding encoding,
                           bool writeBOM) {
  TStreamWriter writer(stream, encoding, writeBOM);
  writer.WriteText(text);
}
