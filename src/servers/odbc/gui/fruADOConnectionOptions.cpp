/*
 * Extends the base connection frame with a panel for the connection string and hides the database
 * box. The constructor builds the panel, places it in the inherited layout and then settles
 * enabled state and height. Loading and saving run the base part first and touch the string only
 * for generic options. Both typing and the dialog's answer end in the edit, whose text is what
 * gets validated and saved.
 */
#include "fruADOConnectionOptions.h"

#include "fuODBCDataLink.h"
#include "uCorvaneConnectionOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmADOConnectionOptions::TfrmADOConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels,
                                                   bool serverOptions, bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage),
      DataLinkDialog(ExecuteODBCDataLink) {
  pnlConnectionString = new QWidget(pnlConnectionControls);
  pnlConnectionString->setObjectName(QStringLiteral("pnlConnectionString"));
  edConnectionStr = new QLineEdit(pnlConnectionString);
  edConnectionStr->setObjectName(QStringLiteral("edConnectionStr"));
  edConnectionStr->setPlaceholderText(QStringLiteral("DSN=name or DRIVER={driver};SERVER=...;DATABASE=..."));
  buConnectionStr = new QToolButton(pnlConnectionString);
  buConnectionStr->setObjectName(QStringLiteral("buConnectionStr"));
  buConnectionStr->setText(QStringLiteral("..."));
  buConnectionStr->setToolTip(QStringLiteral("Build the connection string"));
  laConnectionStr = new QLabel(QStringLiteral("Connection &string"), pnlConnectionString);
  laConnectionStr->setObjectName(QStringLiteral("laConnectionStr"));
  // The ampersand in the label's text makes Alt+S move the focus to its buddy, the edit.
  laConnectionStr->setBuddy(edConnectionStr);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(edConnectionStr, 1);
  row->addWidget(buConnectionStr);
  auto* column = new QVBoxLayout(pnlConnectionString);
  column->setContentsMargins(8, 4, 8, 4);
  column->setSpacing(2);
  column->addWidget(laConnectionStr);
  column->addLayout(row);
  // Below the inherited panels, above the closing stretch.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  // The index counts the closing stretch as the last item: with four items the panel goes in at 3
  // and the stretch moves to 4.
  controls->insertWidget(controls->count() - 1, pnlConnectionString);
  // The connection string names the database: the database box would only mislead.
  pnlDatabaseNameLayout->setVisible(false);

  // textChanged also fires when the text is set by code, so loading a different string or
  // accepting the dialog's answer reports a change just as typing does.
  connect(edConnectionStr, &QLineEdit::textChanged, this, [this] { DoChange(); });
  connect(buConnectionStr, &QToolButton::clicked, this, [this] { edConnectionStrPropertiesButtonClick(); });
  // These steps need the finished panel and the hidden database box: the height they set counts
  // the first and leaves out the second.
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

void TfrmADOConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  if (auto* generic = dynamic_cast<TADOConnectionOptions*>(options))
    edConnectionStr->setText(generic->GetConnectionString());
}

void TfrmADOConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  if (auto* generic = dynamic_cast<TADOConnectionOptions*>(options))
    generic->SetConnectionString(edConnectionStr->text());
}

bool TfrmADOConnectionOptions::IsValid() {
  // Trimming serves the test only; the string is saved with its spaces as typed.
  return TfrmConnectionOptions::IsValid() && !edConnectionStr->text().trimmed().isEmpty();
}

void TfrmADOConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  // Called by the base constructor before the panel exists.
  if (!edConnectionStr) return;
  const bool enabled = GetControlsEnabled();
  for (QWidget* widget : std::initializer_list<QWidget*>{edConnectionStr, buConnectionStr, laConnectionStr})
    widget->setEnabled(enabled);
}

int TfrmADOConnectionOptions::GetContentHeight() {
  int height = TfrmConnectionOptions::GetContentHeight();
  // With a base height of 300, a database box of 40 and a panel of 60, a database frame gets 300 -
  // 40 + 60 = 320, and any other frame 360.
  if (!pnlConnectionString) return height;
  // The base counts the database box, which this frame hides.
  if (GetDatabaseFrame()) height -= pnlDatabaseNameLayout->sizeHint().height();
  return height + pnlConnectionString->sizeHint().height();
}

void TfrmADOConnectionOptions::edConnectionStrPropertiesButtonClick() {
  QString text = edConnectionStr->text();
  // The dialog works on a copy, so a cancelled one leaves the edit as it was. An accepted but
  // blank answer is dropped as well, and with no dialog set the button does nothing.
  if (!DataLinkDialog || !DataLinkDialog(window(), text)) return;
  if (!text.trimmed().isEmpty()) edConnectionStr->setText(text);
}

void RegisterADOConnectionOptionsFrame() {
  RegisterConnectionOptionsFrameClass(
      QStringLiteral("TfrmADOConnectionOptions"),
      [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions, bool clientEncoding,
         int usage) -> TfrmConnectionOptions* {
        return new TfrmADOConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
      });
}
