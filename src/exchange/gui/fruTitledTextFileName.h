#pragma once
// A text file section: an option title over a file name box and its encoding. Changes of either
// run Changed, whose base fires the frame's change handler. GUI thread only.
#include "fruBase.h"

#include <functional>

class TfrmFileName;
class TfrmOptionTitle;
class TfrmTextFileEncoding;

class TfrmTitledTextFileName : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmTitledTextFileName(QWidget* owner = nullptr);
  ~TfrmTitledTextFileName() override;
  int GetEncodingIndex() const;
  void SetEncodingIndex(int index);
  void EnableEncoding(bool enabled);
  QString GetFileName() const;
  QString GetResolvedFileName() const;
  void SetInitialFolder(const QString& folder);
  void SetFileName(const QString& name);
  // The filter and the default extension; the current name takes the new extension.
  void SetFilter(const QString& filter, const QString& defaultExtension);
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  TfrmOptionTitle* GetTitle() const { return frmTitle; }
  TfrmFileName* GetFileNameFrame() const { return frmFileName; }
  TfrmTextFileEncoding* GetEncodingFrame() const { return frmEncoding; }

 protected:
  virtual void Changed();

 private:
  TfrmOptionTitle* frmTitle;
  QWidget* pnlBottom;
  TfrmFileName* frmFileName;
  TfrmTextFileEncoding* frmEncoding;
  std::function<void()> FOnChange;
};
