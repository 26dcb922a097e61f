#pragma once
// The header and footer lines of an export: two titled memos of equal height. GUI thread only.
#include "fruBase.h"

class QPlainTextEdit;
class TfrmOptionTitle;

class TfrmHeaderAndFooter : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmHeaderAndFooter(QWidget* owner = nullptr);
  ~TfrmHeaderAndFooter() override;
  // The memos' lines; setting replaces the text.
  QStringList HeaderLines() const;
  void SetHeaderLines(const QStringList& lines);
  QStringList FooterLines() const;
  void SetFooterLines(const QStringList& lines);
  QPlainTextEdit* GetHeaderEdit() const { return edHeader; }
  QPlainTextEdit* GetFooterEdit() const { return edFooter; }

 private:
  QWidget* pnlHeader;
  QWidget* pnlFooter;
  QPlainTextEdit* edHeader;
  QPlainTextEdit* edFooter;
};
