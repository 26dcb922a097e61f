// The Excel 97-2003 reader: the workbook stream out of its compound document, then the BIFF8
// records of the workbook globals (sheets, shared strings, formats, the date system) and of the
// sheet read.

#include "uImport3Readers.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Raised for content that breaks the format. Being noreturn, it lets callers use what they have
// just tested without a return or else after the call.
[[noreturn]] void Damaged(const QString& fileName, const QString& what) {
  throw EFileError(QStringLiteral("\"%1\" is not a readable Excel 97-2003 workbook: %2").arg(fileName, what));
}

// Reads two bytes at any alignment without a bounds check. The caller must have made sure that
// they exist, by a size test or through Sector or Take.
quint16 U16(const char* p) {
  return qFromLittleEndian<quint16>(p);
}
quint32 U32(const char* p) {
  return qFromLittleEndian<quint32>(p);
}

// --- The compound document (OLE2 structured storage): only what reading one stream needs.

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Larger numbers are markers (free sector, end of chain, table sectors) and have no place in the
// file.
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;

// Holds the whole file in memory. The constructor reads the header, the allocation tables and the
// directory, and raises on the first thing that does not fit; after that, Stream only follows
// chains through those tables.
class TCompoundFile {
 public:
  TCompoundFile(const QString& fileName, QByteArray bytes) : FName(fileName), FBytes(std::move(bytes)) {
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // The 512 bytes are the complete header. Once they are known to exist, the fixed offsets below
    // need no further tests: the last one read, 0x4C + 4 * 108, ends exactly at byte 512.
    if (FBytes.size() < 512 || std::memcmp(FBytes.constData(), kSignature, 8) != 0)
      Damaged(FName, QStringLiteral("no compound document"));
    const char* h = FBytes.constData();
    // The sizes are stored as powers of two: 9 gives sectors of 512 bytes, 12 gives 4096. The mini
    // sector shift must be 6, because MiniChain works with a fixed 64 bytes.
    const quint16 sectorShift = U16(h + 0x1E);
    const quint16 miniShift = U16(h + 0x20);
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
      Damaged(FName, QStringLiteral("unknown sector size"));
    FSectorSize = 1u << sectorShift;
    FMiniCutoff = U32(h + 0x38);
    const quint32 fatSectors = U32(h + 0x2C);
    const quint32 firstDir = U32(h + 0x30);
    const quint32 firstMiniFat = U32(h + 0x3C);
    const quint32 miniFatSectors = U32(h + 0x40);
    quint32 difatSector = U32(h + 0x44);
    const quint32 difatSectors = U32(h + 0x48);
    // A table cannot have more sectors than the file itself, so a wild count stops here before the
    // list below is filled by it.
    if (qint64(fatSectors) > SectorCount()) Damaged(FName, QStringLiteral("the file is cut short"));

    // The sectors of the allocation table: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(h + 0x4C + 4 * i));
    // Each DIFAT sector holds table sector numbers and, in its last four bytes, the number of the
    // next DIFAT sector. With 512 bytes that makes 127 numbers and one link. The fatSectors test
    // ends the loops early, so unused entries at the end are not taken.
    for (quint32 n = 0; n < difatSectors && fatList.size() < fatSectors; ++n) {
      const char* s = Sector(difatSector);
      const quint32 perSector = FSectorSize / 4 - 1;
      for (quint32 i = 0; i < perSector && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(s + 4 * i));
      difatSector = U32(s + 4 * perSector);
    }
    if (fatList.size() < fatSectors) Damaged(FName, QStringLiteral("the allocation table is incomplete"));
    // Joins the table sectors in list order, so that FFat[n] is the sector that follows sector n.
    // Another order would link the wrong sectors in each chain.
    for (quint32 sector : fatList) {
      const char* s = Sector(sector);
      for (quint32 i = 0; i < FSectorSize / 4; ++i) FFat.push_back(U32(s + 4 * i));
    }
    const QByteArray dir = Chain(firstDir, FFat);
    const QByteArray miniFatBytes = miniFatSectors ? Chain(firstMiniFat, FFat) : QByteArray();
    for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
      FMiniFat.push_back(U32(miniFatBytes.constData() + i));
    // Directory entries are 128 bytes each; a remainder shorter than that is ignored.
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
      const char* e = dir.constData() + at;
      TEntry entry;
      // The stored length counts bytes and includes the closing zero character. "Workbook" has 18,
      // so the loop takes i = 0 to 14, which is eight characters. The cap of 64 keeps a wrong
      // length inside the name field, and a length of 0 gives an empty name.
      const int nameBytes = qMin<int>(U16(e + 64), 64);
      for (int i = 0; i + 1 < nameBytes - 1; i += 2) entry.Name += QChar(U16(e + i));
      entry.Type = quint8(e[66]);
      entry.Start = U32(e + 116);
      entry.Size = U32(e + 120);
      FEntries.push_back(entry);
    }
    // Stream relies on the root being the first entry, since the root's Start leads to the mini
    // stream.
    if (FEntries.empty() || FEntries.front().Type != 5) Damaged(FName, QStringLiteral("no root storage"));
  }

  bool HasStream(const QString& name) const { return Find(name) != nullptr; }

  // Returns exactly the number of bytes the directory states. Chains yield whole sectors, so the
  // surplus is cut off: a stream of 5000 bytes in 512-byte sectors comes as 5120 and loses the
  // last 120. Fewer bytes than stated raise an error.
  QByteArray Stream(const QString& name) {
    const TEntry* entry = Find(name);
    if (!entry) Damaged(FName, QStringLiteral("no %1 stream").arg(name));
    QByteArray bytes;
    // Streams below the cutoff live in 64-byte pieces inside the mini stream, which is itself an
    // ordinary chain. It is fetched at the first small stream and must be there before MiniChain,
    // which copies from it.
    if (entry->Size < FMiniCutoff) {
      if (FMiniStream.isNull()) FMiniStream = Chain(FEntries.front().Start, FFat);
      bytes = MiniChain(entry->Start, entry->Size);
    } else {
      bytes = Chain(entry->Start, FFat);
    }
    if (quint32(bytes.size()) < entry->Size)
      Damaged(FName, QStringLiteral("the %1 stream is cut short").arg(name));
    bytes.truncate(entry->Size);
    return bytes;
  }

 private:
  struct TEntry {
    QString Name;
    quint8 Type = 0;
    quint32 Start = kEndOfChain;
    quint32 Size = 0;
  };

  // An upper bound, not the exact count: a file of 10240 bytes with 512-byte sectors holds 19
  // after the header, and this gives 20. The spare one allows for a partial sector at the end.
  qint64 SectorCount() const { return (FBytes.size() - 512) / qint64(FSectorSize) + 1; }

  // The header occupies the place of one sector, so sector 0 starts at one sector size and sector
  // n at (n + 1) times that. The offset is computed in 64 bits because a large sector number would
  // overflow 32. The pointer leads into FBytes and gives access to one sector.
  const char* Sector(quint32 sector) const {
    const qint64 offset = (qint64(sector) + 1) * FSectorSize;
    if (sector > kMaxRegularSector || offset + FSectorSize > FBytes.size())
      Damaged(FName, QStringLiteral("the file is cut short"));
    return FBytes.constData() + offset;
  }

  // A chain visits each sector once: one that comes back to a sector it passed would repeat
  // earlier bytes as if they were the stream's (and, unbounded, grow without end).
  QByteArray Chain(quint32 start, const std::vector<quint32>& fat) const {
    QByteArray bytes;
    std::vector<bool> visited(fat.size());
    for (quint32 sector = start; sector != kEndOfChain; sector = fat[sector]) {
      // The range test comes first because it guards the index into visited. It also catches the
      // free and table markers, which are larger than any table index. A start of kEndOfChain
      // gives an empty result.
      if (sector >= fat.size() || visited[sector]) Damaged(FName, QStringLiteral("a broken sector chain"));
      visited[sector] = true;
      bytes.append(Sector(sector), FSectorSize);
    }
    return bytes;
  }

  // Like Chain, but over FMiniFat and FMiniStream, where sector n starts at n * 64 with no header
  // in front. It stops once size bytes are covered: 100 bytes take two sectors, 128 bytes. A chain
  // that ends earlier returns less, which Stream detects.
  QByteArray MiniChain(quint32 start, quint32 size) const {
    QByteArray bytes;
    std::vector<bool> visited(FMiniFat.size());
    for (quint32 sector = start; sector != kEndOfChain && quint32(bytes.size()) < size;
         sector = FMiniFat[sector]) {
      const qint64 offset = qint64(sector) * 64;
      if (sector >= FMiniFat.size() || visited[sector] || offset + 64 > FMiniStream.size())
        Damaged(FName, QStringLiteral("a broken sector chain"));
      visited[sector] = true;
      bytes.append(FMiniStream.constData() + offset, 64);
    }
    return bytes;
  }

  // Only entries of type 2 are streams, so a storage of the same name does not match. The search
  // runs over the flat directory and takes the first hit, whichever storage it belongs to.
  // FEntries does not change after construction, so the pointer stays valid.
  const TEntry* Find(const QString& name) const {
    for (const TEntry& entry : FEntries)
      if (entry.Type == 2 && entry.Name.compare(name, Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
  }

  QString FName;
  QByteArray FBytes;
  quint32 FSectorSize = 512;
  quint32 FMiniCutoff = 4096;
  // Both tables are indexed by sector number and hold the number of the next sector in the chain.
  std::vector<quint32> FFat, FMiniFat;
  std::vector<TEntry> FEntries;
  QByteArray FMiniStream;
};

// --- BIFF8 records

enum : quint16 {
  rFormula = 0x0006,
  rEOF = 0x000A,
  rDateMode = 0x0022,
  rFilePass = 0x002F,
  rContinue = 0x003C,
  rBoundSheet = 0x0085,
  rMulRK = 0x00BD,
  rMulBlank = 0x00BE,
  rXF = 0x00E0,
  rSST = 0x00FC,
  rLabelSST = 0x00FD,
  rBlank = 0x0201,
  rNumber = 0x0203,
  rLabel = 0x0204,
  rBoolErr = 0x0205,
  rString = 0x0207,
  rRK = 0x027E,
  rFormat = 0x041E,
  rBOF = 0x0809,
};

// After a successful TRecordReader::Next there is at least one segment, possibly empty, so
// Segments.front() can be used without a test.
struct TRecord {
  quint16 Id = 0;
  // The record's data followed by the data of its CONTINUE records, each a segment of its own
  // (a text split across them starts each continuation with a flags byte of its own).
  std::vector<QByteArray> Segments;
};

// Steps through the records of the workbook stream from a given offset. It keeps a reference to
// the stream, so the byte array must outlive the reader and stay unchanged; TXlsBook::Stream
// serves for that.
class TRecordReader {
 public:
  TRecordReader(const QString& fileName, const QByteArray& stream, qint64 offset)
      : FName(fileName), FStream(stream), FPos(offset) {
    if (offset < 0 || offset > stream.size())
      Damaged(FName, QStringLiteral("a sheet lies outside the workbook"));
  }
  // Returns false only when the position is exactly at the end; a header or data running past the
  // end raises an error. CONTINUE records are gathered here, so callers see them only as further
  // segments of the record before.
  bool Next(TRecord& record) {
    if (FPos >= FStream.size()) return false;
    record.Segments.clear();
    record.Id = ReadHeader(record);
    while (FPos + 4 <= FStream.size() && U16(FStream.constData() + FPos) == rContinue) {
      TRecord continuation;
      ReadHeader(continuation);
      record.Segments.push_back(continuation.Segments.front());
    }
    return true;
  }

 private:
  // A record is a two-byte id, a two-byte length and that many bytes of data. The length is tested
  // before the copy, because mid would silently return a shorter piece.
  quint16 ReadHeader(TRecord& record) {
    if (FPos + 4 > FStream.size()) Damaged(FName, QStringLiteral("the workbook stream is cut short"));
    const quint16 id = U16(FStream.constData() + FPos);
    const quint16 length = U16(FStream.constData() + FPos + 2);
    if (FPos + 4 + length > FStream.size())
      Damaged(FName, QStringLiteral("the workbook stream is cut short"));
    record.Segments.push_back(FStream.mid(FPos + 4, length));
    FPos += 4 + length;
    return id;
  }
  QString FName;
  const QByteArray& FStream;
  qint64 FPos;
};

// Reads a record's data across its segments.
class TRecordCursor {
 public:
  // Keeps a reference to the record, so a cursor must not be used after the reader has filled that
  // record anew. Both read loops therefore make a fresh cursor for each record.
  TRecordCursor(const QString& fileName, const TRecord& record) : FName(fileName), FRecord(record) {}
  // Moves over used-up and empty segments, then demands n bytes in the one segment reached; a
  // value split across two segments is refused. It does not read the flags byte that starts a
  // continued text, which is why Characters changes segments itself.
  void Need(qsizetype n) {
    while (FSegment < FRecord.Segments.size() && FPos == FRecord.Segments[FSegment].size()) {
      ++FSegment;
      FPos = 0;
    }
    if (FSegment >= FRecord.Segments.size() || FPos + n > FRecord.Segments[FSegment].size())
      Damaged(FName, QStringLiteral("record 0x%1 is cut short").arg(FRecord.Id, 4, 16, QLatin1Char('0')));
  }
  const char* Take(qsizetype n) {
    Need(n);
    const char* p = FRecord.Segments[FSegment].constData() + FPos;
    FPos += n;
    return p;
  }
  quint8 U8() { return quint8(*Take(1)); }
  quint16 U16v() { return U16(Take(2)); }
  quint32 U32v() { return U32(Take(4)); }
  double Double() { return qFromLittleEndian<double>(Take(8)); }
  // Unlike Take, this may cross segment borders, which formatting data behind a long text can do.
  // Need(1) moves to the next segment with data or raises when none is left.
  void Skip(qint64 n) {
    while (n > 0) {
      Need(1);
      const qsizetype step = qMin<qint64>(n, FRecord.Segments[FSegment].size() - FPos);
      FPos += step;
      n -= step;
    }
  }
  // A text of count characters whose flags byte has been read; a continuation segment begins with
  // a flags byte of its own.
  QString Characters(quint32 count, bool highByte) {
    QString text;
    text.reserve(qsizetype(count));
    while (count > 0) {
      // This must happen before Take is called: Need would also move on to the next segment, but
      // would then deliver the flags byte as the first character.
      if (FPos == FRecord.Segments[FSegment].size()) {
        if (FSegment + 1 >= FRecord.Segments.size()) Take(1);  // raises: cut short
        ++FSegment;
        FPos = 0;
        // The width can change in the middle of a text: one part may hold one byte per character
        // and the next part two.
        highByte = (U8() & 0x01) != 0;
      }
      const qsizetype left = FRecord.Segments[FSegment].size() - FPos;
      // Takes as many characters as the segment holds. With 10 two-byte characters wanted and 12
      // bytes left, 6 are read here and 4 after the next flags byte.
      const quint32 here = quint32(qMin<qint64>(count, highByte ? left / 2 : left));
      // Happens when a single byte is left for a two-byte character, or when a continuation has
      // nothing behind its flags. Without the test the loop would make no progress.
      if (here == 0) Damaged(FName, QStringLiteral("a text is cut short"));
      const char* p = Take(qsizetype(here) * (highByte ? 2 : 1));
      for (quint32 i = 0; i < here; ++i) text += highByte ? QChar(U16(p + 2 * i)) : QChar(quint8(p[i]));
      count -= here;
    }
    return text;
  }
  // XLUnicodeRichExtendedString (shared strings) or, with rich false, XLUnicodeString.
  QString Text(bool sixteenBitCount, bool rich) {
    // The sizes of the formatting runs and of the extension stand before the characters, their
    // data behind them. Skipping that data (2 runs and 10 extension bytes make 18) puts the cursor
    // at the next text, on which the shared string loop depends.
    const quint32 count = sixteenBitCount ? U16v() : U8();
    const quint8 flags = U8();
    quint32 runs = 0, extSize = 0;
    if (rich && (flags & 0x08)) runs = U16v();
    if (rich && (flags & 0x04)) extSize = U32v();
    QString text = Characters(count, (flags & 0x01) != 0);
    Skip(qint64(runs) * 4 + extSize);
    return text;
  }

 private:
  QString FName;
  const TRecord& FRecord;
  size_t FSegment = 0;
  qsizetype FPos = 0;
};

// Error cells are imported as the text the spreadsheet shows; an unlisted code becomes "#ERROR!"
// and does not stop the read.
QString ErrorText(quint8 code) {
  switch (code) {
    case 0x00:
      return QStringLiteral("#NULL!");
    case 0x07:
      return QStringLiteral("#DIV/0!");
    case 0x0F:
      return QStringLiteral("#VALUE!");
    case 0x17:
      return QStringLiteral("#REF!");
    case 0x1D:
      return QStringLiteral("#NAME?");
    case 0x24:
      return QStringLiteral("#NUM!");
    case 0x2A:
      return QStringLiteral("#N/A");
    default:
      return QStringLiteral("#ERROR!");
  }
}

// Counts in base 26 without a zero digit, hence the c - 1 in both places. Column 27 starts with c
// = 28: 27 % 26 gives B, then c = 1 gives A, so the result is "AB".
QString ColumnLettersOf(int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

// -1 for a text that is no column reference.
int ColumnIndexOf(const QString& letters) {
  // Three letters at most keep the sum far from overflowing. The result may still lie beyond the
  // sheet's columns; ValueOf then simply finds no cell.
  if (letters.isEmpty() || letters.size() > 3) return -1;
  int column = 0;
  for (const QChar c : letters) {
    const QChar u = c.toUpper();
    if (u < u'A' || u > u'Z') return -1;
    column = column * 26 + (u.unicode() - u'A' + 1);
  }
  return column - 1;
}

}  // namespace

// Whole numbers are written as plain digits, so that they do not get an exponent. The limit is 2
// to the power 53: below it a double holds each integer exactly and the cast to qint64 cannot
// overflow. Other values get the shortest text that reads back as the same double.
QString ImportNumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
    return QString::number(qint64(value));
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Filled in two steps: LoadBook sets what belongs to the whole workbook, OpenSource adds the rows
// of the chosen sheet.
struct TXlsBook {
  struct TSheet {
    QString Name;
    quint32 Offset = 0;
  };
  QByteArray Stream;
  std::vector<TSheet> Sheets;
  QStringList SharedStrings;
  // Indexed by the format index a cell carries; the value is the key into Formats. The order of
  // the XF records is therefore essential.
  std::vector<quint16> XfFormats;
  std::map<int, QString> Formats;
  bool Date1904 = false;
  // The sheet read: rows by number, each its cells by column (a null text: a blank cell).
  std::map<int, std::map<int, QString>> Rows;
  // The keys of Rows in ascending order, counted from 0, so that ReadRecord can step through them
  // by position.
  std::vector<int> RowNumbers;
  // The outermost columns that have a cell in some row, blank cells included; -1 while there is
  // none.
  int MinColumn = -1, MaxColumn = -1;
};

TQImport3XLS::TQImport3XLS() = default;
TQImport3XLS::~TQImport3XLS() = default;

// Builds the column key that ValueOf takes apart again, for example "[Sheet1]C-COLFINISH;". Both
// texts go into one arg call, so a percent sign in the sheet name is not taken for a placeholder.
QString TQImport3XLS::ColumnRange(const QString& sheetName, const QString& columnLetters) {
  return QStringLiteral("%1-%2;").arg(QStringLiteral("[%1]%2").arg(sheetName, columnLetters),
                                      QStringLiteral("COLFINISH"));
}

// Reads the workbook globals but no cells. The book is built in a local pointer and handed to
// FBook only at the end, so a load that raises leaves FBook as it was.
void TQImport3XLS::LoadBook() {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, file.errorString()));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EFileError(QStringLiteral("Cannot read file \"%1\": %2").arg(FileName, file.errorString()));
  TCompoundFile compound(FileName, std::move(bytes));
  auto book = std::make_unique<TXlsBook>();
  if (!compound.HasStream(QStringLiteral("Workbook"))) {
    if (compound.HasStream(QStringLiteral("Book")))
      Damaged(FileName, QStringLiteral("a workbook of Excel 95 or older"));
    Damaged(FileName, QStringLiteral("no Workbook stream"));
  }
  book->Stream = compound.Stream(QStringLiteral("Workbook"));

  TRecordReader reader(FileName, book->Stream, 0);
  TRecord record;
  // The version field of the first record must be 0x0600. Other versions lay out their records
  // differently, and the code below would misread them.
  if (!reader.Next(record) || record.Id != rBOF || record.Segments.front().size() < 4 ||
      U16(record.Segments.front().constData()) != 0x0600)
    Damaged(FileName, QStringLiteral("no BIFF8 workbook globals"));
  bool ended = false;
  while (!ended && reader.Next(record)) {
    TRecordCursor data(FileName, record);
    switch (record.Id) {
      case rEOF:
        ended = true;
        break;
      case rFilePass:
        throw EFileError(
            QStringLiteral("\"%1\" is encrypted; save it without a password to import it").arg(FileName));
      case rDateMode:
        book->Date1904 = data.U16v() == 1;
        break;
      case rBoundSheet: {
        // Counted from the start of the workbook stream; OpenSource starts its reader there.
        const quint32 offset = data.U32v();
        data.U8();  // visibility
        const quint8 kind = data.U8();
        const QString name = data.Text(false, false);
        // Only kind 0 is a worksheet. Chart and macro sheets are left out, so FSheet counts
        // worksheets and not the tabs of the workbook.
        if (kind == 0) book->Sheets.push_back({name, offset});
        break;
      }
      case rFormat: {
        // Built-in formats may have no record here, so a missing id is normal; OpenSource then
        // classifies by the number alone with an empty text.
        const int id = data.U16v();
        book->Formats[id] = data.Text(true, false);
        break;
      }
      case rXF:
        // The first field is the font and is read only to reach the number format behind it.
        data.U16v();
        book->XfFormats.push_back(data.U16v());
        break;
      case rSST: {
        // The first count is the number of uses in cells; the second, the number of different
        // texts, is the one that follows in the data.
        data.U32v();
        const quint32 unique = data.U32v();
        // The count is the file's word: each text takes three bytes at least, so the record's
        // bytes bound the room taken for them.
        qint64 bytes = 0;
        for (const QByteArray& segment : record.Segments) bytes += segment.size();
        book->SharedStrings.reserve(qsizetype(qMin<qint64>(unique, bytes / 3)));
        for (quint32 i = 0; i < unique; ++i) book->SharedStrings << data.Text(true, true);
        break;
      }
      default:
        break;
    }
  }
  if (!ended) Damaged(FileName, QStringLiteral("the workbook globals are cut short"));
  if (book->Sheets.empty()) Damaged(FileName, QStringLiteral("no worksheet"));
  FBook = std::move(book);
}

// Loads the workbook just for the names and drops it again. This also ends a source that is open
// on the same object: ReadRecord then returns false.
QStringList TQImport3XLS::GetSheetNames() {
  LoadBook();
  QStringList names;
  for (const TXlsBook::TSheet& sheet : FBook->Sheets) names << sheet.Name;
  FBook.reset();
  return names;
}

// Does the whole reading: it picks the sheet and turns each cell into text in Rows. ReadRecord and
// ValueOf afterwards only look things up, so damaged records and failed conversions show here and
// not in the middle of an import.
void TQImport3XLS::OpenSource() {
  LoadBook();
  TXlsBook& book = *FBook;
  FSheet = 0;
  // Without a name the first worksheet is read. A given name must match exactly, including upper
  // and lower case.
  if (!DefaultSheetName.isEmpty()) {
    FSheet = -1;
    for (size_t i = 0; i < book.Sheets.size(); ++i)
      if (book.Sheets[i].Name == DefaultSheetName) FSheet = int(i);
    if (FSheet < 0)
      throw Exception(
          QStringLiteral("The workbook \"%1\" has no sheet \"%2\"").arg(FileName, DefaultSheetName));
  }
  // Which cell formats show dates or times.
  std::vector<TExcelFormatKind> kinds(book.XfFormats.size());
  // Classified once per format and not per cell, since many cells share one.
  for (size_t i = 0; i < book.XfFormats.size(); ++i) {
    const auto format = book.Formats.find(book.XfFormats[i]);
    kinds[i] =
        ExcelClassifyFormat(book.XfFormats[i], format == book.Formats.end() ? QString() : format->second);
  }
  // An index beyond the list counts as a plain number, so the cell still yields its value.
  const auto kindOf = [&](quint16 xf) { return xf < kinds.size() ? kinds[xf] : TExcelFormatKind::Number; };
  // An elapsed time may be negative; a negative date is no date the spreadsheet shows.
  const auto numberText = [&](quint16 xf, double value) {
    const TExcelFormatKind kind = kindOf(xf);
    if (kind != TExcelFormatKind::Number && std::isfinite(value) &&
        (value >= 0 || kind == TExcelFormatKind::Elapsed))
      return ExcelSerialText(value, kind, book.Date1904);
    return ImportNumberText(value);
  };
  // An RK value packs a number into 32 bits. Bit 0 says that it is to be divided by 100, bit 1
  // that the upper 30 bits are a signed integer; otherwise they are the top bits of a double. So
  // 0x3FF00000 is 1 and 0x3FF00001 is 0.01.
  const auto rkText = [&](quint16 xf, quint32 rk) {
    const bool hundredths = rk & 1;
    if ((rk & 2) && kindOf(xf) == TExcelFormatKind::Number) {
      const qint32 integer = qint32(rk) >> 2;
      if (!hundredths) return QString::number(integer);
      // Hundredths as the integer's digits: exact where a double would not be.
      const qint64 magnitude = std::llabs(qint64(integer));
      // Integer 12345 becomes "123" and ".45"; 12340 gives ".40", which loses its zero and ends as
      // "123.4"; a remainder of 5 is padded to ".05". The work is done on the magnitude because -5
      // / 100 is 0 and would lose the sign, which is put back at the end.
      QString text = QString::number(magnitude / 100);
      if (magnitude % 100) {
        text += QStringLiteral(".%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
        if (text.endsWith(u'0')) text.chop(1);
      }
      return integer < 0 ? u'-' + text : text;
    }
    double value;
    if (rk & 2) {
      value = double(qint32(rk) >> 2);
    } else {
      // The two flag bits are cleared and the rest becomes the upper half of the double; the lower
      // half is zero.
      const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
      std::memcpy(&value, &bits, sizeof value);
    }
    if (hundredths) value /= 100;
    return numberText(xf, value);
  };

  const TXlsBook::TSheet& sheet = book.Sheets[size_t(FSheet)];
  TRecordReader reader(FileName, book.Stream, sheet.Offset);
  TRecord record;
  // The sheet's own BOF is consumed here, so a BOF met in the loop opens an embedded substream,
  // and an EOF at depth 0 is the sheet's end.
  if (!reader.Next(record) || record.Id != rBOF)
    Damaged(FileName,
            QStringLiteral("the sheet \"%1\" does not begin where the workbook says").arg(sheet.Name));
  // Stores a cell and widens the column range. A null text counts too, so a column of blank cells
  // still appears in GetColumnNames. A second record for the same cell replaces the first.
  const auto put = [&](int row, int column, const QString& text) {
    // A sheet has 256 columns (IV the last): a cell beyond them is no cell of a sound workbook.
    if (column > 255) Damaged(FileName, QStringLiteral("a cell lies beyond the 256 columns of a sheet"));
    auto& cells = book.Rows[row];
    cells[column] = text;
    if (book.MinColumn < 0 || column < book.MinColumn) book.MinColumn = column;
    if (column > book.MaxColumn) book.MaxColumn = column;
  };
  bool ended = false;
  int depth = 0;  // embedded substreams (charts) end with an EOF of their own
  // The cell of a formula whose text result the next STRING record holds; the cell converted.
  std::pair<int, int> pendingString{-1, -1}, at{-1, -1};
  const auto cellName = [](const std::pair<int, int>& cell) {
    return ColumnLettersOf(cell.second) + QString::number(cell.first + 1);
  };
  while (!ended && reader.Next(record)) {
    TRecordCursor data(FileName, record);
    // A formula's text result comes right after it (after the shared formula, array or table
    // it belongs to): a cell or the sheet's end in its place leaves the text unknown.
    if (pendingString.first >= 0 &&
        (record.Id == rEOF || record.Id == rNumber || record.Id == rRK || record.Id == rMulRK ||
         record.Id == rLabelSST || record.Id == rLabel || record.Id == rBlank || record.Id == rMulBlank ||
         record.Id == rBoolErr || record.Id == rFormula))
      Damaged(FileName,
              QStringLiteral("the formula in cell %1 lacks its text result").arg(cellName(pendingString)));
    // Conversion errors are raised again with the cell and sheet added. For that, the cases that
    // convert numbers set at before they convert.
    try {
      switch (record.Id) {
        case rBOF:
          ++depth;
          break;
        case rEOF:
          if (depth == 0)
            ended = true;
          else
            --depth;
          break;
        case rNumber: {
          // The declarators are evaluated from left to right, so the row is read before the
          // column. Passing both reads as arguments of one call would leave their order open.
          const int row = data.U16v(), column = data.U16v();
          const quint16 xf = data.U16v();
          at = {row, column};
          put(row, column, numberText(xf, data.Double()));
          break;
        }
        case rRK: {
          const int row = data.U16v(), column = data.U16v();
          const quint16 xf = data.U16v();
          at = {row, column};
          put(row, column, rkText(xf, data.U32v()));
          break;
        }
        case rMulRK: {
          const int row = data.U16v(), first = data.U16v();
          const qsizetype size = record.Segments.front().size();
          // Row, first column and last column take 6 bytes, and each cell takes 6 more (format and
          // RK value): 24 bytes are 3 cells.
          const int count = int((size - 6) / 6);
          for (int i = 0; i < count; ++i) {
            const quint16 xf = data.U16v();
            at = {row, first + i};
            put(row, first + i, rkText(xf, data.U32v()));
          }
          break;
        }
        case rLabelSST: {
          const int row = data.U16v(), column = data.U16v();
          data.U16v();
          const quint32 index = data.U32v();
          if (index >= quint32(book.SharedStrings.size()))
            Damaged(FileName, QStringLiteral("a cell refers to a shared text the workbook lacks"));
          put(row, column, book.SharedStrings.at(qsizetype(index)));
          break;
        }
        case rLabel: {
          const int row = data.U16v(), column = data.U16v();
          data.U16v();
          put(row, column, data.Text(true, false));
          break;
        }
        case rBlank: {
          const int row = data.U16v(), column = data.U16v();
          // The null text marks a cell that exists but has no value; ValueOf reports it as
          // missing.
          put(row, column, QString());
          break;
        }
        case rMulBlank: {
          const int row = data.U16v(), first = data.U16v();
          // As with rMulRK, 6 bytes are fixed, but each cell has only a two-byte format index: 12
          // bytes are 3 cells.
          const int count = int((record.Segments.front().size() - 6) / 2);
          for (int i = 0; i < count; ++i) put(row, first + i, QString());
          break;
        }
        case rBoolErr: {
          const int row = data.U16v(), column = data.U16v();
          data.U16v();
          // The same byte holds either the truth value or the error code; the byte behind it tells
          // which.
          const quint8 value = data.U8();
          const bool error = data.U8() != 0;
          put(row, column, error ? ErrorText(value) : QString::fromLatin1(value ? "1" : "0"));
          break;
        }
        case rFormula: {
          const int row = data.U16v(), column = data.U16v();
          const quint16 xf = data.U16v();
          const char* result = data.Take(8);
          at = {row, column};
          // The 8 bytes are a double unless the last two are 0xFFFF. In that case byte 0 gives the
          // kind of result and byte 2 the truth value or error code.
          if (U16(result + 6) != 0xFFFF) {
            put(row, column, numberText(xf, qFromLittleEndian<double>(result)));
          } else if (result[0] == 0) {
            pendingString = {row, column};  // the STRING record that follows holds the text
          } else if (result[0] == 1) {
            put(row, column, QString::fromLatin1(result[2] ? "1" : "0"));
          } else if (result[0] == 2) {
            put(row, column, ErrorText(quint8(result[2])));
          } else {
            put(row, column, QStringLiteral(""));
          }
          break;
        }
        case rString:
          // A STRING record without a waiting formula is ignored. Clearing the pending cell
          // afterwards keeps the check at the top of the loop from raising at the next cell.
          if (pendingString.first >= 0)
            put(pendingString.first, pendingString.second, data.Text(true, false));
          pendingString = {-1, -1};
          break;
        default:
          break;
      }
    } catch (const EConvertError& e) {
      throw EConvertError(QStringLiteral("%1 (cell %2 of the sheet \"%3\" of \"%4\")")
                              .arg(e.Message(), cellName(at), sheet.Name, FileName));
    }
  }
  if (!ended) Damaged(FileName, QStringLiteral("the sheet \"%1\" is cut short").arg(sheet.Name));
  // The map is sorted by row, so the rows come in sheet order even if the file stored them
  // otherwise.
  for (const auto& row : book.Rows) book.RowNumbers.push_back(row.first);
  FRow = 0;
}

void TQImport3XLS::CloseSource() {
  FBook.reset();
}

// Moves to the next row that has a cell record. The line number is that of the sheet, counted from
// 1, so it may jump: stored rows 0 and 4 give 1 and 5. FRow then points past the current row.
bool TQImport3XLS::ReadRecord(qint64& lineNumber) {
  if (!FBook || FRow >= FBook->RowNumbers.size()) return false;
  lineNumber = FBook->RowNumbers[FRow++] + 1;
  return true;
}

// Valid only after ReadRecord has returned true, because the current row is FRow - 1. The key is
// either bare letters such as "C" or a text made by ColumnRange.
QString TQImport3XLS::ValueOf(const QString& key, bool& missing) const {
  QString letters = key;
  if (key.startsWith(u'[')) {
    // "[Sheet]A-COLFINISH;": the sheet must be the one read.
    const qsizetype close = key.lastIndexOf(u']');
    const QString sheet = key.mid(1, close - 1);
    if (close < 0 || sheet != FBook->Sheets[size_t(FSheet)].Name)
      throw Exception(QStringLiteral("The column \"%1\" is not one of the sheet \"%2\" of \"%3\"")
                          .arg(key, FBook->Sheets[size_t(FSheet)].Name, FileName));
    letters = key.mid(close + 1);
    const qsizetype dash = letters.indexOf(u'-');
    if (dash >= 0) letters.truncate(dash);
  }
  const int column = ColumnIndexOf(letters);
  if (column < 0) throw Exception(QStringLiteral("\"%1\" names no column of a sheet").arg(key));
  const auto& cells = FBook->Rows.at(FBook->RowNumbers[FRow - 1]);
  const auto cell = cells.find(column);
  // No cell record and a blank cell are both reported as missing.
  missing = cell == cells.end() || cell->second.isNull();
  return missing ? QString() : cell->second;
}

// Lists each column from the first to the last used one, gaps included: cells in B and D give B, C
// and D. The names come from the first row that has cells, which need not be row 1; a column
// without a cell there gets an entry ending in "=". A sheet without cells returns false.
bool TQImport3XLS::GetColumnNames(QStringList& entries, bool firstRowHoldsNames) {
  entries.clear();
  const TSourceScope source(this);
  if (FBook->RowNumbers.empty()) return false;
  const QString sheet = FBook->Sheets[size_t(FSheet)].Name;
  const auto& first = FBook->Rows.at(FBook->RowNumbers.front());
  for (int column = FBook->MinColumn; column <= FBook->MaxColumn; ++column) {
    QString entry = ColumnRange(sheet, ColumnLettersOf(column));
    if (firstRowHoldsNames) {
      const auto cell = first.find(column);
      entry += u'=' + (cell == first.end() ? QString() : cell->second);
    }
    entries << entry;
  }
  return true;
}
