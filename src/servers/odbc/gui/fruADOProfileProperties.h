#pragma once
// The profile frame of generic ODBC profiles: the base rows and "Identifier quote characters",
// the quotes the database writes names with: "Auto-detect" (the server's own), none (names are
// never quoted), or a fixed pair; and "Lookups in data grids", whether the data grids offer the
// rows a foreign key refers to. Loaded from and saved to the generic database or connection item;
// an unknown stored pair shows "Auto-detect". GUI thread only.

#include "fruProfileProperties.h"

#include <QChar>

class TfrmADOProfileProperties : public TfrmProfileProperties {
  Q_OBJECT
 public:
  explicit TfrmADOProfileProperties(QWidget* owner = nullptr);

  void LoadFromConnectItem(TConnectItem* item) override;
  void SaveToConnectItem(TConnectItem* item) override;
  void LoadFromDatabase(TMetaDatabase* database) override;
  void SaveToDatabase(TMetaDatabase* database) override;

  // The row's choice: 0 automatic, 1 none, 2 double quotes, 3 backticks, 4 brackets, 5 single
  // quotes.
  int GetQuoteIndex() const;
  void SetQuoteIndex(int index);
  // The choice of a stored setting: 0 when automatic or when the pair is not one of the choices.
  static int QuoteIndexOf(bool autoQuotes, QChar open, QChar close);
  // The pair of a choice above 0 (NUL characters for "None").
  static std::pair<QChar, QChar> QuotePairOf(int index);

  bool GetDataLookups() const { return GetRowBool(vrDataLookups); }
  void SetDataLookups(bool value) { SetRowBool(vrDataLookups, value); }

  TcxEditorRow* vrIdentifierQuoteCharacters;
  TcxEditorRow* vrDataLookups;
};

void RegisterADOProfilePropertiesFrame();
