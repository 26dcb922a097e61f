#pragma once
// The first page of the import wizard: the source format above the source settings. It forwards
// the two frames' getters, setters and handlers, and stores its settings as the wizard's settings
// node keys. GUI thread only.
#include "fruBase.h"
#include "uImport3Common.h"
#include "uLocalizer.h"

class TfrmImportSourceFileName;
class TfrmImportType;

class TfrmGeneralImportOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmGeneralImportOptions(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmGeneralImportOptions() override;

  TfrmImportType* GetTypeFrame() const { return frmImportType; }
  TfrmImportSourceFileName* GetSourceFrame() const { return frmSource; }

  int GetImportType() const;
  void SetImportType(int type);
  // The source is complete: for ODBC the connection string and the data source, else the source
  // frame's own test.
  bool IsComplete() const;

  // Everything but the type and the password (never stored) as the settings the wizard keeps.
  TImportSourceSettings GetSettings() const;
  // In the order delimiter, quote, data location, encoding, connection string, file name, data
  // source, identifier quotes; the type is the caller's.
  void SetSettings(const TImportSourceSettings& settings);
  void Store(TStorageItem* node) const;
  void Restore(TStorageItem* node);

 private:
  TfrmImportType* frmImportType;
  TfrmImportSourceFileName* frmSource;
};
