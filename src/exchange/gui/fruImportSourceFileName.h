#pragma once
// The source settings of the import wizard's first page: the file name or mask with its encoding
// (the titled file name frame), and below it the password (Access), delimiter and quote (CSV),
// data source (sheets, tables, an XML path), XML data location, and the ODBC connection string
// with its identifier quotes. Which of them apply is set by the wizard per import type.
//
// A change of the file name or the encoding first fires the change handler, then clears the data
// sources and, when the file exists, asks for them (the data-source request handler) and selects
// the first. GUI thread only.
#include "fruTitledTextFileName.h"
#include "uLocalizer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TfrmADOConnectionString;
class TfrmIdentifierQuoteChars;

class TfrmImportSourceFileName : public TfrmTitledTextFileName {
  Q_OBJECT
 public:
  TfrmImportSourceFileName(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmImportSourceFileName() override;

  QString GetPassword() const;
  void SetPassword(const QString& text);
  // "TAB" is the tab character, "SPACE" a blank, any other text its first character (character 0
  // for no text).
  QChar GetDelimiter() const;
  void SetDelimiter(QChar c);
  QChar GetQuote() const;
  void SetQuote(QChar c);

  void EnableFileName(bool enabled);
  void EnablePassword(bool enabled);
  void EnableConnectionString(bool enabled);
  void EnableDataLocation(bool enabled);
  void EnableDataSource(bool enabled);
  void EnableDelimiter(bool enabled);
  bool IsDataSourceEnabled() const;

  // The combo's items; a fixed list can only be picked from, another one is editable.
  void SetDataSourceItems(const QStringList& items, bool fixed);
  void ClearDataSource();
  QString GetDataSource() const;
  void SetDataSource(const QString& text);
  int GetDataLocation() const;
  void SetDataLocation(int index);
  QString GetConnectionString() const;
  void SetConnectionString(const QString& text);
  QChar GetFirstQuoteChar() const;
  QChar GetLastQuoteChar() const;
  void SetQuoteChars(QChar first, QChar last);

  // The file name as typed is not empty, and neither is the data source where it applies.
  bool IsComplete() const;

  void SetOnSourceChange(std::function<void()> handler) { FOnSourceChange = std::move(handler); }
  void SetOnDataSourceRequest(std::function<void()> handler) { FOnDataSourceRequest = std::move(handler); }

  QLineEdit* GetPasswordEdit() const { return edPassword; }
  QComboBox* GetDelimiterBox() const { return cbDelimiter; }
  QComboBox* GetQuoteBox() const { return cbQuote; }
  QComboBox* GetDataSourceBox() const { return cbDataSource; }
  QComboBox* GetDataLocationBox() const { return cbDataLocation; }
  TfrmADOConnectionString* GetConnectionStringFrame() const { return frmConnectionString; }
  TfrmIdentifierQuoteChars* GetQuoteCharsFrame() const { return frmQuoteChars; }

 protected:
  void Changed() override;

 private:
  void SourceChanged();

  ILocalizerPtr FLocalizer;
  QLabel* laPassword;
  QLineEdit* edPassword;
  QLabel* laDelimiter;
  QComboBox* cbDelimiter;
  QLabel* laQuote;
  QComboBox* cbQuote;
  QLabel* laDataSource;
  QComboBox* cbDataSource;
  QLabel* laDataLocation;
  QComboBox* cbDataLocation;
  TfrmADOConnectionString* frmConnectionString;
  TfrmIdentifierQuoteChars* frmQuoteChars;
  std::function<void()> FOnSourceChange;
  std::function<void()> FOnDataSourceRequest;
  bool FFilling = false;
};
