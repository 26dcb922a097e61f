#include "uImport3Readers.h"

#include "uDataSet.h"
#include "uEncodingUtils.h"
#include "uExtractSource.h"
#include "uFieldTypeKinds.h"
#include "uPropertySuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <optional>
#include <utility>

#include <cmath>
#include <cstring>

#include "uXMLStorage.h"

namespace {

constexpr qint64 kChunkSize = 1 << 20;

[[noreturn]] void ConvertFailed(const QString& text, const char* kind) {
  throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QString::fromLatin1(kind)));
}

// Whether the whole file is valid UTF-8 (read in chunks).
bool IsValidUTF8File(QFile& file, qint64 start) {
  file.seek(start);
  QStringDecoder decoder(QStringDecoder::Utf8);
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(kChunkSize);
    // The decoder converts only when its result is taken.
    const QString text = decoder.decode(chunk);
    if (decoder.hasError()) break;
  }
  const bool valid = !decoder.hasError() && file.error() == QFileDevice::NoError;
  file.seek(start);
  return valid;
}

// The converter of a Unicode code page (the one its byte-order mark names); none for the others.
std::optional<QStringConverter::Encoding> UnicodeEncodingOf(int codePage) {
  const QByteArray mark = ByteOrderMarkOf(codePage);
  return mark.isEmpty() ? std::nullopt : QStringConverter::encodingForData(mark);
}

}  // namespace

// --- TQImportValueConverter

namespace {

// The text in a date-time format. A format without a zone ("t") reads the text as wall-clock
// time: read as local time, a time the local zone skips (the hour its clocks go forward) would be
// no time at all, while the column it goes to knows no zone.
QDateTime WallClockDateTime(const QString& text, const QString& format, bool& hasZone) {
  bool quoted = false;
  hasZone = false;
  for (QChar c : format) {
    if (c == u'\'')
      quoted = !quoted;
    else if (!quoted && c == u't')
      hasZone = true;
  }
  if (hasZone) return QDateTime::fromString(text, format);
  return QDateTime::fromString(text + QStringLiteral(" UTC"), format + QStringLiteral(" t"));
}

// An offset from UTC in seconds as "+hh:mm".
QString ZoneText(int seconds) {
  const int minutes = qAbs(seconds) / 60;
  return QStringLiteral("%1%2:%3")
      .arg(QChar(seconds < 0 ? u'-' : u'+'))
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString TQImportValueConverter::CleanNumber(const QString& text) const {
  QString s = text.trimmed();
  if (!FFormats->ThousandSeparator.isNull() && FFormats->ThousandSeparator != FFormats->DecimalSeparator)
    s.remove(FFormats->ThousandSeparator);
  if (!FFormats->DecimalSeparator.isNull() && FFormats->DecimalSeparator != u'.') {
    // A text that already holds "." next to another decimal separator is not a number of this format.
    if (s.contains(u'.')) return QString();
    s.replace(FFormats->DecimalSeparator, u'.');
  }
  return s;
}

qint64 TQImportValueConverter::ToInteger(const QString& text) const {
  bool ok = false;
  const qint64 value = CleanNumber(text).toLongLong(&ok);
  if (!ok) ConvertFailed(text, "integer value");
  return value;
}

double TQImportValueConverter::ToFloat(const QString& text) const {
  static const QRegularExpression kFloat(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString s = CleanNumber(text);
  bool ok = kFloat.match(s).hasMatch();
  const double value = ok ? s.toDouble(&ok) : 0;
  if (!ok) ConvertFailed(text, "floating point value");
  return value;
}

QString TQImportValueConverter::ToDecimalText(const QString& text) const {
  static const QRegularExpression kDecimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  QString s = CleanNumber(text);
  if (!kDecimal.match(s).hasMatch()) ConvertFailed(text, "decimal number");
  if (s.startsWith(u'+')) s.remove(0, 1);
  return s;
}

bool TQImportValueConverter::ToBoolean(const QString& text) const {
  const QString s = text.trimmed();
  for (const QString& t : FFormats->BooleanTrue)
    if (!t.isEmpty() && s.compare(t, Qt::CaseInsensitive) == 0) return true;
  for (const QString& f : FFormats->BooleanFalse)
    if (!f.isEmpty() && s.compare(f, Qt::CaseInsensitive) == 0) return false;
  const QString upper = s.toUpper();
  for (const char* t : {"TRUE", "YES", "Y", "1", "T"})
    if (upper == QLatin1String(t)) return true;
  for (const char* f : {"FALSE", "NO", "N", "0", "F"})
    if (upper == QLatin1String(f)) return false;
  ConvertFailed(text, "Boolean value");
}

QDate TQImportValueConverter::ToDate(const QString& text) const {
  const QString s = text.trimmed();
  if (!FFormats->ShortDateFormat.isEmpty()) {
    const QDate date = QDate::fromString(s, FFormats->ShortDateFormat);
    if (date.isValid()) return date;
  }
  TExtractDateTime value;
  if (TExtractDateTime::TryParse(s, value) && value.HasDate() && !value.HasTime()) return value.Date;
  ConvertFailed(text, "date");
}

void TQImportValueConverter::ToTime(const QString& text, QTime& time, QString& fraction,
                                    QString* zone) const {
  const QString s = text.trimmed();
  fraction.clear();
  if (zone) zone->clear();
  if (!FFormats->ShortTimeFormat.isEmpty()) {
    time = QTime::fromString(s, FFormats->ShortTimeFormat);
    if (time.isValid()) {
      if (time.msec()) fraction = QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
      while (fraction.endsWith(u'0')) fraction.chop(1);
      time = QTime(time.hour(), time.minute(), time.second());
      return;
    }
  }
  TExtractDateTime value;
  if (TExtractDateTime::TryParse(s, value) && value.HasTime() && !value.HasDate()) {
    time = value.Time;
    fraction = value.Fraction;
    if (zone) *zone = value.Zone;
    return;
  }
  ConvertFailed(text, "time");
}

void TQImportValueConverter::ToDateTime(const QString& text, QDate& date, QTime& time, QString& fraction,
                                        QString* zone) const {
  const QString s = text.trimmed();
  fraction.clear();
  if (zone) zone->clear();
  if (!FFormats->DateTimeFormat.isEmpty()) {
    bool hasZone = false;
    const QDateTime value = WallClockDateTime(s, FFormats->DateTimeFormat, hasZone);
    if (value.isValid()) {
      date = value.date();
      if (hasZone && zone) *zone = ZoneText(value.offsetFromUtc());
      const QTime t = value.time();
      if (t.msec()) fraction = QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
      while (fraction.endsWith(u'0')) fraction.chop(1);
      time = QTime(t.hour(), t.minute(), t.second());
      return;
    }
  }
  TExtractDateTime value;
  if (TExtractDateTime::TryParse(s, value) && value.HasDate()) {
    date = value.Date;
    time = value.HasTime() ? value.Time : QTime(0, 0);
    fraction = value.Fraction;
    if (zone) *zone = value.Zone;
    return;
  }
  // A date alone in the date format is midnight of that day.
  if (!FFormats->ShortDateFormat.isEmpty()) {
    const QDate d = QDate::fromString(s, FFormats->ShortDateFormat);
    if (d.isValid()) {
      date = d;
      time = QTime(0, 0);
      return;
    }
  }
  ConvertFailed(text, "date and time");
}

namespace {

// A time (with its date when one is given) with its fraction of a second: QTime holds
// milliseconds, so a fraction of more digits, or a time with its zone, is kept as the ISO text.
QVariant TimeVariant(const QVariant& date, const QTime& time, const QString& fraction, const QString& zone) {
  if (fraction.size() > 3 || !zone.isEmpty()) {
    const QString text =
        time.toString(QStringLiteral("HH:mm:ss")) + (fraction.isEmpty() ? QString() : u'.' + fraction) + zone;
    return date.isNull() ? text : date.toDate().toString(Qt::ISODate) + u' ' + text;
  }
  const QTime exact = time.addMSecs(fraction.leftJustified(3, u'0').toInt());
  if (date.isNull()) return exact;
  return QDateTime(date.toDate(), exact);
}

}  // namespace

QByteArray TQImportValueConverter::ToBytes(const QString& text) {
  const auto isHex = [](QStringView digits) {
    return digits.size() % 2 == 0 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
             return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
           });
  };
  // The grid copies bytes as "0x" and their digits: pasted back, they are those bytes.
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
      isHex(QStringView(text).mid(2)))
    return QByteArray::fromHex(text.mid(2).toLatin1());
  return !text.isEmpty() && isHex(text) ? QByteArray::fromHex(text.toLatin1()) : text.toUtf8();
}

QVariant TQImportValueConverter::ToVariant(const QString& text, TFieldType dataType) const {
  if (IsBinaryFieldType(dataType)) return ToBytes(text);
  switch (dataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return ToInteger(text);
    case ftFloat:
      return ToFloat(text);
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return ToDecimalText(text);
    case ftBoolean:
      return ToBoolean(text);
    case ftDate:
      return ToDate(text);
    case ftTime: {
      QTime t;
      QString f, z;
      ToTime(text, t, f, &z);
      return TimeVariant(QVariant(), t, f, z);
    }
    case ftDateTime:
    case ftTimeStamp: {
      QDate d;
      QTime t;
      QString f, z;
      ToDateTime(text, d, t, f, &z);
      return TimeVariant(d, t, f, z);
    }
    default:
      return text;
  }
}

// --- TQImportRow

int TQImportRow::IndexOf(const QString& name) const {
  for (size_t i = 0; i < Values.size(); ++i)
    if (Values[i].Name == name) return int(i);
  for (size_t i = 0; i < Values.size(); ++i)
    if (Values[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// --- TQImport3

TQImport3::~TQImport3() = default;

bool TQImport3::GetColumnNames(QStringList& entries, bool) {
  entries.clear();
  return false;
}

void TQImport3::AddError(const QString& text, qint64 recordNumber) {
  Errors.append(text);
  LastErrorText = text;
  if (OnImportErrorAdv) OnImportErrorAdv(this, text, recordNumber);
}

void TQImport3::Execute() {
  FCanceled = false;
  Errors.clear();
  LastErrorText.clear();
  ImportedRecs = 0;
  LastAction = 0;
  if (ImportDestination == qidDataSet)
    VG_ASSERT(DataSet, "uImport3Readers: a dataset destination needs its dataset");
  // The map entries once: target name and source key.
  struct TMapEntry {
    QString Target, Key;
    const TImportReplacements* Replacements = nullptr;
  };
  std::vector<TMapEntry> map;
  for (const QString& entry : Map) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq <= 0) continue;
    TMapEntry m{entry.left(eq), entry.mid(eq + 1)};
    for (const TQImportFieldFormat& format : FieldFormats)
      if (format.FieldName.compare(m.Target, Qt::CaseInsensitive) == 0) m.Replacements = &format.Replacements;
    map.push_back(m);
  }

  const TSourceScope source(this);
  if (OnBeforeImport) OnBeforeImport(this);
  qint64 lineNumber = 0;
  for (int i = 0; i < SkipFirstRows; ++i)
    if (!ReadRecord(lineNumber)) break;
  qint64 recordNumber = 0;
  TQImportRow row;
  while (!FCanceled && (ImportRecCount <= 0 || ImportedRecs < ImportRecCount)) {
    if (!ReadRecord(lineNumber)) break;
    ++recordNumber;
    row.RecordNumber = recordNumber;
    row.LineNumber = lineNumber;
    row.Values.resize(map.size());
    for (size_t i = 0; i < map.size(); ++i) {
      TQImportRow::TValue& value = row.Values[i];
      value.Name = map[i].Target;
      value.Text = ValueOf(map[i].Key, value.Missing);
      value.Binary = !value.Missing && BinaryValueOf(map[i].Key, value.Bytes);
      if (!value.Binary) value.Bytes.clear();
      if (map[i].Replacements && !value.Binary) value.Text = map[i].Replacements->Apply(value.Text);
      value.EmptyText =
          !value.Missing && !value.Binary && value.Text.isEmpty() && EmptyTextValueOf(map[i].Key);
    }
    row.Error = RecordError();
    ImportRow(row);
    ++ImportedRecs;
  }
  if (FCanceled && OnImportCancel) OnImportCancel(this);
  if (OnAfterImport) OnAfterImport(this);
}

void TQImport3::ImportRow(TQImportRow& row) {
  LastAction = 0;
  if (ImportDestination == qidUserDefined) {
    VG_ASSERT(bool(OnUserDefinedImport), "uImport3Readers: a user-defined destination needs its handler");
    OnUserDefinedImport(this, row);
    return;
  }
  try {
    PostToDataSet(row);
    LastAction = 1;
  } catch (const Exception& e) {
    if (DataSet->State() != dsBrowse && DataSet->State() != dsInactive) DataSet->Cancel();
    QString text = e.Message();
    if (row.LineNumber > 0) text += QStringLiteral(" (line %1)").arg(row.LineNumber);
    AddError(text, row.RecordNumber);
  }
  if (OnImportRecord) OnImportRecord(this);
}

void TQImport3::PostToDataSet(TQImportRow& row) {
  if (!row.Error.isEmpty()) throw Exception(row.Error);
  TQImportValueConverter converter(&Formats);
  if (OnBeforePost) OnBeforePost(this);
  DataSet->Append();
  for (const TQImportRow::TValue& value : row.Values) {
    TField* field = DataSet->FindField(value.Name);
    if (!field) continue;
    if (value.Missing || (Formats.NullValues.contains(value.Text) && !value.EmptyText)) {
      field->Clear();
      continue;
    }
    if (value.Binary) {
      field->SetAsVariant(value.Bytes);
      continue;
    }
    field->SetAsVariant(
        converter.ToVariant(value.Text, DataSetFieldTypes.value(field->FieldName(), field->DataType())));
  }
  DataSet->Post();
  if (OnAfterPost) OnAfterPost(this);
}

// --- TQImportTextReader

TQImportTextReader::TQImportTextReader(const QString& fileName, TQImportEncoding encoding)
    : FFile(std::make_unique<QFile>(fileName)) {
  if (!FFile->open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, FFile->errorString()));
  const QByteArray head = FFile->peek(4);
  qint64 bomSize = 0;
  if (head.startsWith("\xEF\xBB\xBF")) {
    FCodePage = CP_UTF8;
    bomSize = 3;
  } else if (head.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) {
    FCodePage = CP_UTF32LE;
    bomSize = 4;
  } else if (head.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
    FCodePage = CP_UTF32BE;
    bomSize = 4;
  } else if (head.startsWith("\xFF\xFE")) {
    FCodePage = CP_UTF16LE;
    bomSize = 2;
  } else if (head.startsWith("\xFE\xFF")) {
    FCodePage = CP_UTF16BE;
    bomSize = 2;
  } else {
    switch (encoding) {
      case ctUtf8:
        FCodePage = CP_UTF8;
        break;
      case ctUtf16:
        FCodePage = CP_UTF16LE;
        break;
      case ctUtf32:
        FCodePage = CP_UTF32LE;
        break;
      case ctOEM:
        FCodePage = OemCodePage();
        break;
      case ctWinDefined: {
        const int ansi = ThreadAnsiCodePage();
        if (!IsUnicodeCodePage(ansi))
          FCodePage = ansi;
        else
          FCodePage = IsValidUTF8File(*FFile, 0) ? CP_UTF8 : LegacyCodePage();
        break;
      }
    }
  }
  FFile->seek(bomSize);
}

TQImportTextReader::~TQImportTextReader() = default;

bool TQImportTextReader::Fill() {
  while (FPos >= FBuffer.size()) {
    if (FAtEnd) return false;
    FBuffer.clear();
    FPos = 0;
    const QByteArray chunk = FFile->read(kChunkSize);
    if (chunk.isEmpty() && FFile->error() != QFileDevice::NoError)
      throw EFileError(
          QStringLiteral("Cannot read file \"%1\": %2").arg(FFile->fileName(), FFile->errorString()));
    FPending += chunk;
    FAtEnd = FFile->atEnd() || chunk.isEmpty();
    const qsizetype used =
        DecodeCodePageChunk(FPending.constData(), FPending.size(), FCodePage, FAtEnd, FBuffer);
    if (used < 0) throw EFileError(QStringLiteral("Unsupported code page %1").arg(FCodePage));
    // Bytes that are no text of the Unicode encoding (no UTF-8, a UTF-16 file cut inside a
    // character) would turn into replacement characters and reach the table so: the file is in
    // another encoding than the one chosen, or damaged.
    const std::optional<QStringConverter::Encoding> unicode = UnicodeEncodingOf(FCodePage);
    // At the end a character cut short is no replacement character but bytes left over.
    const qsizetype replaced = unicode ? FBuffer.indexOf(QChar(0xFFFD)) : -1;
    if (unicode && (replaced >= 0 || FAtEnd)) {
      QStringDecoder check(*unicode, QStringDecoder::Flag::Stateless);
      // The decoder converts only when its result is taken.
      const QString decoded = check.decode(QByteArrayView(FPending.constData(), used));
      // A UTF-16 or UTF-32 decoder keeps a cut unit to itself instead of reporting it.
      const qsizetype unit = FCodePage == CP_UTF8                                 ? 1
                             : FCodePage == CP_UTF16LE || FCodePage == CP_UTF16BE ? 2
                                                                                  : 4;
      if (check.hasError() || (FAtEnd && used % unit != 0))
        throw EFileError(
            QStringLiteral("\"%1\" holds bytes that are no %2 text at line %3; choose the "
                           "encoding the file is written in")
                .arg(FFile->fileName(), QString::fromLatin1(QStringConverter::nameForEncoding(*unicode)))
                .arg(FLine +
                     QStringView(FBuffer).left(replaced >= 0 ? replaced : FBuffer.size()).count(u'\n')));
    }
    FPending.remove(0, used);
  }
  return true;
}

bool TQImportTextReader::Peek(QChar& c) {
  if (!Fill()) return false;
  c = FBuffer.at(FPos);
  return true;
}

bool TQImportTextReader::Next(QChar& c) {
  if (!Fill()) return false;
  c = FBuffer.at(FPos++);
  // Lines end at CR LF, LF or CR.
  if (c == u'\n') {
    if (!FLastWasCR) ++FLine;
    FLastWasCR = false;
  } else if (c == u'\r') {
    ++FLine;
    FLastWasCR = true;
  } else {
    FLastWasCR = false;
  }
  return true;
}

// --- TQImport3ASCII

void TQImport3ASCII::OpenSource() {
  FHeader.clear();
  FBroken = false;
  bool byHeader = false;
  for (const QString& entry : Map) {
    bool numeric = false;
    entry.mid(entry.indexOf(u'=') + 1).toInt(&numeric);
    byHeader = byHeader || !numeric;
  }
  if (byHeader && !IsFixedWidth()) {
    FReader = std::make_unique<TQImportTextReader>(FileName, Encoding);
    qint64 line = 0;
    if (ReadRecord(line)) FHeader = FFields;
  }
  FReader = std::make_unique<TQImportTextReader>(FileName, Encoding);
  FBroken = false;
  FExpectedFields = -1;
  FRecordError.clear();
}

void TQImport3ASCII::CloseSource() {
  FReader.reset();
}

bool TQImport3ASCII::ReadRecord(qint64& lineNumber) {
  if (!FReader || FBroken) return false;
  // A blank line is no record: files end with one often, and a one-column file writes an empty
  // value as "" (a quoted field), not as a line with nothing on it.
  QChar c;
  while (FReader->Peek(c) && (c == u'\r' || c == u'\n')) FReader->Next(c);
  lineNumber = FReader->Line();
  FRecordError.clear();
  if (IsFixedWidth()) return ReadLine();
  if (!ReadDelimited()) return false;
  const qsizetype count = FFields.size();
  if (FExpectedFields < 0)
    FExpectedFields = count;
  else if (count != FExpectedFields && !(PadShortRecords && count < FExpectedFields))
    FRecordError =
        QStringLiteral("line %1 has %2 fields, expected %3").arg(lineNumber).arg(count).arg(FExpectedFields);
  return true;
}

bool TQImport3ASCII::ReadLine() {
  FLine.clear();
  QChar c;
  if (!FReader->Peek(c)) return false;
  while (FReader->Next(c)) {
    if (c == u'\r') {
      QChar n;
      if (FReader->Peek(n) && n == u'\n') FReader->Next(n);
      break;
    }
    if (c == u'\n') break;
    FLine += c;
  }
  return true;
}

bool TQImport3ASCII::ReadDelimited() {
  FFields.clear();
  QChar c;
  if (!FReader->Peek(c)) return false;
  const qint64 startLine = FReader->Line();
  QString field;
  bool quoted = false;     // inside a quoted part
  bool wasQuoted = false;  // the field began with a quote
  bool fieldStarted = false;
  while (true) {
    if (!FReader->Next(c)) {
      if (quoted) {
        FBroken = true;
        AddError(QStringLiteral("Unterminated quoted field starting at line %1 of \"%2\"")
                     .arg(startLine)
                     .arg(FileName));
        return false;
      }
      break;
    }
    if (quoted) {
      if (c == Quote) {
        QChar n;
        if (FReader->Peek(n) && n == Quote) {
          FReader->Next(n);
          field += Quote;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == Comma) {
      FFields.append(field);
      field.clear();
      wasQuoted = false;
      fieldStarted = false;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r') {
        QChar n;
        if (FReader->Peek(n) && n == u'\n') FReader->Next(n);
      }
      break;
    }
    if (!Quote.isNull() && c == Quote && !fieldStarted) {
      quoted = true;
      wasQuoted = true;
      fieldStarted = true;
      continue;
    }
    // Text after a closing quote belongs to the field as it stands.
    fieldStarted = true;
    field += c;
  }
  (void)wasQuoted;
  FFields.append(field);
  return true;
}

QString TQImport3ASCII::ValueOf(const QString& key, bool& missing) const {
  missing = false;
  if (IsFixedWidth()) {
    int offset = -1, width = -1;
    SplitOffsetWidth(key, offset, width);
    if (!IsValidOffsetWidth(offset, width) || offset >= FLine.size()) {
      missing = !IsValidOffsetWidth(offset, width);
      return QString();
    }
    return FLine.mid(offset, width).trimmed();
  }
  bool ok = false;
  int index = key.toInt(&ok) - 1;
  if (!ok) {
    index = int(FHeader.indexOf(key));
    ok = index >= 0;
  }
  if (!ok || index < 0 || index >= FFields.size()) {
    missing = true;
    return QString();
  }
  return FFields.at(index);
}

bool TQImport3ASCII::GetColumnNames(QStringList& entries, bool firstRowHoldsNames) {
  entries.clear();
  if (IsFixedWidth()) return false;
  const TSourceScope source(this);
  qint64 line = 0;
  if (!ReadRecord(line)) return false;
  for (int i = 0; i < FFields.size(); ++i) {
    const QString key = QString::number(i + 1);
    entries << (firstRowHoldsNames ? key + u'=' + FFields.at(i) : key);
  }
  return true;
}

// --- TQImport3XMLDoc

TQImport3XMLDoc::TQImport3XMLDoc() = default;
TQImport3XMLDoc::~TQImport3XMLDoc() = default;

void TQImport3XMLDoc::OpenSource() {
  FFile = std::make_unique<QFile>(FileName);
  if (!FFile->open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, FFile->errorString()));
  FXml = std::make_unique<QXmlStreamReader>(FFile.get());
  FTarget = XPath.split(u'/', Qt::SkipEmptyParts);
  FStack.clear();
}

void TQImport3XMLDoc::CloseSource() {
  FXml.reset();
  FFile.reset();
}

bool TQImport3XMLDoc::IsRecordPath() const {
  if (FTarget.isEmpty()) return FStack.size() == 2;
  return FStack == FTarget;
}

bool TQImport3XMLDoc::ReadRecord(qint64& lineNumber) {
  FValues.clear();
  FKeys.clear();
  while (FXml && !FXml->atEnd()) {
    const QXmlStreamReader::TokenType token = FXml->readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (!FStack.isEmpty()) FStack.removeLast();
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    FStack << FXml->name().toString();
    if (!IsRecordPath()) continue;
    lineNumber = FXml->lineNumber();
    if (DataLocation == tlAttributes) {
      for (const QXmlStreamAttribute& attribute : FXml->attributes()) {
        FKeys << attribute.qualifiedName().toString();
        FValues.insert(FKeys.last(), attribute.value().toString());
      }
    }
    // Read to the end of the record element; with sub-nodes each child's text is a value.
    while (!FXml->atEnd()) {
      const QXmlStreamReader::TokenType inner = FXml->readNext();
      if (inner == QXmlStreamReader::StartElement) {
        const QString name = FXml->name().toString();
        // The XML export writes a NULL sub-node as <name null="true"/>: no value, not an empty one.
        const bool null = FXml->attributes().value(QLatin1String("null")) == u"true";
        const QString text = FXml->readElementText(QXmlStreamReader::IncludeChildElements);
        if (DataLocation == tlSubNodes) {
          FKeys << name;
          if (null && text.isEmpty())
            FValues.remove(name);
          else
            FValues.insert(name, text);
        }
      } else if (inner == QXmlStreamReader::EndElement) {
        FStack.removeLast();
        return true;
      }
    }
    break;
  }
  if (FXml && FXml->hasError())
    throw EInvalidXML(QStringLiteral("Invalid XML in \"%1\" at line %2: %3")
                          .arg(FileName)
                          .arg(FXml->lineNumber())
                          .arg(FXml->errorString()));
  return false;
}

QString TQImport3XMLDoc::ValueOf(const QString& key, bool& missing) const {
  const auto it = FValues.constFind(key);
  missing = it == FValues.constEnd();
  return missing ? QString() : *it;
}

bool TQImport3XMLDoc::GetColumnNames(QStringList& entries, bool) {
  entries.clear();
  const TSourceScope source(this);
  qint64 line = 0;
  for (int i = 0; i < 100 && ReadRecord(line); ++i) {
    for (const QString& key : FKeys)
      if (!entries.contains(key)) entries << key;
  }
  return !entries.isEmpty();
}

// --- TQImport3DBF

namespace {

quint32 LittleEndian(const QByteArray& bytes, int offset, int size) {
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(bytes.at(offset + i));
  return value;
}

// The code page a table's language driver byte (header byte 29) names; 0 for none or one not
// known here. 0x57 stands for "the ANSI code page of the machine" and so names none.
int DbfCodePage(quint8 driver) {
  static const std::pair<quint8, int> kDrivers[] = {
      {0x01, 437},   {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
      {0x0B, 437},   {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
      {0x13, 932},   {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},  {0x18, 437},  {0x19, 437},
      {0x1A, 850},   {0x1B, 437},   {0x1C, 863},   {0x1D, 850},   {0x1F, 852},  {0x22, 852},  {0x23, 852},
      {0x24, 860},   {0x25, 850},   {0x26, 866},   {0x37, 850},   {0x40, 852},  {0x4D, 936},  {0x4E, 949},
      {0x4F, 950},   {0x50, 874},   {0x58, 1252},  {0x59, 1252},  {0x64, 852},  {0x65, 866},  {0x66, 865},
      {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x6C, 863},   {0x78, 950},  {0x79, 949},  {0x7A, 936},
      {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256},  {0x86, 737},  {0x87, 852},  {0x88, 857},
      {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250},  {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},
      {0xCC, 1257}};
  for (const auto& [byte, codePage] : kDrivers)
    if (byte == driver) return codePage;
  return 0;
}

quint32 BigEndian(const QByteArray& bytes, int offset, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | quint8(bytes.at(offset + i));
  return value;
}

// The memo file beside a table ("t.dbf": "t.fpt" or "t.dbt", either case), the FoxPro one first
// for FoxPro tables; empty when there is none.
QString MemoFileOf(const QString& table, bool foxPro) {
  const QFileInfo info(table);
  QStringList extensions = {QStringLiteral("dbt"), QStringLiteral("fpt")};
  if (foxPro) std::swap(extensions[0], extensions[1]);
  for (const QString& extension : extensions)
    for (const QString& name : {extension, extension.toUpper()}) {
      const QString path = info.dir().filePath(info.completeBaseName() + u'.' + name);
      if (QFileInfo::exists(path)) return path;
    }
  return QString();
}

// The text of memo block `block` (numbered from the file's start in blocks of blockSize): FoxPro
// blocks state their type and length, dBASE IV blocks their length after FF FF 08 00, dBASE III
// texts end at 1A. A block outside the file, or a text that runs past its end, raises naming it.
QByteArray ReadMemoBlock(QFile& memo, char kind, int blockSize, quint64 block, qint64 record,
                         const QString& table) {
  const auto outside = [&] {
    return EFileError(QStringLiteral("\"%1\" is not a valid memo file: record %2 of \"%3\" refers to memo "
                                     "block %4, which lies outside it")
                          .arg(memo.fileName())
                          .arg(record)
                          .arg(table)
                          .arg(block));
  };
  const qint64 size = memo.size();
  // The first block holds the file's header.
  const qint64 offset = qint64(block) * blockSize;
  if (block == 0 || offset >= size || !memo.seek(offset)) throw outside();
  qint64 length = -1;
  if (kind == 'F') {
    const QByteArray head = memo.read(8);
    if (head.size() < 8) throw outside();
    length = BigEndian(head, 4, 4);
  } else if (kind == '4' && memo.peek(4) == QByteArray("\xFF\xFF\x08\x00", 4)) {
    const QByteArray head = memo.read(8);
    if (head.size() < 8 || LittleEndian(head, 4, 4) < 8) throw outside();
    length = LittleEndian(head, 4, 4) - 8;
  }
  if (length >= 0) {
    if (length > size - memo.pos()) throw outside();
    return memo.read(length);
  }
  // dBASE III: the text runs to its end mark.
  QByteArray text;
  while (!memo.atEnd()) {
    const QByteArray chunk = memo.read(64 * 1024);
    const qsizetype end = chunk.indexOf('\x1A');
    if (end >= 0) return text + chunk.left(end);
    text += chunk;
  }
  throw outside();
}

}  // namespace

TQImport3DBF::TQImport3DBF() = default;
TQImport3DBF::~TQImport3DBF() = default;

void TQImport3DBF::OpenSource() {
  FFile = std::make_unique<QFile>(FileName);
  if (!FFile->open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, FFile->errorString()));
  const QByteArray header = FFile->read(32);
  const auto invalid = [this] {
    return EFileError(QStringLiteral("\"%1\" is not a valid DBF file").arg(FileName));
  };
  if (header.size() < 32) throw invalid();
  FVisualFoxPro = quint8(header.at(0)) >= 0x30 && quint8(header.at(0)) <= 0x32;
  FRecordCount = LittleEndian(header, 4, 4);
  const int headerSize = int(LittleEndian(header, 8, 2));
  FRecordSize = int(LittleEndian(header, 10, 2));
  FFields.clear();
  int offset = 1;  // the deletion flag comes first
  std::vector<int> highBytes;  // of the character fields' widths, where a writer keeps one
  while (FFile->pos() + 32 <= headerSize) {
    const QByteArray d = FFile->read(32);
    if (d.size() < 1 || d.at(0) == '\r') break;
    if (d.size() < 32) throw invalid();
    TDBFField field;
    field.Name = QString::fromLatin1(d.left(11).split('\0').first()).trimmed();
    field.Type = d.at(11);
    field.Length = quint8(d.at(16));
    field.Nullable = FVisualFoxPro && (quint8(d.at(18)) & 0x02) != 0;
    field.Offset = offset;
    offset += field.Length;
    FFields.push_back(field);
    highBytes.push_back(field.Type == 'C' ? quint8(d.at(17)) : 0);
  }
  // Character fields wider than 255 bytes keep the high byte of their width where the decimals of
  // a number are: taken when the widths then fill the record exactly, as they must.
  if (offset != FRecordSize) {
    int extended = 1;
    for (size_t i = 0; i < FFields.size(); ++i) extended += FFields[i].Length + 256 * highBytes[i];
    if (extended == FRecordSize) {
      offset = 1;
      for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i].Length += 256 * highBytes[i];
        FFields[i].Offset = offset;
        offset += FFields[i].Length;
      }
    }
  }
  if (FFields.empty() || offset > FRecordSize || headerSize <= 0 ||
      qint64(headerSize) + qint64(FRecordCount) * FRecordSize > FFile->size() + 1)
    throw invalid();
  FFile->seek(headerSize);
  FRecordIndex = 0;
  // The text memos' file, found beside the table; its kind follows the file and the table's version.
  FMemo.reset();
  FMemoKind = 0;
  const bool hasMemo =
      std::any_of(FFields.begin(), FFields.end(), [](const TDBFField& f) { return f.Type == 'M'; });
  const quint8 version = quint8(header.at(0));
  const QString memoName =
      hasMemo ? MemoFileOf(FileName, FVisualFoxPro || version == 0xF5 || version == 0xFB) : QString();
  if (!memoName.isEmpty()) {
    FMemo = std::make_unique<QFile>(memoName);
    const auto invalidMemo = [&] {
      return EFileError(QStringLiteral("\"%1\" is not a valid memo file of \"%2\"").arg(memoName, FileName));
    };
    if (!FMemo->open(QIODevice::ReadOnly))
      throw EFileError(QStringLiteral("Cannot open the memo file \"%1\" of \"%2\": %3")
                           .arg(memoName, FileName, FMemo->errorString()));
    const QByteArray memoHeader = FMemo->read(32);
    if (memoHeader.size() < 32) throw invalidMemo();
    const bool foxPro = memoName.endsWith(QLatin1String(".fpt"), Qt::CaseInsensitive);
    FMemoKind = foxPro ? 'F' : version == 0x83 ? '3' : '4';
    // FoxPro states its block size big-endian at 6, dBASE IV little-endian at 20; dBASE III
    // blocks are 512 bytes.
    FMemoBlockSize = foxPro             ? int(BigEndian(memoHeader, 6, 2))
                     : FMemoKind == '4' ? int(LittleEndian(memoHeader, 20, 2))
                                        : 512;
    if (FMemoBlockSize == 0 && FMemoKind == '4') FMemoBlockSize = 512;
    if (FMemoBlockSize <= 0) throw invalidMemo();
  }
  FUtf8OrLegacy = false;
  // A code page the table names for itself is the one its texts are in, whatever the choice.
  const int named = DbfCodePage(quint8(header.at(29)));
  if (named && IsCodePageSupported(named)) {
    FCodePage = named;
  } else if (CharSet == dcsOEM) {
    FCodePage = OemCodePage();
  } else {
    const int ansi = ThreadAnsiCodePage();
    FUtf8OrLegacy = IsUnicodeCodePage(ansi);
    FCodePage = FUtf8OrLegacy ? LegacyCodePage() : ansi;
  }
}

void TQImport3DBF::CloseSource() {
  FFile.reset();
  FMemo.reset();
}

bool TQImport3DBF::ReadRecord(qint64& lineNumber) {
  while (FFile && FRecordIndex < FRecordCount) {
    FRecord = FFile->read(FRecordSize);
    ++FRecordIndex;
    if (FRecord.size() < FRecordSize)
      throw EFileError(QStringLiteral("\"%1\" ends inside record %2").arg(FileName).arg(FRecordIndex));
    if (FRecord.at(0) == '*') continue;  // deleted
    lineNumber = 0;
    return true;
  }
  return false;
}

QString TQImport3DBF::ValueOf(const QString& key, bool& missing) const {
  // Under a Unicode ANSI code page the text is UTF-8 where it is valid UTF-8 (the DBF export
  // writes its text so), else the legacy 8-bit code page of older files.
  const auto decodeText = [this](const QByteArray& text) {
    return FUtf8OrLegacy ? DecodeUTF8OrLegacy(text, FCodePage) : DecodeWithCodePage(text, FCodePage);
  };
  for (const TDBFField& field : FFields) {
    if (field.Name.compare(key, Qt::CaseInsensitive) != 0) continue;
    missing = false;
    const QByteArray raw = FRecord.mid(field.Offset, field.Length);
    // A NULL in a nullable binary field is stored as zero bytes with its bit in the table's null
    // flags, which are not read: zero bytes there may be NULL or a real zero, and neither is guessed.
    if (field.Nullable && (field.Type == 'I' || field.Type == 'Y' || field.Type == 'B') &&
        raw.count('\0') == raw.size())
      throw EConvertError(
          QStringLiteral("The field \"%1\" of \"%2\" may hold NULL in record %3, which the DBF "
                         "import cannot tell from zero (the table's null flags are not read)")
              .arg(field.Name, FileName)
              .arg(FRecordIndex));
    switch (field.Type) {
      case 'D': {
        // YYYYMMDD; blanks, zero bytes or all zeros are the writers' ways to leave it empty.
        QByteArray d = raw;
        d.replace('\0', ' ');
        d = d.trimmed();
        if (d.isEmpty() || d.count('0') == d.size()) return QString();
        const QDate date =
            d.size() == 8 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })
                ? QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt())
                : QDate();
        if (!date.isValid())
          throw EConvertError(
              QStringLiteral("The field \"%1\" of \"%2\" holds \"%3\" in record %4, which is no date")
                  .arg(field.Name, FileName, QString::fromLatin1(d))
                  .arg(FRecordIndex));
        return date.toString(Qt::ISODate);
      }
      case 'L': {
        const char c = raw.isEmpty() ? '?' : char(toupper(raw.at(0)));
        return c == 'T' || c == 'Y'   ? QStringLiteral("T")
               : c == 'F' || c == 'N' ? QStringLiteral("F")
                                      : QString();
      }
      case 'N':
      case 'F':
        return QString::fromLatin1(raw).trimmed();
      // The binary fields of Visual FoxPro tables, each read exactly.
      case 'I':
        if (raw.size() != 4) break;
        return QString::number(qint32(LittleEndian(raw, 0, 4)));
      case 'Y': {
        // Currency: a 64-bit integer of ten-thousandths.
        if (raw.size() != 8) break;
        const qint64 value = qint64(quint64(LittleEndian(raw, 0, 4)) | quint64(LittleEndian(raw, 4, 4)) << 32);
        const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        QString text = QString::number(magnitude / 10000);
        if (magnitude % 10000) {
          text += QStringLiteral(".%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
          while (text.endsWith(u'0')) text.chop(1);
        }
        return value < 0 ? u'-' + text : text;
      }
      case 'T': {
        // Date-time: the Julian day and the milliseconds of the day; both zero when empty.
        if (raw.size() != 8) break;
        const quint32 day = LittleEndian(raw, 0, 4), ms = LittleEndian(raw, 4, 4);
        if (day == 0 && ms == 0) return QString();
        if (ms >= 86400000u) break;
        const QTime time = QTime(0, 0).addMSecs(int(ms));
        return QDate::fromJulianDay(day).toString(Qt::ISODate) + u' ' +
               time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
      }
      case 'B':
        if (FVisualFoxPro) {
          if (raw.size() != 8) break;
          const quint64 bits = quint64(LittleEndian(raw, 0, 4)) | quint64(LittleEndian(raw, 4, 4)) << 32;
          double value;
          std::memcpy(&value, &bits, sizeof value);
          return ImportNumberText(value);
        }
        [[fallthrough]];
      case 'M':
      case 'G':
      case 'P': {
        // The value lives in the table's memo file: an empty reference is an empty value.
        if (raw.trimmed().isEmpty() || raw.count('\0') == raw.size()) return QString();
        if (field.Type != 'M' || !FMemo)
          throw EConvertError(
              QStringLiteral(
                  "The field \"%1\" of \"%2\" is a memo field (type %3) whose value is kept in a %4")
                  .arg(field.Name, FileName, QChar::fromLatin1(field.Type),
                       field.Type == 'M'
                           ? QStringLiteral("memo file beside it, which is missing")
                           : QStringLiteral("binary memo, which the DBF import does not read")));
        // Visual FoxPro keeps the block number as a 4-byte integer, the others as digits.
        quint64 block = 0;
        if (FVisualFoxPro && raw.size() == 4) {
          block = LittleEndian(raw, 0, 4);
        } else {
          bool ok = false;
          block = raw.trimmed().toULongLong(&ok);
          if (!ok)
            throw EFileError(
                QStringLiteral("\"%1\" is not a valid DBF file: record %2 holds no memo block in \"%3\"")
                    .arg(FileName)
                    .arg(FRecordIndex)
                    .arg(field.Name));
        }
        if (block == 0) return QString();
        return decodeText(ReadMemoBlock(*FMemo, FMemoKind, FMemoBlockSize, block, FRecordIndex, FileName));
      }
      case 'O':
      case '+':
      case '@':
        throw EConvertError(QStringLiteral("The field \"%1\" of \"%2\" has the binary type %3, which the DBF "
                                           "import does not read")
                                .arg(field.Name, FileName, QChar::fromLatin1(field.Type)));
      default: {
        QByteArray text = raw;
        while (text.endsWith(' ') || text.endsWith('\0')) text.chop(1);
        return decodeText(text);
      }
    }
    // A binary field whose width does not fit its type.
    throw EFileError(QStringLiteral("\"%1\" is not a valid DBF file: the field \"%2\" of type %3 is %4 bytes wide")
                         .arg(FileName, field.Name, QChar::fromLatin1(field.Type))
                         .arg(field.Length));
  }
  missing = true;
  return QString();
}

bool TQImport3DBF::GetColumnNames(QStringList& entries, bool) {
  entries.clear();
  const TSourceScope source(this);
  for (const TDBFField& field : FFields) entries << field.Name;
  return !entries.isEmpty();
}

// --- TQImport3Xlsx

namespace {

constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(1) << 30;

// The entry's bytes; empty when the archive has no such entry. An entry that cannot be read (or
// claims more than a sheet can hold) raises EFileError naming the file.
QByteArray ReadZipEntry(zip_t* archive, const QString& name, const QString& fileName) {
  zip_stat_t st;
  zip_stat_init(&st);
  const QByteArray entry = name.toUtf8();
  if (zip_stat(archive, entry.constData(), 0, &st) != 0) return QByteArray();
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntrySize)
    throw EFileError(QStringLiteral("\"%1\" holds an entry %2 too large to read").arg(fileName, name));
  zip_file_t* file = zip_fopen(archive, entry.constData(), 0);
  if (!file) throw EFileError(QStringLiteral("Cannot read %1 in \"%2\"").arg(name, fileName));
  // The size is the archive's word: the buffer grows with the bytes that arrive, so a damaged
  // archive that states a huge size fails at its real end instead of taking that much memory.
  QByteArray bytes;
  constexpr zip_uint64_t kStep = zip_uint64_t(1) << 20;
  zip_int64_t read = 0;
  while (zip_uint64_t(bytes.size()) < st.size) {
    const qsizetype at = bytes.size();
    const zip_uint64_t want = qMin(kStep, st.size - zip_uint64_t(at));
    bytes.resize(at + qsizetype(want));
    read = zip_fread(file, bytes.data() + at, want);
    bytes.resize(at + qsizetype(qMax<zip_int64_t>(read, 0)));
    if (read <= 0) break;
  }
  // The archive checks an entry's checksum when a read reaches its end: without that last read a
  // damaged entry would pass for whole. An entry longer than its stated size fails too.
  if (read > 0) {
    char beyond = 0;
    read = zip_fread(file, &beyond, 1);
    if (read > 0) read = -1;
  }
  zip_fclose(file);
  if (read < 0 || zip_uint64_t(bytes.size()) != st.size)
    throw EFileError(QStringLiteral("Cannot read %1 in \"%2\"").arg(name, fileName));
  return bytes;
}

struct TZipCloser {
  zip_t* Archive;
  ~TZipCloser() {
    if (Archive) zip_discard(Archive);
  }
};

zip_t* OpenZip(const QString& fileName) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
  if (!archive) throw EFileError(QStringLiteral("\"%1\" is not a readable workbook").arg(fileName));
  return archive;
}

// The significant digits of a decimal number's text (no leading or trailing zeros) and the
// power of ten of the first of them: "0.0120" and "1.2E-2" both give "12" and -2. False for a
// text that is no plain or scientific decimal number.
bool SignificantDigits(QStringView text, QString& digits, int& exponent) {
  digits.clear();
  qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
  int integerDigits = 0;
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'.' && !point) {
      point = true;
    } else if (c.isDigit() && c.unicode() < 0x80) {
      any = true;
      if (digits.isEmpty() && c == u'0') {
        if (point) --integerDigits;  // a zero after the point and before the first digit
      } else {
        digits += c;
        if (!point) ++integerDigits;
      }
    } else {
      break;
    }
  }
  int power = 0;
  if (i < text.size()) {
    if (text[i] != u'e' && text[i] != u'E') return false;
    bool ok = false;
    power = text.mid(i + 1).toInt(&ok);
    if (!ok || power < -400 || power > 400) return false;
  }
  while (digits.endsWith(u'0')) digits.chop(1);
  exponent = integerDigits - 1 + power;
  return any;
}

// A number cell's text. Some writers store every double with 17 significant digits, so that 1.1
// is stored as "1.1000000000000001": such a text is the double's, and reads as the double's
// shortest text, the one the spreadsheet shows. Any other text (a decimal a writer stored with
// its own digits) reads as written.
QString XlsxNumberText(const QString& raw) {
  QString digits;
  int exponent = 0;
  if (!SignificantDigits(raw, digits, exponent) || digits.size() < 16 || digits.size() > 17) return raw;
  bool ok = false;
  const double value = raw.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value == 0) return raw;
  QString roundedDigits;
  int roundedExponent = 0;
  SignificantDigits(QString::number(value, 'e', int(digits.size()) - 1), roundedDigits, roundedExponent);
  if (roundedDigits != digits || roundedExponent != exponent) return raw;
  return ImportNumberText(value);
}

// "A" for column 0 of a cell reference "A12".
QString ColumnLetters(const QString& reference) {
  qsizetype n = 0;
  while (n < reference.size() && reference.at(n).isLetter()) ++n;
  return reference.left(n).toUpper();
}

// The 0-based number of column letters ("A" 0, "AA" 26); -1 for none.
int ColumnNumber(const QString& letters) {
  int n = 0;
  for (QChar c : letters) {
    if (c < u'A' || c > u'Z' || n > 1000000) return -1;
    n = n * 26 + (c.unicode() - u'A' + 1);
  }
  return n - 1;
}

QString LettersOfColumn(int index) {
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

}  // namespace

// What a number format shows: the built-in date and time formats, or a custom format with date
// or time letters outside quotes, brackets and escapes. An "m" is the minutes right after an hour
// or right before the seconds ("h:mm", "mm:ss"), else the month; "AM/PM" is a time part. A time
// whose largest unit is in brackets ("[h]:mm:ss", "[mm]:ss") counts its hours past a day: an
// elapsed time, not a time of day.
TExcelFormatKind ExcelClassifyFormat(int id, const QString& code) {
  if (code.isEmpty()) {
    if (id == 46) return TExcelFormatKind::Elapsed;  // [h]:mm:ss
    if ((id >= 18 && id <= 21) || id == 45 || id == 47) return TExcelFormatKind::Time;
    return id >= 14 && id <= 22 ? TExcelFormatKind::DateTime : TExcelFormatKind::Number;
  }
  // The date and time letters in their order; "n" stands for elapsed minutes.
  QString letters;
  bool quoted = false, literal = false, elapsed = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    // The character after a backslash is shown as it is, the one after "_" is a space of its
    // width and the one after "*" fills the cell: a unit such as 0\ \d or 0_s is no date part.
    if (literal) {
      literal = false;
      continue;
    }
    if (c == u'"') quoted = !quoted;
    if (quoted || c == u'"') continue;
    if (c == u'\\' || c == u'_' || c == u'*') {
      literal = true;
      continue;
    }
    if (c == u'[') {
      // A colour, condition or locale, or an elapsed time of one repeated letter.
      const qsizetype close = code.indexOf(u']', i);
      const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
      if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
          (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's')) {
        letters += inside[0] == u'm' ? u'n' : inside[0];
        elapsed = true;
      }
      if (close < 0) break;
      i = close;
      continue;
    }
    const QString ahead = code.mid(i, 5).toLower();
    if (ahead.startsWith(QLatin1String("am/pm")) || ahead.startsWith(QLatin1String("a/p"))) {
      letters += u'h';
      i += ahead.startsWith(QLatin1String("am/pm")) ? 4 : 2;
      continue;
    }
    const QChar l = c.toLower();
    if (l == u'd' || l == u'y' || l == u'h' || l == u's' || l == u'm') letters += l;
  }
  bool date = false, time = false;
  for (qsizetype i = 0; i < letters.size(); ++i) {
    const QChar l = letters[i];
    if (l == u'd' || l == u'y') {
      date = true;
    } else if (l != u'm') {
      time = true;
    } else {
      qsizetype before = i, after = i;
      while (before > 0 && letters[before - 1] == u'm') --before;
      while (after < letters.size() && letters[after] == u'm') ++after;
      const bool minutes =
          (before > 0 && letters[before - 1] == u'h') || (after < letters.size() && letters[after] == u's');
      (minutes ? time : date) = true;
    }
  }
  if (date) return TExcelFormatKind::DateTime;
  if (!time) return TExcelFormatKind::Number;
  return elapsed ? TExcelFormatKind::Elapsed : TExcelFormatKind::Time;
}

namespace {

EConvertError NoDateError(double serial) {
  return EConvertError(
      QStringLiteral("The date serial %1 is no date of the years 1 to 9999").arg(ImportNumberText(serial)));
}

// "10:20:30", "10:20:30.250": the time of a day's milliseconds.
QString TimeOfDayText(qint64 ms) {
  const QTime time = QTime(0, 0).addMSecs(int(ms));
  QString text = time.toString(QStringLiteral("HH:mm:ss"));
  if (time.msec()) text += u'.' + QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
  return text;
}

// The whole days of a serial and the milliseconds into the last one, the fraction rounded to
// milliseconds. A serial beyond the years 1 to 9999 (or not a number) is no date an ISO text can
// hold.
void SplitSerial(double serial, double& days, qint64& ms) {
  if (!std::isfinite(serial) || std::fabs(serial) >= 4e6) throw NoDateError(serial);
  days = std::floor(serial);
  ms = qint64(std::llround((serial - days) * 86400000.0));
  if (ms >= 86400000) {
    days += 1;
    ms -= 86400000;
  }
}

QString DateTimeText(const QDate& date, qint64 ms, double serial) {
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) throw NoDateError(serial);
  const QString dateText = date.toString(Qt::ISODate);
  return ms == 0 ? dateText : dateText + u' ' + TimeOfDayText(ms);
}

// "36:00:00", "-00:30:00.500": hours, minutes and seconds of a span of days, the hours unbounded.
QString ElapsedText(double serial) {
  if (!std::isfinite(serial) || std::fabs(serial) >= 4e6)
    throw EConvertError(
        QStringLiteral("The elapsed time %1 is too long to read").arg(ImportNumberText(serial)));
  const qint64 signedMs = std::llround(serial * 86400000.0);
  const qint64 ms = signedMs < 0 ? -signedMs : signedMs;
  QString text = QStringLiteral("%1%2:%3:%4")
                     .arg(signedMs < 0 ? QStringLiteral("-") : QString())
                     .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
                     .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                     .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
  if (ms % 1000) text += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
  return text;
}

}  // namespace

QString ExcelSerialText(double serial, TExcelFormatKind kind, bool date1904) {
  if (kind == TExcelFormatKind::Elapsed) return ElapsedText(serial);
  if (kind == TExcelFormatKind::Number) return ImportNumberText(serial);
  // Days since 1899-12-30 from March 1900 on (the epoch that absorbs the 1900 system's leap-year
  // day), or since 1904-01-01 in the 1904 date system.
  double days = 0;
  qint64 ms = 0;
  SplitSerial(serial, days, ms);
  // The 1900 system has no day 0 (the spreadsheet shows it as "1900-01-00"): a serial below one
  // is a time of day alone, whatever the format.
  if (days == 0 && (kind == TExcelFormatKind::Time || !date1904)) return TimeOfDayText(ms);
  // The 1900 system counts a 29 February 1900 as its day 60: the days before it count from
  // 1899-12-31, and day 60 itself is no date to store.
  if (!date1904 && days == 60)
    throw EConvertError(QStringLiteral("The date serial %1 is 29 February 1900, a day the calendar lacks")
                            .arg(ImportNumberText(serial)));
  const QDate epoch = date1904                ? QDate(1904, 1, 1)
                      : days > 0 && days < 60 ? QDate(1899, 12, 31)
                                              : QDate(1899, 12, 30);
  return DateTimeText(epoch.addDays(qint64(days)), ms, serial);
}

QString OleDateText(double serial) {
  double days = 0;
  qint64 ms = 0;
  SplitSerial(serial, days, ms);
  return DateTimeText(QDate(1899, 12, 30).addDays(qint64(days)), ms, serial);
}

QString XlsxDecodeText(const QString& stored) {
  if (!stored.contains(QLatin1String("_x"))) return stored;
  const auto hexDigit = [](QChar c) {
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9'   ? int(u - '0')
           : u >= 'a' && u <= 'f' ? int(u - 'a' + 10)
           : u >= 'A' && u <= 'F' ? int(u - 'A' + 10)
                                  : -1;
  };
  QString text;
  text.reserve(stored.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    if (stored[i] == u'_' && i + 6 < stored.size() && stored[i + 1] == u'x' && stored[i + 6] == u'_') {
      int unit = 0;
      for (qsizetype k = i + 2; k < i + 6 && unit >= 0; ++k)
        unit = hexDigit(stored[k]) < 0 ? -1 : unit * 16 + hexDigit(stored[k]);
      if (unit >= 0) {
        text += QChar(char16_t(unit));
        i += 6;
        continue;
      }
    }
    text += stored[i];
  }
  return text;
}

TQImport3Xlsx::TQImport3Xlsx() = default;
TQImport3Xlsx::~TQImport3Xlsx() = default;

std::vector<TQImport3Xlsx::TSheet> TQImport3Xlsx::ReadWorkbook(zip_t* archive) {
  QHash<QString, QString> targets;
  QXmlStreamReader rels(ReadZipEntry(archive, QStringLiteral("xl/_rels/workbook.xml.rels"), FileName));
  while (!rels.atEnd())
    if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship")
      targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                     rels.attributes().value(QLatin1String("Target")).toString());
  std::vector<TSheet> sheets;
  FDate1904 = false;
  QXmlStreamReader workbook(ReadZipEntry(archive, QStringLiteral("xl/workbook.xml"), FileName));
  while (!workbook.atEnd()) {
    if (workbook.readNext() != QXmlStreamReader::StartElement) continue;
    if (workbook.name() == u"workbookPr") {
      // Workbooks made on older Macs count their date serials from 1904.
      const QStringView system = workbook.attributes().value(QLatin1String("date1904"));
      FDate1904 = system == u"1" || system == u"true";
      continue;
    }
    if (workbook.name() != u"sheet") continue;
    QString id;
    for (const QXmlStreamAttribute& a : workbook.attributes())
      if (a.name() == u"id") id = a.value().toString();
    QString target = targets.value(id);
    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    sheets.push_back({workbook.attributes().value(QLatin1String("name")).toString(), target});
  }
  if (workbook.hasError() || sheets.empty())
    throw EFileError(QStringLiteral("\"%1\" is not a readable workbook").arg(FileName));
  return sheets;
}

QStringList TQImport3Xlsx::GetSheetNames() {
  zip_t* archive = OpenZip(FileName);
  TZipCloser closer{archive};
  QStringList names;
  for (const TSheet& sheet : ReadWorkbook(archive)) names << sheet.Name;
  return names;
}

void TQImport3Xlsx::OpenSource() {
  zip_t* archive = OpenZip(FileName);
  TZipCloser closer{archive};
  const std::vector<TSheet> sheets = ReadWorkbook(archive);
  const TSheet* sheet = &sheets.front();
  if (!SheetName.isEmpty()) {
    sheet = nullptr;
    for (const TSheet& s : sheets)
      if (s.Name == SheetName) sheet = &s;
    if (!sheet)
      throw Exception(QStringLiteral("The workbook \"%1\" has no sheet \"%2\"").arg(FileName, SheetName));
  }
  FSharedStrings.clear();
  const QByteArray stringsXml = ReadZipEntry(archive, QStringLiteral("xl/sharedStrings.xml"), FileName);
  QXmlStreamReader strings(stringsXml);
  QString current;
  bool inItem = false;
  while (!strings.atEnd()) {
    const auto token = strings.readNext();
    if (token == QXmlStreamReader::StartElement && strings.name() == u"si") {
      inItem = true;
      current.clear();
    } else if (token == QXmlStreamReader::StartElement && strings.name() == u"t" && inItem) {
      current += XlsxDecodeText(strings.readElementText());
    } else if (token == QXmlStreamReader::StartElement && strings.name() == u"rPh") {
      strings.skipCurrentElement();  // phonetic hints are no part of the text
    } else if (token == QXmlStreamReader::EndElement && strings.name() == u"si") {
      FSharedStrings << current;
      inItem = false;
    }
  }
  // A part that breaks off would leave texts out, or show dates as bare numbers: it fails.
  const auto checkPart = [this](const QXmlStreamReader& xml, const QByteArray& bytes, const char* part) {
    if (!bytes.isEmpty() && xml.hasError())
      throw EInvalidXML(QStringLiteral("Invalid XML in %1 of \"%2\" at line %3: %4")
                            .arg(QLatin1String(part), FileName)
                            .arg(xml.lineNumber())
                            .arg(xml.errorString()));
  };
  checkPart(strings, stringsXml, "xl/sharedStrings.xml");
  FStyleKinds.clear();
  QHash<int, QString> formats;
  const QByteArray stylesXml = ReadZipEntry(archive, QStringLiteral("xl/styles.xml"), FileName);
  QXmlStreamReader styles(stylesXml);
  bool inCellXfs = false;
  while (!styles.atEnd()) {
    const auto token = styles.readNext();
    if (token == QXmlStreamReader::StartElement && styles.name() == u"numFmt") {
      formats.insert(styles.attributes().value(QLatin1String("numFmtId")).toInt(),
                     styles.attributes().value(QLatin1String("formatCode")).toString());
    } else if (token == QXmlStreamReader::StartElement && styles.name() == u"cellXfs") {
      inCellXfs = true;
    } else if (token == QXmlStreamReader::EndElement && styles.name() == u"cellXfs") {
      inCellXfs = false;
    } else if (token == QXmlStreamReader::StartElement && styles.name() == u"xf" && inCellXfs) {
      const int id = styles.attributes().value(QLatin1String("numFmtId")).toInt();
      FStyleKinds.push_back(ExcelClassifyFormat(id, formats.value(id)));
    }
  }
  checkPart(styles, stylesXml, "xl/styles.xml");
  try {
    FSheetXml = ReadZipEntry(archive, sheet->Path, FileName);
  } catch (const EFileError& e) {
    throw EFileError(QStringLiteral("%1 (the sheet \"%2\")").arg(e.Message(), sheet->Name));
  }
  if (FSheetXml.isEmpty())
    throw EFileError(QStringLiteral("\"%1\" lacks the sheet %2").arg(FileName, sheet->Name));
  FXml = std::make_unique<QXmlStreamReader>(FSheetXml);
  FSheetShown = sheet->Name;
  FRow = 0;
}

void TQImport3Xlsx::CloseSource() {
  FXml.reset();
  FSheetXml.clear();
}

QString TQImport3Xlsx::CellText(const QString& type, const QString& style, const QString& raw) const {
  if (type == u"s") {
    bool ok = false;
    const int index = raw.toInt(&ok);
    if (!ok || index < 0 || index >= FSharedStrings.size())
      throw EConvertError(QStringLiteral("The workbook refers to a shared text it lacks"));
    return FSharedStrings.at(index);
  }
  if (type == u"b") {
    if (raw == u"1" || raw == u"true") return QStringLiteral("1");
    if (raw == u"0" || raw == u"false") return QStringLiteral("0");
    throw EConvertError(QStringLiteral("The logical value \"%1\" is neither true nor false").arg(raw));
  }
  // A text holds its escapes; an error ("#N/A") or an ISO date ("d") is as stored.
  if (type == u"str" || type == u"inlineStr") return XlsxDecodeText(raw);
  if (!type.isEmpty() && type != u"n") return raw;
  const int styleIndex = style.toInt();
  if (raw.isEmpty() || styleIndex < 0 || size_t(styleIndex) >= FStyleKinds.size() ||
      FStyleKinds[size_t(styleIndex)] == TExcelFormatKind::Number)
    return XlsxNumberText(raw);
  bool ok = false;
  const double serial = raw.toDouble(&ok);
  if (!ok) return raw;
  return ExcelSerialText(serial, FStyleKinds[size_t(styleIndex)], FDate1904);
}

bool TQImport3Xlsx::ReadRecord(qint64& lineNumber) {
  FValues.clear();
  FEmptyTexts.clear();
  FKeys.clear();
  while (FXml && !FXml->atEnd()) {
    if (FXml->readNext() != QXmlStreamReader::StartElement || FXml->name() != u"row") continue;
    // Rows and cells may leave out their reference: they follow the one before.
    bool numbered = false;
    const qint64 row = FXml->attributes().value(QLatin1String("r")).toLongLong(&numbered);
    FRow = numbered ? row : FRow + 1;
    lineNumber = FRow;
    int next = 0;
    while (!FXml->atEnd()) {
      const auto token = FXml->readNext();
      if (token == QXmlStreamReader::EndElement && FXml->name() == u"row") return true;
      if (token != QXmlStreamReader::StartElement || FXml->name() != u"c") continue;
      const QStringView reference = FXml->attributes().value(QLatin1String("r"));
      const QString column = reference.isEmpty() ? LettersOfColumn(next) : ColumnLetters(reference.toString());
      next = ColumnNumber(column) + 1;
      const QString type = FXml->attributes().value(QLatin1String("t")).toString();
      const QString style = FXml->attributes().value(QLatin1String("s")).toString();
      QString raw;
      bool formula = false, stated = false;
      while (!FXml->atEnd()) {
        const auto inner = FXml->readNext();
        if (inner == QXmlStreamReader::EndElement && FXml->name() == u"c") break;
        if (inner != QXmlStreamReader::StartElement) continue;
        if (FXml->name() == u"v") {
          raw = FXml->readElementText();
          stated = true;
        } else if (FXml->name() == u"t") {
          raw += FXml->readElementText();
          stated = true;
        } else if (FXml->name() == u"f") {
          formula = true;
        } else if (FXml->name() == u"rPh") {
          FXml->skipCurrentElement();  // a phonetic hint of an inline text is no part of it
        }
      }
      if (column.isEmpty()) continue;
      // A formula stored without its result (writers that do not compute) has no value to read;
      // only a text formula's result may be empty.
      if (formula && raw.isEmpty() && type != u"str")
        throw EConvertError(QStringLiteral("The workbook \"%1\" holds a formula without its computed value "
                                           "in cell %2%3; open and save it in a spreadsheet program first")
                                .arg(FileName, column)
                                .arg(FRow));
      FKeys << column;
      QString text;
      try {
        text = CellText(type, style, raw);
      } catch (const EConvertError& e) {
        throw EConvertError(QStringLiteral("%1 (cell %2%3 of the sheet \"%4\" in \"%5\")")
                                .arg(e.Message(), column)
                                .arg(FRow)
                                .arg(FSheetShown, FileName));
      }
      // A text cell that holds no characters is the empty text; a cell without a value is blank.
      if (stated && text.isEmpty() && (type == u"inlineStr" || type == u"str" || type == u"s"))
        FEmptyTexts.insert(column);
      FValues.insert(column, text);
    }
  }
  if (FXml && FXml->hasError())
    throw EInvalidXML(QStringLiteral("Invalid XML in the sheet \"%1\" of \"%2\" at line %3: %4")
                          .arg(FSheetShown, FileName)
                          .arg(FXml->lineNumber())
                          .arg(FXml->errorString()));
  return false;
}

QString TQImport3Xlsx::ValueOf(const QString& key, bool& missing) const {
  const auto it = FValues.constFind(key.toUpper());
  // A cell the row does not list is empty, not missing: the workbook leaves empty cells out.
  missing = false;
  return it == FValues.constEnd() ? QString() : *it;
}

bool TQImport3Xlsx::EmptyTextValueOf(const QString& key) const {
  return FEmptyTexts.contains(key.toUpper());
}

bool TQImport3Xlsx::GetColumnNames(QStringList& entries, bool firstRowHoldsNames) {
  entries.clear();
  const TSourceScope source(this);
  qint64 line = 0;
  if (!ReadRecord(line)) return false;
  for (const QString& key : FKeys) entries << (firstRowHoldsNames ? key + u'=' + FValues.value(key) : key);
  return true;
}

std::unique_ptr<TQImport3> CreateImporter(int importType) {
  CheckImportType(importType);
  switch (importType) {
    case itCSV:
    case itText:
      return std::make_unique<TQImport3ASCII>();
    case itXML:
      return std::make_unique<TQImport3XMLDoc>();
    case itDBF:
      return std::make_unique<TQImport3DBF>();
    case itXLSX:
      return std::make_unique<TQImport3Xlsx>();
    case itXLS:
      return std::make_unique<TQImport3XLS>();
    case itAccess:
    case itAccess2007:
      if (!TADO_QImport3Access::Available()) break;
      return std::make_unique<TADO_QImport3Access>();
    case itODBC:
      // Its connection comes from the engine.
      return std::make_unique<TQImport3ODBC>(nullptr);
    default:
      break;
  }
  throw Exception(
      QStringLiteral("%1 import is not available on this platform").arg(ImportTypeShortName(importType)));
}
