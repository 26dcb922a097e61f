/*
 * Extends the generic add-field and add-parameter dialogs with the controls a DB2 column or
 * routine parameter needs. In both, CreateControls builds on the base layout, LoadFromObject
 * copies the object into the controls, and UpdateControls enables what the current data type
 * offers. The column dialog writes an edit into the column as it happens, through ChangeColumn or
 * SaveDefaultValue, and reloads the controls when the column refuses it. The parameter dialog
 * connects no signals of its own and writes its added values together in SaveToObject.
 */
#include "fuDB2AddField.h"

#include "fruDB2ObjectProperties.h"

#include "DB2DataTypes.h"
#include "DB2Fields.h"
#include "DB2Routines.h"
#include "DBAWindowRegistry.h"
#include "MetaField.h"
#include "VGLabel.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes the widget out of whichever layout below this one holds it.
bool TakeFromLayout(QLayout* layout, QWidget* widget) {
  // An item that holds a widget or a spacer returns null from layout(), so the recursion below
  // ends here for it.
  if (!layout) return false;
  // indexOf sees only the direct items of a layout, which is why nested layouts need the loop.
  // removeWidget leaves the widget's parent as it was; the caller sets the new one.
  if (layout->indexOf(widget) >= 0) {
    layout->removeWidget(widget);
    return true;
  }
  for (int i = 0; i < layout->count(); ++i)
    if (TakeFromLayout(layout->itemAt(i)->layout(), widget)) return true;
  return false;
}

// The spin box shows the value, its range widened to hold it.
void ShowSpinValue(QSpinBox* edit, int low, int high, int value) {
  // Limits that come reversed collapse to the lower one. The range must also be widened before
  // setValue, because a spin box clamps to its range: with limits 1 to 31 and a stored 40 the
  // range becomes 1 to 40 and 40 is shown, where 31 would otherwise appear and could be saved
  // back.
  if (high < low) high = low;
  edit->setRange(std::min(low, value), std::max(high, value));
  edit->setValue(value);
}

}  // namespace

// Each entry carries its unit code as item data; loading finds the entry by that code and saving
// reads it back, so the order and wording of the list are free to change. Signals are blocked
// because clearing and adding the first item both move the current index, which a connected
// handler would take for a choice by the user.
void FillDB2LOBUnitCombo(QComboBox* combo) {
  QList<TDB2CodeChoice> units;
  FillLOBUnitChoices(&units);
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (const TDB2CodeChoice& unit : units) combo->addItem(unit.Text, unit.Code);
}

// ---- TfmDB2AddField ----

TfmDB2AddField::TfmDB2AddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {
  setObjectName(QStringLiteral("fmDB2AddField"));
}

// Null when there is no edited object or it is not a DB2 column; the methods below then fall back
// to the base dialog or do nothing.
TDB2Field* TfmDB2AddField::GetDB2Field() const {
  return dynamic_cast<TDB2Field*>(GetEditedObject());
}

TDB2DataType* TfmDB2AddField::GetDB2DataType() const {
  TDB2Field* field = GetDB2Field();
  return field ? field->GetDB2DataType() : nullptr;
}

// The base call comes first: the layouts, group boxes, default-value box and preview panel used
// below must already exist. The signals are connected last, so filling the controls here changes
// no column.
void TfmDB2AddField::CreateControls() {
  TfmAddField::CreateControls();
  QWidget* client = GetClientArea();
  auto* layout = static_cast<QVBoxLayout*>(client->layout());

  // The dimension group: the LOB unit under size and precision, the type's flags below.
  auto* sizes = qobject_cast<QGridLayout*>(gbParameters->layout()->itemAt(0)->layout());
  lbLobUnit = new QLabel(DB2FrameText("langLobUnit", "LOB Unit"), gbParameters);
  cbLobUnit = new QComboBox(gbParameters);
  cbLobUnit->setObjectName(QStringLiteral("cbLobUnit"));
  cbLobUnit->setEditable(false);
  FillDB2LOBUnitCombo(cbLobUnit);
  lbLobUnit->setBuddy(cbLobUnit);
  gbTypeParameters = new QGroupBox(gbParameters);
  gbTypeParameters->setObjectName(QStringLiteral("gbTypeParameters"));
  auto* typeFlags = new QVBoxLayout(gbTypeParameters);
  typeFlags->setContentsMargins(6, 4, 6, 4);
  chCompact = new QCheckBox(DB2FrameText("langCompact", "&Compact"), gbTypeParameters);
  chCompact->setObjectName(QStringLiteral("chCompact"));
  chForBitData = new QCheckBox(DB2FrameText("langBitData", "Bit data"), gbTypeParameters);
  chForBitData->setObjectName(QStringLiteral("chForBitData"));
  chLogged = new QCheckBox(DB2FrameText("langLogged", "Logged"), gbTypeParameters);
  chLogged->setObjectName(QStringLiteral("chLogged"));
  typeFlags->addWidget(chCompact);
  typeFlags->addWidget(chForBitData);
  typeFlags->addWidget(chLogged);
  // Row 2 gives up its stretch to the new row 4, so spare height gathers below the added rows and
  // not between them.
  sizes->setRowStretch(2, 0);
  sizes->addWidget(lbLobUnit, 2, 0);
  sizes->addWidget(cbLobUnit, 2, 1);
  sizes->addWidget(gbTypeParameters, 3, 0, 1, 2);
  sizes->setRowStretch(4, 1);

  auto* flags = static_cast<QVBoxLayout*>(gbFlags->layout());
  chCompressSystemDefault =
      new QCheckBox(DB2FrameText("langCompressSystemDefault", "Compress system default"), gbFlags);
  chCompressSystemDefault->setObjectName(QStringLiteral("chCompressSystemDefault"));
  // Inserting at count() - 1 puts the box ahead of the layout's last item, which stays at the end.
  flags->insertWidget(flags->count() - 1, chCompressSystemDefault);

  // The value generation: the framework's default-value box moves into the group, beside the
  // expression and the identity, the three ways a DB2 column gets its values.
  gbValueGeneration = new QGroupBox(DB2FrameText("langValueGeneration", " Value generation "), client);
  gbValueGeneration->setObjectName(QStringLiteral("gbValueGeneration"));
  auto* generation = new QGridLayout(gbValueGeneration);
  generation->setColumnStretch(1, 1);
  // Both widgets leave their old layout before they change parent, so that no layout goes on
  // placing a widget that now belongs to another group box.
  TakeFromLayout(layout, lbDefault);
  TakeFromLayout(layout, edDefaultString);
  lbDefault->setParent(gbValueGeneration);
  edDefaultString->setParent(gbValueGeneration);
  lbDefault->setText(DB2FrameText("langDefault", "Default"));
  lbFormula = new QLabel(DB2FrameText("langFormula", "Formula"), gbValueGeneration);
  edFormula = new QLineEdit(gbValueGeneration);
  edFormula->setObjectName(QStringLiteral("edFormula"));
  lbFormula->setBuddy(edFormula);
  chIdentity = new QCheckBox(DB2FrameText("langIdentity", "Identity"), gbValueGeneration);
  chIdentity->setObjectName(QStringLiteral("chIdentity"));
  laIdentityOptions = new QLabel(gbValueGeneration);
  laIdentityOptions->setObjectName(QStringLiteral("laIdentityOptions"));
  laIdentityOptions->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  laIdentityOptions->setCursor(Qt::PointingHandCursor);
  auto* identity = new QHBoxLayout();
  identity->addWidget(chIdentity);
  identity->addSpacing(12);
  identity->addWidget(laIdentityOptions);
  identity->addStretch(1);
  generation->addWidget(lbDefault, 0, 0);
  generation->addWidget(edDefaultString, 0, 1);
  generation->addWidget(lbFormula, 1, 0);
  generation->addWidget(edFormula, 1, 1);
  generation->addLayout(identity, 2, 0, 1, 2);

  auto* reference = new QHBoxLayout();
  chReferenced = new QCheckBox(DB2FrameText("langReferenced", "Referenced"), client);
  chReferenced->setObjectName(QStringLiteral("chReferenced"));
  edReferenced = new QLineEdit(client);
  edReferenced->setObjectName(QStringLiteral("edReferenced"));
  // The scope of a reference column is not chosen here.
  edReferenced->setEnabled(false);
  reference->addWidget(chReferenced);
  reference->addWidget(edReferenced, 1);

  auto* comment = new QVBoxLayout();
  lbComment = new QLabel(DB2FrameText("langCommentAmp", "Comm&ent"), client);
  mmComment = new QPlainTextEdit(client);
  mmComment->setObjectName(QStringLiteral("mmComment"));
  mmComment->setTabChangesFocus(true);
  // Room for three text lines plus 12 pixels: a line spacing of 16 gives a fixed height of 60.
  mmComment->setFixedHeight(mmComment->fontMetrics().lineSpacing() * 3 + 12);
  lbComment->setBuddy(mmComment);
  comment->addWidget(lbComment);
  comment->addWidget(mmComment);

  // The three blocks go directly above the preview. If the preview is at index 5, they take 5, 6
  // and 7 and it moves to 8; if it is not a direct item of this layout, indexOf gives -1 and they
  // are appended.
  int at = layout->indexOf(pnlPreview);
  if (at < 0) at = layout->count();
  layout->insertWidget(at++, gbValueGeneration);
  layout->insertLayout(at++, reference);
  layout->insertLayout(at, comment);

  // toggled, like the text and index signals below, also fires when code sets the control, so
  // loading depends on the IsLoading check in ChangeColumn. The boxes connected through clicked
  // react to the user alone.
  connect(chForBitData, &QCheckBox::toggled, this,
          [this](bool checked) { ChangeColumn([this, checked] { GetDB2DataType()->SetBitData(checked); }); });
  connect(chCompressSystemDefault, &QCheckBox::clicked, this, [this](bool checked) {
    ChangeColumn([this, checked] { GetDB2Field()->SetCompressSystemDefault(checked); });
  });
  // Index -1 means no entry is selected, as when the column's unit is not in the list; the column
  // then keeps its unit.
  connect(cbLobUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    ChangeColumn([this, index] { GetDB2DataType()->SetLOBUnit(cbLobUnit->itemData(index).toInt()); });
  });
  connect(chCompact, &QCheckBox::clicked, this, [this](bool checked) {
    ChangeColumn([this, checked] { GetDB2Field()->GetLOBOptions()->SetCompact(checked); });
  });
  connect(chLogged, &QCheckBox::clicked, this, [this](bool checked) {
    ChangeColumn([this, checked] { GetDB2Field()->GetLOBOptions()->SetLogged(checked); });
  });
  connect(chIdentity, &QCheckBox::clicked, this, [this](bool checked) {
    ChangeColumn([this, checked] { GetDB2Field()->SetAutoIncrement(checked); });
  });
  connect(edFormula, &QLineEdit::textChanged, this, [this](const QString& text) {
    ChangeColumn([this, text] { GetDB2Field()->SetGeneration(gmFormula, text); });
  });
  connect(chReferenced, &QCheckBox::clicked, this, [this](bool checked) {
    ChangeColumn([this, checked] { GetDB2DataType()->SetReferenceFlag(checked); });
  });
  // The comment has no bearing on the data type, so false spares the DataTypeChanged call on every
  // keystroke.
  connect(mmComment, &QPlainTextEdit::textChanged, this,
          [this] { ChangeColumn([this] { GetDB2Field()->SetComment(mmComment->toPlainText()); }, false); });
  connect(laIdentityOptions, &QLabel::linkActivated, this, [this] { EditIdentityOptions(); });
  resize(480, 560);
}

// Common path of the edits connected above. The check for a column comes before the change runs,
// so the lambdas may use GetDB2Field() without testing it. A change that throws an Exception is
// reported and the controls reloaded; the return then keeps DataTypeChanged from running for a
// change that did not happen.
void TfmDB2AddField::ChangeColumn(const std::function<void()>& change, bool typeChanged) {
  if (IsLoading() || !GetDB2Field()) return;
  try {
    change();
  } catch (const Exception& error) {
    ShowExceptionMessage(&error);
    // The controls show the column as it stayed.
    ReloadControls();
    return;
  }
  if (typeChanged) DataTypeChanged();
}

void TfmDB2AddField::SaveDefaultValue() {
  TDB2Field* field = GetDB2Field();
  if (!field) {
    TfmAddField::SaveDefaultValue();
    return;
  }
  // Only a column whose values come from a default (or from nothing) takes one: the box is
  // disabled otherwise, and an emptied box must not end an expression or an identity.
  const QString text = edDefaultString->currentText();
  // The method decides what an empty box means: with gmDefault the column goes to gmNone, while
  // with gmIdentity or gmFormula nothing is written. Any text, by contrast, makes the column
  // gmDefault.
  const int method = field->GetGenerationMethod();
  try {
    if (!text.isEmpty())
      field->SetGeneration(gmDefault, text);
    else if (method == gmDefault)
      field->SetGeneration(gmNone, QString());
  } catch (const Exception& error) {
    ShowExceptionMessage(&error);
    ReloadControls();
  }
}

// Runs after the base load and reads only from the column. Flags that depend on the type are shown
// as set only if the type supports them, so a flag left over from an earlier type appears
// unchecked.
void TfmDB2AddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  TDB2Field* field = GetDB2Field();
  if (!field) return;
  TDB2DataType* type = field->GetDB2DataType();
  const int method = field->GetGenerationMethod();
  chIdentity->setChecked(method == gmIdentity);
  // The text is asked for only under gmFormula; any other method shows an empty box. The box is
  // set only if its text differs, as setText would move the cursor to the end.
  const QString formula = method == gmFormula ? field->GetGenerationText(gmFormula) : QString();
  if (edFormula->text() != formula) edFormula->setText(formula);
  // Setting equal text again would reset the cursor and the undo history of the comment box.
  if (mmComment->toPlainText() != field->GetComment()) mmComment->setPlainText(field->GetComment());
  chCompressSystemDefault->setChecked(field->GetCompressSystemDefault());
  chForBitData->setChecked(type->AllowsBitData() && type->GetBitData());
  const bool lob = type->IsLargeObjectType();
  // The LOB options are touched only for a large object type; the test on the left guards the call
  // on the right.
  chLogged->setChecked(lob && field->GetLOBOptions()->GetLogged());
  chCompact->setChecked(lob && field->GetLOBOptions()->GetCompact());
  // findData returns -1 for a unit that is not listed, which leaves the box without a selection.
  cbLobUnit->setCurrentIndex(cbLobUnit->findData(type->GetLOBUnit()));
  chReferenced->setChecked(type->IsStructuredUserType() && type->GetReferenceFlag());
}

// Must follow the base version, because the last line copies the enabled state of the
// default-value box to its label. It also reads the identity check box, so the controls have to be
// loaded before it runs.
void TfmDB2AddField::UpdateControls() {
  TfmAddField::UpdateControls();
  TDB2Field* field = GetDB2Field();
  if (!field) return;
  TDB2DataType* type = field->GetDB2DataType();
  const bool isNew = field->IsNew();
  const bool lob = type->IsLargeObjectType();
  cbLobUnit->setEnabled(lob);
  lbLobUnit->setEnabled(lob);
  // Compact, logged and bit data can be set only while the column is new; the LOB unit above stays
  // open for an existing column too.
  chCompact->setEnabled(lob && isNew);
  chLogged->setEnabled(lob && isNew);
  chForBitData->setEnabled(type->AllowsBitData() && isNew);
  const int method = field->GetGenerationMethod();
  // An expression can be started only from a column without generation, or edited where one
  // exists. With gmDefault or gmIdentity the box stays disabled until that method is removed.
  const bool formula = type->AllowsFormula() && (method == gmNone || method == gmFormula);
  edFormula->setEnabled(formula);
  lbFormula->setEnabled(formula);
  // A new column needs only CanBeIdentity; an existing one must also pass the server version test.
  const bool identity = field->CanBeIdentity() && (field->IsServerVersion(9, 0, 0, 0) || isNew);
  chIdentity->setEnabled(identity);
  // A link only while it leads somewhere: a disabled label would still show the link colour.
  const bool options = identity && chIdentity->isChecked();
  const QString caption = DB2FrameText("langOptions", "Options").toHtmlEscaped();
  laIdentityOptions->setText(options ? QStringLiteral("<a href=\"options\">%1</a>").arg(caption) : caption);
  laIdentityOptions->setEnabled(options);
  chReferenced->setEnabled(type->IsStructuredUserType());
  lbDefault->setEnabled(edDefaultString->isEnabled());
}

void TfmDB2AddField::GetPreviewText(QString& text) {
  text.clear();
  if (TDB2Field* field = GetDB2Field())
    field->GetColumnDefinition(text);
  else
    TfmAddField::GetPreviewText(text);
}

// The options are edited on their own object, outside ChangeColumn, so the preview has to be
// refreshed here. This happens whatever the outcome of the editor. Without a column or a form
// manager the link does nothing.
void TfmDB2AddField::EditIdentityOptions() {
  TDB2Field* field = GetDB2Field();
  TCommonFormManager* manager = GetDialogFormManager();
  if (!field || !manager) return;
  manager->EditObjectProperties(field->GetIdentityOptions());
  UpdatePreview();
}

// ---- TfmDB2AddParameter ----

TfmDB2AddParameter::TfmDB2AddParameter(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddParameter(owner, editing, object) {
  setObjectName(QStringLiteral("fmDB2AddParameter"));
}

TDB2CustomParameter* TfmDB2AddParameter::GetDB2Parameter() const {
  return dynamic_cast<TDB2CustomParameter*>(GetEditedObject());
}

// Taken from the base dialog's data type and not from the parameter, so it can be null even when a
// parameter is being edited; each user below checks it.
TDB2DataType* TfmDB2AddParameter::GetDB2DataType() const {
  return dynamic_cast<TDB2DataType*>(GetDataType());
}

void TfmDB2AddParameter::CreateControls() {
  TfmAddParameter::CreateControls();
  QWidget* client = GetClientArea();
  // Relies on the first item of the client layout being the base dialog's grid; the added controls
  // take its rows 3 to 6.
  auto* grid = qobject_cast<QGridLayout*>(client->layout()->itemAt(0)->layout());
  lbSize = new QLabel(DB2FrameText("langSize", "&Size"), client);
  edSize = new QSpinBox(client);
  edSize->setObjectName(QStringLiteral("edSize"));
  edSize->setAlignment(Qt::AlignRight);
  lbSize->setBuddy(edSize);
  lbPrecision = new QLabel(DB2FrameText("langPrecision", "&Precision"), client);
  edPrecision = new QSpinBox(client);
  edPrecision->setObjectName(QStringLiteral("edPrecision"));
  edPrecision->setAlignment(Qt::AlignRight);
  lbPrecision->setBuddy(edPrecision);
  lbLobUnit = new QLabel(DB2FrameText("langLobUnit", "LOB Unit"), client);
  cbLobUnit = new QComboBox(client);
  cbLobUnit->setObjectName(QStringLiteral("cbLobUnit"));
  cbLobUnit->setEditable(false);
  FillDB2LOBUnitCombo(cbLobUnit);
  lbLobUnit->setBuddy(cbLobUnit);
  chBitData = new QCheckBox(DB2FrameText("langBitData", "Bit data"), client);
  chBitData->setObjectName(QStringLiteral("chBitData"));
  grid->addWidget(lbSize, 3, 0);
  grid->addWidget(edSize, 3, 1);
  grid->addWidget(lbPrecision, 4, 0);
  grid->addWidget(edPrecision, 4, 1);
  grid->addWidget(lbLobUnit, 5, 0);
  grid->addWidget(cbLobUnit, 5, 1);
  grid->addWidget(chBitData, 6, 1);
  resize(380, 270);
}

void TfmDB2AddParameter::LoadFromObject() {
  TfmAddParameter::LoadFromObject();
  TDB2DataType* type = GetDB2DataType();
  if (!type) return;
  if (TDB2CustomParameter* parameter = GetDB2Parameter();
      parameter && edParamName->text() != parameter->GetName())
    edParamName->setText(parameter->GetName());
  // A type without a size gets limits of 0 and 0, which ShowSpinValue stretches to a stored value:
  // a leftover 8 gives a range of 0 to 8.
  ShowSpinValue(edSize, type->HasSize() ? type->GetMinSize() : 0, type->HasSize() ? type->GetMaxSize() : 0,
                type->GetSize());
  ShowSpinValue(edPrecision, type->HasPrecision() ? type->GetMinPrecision() : 0,
                type->HasPrecision() ? type->GetMaxPrecision() : 0, type->GetPrecision());
  cbLobUnit->setCurrentIndex(cbLobUnit->findData(type->GetLOBUnit()));
  chBitData->setChecked(type->AllowsBitData() && type->GetBitData());
}

// Without a DB2 data type all four flags are false, so the added controls are disabled instead of
// keeping their previous state.
void TfmDB2AddParameter::UpdateControls() {
  TfmAddParameter::UpdateControls();
  TDB2DataType* type = GetDB2DataType();
  const bool size = type && type->HasSize();
  const bool precision = type && type->HasPrecision();
  const bool unit = type && type->HasLOBUnit();
  const bool bitData = type && type->AllowsBitData();
  edSize->setEnabled(size);
  lbSize->setEnabled(size);
  edPrecision->setEnabled(precision);
  lbPrecision->setEnabled(precision);
  cbLobUnit->setEnabled(unit);
  lbLobUnit->setEnabled(unit);
  chBitData->setEnabled(bitData);
}

// The base saves first and the type is fetched afterwards, so the questions below go to the type
// as that save left it.
void TfmDB2AddParameter::SaveToObject() {
  TfmAddParameter::SaveToObject();
  TDB2DataType* type = GetDB2DataType();
  if (!type) return;
  // What the type has: a value of a control the type does not offer would only be noise in its
  // DDL.
  if (type->HasSize()) type->SetSize(edSize->value());
  if (type->HasPrecision()) type->SetPrecision(edPrecision->value());
  // Written for every type, unlike the other values: a type that does not allow bit data gets
  // false, which clears a flag set under an earlier type. Size, precision and unit are simply left
  // alone when the type lacks them.
  type->SetBitData(type->AllowsBitData() && chBitData->isChecked());
  if (type->HasLOBUnit() && cbLobUnit->currentIndex() >= 0)
    type->SetLOBUnit(cbLobUnit->currentData().toInt());
}

// The strings are the keys the dialogs are registered under, separate from the template arguments,
// so renaming a class does not change its key.
void RegisterDB2AddItemDialogs() {
  RegisterAddItemDialog<TfmDB2AddField>(QStringLiteral("TfmDB2AddField"));
  RegisterAddItemDialog<TfmDB2AddParameter>(QStringLiteral("TfmDB2AddParameter"));
}
