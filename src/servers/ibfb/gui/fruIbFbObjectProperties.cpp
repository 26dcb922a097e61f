/*
 * Shows the properties of Firebird metadata objects as grid rows and writes edited rows back into
 * the object. Constructors build the rows, SetupRows fits lists and visibility to the object and
 * server, LoadProperties copies the object into the rows, UpdateEditableRows locks what may not
 * change, and SaveProperties stores the result. SetupRows has to come before LoadProperties, which
 * selects among the items it filled in. Each override of these four steps runs the inherited step
 * first. Edits live in the rows, or in frame fields such as the event bits and the type snapshot,
 * until SaveProperties.
 */
#include "fruIbFbObjectProperties.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAIbFbPackage.h"
#include "DBAIbFbProcesses.h"
#include "DBAIbFbSQLHost.h"
#include "DBAIbFbSQLUser.h"
#include "DBAIbFbTrigger.h"
#include "DBAWindowRegistry.h"
#include "IbFbConstraints.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbTables.h"
#include "IbFbTypeStorage.h"
#include "PromptService.h"
#include "duStyles.h"
#include "fruIbFbEditOrderList.h"
#include "uNumericConversions.h"
#include "ucxStyles.h"

#include <QFileInfo>
#include <QListWidget>

#include "uCommonFormManager.h"

#include <functional>

namespace {

// Height in pixels of the memo rows (exception text, domain default and check). It is passed as a
// size hint with width -1, so the hint fixes the height alone.
constexpr int kCommentRowHeight = 36;

// Replaces the row's whole drop-down list. Clearing first matters because SetupRows calls this for
// each object it sets up, and the items would otherwise pile up. An empty list simply leaves the
// row with nothing to choose.
void SetItems(TcxEditorRow* row, const QStringList& items) {
  TcxEditProperties* p = row->Properties();
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
  row->UpdateDisplay();
}

// A combo row in list style. Callers rely on this when they save: the row's text is looked up
// among known names, or its item object is cast back to a number.
TcxEditorRow* FixedList(TcxVerticalGrid* grid, const QString& caption, TcxCategoryRow* category) {
  TcxEditorRow* row = grid->AddEditorRow(caption, TcxEditorKind::Combo, category);
  row->Properties()->DropDownListStyle = true;
  return row;
}

// A row edited by a drop-down list of check items: getMask gives the ticked items (bit i for item
// i) when the list opens, setMask takes them when it closes with a change.
void BindCheckListRow(TfrmObjectProperties* frame, TcxEditorRow* row, const QStringList& items,
                      std::function<quint64()> getMask, std::function<void(quint64)> setMask) {
  // The frame is the list's Qt parent, and the two callbacks below hold the bare pointer to it.
  // The mask has 64 bits, so a list may have at most 64 items. The order of the names is part of
  // the contract, because item i stands for bit i in both directions.
  auto* list = new QListWidget(frame);
  list->setObjectName(QStringLiteral("lbCheckItems"));
  for (const QString& name : items) {
    auto* item = new QListWidgetItem(name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The text is the product of the ticks and is written by the caller's setMask; typed text would
  // have no way back into the mask.
  row->Properties()->ReadOnlyText = true;
  frame->SetRowPopupControl(
      row, list,
      [list, getMask](TcxPopupEdit*) {
        // The mask is asked for at each opening, so the ticks follow the frame's current value and
        // not the one at binding time. Mask 5 (binary 101) ticks items 0 and 2 and clears the
        // others, which also wipes ticks left from the last opening.
        const quint64 mask = getMask();
        for (int i = 0; i < list->count(); ++i)
          list->item(i)->setCheckState((mask >> i) & 1U ? Qt::Checked : Qt::Unchecked);
      },
      [list, getMask, setMask](TcxPopupEdit*) {
        // The mask is rebuilt from nothing: ticks on items 0 and 2 give 1 | 4 = 5. The one is
        // widened to 64 bits before the shift, since a plain int could not reach bit 32 and above.
        quint64 mask = 0;
        for (int i = 0; i < list->count(); ++i)
          if (list->item(i)->checkState() == Qt::Checked) mask |= quint64(1) << i;
        // Opening and closing the list without a change must not count as an edit: both users of
        // this function call DoModified in their setMask.
        if (mask != getMask()) setMask(mask);
      });
}

// The named DDL events in order, with their ordinals.
QList<int> NamedDDLOrdinals() {
  // Translates between positions in the check list and event ordinals. Events with an empty text
  // get no item, so the two drift apart: with texts "A", "", "B" the result is 0, 2, and check
  // item 1 is ordinal 2. The reading and the writing side both go through this list and so agree.
  QList<int> ordinals;
  for (int i = 0; i < TIbFbDDLTrigger::EventCount; ++i)
    if (!TIbFbDDLTrigger::EventTexts()[i].isEmpty()) ordinals << i;
  return ordinals;
}

}  // namespace

// ---- TfrmIbFbObjectProperties ----

TfrmIbFbObjectProperties::TfrmIbFbObjectProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmIbFbObjectProperties"));
  // An edit may change what else can be edited.
  vgProperties->OnEdited = [this](TcxEditorRow*) {
    // Locking and unlocking rows happens between BeginUpdate and EndUpdate, so handlers that test
    // IsUpdating do not take it for a user's edit. The same test here keeps the handler from
    // starting again inside an update, and without an object there is nothing to judge the rows
    // by.
    if (!IsUpdating() && GetMetaObject()) {
      BeginUpdate();
      UpdateEditableRows();
      EndUpdate();
    }
  };
}

// Null when the frame has no database or one of another kind. Callers test for that and then treat
// the optional server feature as not supported.
TIbFbDatabase* TfrmIbFbObjectProperties::GetIbFbDatabase() const {
  return dynamic_cast<TIbFbDatabase*>(GetDatabase());
}

// Descendants call this first and then set their own rows, so the owner stays locked unless one of
// them unlocks it again.
void TfrmIbFbObjectProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // Firebird objects cannot change their owner.
  SetEditorRowEditable(vrOwner, false);
}

// ---- TfrmIbFbExceptionProperties ----

TfrmIbFbExceptionProperties::TfrmIbFbExceptionProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrExceptionText = vgProperties->AddEditorRow(IbFbLocalized("langExceptionText", "Exception text"),
                                               TcxEditorKind::Memo, vcAdditional);
  vrExceptionText->setSizeHint(1, QSize(-1, kCommentRowHeight));
  // Reports a change of the memo's text as it happens. Loading also sets the text, so the
  // IsUpdating test is what separates the user's typing from LoadProperties filling the row.
  vrExceptionText->Properties()->OnChange = [this] {
    if (!IsUpdating()) DoModified();
  };
  vrExceptionID = vgProperties->AddEditorRow(IbFbLocalized("langExceptionID", "Exception ID"),
                                             TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

// An exception that is still being created has no ID to show, so the row appears for existing ones
// only. LoadProperties makes the matching test on the object before it fills the row.
void TfrmIbFbExceptionProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  vrExceptionID->SetVisible(!IsNewObject());
}

void TfrmIbFbExceptionProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* exception = dynamic_cast<TIbFbException*>(GetMetaObject());
  if (!exception) return;
  if (!exception->IsNew()) SetRowText(vrExceptionID, QString::number(exception->GetExceptionID()));
  SetRowText(vrExceptionText, exception->GetErrorMessage());
}

void TfrmIbFbExceptionProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  // The ID is displayed but not stored by SaveProperties, so the row stays locked for new and
  // existing exceptions alike.
  SetEditorRowEditable(vrExceptionID, false);
}

void TfrmIbFbExceptionProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  if (auto* exception = dynamic_cast<TIbFbException*>(GetMetaObject())) {
    // Called before the rows are read, so that a value still in the open cell editor is part of
    // what is saved. The other SaveProperties methods that read rows keep the same order.
    PostEditor();
    exception->SetErrorMessage(GetRowText(vrExceptionText));
  }
}

// An exception needs a message. The text is not trimmed here, so a message of blanks alone passes.
bool TfrmIbFbExceptionProperties::IsInputValid() {
  return !GetRowText(vrExceptionText).isEmpty();
}

// ---- TfrmIbFbDomainProperties ----

TfrmIbFbDomainProperties::TfrmIbFbDomainProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrType =
      vgProperties->AddEditorRow(IbFbLocalized("langType", "Type"), TcxEditorKind::ButtonEdit, vcAdditional);
  // The type cannot be typed in. The button opens the type's own dialog through EditDataType, and
  // the row merely shows the display text of the result.
  vrType->Properties()->ReadOnlyText = true;
  vrType->Properties()->OnButtonClick = [this](TcxEditorRow*) { EditDataType(); };
  vrNotNull = vgProperties->AddEditorRow(IbFbLocalized("langNotNull", "Not Null"), TcxEditorKind::Check,
                                         vcAdditional);
  vrDefaultSource = vgProperties->AddEditorRow(IbFbLocalized("langDefaultSource", "Default source"),
                                               TcxEditorKind::Memo, vcAdditional);
  vrCheck =
      vgProperties->AddEditorRow(IbFbLocalized("langCheck", "Check"), TcxEditorKind::Memo, vcAdditional);
  for (TcxEditorRow* row : {vrDefaultSource, vrCheck}) row->setSizeHint(1, QSize(-1, kCommentRowHeight));
  BindRowChanges();
  // Assigned after BindRowChanges, so this handler and the one for the check are what the two
  // memos end up with. They compare with the domain's stored text instead of reporting each change
  // as a modification.
  vrDefaultSource->Properties()->OnChange = [this] {
    auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
    if (domain) MemoChanged(vrDefaultSource, domain->HasDefault() ? domain->GetDefaultValue() : QString());
  };
  vrCheck->Properties()->OnChange = [this] {
    auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
    if (domain) MemoChanged(vrCheck, domain->GetCheckAsString());
  };
}

TfrmIbFbDomainProperties::~TfrmIbFbDomainProperties() = default;

// Typing and then undoing it by hand leaves an untouched frame unmodified: with stored text "0",
// typing "01" sets the flag only because the texts differ. Since IsModified is or-ed in, the flag
// once set is not cleared here, so a change in another row cannot be lost.
void TfrmIbFbDomainProperties::MemoChanged(TcxEditorRow* row, const QString& stored) {
  if (IsUpdating()) return;
  // A frame already modified stays so.
  SetModified(IsModified() || GetRowText(row) != stored);
}

void TfrmIbFbDomainProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
  if (!domain) return;
  // A reload drops a type that was edited but not saved. If the snapshot survived, the next
  // SaveProperties would put the old edit over the domain just loaded.
  FTypeSnapshot.reset();
  QString text;
  if (domain->GetDataType()) domain->GetDataType()->GetDisplayText(text);
  SetRowText(vrType, text);
  // A domain without a default shows an empty row. The memo's change handler uses the same
  // expression for its comparison, and the two must stay alike or an untouched memo would count as
  // changed.
  SetRowText(vrDefaultSource, domain->HasDefault() ? domain->GetDefaultValue() : QString());
  SetRowText(vrCheck, domain->GetCheckAsString());
  SetRowBool(vrNotNull, domain->IsNotNull());
}

void TfrmIbFbDomainProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
  TMetaDataType* type = domain ? domain->GetDataType() : nullptr;
  // Without a domain or a type the rows keep the state the inherited step gave them. Otherwise the
  // type decides: one that cannot have a default locks that row, and one that fixes its
  // nullability locks the check box.
  if (!type) return;
  SetEditorRowEditable(vrDefaultSource, type->CanHaveDefault());
  SetEditorRowEditable(vrNotNull, type->AllowsNullabilityChange());
}

void TfrmIbFbDomainProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
  if (!domain) return;
  PostEditor();
  // The edited type reaches the domain now.
  if (FTypeSnapshot && domain->GetDataType()) domain->GetDataType()->RestoreFromKeeper(FTypeSnapshot.get());
  // The type goes in first, then the default, check and nullability from the rows. In the other
  // order, restoring the type could undo what the rows had just set.
  domain->SetDefault(GetRowText(vrDefaultSource));
  domain->SetCheckAsString(GetRowText(vrCheck));
  domain->SetNotNullable(GetRowBool(vrNotNull));
}

// Edits the type in its own dialog without letting the edit stay in the domain. The dialog works
// on the domain's real type object, so the method takes a snapshot of the domain, lets the dialog
// change the type, keeps the outcome in FTypeSnapshot and puts the domain back. SaveProperties
// applies that snapshot later, so closing the frame without saving leaves the domain with its old
// type.
void TfrmIbFbDomainProperties::EditDataType() {
  auto* domain = dynamic_cast<TIbFbDomain*>(GetMetaObject());
  TCommonFormManager* manager = GetFormManager();
  if (!domain || !domain->GetDataType() || !manager) return;
  TMetaDataType* type = domain->GetDataType();
  // Must be declared before the restore object below. Locals are destroyed in reverse order, so
  // the restore still finds its keeper alive when the method ends, by any return or by an
  // exception.
  std::unique_ptr<TVGObjectKeeper> domainSnapshot = domain->CreateKeeper();
  // The domain goes back as it was whatever happens: the type reaches it on Save only.
  struct TRestore {
    TIbFbDomain* Domain;
    TVGObjectKeeper* Keeper;
    ~TRestore() { Domain->RestoreFromKeeper(Keeper); }
  } restore{domain, domainSnapshot.get()};
  // A second visit to the dialog continues from the pending edit. Since the domain was put back
  // after the first visit, the dialog would otherwise open with the stored type again.
  if (FTypeSnapshot) type->RestoreFromKeeper(FTypeSnapshot.get());
  // On cancel the domain is put back by the destructor, and FTypeSnapshot keeps the edit from an
  // earlier visit, if there was one. The row text still matches it, because it is not touched
  // either.
  if (!manager->EditObjectProperties(type)) return;
  PostEditor();
  QString text;
  type->GetDisplayText(text);
  SetRowText(vrType, text);
  // Has to be taken before the method returns: at that point the domain is restored and the type
  // no longer holds the edit. The row text above and the modified test below depend on the same
  // moment.
  FTypeSnapshot = type->CreateKeeper();
  if (domain->IsModified()) SetModified(true);
}

// ---- TfrmIbFbGeneratorProperties ----

TfrmIbFbGeneratorProperties::TfrmIbFbGeneratorProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrValue =
      vgProperties->AddEditorRow(IbFbLocalized("langValue", "Value"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

namespace {

// A sequence whose value the login may not read, and nobody has set: its row is shown empty, not
// as the 0 the object holds, and an empty row leaves the value unknown.
bool ValueUnknown(TMetaObject* object) {
  // False for null and for an object that is no TIbFbGenerator, so callers may pass the current
  // object unchecked and then follow the path of a known value.
  auto* generator = dynamic_cast<TIbFbGenerator*>(object);
  return generator && !generator->HasValueToShow();
}

}  // namespace

void TfrmIbFbGeneratorProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  // Tests for the general generator class, while ValueUnknown looks for the Firebird one. A
  // generator of another class is therefore never unknown and shows its number.
  if (auto* generator = dynamic_cast<TMetaGenerator*>(GetMetaObject()))
    SetRowText(vrValue, ValueUnknown(generator) ? QString() : QString::number(generator->GetValue()));
}

// Judges the text by doing the conversion that SaveProperties will do and discarding the result,
// so both accept the same input. An empty row is accepted at once when the value is unknown, since
// saving then leaves the value alone.
bool TfrmIbFbGeneratorProperties::IsInputValid() {
  if (ValueUnknown(GetMetaObject()) && GetRowText(vrValue).trimmed().isEmpty()) return true;
  try {
    BcdToInt64(TBcd::FromString(GetRowText(vrValue)));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void TfrmIbFbGeneratorProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* generator = dynamic_cast<TMetaGenerator*>(GetMetaObject());
  if (!generator) return;
  PostEditor();
  const QString text = GetRowText(vrValue);
  // The unknown state is tested again at saving, so an emptied row means "leave it" only in that
  // state. The static_cast below relies on this test, which is true for a TIbFbGenerator only.
  if (ValueUnknown(generator)) {
    // Saving anything else must not set the unknown value to the 0 the object holds.
    if (text.trimmed().isEmpty()) return;
    // EConvertError for a value that is no 64-bit integer: nothing is stored then.
    static_cast<TIbFbGenerator*>(generator)->SetValueAsTyped(BcdToInt64(TBcd::FromString(text)));
    return;
  }
  // A known value is written back even if the row was not edited. The conversion runs before the
  // call, so when it throws the generator keeps its value.
  generator->SetCurrentValue(BcdToInt64(TBcd::FromString(text)));
}

// ---- TfrmIbFbTriggerProperties ----

TfrmIbFbTriggerProperties::TfrmIbFbTriggerProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrActive =
      vgProperties->AddEditorRow(IbFbLocalized("langActive", "Active"), TcxEditorKind::Check, vcAdditional);
  vrEvent =
      vgProperties->AddEditorRow(IbFbLocalized("langEvent", "Event"), TcxEditorKind::Combo, vcAdditional);
  vrType = FixedList(vgProperties, IbFbLocalized("langType", "Type"), vcAdditional);
  vrPosition = vgProperties->AddEditorRow(IbFbLocalized("langPosition", "Position"), TcxEditorKind::Spin,
                                          vcAdditional);
  // The row limits the position to 0 to 32767, the non-negative range of a 16-bit signed integer.
  vrPosition->Properties()->MinValue = 0;
  vrPosition->Properties()->MaxValue = 32767;
  BindRowChanges();
}

// Decides how the event row works as a whole: a check list over FEventBits when true, a plain list
// of one event when false. SetupRows, LoadProperties, IsInputValid and SaveProperties each ask it,
// and they have to agree on which of the two holds the answer.
bool TfrmIbFbTriggerProperties::SupportsMultiActionTriggers() const {
  TIbFbDatabase* database = GetIbFbDatabase();
  return database && database->SupportsMultiActionTriggers();
}

// The one place that changes FEventBits, so the bits and the row's text stay together. Bits follow
// the order of the names in SetupRows: INSERT is 1, UPDATE 2, DELETE 4, so ticking INSERT and
// DELETE gives 5. The mask 7 drops anything above, and without a trigger object the row's text is
// empty.
void TfrmIbFbTriggerProperties::SetEventBits(int bits) {
  FEventBits = bits & 7;
  QString text;
  if (auto* trigger = dynamic_cast<TMetaTrigger*>(GetMetaObject()))
    trigger->TriggerMethods()->GetEventsText(TMetaTrigger::EventsFromBits(FEventBits), text);
  vrEvent->SetValue(text);
}

void TfrmIbFbTriggerProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  // The order matters, since position i becomes bit i of FEventBits and is read by EventsFromBits
  // as such.
  const QStringList events = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
  if (SupportsMultiActionTriggers()) {
    vrEvent->SetEditorKind(TcxEditorKind::Popup);
    BindCheckListRow(
        this, vrEvent, events, [this] { return quint64(FEventBits); },
        [this](quint64 mask) {
          SetEventBits(int(mask));
          DoModified();
        });
  } else {
    // The editor kind is set in both branches, because SetupRows may run again for a trigger of a
    // database with other abilities, and the row must not keep the earlier kind.
    vrEvent->SetEditorKind(TcxEditorKind::Combo);
    vrEvent->Properties()->DropDownListStyle = true;
    SetItems(vrEvent, events);
  }
  TcxEditProperties* p = vrType->Properties();
  p->ClearItems();
  // Each type caption carries its state index, packed into the item's pointer. The pointer is a
  // plain number in disguise and must never be followed. LoadProperties selects by the same packed
  // number and SaveProperties unpacks it, so the captions may be translated freely.
  if (auto* trigger = dynamic_cast<TMetaCustomTrigger*>(GetMetaObject())) {
    QStringList captions;
    std::vector<int> indexes;
    trigger->GetTriggerType()->GetStateCaptions(captions, indexes);
    for (int i = 0; i < captions.size(); ++i)
      p->AddItem(captions[i], reinterpret_cast<const void*>(qintptr(indexes[size_t(i)])));
  }
}

void TfrmIbFbTriggerProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* trigger = dynamic_cast<TIbFbTrigger*>(GetMetaObject());
  if (!trigger) return;
  SetRowBool(vrActive, trigger->IsActive());
  SetRowValue(vrPosition, trigger->GetPosition());
  // Fills FEventBits in both modes. With one event per trigger the row's text is then set again
  // from the trigger's own event text, to match an item of the plain list.
  SetEventBits(trigger->GetEventBits());
  if (!SupportsMultiActionTriggers()) {
    QString text;
    trigger->GetEventsText(text);
    SetRowText(vrEvent, text);
  }
  SetRowItemObject(vrType,
                   reinterpret_cast<const void*>(qintptr(trigger->GetTriggerType()->GetStateIndex())));
}

bool TfrmIbFbTriggerProperties::IsInputValid() {
  if (!TfrmIbFbObjectProperties::IsInputValid()) return false;
  // A trigger needs at least one event, taken from the bits or from the row's text according to
  // the mode. SaveProperties has a fallback of its own for the case that it is called with none.
  return SupportsMultiActionTriggers() ? FEventBits != 0 : !GetRowText(vrEvent).isEmpty();
}

void TfrmIbFbTriggerProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* trigger = dynamic_cast<TIbFbTrigger*>(GetMetaObject());
  if (!trigger) return;
  PostEditor();
  trigger->SetActive(GetRowBool(vrActive));
  // A position that is empty or no integer is stored as 0.
  trigger->SetPosition(VariantToIntDef(GetRowValue(vrPosition), 0));
  TTriggerEvents events = SupportsMultiActionTriggers() ? TMetaTrigger::EventsFromBits(FEventBits)
                                                        : TMetaTrigger::EventsFromText(GetRowText(vrEvent));
  // A trigger fires on something: without an event it is an INSERT trigger.
  if (TMetaTrigger::EventsToBits(events) == 0) events = TMetaTrigger::EventsFromBits(1);
  trigger->SetEvents(events);
  // Emptiness is judged by the text and not by the item object: state index 0 is packed as a null
  // pointer, so the pointer alone cannot tell "first state" from "nothing chosen". With no choice
  // the trigger keeps its type.
  if (!GetRowText(vrType).isEmpty())
    trigger->GetTriggerType()->SetStateByIndex(int(reinterpret_cast<qintptr>(GetRowItemObject(vrType))));
}

// ---- TfrmIbFbTableProperties ----

TfrmIbFbTableProperties::TfrmIbFbTableProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrAlterCount = vgProperties->AddEditorRow(IbFbLocalized("langAlterCount", "Alter count"),
                                            TcxEditorKind::Text, vcAdditional);
  vrTemporary = vgProperties->AddEditorRow(IbFbLocalized("langTemporary", "Temporary"), TcxEditorKind::Check,
                                           vcAdditional);
  // Built by hand and hung below the Temporary row, because it is a detail of that row and not a
  // direct member of a category. The parent is expanded so that the choice is in view.
  vrOnCommit =
      new TcxEditorRow(IbFbLocalized("langOnCommitAction", "On commit action"), TcxEditorKind::Combo);
  vrTemporary->addChild(vrOnCommit);
  vrTemporary->setExpanded(true);
  vrOnCommit->Properties()->DropDownListStyle = true;
  // The positions carry the meaning, not the texts, which are localized: 0 deletes the rows on
  // commit and 1 preserves them. LoadProperties and SaveProperties use these numbers, so the order
  // must not change.
  SetItems(vrOnCommit, {IbFbLocalized("langDeleteRows", "Delete rows"),
                        IbFbLocalized("langPreserveRows", "Preserve rows")});
  BindRowChanges();
  // Ticking Temporary unlocks the on-commit row at once. PostEditor comes first because
  // UpdateEditableRows reads the tick from the row, and the update bracket keeps the relocking
  // from being handled as another edit.
  vrTemporary->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    if (IsUpdating()) return;
    PostEditor();
    BeginUpdate();
    UpdateEditableRows();
    EndUpdate();
  };
}

void TfrmIbFbTableProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  vrAlterCount->SetVisible(!IsNewObject());
  TIbFbDatabase* database = GetIbFbDatabase();
  // Hidden unless a Firebird database is present and supports relation types. The on-commit row is
  // a child of this one.
  vrTemporary->SetVisible(database && database->SupportsRelationType());
}

void TfrmIbFbTableProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* table = dynamic_cast<TIbFbTable*>(GetMetaObject());
  if (!table) return;
  const int count = table->GetUpdateCount();
  // The count of changes made and what remains of 256: a table altered 3 times shows "(Made 3 /
  // Left 253)".
  SetRowText(vrAlterCount, QStringLiteral("(Made %1 / Left %2)").arg(count).arg(256 - count));
  SetRowBool(vrTemporary, table->IsTemporary());
  SetRowItemIndex(vrOnCommit, table->PreservesRows() ? 1 : 0);
}

void TfrmIbFbTableProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrAlterCount, false);
  SetEditorRowEditable(vrTemporary, IsNewObject());
  // Two conditions: the table is still being created and its Temporary row is ticked. For an
  // existing table both rows are display only.
  SetEditorRowEditable(vrOnCommit, IsNewObject() && GetRowBool(vrTemporary));
}

void TfrmIbFbTableProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* table = dynamic_cast<TIbFbTable*>(GetMetaObject());
  if (!table) return;
  PostEditor();
  table->SetTemporary(GetRowBool(vrTemporary));
  // Only index 1 preserves rows. Index 0 and a row with no selection both mean that the rows are
  // deleted on commit.
  table->SetPreservesRows(GetRowItemIndex(vrOnCommit) == 1);
}

// ---- TfrmIbFbUserProperties ----

TfrmIbFbUserProperties::TfrmIbFbUserProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrUserID =
      vgProperties->AddEditorRow(IbFbLocalized("langUserID", "User ID"), TcxEditorKind::Spin, vcGeneral);
  vrGroupID =
      vgProperties->AddEditorRow(IbFbLocalized("langGroupID", "Group ID"), TcxEditorKind::Spin, vcGeneral);
  // The two ID rows are created and filled but stay hidden, and SaveProperties does not write
  // them, so the user's IDs remain as they were.
  vrUserID->SetVisible(false);
  vrGroupID->SetVisible(false);
  vrFirstName = vgProperties->AddEditorRow(IbFbLocalized("langFirstName", "First name"), TcxEditorKind::Text,
                                           vcAdditional);
  vrMiddleName = vgProperties->AddEditorRow(IbFbLocalized("langMiddleName", "Middle name"),
                                            TcxEditorKind::Text, vcAdditional);
  vrLastName = vgProperties->AddEditorRow(IbFbLocalized("langLastName", "Last name"), TcxEditorKind::Text,
                                          vcAdditional);
  BindRowChanges();
}

void TfrmIbFbUserProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* user = dynamic_cast<TIbFbUser*>(GetMetaObject());
  if (!user) return;
  SetRowText(vrFirstName, user->GetFirstName());
  SetRowText(vrMiddleName, user->GetMiddleName());
  SetRowText(vrLastName, user->GetLastName());
  vrUserID->SetValue(user->GetUserID());
  vrGroupID->SetValue(user->GetGroupID());
}

void TfrmIbFbUserProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* user = dynamic_cast<TIbFbUser*>(GetMetaObject());
  if (!user) return;
  PostEditor();
  user->SetFirstName(GetRowText(vrFirstName));
  user->SetMiddleName(GetRowText(vrMiddleName));
  user->SetLastName(GetRowText(vrLastName));
}

// ---- TfrmIbFbViewProperties ----

void TfrmIbFbViewProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  // The name of a view can be chosen only while it is being created.
  SetEditorRowEditable(vrName, IsNewObject());
}

// ---- TfrmIbFbIndexProperties ----

TfrmIbFbIndexProperties::TfrmIbFbIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  vcIndexOptions = vgProperties->AddCategory(IbFbLocalized("langIndexOptions", "Index options"));
  vrActive =
      vgProperties->AddEditorRow(IbFbLocalized("langActive", "Active"), TcxEditorKind::Check, vcIndexOptions);
  vrSorting = FixedList(vgProperties, IbFbLocalized("langSorting", "Sorting"), vcIndexOptions);
  vrUpdateSelectivity =
      vgProperties->AddEditorRow(IbFbLocalized("langUpdateSelectivityNow", "Update selectivity now"),
                                 TcxEditorKind::Check, vcIndexOptions);
  BindRowChanges();
}

// False also when the object is null or no Firebird index, so the callers need no check of their
// own.
bool TfrmIbFbIndexProperties::IsExpressionIndex() {
  auto* index = dynamic_cast<TIbFbIndex*>(GetMetaObject());
  return index && index->IsExpressionIndex();
}

// The inherited rule decides first, and this can only turn a yes into a no. UpdateEditableRows
// locks the columns row for the same kind of index, so both ways to the key columns are closed.
void TfrmIbFbIndexProperties::CanAddKeyColumn(QTreeWidgetItem* node, bool& accept) {
  TfrmIndexProperties::CanAddKeyColumn(node, accept);
  // An expression is the whole key of its index.
  if (IsExpressionIndex()) accept = false;
}

void TfrmIbFbIndexProperties::SetupRows() {
  TfrmIndexProperties::SetupRows();
  QStringList names;
  TMetaIndex::GetSortOrderNames(names);
  // A new index gets a blank first item, meaning no order chosen. It shifts the items by one
  // against the sort order numbers, which is why SaveProperties looks up the text and does not use
  // the item's position.
  if (IsNewObject()) names.prepend(QString());
  SetItems(vrSorting, names);
}

void TfrmIbFbIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  auto* index = dynamic_cast<TIbFbIndex*>(GetMetaObject());
  if (!index) return;
  SetRowBool(vrActive, index->IsEnabled());
  // The tick is a request for the next save, not a property of the index, so each load starts with
  // it off.
  SetRowBool(vrUpdateSelectivity, false);
  SetRowText(vrSorting, TMetaIndex::GetSortOrderName(index->GetSortOrder()));
}

void TfrmIbFbIndexProperties::UpdateEditableRows() {
  TfrmIndexProperties::UpdateEditableRows();
  auto* index = dynamic_cast<TIbFbIndex*>(GetMetaObject());
  if (!index) return;
  // An index that belongs to a constraint keeps its order and its active state, and cannot be
  // asked to update its selectivity here. A new index has no selectivity to update yet, so that
  // row is locked for it too.
  const bool constraint = index->IsConstraint();
  SetEditorRowEditable(vrSorting, !constraint);
  SetEditorRowEditable(vrActive, !constraint);
  SetEditorRowEditable(vrUpdateSelectivity, !IsNewObject() && !constraint);
  if (IsExpressionIndex()) SetEditorRowEditable(vrColumns, false);
}

void TfrmIbFbIndexProperties::SaveProperties() {
  TfrmIndexProperties::SaveProperties();
  auto* index = dynamic_cast<TIbFbIndex*>(GetMetaObject());
  if (!index) return;
  PostEditor();
  index->SetEnabled(GetRowBool(vrActive));
  // Read afresh, without the blank item, so that a name's position equals its sort order number.
  // The blank text is not found, indexOf gives -1, and the index keeps the order it has.
  QStringList names;
  TMetaIndex::GetSortOrderNames(names);
  if (const int order = names.indexOf(GetRowText(vrSorting)); order >= 0) index->SetSortOrder(quint8(order));
  // Passed on for an existing index only, the same limit that UpdateEditableRows puts on the row.
  if (!index->IsNew()) index->SetRecomputeStatistics(GetRowBool(vrUpdateSelectivity));
}

// ---- TfrmIbFbForeignKeyProperties ----

TfrmIbFbForeignKeyProperties::TfrmIbFbForeignKeyProperties(QWidget* owner) : TfrmForeignKeyProperties(owner) {
  vcIndexOptions = vgProperties->AddCategory(IbFbLocalized("langIndexOptions", "Index options"));
  vrIndexName = vgProperties->AddEditorRow(IbFbLocalized("langIndexName", "Index name"), TcxEditorKind::Text,
                                           vcIndexOptions);
  vrIndexSorting =
      FixedList(vgProperties, IbFbLocalized("langIndexSorting", "Index sorting"), vcIndexOptions);
  BindRowChanges();
}

// Governs the two index rows: without the clause SetupRows leaves the sorting list empty and
// UpdateEditableRows locks both. No database, or one that is not Firebird, counts as not
// supported.
bool TfrmIbFbForeignKeyProperties::SupportsIndexClause() const {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  return database && database->SupportsForeignKeyIndexClause();
}

void TfrmIbFbForeignKeyProperties::SetupRows() {
  TfrmForeignKeyProperties::SetupRows();
  QStringList names;
  // A new key gets a blank first item, so the order can be left open. The list is also reset when
  // the clause is not supported, so no items remain from an earlier object.
  if (SupportsIndexClause()) {
    TIbFbForeignKey::GetIndexSortOrderNames(names);
    if (IsNewObject()) names.prepend(QString());
  }
  SetItems(vrIndexSorting, names);
}

void TfrmIbFbForeignKeyProperties::LoadProperties() {
  TfrmForeignKeyProperties::LoadProperties();
  auto* key = dynamic_cast<TIbFbForeignKey*>(GetMetaObject());
  if (!key) return;
  SetRowText(vrIndexName, key->GetIndexName());
  SetRowText(vrIndexSorting, key->GetIndexSortOrderName());
}

void TfrmIbFbForeignKeyProperties::UpdateEditableRows() {
  TfrmForeignKeyProperties::UpdateEditableRows();
  const bool editable = SupportsIndexClause();
  SetEditorRowEditable(vrIndexName, editable);
  SetEditorRowEditable(vrIndexSorting, editable);
}

void TfrmIbFbForeignKeyProperties::SaveProperties() {
  TfrmForeignKeyProperties::SaveProperties();
  auto* key = dynamic_cast<TIbFbForeignKey*>(GetMetaObject());
  if (!key) return;
  PostEditor();
  // Blanks around the name are dropped, so a row holding blanks alone gives an empty index name.
  key->SetIndexName(GetRowText(vrIndexName).trimmed());
  // Only the order found at position 1 counts as descending. Any other result, such as that for
  // the blank item, gives an ascending index.
  key->SetIndexDescending(TIbFbForeignKey::FindIndexSortOrder(GetRowText(vrIndexSorting)) == 1);
}

// ---- TfrmIbFbUDFProperties ----

TfrmIbFbUDFProperties::TfrmIbFbUDFProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrLibName = vgProperties->AddEditorRow(IbFbLocalized("langLibName", "Lib name"), TcxEditorKind::ButtonEdit,
                                         vcAdditional);
  vrLibName->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrLibNameButtonClick(); };
  vrEntryPoint = vgProperties->AddEditorRow(IbFbLocalized("langEntryPoint", "Entry point"),
                                            TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

void TfrmIbFbUDFProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* udf = dynamic_cast<TMetaUDF*>(GetMetaObject());
  if (!udf) return;
  QString library;
  udf->GetLibName(library);
  SetRowText(vrLibName, library);
  SetRowText(vrEntryPoint, udf->GetEntryPoint());
}

void TfrmIbFbUDFProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* udf = dynamic_cast<TMetaUDF*>(GetMetaObject());
  if (!udf) return;
  PostEditor();
  udf->SetLibName(GetRowText(vrLibName));
  udf->SetEntryPoint(GetRowText(vrEntryPoint));
}

// Fills the library row from a file dialog. A cancelled dialog changes nothing and does not mark
// the frame as modified.
void TfrmIbFbUDFProperties::vrLibNameButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.DefaultExtension = QStringLiteral("dll");
  request.Filter = IbFbLocalized("langLibraryFileFilter", "Library file (*.dll)|*.dll|All files (*.*)|*.*");
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return;
  PostEditor();
  // Only the file name is kept: "/opt/lib/my.dll" becomes "my.dll". The row is set from code here,
  // so the modification is reported explicitly after it.
  SetRowText(vrLibName, QFileInfo(request.FileName).fileName());
  DoModified();
}

// ---- TfrmIbFbSecondaryFileProperties ----

TfrmIbFbSecondaryFileProperties::TfrmIbFbSecondaryFileProperties(QWidget* owner)
    : TfrmIbFbObjectProperties(owner) {
  vrStartPosition = vgProperties->AddEditorRow(IbFbLocalized("langFileStartPosition", "File start position"),
                                               TcxEditorKind::Spin, vcAdditional);
  vrLength = vgProperties->AddEditorRow(IbFbLocalized("langFileLength", "File length"), TcxEditorKind::Spin,
                                        vcAdditional);
  // Zero is the lower limit of both rows, and also the value SaveProperties stores for one that
  // holds no integer.
  for (TcxEditorRow* row : {vrStartPosition, vrLength}) row->Properties()->MinValue = 0;
  BindRowChanges();
}

void TfrmIbFbSecondaryFileProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* file = dynamic_cast<TIbFbDBFile*>(GetMetaObject());
  if (!file) return;
  SetRowValue(vrStartPosition, file->GetStartPage());
  SetRowValue(vrLength, file->GetLength());
}

void TfrmIbFbSecondaryFileProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  // Start and length can be given only while the file is being added; afterwards the rows just
  // display them.
  SetEditorRowEditable(vrStartPosition, IsNewObject());
  SetEditorRowEditable(vrLength, IsNewObject());
}

void TfrmIbFbSecondaryFileProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* file = dynamic_cast<TIbFbDBFile*>(GetMetaObject());
  if (!file) return;
  PostEditor();
  file->SetStartPage(VariantToIntDef(GetRowValue(vrStartPosition), 0));
  file->SetLength(VariantToIntDef(GetRowValue(vrLength), 0));
}

// ---- TfrmIbFbSystemTriggerProperties ----

TfrmIbFbSystemTriggerProperties::TfrmIbFbSystemTriggerProperties(QWidget* owner)
    : TfrmIbFbObjectProperties(owner) {
  vrActive =
      vgProperties->AddEditorRow(IbFbLocalized("langActive", "Active"), TcxEditorKind::Check, vcAdditional);
  vrPosition = vgProperties->AddEditorRow(IbFbLocalized("langPosition", "Position"), TcxEditorKind::Text,
                                          vcAdditional);
  vrEvent = FixedList(vgProperties, IbFbLocalized("langEvent", "Event"), vcAdditional);
  BindRowChanges();
}

void TfrmIbFbSystemTriggerProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  // This frame shows the system flag in its own row; UpdateEditableRows keeps that row locked.
  vrIsSystem->SetVisible(true);
  auto* trigger = dynamic_cast<TIbFbDatabaseTrigger*>(GetMetaObject());
  TcxEditProperties* p = vrEvent->Properties();
  p->ClearItems();
  // The list is cleared before this test, so that no events of an earlier trigger remain when the
  // object is of another class.
  if (!trigger) return;
  // The caption is for the reader, and the state's index, packed as a pointer-sized number, is
  // what LoadProperties selects by and SaveProperties stores. It is a number and must not be
  // dereferenced.
  for (const TSimpleObjectState& state : trigger->GetEvent()->GetStates())
    p->AddItem(state.Caption, reinterpret_cast<const void*>(qintptr(state.Index)));
}

void TfrmIbFbSystemTriggerProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* trigger = dynamic_cast<TIbFbDatabaseTrigger*>(GetMetaObject());
  if (!trigger) return;
  SetRowBool(vrActive, trigger->IsActive());
  SetRowText(vrPosition, QString::number(trigger->GetPosition()));
  SetRowItemObject(vrEvent, reinterpret_cast<const void*>(qintptr(trigger->GetEvent()->GetValue())));
}

void TfrmIbFbSystemTriggerProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrIsSystem, false);
}

bool TfrmIbFbSystemTriggerProperties::IsInputValid() {
  // An event must be chosen. The position row is a free text row without the limits of a spin
  // editor, so its content has to be checked for being an integer here.
  if (!TfrmIbFbObjectProperties::IsInputValid() || GetRowText(vrEvent).isEmpty()) return false;
  // An emptied row holds an empty text: no position, as a null would be.
  const QVariant position = GetRowText(vrPosition).trimmed().isEmpty() ? QVariant() : GetRowValue(vrPosition);
  return VariantIsInteger(position, true);
}

void TfrmIbFbSystemTriggerProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* trigger = dynamic_cast<TIbFbDatabaseTrigger*>(GetMetaObject());
  if (!trigger) return;
  PostEditor();
  trigger->SetActive(GetRowBool(vrActive));
  trigger->SetPosition(VariantToIntDef(GetRowValue(vrPosition), 0));
  // The text tells whether an event is chosen, since event value 0 would be packed as a null
  // pointer and look like no item. Without a choice the trigger's event is left alone.
  if (!GetRowText(vrEvent).isEmpty())
    trigger->GetEvent()->SetValue(int(reinterpret_cast<qintptr>(GetRowItemObject(vrEvent))));
}

// ---- TfrmIbFbDDLTriggerProperties ----

qint64 IbFbDDLEventWeight(int ordinal) {
  // The bit of an event ordinal in the 64-bit value. Up to 12 the bit equals the ordinal; above
  // that it is three lower, so 12 gives bit 12 (4096) and 16 gives bit 13 (8192). The conversions
  // in both directions use this one formula, and a change here alters what FEvents means.
  return qint64(1) << (ordinal <= 12 ? ordinal : ordinal - 3);
}

// Packs the event set into one number by or-ing the weights: events 1 and 3 give 2 | 8 = 10. The
// empty set gives 0, which IsInputValid of the DDL trigger frame takes as nothing chosen.
qint64 IbFbDDLEventsValue(const TIbFbDDLTrigger::TEvents& events) {
  qint64 value = 0;
  for (int i = 0; i < TIbFbDDLTrigger::EventCount; ++i)
    if (events.test(size_t(i))) value |= IbFbDDLEventWeight(i);
  return value;
}

// The way back: it walks over every ordinal and sets those whose bit is present, so 10 gives
// events 1 and 3. Bits that belong to no ordinal are ignored.
TIbFbDDLTrigger::TEvents IbFbDDLEventsOfValue(qint64 value) {
  TIbFbDDLTrigger::TEvents events;
  for (int i = 0; i < TIbFbDDLTrigger::EventCount; ++i)
    if ((value & IbFbDDLEventWeight(i)) == IbFbDDLEventWeight(i)) events.set(size_t(i));
  return events;
}

TfrmIbFbDDLTriggerProperties::TfrmIbFbDDLTriggerProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrActive =
      vgProperties->AddEditorRow(IbFbLocalized("langActive", "Active"), TcxEditorKind::Check, vcAdditional);
  vrEvents =
      vgProperties->AddEditorRow(IbFbLocalized("langEvents", "Events"), TcxEditorKind::Popup, vcAdditional);
  vrType = FixedList(vgProperties, IbFbLocalized("langType", "Type"), vcAdditional);
  vrPosition = vgProperties->AddEditorRow(IbFbLocalized("langPosition", "Position"), TcxEditorKind::Spin,
                                          vcAdditional);
  BindRowChanges();
  // The named events as check items; the ticks become the row's value when the list closes.
  QStringList names;
  // The items are added in the order of NamedDDLOrdinals, and the two callbacks below rely on that
  // order to turn item positions into ordinals.
  for (int ordinal : NamedDDLOrdinals()) names << TIbFbDDLTrigger::EventTexts()[ordinal];
  BindCheckListRow(
      this, vrEvents, names,
      [this] {
        // Two numberings meet here: FEvents uses the event weights, while the check list wants bit
        // i for item i. The set of events is the common ground, so the value is unpacked into it
        // first and then packed again by item position.
        const TIbFbDDLTrigger::TEvents events = IbFbDDLEventsOfValue(FEvents);
        const QList<int> ordinals = NamedDDLOrdinals();
        quint64 mask = 0;
        for (int i = 0; i < ordinals.size(); ++i)
          if (events.test(size_t(ordinals[i]))) mask |= quint64(1) << i;
        return mask;
      },
      [this](quint64 mask) {
        // Starts from an empty set and sets each named event to its tick, so the new value is
        // determined by the check list alone and nothing of the former FEvents is carried over.
        TIbFbDDLTrigger::TEvents events;
        const QList<int> ordinals = NamedDDLOrdinals();
        for (int i = 0; i < ordinals.size(); ++i) events.set(size_t(ordinals[i]), (mask >> i) & 1U);
        SetEventsValue(IbFbDDLEventsValue(events));
        DoModified();
      });
}

// Keeps FEvents and the row's text in step: they should be changed through this method only. The
// text joins the names of the events with " OR ", leaving out those without a name. It is for
// display; saving works from FEvents.
void TfrmIbFbDDLTriggerProperties::SetEventsValue(qint64 value) {
  FEvents = value;
  QStringList names;
  const TIbFbDDLTrigger::TEvents events = IbFbDDLEventsOfValue(value);
  for (int i = 0; i < TIbFbDDLTrigger::EventCount; ++i)
    if (events.test(size_t(i)) && !TIbFbDDLTrigger::EventTexts()[i].isEmpty())
      names << TIbFbDDLTrigger::EventTexts()[i];
  vrEvents->SetValue(names.join(QStringLiteral(" OR ")));
}

void TfrmIbFbDDLTriggerProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  auto* trigger = dynamic_cast<TIbFbDDLTrigger*>(GetMetaObject());
  TcxEditProperties* p = vrType->Properties();
  p->ClearItems();
  // With another class of object the type list stays empty, as it was cleared just before.
  if (!trigger) return;
  QStringList captions;
  std::vector<int> indexes;
  trigger->GetTriggerType()->GetStateCaptions(captions, indexes);
  for (int i = 0; i < captions.size(); ++i)
    p->AddItem(captions[i], reinterpret_cast<const void*>(qintptr(indexes[size_t(i)])));
}

void TfrmIbFbDDLTriggerProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  auto* trigger = dynamic_cast<TIbFbDDLTrigger*>(GetMetaObject());
  if (!trigger) return;
  SetRowBool(vrActive, trigger->IsActive());
  SetRowValue(vrPosition, trigger->GetPosition());
  SetRowItemObject(vrType,
                   reinterpret_cast<const void*>(qintptr(trigger->GetTriggerType()->GetStateIndex())));
  // The trigger's event set is held in the frame as a number from here on. The trigger does not
  // see changes of it until SaveProperties unpacks it again.
  SetEventsValue(IbFbDDLEventsValue(trigger->GetDDLEvents()));
}

bool TfrmIbFbDDLTriggerProperties::IsInputValid() {
  return TfrmIbFbObjectProperties::IsInputValid() && FEvents != 0;
}

void TfrmIbFbDDLTriggerProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  auto* trigger = dynamic_cast<TIbFbDDLTrigger*>(GetMetaObject());
  if (!trigger) return;
  PostEditor();
  trigger->SetActive(GetRowBool(vrActive));
  trigger->SetPosition(VariantToIntDef(GetRowValue(vrPosition), 0));
  // Index 0 is packed as a null pointer, so the row's text decides whether a type is chosen.
  if (!GetRowText(vrType).isEmpty())
    trigger->GetTriggerType()->SetStateByIndex(int(reinterpret_cast<qintptr>(GetRowItemObject(vrType))));
  trigger->SetDDLEvents(IbFbDDLEventsOfValue(FEvents));
}

// ---- TfrmIbFbDatabaseProperties ----

TfrmIbFbDatabaseProperties::TfrmIbFbDatabaseProperties(QWidget* owner) : TfrmIbFbObjectProperties(owner) {
  vrDialect = FixedList(vgProperties, IbFbLocalized("langDialect", "Dialect"), vcAdditional);
  SetItems(vrDialect, {QStringLiteral("DIALECT 1"), QStringLiteral("DIALECT 3")});
  vrPageSize = FixedList(vgProperties, IbFbLocalized("langPageSize", "Page size"), vcAdditional);
  SetItems(vrPageSize, {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"),
                        QStringLiteral("8192"), QStringLiteral("16384")});
  vrCharacterSet = vgProperties->AddEditorRow(IbFbLocalized("langCharacterSet", "Character set"),
                                              TcxEditorKind::Combo, vcAdditional);
  QStringList encodings;
  // Without a class manager the list of character sets is empty, and the row still accepts text
  // because it is not a fixed list.
  if (TDBACoreClassManager* manager = GetClassManager())
    manager->ClassMethods()->GetClientEncodings(encodings);
  SetItems(vrCharacterSet, encodings);
  vrDialect->SetValue(QStringLiteral("DIALECT 3"));
  vrPageSize->SetValue(QStringLiteral("16384"));
  BindRowChanges();
}

void TfrmIbFbDatabaseProperties::SetupRows() {
  TfrmIbFbObjectProperties::SetupRows();
  // The constructor offers the same two values. They are set again for each new database, so a
  // choice left in the rows from an earlier object is not carried over.
  if (IsNewObject()) {
    vrDialect->SetValue(QStringLiteral("DIALECT 3"));
    vrPageSize->SetValue(QStringLiteral("16384"));
  }
}

void TfrmIbFbDatabaseProperties::LoadProperties() {
  TfrmIbFbObjectProperties::LoadProperties();
  TIbFbDatabase* database = dynamic_cast<TIbFbDatabase*>(GetMetaObject());
  if (!database) return;
  // A new database keeps what the rows offer (dialect 3, 16384 bytes a page) until changed.
  if (!database->IsNew()) {
    // Dialect 0 is shown like 3, and any other number as dialect 1. An existing database only
    // displays this, as the row is locked for it and SaveProperties skips it.
    const int dialect = database->GetConnectionDialect();
    SetRowText(vrDialect,
               dialect == 0 || dialect == 3 ? QStringLiteral("DIALECT 3") : QStringLiteral("DIALECT 1"));
    const QString pageSize = QString::number(database->GetPageSize());
    if (vrPageSize->Properties()->Items.contains(pageSize)) SetRowText(vrPageSize, pageSize);
  }
  SetRowText(vrCharacterSet, database->GetDefaultCharset());
}

void TfrmIbFbDatabaseProperties::UpdateEditableRows() {
  TfrmIbFbObjectProperties::UpdateEditableRows();
  TIbFbDatabase* database = dynamic_cast<TIbFbDatabase*>(GetMetaObject());
  const bool isNew = IsNewObject();
  SetEditorRowEditable(vrDialect, isNew);
  SetEditorRowEditable(vrPageSize, isNew);
  // The character set of an existing database can be changed from server version 3.0 on.
  // SaveProperties repeats this condition before it stores the value, and the two should be
  // changed together.
  SetEditorRowEditable(vrCharacterSet, isNew || (database && database->IsServerVersion(3, 0, 0, 0)));
}

void TfrmIbFbDatabaseProperties::SaveProperties() {
  TfrmIbFbObjectProperties::SaveProperties();
  TIbFbDatabase* database = dynamic_cast<TIbFbDatabase*>(GetMetaObject());
  if (!database) return;
  PostEditor();
  if (database->IsNew()) {
    // These are the indexes that IndexToDialect expects, not the positions in the row's list,
    // where dialect 3 is item 1. That is why the text is compared instead of passing on the item's
    // index.
    const int index = GetRowText(vrDialect) == u"DIALECT 3" ? 2 : 0;
    // The dialect is a setting of the host connection, not of the database object, so it goes to
    // the host. Without a host the choice is dropped and the rest is still saved.
    if (TIbFbHost* host = database->GetIbFbHost())
      host->SetConnectionDialect(TIbFbTypeStorage::IndexToDialect(index));
    database->SetPageSize(GetRowText(vrPageSize).toInt());
  }
  if (database->IsNew() || database->IsServerVersion(3, 0, 0, 0))
    database->SetDefaultCharset(GetRowText(vrCharacterSet));
}

// ---- TfrmIbFbProcessBasicProperties ----

TfrmIbFbProcessBasicProperties::TfrmIbFbProcessBasicProperties(QWidget* owner)
    : TfrmProcessBasicProperties(owner) {
  vcSession->SetCaption(IbFbLocalized("langTransaction", "Transaction"));
  // Shortens the block below: each call names the category, the key and fallback text of the
  // caption, and the editor kind.
  const auto row = [this](TcxCategoryRow* category, const char* key, const char* text, TcxEditorKind kind) {
    return vgProperties->AddEditorRow(IbFbLocalized(key, text), kind, category);
  };
  vrAutoUndo = row(vcSession, "langAutoUndo", "Auto undo", TcxEditorKind::Check);
  vrAutoCommit = row(vcSession, "langAutoCommit", "Auto commit", TcxEditorKind::Check);
  vrReadOnly = row(vcSession, "langReadOnly", "Read only", TcxEditorKind::Check);
  vrRole = row(vcSession, "langRole", "Role", TcxEditorKind::Text);
  vrIsolationMode = row(vcSession, "langIsolationMode", "Isolation mode", TcxEditorKind::Text);
  vrServerProcessID = row(vcSession, "langServerProcessID", "Server process ID", TcxEditorKind::Text);
  vrOSProcessID = row(vcClient, "langOSProcessID", "OS process ID", TcxEditorKind::Text);
  vrProtocol = row(vcClient, "langProtocol", "Protocol", TcxEditorKind::Text);
  vrLibraryVersion = row(vcClient, "langLibraryVersion", "Library version", TcxEditorKind::Text);
  vrRemoteOSUser = row(vcClient, "langRemoteOSUser", "Remote OS user", TcxEditorKind::Text);
  vrRemoteHost = row(vcClient, "langRemoteHost", "Remote host", TcxEditorKind::Text);
  vrAuthMethod = row(vcClient, "langAuthMethod", "Auth method", TcxEditorKind::Text);
}

void TfrmIbFbProcessBasicProperties::SetupRows() {
  TfrmProcessBasicProperties::SetupRows();
  // Set again after the inherited setup, so this caption stands whatever that step does with the
  // category.
  vcSession->SetCaption(IbFbLocalized("langTransaction", "Transaction"));
  TMetaDatabase* database = GetDatabase();
  // The four client rows below need server version 3.0 or later. Without a database they are
  // hidden as well.
  const bool version3 = database && database->IsServerVersion(3, 0, 0, 0);
  for (TcxEditorRow* row : {vrLibraryVersion, vrRemoteOSUser, vrRemoteHost, vrAuthMethod})
    row->SetVisible(version3);
}

void TfrmIbFbProcessBasicProperties::LoadProperties() {
  TfrmProcessBasicProperties::LoadProperties();
  auto* process = dynamic_cast<TIbFbProcess*>(GetMetaObject());
  // The details come from the process's property object, not from the process itself. Either cast
  // may fail, and then the rows keep what the inherited step put there.
  auto* properties =
      process ? dynamic_cast<TIbFbProcessObjectProperties*>(process->GetProperties()) : nullptr;
  if (!properties) return;
  SetRowText(vrOSProcessID, properties->Process->GetValue().trimmed());
  SetRowText(vrProtocol, properties->RemoteProtocol->GetValue());
  SetRowText(vrRole, properties->Role->GetValue());
  SetRowText(vrServerProcessID, QString::number(properties->ServerProcessID->GetValue()));
  SetRowText(vrIsolationMode, properties->IsolationMode->GetValue());
  SetRowBool(vrReadOnly, properties->ReadOnly->GetValue());
  SetRowBool(vrAutoCommit, properties->AutoCommit->GetValue());
  SetRowBool(vrAutoUndo, properties->AutoUndo->GetValue());
  // Uses the visibility set by SetupRows as the version test, so SetupRows must have run for this
  // object first. On older servers these values are not asked for.
  if (vrLibraryVersion->IsVisible()) {
    SetRowText(vrLibraryVersion, process->GetClientLibraryVersion());
    SetRowText(vrRemoteOSUser, process->GetRemoteOSUser());
    SetRowText(vrRemoteHost, process->GetRemoteHost());
    SetRowText(vrAuthMethod, process->GetAuthMethod());
  }
}

void TfrmIbFbProcessBasicProperties::UpdateEditableRows() {
  TfrmProcessBasicProperties::UpdateEditableRows();
  // A display of the attachment: nothing here changes it.
  for (TcxEditorRow* row :
       {vrAutoUndo, vrAutoCommit, vrReadOnly, vrRole, vrIsolationMode, vrServerProcessID, vrOSProcessID,
        vrProtocol, vrLibraryVersion, vrRemoteOSUser, vrRemoteHost, vrAuthMethod})
    SetEditorRowEditable(row, false);
}

// Registers a maker for each frame under its class name. The name is a string the compiler cannot
// check against the class in the lambda, so a new or renamed frame needs both changed together.
// Registration has to happen before a frame is asked for by name.
void RegisterIbFbObjectPropertiesFrames() {
  // Takes the maker by auto because each lambda has a type of its own; they share one shape, a
  // parent widget in and a new frame out as QWidget.
  const auto frame = [](const char* name, auto make) {
    RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QLatin1String(name), make);
  };
  frame("TfrmIbFbExceptionProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbExceptionProperties>(o); });
  frame("TfrmIbFbDomainProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbDomainProperties>(o); });
  frame("TfrmIbFbGeneratorProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbGeneratorProperties>(o); });
  frame("TfrmIbFbTriggerProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbTriggerProperties>(o); });
  frame("TfrmIbFbTableProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbTableProperties>(o); });
  frame("TfrmIbFbUserProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbUserProperties>(o); });
  frame("TfrmIbFbViewProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbViewProperties>(o); });
  frame("TfrmIbFbProcedureProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbProcedureProperties>(o); });
  frame("TfrmIbFbCheckProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbCheckProperties>(o); });
  frame("TfrmIbFbIndexProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbIndexProperties>(o); });
  frame("TfrmIbFbForeignKeyProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbForeignKeyProperties>(o); });
  frame("TfrmIbFbUDFProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbUDFProperties>(o); });
  frame("TfrmIbFbSecondaryFileProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbSecondaryFileProperties>(o); });
  frame("TfrmIbFbSystemTriggerProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbSystemTriggerProperties>(o); });
  frame("TfrmIbFbDDLTriggerProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbDDLTriggerProperties>(o); });
  frame("TfrmIbFbProcessBasicProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbProcessBasicProperties>(o); });
  frame("TfrmIbFbDatabaseProperties",
        [](QWidget* o) -> QWidget* { return CreateFrame<TfrmIbFbDatabaseProperties>(o); });
}
