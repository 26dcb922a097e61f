#pragma once
// The "Auto mapping" page of the application options: which columns automatic mapping leaves out
// (auto-increment, computed, timestamp, BLOB and GUID columns, and columns matching the masks).
// The masks are edited as one delimited text in the "Mask" row, or in the values editor behind
// its button; the row is editable only while "Ignore columns by mask" is ticked. It edits the
// options object given at construction (not owned). GUI thread only.
#include "fruOptionsPage.h"

#include <QStringList>

class TAutoMappingOptions;
class TcxCategoryRow;
class TcxEditorRow;
class TcxVerticalGrid;

class TfrmAutoMappingOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmAutoMappingOptionsPage(QWidget* owner, int pageId, int helpContext, TAutoMappingOptions* options);
  ~TfrmAutoMappingOptionsPage() override;

  void ReadOptions() override;
  void WriteOptions() override;
  // The "Mask" row is editable only while "Ignore columns by mask" is ticked.
  void UpdateControls();
  // The values editor over the masks; its result goes back into the row (Cancel leaves it).
  void vrMaskButtonClick();

  TcxVerticalGrid* vgOptions;
  TcxCategoryRow* vrOptionsCategory;
  TcxEditorRow* vrIgnoreAutoIncrementColumns;
  TcxEditorRow* vrIgnoreComputedColumns;
  TcxEditorRow* vrIgnoreTimestampColumns;
  TcxEditorRow* vrIgnoreBlobColumns;
  TcxEditorRow* vrIgnoreGUIDColumns;
  TcxEditorRow* vrIgnoreColumnsByMask;
  TcxEditorRow* vrMask;

 private:
  TAutoMappingOptions* FOptions;
};

// A list as one text: the items separated by commas, an item that holds a blank, a comma, a
// double quote or a control character in double quotes (inner double quotes doubled).
QString DelimitedText(const QStringList& items);
// The reverse: items separated by commas or blanks, double-quoted items taken as they stand.
QStringList ParseDelimitedText(const QString& text);
