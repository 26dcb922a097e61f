#pragma once
// The dialog that builds an ODBC connection string: a configured data source or an installed
// driver, and the further attributes one "name=value" per line. It starts from a connection
// string (its DSN or DRIVER chooses the source, the other attributes fill the lines) and answers
// the string it builds, each value quoted as ODBC needs it (a value holding ";" or braces stays
// one value). GUI thread only. Secrets: a PWD typed here stays in the string; the connection
// frame's password field keeps it apart instead (the dialog says so).

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QDialogButtonBox;

class TfmODBCDataLink : public QDialog {
  Q_OBJECT
 public:
  explicit TfmODBCDataLink(QWidget* parent = nullptr);

  // Shows the string's parts; a data source or driver not configured here is added to its list.
  void SetConnectionString(const QString& text);
  // "DSN=...;" or "DRIVER={...};", then the attribute lines that hold a "=".
  QString GetConnectionString() const;

  QComboBox* cbDataSource;
  QComboBox* cbDriver;
  QPlainTextEdit* edAttributes;
  QLabel* laPreview;
  QLabel* laHint;
  QDialogButtonBox* buttons;

 private:
  void UpdatePreview();
};

// The dialog started from the text, owned by the parent; true with a string when the user
// accepted it.
bool ExecuteODBCDataLink(QWidget* parent, QString& connectionString);

// The drivers installed in the ODBC configuration, by name; empty when the driver manager lists
// none.
QStringList ODBCInstalledDrivers();
