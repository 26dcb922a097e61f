#pragma once
// The first page of the data export wizard: the destination format over the destination file.
// The file name may hold "%ts:FORMAT%" parts, expanded to the current date and time when the name
// is read (GetFileName); any other "%...%" part reads as nothing. GUI thread only.
#include "fruBase.h"
#include "fruTitledTextFileName.h"
#include "uLocalizer.h"

#include <functional>

class TfrmExportType;

// The destination file: a file name in save mode (the file dialog asks before overwriting) and the
// text-file encoding, ANSI at first.
class TfrmExportDestinationFileName : public TfrmTitledTextFileName {
  Q_OBJECT
 public:
  explicit TfrmExportDestinationFileName(QWidget* owner = nullptr);
  ~TfrmExportDestinationFileName() override;
};

class TfrmGeneralExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  // A null localizer is an assertion failure.
  TfrmGeneralExportOptions(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmGeneralExportOptions() override;

  int GetExportType() const;
  void SetExportType(int code);
  // The file name as typed, with its timestamp macros expanded.
  QString GetFileName() const;
  // The file name as typed.
  QString GetFileNameText() const;
  void SetFileName(const QString& name);
  // The expanded name is not empty.
  bool HasFileName() const;
  // The file dialog's filter and default extension (without the dot); a typed name takes the
  // extension.
  void SetFileFilter(const QString& filter, const QString& defaultExtension);
  // A TVGTextFileEncoding value.
  int GetEncoding() const;
  void SetEncoding(int encoding);
  void SetEncodingEnabled(bool enabled);
  void SetOnTypeChange(std::function<void(QObject* sender, int code)> handler);
  void SetOnFileNameChange(std::function<void()> handler) { FOnFileNameChange = std::move(handler); }

  TfrmExportType* GetTypeFrame() const { return FType; }
  TfrmExportDestinationFileName* GetDestinationFrame() const { return FDestination; }

 private:
  ILocalizerPtr FLocalizer;
  TfrmExportType* FType;
  TfrmExportDestinationFileName* FDestination;
  std::function<void()> FOnFileNameChange;
};
