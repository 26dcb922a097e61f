/*
 * Puts the values frame into an OK and Cancel dialog and offers one function that runs it: create
 * the dialog, pass the settings to the frame, load, execute, read the text back. The frame holds
 * the values being edited; the dialog adds the layout and the first focus.
 */
#include "fuValuesEdit.h"

#include "fruValues.h"

#include <QVBoxLayout>

TfmValuesEditor::TfmValuesEditor(QWidget* owner, ILocalizerPtr localizer)
    : TfmCoreOkDialog(owner, std::move(localizer)) {
  setObjectName(QStringLiteral("fmValuesEditor"));
  fmValues = CreateFrame<TfrmValues>(ContentArea());
  fmValues->setObjectName(QStringLiteral("fmValues"));
  QLayout* layout = ContentArea()->layout();
  // A widget takes one layout, so one already on the content area is reused.
  if (!layout) layout = new QVBoxLayout(ContentArea());
  layout->addWidget(fmValues);
  resize(420, 380);
}

TfmValuesEditor::~TfmValuesEditor() = default;

void TfmValuesEditor::DoShow() {
  TfmCoreOkDialog::DoShow();
  if (QWidget* editor = fmValues->GetValueEditor()) editor->setFocus();
}

bool ShowValuesEditor(const QString& valueText, const QString& dropDownItems, const QString& labelCaption,
                      QString& result, QChar quoteChar, int imageIndex, const QList<QIcon>* images,
                      const ILocalizerPtr& localizer, bool quoteValues, int editKind,
                      const QString& dialogCaption, const QString& columnCaption) {
  auto dialog = CreateForm<TfmValuesEditor>(nullptr, localizer ? localizer : GetNullLocalizer());
  TfrmValues* values = dialog->GetValuesFrame();
  values->SetColumnCaption(columnCaption);
  values->SetLabelCaption(labelCaption);
  dialog->setWindowTitle(dialogCaption);
  values->SetQuoteValues(quoteValues);
  values->SetQuoteChar(quoteChar);
  values->SetValueText(valueText);
  values->SetEditKind(editKind);
  values->SetDropDownItems(dropDownItems);
  values->SetImages(images);
  values->SetImageIndex(imageIndex);
  // Loading follows the setters, so the text, quoting and edit kind are in place by then.
  values->LoadValues();
  if (dialog->Execute()) {
    values->GetValuesText(result);
    return true;
  }
  // The result is overwritten on Cancel too; the return value tells whether OK was chosen.
  result = valueText;
  return false;
}
