/*
 * Writes sections and entries as text to a log file, or accepts and drops them. Every piece of the
 * file log goes through one private Write, which turns a failed write into an error naming the
 * file. A flag shared by sections and entries records whether anything came before, so separators
 * appear only between items.
 */
#include "Logger.h"

#include "uException.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString AsteriskLine() {
  return QString(80, QLatin1Char('*'));
}

}  // namespace

QString LogDateTimeText(const QDateTime& value) {
  const QLocale locale = QLocale::system();
  // The date and time patterns are joined with a space into one format, so the text follows the
  // system locale and differs between machines.
  return locale.toString(value, locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                    locale.timeFormat(QLocale::LongFormat));
}

TLogger::~TLogger() = default;

TStreamLogger::TStreamLogger(const QString& fileName, TVGTextFileEncoding encoding, bool withTimestamps)
    : FStream(std::make_unique<QFile>(fileName)), FWithTimestamps(withTimestamps) {
  // Unbuffered: a write that the disk refuses fails in the call that made it.
  if (!FStream->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FStream->errorString()));
  FWriter = std::make_unique<TStreamWriter>(FStream.get(), encoding, false);
}

TStreamLogger::~TStreamLogger() {
  // The writer goes first because it works on a bare pointer to the stream.
  FWriter.reset();
  FStream.reset();
}

void TStreamLogger::Write(const QString& text) {
  try {
    FWriter->WriteText(text);
  } catch (const EWriteError&) {
    throw EWriteError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(FStream->fileName(), FStream->errorString()));
  }
}

void TStreamLogger::WriteSection(const QString& title) {
  if (FWritten) Write(kCRLF + kCRLF);
  // The closing asterisks end without a line break, so the separator of the next entry has to
  // supply it.
  Write(AsteriskLine() + kCRLF + QStringLiteral("* ") + title + kCRLF + AsteriskLine());
  FWritten = true;
}

void TStreamLogger::WriteEntry(const QString& text, const QString& separator) {
  WriteEntryEx(text, FWithTimestamps, separator);
}

void TStreamLogger::WriteEntryEx(const QString& text, bool withTimestamp, const QString& separator) {
  // The first item gets no separator: entries "a" and "b" with the default one give "a", CR LF,
  // "b". Text sent straight through GetWriter does not set the flag.
  if (FWritten) Write(separator);
  if (withTimestamp) Write(QStringLiteral("[%1]").arg(LogDateTimeText(QDateTime::currentDateTime())) + kCRLF);
  Write(text);
  FWritten = true;
}

TNullLogger::TNullLogger() : FStream(std::make_unique<QBuffer>()) {
  FStream->open(QIODevice::ReadWrite);
  FWriter = std::make_unique<TStreamWriter>(FStream.get(), teAnsi, false);
}

TNullLogger::~TNullLogger() {
  FWriter.reset();
  FStream.reset();
}

TNullLogger* NullLogger() {
  static TNullLogger instance;
  return &instance;
}
