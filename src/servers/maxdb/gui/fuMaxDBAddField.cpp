/*
 * Builds two extra inputs into the framework's column dialog, a combo for the code type and an
 * editor for the comment, and passes each edit straight on to the column. The inherited steps run
 * first in each override, since the added controls are placed among the inherited ones and depend
 * on the state these have loaded. Edit handlers do nothing while the dialog is loading, so filling
 * the controls from the column is not taken for user input.
 */
#include "fuMaxDBAddField.h"

#include "MaxTables.h"
#include "MetaField.h"
#include "fruMaxDBObjectProperties.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfmMaxDBAddField::TfmMaxDBAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {}

TMaxDataType* TfmMaxDBAddField::GetMaxDataType() const {
  return dynamic_cast<TMaxDataType*>(GetDataType());
}

void TfmMaxDBAddField::CreateControls() {
  TfmAddField::CreateControls();
  QWidget* client = GetClientArea();
  auto* layout = static_cast<QVBoxLayout*>(client->layout());

  // The code type under size and precision.
  auto* sizes = qobject_cast<QGridLayout*>(gbParameters->layout()->itemAt(0)->layout());
  laCodeAttribute = new QLabel(MaxFrameText("langCode", "Code"), gbParameters);
  cbCodeAttribute = new QComboBox(gbParameters);
  cbCodeAttribute->setObjectName(QStringLiteral("cbCodeAttribute"));
  cbCodeAttribute->setEditable(false);
  laCodeAttribute->setBuddy(cbCodeAttribute);
  sizes->addWidget(laCodeAttribute, 2, 0);
  sizes->addWidget(cbCodeAttribute, 2, 1);

  laComment = new QLabel(MaxFrameText("langCommentAmp", "&Comment"), client);
  meComment = new QPlainTextEdit(client);
  meComment->setObjectName(QStringLiteral("meComment"));
  meComment->setTabChangesFocus(true);
  meComment->setFixedHeight(meComment->fontMetrics().lineSpacing() * 3 + 12);
  laComment->setBuddy(meComment);
  // The comment goes just above the preview panel, or at the end of the layout when indexOf gives
  // -1. With the preview at 3, the label takes 3 and the editor 4.
  int at = layout->indexOf(pnlPreview);
  if (at < 0) at = layout->count();
  layout->insertWidget(at++, laComment);
  layout->insertWidget(at, meComment);

  // Index -1 comes from clearing the combo or from a type without a code type, and must not reach
  // the cast to the enum.
  connect(cbCodeAttribute, &QComboBox::currentIndexChanged, this, [this](int index) {
    TMaxDataType* type = GetMaxDataType();
    if (IsLoading() || index < 0 || !type) return;
    type->SetCodeType(TMaxCodeType(cbCodeAttribute->itemData(index).toInt()));
    DataTypeChanged();
  });
  connect(meComment, &QPlainTextEdit::textChanged, this, [this] {
    if (IsLoading() || !GetField()) return;
    GetField()->SetComment(meComment->toPlainText());
  });
}

void TfmMaxDBAddField::SetupControls() {
  TfmAddField::SetupControls();
  cbCodeAttribute->clear();
  // Each item carries its enum value as data, which LoadFromObject looks up and the change handler
  // reads back, so the order of the items is free.
  for (TMaxCodeType code : {mctASCII, mctByte, mctUnicode})
    cbCodeAttribute->addItem(MaxCodeTypeText(code), int(code));
}

void TfmMaxDBAddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  if (TMaxDataType* type = GetMaxDataType())
    cbCodeAttribute->setCurrentIndex(type->HasCodeType() ? cbCodeAttribute->findData(int(type->GetCodeType()))
                                                         : -1);
  // Setting the text again would move the cursor to the start and drop the undo history, so an
  // unchanged comment is left alone.
  if (TMetaField* field = GetField(); field && meComment->toPlainText() != field->GetComment())
    meComment->setPlainText(field->GetComment());
}

void TfmMaxDBAddField::UpdateControls() {
  TfmAddField::UpdateControls();
  TMaxDataType* type = GetMaxDataType();
  const bool coded = type && type->HasCodeType();
  cbCodeAttribute->setEnabled(coded);
  laCodeAttribute->setEnabled(coded);
}

void RegisterMaxAddFieldDialog() {
  RegisterAddItemDialog<TfmMaxDBAddField>(QStringLiteral("TfmMaxDBAddField"));
}
