#pragma once
// The output defaults of the comparison results export: the folder of the result files, their
// default text encoding and the database file of a database export. The wizard enables each part
// for the chosen format. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TfrmFileName;
class TfrmOptionTitle;
class TfrmTextFileEncoding;

class TfrmMultiFileExportDefaults : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer is required (an assertion failure otherwise).
  TfrmMultiFileExportDefaults(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmMultiFileExportDefaults() override;

  QString GetDirectory() const;
  void SetDirectory(const QString& directory);
  // Index into the encoding names ("ANSI", "UTF8", ...).
  int GetDefaultEncoding() const;
  void SetDefaultEncoding(int index);
  void EnableEncoding(bool enabled);
  void EnableDirectory(bool enabled);
  void EnableDatabaseFile(bool enabled);
  QString GetDatabaseFileName() const;
  void SetDatabaseFileName(const QString& fileName);
  // The folder dialog; a chosen folder becomes the directory.
  void edDirectoryPropertiesButtonClick();

  TfrmTextFileEncoding* GetEncodingFrame() const { return frmDefaultEncoding; }
  TfrmFileName* GetDatabaseFileFrame() const { return frmDatabaseFileName; }
  QLineEdit* GetDirectoryEdit() const { return edDirectory; }
  QLabel* GetDirectoryLabel() const { return laDirectory; }
  // A note under the boxes (what this platform cannot write); hidden when empty.
  void SetNotice(const QString& text);
  QLabel* GetNotice() const { return laNotice; }

 private:
  QString Localize(const char* key, const char* text) const;

  ILocalizerPtr FLocalizer;
  TfrmOptionTitle* frmTitle;
  TfrmTextFileEncoding* frmDefaultEncoding;
  QLabel* laDirectory;
  QLineEdit* edDirectory;
  QToolButton* buDirectory;
  TfrmFileName* frmDatabaseFileName;
  QLabel* laNotice;
};
