/*
 * Builds an ODBC connection string from three inputs: a data source box, a driver box and a text
 * field of attribute lines. ExecuteODBCDataLink runs the dialog: SetConnectionString splits the
 * given text over the inputs, the user edits them, and GetConnectionString joins them again. The
 * widgets are the only state, so the string is built anew from them at each change, for the
 * preview and for the OK button. Index 0 of either box is the "(none)" entry, and the code reads
 * an index above 0 as a choice.
 */
#include "fuODBCDataLink.h"

#include "DB2Host.h"
#include "uException.h"
#include "uODBC.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace {

const QString kNone = QStringLiteral("(none)");

}  // namespace

// Walks the driver manager's list with SQLDriversW, first entry first, until a call does not
// succeed; the end of the list and an error both end the loop. A failed environment allocation
// gives an empty list.
QStringList ODBCInstalledDrivers() {
  QStringList drivers;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return drivers;
  // The ODBC version has to be set on the environment before SQLDriversW may use it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[256] = {};
    SQLWCHAR attributes[1024] = {};
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    const SQLRETURN rc = SQLDriversW(env, direction, name, 256, &nameLength, attributes, 1024, &attributesLength);
    if (!SQL_SUCCEEDED(rc)) break;
    // The reported length can exceed the buffer when a name was cut: 300 becomes 255, the most
    // that 256 units hold beside the terminator.
    drivers << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::clamp<int>(nameLength, 0, 255));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return drivers;
}

TfmODBCDataLink::TfmODBCDataLink(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmODBCDataLink"));
  setWindowTitle(QStringLiteral("ODBC connection string"));
  cbDataSource = new QComboBox(this);
  cbDataSource->setObjectName(QStringLiteral("cbDataSource"));
  cbDataSource->addItem(kNone);
  QStringList sources;
  try {
    TDB2PlainDriver::Instance().GetDatabaseAliases(sources);
  } catch (const Exception&) {
    // No driver manager configuration: the box offers none, a typed string still works.
  }
  cbDataSource->addItems(sources);
  cbDriver = new QComboBox(this);
  cbDriver->setObjectName(QStringLiteral("cbDriver"));
  cbDriver->addItem(kNone);
  cbDriver->addItems(ODBCInstalledDrivers());
  edAttributes = new QPlainTextEdit(this);
  edAttributes->setObjectName(QStringLiteral("edAttributes"));
  edAttributes->setPlaceholderText(QStringLiteral("SERVER=host\nDATABASE=name"));
  edAttributes->setMinimumHeight(110);
  laHint = new QLabel(QStringLiteral("One attribute per line, name=value. Enter the user name and password in the "
                                     "connection options: they are kept apart from the string."),
                      this);
  laHint->setWordWrap(true);
  laPreview = new QLabel(this);
  laPreview->setObjectName(QStringLiteral("laPreview"));
  laPreview->setWordWrap(true);
  laPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Data source"), cbDataSource);
  form->addRow(QStringLiteral("D&river"), cbDriver);
  form->addRow(QStringLiteral("&Attributes"), edAttributes);
  form->addRow(QString(), laHint);
  form->addRow(QStringLiteral("Connection string"), laPreview);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(480, sizeHint().height());

  // The driver box is usable only while index 0, or no entry, is current in the data source box.
  connect(cbDataSource, &QComboBox::currentIndexChanged, this, [this] {
    // A data source names its driver itself.
    cbDriver->setEnabled(cbDataSource->currentIndex() <= 0);
    UpdatePreview();
  });
  connect(cbDriver, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(edAttributes, &QPlainTextEdit::textChanged, this, [this] { UpdatePreview(); });
  UpdatePreview();
}

void TfmODBCDataLink::SetConnectionString(const QString& text) {
  const auto select = [](QComboBox* box, const QString& value) {
    // MatchFixedString compares without regard to case, so a stored "mydsn" selects a listed
    // "MyDSN" instead of adding a second entry.
    int index = box->findText(value, Qt::MatchFixedString);
    if (index < 0) {
      box->addItem(value);
      index = box->count() - 1;
    }
    box->setCurrentIndex(index);
  };
  // Both boxes go back to "(none)" first, so a choice from an earlier string does not survive a
  // text that lacks DSN or DRIVER.
  cbDataSource->setCurrentIndex(0);
  cbDriver->setCurrentIndex(0);
  QStringList lines;
  for (const auto& [name, value] : ODBCParseConnectionString(text)) {
    if (name.compare(QStringLiteral("DSN"), Qt::CaseInsensitive) == 0)
      select(cbDataSource, value);
    else if (name.compare(QStringLiteral("DRIVER"), Qt::CaseInsensitive) == 0)
      select(cbDriver, value);
    else
      lines << name + u'=' + value;
  }
  edAttributes->setPlainText(lines.join(u'\n'));
  UpdatePreview();
}

QString TfmODBCDataLink::GetConnectionString() const {
  QStringList parts;
  // A chosen data source wins: the driver box is read only when no data source is chosen.
  if (cbDataSource->currentIndex() > 0)
    parts << ODBCAttribute(QStringLiteral("DSN"), cbDataSource->currentText());
  else if (cbDriver->currentIndex() > 0)
    // Driver names are braced whatever they hold (they often hold blanks).
    parts << QStringLiteral("DRIVER={") + QString(cbDriver->currentText()).replace(u'}', QStringLiteral("}}")) +
                 u'}';
  for (const QString& line : edAttributes->toPlainText().split(u'\n')) {
    // The first "=" splits the line, so "A=b=c" gives the name A and the value "b=c". A line with
    // no "=" or with nothing before it is skipped.
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0) continue;
    const QString name = line.left(equals).trimmed();
    if (name.isEmpty()) continue;
    parts << ODBCAttribute(name, line.mid(equals + 1));
  }
  return parts.isEmpty() ? QString() : parts.join(u';') + u';';
}

void TfmODBCDataLink::UpdatePreview() {
  // The label shows the masked string; the OK button follows the real one and is off while that is
  // empty.
  const QString text = GetConnectionString();
  laPreview->setText(text.isEmpty() ? QStringLiteral("(empty)") : ODBCMaskConnectionString(text));
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

// The caller's string is replaced only on acceptance; after a cancel it keeps its text.
bool ExecuteODBCDataLink(QWidget* parent, QString& connectionString) {
  TfmODBCDataLink dialog(parent);
  dialog.SetConnectionString(connectionString);
  if (dialog.exec() != QDialog::Accepted) return false;
  connectionString = dialog.GetConnectionString();
  return true;
}
