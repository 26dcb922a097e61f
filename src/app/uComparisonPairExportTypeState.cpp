/*
 * Turns an export format code into the state object that says whether results go to one file per
 * pair or into one database, and fits a file name to the chosen format. The extension comes from
 * the export engine's format lookup, while the caption and encoding flag come from a table indexed
 * by the same code.
 */
#include "uComparisonPairExportTypeState.h"

#include "uExport4Common.h"
#include "uStorer.h"

QString TExportToSingleFileState::AdjustFileName(const QString& name) const {
  // Only the last path part: a folder "v1.2/" keeps its dots.
  const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  // For "v1.2/ORDERS" the slash is at 4, which splits off "v1.2/"; without a separator the index
  // is -1 and the folder is empty.
  const QString folder = name.left(slash + 1);
  QString file = name.mid(slash + 1);
  const qsizetype dot = file.lastIndexOf(u'.');
  // A leading dot is part of the name, not an extension.
  if (dot > 0) file.truncate(dot);
  return folder + file + u'.' + FExtension;
}

std::unique_ptr<TExportTypeState> CreateExportTypeState(int exportType) {
  struct TFileKind {
    const char* Caption;
    bool Encoding;
  };
  // By export format code; the Access entry (2) is the database state.
  static const TFileKind kinds[] = {
      {"Microsoft Excel files", false},
      {"Microsoft Excel 2007 files", false},
      {nullptr, false},
      {"Microsoft Word files", false},
      {"Microsoft Word 2007 files", false},
      {"RTF files", false},
      {"HTML files", true},
      {"PDF files", false},
      {"Text files", true},
      {"CSV files", true},
      {"DIF files", true},
      {"SYLK files", false},
      {"LaTeX files", false},
      {"XML files", true},
      {"DBF files", false},
      {"ODS files", false},
      {"ODT files", false},
      {"JSON files", true},
  };
  // Catches a missing row, but not rows in the wrong order.
  static_assert(sizeof(kinds) / sizeof(kinds[0]) == DataExportTypeCount);
  // Must precede the table index and the enum cast below.
  if (exportType < 0 || exportType >= DataExportTypeCount) return nullptr;
  if (exportType == int(TDataExportType::Access)) return std::make_unique<TExportToDatabaseState>(exportType);
  const QString extension = GetDataFormatExtension(ExportTypeToFileFormat(TDataExportType(exportType)));
  return std::make_unique<TExportToSingleFileState>(
      exportType, extension, QString::fromLatin1(kinds[exportType].Caption), kinds[exportType].Encoding);
}
