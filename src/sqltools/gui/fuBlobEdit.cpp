/*
 * Shows and edits the BLOB fields of a dataset's current record in a dialog. The combo box picks
 * the field that the embedded blob frame is bound to, and the buttons trigger either the form's
 * own actions (move, post, cancel, close) or the frame's (load, save, clear). UpdateActions
 * derives what is enabled from the dataset's state, so it runs after each step here that may
 * change that state and whenever the frame reports an edit. ExecuteBlobEditForm runs the form
 * modally and is registered under the window's name for the form manager.
 */
#include "fuBlobEdit.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruBlob.h"
#include "uDataSet.h"
#include "uLocalizer.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString Text(const char* key, const char* value) {
  return LocalizeText(QString::fromLatin1(key), QString::fromUtf8(value));
}
bool IsEditing(const TDataSet* dataset) {
  return dataset && (dataset->State() == dsEdit || dataset->State() == dsInsert);
}
// Indexed by the frame's page number; the last two pages share one context.
constexpr int kPageHelpContexts[TfrmBlob::kPageCount] = {40011, 40012, 40013, 40014, 40014};
}  // namespace

TfmBlobEdit::TfmBlobEdit(QWidget* owner, int initialPage, int fieldImageIndex, QAbstractItemModel* images,
                         bool closeWhileEditing, bool readOnly, const QString& fieldName, TDataSet* dataset)
    : TfmAppBase(owner),
      FDataSet(dataset),
      FFieldImageIndex(fieldImageIndex),
      FImages(images),
      FCloseWhileEditing(closeWhileEditing) {
  setObjectName(QStringLiteral("fmBlobEdit"));
  setWindowTitle(Text("langBlobEditor", "BLOB Editor"));
  resize(720, 520);
  auto* layout = new QHBoxLayout(this);
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* content = new QVBoxLayout(pnlContent);
  content->setContentsMargins(0, 0, 0, 0);
  pnlField = new QWidget(pnlContent);
  pnlField->setObjectName(QStringLiteral("pnlField"));
  auto* fieldRow = new QHBoxLayout(pnlField);
  fieldRow->setContentsMargins(0, 0, 0, 0);
  laField = new QLabel(Text("langBlobField", "Blob field"), pnlField);
  cbField = new QComboBox(pnlField);
  cbField->setObjectName(QStringLiteral("cbField"));
  cbField->setMinimumWidth(220);
  laField->setBuddy(cbField);
  fieldRow->addWidget(laField);
  fieldRow->addWidget(cbField, 1);
  content->addWidget(pnlField);
  frmBlob = CreateFrame<TfrmBlob>(pnlContent);
  content->addWidget(frmBlob, 1);
  layout->addWidget(pnlContent, 1);

  paButtons = new QWidget(this);
  paButtons->setObjectName(QStringLiteral("paButtons"));
  auto* buttons = new QVBoxLayout(paButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto makeAction = [this](const char* name, const char* key, const char* caption) {
    auto* action = new QAction(Text(key, caption), this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  aPrevious = makeAction("aPrevious", "langPrevious", "P&revious");
  aNext = makeAction("aNext", "langNext", "&Next");
  aCloseBlob = makeAction("aClose", "langClose", "C&lose");
  aPost = makeAction("aPost", "langPost", "&Post");
  aCancel = makeAction("aCancel", "langCancel", "&Cancel");
  aPosition = makeAction("aPosition", "langPosition", "Position");
  // This action has no button, so it must be added to the form itself for its shortcut to work.
  aPosition->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  addAction(aPosition);
  // Clicks go to the action and the action's enabled state comes back to the button. The caption
  // is copied only once, which lets the load and save buttons take their own text afterwards.
  auto makeButton = [&](const char* name, QAction* action) {
    auto* button = new QPushButton(action->text(), paButtons);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons->addWidget(button);
    return button;
  };
  buPrev = makeButton("buPrev", aPrevious);
  buNext = makeButton("buNext", aNext);
  buttons->addSpacing(12);
  buPost = makeButton("buPost", aPost);
  buCancel = makeButton("buCancel", aCancel);
  buttons->addSpacing(12);
  buLoad = makeButton("buLoad", frmBlob->aLoad);
  buLoad->setText(Text("langLoadButton", "&Load..."));
  buSave = makeButton("buSave", frmBlob->aSave);
  buSave->setText(Text("langSaveButton", "&Save..."));
  buClear = makeButton("buClear", frmBlob->aClear);
  buttons->addStretch();
  buClose = makeButton("buClose", aCloseBlob);
  layout->addWidget(paButtons);

  connect(aPrevious, &QAction::triggered, this, [this] { aPreviousExecute(); });
  connect(aNext, &QAction::triggered, this, [this] { aNextExecute(); });
  connect(aPost, &QAction::triggered, this, [this] { aPostExecute(); });
  connect(aCancel, &QAction::triggered, this, [this] { aCancelExecute(); });
  connect(aCloseBlob, &QAction::triggered, this, [this] { aCloseBlobExecute(); });
  connect(aPosition, &QAction::triggered, this, [this] { aPositionExecute(); });
  connect(cbField, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Refilling the combo box also changes its index. Without the flag, FillFields would store and
    // rebind the frame halfway through; an index below 0 means no field is selected.
    if (FFilling || index < 0) return;
    // Must come before SetFieldName, while the frame is still bound to the field the user is
    // leaving.
    frmBlob->StoreAndWrite();
    frmBlob->SetFieldName(cbField->itemData(index, Qt::UserRole + 1).toString());
    UpdateActions();
  });
  connect(frmBlob->pcBlob, &QTabWidget::currentChanged, this, [this] { setWhatsThis(QString()); });
  frmBlob->OnEdited = [this] { UpdateActions(); };

  // Editable while binding; the read-only flag applies afterwards.
  frmBlob->SetReadOnly(false);
  frmBlob->SetDataSet(dataset);
  frmBlob->SetFieldName(fieldName);
  frmBlob->SetReadOnly(readOnly);
  // A page outside the range, such as -1, leaves the frame on the page it has.
  if (initialPage >= 0 && initialPage < TfrmBlob::kPageCount) frmBlob->SetActivePage(initialPage);
  // Comes after the binding because FillFields selects the entry that matches the frame's field
  // name.
  FillFields();
  UpdateActions();
}

TfmBlobEdit::~TfmBlobEdit() {
  // Unbinds while the frame still exists: child widgets are deleted later, in the base destructor,
  // and the dataset belongs to the caller.
  frmBlob->SetDataSet(nullptr);
}

// Built from two dynamic properties of the owner and empty when there is no owner or neither
// property is set. Nothing is put between the two parts: "Forms\" and "Main" give "Forms\Main\".
QString TfmBlobEdit::GetStoragePath() const {
  QWidget* owner = parentWidget();
  if (!owner) return QString();
  const QVariant path = owner->property("StoragePath");
  const QVariant name = owner->property("StorageName");
  if (!path.isValid() && !name.isValid()) return QString();
  return path.toString() + name.toString() + QLatin1Char('\\');
}

int TfmBlobEdit::GetActiveHelpContext() const {
  const int page = frmBlob->GetActivePage();
  return page >= 0 && page < TfrmBlob::kPageCount ? kPageHelpContexts[page] : 0;
}

void TfmBlobEdit::FillFields() {
  FFilling = true;
  cbField->clear();
  if (FDataSet) {
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
      TField* field = FDataSet->Fields(i);
      if (!field->IsBlob()) continue;
      cbField->addItem(field->DisplayLabel(), i);
      // The entry shows the display label, which may differ from the field name, so the name is
      // kept under its own role for binding and lookup.
      cbField->setItemData(cbField->count() - 1, field->FieldName(), Qt::UserRole + 1);
      if (FImages && FFieldImageIndex >= 0 && FFieldImageIndex < FImages->rowCount()) {
        const QVariant icon = FImages->data(FImages->index(FFieldImageIndex, 0), Qt::DecorationRole);
        cbField->setItemData(cbField->count() - 1, icon, Qt::DecorationRole);
      }
    }
  }
  int current = -1;
  for (int i = 0; i < cbField->count(); ++i)
    if (cbField->itemText(i) == frmBlob->GetFieldName() ||
        cbField->itemData(i, Qt::UserRole + 1).toString() == frmBlob->GetFieldName())
      current = i;
  // Still under the flag, so selecting the current field does not rebind it. With no match the
  // index is -1 and the box shows no field.
  cbField->setCurrentIndex(current);
  FFilling = false;
}

// Changing the index runs the combo box handler, which stores the old field and binds the new one.
// An unknown name leaves the selection as it is.
void TfmBlobEdit::SelectField(const QString& fieldName) {
  for (int i = 0; i < cbField->count(); ++i)
    if (cbField->itemData(i, Qt::UserRole + 1).toString().compare(fieldName, Qt::CaseInsensitive) == 0) {
      cbField->setCurrentIndex(i);
      return;
    }
}

void TfmBlobEdit::UpdateActions() {
  const bool editing = IsEditing(FDataSet);
  const bool browsing = FDataSet && FDataSet->State() == dsBrowse;
  const bool readOnly = frmBlob->GetReadOnly();
  aPost->setEnabled(!readOnly && editing);
  aCancel->setEnabled(!readOnly && editing);
  // Moving is possible only in browse state, so a pending edit must be posted or cancelled first.
  aPrevious->setEnabled(browsing && !FDataSet->Bof() && FDataSet->RecNo() > 1);
  // The record count marks the end only once all rows are fetched: with 10 fetched rows, Next is
  // off at record 10. Until then it stays on up to Eof.
  aNext->setEnabled(browsing && !FDataSet->Eof() &&
                    (!FDataSet->AllFetched() || FDataSet->RecNo() < FDataSet->RecordCount()));
  aCloseBlob->setEnabled(FCloseWhileEditing || !editing);
  frmBlob->UpdateActions();
  // The buttons follow the actions' change signal as well, but an action whose state did not
  // change sends none, so they are also set here.
  buPrev->setEnabled(aPrevious->isEnabled());
  buNext->setEnabled(aNext->isEnabled());
  buPost->setEnabled(aPost->isEnabled());
  buCancel->setEnabled(aCancel->isEnabled());
  buClose->setEnabled(aCloseBlob->isEnabled());
  buLoad->setEnabled(frmBlob->aLoad->isEnabled());
  buSave->setEnabled(frmBlob->aSave->isEnabled());
  buClear->setEnabled(frmBlob->aClear->isEnabled());
}

void TfmBlobEdit::aPostExecute() {
  if (!IsEditing(FDataSet)) return;
  // Takes the focus out of the blob page first, so whatever the page does on losing it happens
  // before the record is posted.
  buPost->setFocus();
  FDataSet->Post();
  UpdateActions();
}

void TfmBlobEdit::aCancelExecute() {
  if (!IsEditing(FDataSet)) return;
  buCancel->setFocus();
  FDataSet->Cancel();
  UpdateActions();
}

void TfmBlobEdit::aPreviousExecute() {
  // The dataset may have moved or changed state since the last update, so the condition is worked
  // out afresh before it is tested.
  UpdateActions();
  if (!aPrevious->isEnabled()) return;
  buPrev->setFocus();
  FDataSet->Prior();
  UpdateActions();
}

void TfmBlobEdit::aNextExecute() {
  UpdateActions();
  if (!aNext->isEnabled()) return;
  buNext->setFocus();
  FDataSet->Next();
  UpdateActions();
}

void TfmBlobEdit::aCloseBlobExecute() {
  UpdateActions();
  if (!aCloseBlob->isEnabled()) return;
  frmBlob->StoreAndWrite();
  SetModalResult(mrCancel);
  // A modal run ends through the modal result; a window shown without one has to be closed here.
  if (!isModal()) close();
}

void TfmBlobEdit::aPositionExecute() {
  // Centres on another active window if there is one, otherwise on the parent, or on the screen
  // when there is no parent.
  QWidget* main = QApplication::activeWindow() && QApplication::activeWindow() != this
                      ? QApplication::activeWindow()
                      : parentWidget();
  const QRect area = main ? main->frameGeometry() : screen()->availableGeometry();
  // The form's own centre is subtracted to get its top left corner: for a target centre of (960,
  // 540), a 720 by 520 form moves to (601, 281).
  move(area.center() - rect().center());
}

// Applies the close action's condition to the other ways of closing, so a form made without
// closeWhileEditing stays open during an edit.
bool TfmBlobEdit::CloseQuery() {
  UpdateActions();
  if (!aCloseBlob->isEnabled()) return false;
  return TfmAppBase::CloseQuery();
}

// The result comes from the dataset, not from the modal result: true when no edit or insert is
// pending at the end. No image model is passed, so the image index has no effect and the fields
// show no icons.
bool ExecuteBlobEditForm(QWidget* owner, TDataSet* dataset, const QString& fieldName, int initialPage, bool readOnly,
                         bool closeWhileEditing) {
  TfmBlobEdit form(owner, initialPage, 7, nullptr, closeWhileEditing, readOnly, fieldName, dataset);
  form.AfterConstruction();
  form.ShowModal();
  return !IsEditing(dataset);
}

void RegisterBlobEditWindow() {
  RegisterWindowMaker<TDBAFormManager::TBlobEditorMaker>(
      QStringLiteral("TfmBlobEdit"), [](QWidget* owner, TDataSet* dataset, const QString& fieldName) {
        // The dataset must not be null here, as it is asked whether it can be modified. The user
        // may close during an edit, in which case the maker returns false.
        return ExecuteBlobEditForm(owner, dataset, fieldName, -1, !dataset->CanModify(), true);
      });
}

void UnregisterBlobEditWindow() {
  // Must be the same name as in the registration.
  UnregisterWindow(QStringLiteral("TfmBlobEdit"));
}
