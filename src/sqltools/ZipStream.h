#pragma once
// A read-only byte stream over the script inside a compressed file, so that a script of any size
// runs straight from its archive (TVGBatchSQL::ExecuteStream) without being extracted:
//   - a ZIP archive (found by its signature, read with libzip): the first regular file entry that
//     lies at the top of the archive (entries in folders, folders, links and the names ".", "..",
//     "CVS" and ".svn" are passed over). An archive holding an entry with an absolute name or a
//     ".." component is refused as a whole; nothing is ever written to disk.
//   - a gzip file (found by its signature) through zlib's gzip reader.
//   Anything else is refused.
// The data is inflated as it is read: memory stays flat whatever the size of the script. The
// stream can seek: backwards within the last few mebibytes through a window kept of what was
// read (which is all the script runner's character buffers ever step back), further back by
// reading the entry anew.
//
//   TZipStream stream(fileName, QIODevice::ReadOnly);
//   runner.ExecuteStream(&stream, codePage);
//
// Threads: one thread at a time; GetCompressedPosition may be read from any thread.

#include "uCoreExceptions.h"
#include "uException.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <memory>

// The archive holds no file to read.
VG_DECLARE_EXCEPTION(EZipFileError, Exception);
// A file could not be opened: "Cannot open file "%s". %s".
VG_DECLARE_EXCEPTION(EFOpenError, EFileError);

inline const QString sArchiveHasNoFiles = QStringLiteral("Archive file does not contain any files");
inline const QString sCompressingNotSupported = QStringLiteral("Compressing operations not supported");
inline const QString sWritingZipStreamNotSupported =
    QStringLiteral("Writing into zip stream is not supported");

class TZipStream : public QIODevice {
  Q_OBJECT
 public:
  // Without read access (a stream for writing): EOperationNotSupported "Compressing operations not
  // supported". A file that cannot be opened: EFOpenError with the absolute name and the system's
  // reason. EZipFileError for a file that is no archive, an archive without a file, an unsafe
  // entry name or damaged data.
  TZipStream(const QString& fileName, QIODevice::OpenMode mode);
  ~TZipStream() override;

  QString GetArchiveFileName() const { return FArchiveFileName; }
  // The name of the entry read ("" for a gzip file).
  QString GetEntryName() const { return FEntryName; }
  // The size of the script in bytes; -1 when the archive does not say (gzip).
  qint64 GetUncompressedSize() const { return FUncompressedSize; }
  // How far into the compressed file reading has come, and its size: a progress measure.
  qint64 GetCompressedPosition() const { return FCompressedPosition.load(); }
  qint64 GetCompressedSize() const { return FCompressedSize; }

  // QIODevice: random access over the uncompressed bytes.
  bool isSequential() const override { return false; }
  bool seek(qint64 pos) override;
  qint64 size() const override;
  bool atEnd() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  // EOperationNotSupported "Writing into zip stream is not supported".
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  class TSource;
  class TZipSource;
  class TGzipSource;

  // Opens the source at the start of the script.
  void OpenSource();
  // Reads up to maxSize bytes from the source into data; raises on damaged data.
  qint64 ReadSource(char* data, qint64 maxSize);

  QString FArchiveFileName;
  QString FEntryName;
  qint64 FEntryIndex = -1;
  qint64 FUncompressedSize = -1;
  qint64 FCompressedSize = 0;
  std::atomic<qint64> FCompressedPosition{0};
  std::unique_ptr<TSource> FSource;
  // The bytes the source has delivered so far end at FSourcePos; the window keeps the last of
  // them, starting at FWindowStart, so that short steps back need no new read.
  qint64 FSourcePos = 0;
  QByteArray FWindow;
  qint64 FWindowStart = 0;
  // The stream's own position.
  qint64 FPos = 0;
  bool FSourceEnded = false;
};
