#pragma once
// The "Encoding" choice of a text file: a fixed list of the six text file encodings ("ANSI",
// "UTF8", "UTF16", "UTF32", "OEM", "Mac"), the first one chosen at first. GUI thread only.
#include "fruBase.h"

#include <functional>

class QComboBox;
class QLabel;

class TfrmTextFileEncoding : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmTextFileEncoding(QWidget* owner = nullptr);
  ~TfrmTextFileEncoding() override;
  int GetEncodingIndex() const;
  void SetEncodingIndex(int index);
  // Label and list.
  void SetEnabled(bool enabled);
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  QComboBox* GetComboBox() const { return cbEncoding; }

 private:
  QLabel* laEncoding;
  QComboBox* cbEncoding;
  std::function<void()> FOnChange;
};
