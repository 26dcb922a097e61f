#pragma once
// A small text log: sections (a title between two lines of asterisks) and entries joined by a
// separator, optionally each under a bracketed date and time. TStreamLogger writes them to a log
// file through a text writer in a chosen encoding; TNullLogger discards them (for runs without a
// log), so callers write unconditionally.
//
// Contract: every write reaches the file at once (the file is unbuffered), so a failing write
// (disk full, file gone) raises EWriteError from the call that made it, never later or never.
// Creating a TStreamLogger empties an existing file; a file that cannot be created raises
// EFileError naming it.
//
// Usage:
//     TStreamLogger log(fileName, teUTF8, false);
//     log.WriteSection("Importing from a.csv to table T");
//     log.WriteEntry("Imported row count: 10", "\r\n");
//
// Threads: not thread-safe; one logger serves one operation at a time. Secrets: none of its own;
// callers must not hand it passwords.

#include "StreamWriter.h"
#include "uCoreTypes.h"
#include "uObject.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>

class TLogger : public TObject {
  VG_CLASS(TLogger, TObject)
 public:
  ~TLogger() override;

  // After earlier output: CR LF CR LF; then 80 asterisks + CR LF, "* " + title + CR LF, and 80
  // asterisks without a line break.
  virtual void WriteSection(const QString& title) = 0;
  // WriteEntryEx with the logger's own timestamp setting.
  virtual void WriteEntry(const QString& text, const QString& separator = QStringLiteral("\r\n")) = 0;
  // After earlier output: the separator; then, with a timestamp, "[" + date and time + "]" + CR LF;
  // then the text.
  virtual void WriteEntryEx(const QString& text, bool withTimestamp,
                            const QString& separator = QStringLiteral("\r\n")) = 0;
  // The text writer, for callers that write directly.
  virtual TStreamWriter* GetWriter() = 0;
};

class TStreamLogger : public TLogger {
  VG_CLASS(TStreamLogger, TLogger)
 public:
  // Creates the file anew (an existing one is emptied) and a writer with the encoding on it.
  TStreamLogger(const QString& fileName, TVGTextFileEncoding encoding, bool withTimestamps);
  ~TStreamLogger() override;

  void WriteSection(const QString& title) override;
  void WriteEntry(const QString& text, const QString& separator = QStringLiteral("\r\n")) override;
  void WriteEntryEx(const QString& text, bool withTimestamp,
                    const QString& separator = QStringLiteral("\r\n")) override;
  TStreamWriter* GetWriter() override { return FWriter.get(); }

 private:
  void Write(const QString& text);

  std::unique_ptr<QFile> FStream;
  std::unique_ptr<TStreamWriter> FWriter;
  bool FWithTimestamps;
  bool FWritten = false;
};

class TNullLogger : public TLogger {
  VG_CLASS(TNullLogger, TLogger)
 public:
  TNullLogger();
  ~TNullLogger() override;

  void WriteSection(const QString&) override {}
  void WriteEntry(const QString&, const QString& = QStringLiteral("\r\n")) override {}
  void WriteEntryEx(const QString&, bool, const QString& = QStringLiteral("\r\n")) override {}
  // A writer on a memory buffer of its own.
  TStreamWriter* GetWriter() override { return FWriter.get(); }

 private:
  std::unique_ptr<QBuffer> FStream;
  std::unique_ptr<TStreamWriter> FWriter;
};

// The program's one null logger, made on first use and freed at exit.
TNullLogger* NullLogger();

// A date and time in the system's short date and long time format (the log's timestamps).
QString LogDateTimeText(const QDateTime& value);
