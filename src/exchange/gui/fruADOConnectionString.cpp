/*
 * Keeps an ODBC connection string in full while its widgets show only a masked copy. Text typed in
 * the line edit, or accepted in the multi-line editor, passes through
 * RestoreConnectionStringSecrets, which puts the real values back from the string held so far. The
 * result lands in FConnectionString, and the change handler is then called.
 */
#include "fruADOConnectionString.h"

#include "fuCoreDialog.h"
#include "uODBC.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {
// Must stay the text ODBCMaskConnectionString puts in place of a secret, or masked values are no
// longer recognised and restored.
const QString kMask = QStringLiteral("***");

// Asks the masking function itself, so the list of secret names lives in one place: if "name=x"
// comes back changed, the name is secret.
bool IsSecretAttribute(const QString& name) {
  const QString probe = name + QStringLiteral("=x");
  return ODBCMaskConnectionString(probe) != probe;
}
}  // namespace

// With PWD as a secret name, "DSN=new;PWD=***" edited from "DSN=old;PWD=abc" gives
// "DSN=new;PWD=abc". Text without a mask returns untouched; otherwise each attribute is parsed and
// written again.
QString RestoreConnectionStringSecrets(const QString& edited, const QString& original) {
  if (!edited.contains(kMask)) return edited;
  const auto originals = ODBCParseConnectionString(original);
  QStringList parts;
  for (auto [name, value] : ODBCParseConnectionString(edited)) {
    // Both tests are needed: a literal "***" in an attribute that is not secret is an ordinary
    // value and stays.
    if (value == kMask && IsSecretAttribute(name))
      for (const auto& [originalName, originalValue] : originals)
        if (originalName.compare(name, Qt::CaseInsensitive) == 0) {
          // The first attribute of that name wins, whatever its case; with no match the value
          // remains "***".
          value = originalValue;
          break;
        }
    parts << ODBCAttribute(name, value);
  }
  return parts.join(u';');
}

QString EditODBCConnectionString(QWidget* owner, const QString& connectionString) {
  auto editor = std::make_unique<QPlainTextEdit>();
  editor->setObjectName(QStringLiteral("memConnectionString"));
  QStringList lines;
  // Masking comes before parsing, so the editor never receives the real secrets.
  for (const auto& [name, value] : ODBCParseConnectionString(ODBCMaskConnectionString(connectionString)))
    lines << name + u'=' + value;
  editor->setPlainText(lines.join(u'\n'));
  editor->setMinimumSize(420, 200);
  if (!ExecuteFrameDialog(owner, QStringLiteral("Connection string"), editor.get(), GetNullLocalizer(), true,
                          QString(), editor.get(), 4))
    return QString();
  // Each line is one attribute; its value is quoted again, so a ";" in it stays inside.
  QStringList parts;
  for (const QString& line : editor->toPlainText().split(u'\n')) {
    if (line.trimmed().isEmpty()) continue;
    const qsizetype equals = line.indexOf(u'=');
    // Only the first "=" separates, so a value may contain more of them. Spaces around the name
    // are dropped, those in the value kept; a line without "=" passes through trimmed.
    parts << (equals < 0 ? line.trimmed() : ODBCAttribute(line.left(equals).trimmed(), line.mid(equals + 1)));
  }
  return RestoreConnectionStringSecrets(parts.join(u';'), connectionString);
}

TfrmADOConnectionString::TfrmADOConnectionString(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmADOConnectionString"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  laConnectionString = new QLabel(tr("Connection string"), this);
  laConnectionString->setObjectName(QStringLiteral("laConnectionString"));
  layout->addWidget(laConnectionString);
  edConnectionString = new QLineEdit(this);
  edConnectionString->setObjectName(QStringLiteral("edConnectionString"));
  auto* button = edConnectionString->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                               QLineEdit::TrailingPosition);
  button->setObjectName(QStringLiteral("aEditConnectionString"));
  connect(button, &QAction::triggered, this, &TfrmADOConnectionString::EditClick);
  // The edit shows the string with its secrets masked; an unchanged mask keeps the secret.
  connect(edConnectionString, &QLineEdit::textEdited, this, [this](const QString& text) {
    // FConnectionString is both the source of the secrets and the target, so it must hold the full
    // string before each edit.
    FConnectionString = RestoreConnectionStringSecrets(text, FConnectionString);
    if (FOnChange) FOnChange();
  });
  laConnectionString->setBuddy(edConnectionString);
  layout->addWidget(edConnectionString, 1);
}

TfrmADOConnectionString::~TfrmADOConnectionString() = default;

QString TfrmADOConnectionString::GetConnectionString() const {
  return FConnectionString;
}

void TfrmADOConnectionString::SetConnectionString(const QString& text) {
  FConnectionString = text;
  // setText does not emit textEdited, so the masked text is not fed back through the handler and
  // FOnChange runs once.
  edConnectionString->setText(ODBCMaskConnectionString(text));
  if (FOnChange) FOnChange();
}

void TfrmADOConnectionString::SetEnabled(bool enabled) {
  laConnectionString->setEnabled(enabled);
  edConnectionString->setEnabled(enabled);
}

void TfrmADOConnectionString::EditClick() {
  const QString edited = EditODBCConnectionString(this, GetConnectionString());
  if (!edited.isEmpty()) SetConnectionString(edited);
}
