/*
 * Writes the rows of an open dataset as fixed-width or delimited text, DIF, SYLK, LaTeX, JSON or
 * DBF. Execute drives an export: it resolves the columns, then runs BeginExport, WriteCaptions,
 * WriteRecord per row and EndExport, with Discard taking over after a stop or an exception. The
 * writers read the current row through Kind, MachineText and DisplayText, which give a value's
 * type and its exact or user-formatted text. Output collects in a TPendingFile, a temporary file
 * that Commit puts in place. Auto-width text and DBF spool their rows first, since their column
 * widths are known after the last row.
 */
#include "uExport4Exporters.h"

#include "uDataSet.h"

#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------------------------------
// Files written aside

namespace {

// Renames the finished file over the one it replaces; errors name the file the user chose. The
// data goes to the disk first: renamed while still in the page cache, a crash could leave the new
// name on a file of missing blocks in place of the intact earlier one. The folder is synced after
// the rename so that the new name lasts as well.
void RenameOver(const QString& temp, const QString& final, const QString& shown) {
  // Ends in a throw, so the code after a call to it does not run. The error number comes in by
  // value because removing the temporary file may change errno before strerror needs it.
  const auto fail = [&](int error) {
    QFile::remove(temp);
    throw EFileError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(shown, QString::fromLocal8Bit(strerror(error))));
  };
  const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno);
  if (::fsync(fd) != 0) {
    // close may overwrite errno, so the error of fsync is kept first.
    const int error = errno;
    ::close(fd);
    fail(error);
  }
  ::close(fd);
  // Within one file system rename swaps the name in one step, so a reader finds either the earlier
  // file or the finished one.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(final).constData()) != 0)
    fail(errno);
  // The new name already stands here, so a folder that cannot be opened is passed over without an
  // error.
  const int folder = ::open(QFile::encodeName(QFileInfo(final).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    // Some file systems cannot sync a folder; the file itself is safe by then.
    ::fsync(folder);
    ::close(folder);
  }
}

// Copies the finished file into a target that cannot be replaced (a device, a pipe); errors name
// the file the user chose.
void CopyInto(const QString& temp, const QString& final, const QString& shown) {
  QFile in(temp);
  QFile out;
  if (!in.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(temp, in.errorString()));
  // A pipe nobody reads would hold the export up for good: opened without waiting, it fails then.
  const int fd = ::open(QFile::encodeName(final).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    throw EFileError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(shown, QString::fromLocal8Bit(strerror(errno))));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // O_NONBLOCK is off again by now, so a write to a full pipe waits for the reader instead of
  // coming back short. With AutoCloseHandle the QFile owns the descriptor once open succeeds; when
  // open fails, closing it is still up to this function.
  if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(shown, out.errorString()));
  }
  // Copies in blocks of 65536 bytes. What a device or pipe has received cannot be taken back, so
  // an error in a later block leaves the earlier ones delivered.
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
      throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(temp, in.errorString()));
    if (out.write(chunk) != chunk.size())
      throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(shown, out.errorString()));
  }
  if (!out.flush() || out.error() != QFileDevice::NoError)
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(shown, out.errorString()));
}

// An existing target that is no regular file (a device, a pipe, a socket): renaming over it would
// replace the device by a file instead of writing to it.
bool IsSpecialFile(const QFileInfo& info) {
  // QFileInfo follows links, so the answer is about the file a link leads to. A path that does not
  // exist yet counts as ordinary and is created by the rename.
  return info.exists() && !info.isFile() && !info.isDir();
}

}  // namespace

// Both paths must lie on one file system, as rename does not move data between two. On failure
// temp is removed and the error names the target.
void ReplaceFile(const QString& temp, const QString& target) {
  RenameOver(temp, target, target);
}

// Follows a chain of links to the path that is to be replaced. A link to a file that does not
// exist yet gives that missing path, and the file is then created there.
QString FinalFileName(const QString& target) {
  QFileInfo info(target);
  // As the kernel does, a chain of links that long is taken for a loop.
  for (int depth = 0; info.isSymLink(); ++depth) {
    if (depth == 40)
      throw EFileError(
          QStringLiteral("Cannot create file \"%1\". Too many levels of symbolic links").arg(target));
    // symLinkTarget gives an absolute path, so a relative link is resolved against its own folder
    // and not the current one.
    info.setFile(info.symLinkTarget());
  }
  // A link whose text names no path (/proc/self/fd/1 reads "pipe:[1234]") still leads to what it
  // opens: the target itself is then written.
  if (!info.exists() && QFileInfo::exists(target)) return target;
  return info.filePath();
}

// Shortens a name from its end until it and reservedBytes fit into 255 bytes of UTF-8, the usual
// limit for a file name on Linux. With 20 bytes reserved, 235 ASCII letters stay, or 78 characters
// of three bytes each (234 bytes). A surrogate pair is cut as one, since half of it is no
// character.
QString CutFileName(QString name, qsizetype reservedBytes) {
  while (!name.isEmpty() && name.toUtf8().size() + reservedBytes > 255)
    name.chop(name.size() > 1 && name.back().isLowSurrogate() && name[name.size() - 2].isHighSurrogate() ? 2
                                                                                                         : 1);
  return name;
}

// Gives the start of a temporary file's path; the caller adds six characters, random digits or a
// XXXXXX template. For /tmp/out.csv and the tag part the result is /tmp/out.csv.part-, and 6 + 6 +
// 8 = 20 bytes are held back from the name. The folder is cut from the target's text as it stands,
// so a relative target stays relative.
QString AsideFileName(const QString& target, const QString& tag) {
  const QFileInfo info(target);
  const QString suffix = u'.' + tag + u'-';
  // A device's folder (/dev) is no place for files: they go to the temporary folder.
  const QString folder = IsSpecialFile(QFileInfo(FinalFileName(target)))
                             ? QDir::tempPath() + u'/'
                             : target.left(target.size() - info.fileName().size());
  // A target name near the limit leaves no room for the suffix: the aside name need not hold it
  // whole. Room is left for a library that writes aside this file in turn (libzip adds ".XXXXXX").
  return folder + CutFileName(info.fileName(), suffix.toUtf8().size() + 6 + 8) + suffix;
}

// Opens the temporary file; the target keeps its content until Commit. The checks come first so
// that an unusable target fails before a row is read. FTarget keeps the path the user gave, for
// messages, while FFinal is the path that gets written.
TPendingFile::TPendingFile(const QString& target, int codePage) : FTarget(target), FCodePage(codePage) {
  if (target.isEmpty() || QFileInfo(target).isDir())
    throw EFileError(QStringLiteral("Cannot create file \"%1\". It is no file name").arg(target));
  // A link stays a link: the file it names is the one replaced.
  FFinal = FinalFileName(target);
  const QFileInfo info(FFinal);
  if (!info.absoluteDir().exists())
    throw EFileError(QStringLiteral("Cannot create file \"%1\". The folder does not exist").arg(target));
  FDirect = IsSpecialFile(info);
  // Renaming over a file takes no leave of the file itself: one its owner made read-only (or that
  // is not the user's to write) is refused, as writing into it would be.
  if (info.isFile() && !info.isWritable())
    throw EFileError(QStringLiteral("Cannot create file \"%1\". The file is read-only").arg(target));
  // NewOnly fails on an existing name, so two exports to one target cannot share a temporary file.
  // A taken name leads to another random number, padded to six digits (42 becomes 000042). Other
  // failures also run through the 100 tries, and the last error is then reported.
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = AsideFileName(FFinal, QStringLiteral("part")) +
            QString::number(QRandomGenerator::global()->generate() % 1000000, 10).rightJustified(6, u'0');
    FFile.setFileName(FTemp);
    if (FFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // The replacement takes the earlier file's permissions before a byte is written: a file kept
      // from other users' eyes stays so.
      if (info.isFile() && !FFile.setPermissions(info.permissions())) {
        // Closing resets the error string, so it is read first. The file is removed by hand
        // because a constructor that throws does not run the destructor.
        const QString why = FFile.errorString();
        FFile.close();
        QFile::remove(FTemp);
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, why));
      }
      // UTF-16 and UTF-32 text starts with its byte-order mark; UTF-8 goes without.
      if (codePage != 65001) WriteBytes(ByteOrderMarkOf(codePage));
      return;
    }
  }
  throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, FFile.errorString()));
}

// An export that ends without a successful Commit loses its temporary file here, whether a stop or
// an exception ended it.
TPendingFile::~TPendingFile() {
  if (!FCommitted) {
    FFile.close();
    QFile::remove(FTemp);
  }
}

// Text still waiting in FBuffer belongs before these bytes, so it is written first. The bytes
// themselves go out without code page conversion, as binary headers and records need.
void TPendingFile::WriteBytes(const QByteArray& bytes) {
  Flush();
  if (FFile.write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, FFile.errorString()));
}

void TPendingFile::Flush() {
  // An empty buffer has to leave here: further down, an empty result of the encoding counts as a
  // failure.
  if (FBuffer.isEmpty()) return;
  bool lost = false;
  const QByteArray bytes =
      FCodePage == 65001 ? FBuffer.toUtf8() : EncodeWithCodePage(FBuffer, FCodePage, &lost);
  // A character the code page lacks would silently become '?' (or the text vanish): the writers
  // check the values, this catches every other text (captions, names, header lines).
  if (lost || bytes.isEmpty()) {
    // The encoder reports that something was lost but not where, so the buffer is searched line by
    // line for the first text to quote in the message.
    QString missing;
    for (const QString& part : FBuffer.split(u'\n'))
      if (!CanEncodeText(part, FCodePage)) {
        missing = part.trimmed().left(60);
        break;
      }
    FBuffer.clear();
    throw EFileError(QStringLiteral("Cannot write file \"%1\". The text \"%2\" cannot be written in code page %3")
                         .arg(FTarget, missing)
                         .arg(FCodePage));
  }
  FBuffer.clear();
  if (FFile.write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, FFile.errorString()));
}

// Commit calls this again after an earlier call, so a closed file is left alone. The flush is
// explicit because close returns no result.
void TPendingFile::Finish() {
  if (!FFile.isOpen()) return;
  Flush();
  // A writer that writes to the device itself (the PDF painter) does not look at what each write
  // gave back: an error left on the device fails the file as well.
  if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, FFile.errorString()));
  FFile.close();
}

// The temporary file must be complete before it is renamed or copied, so Finish runs first.
// FCommitted is set last: if a step throws it stays false and the destructor cleans up.
void TPendingFile::Commit() {
  Finish();
  if (FDirect) {
    CopyInto(FTemp, FFinal, FTarget);
    QFile::remove(FTemp);
  } else {
    RenameOver(FTemp, FFinal, FTarget);
  }
  FCommitted = true;
}

// Goes before each reading pass over a spool; the DBF writer reads its spool twice and calls it
// twice.
void RewindSpool(QFileDevice* spool, const QString& target) {
  // The last rows may still wait in the device's buffer: a failed flush would leave them out of
  // the file without a word, and a failed seek would read nothing at all.
  if (!spool->flush() || !spool->seek(0))
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, spool->errorString()));
}

// ---------------------------------------------------------------------------------------------------
// XML text

QString XmlEscape(const QString& text) {
  // The result is built in a new string, so the ampersand of an inserted reference is not escaped
  // a second time.
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QStringLiteral("&amp;");
        break;
      case '<':
        out += QStringLiteral("&lt;");
        break;
      case '>':
        out += QStringLiteral("&gt;");
        break;
      case '"':
        out += QStringLiteral("&quot;");
        break;
      case '\'':
        out += QStringLiteral("&#39;");
        break;
      // Carriage return, line feed and tab go as numeric references because an XML parser turns
      // the bare characters into blanks inside an attribute value. Other control characters pass
      // through unchanged, so a caller has to ask XmlCanCarry about them first.
      case '\r':
        out += QStringLiteral("&#13;");
        break;
      case '\n':
        out += QStringLiteral("&#10;");
        break;
      case '\t':
        out += QStringLiteral("&#9;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// XML 1.0 cannot carry most control characters, not even as references.
bool XmlCanCarry(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Numbers

namespace {

// A number of digits with an optional sign and point, no exponent ("-12.50", ".5", "7.").
bool IsPlainNumber(QStringView text) {
  // At least one digit is required, so an empty text, a lone sign and a lone point are refused. So
  // are a second point, blanks and grouping marks.
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

// A plain number, or one with an exponent ("-1.0e-08").
bool IsNumberText(QStringView text) {
  // Splits at the first e of either case: -1.0e-08 gives -1.0 and -08, and both sides must hold
  // digits. That refuses 1e, 1e- and e5.
  qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
  if (e < 0) return IsPlainNumber(text);
  QStringView exponent = text.mid(e + 1);
  if (!exponent.isEmpty() && (exponent[0] == u'-' || exponent[0] == u'+')) exponent = exponent.mid(1);
  if (exponent.isEmpty()) return false;
  for (QChar c : exponent)
    if (!c.isDigit()) return false;
  return IsPlainNumber(text.left(e));
}

}  // namespace

// Tells whether a double gives the number back digit for digit. DIF and SYLK write a number that
// fails the test as text. The test leans towards text: a large power of two is refused although a
// double could hold it.
bool FitsDouble(const QString& number) {
  // An exponent form may stand for more than a double holds at either end.
  if (number.contains(u'e', Qt::CaseInsensitive)) return false;
  // Whole numbers are exact up to 2^53 = 9007199254740992; the next one, 9007199254740993, would
  // come back changed. A number too long for 64 bits leaves ok false and is refused as well.
  if (!number.contains(u'.')) {
    bool ok = false;
    const qint64 v = number.toLongLong(&ok);
    return ok && v >= -(qint64(1) << 53) && v <= (qint64(1) << 53);
  }
  // Leading zeros and the fraction's trailing zeros are not significant.
  QString t = number;
  while (t.endsWith(u'0')) t.chop(1);
  // A decimal of up to 15 significant digits survives the way into a double and back. 0.00120
  // counts as 2 digits, while 100.50 counts as 4, because zeros after the first significant digit
  // do count.
  int significant = 0;
  bool leading = true;
  for (QChar c : t) {
    if (!c.isDigit() || (leading && c == u'0')) continue;
    leading = false;
    ++significant;
  }
  return significant <= 15;
}

// Splits a picture at its first and last placeholder (#, 0, comma, point): the text before is the
// prefix, the text after the suffix. $#,##0.00 gives the prefix $, grouping on and MinDecimals 2,
// while #,##0.## gives MinDecimals 0. Zeros before the point are not recorded, so they add no
// leading zeros.
TNumberPicture TNumberPicture::Parse(const QString& picture) {
  TNumberPicture p;
  int first = -1, last = -1;
  for (int i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == u'#' || c == u'0' || c == u',' || c == u'.') {
      if (first < 0) first = i;
      last = i;
    }
  }
  // Without a placeholder the whole picture becomes the prefix. An empty picture therefore leaves
  // the number as it is, apart from the separator.
  if (first < 0) {
    p.Prefix = picture;
    return p;
  }
  p.Prefix = picture.left(first);
  p.Suffix = picture.mid(last + 1);
  const QString body = picture.mid(first, last - first + 1);
  const qsizetype point = body.indexOf(u'.');
  // A comma switches grouping on when it stands left of the point; one to the right has no effect.
  p.Grouping = body.left(point < 0 ? body.size() : point).contains(u',');
  if (point >= 0)
    for (qsizetype i = point + 1; i < body.size(); ++i)
      if (body[i] == u'0') ++p.MinDecimals;
  return p;
}

QString FormatExactNumber(const QString& number, const QString& picture, QChar decimalSeparator,
                          QChar thousandSeparator) {
  // Parses the picture on each call. DisplayText uses the overload below with pictures that
  // Execute has parsed once.
  return FormatExactNumber(number, TNumberPicture::Parse(picture), decimalSeparator, thousandSeparator);
}

// Works on the digits as text, so none is rounded. With the picture #,##0.00, comma for thousands
// and point for decimals, 1234567.5 becomes 1,234,567.50. 2.345 keeps its three decimals, since
// MinDecimals fills up but does not cut.
QString FormatExactNumber(const QString& number, const TNumberPicture& picture, QChar decimalSeparator,
                          QChar thousandSeparator) {
  if (decimalSeparator.isNull()) decimalSeparator = LocaleDecimalSeparator();
  if (!IsPlainNumber(number)) {
    // An exponent form keeps its digits; only the separator is the chosen one.
    QString text = number;
    // Such a text gets no prefix, suffix or grouping either.
    return text.replace(u'.', decimalSeparator);
  }
  const int minDecimals = picture.MinDecimals;
  const bool grouping = picture.Grouping;
  const QString& prefix = picture.Prefix;
  const QString& suffix = picture.Suffix;
  QString sign;
  QString digits = number;
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
    // The minus is set aside and later put before the prefix, so -5 with the prefix $ becomes -$5.
    // A plus is dropped.
    if (digits[0] == u'-') sign = QStringLiteral("-");
    digits.remove(0, 1);
  }
  const qsizetype point = digits.indexOf(u'.');
  QString intPart = point < 0 ? digits : digits.left(point);
  QString fraction = point < 0 ? QString() : digits.mid(point + 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
  while (fraction.size() < minDecimals) fraction += u'0';
  if (grouping && !thousandSeparator.isNull() && intPart.size() > 3) {
    QString grouped;
    // lead is the length of an incomplete first group. For 1234567 it is 1 and separators fall
    // before positions 1 and 4; for 123456 it is 0, and the test i > 0 keeps a separator from
    // landing in front.
    const qsizetype lead = intPart.size() % 3;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
      if (i > 0 && (i - lead) % 3 == 0) grouped += thousandSeparator;
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  QString result = sign + prefix + intPart;
  if (!fraction.isEmpty()) result += decimalSeparator + fraction;
  return result + suffix;
}

// ---------------------------------------------------------------------------------------------------
// The base writer

TCustomExporter::TCustomExporter() = default;
TCustomExporter::~TCustomExporter() = default;

// Maps the Encoding option to a Windows code page number. Writers that accept no encoding get
// UTF-8 (65001) whatever the option says; 1200 and 12000 are UTF-16 and UTF-32. A value outside 1
// to 5 is treated like 0.
int TCustomExporter::CodePage() const {
  if (!AcceptsEncoding()) return 65001;
  switch (Encoding) {
    case 1:
      return ResolveCodePage(1);
    case 2:
      return ResolveCodePage(2);
    case 3:
      return 65001;
    case 4:
      return 1200;
    case 5:
      return 12000;
    default:
      return ResolveCodePage(0);
  }
}

// Builds Columns in the order of ExportedFields, or from the whole dataset when that list is
// empty. Captions, ColumnsAlign and ColumnsWidth hold entries of the form NAME=value, matched
// without regard to case. Of two entries for one name the later wins, and fields that share a name
// share the entry.
void TCustomExporter::ResolveColumns() {
  Columns.clear();
  QStringList names = ExportedFields;
  if (names.isEmpty())
    for (int i = 0; i < DataSet->FieldCount(); ++i) names << DataSet->Fields(i)->FieldName();
  // A result may hold several fields of one name (a.id, b.id): the name's n-th entry in the list is
  // its n-th field.
  QHash<QString, int> seen;
  const auto fieldOf = [this, &seen](const QString& name) {
    // skip is the number of fields of this name to pass over. With the fields ID, NAME, ID and the
    // list ID, ID, the first call has skip 0 and takes field 0, the second has skip 1 and takes
    // field 2.
    int skip = seen[name.toCaseFolded()]++;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
      if (DataSet->Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0 && skip-- == 0)
        return DataSet->Fields(i);
    // Reached when no field has the name, or when the list holds the name more often than the
    // dataset does.
    return DataSet->FieldByName(name);
  };
  for (const QString& name : names) {
    TColumn column;
    column.Field = fieldOf(name);
    column.Name = column.Field->FieldName();
    const QString captionKey = column.Name + u'=';
    column.Caption = column.Field->DisplayLabel();
    for (const QString& c : Captions)
      if (c.startsWith(captionKey, Qt::CaseInsensitive)) column.Caption = c.mid(captionKey.size());
    column.Numeric = column.Field->InheritsFrom(TNumericField::StaticClass());
    // 0 is left, 1 right and 2 centre. Numbers start on the right, but an alignment entry with a
    // word other than Right or Center puts them on the left.
    column.Align = column.Numeric ? 1 : 0;
    if (AcceptsColumnAlign())
      for (const QString& a : ColumnsAlign)
        if (a.startsWith(captionKey, Qt::CaseInsensitive)) {
          const QString v = a.mid(captionKey.size()).trimmed();
          column.Align = v.compare(u"Right", Qt::CaseInsensitive) == 0    ? 1
                         : v.compare(u"Center", Qt::CaseInsensitive) == 0 ? 2
                                                                          : 0;
        }
    // A width that is no number reads as 0 and a negative one is raised to 0. The text writer
    // takes 0 as no width set.
    if (AcceptsColumnWidths())
      for (const QString& w : ColumnsWidth)
        if (w.startsWith(captionKey, Qt::CaseInsensitive))
          column.Width = qMax(0, w.mid(captionKey.size()).toInt());
    Columns.push_back(column);
  }
}

// Lets the handler overrule a stop. canContinue starts as false, so without a handler the stop
// holds. On true the request is cleared, otherwise the question would come again before the next
// row.
bool TCustomExporter::ContinueAfterStopRequest() {
  bool canContinue = false;
  if (OnStopExport) OnStopExport(canContinue);
  if (canContinue) FStopRequested = false;
  return canContinue;
}

// Columns, pictures and the starting row are prepared before the try block, while no output file
// exists that would need a Discard. An exception inside the block leads to Discard and is passed
// on, and OnEndExport does not fire; after a stop it does.
void TCustomExporter::Execute() {
  VG_ASSERT(DataSet != nullptr && DataSet->Active(), "Export: the dataset must be open");
  FCheckEncoding = AcceptsEncoding() && !IsUnicodeCodePage(CodePage());
  if (AcceptsEncoding() && !IsCodePageSupported(CodePage()))
    throw EExportError(QStringLiteral("The code page %1 is not supported on this system").arg(CodePage()));
  ResolveColumns();
  FIntegerPicture = TNumberPicture::Parse(Formats.GetIntegerFormat());
  FFloatPicture = TNumberPicture::Parse(Formats.GetFloatFormat());
  FCurrencyPicture = TNumberPicture::Parse(Formats.GetCurrencyFormat());
  // A forward-only dataset cannot go back, so First is left out while it still stands at its
  // start. With GoToFirstRecord off the export begins at the current row, and a dataset already at
  // its end counts as empty in the next test.
  if (GoToFirstRecord && !(DataSet->GetUniDirectional() && DataSet->RecNo() <= 1)) DataSet->First();
  if (!ExportEmpty && DataSet->Eof())
    throw EExportError(QStringLiteral("Export source (%1) is empty").arg(QStringLiteral("dataset")));
  FStopRequested = false;
  FStopped = false;
  FRowNumber = 0;
  FWarnings.clear();
  try {
    BeginExport();
    if (OnBeginExport) OnBeginExport();
    if (AllowCaptions) WriteCaptions();
    // Skipped rows do not raise FRowNumber, so ExportRecCount and the row numbers in error
    // messages count exported rows alone.
    for (int skipped = 0; skipped < SkipRecCount && !DataSet->Eof(); ++skipped) {
      if (OnSkippedRecord) OnSkippedRecord(skipped + 1);
      NextRow();
    }
    while (!DataSet->Eof() && (ExportRecCount <= 0 || FRowNumber < ExportRecCount)) {
      // The request is looked at between rows, so a row is not left half written. One made while
      // the last row is handled finds no further row, and the file is completed.
      if (FStopRequested && !ContinueAfterStopRequest()) {
        FStopped = true;
        break;
      }
      // Raised before WriteRecord so that an error in the first row names row 1.
      ++FRowNumber;
      WriteRecord();
      if (OnExportedRecord) OnExportedRecord(FRowNumber);
      NextRow();
    }
    if (FStopped)
      Discard();
    else
      EndExport();
  } catch (...) {
    // Also runs when BeginExport itself fails, so Discard must cope with files that were not
    // opened yet.
    Discard();
    throw;
  }
  if (OnEndExport) OnEndExport();
  if (!FStopped && (ShowFile || PrintFile)) {
    // The desktop opens the file with the user's program for its type; no command line is built.
    if (ShowFile) QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
    // The double dash ends the options, so a file name that begins with a minus is not taken for
    // one. The file is already in place and stays there if printing fails.
    if (PrintFile && !QProcess::startDetached(sPrintCommand, {QStringLiteral("--"), FileName}))
      throw EExportError(
          QStringLiteral("The file \"%1\" was exported, but it cannot be printed: the print command \"%2\" "
                         "could not be started")
              .arg(FileName, sPrintCommand));
  }
}

// The message is changed through the reference and the exception sent on with a bare throw, which
// keeps its own type for the handlers further up.
void TCustomExporter::NextRow() {
  try {
    DataSet->Next();
  } catch (Exception& e) {
    // The server's or driver's message alone would not say that the export failed, nor which.
    e.SetMessage(QStringLiteral("Cannot export to \"%1\": reading the rows failed after %2 exported rows. %3")
                     .arg(FileName)
                     .arg(FRowNumber)
                     .arg(e.Message()));
    throw;
  }
}

const QVariant& TCustomExporter::Value(const TColumn& column) const {
  return column.Field->ValueRef();
}

// Goes by what the variant holds in this row and not by the field's class alone, so one column can
// give different kinds from row to row. The class settles two cases: bytes are text in a memo and
// binary elsewhere, and a string in a TBCDField is a decimal.
TExportValueKind TCustomExporter::KindOf(const TColumn& column) const {
  const QVariant& v = Value(column);
  if (v.isNull()) return TExportValueKind::Null;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return TExportValueKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return TExportValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return TExportValueKind::Float;
    case QMetaType::QDate:
      return TExportValueKind::Date;
    case QMetaType::QTime:
      return TExportValueKind::Time;
    case QMetaType::QDateTime:
      return TExportValueKind::DateTime;
    case QMetaType::QByteArray:
      return column.Field->InheritsFrom(TMemoField::StaticClass()) ? TExportValueKind::Text
                                                                   : TExportValueKind::Binary;
    // A decimal held as a string keeps digits a double would lose. A string in such a field that
    // does not read as a number stays text.
    case QMetaType::QString:
      if (column.Field->InheritsFrom(TBCDField::StaticClass()) &&
          IsNumberText(QStringView(v.toString()).trimmed()))
        return TExportValueKind::Decimal;
      return TExportValueKind::Text;
    default:
      return TExportValueKind::Text;
  }
}

namespace {

// FloatingPointShortest gives the fewest digits that read back as the same double, so 0.1 stays
// 0.1. From 1e21 up and below 0.000001 the exponent form avoids long runs of zeros.
QString FloatText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  const double a = std::fabs(value);
  if (a != 0 && (a >= 1e21 || a < 1e-6)) return QString::number(value, 'g', QLocale::FloatingPointShortest);
  return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Tidies sign and point the way JSON numbers need it: +5 becomes 5, .5 becomes 0.5, -.5 becomes
// -0.5 and 7. becomes 7. The plus goes first, so that +.5 still meets the step that adds the zero.
QString DecimalText(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(u'+')) t.remove(0, 1);
  if (t.startsWith(u'.')) t.prepend(u'0');
  if (t.startsWith(QStringLiteral("-."))) t.insert(1, u'0');
  if (t.endsWith(u'.')) t.chop(1);
  return t;
}

QString TimeText(const QTime& t) {
  return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Gives a value in a fixed form that depends on neither the user's formats nor the locale. A null
// gives an empty text, so a caller that must tell it from an empty string has to ask Kind first.
QString TCustomExporter::MachineText(const TColumn& column) const {
  const QVariant& v = Value(column);
  switch (Kind(column)) {
    case TExportValueKind::Null:
      return QString();
    case TExportValueKind::Boolean:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TExportValueKind::Integer:
      // ULongLong has its own conversion because its upper half does not fit a signed 64-bit
      // number.
      return v.typeId() == QMetaType::ULongLong ? QString::number(v.toULongLong())
                                                : QString::number(v.toLongLong());
    case TExportValueKind::Float:
      return FloatText(v.toDouble());
    case TExportValueKind::Decimal:
      return DecimalText(v.toString());
    case TExportValueKind::Date:
      return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TExportValueKind::Time:
      return TimeText(v.toTime());
    case TExportValueKind::DateTime: {
      // Date and time are joined by a T, and no zone or offset is added.
      const QDateTime dt = v.toDateTime();
      return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' + TimeText(dt.time());
    }
    case TExportValueKind::Binary:
      return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    case TExportValueKind::Text:
      return v.toString();
  }
  return QString();
}

// Gives the text shaped by Formats. Numbers are formatted from the digits of MachineText and not
// from a double, which is what keeps them unrounded.
QString TCustomExporter::DisplayText(const TColumn& column) const {
  const QVariant& v = Value(column);
  switch (Kind(column)) {
    case TExportValueKind::Null:
      return Formats.GetNullString();
    case TExportValueKind::Boolean:
      return v.toBool() ? Formats.GetBooleanTrue() : Formats.GetBooleanFalse();
    case TExportValueKind::Integer:
      return FormatExactNumber(MachineText(column), FIntegerPicture, Formats.GetDecimalSeparator(),
                               Formats.GetThousandSeparator());
    case TExportValueKind::Float:
    case TExportValueKind::Decimal: {
      const TNumberPicture& picture =
          column.Field->InheritsFrom(TCurrencyField::StaticClass()) ? FCurrencyPicture : FFloatPicture;
      const QString text = MachineText(column);
      if (Kind(column) == TExportValueKind::Float && !std::isfinite(v.toDouble())) return text;
      return FormatExactNumber(text, picture, Formats.GetDecimalSeparator(), Formats.GetThousandSeparator());
    }
    // An empty date, time or date-time format falls back to the machine form; for date-times the T
    // then becomes a blank.
    case TExportValueKind::Date:
      return Formats.GetDateFormat().isEmpty() ? MachineText(column)
                                               : v.toDate().toString(Formats.GetDateFormat());
    case TExportValueKind::Time:
      return Formats.GetTimeFormat().isEmpty() ? MachineText(column)
                                               : v.toTime().toString(Formats.GetTimeFormat());
    case TExportValueKind::DateTime:
      return Formats.GetDateTimeFormat().isEmpty() ? MachineText(column).replace(u'T', u' ')
                                                   : v.toDateTime().toString(Formats.GetDateTimeFormat());
    case TExportValueKind::Binary:
    case TExportValueKind::Text:
      return MachineText(column);
  }
  return QString();
}

// Does not return. The row in the message is the count of exported rows, without the skipped ones.
void TCustomExporter::RaiseValueError(const TColumn& column, const QString& why) const {
  throw EExportError(QStringLiteral("Cannot export the value of field \"%1\" in row %2 to \"%3\": %4")
                         .arg(column.Name)
                         .arg(FRowNumber)
                         .arg(FileName, why));
}

// Finds a loss while the field and row are still known; TPendingFile::Flush would notice it later
// but could quote just the text. Pure ASCII is let through without asking the code page, which
// spares a trial encoding.
void TCustomExporter::CheckEncodable(const QString& text, const TColumn& column) const {
  if (!FCheckEncoding || text.isEmpty()) return;
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || CanEncodeText(text, CodePage())) return;
  RaiseValueError(
      column,
      QStringLiteral("the text \"%1\" cannot be written in code page %2").arg(text.left(60)).arg(CodePage()));
}

// ---------------------------------------------------------------------------------------------------
// Delimited and fixed-width text, DIF and SYLK

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One class for four formats chosen by FKind: 0 fixed-width text, 1 delimited text, 2 DIF, 3 SYLK.
// Fixed-width text with automatic widths sends its rows to a spool as serialized string lists, and
// EndExport lays them out once the widest cell of each column is known. Otherwise rows are written
// as they come.
class TTextExporter : public TCustomExporter {
 public:
  TTextExporter(int kind, bool autoWidth, int spacing, QChar delimiter, QChar quote, bool quoteStrings)
      : FKind(kind),
        FAutoWidth(autoWidth),
        FSpacing(spacing),
        FDelimiter(delimiter),
        FQuote(quote),
        FQuoteStrings(quoteStrings) {}

  bool AcceptsColumnWidths() const override { return true; }
  bool AcceptsColumnAlign() const override { return true; }
  bool AcceptsEncoding() const override { return true; }

 protected:
  void BeginExport() override {
    FFile = std::make_unique<TPendingFile>(FileName, CodePage());
    switch (FKind) {
      case 0:
        if (FAutoWidth) {
          // The spool gets a name of its own beside the target. QTemporaryFile replaces the six X
          // and deletes the file when it is destroyed.
          FSpool = std::make_unique<QTemporaryFile>(AsideFileName(FileName, QStringLiteral("rows")) +
                                                    QStringLiteral("XXXXXX"));
          if (!FSpool->open())
            throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(FSpool->fileTemplate()));
          FSpoolStream.setDevice(FSpool.get());
          FWidths.assign(Columns.size(), 0);
        }
        // Header lines do not depend on the widths, so they can be written at once, ahead of the
        // spooled rows.
        WriteLines(Header);
        break;
      case 1:
        // An empty "Delimiter" box would put NUL characters between the cells.
        if (FDelimiter.isNull() && Columns.size() > 1)
          throw EExportError(QStringLiteral("Cannot export to \"%1\": no delimiter is set").arg(FileName));
        WriteLines(Header);
        break;
      // DIF opens with header items of three lines each, up to DATA. VECTORS carries the number of
      // columns.
      case 2:
        FFile->Write(QStringLiteral(
                         "TABLE\r\n0,1\r\n\"EXPORT\"\r\nVECTORS\r\n0,%1\r\n\"\"\r\nTUPLES\r\n0,0\r\n\"\"\r\n"
                         "DATA\r\n0,0\r\n\"\"\r\n")
                         .arg(Columns.size()));
        break;
      case 3:
        FFile->Write(QStringLiteral("ID;PDB2PCP;N;E\r\n"));
        break;
    }
  }

  void WriteCaptions() override {
    QStringList captions;
    for (const TColumn& c : Columns) captions << c.Caption;
    // Kept because WriteFixed takes the caption lengths into account, and because with automatic
    // widths the captions cannot be laid out before EndExport.
    FCaptions = captions;
    switch (FKind) {
      case 0:
        if (!FAutoWidth) WriteFixed(captions, true);
        break;
      case 1: {
        QStringList cells;
        for (int i = 0; i < int(Columns.size()); ++i) {
          CheckEncodable(captions[i], Columns[i]);
          cells << CsvCell(captions[i], FQuoteStrings, Columns[i], true);
        }
        FFile->Write(cells.join(FDelimiter) + kCrLf);
        break;
      }
      case 2:
        // In DIF the pair -1,0 and BOT opens a row; the captions form the first one.
        FFile->Write(QStringLiteral("-1,0\r\nBOT\r\n"));
        for (int i = 0; i < int(Columns.size()); ++i) WriteDifString(captions[i], Columns[i]);
        break;
      case 3:
        // Captions take row 1 and the data then starts at row 2; without captions it starts at row
        // 1.
        ++FSylkRow;
        for (int i = 0; i < int(Columns.size()); ++i) WriteSylk(i, SylkString(captions[i], Columns[i]));
        break;
    }
  }

  void WriteRecord() override {
    switch (FKind) {
      case 0: {
        QStringList cells;
        for (const TColumn& c : Columns) {
          cells << DisplayText(c);
          CheckEncodable(cells.back(), c);
        }
        if (FAutoWidth) {
          // Widths are counted in UTF-16 units, the same measure by which WriteFixed pads.
          for (int i = 0; i < int(cells.size()); ++i) FWidths[i] = qMax(FWidths[i], int(cells[i].size()));
          FSpoolStream << cells;
          if (FSpoolStream.status() != QDataStream::Ok)
            throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(FSpool->fileName()));
        } else {
          WriteFixed(cells, false);
        }
        break;
      }
      case 1: {
        FLine.clear();
        for (int i = 0; i < int(Columns.size()); ++i) {
          const TColumn& c = Columns[i];
          const TExportValueKind kind = Kind(c);
          const QString text = DisplayText(c);
          CheckEncodable(text, c);
          if (i > 0) FLine += FDelimiter;
          // Numbers, dates and Booleans are not quoted on account of FQuoteStrings, but CsvCell
          // still quotes them when it must: 1,5 with a comma as delimiter becomes "1,5".
          FLine += CsvCell(
              text, FQuoteStrings && (kind == TExportValueKind::Text || kind == TExportValueKind::Binary), c,
              false);
        }
        FLine += kCrLf;
        FFile->Write(FLine);
        break;
      }
      case 2:
        FFile->Write(QStringLiteral("-1,0\r\nBOT\r\n"));
        for (const TColumn& c : Columns) {
          switch (Kind(c)) {
            case TExportValueKind::Float:
              // A numeric tuple holds finite numbers only: infinities and NaN go as their text.
              if (!std::isfinite(Value(c).toDouble())) {
                WriteDifString(DisplayText(c), c);
                break;
              }
              // A finite float goes on to the numeric cell. It skips FitsDouble, which would
              // refuse its exponent form although the value came from a double.
              [[fallthrough]];
            case TExportValueKind::Integer:
            case TExportValueKind::Decimal:
              // A number no double holds would lose digits in the reading program: it goes as text.
              if (Kind(c) != TExportValueKind::Float && !FitsDouble(MachineText(c))) {
                WriteDifString(MachineText(c), c);
                break;
              }
              FFile->Write(QStringLiteral("0,") + MachineText(c) + QStringLiteral("\r\nV\r\n"));
              break;
            case TExportValueKind::Boolean:
              FFile->Write(Value(c).toBool() ? QStringLiteral("0,1\r\nTRUE\r\n")
                                             : QStringLiteral("0,0\r\nFALSE\r\n"));
              break;
            // A null lands here too and is written as a string holding the null text from Formats.
            default:
              WriteDifString(DisplayText(c), c);
          }
        }
        break;
      case 3:
        ++FSylkRow;
        for (int i = 0; i < int(Columns.size()); ++i) {
          const TColumn& c = Columns[i];
          switch (Kind(c)) {
            // No record is written for a null, which leaves the cell empty.
            case TExportValueKind::Null:
              break;
            case TExportValueKind::Integer:
            case TExportValueKind::Decimal:
              // A number no double holds would lose digits in the reading program: it goes as text.
              WriteSylk(i, FitsDouble(MachineText(c)) ? MachineText(c) : SylkString(MachineText(c), c));
              break;
            case TExportValueKind::Float:
              if (std::isfinite(Value(c).toDouble())) {
                WriteSylk(i, MachineText(c));
                break;
              }
              // An infinite or NaN float passes through the Boolean case, where the test of Kind
              // sends it on to the text branch.
              [[fallthrough]];
            case TExportValueKind::Boolean:
              if (Kind(c) == TExportValueKind::Boolean) {
                WriteSylk(i, Value(c).toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
              }
              [[fallthrough]];
            default:
              WriteSylk(i, SylkString(DisplayText(c), c));
          }
        }
        break;
    }
  }

  void EndExport() override {
    switch (FKind) {
      case 0:
        if (FAutoWidth) {
          // The final width is the largest of the longest cell, the caption and the column's own
          // Width. Cells of up to 7, the caption NAME and a Width of 10 give 10.
          for (int i = 0; i < int(Columns.size()); ++i) {
            if (AllowCaptions) FWidths[i] = qMax(FWidths[i], int(FCaptions.value(i).size()));
            if (Columns[i].Width > 0) FWidths[i] = qMax(FWidths[i], Columns[i].Width);
          }
          // The output is written in order, so the captions have to go out before the spooled rows
          // are read back.
          if (AllowCaptions) WriteFixed(FCaptions, true);
          FSpoolStream.setDevice(nullptr);
          RewindSpool(FSpool.get(), FileName);
          QDataStream in(FSpool.get());
          QStringList cells;
          while (!in.atEnd()) {
            in >> cells;
            if (in.status() != QDataStream::Ok)
              throw EFileError(QStringLiteral("Cannot read file \"%1\"").arg(FSpool->fileName()));
            WriteFixed(cells, false);
          }
        }
        WriteLines(Footer);
        break;
      case 1:
        WriteLines(Footer);
        break;
      case 2:
        FFile->Write(QStringLiteral("-1,0\r\nEOD\r\n"));
        break;
      case 3:
        FFile->Write(QStringLiteral("E\r\n"));
        break;
    }
    FFile->Commit();
  }

  // Destroying the uncommitted TPendingFile and the QTemporaryFile removes both from the disk.
  // Either pointer may be null if BeginExport failed early, which reset allows.
  void Discard() override {
    FFile.reset();
    FSpool.reset();
  }

 private:
  void WriteLines(const QStringList& lines) {
    for (const QString& line : lines) {
      if (FCheckLines) CheckLine(line);
      FFile->Write(line + kCrLf);
    }
  }
  void CheckLine(const QString& line) {
    if (!Columns.empty()) CheckEncodable(line, Columns.front());
  }

  // Quotes a cell when asked to, or when it holds the delimiter, the quote character or a line
  // break. Inner quotes are doubled, so a"b becomes "a""b". A null FQuote turns quoting off, and a
  // cell that cannot do without it raises an error.
  QString CsvCell(const QString& text, bool quote, const TColumn& column, bool caption) const {
    bool needs = quote && !FQuote.isNull();
    if (!needs)
      for (QChar c : text)
        if (c == FDelimiter || (c == FQuote && !FQuote.isNull()) || c == u'\r' || c == u'\n') {
          needs = true;
          break;
        }
    if (!needs) return text;
    // Without a quote character such a cell would run into its neighbours or the next row.
    if (FQuote.isNull()) {
      // A caption belongs to no row, so its message is built here; RaiseValueError would name row
      // 0.
      const QString why =
          QStringLiteral("it holds the delimiter or a line break and no quote character is set");
      if (caption)
        throw EExportError(QStringLiteral("Cannot export the caption of field \"%1\" to \"%2\": %3")
                               .arg(column.Name, FileName, why));
      RaiseValueError(column, why);
    }
    QString q = text;
    q.replace(FQuote, QString(FQuote) + FQuote);
    return FQuote + q + FQuote;
  }

  // Lays out one line. A cell wider than its column is written whole, which moves the rest of that
  // line to the right.
  void WriteFixed(const QStringList& cells, bool captions) {
    QString line;
    for (int i = 0; i < int(Columns.size()); ++i) {
      const TColumn& c = Columns[i];
      int width = FAutoWidth ? FWidths[i] : c.Width;
      // Without a set width the field's size counts, held between 10 and 40, or the caption's
      // length if that is larger. Size 4 with the caption NAME gives 10, size 200 gives 40.
      if (width <= 0) width = qMax(int(FCaptions.value(i).size()), qMin(qMax(c.Field->Size(), 10), 40));
      const QString& text = cells.value(i);
      const int pad = qMax(0, width - int(text.size()));
      const int align = captions ? 0 : c.Align;
      if (i > 0) line += QString(qMax(0, FSpacing), u' ');
      // Centring puts an odd blank on the right: of 5 blanks, 2 go left and 3 right. The last
      // column gets no padding when it is left-aligned, as nothing follows that would need it.
      if (align == 1)
        line += QString(pad, u' ') + text;
      else if (align == 2)
        line += QString(pad / 2, u' ') + text + QString(pad - pad / 2, u' ');
      else
        line += text + (i + 1 < int(Columns.size()) ? QString(pad, u' ') : QString());
    }
    FFile->Write(line + kCrLf);
  }

  void WriteDifString(const QString& text, const TColumn& column) {
    if (text.contains(u'\n') || text.contains(u'\r'))
      RaiseValueError(column, QStringLiteral("DIF holds no line breaks"));
    CheckEncodable(text, column);
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    FFile->Write(QStringLiteral("1,0\r\n\"") + q + QStringLiteral("\"\r\n"));
  }

  // Semicolons separate the parts of a SYLK record, so one inside the text is doubled: a;b becomes
  // "a;;b".
  QString SylkString(const QString& text, const TColumn& column) {
    if (text.contains(u'\n') || text.contains(u'\r'))
      RaiseValueError(column, QStringLiteral("SYLK holds no line breaks"));
    CheckEncodable(text, column);
    QString q = text;
    q.replace(u';', QStringLiteral(";;"));
    return u'"' + q + u'"';
  }

  // SYLK counts from 1. The caller has already raised FSylkRow for this row, while column comes in
  // counted from 0, so the first cell starts with C;Y1;X1;K.
  void WriteSylk(int column, const QString& value) {
    FFile->Write(QStringLiteral("C;Y%1;X%2;K").arg(FSylkRow).arg(column + 1) + value + kCrLf);
  }

  int FKind;
  bool FAutoWidth;
  int FSpacing;
  QChar FDelimiter;
  QChar FQuote;
  bool FQuoteStrings;
  bool FCheckLines = true;
  std::unique_ptr<TPendingFile> FFile;
  std::unique_ptr<QTemporaryFile> FSpool;
  QDataStream FSpoolStream;
  std::vector<int> FWidths;
  // Stays empty when captions are off, so their length then adds nothing to a width.
  QStringList FCaptions;
  QString FLine;
  int FSylkRow = 0;
};

// ---------------------------------------------------------------------------------------------------
// LaTeX

QString LaTeXEscape(const QString& text) {
  // Building a new string keeps the added backslashes and braces from being escaped in turn. The
  // empty braces after a command such as \textless end its name, so a letter that follows is not
  // read as part of it and a blank is not swallowed.
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\textbackslash{}");
        break;
      case '&':
      case '%':
      case '$':
      case '#':
      case '_':
      case '{':
      case '}':
        out += u'\\';
        out += c;
        break;
      case '~':
        out += QStringLiteral("\\textasciitilde{}");
        break;
      case '^':
        out += QStringLiteral("\\textasciicircum{}");
        break;
      case '<':
        out += QStringLiteral("\\textless{}");
        break;
      case '>':
        out += QStringLiteral("\\textgreater{}");
        break;
      case '\r':
        // A lone CR is a line break of its own convention: dropped, it would join two words.
        if (i + 1 >= text.size() || text[i + 1] != u'\n') out += QStringLiteral("\\newline{}");
        break;
      // For a CR LF pair the CR adds nothing and this branch gives the single break.
      case '\n':
        out += QStringLiteral("\\newline{}");
        break;
      default:
        if (c.unicode() < 0x20)
          out += u' ';
        else
          out += c;
    }
  }
  return out;
}

// Writes a complete document around one longtable, a table type that can run over several pages.
// Header and footer lines become paragraphs before and after it.
class TLaTeXExporter : public TCustomExporter {
 protected:
  void BeginExport() override {
    FFile = std::make_unique<TPendingFile>(FileName);
    FFile->Write(QStringLiteral(
        "\\documentclass{article}\r\n\\usepackage[utf8]{inputenc}\r\n\\usepackage{longtable}\r\n"
        "\\begin{document}\r\n"));
    for (const QString& line : Header) FFile->Write(LaTeXEscape(line) + QStringLiteral("\\par\r\n"));
    // One letter per column, r for numbers and l for the rest. Splitting at the empty string
    // yields the single letters, so lrl becomes l|r|l and gets its outer bars from the text around
    // it.
    QString spec;
    for (const TColumn& c : Columns) spec += c.Numeric ? u'r' : u'l';
    FFile->Write(QStringLiteral("\\begin{longtable}{|") +
                 spec.split(QString(), Qt::SkipEmptyParts).join(u'|') + QStringLiteral("|}\r\n\\hline\r\n"));
  }
  void WriteCaptions() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << QStringLiteral("\\textbf{") + LaTeXEscape(c.Caption) + u'}';
    FFile->Write(cells.join(QStringLiteral(" & ")) + QStringLiteral(" \\\\\r\n\\hline\r\n"));
  }
  void WriteRecord() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << LaTeXEscape(DisplayText(c));
    // The row follows the last one's "\\", which takes a "*" or a "[...]" after it (blanks
    // skipped) as its own: the star would vanish from the value and a bracket fail the document.
    if (!cells.isEmpty()) {
      // The empty group prints nothing but stands between the row end and the star or bracket.
      // trimmed serves the test alone; the cell keeps its blanks.
      const QString first = cells.front().trimmed();
      if (first.startsWith(u'*') || first.startsWith(u'[')) cells.front().prepend(QStringLiteral("{}"));
    }
    FFile->Write(cells.join(QStringLiteral(" & ")) + QStringLiteral(" \\\\\r\n"));
  }
  void EndExport() override {
    FFile->Write(QStringLiteral("\\hline\r\n\\end{longtable}\r\n"));
    for (const QString& line : Footer) FFile->Write(LaTeXEscape(line) + QStringLiteral("\\par\r\n"));
    FFile->Write(QStringLiteral("\\end{document}\r\n"));
    FFile->Commit();
  }
  void Discard() override { FFile.reset(); }

 private:
  std::unique_ptr<TPendingFile> FFile;
};

// ---------------------------------------------------------------------------------------------------
// JSON

QString JsonString(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
          out += c;
    }
  }
  out += u'"';
  return out;
}

// Names made unique among themselves ("A", "A_2", ...).
QStringList UniqueNames(QStringList names) {
  // Compares each name with the finished ones before it, ignoring case. A, A, a becomes A, A_2,
  // a_3, since a_2 clashes with A_2. The number is put on the base name, so failed tries do not
  // pile up in it.
  for (int i = 0; i < names.size(); ++i) {
    const QString base = names[i];
    for (int n = 2; names.mid(0, i).contains(names[i], Qt::CaseInsensitive); ++n)
      names[i] = base + u'_' + QString::number(n);
  }
  return names;
}

// Writes an array with one object per row, keyed by the captions even when AllowCaptions is off.
// Values use MachineText, so they do not change with the user's display formats.
class TJSONExporter : public TCustomExporter {
 public:
  bool AcceptsEncoding() const override { return true; }

 protected:
  void BeginExport() override {
    FFile = std::make_unique<TPendingFile>(FileName, CodePage());
    QStringList names;
    for (const TColumn& c : Columns) names << c.Caption;
    // The keys repeat in each row, so they are escaped and given their colon once. Readers
    // commonly keep one value per key, and two columns with the same caption would otherwise lose
    // one.
    FKeys.clear();
    for (const QString& n : UniqueNames(names)) FKeys << JsonString(n) + QStringLiteral(": ");
    FFile->Write(QStringLiteral("["));
  }
  void WriteRecord() override {
    // The comma goes before each object but the first, because it is not known here whether
    // another row follows.
    QString line = FRows++ ? QStringLiteral(",\r\n  {") : QStringLiteral("\r\n  {");
    for (int i = 0; i < int(Columns.size()); ++i) {
      const TColumn& c = Columns[i];
      if (i) line += QStringLiteral(", ");
      line += FKeys[i];
      switch (Kind(c)) {
        case TExportValueKind::Null:
          line += QStringLiteral("null");
          break;
        case TExportValueKind::Boolean:
        case TExportValueKind::Integer:
        case TExportValueKind::Decimal:
          // Decimals go out as bare numbers with all their digits; a reader that turns them into
          // doubles may round them.
          line += MachineText(c);
          break;
        case TExportValueKind::Float:
          // JSON has no number for NaN or an infinity, so these become strings.
          line += std::isfinite(Value(c).toDouble()) ? MachineText(c) : JsonString(MachineText(c));
          break;
        default: {
          const QString text = MachineText(c);
          CheckEncodable(text, c);
          line += JsonString(text);
        }
      }
    }
    FFile->Write(line + u'}');
  }
  void EndExport() override {
    FFile->Write(FRows ? QStringLiteral("\r\n]\r\n") : QStringLiteral("]\r\n"));
    FFile->Commit();
  }
  void Discard() override { FFile.reset(); }

 private:
  std::unique_ptr<TPendingFile> FFile;
  QStringList FKeys;
  int FRows = 0;
};

// ---------------------------------------------------------------------------------------------------
// DBF (dBase III): character, numeric, logical and date fields. Field widths follow the longest
// value, so the rows are spooled first.

class TDBFExporter : public TCustomExporter {
 protected:
  // What a column will be in the file. The field class gives the first guess; WriteRecord may then
  // change Type to C, where it stays, and raise Decimals. Length is in bytes and is settled in
  // EndExport.
  struct TDbfField {
    char Type = 'C';
    int Length = 1;
    int Decimals = 0;
  };

  void BeginExport() override {
    FSpool = std::make_unique<QTemporaryFile>(AsideFileName(FileName, QStringLiteral("rows")) +
                                              QStringLiteral("XXXXXX"));
    if (!FSpool->open()) throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
    FOut.setDevice(FSpool.get());
    FFields.assign(Columns.size(), TDbfField());
    for (size_t i = 0; i < Columns.size(); ++i) {
      const TField* f = Columns[i].Field;
      TDbfField& d = FFields[i];
      if (f->InheritsFrom(TBooleanField::StaticClass()))
        d = {'L', 1, 0};
      else if (f->InheritsFrom(TDateField::StaticClass()))
        d = {'D', 8, 0};
      else if (f->InheritsFrom(TNumericField::StaticClass()))
        d = {'N', 1, 0};
      else
        d = {'C', 1, 0};
    }
  }

  void WriteRecord() override {
    QStringList cells;
    for (size_t i = 0; i < Columns.size(); ++i) {
      const TColumn& c = Columns[i];
      TDbfField& d = FFields[i];
      const TExportValueKind kind = Kind(c);
      QString text;
      if (kind == TExportValueKind::Null) {
        // A null is spooled as an empty text, ends as blanks in the file and leaves the column's
        // type alone.
        cells << QString();
        continue;
      }
      switch (d.Type) {
        // The spool holds the machine text; a value that is no Boolean (or no date) turns the
        // column into text, which keeps it as it is, where the logical or date field would have
        // turned it into T or into blanks.
        case 'L':
          if (kind == TExportValueKind::Boolean ||
              (kind == TExportValueKind::Integer && (MachineText(c) == u"0" || MachineText(c) == u"1"))) {
            // The full word is spooled so that it can stay if a later row turns the column into
            // text; FieldCell shortens it to T or F.
            text = Value(c).toBool() ? QStringLiteral("true") : QStringLiteral("false");
          } else {
            d.Type = 'C';
            text = MachineText(c);
          }
          break;
        case 'D': {
          // A date-time passes as a date when its time is midnight; with another time the column
          // becomes text and keeps the time. The years 1 to 9999 fit the field's four year digits.
          const QDate date =
              kind == TExportValueKind::Date ? Value(c).toDate()
              : kind == TExportValueKind::DateTime && Value(c).toDateTime().time() == QTime(0, 0)
                  ? Value(c).toDateTime().date()
                  : QDate();
          if (date.isValid() && date.year() >= 1 && date.year() <= 9999) {
            text = date.toString(QStringLiteral("yyyy-MM-dd"));
          } else {
            d.Type = 'C';
            text = MachineText(c);
          }
          break;
        }
        case 'N':
          text = MachineText(c);
          if (!IsPlainNumber(text)) {
            // A value that is no plain number turns the column into text.
            d.Type = 'C';
            break;
          }
          {
            const qsizetype point = text.indexOf(u'.');
            // The column takes the decimals of its most precise value: after 1.5 and 2.125 it has
            // 3.
            if (point >= 0) d.Decimals = qMax(d.Decimals, int(text.size() - point - 1));
          }
          break;
        default:
          text = MachineText(c);
      }
      // Counts characters while the row is still known. EndExport checks again in UTF-8 bytes,
      // which can be more.
      if (text.size() > 254) RaiseValueError(c, QStringLiteral("a DBF field holds at most 254 characters"));
      cells << text;
    }
    FOut << cells;
    if (FOut.status() != QDataStream::Ok)
      throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(FileName));
    ++FCount;
  }

  // The text of a spooled cell as its field holds it.
  static QString FieldCell(const TDbfField& d, const QString& text) {
    // An empty text stands for null and stays empty in each type. Otherwise a null number would
    // gain a point and zeros, and a null logical would read F.
    if (text.isEmpty()) return text;
    switch (d.Type) {
      case 'N':
        return NumericCell(text, d.Decimals);
      case 'L':
        return text == u"true" ? QStringLiteral("T") : QStringLiteral("F");
      case 'D':
        return QString(text).remove(u'-');
      default:
        return text;
    }
  }

  // The text of a numeric cell with the column's decimals.
  static QString NumericCell(const QString& text, int decimals) {
    // With 2 decimals 7 becomes 7.00 and 1.5 becomes 1.50. decimals is the largest count in the
    // column, so nothing has to be cut.
    QString t = text;
    qsizetype point = t.indexOf(u'.');
    if (decimals > 0) {
      if (point < 0) {
        t += u'.';
        point = t.size() - 1;
      }
      while (t.size() - point - 1 < decimals) t += u'0';
    }
    return t;
  }

  void EndExport() override {
    // Widths from the spooled rows.
    FOut.setDevice(nullptr);
    // The first pass measures and the second writes. Measuring has to wait for the last row, since
    // a late value can change a column's type or add decimals and so lengthen earlier cells.
    RewindSpool(FSpool.get(), FileName);
    {
      QDataStream in(FSpool.get());
      QStringList cells;
      for (int r = 0; r < FCount; ++r) {
        in >> cells;
        for (size_t i = 0; i < FFields.size(); ++i) {
          TDbfField& d = FFields[i];
          d.Length = qMax(d.Length, int(FieldCell(d, cells.value(int(i))).toUtf8().size()));
        }
      }
      if (in.status() != QDataStream::Ok)
        throw EFileError(QStringLiteral("Cannot read file \"%1\"").arg(FileName));
    }
    for (size_t i = 0; i < FFields.size(); ++i) {
      TDbfField& d = FFields[i];
      if (d.Type == 'N') {
        // Leaves room for a zero and the point: 2 decimals need at least 4 places, as in 0.00.
        d.Length = qMax(d.Length, d.Decimals + 2);
        if (d.Length > 254) RaiseValueError(Columns[i], QStringLiteral("the number is too long for DBF"));
      } else if (d.Type != 'C') {
        d.Decimals = 0;
      }
      if (d.Length > 254)
        RaiseValueError(Columns[i], QStringLiteral("a DBF field holds at most 254 characters"));
    }
    // A local object, so its destructor removes the temporary file if a later step throws; Discard
    // has just the spool to drop.
    TPendingFile file(FileName);
    QByteArray header(32, '\0');
    const QDate today = QDate::currentDate();
    header[0] = 0x03;
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    const quint32 count = quint32(FCount);
    // Numbers are stored low byte first: 300 rows give the bytes 2C 01 00 00.
    for (int b = 0; b < 4; ++b) header[4 + b] = char((count >> (8 * b)) & 0xFF);
    // 32 bytes for the header, 32 per field and 1 for the closing byte: 3 fields give 129. Readers
    // find the first record by this number.
    const quint16 headerSize = quint16(32 + 32 * FFields.size() + 1);
    // Starts at 1 for the deletion mark in front of each record. The sum has to fit the two bytes
    // kept for it in the header.
    int recordSize = 1;
    for (const TDbfField& d : FFields) recordSize += d.Length;
    if (recordSize > 65535)
      throw EExportError(QStringLiteral("The rows are too long for a DBF file \"%1\"").arg(FileName));
    header[8] = char(headerSize & 0xFF);
    header[9] = char(headerSize >> 8);
    header[10] = char(recordSize & 0xFF);
    header[11] = char(recordSize >> 8);
    header[29] = 0x00;
    file.WriteBytes(header);
    QStringList names;
    for (const TColumn& c : Columns) {
      QString n;
      for (QChar ch : c.Name.toUpper())
        n += (ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'_')) ? ch : QChar(u'_');
      names << n.left(10);
    }
    // DBF names are at most ten characters: shortened names are kept apart by a number.
    for (int i = 0; i < names.size(); ++i)
      for (int n = 2; names.mid(0, i).contains(names[i]); ++n) {
        // The number replaces the end of the name so that ten characters still suffice:
        // CUSTOMER_NAME and CUSTOMER_NO both shorten to CUSTOMER_N, and the second becomes
        // CUSTOMER_2.
        const QString suffix = QString::number(n);
        names[i] = names[i].left(10 - suffix.size()) + suffix;
      }
    for (size_t i = 0; i < FFields.size(); ++i) {
      QByteArray desc(32, '\0');
      const QByteArray name = names[int(i)].toLatin1();
      // At most ten of the eleven name bytes are filled, so a zero byte remains to end the name.
      for (int b = 0; b < name.size(); ++b) desc[b] = name[b];
      desc[11] = FFields[i].Type;
      desc[16] = char(FFields[i].Length);
      desc[17] = char(FFields[i].Type == 'N' ? FFields[i].Decimals : 0);
      file.WriteBytes(desc);
    }
    // Closes the field list; this is the extra 1 in headerSize.
    file.WriteBytes(QByteArray(1, '\r'));
    RewindSpool(FSpool.get(), FileName);
    QDataStream in(FSpool.get());
    QStringList cells;
    QByteArray record;
    for (int r = 0; r < FCount; ++r) {
      in >> cells;
      // A blank as deletion mark means that the record is in use.
      record = QByteArray(1, ' ');
      for (size_t i = 0; i < FFields.size(); ++i) {
        const TDbfField& d = FFields[i];
        QByteArray cell = FieldCell(d, cells.value(int(i))).toUtf8();
        // Numbers go to the right, other types to the left. The padding works on encoded bytes, as
        // the lengths were measured, so records keep the same size even with characters of several
        // bytes.
        if (d.Type == 'N')
          cell = cell.rightJustified(d.Length, ' ');
        else
          cell = cell.leftJustified(d.Length, ' ');
        record += cell;
      }
      file.WriteBytes(record);
    }
    // A QDataStream stays in its error state, so one test after the loop covers the reads. It
    // comes before Commit, so a damaged spool leaves the target as it was.
    if (in.status() != QDataStream::Ok)
      throw EFileError(QStringLiteral("Cannot read file \"%1\"").arg(FileName));
    file.WriteBytes(QByteArray(1, '\x1A'));
    file.Commit();
    FSpool.reset();
  }

  void Discard() override { FSpool.reset(); }

 private:
  std::unique_ptr<QTemporaryFile> FSpool;
  QDataStream FOut;
  std::vector<TDbfField> FFields;
  int FCount = 0;
};

}  // namespace

// kind takes the numbers of FKind: 0 fixed-width, 1 delimited, 2 DIF, 3 SYLK. The width and
// spacing settings matter for 0, the delimiter and quote settings for 1.
std::unique_ptr<TCustomExporter> CreateTextExporter(int kind, bool autoCalcWidth, int columnSpacing,
                                                    QChar delimiter, QChar quote, bool quoteStrings) {
  return std::make_unique<TTextExporter>(kind, autoCalcWidth, columnSpacing, delimiter, quote, quoteStrings);
}
std::unique_ptr<TCustomExporter> CreateLaTeXExporter() {
  return std::make_unique<TLaTeXExporter>();
}
std::unique_ptr<TCustomExporter> CreateJSONExporter() {
  return std::make_unique<TJSONExporter>();
}
std::unique_ptr<TCustomExporter> CreateDBFExporter() {
  return std::make_unique<TDBFExporter>();
}
