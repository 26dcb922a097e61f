// The import's file readers over any bytes. The first byte picks the reader (and a few of its
// settings), the rest is the file: its columns are listed as the import lists them, then every
// row is read and every value taken. A DBF table may bring a memo file: then two bytes give the
// table's length, and the bytes after the table are the memo file beside it. A reader either reads the file
// or refuses it with an error of its own (a file error that names the file, invalid XML, a value that
// does not convert, or the readers' plain error); anything else (another exception, a crash, a sanitizer
// report, a hang, running out of memory over a size the file states) is a finding.

#include "FuzzSupport.h"
#include "uException.h"
#include "uImport3Readers.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

enum TKind { kCsv, kFixedWidth, kXml, kDbf, kXlsx, kXls, kKindCount };

// Maps every listed column to a target of its own ("c1=<key>", ...): the reader is asked for each.
void MapColumns(TQImport3& reader, const QStringList& entries) {
  reader.Map.clear();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QString key = entries[i].section(u'=', 0, 0);
    reader.Map << QStringLiteral("c%1=%2").arg(i).arg(key);
  }
}

std::unique_ptr<TQImport3> MakeReader(int kind, int options) {
  switch (kind) {
    case kCsv: {
      auto reader = std::make_unique<TQImport3ASCII>();
      reader->Encoding = TQImportEncoding(options % 5);
      static const char16_t kCommas[] = {u',', u';', u'\t'};
      reader->Comma = QChar(kCommas[(options / 5) % 3]);
      return reader;
    }
    case kFixedWidth: {
      auto reader = std::make_unique<TQImport3ASCII>();
      reader->Encoding = TQImportEncoding(options % 5);
      reader->Comma = QChar();
      reader->Quote = QChar();
      return reader;
    }
    case kXml: {
      auto reader = std::make_unique<TQImport3XMLDoc>();
      reader->DataLocation = options % 2 ? tlSubNodes : tlAttributes;
      return reader;
    }
    case kDbf: {
      auto reader = std::make_unique<TQImport3DBF>();
      reader->CharSet = options % 2 ? dcsOEM : dcsANSI;
      return reader;
    }
    case kXlsx:
      return std::make_unique<TQImport3Xlsx>();
    default:
      return std::make_unique<TQImport3XLS>();
  }
}

// The columns the import would offer for the file, with the keys the reader also takes.
QStringList ColumnEntries(int kind, TQImport3& reader, bool firstRowHoldsNames) {
  QStringList entries;
  if (kind == kXlsx) static_cast<TQImport3Xlsx&>(reader).GetSheetNames();
  if (kind == kXls) static_cast<TQImport3XLS&>(reader).GetSheetNames();
  if (kind == kFixedWidth) return {QStringLiteral("0;5"), QStringLiteral("5;10"), QStringLiteral("3;1000")};
  reader.GetColumnNames(entries, firstRowHoldsNames);
  // A delimited column named by its header text, a workbook column by its bare letters.
  if (kind == kCsv && firstRowHoldsNames) {
    for (const QString& entry : QStringList(entries)) {
      const QString caption = entry.section(u'=', 1);
      if (!caption.isEmpty() && !caption.contains(u'=')) entries << caption;
    }
  }
  if (kind == kXlsx || kind == kXls) entries << QStringLiteral("A") << QStringLiteral("B");
  return entries;
}

// The memo file beside the table, as the DBF reader looks for it.
QString MemoFile(const QString& table, const char* extension) {
  const QFileInfo info(table);
  return info.dir().filePath(info.completeBaseName() + u'.' + QLatin1String(extension));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % kKindCount;
  const int options = data[0] / kKindCount;
  const bool withMemo = kind == kDbf && (options & 2) != 0 && size >= 3;
  QString fileName, memoFile;
  if (withMemo) {
    const size_t tableSize = std::min(size - 3, size_t(data[1] | data[2] << 8));
    fileName = WriteFuzzInput(data + 3, tableSize);
    memoFile = MemoFile(fileName, options & 4 ? "fpt" : "dbt");
    QFile memo(memoFile);
    if (!memo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        memo.write(reinterpret_cast<const char*>(data + 3 + tableSize), qint64(size - 3 - tableSize)) !=
            qint64(size - 3 - tableSize))
      FuzzFailure("cannot write the memo file");
  } else {
    fileName = WriteFuzzInput(data + 1, size - 1);
  }
  std::unique_ptr<TQImport3> reader = MakeReader(kind, options);
  reader->FileName = fileName;
  size_t touched = 0;
  try {
    MapColumns(*reader, ColumnEntries(kind, *reader, (options & 4) != 0));
    reader->OnUserDefinedImport = [&touched](TQImport3*, TQImportRow& row) {
      for (const TQImportRow::TValue& value : row.Values)
        touched += size_t(value.Text.size() + value.Missing);
    };
    reader->Execute();
  } catch (const EFileError& e) {
    if (!e.Message().contains(fileName)) FuzzFailure("a file error that does not name the file");
  } catch (const EInvalidXML&) {
  } catch (const EConvertError&) {
  } catch (const Exception& e) {
    // The readers refuse some files with the plain error; any other kind (a list index out of
    // range, a stream error) escaped from below them.
    if (typeid(e) != typeid(Exception)) FuzzFailure("a reader raised an error that is not its own");
  } catch (...) {
    FuzzFailure("a reader raised an error that is not its own");
  }
  (void)touched;
  if (!memoFile.isEmpty()) QFile::remove(memoFile);
  return 0;
}
