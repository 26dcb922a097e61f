/*
 * Shows the fields that describe an import source and reports changes in them through two
 * handlers. User edits and most setters reach SourceChanged, which calls the source change handler
 * unless the data source list is just being filled. A new file name goes through Changed, which
 * also empties that list and asks the request handler to fill it again, normally by calling
 * SetDataSourceItems. The Enable methods decide which fields apply, and IsComplete takes the data
 * source's enabled state into account.
 */
#include "fruImportSourceFileName.h"

#include "fruADOConnectionString.h"
#include "fruFileName.h"
#include "fruIdentifierQuoteChars.h"
#include "fruOptionTitle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// A combo whose drop-down asks for its items first when it has none.
class TRequestingComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnEmptyPopup;
  void showPopup() override {
    // The handler has to fill the combo before it returns, since the base class opens the list
    // right afterwards with whatever items are there.
    if (count() == 0 && OnEmptyPopup) OnEmptyPopup();
    QComboBox::showPopup();
  }
};

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}
}  // namespace

// A null localizer is replaced at once, because the captions below are already fetched through it.
TfrmImportSourceFileName::TfrmImportSourceFileName(QWidget* owner, ILocalizerPtr localizer)
    : TfrmTitledTextFileName(owner), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  setObjectName(QStringLiteral("frmImportSourceFileName"));
  GetTitle()->SetCaption(
      FLocalizer->LocalizeString(QStringLiteral("langSourceFile"), QStringLiteral("Source file ")));
  GetTitle()->SetDescription(FLocalizer->LocalizeString(
      QStringLiteral("langSelectSourceFile"),
      QStringLiteral(
          "Select or enter the source file name and specify the encoding if necessary. Hint: you can "
          "set default directory for data import in the Edit Database Profile dialog.")));
  GetFileNameFrame()->SetDialogKind(0);
  GetFileNameFrame()->SetMaskMode(true);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlSourceOptions"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(22, 4, 0, 0);
  grid->setHorizontalSpacing(8);

  edPassword = new QLineEdit(panel);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  laPassword = NewLabel(panel, "laPassword", tr("Password"), edPassword);
  cbDelimiter = new QComboBox(panel);
  cbDelimiter->setObjectName(QStringLiteral("cbDelimiter"));
  cbDelimiter->setEditable(true);
  cbDelimiter->addItems({QStringLiteral(","), QStringLiteral("'"), QStringLiteral(";"), QStringLiteral("TAB"),
                         QStringLiteral("SPACE")});
  laDelimiter = NewLabel(panel, "laDelimiter", tr("Delimiter"), cbDelimiter);
  cbQuote = new QComboBox(panel);
  cbQuote->setObjectName(QStringLiteral("cbQuote"));
  cbQuote->setEditable(true);
  cbQuote->addItems({QStringLiteral("'"), QStringLiteral("\"")});
  laQuote = NewLabel(panel, "laQuote", tr("Quote"), cbQuote);
  auto* dataSource = new TRequestingComboBox(panel);
  // The handler is looked up when the list opens, so it may be set or replaced after construction.
  dataSource->OnEmptyPopup = [this] {
    if (FOnDataSourceRequest) FOnDataSourceRequest();
  };
  cbDataSource = dataSource;
  cbDataSource->setObjectName(QStringLiteral("cbDataSource"));
  laDataSource = NewLabel(panel, "laDataSource", tr("Data source"), cbDataSource);
  cbDataLocation = new QComboBox(panel);
  cbDataLocation->setObjectName(QStringLiteral("cbDataLocation"));
  cbDataLocation->addItems(
      {FLocalizer->LocalizeString(QStringLiteral("langAttributes"), QStringLiteral("Attributes")),
       FLocalizer->LocalizeString(QStringLiteral("langSubNodes"), QStringLiteral("Subnodes"))});
  cbDataLocation->setCurrentIndex(0);
  laDataLocation = NewLabel(panel, "laDataLocation", tr("Data location"), cbDataLocation);
  frmConnectionString = CreateFrame<TfrmADOConnectionString>(panel);
  frmQuoteChars = CreateFrame<TfrmIdentifierQuoteChars>(panel);

  // The first row holds two pairs of label and field, which makes four columns. The single fields
  // below therefore span three columns and the two frames all four.
  grid->addWidget(laDelimiter, 0, 0);
  grid->addWidget(cbDelimiter, 0, 1);
  grid->addWidget(laQuote, 0, 2);
  grid->addWidget(cbQuote, 0, 3);
  grid->addWidget(laPassword, 1, 0);
  grid->addWidget(edPassword, 1, 1, 1, 3);
  grid->addWidget(laDataSource, 2, 0);
  grid->addWidget(cbDataSource, 2, 1, 1, 3);
  grid->addWidget(laDataLocation, 3, 0);
  grid->addWidget(cbDataLocation, 3, 1, 1, 3);
  grid->addWidget(frmConnectionString, 4, 0, 1, 4);
  grid->addWidget(frmQuoteChars, 5, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // The cast is unchecked and relies on the base class having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addWidget(panel);

  // Connected last, so that filling the combos above reports nothing. textEdited fires only for
  // typing, so SetPassword stays silent, whereas the combo signals also fire when a setter changes
  // the value.
  connect(edPassword, &QLineEdit::textEdited, this, [this] { SourceChanged(); });
  connect(cbDelimiter, &QComboBox::currentTextChanged, this, [this] { SourceChanged(); });
  connect(cbQuote, &QComboBox::currentTextChanged, this, [this] { SourceChanged(); });
  connect(cbDataSource, &QComboBox::currentTextChanged, this, [this] { SourceChanged(); });
  connect(cbDataLocation, &QComboBox::currentIndexChanged, this, [this] { SourceChanged(); });
  frmConnectionString->SetOnChange([this] { SourceChanged(); });
}

TfrmImportSourceFileName::~TfrmImportSourceFileName() = default;

void TfrmImportSourceFileName::SourceChanged() {
  if (!FFilling && FOnSourceChange) FOnSourceChange();
}

// Order matters here: the change handler runs while the combo still holds the previous data
// source, and only then is the list cleared and requested again. During filling just the base
// class and the guarded SourceChanged are called.
void TfrmImportSourceFileName::Changed() {
  TfrmTitledTextFileName::Changed();
  SourceChanged();
  if (FFilling) return;
  ClearDataSource();
  const QString resolved = GetResolvedFileName();
  // A mask or a name that resolves to no existing file leaves the list empty; the drop-down can
  // still ask for items later.
  if (!resolved.isEmpty() && QFileInfo(resolved).isFile() && FOnDataSourceRequest) {
    FOnDataSourceRequest();
    // The count is read straight after the request, so only items added before the handler
    // returned are seen.
    if (cbDataSource->count() > 0) cbDataSource->setCurrentIndex(0);
  }
}

QString TfrmImportSourceFileName::GetPassword() const {
  return edPassword->text();
}

void TfrmImportSourceFileName::SetPassword(const QString& text) {
  edPassword->setText(text);
}

// The two words are matched exactly, in capitals. "TAB" gives the tab character, while ";;" gives
// ";" and an empty field gives character 0.
QChar TfrmImportSourceFileName::GetDelimiter() const {
  const QString text = cbDelimiter->currentText();
  if (text == u"TAB") return u'\t';
  if (text == u"SPACE") return u' ';
  return text.isEmpty() ? QChar(0) : text.at(0);
}

// The reverse of GetDelimiter: tab and blank, which would be invisible in the field, are written
// as words. The combo is editable, so a character missing from its list, such as "|", is accepted
// too.
void TfrmImportSourceFileName::SetDelimiter(QChar c) {
  cbDelimiter->setCurrentText(c == u'\t'   ? QStringLiteral("TAB")
                              : c == u' '  ? QStringLiteral("SPACE")
                              : c.isNull() ? QString()
                                           : QString(c));
}

QChar TfrmImportSourceFileName::GetQuote() const {
  const QString text = cbQuote->currentText();
  return text.isEmpty() ? QChar(0) : text.at(0);
}

void TfrmImportSourceFileName::SetQuote(QChar c) {
  cbQuote->setCurrentText(c.isNull() ? QString() : QString(c));
}

void TfrmImportSourceFileName::EnableFileName(bool enabled) {
  GetFileNameFrame()->SetEnabled(enabled);
}

void TfrmImportSourceFileName::EnablePassword(bool enabled) {
  laPassword->setEnabled(enabled);
  edPassword->setEnabled(enabled);
}

void TfrmImportSourceFileName::EnableConnectionString(bool enabled) {
  frmConnectionString->SetEnabled(enabled);
  frmQuoteChars->SetEnabled(enabled);
}

void TfrmImportSourceFileName::EnableDataLocation(bool enabled) {
  laDataLocation->setEnabled(enabled);
  cbDataLocation->setEnabled(enabled);
}

void TfrmImportSourceFileName::EnableDataSource(bool enabled) {
  laDataSource->setEnabled(enabled);
  cbDataSource->setEnabled(enabled);
}

void TfrmImportSourceFileName::EnableDelimiter(bool enabled) {
  laDelimiter->setEnabled(enabled);
  cbDelimiter->setEnabled(enabled);
  laQuote->setEnabled(enabled);
  cbQuote->setEnabled(enabled);
}

// Qt also reports a widget as disabled when one of its parents is, so this is false on a disabled
// page whatever EnableDataSource was given.
bool TfrmImportSourceFileName::IsDataSourceEnabled() const {
  return cbDataSource->isEnabled();
}

// FFilling silences the change handler while the items are swapped. It is a plain flag, not a
// counter: a nested use would end the outer guard early, so code that sets it should not call
// another method that does.
void TfrmImportSourceFileName::SetDataSourceItems(const QStringList& items, bool fixed) {
  FFilling = true;
  cbDataSource->clear();
  cbDataSource->setEditable(!fixed);
  cbDataSource->addItems(items);
  FFilling = false;
}

void TfrmImportSourceFileName::ClearDataSource() {
  FFilling = true;
  cbDataSource->clear();
  // Text typed into an editable combo belongs to no item, so it is emptied separately and does not
  // outlive its file.
  cbDataSource->setEditText(QString());
  FFilling = false;
}

QString TfrmImportSourceFileName::GetDataSource() const {
  return cbDataSource->currentText();
}

// Unlike the filling methods this one does not set FFilling, so a changed text reaches the source
// change handler.
void TfrmImportSourceFileName::SetDataSource(const QString& text) {
  if (cbDataSource->isEditable()) {
    cbDataSource->setEditText(text);
  } else {
    int index = cbDataSource->findText(text);
    // A combo that is not editable can show only its own items, so an unknown name is appended.
    // With "Sheet1" and "Sheet2" listed, "Sheet3" is added and selected at index 2. An empty name
    // that is not listed keeps index -1 and selects nothing.
    if (index < 0 && !text.isEmpty()) {
      cbDataSource->addItem(text);
      index = cbDataSource->count() - 1;
    }
    cbDataSource->setCurrentIndex(index);
  }
}

int TfrmImportSourceFileName::GetDataLocation() const {
  // Qt gives -1 when nothing is selected; that is returned as 0, attributes.
  return std::max(0, cbDataLocation->currentIndex());
}

void TfrmImportSourceFileName::SetDataLocation(int index) {
  // Only 1 selects the subnodes; any other index, such as -1 or 5, falls back to attributes.
  cbDataLocation->setCurrentIndex(index == 1 ? 1 : 0);
}

QString TfrmImportSourceFileName::GetConnectionString() const {
  return frmConnectionString->GetConnectionString();
}

void TfrmImportSourceFileName::SetConnectionString(const QString& text) {
  frmConnectionString->SetConnectionString(text);
}

QChar TfrmImportSourceFileName::GetFirstQuoteChar() const {
  return frmQuoteChars->GetFirstQuoteChar();
}

QChar TfrmImportSourceFileName::GetLastQuoteChar() const {
  return frmQuoteChars->GetLastQuoteChar();
}

void TfrmImportSourceFileName::SetQuoteChars(QChar first, QChar last) {
  frmQuoteChars->SetQuoteChars(first, last);
}

// Tests only that text is present: whether the file exists is not checked, and password and
// connection string are not looked at. A disabled data source does not count, so its leftover or
// missing text has no effect.
bool TfrmImportSourceFileName::IsComplete() const {
  return !GetFileName().isEmpty() && (!cbDataSource->isEnabled() || !GetDataSource().isEmpty());
}
