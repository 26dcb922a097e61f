#pragma once
// The ODBC connection string of an import source: a label and a line edit whose button opens a
// plain editor of the string's "key=value" parts. Both show passwords and other secret values as
// "***"; a value left at "***" keeps the secret it stands for. GUI thread only.
#include "fruBase.h"

class QLabel;
class QLineEdit;

class TfrmADOConnectionString : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmADOConnectionString(QWidget* owner = nullptr);
  ~TfrmADOConnectionString() override;

  QString GetConnectionString() const;
  void SetConnectionString(const QString& text);
  void SetEnabled(bool enabled);
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  // The editor of the string; a non-empty result replaces it.
  void EditClick();
  QLineEdit* GetEdit() const { return edConnectionString; }

 private:
  QLabel* laConnectionString;
  QLineEdit* edConnectionString;
  QString FConnectionString;
  std::function<void()> FOnChange;
};

// The editor behind the button: one line per attribute "NAME=value" (the value without its braces);
// on OK the attributes joined again with their values quoted as ODBC needs; an empty text on Cancel.
QString EditODBCConnectionString(QWidget* owner, const QString& connectionString);
// The edited string with every secret attribute whose value is "***" given the original's value of
// that attribute; the edited string itself when it holds no mask.
QString RestoreConnectionStringSecrets(const QString& edited, const QString& original);
