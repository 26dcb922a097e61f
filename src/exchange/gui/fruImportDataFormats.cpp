/*
 * Edits a set of data formats as text rows in a vertical grid. The constructor builds the rows,
 * LoadFormats copies a formats object into them and SaveFormats writes them back. Between the two
 * calls the grid rows are the only place the edited values live, as no pointer to the formats
 * object is kept. The numeric format rows take part in both directions only if the frame was
 * created with them.
 */
#include "fruImportDataFormats.h"

#include "cxVerticalGrid.h"
#include "fruDataFormatsHint.h"
#include "uDataFormats.h"
#include "uException.h"

#include <QFrame>
#include <QHBoxLayout>

namespace {
constexpr int kNumericExtraHeight = 75;

QString RowText(const TcxEditorRow* row) {
  return row->GetValue().toString();
}

// Further characters are dropped: ", " gives a comma, while a row that starts with a blank gives
// the blank itself, as nothing is trimmed.
QChar FirstCharacter(const TcxEditorRow* row) {
  const QString text = RowText(row);
  return text.isEmpty() ? QChar(0) : text.at(0);
}

// The reverse of FirstCharacter. Without the test, code 0 would become a string of one null
// character instead of an empty one.
QString SeparatorText(QChar separator) {
  return separator.unicode() == 0 ? QString() : QString(separator);
}
}  // namespace

TfrmImportDataFormats::TfrmImportDataFormats(QWidget* owner, bool withLegend, bool withNumericFormats,
                                             ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)), FNumericFormats(withNumericFormats) {
  // The check reads the member because the parameter has already been moved from in the
  // initializer list.
  VG_ASSERT(FLocalizer != nullptr, "TfrmImportDataFormats: the localizer is not assigned");
  setObjectName(QStringLiteral("frmImportDataFormats"));
  resize(withLegend ? 560 : 300, 330);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  vgFormats = new TcxVerticalGrid(this);
  vgFormats->setObjectName(QStringLiteral("vgFormats"));
  layout->addWidget(vgFormats, 1);
  bvSpacer = new QFrame(this);
  bvSpacer->setObjectName(QStringLiteral("bvSpacer"));
  bvSpacer->setFixedWidth(4);
  layout->addWidget(bvSpacer);
  pnlLegend = new QWidget(this);
  pnlLegend->setObjectName(QStringLiteral("pnlLegend"));
  auto* legend = new QHBoxLayout(pnlLegend);
  legend->setContentsMargins(0, 0, 0, 0);
  frmHint = CreateFrame<TfrmDataFormatsHint>(pnlLegend, FLocalizer, withNumericFormats);
  legend->addWidget(frmHint);
  layout->addWidget(pnlLegend, 1);
  // The legend is built in either case and merely hidden here, so GetLegend returns a frame even
  // without the legend.
  bvSpacer->setVisible(withLegend);
  pnlLegend->setVisible(withLegend);

  auto localize = [this](const char* key, const char* text) {
    return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };
  auto addRow = [this](const QString& caption, TcxCategoryRow* category) {
    TcxEditorRow* row = vgFormats->AddEditorRow(caption, TcxEditorKind::Text, category);
    row->SetEditing(true);
    return row;
  };
  // Turns a text row into a combo box whose items are suggestions; the list style is switched off
  // so that formats outside the list can still be typed.
  auto addSuggestions = [](TcxEditorRow* row, const QStringList& items) {
    TcxEditProperties* properties = row->SetEditorKind(TcxEditorKind::Combo);
    properties->DropDownListStyle = false;
    for (const QString& item : items) properties->AddItem(item);
  };
  TcxCategoryRow* formats = vgFormats->AddCategory(localize("langFormats", "Formats"));
  rowDate = addRow(localize("langDate", "Date"), formats);
  addSuggestions(rowDate, {QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD.MM.YYYY"), QStringLiteral("YYYY-MM-DD")});
  rowTime = addRow(localize("langTime", "Time"), formats);
  addSuggestions(rowTime, {QStringLiteral("HH:NN:SS")});
  rowDateTime = addRow(localize("langDateTime", "Date time"), formats);
  addSuggestions(rowDateTime, {QStringLiteral("YYYY-MM-DD HH:NN:SS")});
  rowFloatFormat = addRow(localize("langFloatFormat", "Float format"), formats);
  rowIntegerFormat = addRow(localize("langIntegerFormat", "Integer format"), formats);
  TcxCategoryRow* separators = vgFormats->AddCategory(localize("langSeparators", "Separators"));
  rowDecimal = addRow(localize("langDecimal", "Decimal"), separators);
  rowThousand = addRow(localize("langThousand", "Thousand"), separators);
  TcxCategoryRow* other = vgFormats->AddCategory(
      localize("langOtherUseSemicolon", "Other (use semicolon to separate values)"));
  rowBooleanTrue = addRow(localize("langBooleanTrue", "Boolean true"), other);
  rowBooleanFalse = addRow(localize("langBooleanFalse", "Boolean false"), other);
  rowNullValues = addRow(localize("langNullValues", "Null values"), other);
  // Both rows exist in every frame, so the public row pointers are valid even when the rows are
  // hidden.
  rowFloatFormat->SetVisible(withNumericFormats);
  rowIntegerFormat->SetVisible(withNumericFormats);
  // The category captions read across the whole grid.
  for (TcxCategoryRow* category : {formats, separators, other}) category->setFirstColumnSpanned(true);
  vgFormats->expandAll();
  vgFormats->SetRowHeaderWidth(140);
  // Adds to the height set at the top: 330 becomes 405, and the width stays 560 or 300.
  if (withNumericFormats) resize(width(), height() + kNumericExtraHeight);
}

TfrmImportDataFormats::~TfrmImportDataFormats() = default;

void TfrmImportDataFormats::LoadFormats(const TDataFormats* formats) {
  VG_ASSERT(formats != nullptr, "TfrmImportDataFormats: the data formats are not assigned");
  rowDate->SetValue(formats->GetDateFormat());
  rowTime->SetValue(formats->GetTimeFormat());
  rowDateTime->SetValue(formats->GetDateTimeFormat());
  rowDecimal->SetValue(SeparatorText(formats->GetDecimalSeparator()));
  rowThousand->SetValue(SeparatorText(formats->GetThousandSeparator()));
  rowBooleanTrue->SetValue(formats->GetBooleanTrue());
  rowBooleanFalse->SetValue(formats->GetBooleanFalse());
  rowNullValues->SetValue(formats->GetNullString());
  // Without the numeric formats the two hidden rows stay unfilled, which is why SaveFormats has to
  // skip them under the same condition.
  if (FNumericFormats) {
    rowFloatFormat->SetValue(formats->GetFloatFormat());
    rowIntegerFormat->SetValue(formats->GetIntegerFormat());
  }
}

void TfrmImportDataFormats::SaveFormats(TDataFormats* formats) const {
  VG_ASSERT(formats != nullptr, "TfrmImportDataFormats: the data formats are not assigned");
  // An edit still open in the grid counts.
  vgFormats->PostEditor();
  formats->SetDateFormat(RowText(rowDate));
  formats->SetTimeFormat(RowText(rowTime));
  formats->SetDateTimeFormat(RowText(rowDateTime));
  // Both separators are cut to one character here, and an emptied row clears the separator instead
  // of keeping the former one.
  formats->SetDecimalSeparator(FirstCharacter(rowDecimal));
  formats->SetThousandSeparator(FirstCharacter(rowThousand));
  // The Boolean and null texts pass through whole; a list such as "yes;1" is not split or checked
  // here.
  formats->SetBooleanTrue(RowText(rowBooleanTrue));
  formats->SetBooleanFalse(RowText(rowBooleanFalse));
  formats->SetNullString(RowText(rowNullValues));
  // The target object keeps its own float and integer formats when the rows are hidden; writing
  // them anyway would replace those formats with empty texts.
  if (FNumericFormats) {
    formats->SetFloatFormat(RowText(rowFloatFormat));
    formats->SetIntegerFormat(RowText(rowIntegerFormat));
  }
}
