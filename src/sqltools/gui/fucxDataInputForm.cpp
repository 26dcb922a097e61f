/*
 * Shows the current record of a dataset as one labelled editor per column and writes what the user
 * enters back into the fields. BuildEditors creates the editors, LoadValues copies the fields into
 * them, and EditorChanged carries a change the other way, putting the dataset into edit state
 * first. The form chains itself into five dataset events, so a scroll or post started elsewhere
 * also refreshes editors, buttons and status. FLoading marks a load in progress, so that loaded
 * values are not taken for user input. The editors must exist before the first load, and the hooks
 * must come off before the form goes.
 */
#include "fucxDataInputForm.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "dmImages.h"
#include "fuBlobEdit.h"
#include "fuUnicodeTextEditor.h"
#include "uColumnInfo.h"
#include "ucxGridCellEditors.h"
#include "uCommonFormManager.h"
#include "uDataSet.h"
#include "uException.h"
#include "uRecordWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dynamic property of a memo: whether the loaded text held "\r\n". LoadValues sets it for each
// record, and the memo's change handler reads it to write the same kind of line break.
const char* const kWindowsLineBreaks = "WindowsLineBreaks";

// The BLOB editor of a binary column: a read-only summary with a button that opens the BLOB
// editor window (also on a double click).
class TBlobFieldBox : public QWidget {
 public:
  // The button and the double click share one callback. The line edit handles its own mouse
  // events, so the double click has to be caught by an event filter on it.
  TBlobFieldBox(QWidget* parent, std::function<void()> open) : QWidget(parent), FOpen(std::move(open)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Text = new QLineEdit(this);
    Text->setReadOnly(true);
    Button = new QToolButton(this);
    Button->setText(QStringLiteral("..."));
    layout->addWidget(Text, 1);
    layout->addWidget(Button);
    connect(Button, &QToolButton::clicked, this, [this] { FOpen(); });
    Text->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Text && event->type() == QEvent::MouseButtonDblClick) {
      FOpen();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  QLineEdit* Text;
  QToolButton* Button;

 private:
  std::function<void()> FOpen;
};

// NULL is tested first, so an empty BLOB reads "(BLOB, 0 bytes)" and stays distinct from "(NULL)".
// A QByteArray of five bytes reads "(BLOB, 5 bytes)".
QString BlobSummary(const TField* field) {
  if (field->IsNull()) return QStringLiteral("(NULL)");
  const QVariant& value = field->ValueRef();
  const qint64 size = value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toString().size();
  return QStringLiteral("(BLOB, %1 bytes)").arg(size);
}

}  // namespace

// The dataset's handlers as they were before the form hooked in. A non-null FSaved also means that
// the hooks are in place.
struct TfmcxDataInputForm::TSavedEvents {
  TDataSet::TDataSetNotifyEvent AfterScroll, AfterPost, AfterCancel, AfterInsert, AfterOpen;
};

// The column infos and the dataset are kept as plain pointers and not owned. The dataset must
// outlive the form, because the destructor writes the saved handlers back into it.
TfmcxDataInputForm::TfmcxDataInputForm(QWidget* owner, ILocalizerPtr localizer, TColumnInfoList* columnInfos,
                                       TDataSet* dataset)
    : TfmAppBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetCurrentLocalizer()),
      FColumnInfos(columnInfos),
      FDataSet(dataset) {
  setObjectName(QStringLiteral("fmcxDataInputForm"));
  auto text = [this](const char* key, const char* value) {
    return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(value));
  };
  setWindowTitle(text("langDataInputForm", "Data input form"));
  resize(560, 460);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* body = new QHBoxLayout();
  body->setContentsMargins(4, 4, 4, 4);
  pnlEditors = new QWidget(this);
  pnlEditors->setObjectName(QStringLiteral("pnlEditors"));
  auto* editorsLayout = new QVBoxLayout(pnlEditors);
  editorsLayout->setContentsMargins(0, 0, 0, 0);
  sbData = new QScrollArea(pnlEditors);
  sbData->setObjectName(QStringLiteral("sbData"));
  sbData->setWidgetResizable(true);
  // Lets eventFilter see when the visible width changes, which also happens without a resize of
  // the form when the vertical scroll bar appears.
  sbData->viewport()->installEventFilter(this);
  FEditorsHost = new QWidget(sbData);
  sbData->setWidget(FEditorsHost);
  editorsLayout->addWidget(sbData);
  body->addWidget(pnlEditors, 1);

  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(4, 0, 0, 0);
  auto makeAction = [&](const char* name, const char* key, const char* caption) {
    auto* action = new QAction(text(key, caption), this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // The built-in captions use a different accelerator each: Post takes P and Previous R, Cancel
  // takes C and Close L. Keep them distinct, or Alt with the letter no longer picks one button.
  aInsert = makeAction("aInsert", "langInsert", "&Insert");
  aPost = makeAction("aPost", "langPost", "&Post");
  aCancel = makeAction("aCancel", "langCancel", "&Cancel");
  aPrevious = makeAction("aPrevious", "langPrevious", "P&revious");
  aNext = makeAction("aNext", "langNext", "&Next");
  auto makeButton = [&](const char* name, QAction* action) {
    auto* button = new QPushButton(action->text(), pnlButtons);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    buttons->addWidget(button);
    return button;
  };
  buInsert = makeButton("buInsert", aInsert);
  buPost = makeButton("buPost", aPost);
  buCancel = makeButton("buCancel", aCancel);
  buttons->addSpacing(12);
  buPrevious = makeButton("buPrevious", aPrevious);
  buNext = makeButton("buNext", aNext);
  buttons->addStretch();
  buClose = new QPushButton(text("langClose", "C&lose"), pnlButtons);
  buClose->setObjectName(QStringLiteral("buClose"));
  // The modal result is enough for a modal run. A modeless form has no such loop to end, so it is
  // closed directly.
  connect(buClose, &QPushButton::clicked, this, [this] {
    SetModalResult(mrCancel);
    if (!isModal()) close();
  });
  buttons->addWidget(buClose);
  body->addWidget(pnlButtons);
  outer->addLayout(body, 1);

  dxStatusBar1 = new QStatusBar(this);
  dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
  dxStatusBar1->setSizeGripEnabled(false);
  // Panel 0 shows the edit state and panel 1 the record position; UpdateActions fills both from
  // StatusText.
  FStatusPanels[0] = new QLabel(dxStatusBar1);
  FStatusPanels[0]->setFixedWidth(100);
  FStatusPanels[1] = new QLabel(dxStatusBar1);
  FStatusPanels[1]->setMinimumWidth(50);
  dxStatusBar1->addWidget(FStatusPanels[0]);
  dxStatusBar1->addWidget(FStatusPanels[1], 1);
  outer->addWidget(dxStatusBar1);

  connect(aInsert, &QAction::triggered, this, [this] { aInsertExecute(); });
  connect(aPost, &QAction::triggered, this, [this] { aPostExecute(); });
  connect(aCancel, &QAction::triggered, this, [this] { aCancelExecute(); });
  connect(aPrevious, &QAction::triggered, this, [this] { aPreviousExecute(); });
  connect(aNext, &QAction::triggered, this, [this] { aNextExecute(); });

  // LoadValues walks FEditors, so the editors are built first. Hooking comes after that too, as a
  // dataset event arriving earlier would find nothing to fill.
  BuildEditors();
  HookDataSet();
  LoadValues();
  UpdateActions();
}

// The chained handlers capture this. Left in the dataset, they would run on a destroyed form at
// the next scroll or post.
TfmcxDataInputForm::~TfmcxDataInputForm() {
  UnhookDataSet();
}

QString TfmcxDataInputForm::GetStoragePath() const {
  return OwnerStoragePath(parentWidget());
}

// Puts a wrapper around each of the five handlers. The wrapper holds its own copy of the previous
// handler and runs it first, so the editors show the record as that handler left it. An unset
// previous handler is skipped.
void TfmcxDataInputForm::HookDataSet() {
  if (!FDataSet) return;
  FSaved = std::make_unique<TSavedEvents>(TSavedEvents{FDataSet->AfterScroll, FDataSet->AfterPost,
                                                       FDataSet->AfterCancel, FDataSet->AfterInsert,
                                                       FDataSet->AfterOpen});
  auto chain = [this](TDataSet::TDataSetNotifyEvent previous) {
    return [this, previous](TDataSet* dataset) {
      if (previous) previous(dataset);
      LoadValues();
      UpdateActions();
    };
  };
  FDataSet->AfterScroll = chain(FSaved->AfterScroll);
  FDataSet->AfterPost = chain(FSaved->AfterPost);
  FDataSet->AfterCancel = chain(FSaved->AfterCancel);
  FDataSet->AfterInsert = chain(FSaved->AfterInsert);
  FDataSet->AfterOpen = chain(FSaved->AfterOpen);
}

// Restores the handlers by plain assignment, so whoever hooks the same dataset over this form must
// unhook before it does; otherwise that later hook is overwritten. A second call does nothing,
// because FSaved is gone after the first.
void TfmcxDataInputForm::UnhookDataSet() {
  if (!FSaved || !FDataSet) return;
  FDataSet->AfterScroll = FSaved->AfterScroll;
  FDataSet->AfterPost = FSaved->AfterPost;
  FDataSet->AfterCancel = FSaved->AfterCancel;
  FDataSet->AfterInsert = FSaved->AfterInsert;
  FDataSet->AfterOpen = FSaved->AfterOpen;
  FSaved.reset();
}

// Places label, optional picture, optional link and editor at computed positions; the host widget
// has no layout. Two passes are needed: the left edge of all editors depends on the widest
// caption, which is known only after the first. Rows are appended to FEditors in column order,
// which is also the order in which FocusFirstEditor searches.
void TfmcxDataInputForm::BuildEditors() {
  if (!FColumnInfos || !FDataSet) return;
  const QFontMetrics metrics(font());
  FLabelWidth = 0;
  const QString showEditor =
      FLocalizer->LocalizeString(QStringLiteral("langShowEditor"), QStringLiteral("Show editor"));
  for (int i = 0; i < FColumnInfos->GetCount(); ++i) {
    const TColumnInfo* info = FColumnInfos->GetItem(i);
    FLabelWidth = qMax(FLabelWidth, metrics.horizontalAdvance(info->Caption));
    // The "Show editor" link below a memo's caption shares the captions' column: the editors
    // start right of it, not over it.
    if (info->EditorKind == cekBlob && info->BlobPaintStyle == 1)
      FLabelWidth = qMax(FLabelWidth, metrics.horizontalAdvance(showEditor));
  }
  int top = 8;
  // The 32 pixels are the 24 between the label width and the editor's left edge plus 8 free at the
  // right. With a host 500 wide and labels of 100, the editor starts at 124, is 368 wide and ends
  // at 492. This is a first estimate; WidenEditors sets the width again once the form is shown.
  const int width = qMax(120, FEditorsHost->width() - FLabelWidth - 32);
  for (int i = 0; i < FColumnInfos->GetCount(); ++i) {
    TColumnInfo* info = FColumnInfos->GetItem(i);
    TField* field = FDataSet->FindField(info->FieldName);
    // A column whose field is not in the dataset gets no row, so FEditors can be shorter than the
    // column list. Do not use a column index as an index into FEditors.
    if (!field) continue;
    QWidget* editor = CreateEditor(info, field, FEditorsHost);
    editor->setObjectName(QStringLiteral("ed") + field->FieldName());
    editor->move(FLabelWidth + 24, top);
    // A memo shows six lines; its own size hint is several times that.
    const int height = editor->inherits("QPlainTextEdit")
                           ? metrics.lineSpacing() * 6 + 2 * static_cast<QFrame*>(editor)->frameWidth() + 8
                           : editor->sizeHint().height();
    // The height set here stays: WidenEditors later changes the width alone.
    editor->resize(width, height);
    auto* label = new QLabel(info->Caption, FEditorsHost);
    label->move(16, top + 3);
    label->adjustSize();
    label->setBuddy(editor);
    // The column's header picture (key, auto-increment, required, ...), as the grid shows it.
    const int image = info->GetHeaderImageIndex();
    // A negative index means that the column has no header picture. The 12 pixel picture starts at
    // 2 and ends before the caption, which starts at 16.
    if (image >= 0) {
      auto* picture = new QLabel(FEditorsHost);
      picture->setObjectName(QStringLiteral("img") + field->FieldName());
      picture->setPixmap(GetImagesModule()->ilColumnHeaders.GetPixmap(image).scaled(
          12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      picture->setGeometry(2, top + 4, 12, 12);
    }
    QLabel* link = nullptr;
    if (info->EditorKind == cekBlob && info->BlobPaintStyle == 1) {
      link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(showEditor), FEditorsHost);
      link->setObjectName(QStringLiteral("lnk") + field->FieldName());
      link->setProperty("FieldIndex", field->Index());
      link->move(16, top + 21);
      link->adjustSize();
      // The handlers keep the field's name, not the field pointer, and look the field up each time
      // they run.
      const QString name = field->FieldName();
      connect(link, &QLabel::linkActivated, this, [this, name] { ShowTextEditor(name); });
    }
    FEditors.push_back({info, field->FieldName(), editor, label, link});
    // QRect::bottom() is the last row inside the rectangle, hence the 1 before the gap of 8. An
    // editor at 8 with height 24 has its bottom at 31, so the next one starts at 40.
    top = editor->geometry().bottom() + 1 + 8;
    // The link sits below the caption and may reach lower than the memo beside it; the next row
    // then starts below the link.
    if (link) top = qMax(top, link->geometry().bottom() + 8);
  }
  // Without a layout the host reports no height of its own. The minimum height is what makes the
  // scroll area scroll to the last editor.
  FEditorsHost->setMinimumHeight(top);
}

// Makes the editor for the column's kind and connects its change signal to EditorChanged or, for
// the BLOB box, its callback to ShowBlobEditor. Whether the field can be modified is asked once,
// here; FReadOnly of the form is tested later, when a change arrives. A new widget type also needs
// a branch in LoadValues, which recognises editors by their class.
QWidget* TfmcxDataInputForm::CreateEditor(TColumnInfo* info, TField* field, QWidget* parent) {
  const QString name = field->FieldName();
  const bool readOnly = !field->CanModify();
  switch (info->EditorKind) {
    case cekCheckBox: {
      auto* box = new QCheckBox(parent);
      box->setTristate(info->AllowGrayed);
      box->setEnabled(!readOnly);
      // The undecided state is passed on as an invalid QVariant. It is no string, so EditorChanged
      // hands it to SetAsVariant as it is.
      connect(box, &QCheckBox::stateChanged, this, [this, name, box](int state) {
        EditorChanged(name, state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked));
        Q_UNUSED(box);
      });
      return box;
    }
    case cekDate:
    case cekTime:
    case cekDateTime: {
      QDateTimeEdit* edit = info->EditorKind == cekDate   ? new QDateEdit(parent)
                            : info->EditorKind == cekTime ? static_cast<QDateTimeEdit*>(new QTimeEdit(parent))
                                                          : new QDateTimeEdit(parent);
      edit->setDisplayFormat(info->EditorKind == cekDate   ? QStringLiteral("yyyy-MM-dd")
                             : info->EditorKind == cekTime ? QStringLiteral("HH:mm:ss.zzz")
                                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
      // A time has no day to pick, so the calendar is left out for it.
      edit->setCalendarPopup(info->EditorKind != cekTime);
      edit->setReadOnly(readOnly);
      const int kind = info->EditorKind;
      // The value is reduced to what the column holds: a date column passes a QDate, a time column
      // a QTime, and just the combined kind passes both parts.
      connect(edit, &QDateTimeEdit::editingFinished, this, [this, name, edit, kind] {
        const QDateTime value = edit->dateTime();
        EditorChanged(name, kind == cekDate ? QVariant(value.date())
                            : kind == cekTime ? QVariant(value.time())
                                              : QVariant(value));
      });
      return edit;
    }
    case cekBlob:
      // Paint style 1 edits the text in place. Other styles show the summary box, whose button
      // opens a separate editor.
      if (info->BlobPaintStyle == 1) {
        auto* memo = new QPlainTextEdit(parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setReadOnly(readOnly);
        memo->installEventFilter(this);
        // A memo reports each change of its text, so the field follows every keystroke, while a
        // line edit waits until editing is finished. FLoading is tested before the text is read,
        // which spares building the whole string during a load.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, name, memo] {
          if (!FLoading)
            EditorChanged(name, PlainTextOfMemo(memo, memo->property(kWindowsLineBreaks).toBool()));
        });
        return memo;
      } else {
        auto* box = new TBlobFieldBox(parent, [this, name] { ShowBlobEditor(name); });
        return box;
      }
    case cekCheckComboBox: {
      // The checked items joined by the column's separator.
      auto* combo = new QComboBox(parent);
      auto* model = new QStandardItemModel(combo);
      for (const QString& item : info->PickList) {
        auto* row = new QStandardItem(item);
        // The flags leave out selection: a click on an entry is meant to toggle its check mark,
        // not to choose it as the combo's single value.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setData(Qt::Unchecked, Qt::CheckStateRole);
        model->appendRow(row);
      }
      combo->setModel(model);
      // The combo is editable just to have a line edit that can show a joined text such as "A;C",
      // which is no entry of the list. The line edit is read-only, so the text changes through the
      // check marks.
      combo->setEditable(true);
      combo->lineEdit()->setReadOnly(true);
      combo->setEnabled(!readOnly);
      const QString delimiter = info->Delimiter.isEmpty() ? QStringLiteral(";") : info->Delimiter;
      // LoadValues reads this property to split the stored value, and its presence is how a check
      // list is told from an ordinary combo.
      combo->setProperty("CheckListDelimiter", delimiter);
      // The signal comes from the model, so the QSignalBlocker that LoadValues puts on the combo
      // does not stop it. The FLoading test does; without it, setting the check marks of a loaded
      // record would write to the field.
      connect(model, &QStandardItemModel::itemChanged, this, [this, name, model, combo, delimiter] {
        if (FLoading) return;
        // The result follows the order of the pick list, not that of the clicks: with A, B and C
        // in the list, checking C and then A gives "A;C".
        QStringList checked;
        for (int i = 0; i < model->rowCount(); ++i)
          if (model->item(i)->checkState() == Qt::Checked) checked << model->item(i)->text();
        combo->setEditText(checked.join(delimiter));
        EditorChanged(name, checked.join(delimiter));
      });
      return combo;
    }
    case cekComboBox:
    case cekImageComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(!info->ListOnly);
      combo->addItems(info->PickList);
      combo->setEnabled(!readOnly);
      // activated is emitted when the user picks an entry, not when code sets the index.
      connect(combo, &QComboBox::activated, this,
              [this, name, combo] { EditorChanged(name, combo->currentText()); });
      // Only an editable combo has a line edit. Typed text is taken when editing is finished,
      // since no entry is activated by it.
      if (combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, name, combo] { EditorChanged(name, combo->currentText()); });
      return combo;
    }
    case cekPopup: {
      // A lookup: the drop-down shows what the column's popup creator makes (the data frame's
      // grid of the referenced rows, which writes the chosen key into the field); the key may
      // also be typed.
      auto* popup = new TcxVGPopupEdit(parent);
      popup->GetEdit()->setReadOnly(readOnly);
      // A copy, so that the closure does not reach back into the column info when the popup opens.
      std::function<QWidget*(const QString&)> creator = info->PopupCreator;
      popup->OnGetPopupControl = [this, name, creator](TcxVGPopupEdit*, QWidget*& control) {
        // Without a creator, or in a read-only form, control is left as it came in. The test runs
        // at each opening, so it follows the current FReadOnly.
        if (!creator || FReadOnly) return;
        // A pending typed value goes into the field first, so that the popup opens on it.
        if (QWidget* editor = FindEditor(name))
          if (auto* edit = static_cast<TcxVGPopupEdit*>(editor)->GetEdit(); edit->isModified()) {
            edit->setModified(false);
            EditorChanged(name, edit->text());
          }
        control = creator(name);
      };
      // The drop-down closes before the chosen row's key reaches the field: the editors follow
      // once the closing has run its course.
      popup->OnCloseUp = [this](TcxVGPopupEdit*) {
        // With this as the context object, the queued call is dropped if the form is destroyed
        // before it runs.
        QTimer::singleShot(0, this, [this] {
          LoadValues();
          UpdateActions();
        });
      };
      QLineEdit* edit = popup->GetEdit();
      connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
        if (!edit->isModified()) return;
        // The flag is cleared before the write. EditorChanged may show a warning box that takes
        // the focus, and editingFinished can then come again; the test above stops that second
        // call from writing the same text.
        edit->setModified(false);
        EditorChanged(name, edit->text());
      });
      return popup;
    }
    default: {
      // Text, numbers (as typed, so that no digit is lost on the way to the field), wide text
      // and check lists.
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(readOnly);
      if (info->PasswordEcho) edit->setEchoMode(QLineEdit::Password);
      const int charCase = info->CharCase;
      connect(edit, &QLineEdit::textEdited, this, [edit, charCase](const QString& typed) {
        if (charCase == 0) return;
        const QString cased = charCase == 1 ? typed.toUpper() : typed.toLower();
        if (cased != typed) {
          const int at = edit->cursorPosition();
          edit->setText(cased);
          edit->setCursorPosition(at);
        }
      });
      connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
        // An unmodified editor writes nothing, so tabbing through a NULL column leaves it NULL and
        // does not put the dataset into edit state.
        if (!edit->isModified()) return;
        edit->setModified(false);
        EditorChanged(name, edit->text());
      });
      return edit;
    }
  }
}

// The common way from an editor to its field. Changes are dropped while values are being loaded
// and in a read-only form. The dataset is switched to edit state only when it is not editing
// already, so changes to several columns of a new or edited record stay in the same edit.
void TfmcxDataInputForm::EditorChanged(const QString& fieldName, const QVariant& value) {
  if (FLoading || !FDataSet || FReadOnly) return;
  TField* field = FDataSet->FindField(fieldName);
  if (!field) return;
  try {
    if (!IsDataSetEditing(FDataSet)) FDataSet->Edit();
    // An empty text in a field that is neither a TStringField nor a BLOB clears it: emptying a
    // number editor gives NULL rather than a failed conversion of "". In a TStringField the empty
    // text is stored as an empty string.
    if (value.typeId() == QMetaType::QString && !field->InheritsFrom(TStringField::StaticClass()) &&
        !field->IsBlob() && value.toString().isEmpty())
      field->Clear();
    else if (value.typeId() == QMetaType::QString)
      field->SetAsString(value.toString());
    else
      field->SetAsVariant(value);
  } catch (const Exception& e) {
    // A rejected value is reported, and then all editors are filled from the fields again, so the
    // input that failed does not stay on screen as if it had been accepted.
    QMessageBox::warning(this, windowTitle(), e.Message());
    LoadValues();
  }
  UpdateActions();
}

// Compares names without regard to case. Null when the column has no editor, so the caller has to
// test the result.
QWidget* TfmcxDataInputForm::FindEditor(const QString& fieldName) const {
  for (const TEditorItem& item : FEditors)
    if (item.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return item.Editor;
  return nullptr;
}

// Fills the editors from the current record and never writes to a field. Two guards work together:
// the signal blocker silences the editor itself, and FLoading covers signals from objects inside
// it, such as a check list's model or a popup's line edit.
void TfmcxDataInputForm::LoadValues() {
  if (!FDataSet) return;
  FLoading = true;
  // A closed or empty dataset has no record to show, but a first record being inserted counts as
  // one. Without a record the editors are emptied and show no "(NULL)", which is kept for real
  // NULL values.
  const bool active = (FDataSet->Active() && !FDataSet->IsEmpty()) || IsDataSetEditing(FDataSet);
  for (const TEditorItem& item : FEditors) {
    TField* field = FDataSet->FindField(item.FieldName);
    if (!field) continue;
    const bool null = !active || field->IsNull();
    const QSignalBlocker blocker(item.Editor);
    if (auto* box = qobject_cast<QCheckBox*>(item.Editor)) {
      // A value of no Boolean reading (SQLite keeps 'maybe' in a BOOLEAN column) is undecided.
      bool checked = false;
      const bool known = !null && TryVariantToBoolean(field->Value(), checked);
      // NULL appears as undecided just where the box is tristate; otherwise it looks the same as
      // false.
      box->setCheckState(known  ? (checked ? Qt::Checked : Qt::Unchecked)
                         : null ? (box->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked)
                                : Qt::PartiallyChecked);
    } else if (auto* edit = qobject_cast<QDateTimeEdit*>(item.Editor)) {
      // The value's own type decides which part of the editor is set. A QDateTimeEdit cannot be
      // empty, so a NULL appears as its minimum date and time.
      const QVariant value = null ? QVariant() : field->Value();
      if (value.typeId() == QMetaType::QDate)
        edit->setDate(value.toDate());
      else if (value.typeId() == QMetaType::QTime)
        edit->setTime(value.toTime());
      else if (value.isValid())
        edit->setDateTime(value.toDateTime());
      else
        edit->setDateTime(edit->minimumDateTime());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(item.Editor)) {
      const QString text = null ? QString() : field->GetAsString();
      // The memo keeps lines apart by "\n" alone: a text written with Windows line breaks gets
      // them back when it is typed in.
      memo->setProperty(kWindowsLineBreaks, text.contains(QLatin1String("\r\n")));
      memo->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(item.Editor);
               combo && combo->property("CheckListDelimiter").isValid()) {
      // A check list is a QComboBox as well, so this branch has to stand before the one for
      // ordinary combos.
      const QString value = null ? QString() : field->GetAsString();
      // Empty parts are skipped: "A;;C" checks A and C. The comparison with the pick list is
      // exact, including case.
      const QStringList parts = value.split(combo->property("CheckListDelimiter").toString(), Qt::SkipEmptyParts);
      auto* model = static_cast<QStandardItemModel*>(combo->model());
      for (int i = 0; i < model->rowCount(); ++i)
        model->item(i)->setCheckState(parts.contains(model->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
      // Shows the stored text itself, not the checked entries joined again, so a part that the
      // pick list lacks remains visible.
      combo->setEditText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(item.Editor)) {
      const QString value = null ? QString() : field->GetAsString();
      // The index is -1 for a value outside the list. A list-only combo then shows nothing, while
      // an editable one shows the text in any case.
      const int index = combo->findText(value);
      if (combo->isEditable())
        combo->setEditText(value);
      else
        combo->setCurrentIndex(index);
    } else if (auto* popup = qobject_cast<TcxVGPopupEdit*>(item.Editor)) {
      popup->GetEdit()->setText(null ? QString() : field->GetAsString());
      // The placeholder tells NULL from an empty string; both leave the editor's text empty.
      popup->GetEdit()->setPlaceholderText(active && null ? QStringLiteral("(NULL)") : QString());
      popup->GetEdit()->setModified(false);
    } else if (auto* blob = dynamic_cast<TBlobFieldBox*>(item.Editor)) {
      // TBlobFieldBox declares no Q_OBJECT, which qobject_cast would need, so the branch relies on
      // dynamic_cast.
      blob->Text->setText(active ? BlobSummary(field) : QString());
    } else if (auto* line = qobject_cast<QLineEdit*>(item.Editor)) {
      line->setText(null ? QString() : field->GetAsString());
      line->setPlaceholderText(active && null ? QStringLiteral("(NULL)") : QString());
      // Marks the loaded text as untouched, which the editingFinished handler relies on to write
      // nothing for it.
      line->setModified(false);
    }
  }
  FLoading = false;
}

// Panel 0 is empty unless the record is being edited or inserted. An unknown panel number, or a
// form without a dataset, gives an empty text.
QString TfmcxDataInputForm::StatusText(int panel) const {
  if (!FDataSet) return QString();
  if (panel == 0) {
    if (FDataSet->State() == dsEdit)
      return FLocalizer->LocalizeString(QStringLiteral("langModified"), QStringLiteral("Modified"));
    if (FDataSet->State() == dsInsert)
      return FLocalizer->LocalizeString(QStringLiteral("langNewRecord"), QStringLiteral("New record"));
    return QString();
  }
  if (panel == 1) {
    QString text = FLocalizer->LocalizeString(QStringLiteral("langRecordOf"), QStringLiteral("Record %d of %d"));
    const int first = text.indexOf(QLatin1String("%d"));
    // The first "%d" is replaced before the second is searched, so the next search finds the
    // remaining one. At record 3 with 50 rows read and more to come, the text is "Record 3 of
    // 50+". A translation without a placeholder is shown unchanged.
    if (first >= 0) text.replace(first, 2, QString::number(FDataSet->RecNo()));
    // Rows are read as the user moves: until the last one was read, more may follow.
    const QString count = QString::number(FDataSet->RecordCount()) + (FDataSet->AllFetched() ? QString() : QStringLiteral("+"));
    const int second = text.indexOf(QLatin1String("%d"));
    if (second >= 0) text.replace(second, 2, count);
    return text;
  }
  return QString();
}

// Must run after each change of the dataset's state or position. A read-only form loses insert,
// post and cancel but can still move between records.
void TfmcxDataInputForm::UpdateActions() {
  aInsert->setEnabled(!FReadOnly && CanRunRecordAction(FDataSet, raInsert));
  aPost->setEnabled(!FReadOnly && CanRunRecordAction(FDataSet, raPost));
  aCancel->setEnabled(!FReadOnly && CanRunRecordAction(FDataSet, raCancel));
  aPrevious->setEnabled(CanRunRecordAction(FDataSet, raPrior));
  aNext->setEnabled(CanRunRecordAction(FDataSet, raNext));
  // A QPushButton does not follow a QAction by itself; the connection made in the constructor only
  // passes clicks on. The enabled state is therefore copied here.
  buInsert->setEnabled(aInsert->isEnabled());
  buPost->setEnabled(aPost->isEnabled());
  buCancel->setEnabled(aCancel->isEnabled());
  buPrevious->setEnabled(aPrevious->isEnabled());
  buNext->setEnabled(aNext->isEnabled());
  FStatusPanels[0]->setText(StatusText(0));
  FStatusPanels[1]->setText(StatusText(1));
}

// Takes the first editor that is enabled and accepts the focus. A BLOB box is a bare QWidget,
// whose default policy is Qt::NoFocus, and is passed over. Line edits that are merely read-only
// still qualify.
void TfmcxDataInputForm::FocusFirstEditor() {
  for (const TEditorItem& item : FEditors)
    if (item.Editor->isEnabled() && item.Editor->focusPolicy() != Qt::NoFocus) {
      item.Editor->setFocus();
      return;
    }
}

// Common path of the five actions. It tests FReadOnly itself and does not rely on the actions
// being disabled. Editors are reloaded and the first one focused only on success, whereas the
// action states are refreshed after a failure too.
void TfmcxDataInputForm::RunAction(int action, QWidget* button) {
  if (FReadOnly && action != raPrior && action != raNext) return;
  if (RunRecordAction(FDataSet, TRecordAction(action), button)) {
    LoadValues();
    FocusFirstEditor();
  }
  UpdateActions();
}

void TfmcxDataInputForm::aInsertExecute() {
  RunAction(raInsert, buInsert);
}

void TfmcxDataInputForm::aPostExecute() {
  RunAction(raPost, buPost);
}

void TfmcxDataInputForm::aCancelExecute() {
  RunAction(raCancel, buCancel);
}

void TfmcxDataInputForm::aPreviousExecute() {
  RunAction(raPrior, buPrevious);
}

void TfmcxDataInputForm::aNextExecute() {
  RunAction(raNext, buNext);
}

// Edits the field's text in a separate window, for the memo's link and for fields ShowBlobEditor
// does not treat as binary. It starts from the field's value, which an inline memo keeps up to
// date while the user types. A read-only field can still be opened for viewing.
void TfmcxDataInputForm::ShowTextEditor(const QString& fieldName) {
  TField* field = FDataSet ? FDataSet->FindField(fieldName) : nullptr;
  if (!field) return;
  QString text = field->GetAsString();
  const bool readOnly = FReadOnly || !field->CanModify();
  bool changed = false;
  // Wide text goes to the Unicode dialog directly. Other text uses the form manager's editor, with
  // the same Unicode dialog as the fallback when there is no form manager.
  if (field->InheritsFrom(TWideMemoField::StaticClass()) || field->InheritsFrom(TWideStringField::StaticClass())) {
    changed = EditUnicodeText(this, FLocalizer, text, field->DisplayLabel(), readOnly);
  } else if (TCommonFormManager* manager = GetFormManager()) {
    changed = manager->ExecuteTextEditor(text, readOnly, field->DisplayLabel(), 10, 0);
  } else {
    changed = EditUnicodeText(this, FLocalizer, text, field->DisplayLabel(), readOnly);
  }
  // Returning here keeps a dataset that was only looked at out of edit state.
  if (!changed || readOnly) return;
  if (!IsDataSetEditing(FDataSet)) FDataSet->Edit();
  // The write goes straight to the field, past EditorChanged, so the editors and actions have to
  // be refreshed by hand below.
  field->SetAsString(text);
  LoadValues();
  UpdateActions();
}

// Binary BLOBs open in the BLOB window. Memo fields, and fields that are no BLOB although their
// column uses the BLOB editor, go to the text editor.
void TfmcxDataInputForm::ShowBlobEditor(const QString& fieldName) {
  TField* field = FDataSet ? FDataSet->FindField(fieldName) : nullptr;
  if (!field) return;
  if (field->IsBlob() && !field->InheritsFrom(TMemoField::StaticClass())) {
    // The editor hooks the dataset over this form; the form follows again once it is closed.
    ExecuteBlobEditForm(this, FDataSet, fieldName, -1, FReadOnly, true);
    // Reloads however the window was closed, as its result is not looked at here.
    LoadValues();
    UpdateActions();
    return;
  }
  ShowTextEditor(fieldName);
}

// Uses the formula of BuildEditors on the visible width. With labels of 100, a viewport 420 wide
// gives 288; one of 200 would give 68, so the minimum of 120 applies.
void TfmcxDataInputForm::WidenEditors() {
  const int width = qMax(120, sbData->viewport()->width() - FLabelWidth - 32);
  for (const TEditorItem& item : FEditors) item.Editor->resize(width, item.Editor->height());
}

// The viewport gets its real width only when the form is laid out, so the widths estimated during
// construction are corrected here. The focus is set each time the form is shown.
void TfmcxDataInputForm::showEvent(QShowEvent* event) {
  TfmAppBase::showEvent(event);
  WidenEditors();
  FocusFirstEditor();
}

void TfmcxDataInputForm::resizeEvent(QResizeEvent* event) {
  TfmAppBase::resizeEvent(event);
  WidenEditors();
}

bool TfmcxDataInputForm::eventFilter(QObject* watched, QEvent* event) {
  // The editors fit the visible width, also when the scroll bar comes or goes.
  if (watched == sbData->viewport() && event->type() == QEvent::Resize) WidenEditors();
  // The resize is only observed, not consumed: the scroll area still needs it.
  return TfmAppBase::eventFilter(watched, event);
}

// Runs the form as a local object and returns true however the user closes it, so the result does
// not tell whether anything was changed.
bool ExecuteDataInputForm(QWidget* owner, TColumnInfoList* columnInfos, TDataSet* dataset) {
  TfmcxDataInputForm form(owner, GetCurrentLocalizer(), columnInfos, dataset);
  form.AfterConstruction();
  // Centred on the window it was opened from, unless a stored placement says otherwise.
  if (QWidget* main = owner ? owner->window() : nullptr)
    form.move(main->frameGeometry().center() - form.rect().center());
  // Blocks until the form is closed. The column infos and the dataset passed in are in use until
  // then.
  ExecuteWithPlacement(&form, form.GetStoragePath(), form.GetStorageName());
  return true;
}

// Column infos given by the caller are used as they are, and the name list is then ignored.
// Without them, one info is made for each field of the dataset, which must not be null in that
// case.
void RegisterDataInputFormWindow() {
  RegisterWindowMaker<TDBAFormManager::TDataInputFormMaker>(
      QStringLiteral("TfmcxDataInputForm"),
      [](QWidget* owner, TDataSet* dataset, const QStringList& columns, TColumnInfoList* columnInfos) {
        if (columnInfos) return ExecuteDataInputForm(owner, columnInfos, dataset);
        // A local list is sufficient, because the form that points to it is gone before the lambda
        // returns.
        TColumnInfoList infos;
        for (int i = 0; i < dataset->FieldCount(); ++i) {
          TField* field = dataset->Fields(i);
          // An empty name list means all fields. Case does not matter: "id" in the list keeps the
          // field "ID".
          if (!columns.isEmpty() && !columns.contains(field->FieldName(), Qt::CaseInsensitive)) continue;
          infos.AddField(field->Description(), field->InheritsFrom(TWideMemoField::StaticClass()));
        }
        return ExecuteDataInputForm(owner, &infos, dataset);
      });
}

void UnregisterDataInputFormWindow() {
  // The name has to match the one used for registration.
  UnregisterWindow(QStringLiteral("TfmcxDataInputForm"));
}
