#include "fruADOConnectionString.h"

#include "fuCoreDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {
// The parts of a connection string; a value in braces keeps its ";" (a doubled "}" stands for one).
QStringList SplitConnectionString(const QString& text) {
  QStringList parts;
  QString current;
  bool braced = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (braced) {
      current += c;
      if (c == u'}') {
        if (i + 1 < text.size() && text.at(i + 1) == u'}') {
          current += u'}';
          ++i;
        } else {
          braced = false;
        }
      }
    } else if (c == u'{') {
      braced = true;
      current += c;
    } else if (c == u';') {
      if (!current.trimmed().isEmpty()) parts << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.trimmed().isEmpty()) parts << current.trimmed();
  return parts;
}
}  // namespace

QString EditODBCConnectionString(QWidget* owner, const QString& connectionString) {
  auto editor = std::make_unique<QPlainTextEdit>();
  editor->setObjectName(QStringLiteral("memConnectionString"));
  editor->setPlainText(SplitConnectionString(connectionString).join(u'\n'));
  editor->setMinimumSize(420, 200);
  if (!ExecuteFrameDialog(owner, QStringLiteral("Connection string"), editor.get(), GetNullLocalizer(), true,
                          QString(), editor.get(), 4))
    return QString();
  QStringList parts;
  for (const QString& line : editor->toPlainText().split(u'\n'))
    if (!line.trimmed().isEmpty()) parts << line.trimmed();
  return parts.join(u';');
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
  connect(edConnectionString, &QLineEdit::textChanged, this, [this] {
    if (FOnChange) FOnChange();
  });
  laConnectionString->setBuddy(edConnectionString);
  layout->addWidget(edConnectionString, 1);
}

TfrmADOConnectionString::~TfrmADOConnectionString() = default;

QString TfrmADOConnectionString::GetConnectionString() const {
  return edConnectionString->text();
}

void TfrmADOConnectionString::SetConnectionString(const QString& text) {
  edConnectionString->setText(text);
}

void TfrmADOConnectionString::SetEnabled(bool enabled) {
  laConnectionString->setEnabled(enabled);
  edConnectionString->setEnabled(enabled);
}

void TfrmADOConnectionString::EditClick() {
  const QString edited = EditODBCConnectionString(this, GetConnectionString());
  if (!edited.isEmpty()) SetConnectionString(edited);
}
