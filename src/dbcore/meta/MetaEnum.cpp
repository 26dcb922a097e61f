/*
 * Runs the two forms of enumerated property: selecting a value, looking it up, and giving its
 * caption or SQL text. In both, the public calls go through EnsureStates, which fills the values
 * and picks the starting one on first use, so virtual fill methods run on a fully constructed
 * object. A selection that changes the value records the change first, then marks the property
 * modified, swaps the value and calls Changed. The class-based form holds one state object it
 * owns; the record-based form holds a position in its vector.
 */
#include "MetaEnum.h"

#include "uLocalizer.h"

#define VG_STATE_CAPTION(Name, Key, Caption)                           \
  void Name::TClassMethods::GetCaption(QString& text) const {          \
    text = LocalizeText(QStringLiteral(Key), QStringLiteral(Caption)); \
  }

void TNullObjectState::TClassMethods::GetCaption(QString& text) const {
  text = QStringLiteral("<Not available>");
}
VG_STATE_CAPTION(TInputParamScopeState, "langInputScope", "Input")
VG_STATE_CAPTION(TOutputParamScopeState, "langOutputScope", "Output")
VG_STATE_CAPTION(TInputOutputParamScopeState, "langInputOutputScope", "Input/Output")
VG_STATE_CAPTION(TBeforeTriggerTypeState, "langBefore", "Before")
VG_STATE_CAPTION(TAfterTriggerTypeState, "langAfter", "After")
VG_STATE_CAPTION(TInsteadOfTriggerTypeState, "langInsteadOf", "Instead of")

// ---------------------------------------------------------------------------------------------------
// TMetaEnum

TMetaEnum::TMetaEnum(TVGObject* parent) : TSimpleObjectProperty(parent) {}

TMetaEnum::~TMetaEnum() = default;

void TMetaEnum::EnsureStates() {
  if (FFilled) return;
  // Set before filling, because GetDefaultStateClass and GetStateIndex below call EnsureStates
  // again and would otherwise recurse without end.
  FFilled = true;
  FillStateClasses(FStateClasses);
  // The first selection is the state the enumeration starts in, not a change.
  FState.reset(static_cast<TCustomObjectState*>(GetDefaultStateClass()->Create(this)));
  FSavedIndex = GetStateIndex();
}

const TVGClassList& TMetaEnum::GetStateClasses() {
  EnsureStates();
  return FStateClasses;
}

TCustomObjectState* TMetaEnum::GetState() {
  EnsureStates();
  return FState.get();
}

TVGObjectClass TMetaEnum::GetDefaultStateClass() {
  EnsureStates();
  return FStateClasses.GetCount() > 0 ? FStateClasses.GetClass(0) : TNullObjectState::ClassRef();
}

TVGObjectClass TMetaEnum::FindStateByKey(const QString& text) {
  for (int i = 0; i < GetStateClasses().GetCount(); ++i) {
    QString key;
    // The key comes from the class methods, so no state object is created; "inout" finds the
    // input/output class through its SQL word "INOUT".
    TCustomObjectState::StateMethodsOf(FStateClasses.GetClass(i))->GetKey(key);
    if (key.compare(text, Qt::CaseInsensitive) == 0) return FStateClasses.GetClass(i);
  }
  return TVGObjectClass();
}

TVGObjectClass TMetaEnum::FindStateByIndex(int index) {
  for (int i = 0; i < GetStateClasses().GetCount(); ++i)
    if (TCustomObjectState::StateMethodsOf(FStateClasses.GetClass(i))->GetIndex() == index)
      return FStateClasses.GetClass(i);
  return TVGObjectClass();
}

void TMetaEnum::SetStateClass(TVGObjectClass cls) {
  EnsureStates();
  // A failed lookup arrives here as null, so SetStateByKey with an unknown key selects the default
  // state instead of keeping the current one.
  if (!cls) cls = GetDefaultStateClass();
  if (FState && FState->GetObjectClass() == cls) return;
  // Must precede the replacement, so that an override of RecordStateChange still sees the old
  // state.
  RecordStateChange();
  if (FState) MarkModified();
  FState.reset(static_cast<TCustomObjectState*>(cls->Create(this)));
  Changed();
}

bool TMetaEnum::StateIs(TVGObjectClass cls) {
  TCustomObjectState* state = GetState();
  return state && cls && state->InheritsFrom(cls.Info());
}

bool TMetaEnum::StateIsOneOf(std::initializer_list<TVGObjectClass> classes) {
  for (const TVGObjectClass& cls : classes)
    if (StateIs(cls)) return true;
  return false;
}

int TMetaEnum::GetStateIndex() {
  TCustomObjectState* state = GetState();
  return state ? state->StateMethods()->GetIndex() : -1;
}

void TMetaEnum::GetStateCaptions(QStringList& captions, std::vector<int>& indexes) {
  captions.clear();
  indexes.clear();
  for (int i = 0; i < GetStateClasses().GetCount(); ++i) {
    const TCustomObjectState::TClassMethods* methods =
        TCustomObjectState::StateMethodsOf(FStateClasses.GetClass(i));
    QString caption;
    methods->GetCaption(caption);
    captions << caption;
    // The index is the class's own number, not its position: a scope without output lists 1 and 3.
    indexes.push_back(methods->GetIndex());
  }
}

void TMetaEnum::GetSQLClause(QString& text) {
  GetState()->StateMethods()->GetSQLText(text);
}

void TMetaEnum::GetDisplayText(QString& text) {
  GetState()->StateMethods()->GetCaption(text);
}

void TMetaEnum::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TMetaEnum*>(source)) SetStateClass(other->GetState()->GetObjectClass());
}

void TMetaParamScope::FillStateClasses(TVGClassList& classes) {
  // Added first and unconditionally, which makes input the default state and keeps the list from
  // being empty.
  classes.Add(GetInputStateClass());
  if (SupportsOutput()) classes.Add(GetOutputStateClass());
  if (SupportsInputOutput()) classes.Add(GetInputOutputStateClass());
}

void TMetaTriggerType::FillStateClasses(TVGClassList& classes) {
  // Order decides the default: when SupportsBefore is false, the after state becomes the starting
  // one.
  if (SupportsBefore()) classes.Add(GetBeforeStateClass());
  if (SupportsAfter()) classes.Add(GetAfterStateClass());
  if (SupportsInsteadOf()) classes.Add(GetInsteadOfStateClass());
}

// ---------------------------------------------------------------------------------------------------
// TSimpleMetaEnum

void TSimpleMetaEnum::EnsureStates() {
  if (FFilled) return;
  FFilled = true;
  FillStates();
  FCurrent = FStates.empty() ? -1 : 0;
  FSavedIndex = GetValue();
}

const std::vector<TSimpleObjectState>& TSimpleMetaEnum::GetStates() {
  EnsureStates();
  return FStates;
}

void TSimpleMetaEnum::AddState(int index, const QString& caption, const QString& sqlText) {
  AddStateObject(TSimpleObjectState{index, caption, sqlText});
}

void TSimpleMetaEnum::AddStateObject(const TSimpleObjectState& state) {
  FStates.push_back(state);
  // A record added to an already filled but empty enumeration becomes current at once, with no
  // change recorded. Before the first use, the selection is left to EnsureStates.
  if (FFilled && FCurrent < 0) FCurrent = 0;
}

void TSimpleMetaEnum::RemoveState(int index) {
  EnsureStates();
  for (size_t i = 0; i < FStates.size(); ++i) {
    if (FStates[i].Index != index) continue;
    FStates.erase(FStates.begin() + qsizetype(i));
    // FCurrent is a position, so it must follow the erase: with 2 current, removing position 0
    // makes it 1. Removing the current record falls back to the first, without recording a change.
    if (FCurrent == int(i))
      FCurrent = FStates.empty() ? -1 : 0;
    else if (FCurrent > int(i))
      --FCurrent;
    return;
  }
}

const TSimpleObjectState* TSimpleMetaEnum::GetState() {
  EnsureStates();
  // The pointer leads into the vector, so adding or removing a record can invalidate it.
  return FCurrent >= 0 ? &FStates[size_t(FCurrent)] : nullptr;
}

void TSimpleMetaEnum::SetStateByIndex(int index) {
  EnsureStates();
  for (size_t i = 0; i < FStates.size(); ++i) {
    if (FStates[i].Index != index) continue;
    if (int(i) == FCurrent) return;
    RecordStateChange();
    MarkModified();
    FCurrent = int(i);
    Changed();
    return;
  }
}

void TSimpleMetaEnum::SetStateBySQLText(const QString& text) {
  for (const TSimpleObjectState& state : GetStates())
    if (state.SQLText.compare(text, Qt::CaseInsensitive) == 0) return SetStateByIndex(state.Index);
}

int TSimpleMetaEnum::GetValue() {
  const TSimpleObjectState* state = GetState();
  // 0 can also be a real record's index; GetState tells the two cases apart.
  return state ? state->Index : 0;
}

void TSimpleMetaEnum::GetStateTexts(QStringList& captions, std::vector<int>& indexes) {
  captions.clear();
  indexes.clear();
  for (const TSimpleObjectState& state : GetStates()) {
    captions << state.Caption;
    indexes.push_back(state.Index);
  }
}

void TSimpleMetaEnum::GetSQLClause(QString& text) {
  const TSimpleObjectState* state = GetState();
  text = state ? state->SQLText : QString();
}

void TSimpleMetaEnum::GetDisplayText(QString& text) {
  const TSimpleObjectState* state = GetState();
  text = state ? state->Caption : QString();
}

void TSimpleMetaEnum::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  // Records are matched by index, so a source value with no counterpart here leaves the current
  // one in place.
  if (auto* other = dynamic_cast<TSimpleMetaEnum*>(source)) SetStateByIndex(other->GetValue());
}
