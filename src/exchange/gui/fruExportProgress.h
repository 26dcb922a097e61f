#pragma once
// The progress of a data export inside the operation progress form: where the data comes from
// (a panel that may be hidden), the target file with its format's picture, the exported count
// ("n" or "n of total"), the speed in rows per second and the time elapsed. GUI thread only.
#include "fruModernProgress.h"
#include "uLocalizer.h"

class QLabel;
class TImageList;

class TfrmExportProgress : public TfrmModernProgress {
  Q_OBJECT
 public:
  TfrmExportProgress(QWidget* owner, int imageIndex, const QList<QIcon>* images, ILocalizerPtr localizer,
                     const QString& caption);
  ~TfrmExportProgress() override;

  // Shows or hides the "From:" panel; the frame grows or shrinks by its height.
  void SetDataSourceVisible(bool visible);
  bool IsDataSourceVisible() const;
  void SetDataSource(const QString& name);
  // "count", or "count of total" when total is not 0.
  void SetExported(int count, int total);
  // The file name in bold, shortened to the label's width, and the picture of the list's index.
  void SetTarget(const QString& fileName, const TImageList* images, int imageIndex);
  // Then "Time elapsed:" as h:nn:ss and "Speed:" in rows per second (the position itself before
  // the first whole second).
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;

  QLabel* GetTargetLabel() const { return laTargetFile; }
  QLabel* GetExportedLabel() const { return laExportedValue; }
  QLabel* GetSpeedLabel() const { return laSpeedValue; }
  QLabel* GetTimeLabel() const { return laTimeValue; }
  QString GetTargetFileName() const { return FTargetFileName; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutInfo();

  ILocalizerPtr FLocalizer;
  QWidget* pnlInfo;
  QWidget* pnlDataSourceInfo;
  QLabel* laDataSource;
  QLabel* imDataSource;
  QWidget* pnlInfoMain;
  QLabel* laTargetFile;
  QLabel* imTarget;
  QLabel* laExportedValue;
  QLabel* laSpeedValue;
  QLabel* laTimeValue;
  QString FTargetFileName;
};
