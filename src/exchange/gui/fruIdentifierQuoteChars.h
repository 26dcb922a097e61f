#pragma once
// How the table names of an ODBC source are quoted: a fixed list of five styles (none, double
// quotes, backticks, square brackets, single quotes). GUI thread only.
#include "fruBase.h"

#include <QChar>

class QComboBox;
class QLabel;

class TfrmIdentifierQuoteChars : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmIdentifierQuoteChars(QWidget* owner = nullptr);
  ~TfrmIdentifierQuoteChars() override;

  // Character 0 for "None".
  QChar GetFirstQuoteChar() const;
  QChar GetLastQuoteChar() const;
  // The first style of the pair; "None" when no style has it.
  void SetQuoteChars(QChar first, QChar last);
  void SetEnabled(bool enabled);
  QComboBox* GetComboBox() const { return cbQuotes; }

 private:
  QLabel* laQuotes;
  QComboBox* cbQuotes;
};
