/*
 * Keeps the editable state of triggers (body, active flag, timing, events, scope) and converts
 * events and scope to and from text. The setters return early on an equal value and otherwise
 * report the change before they store the new value, so a pending change stands for a real
 * difference. Assign goes through the same setters, base class first, so copying records changes
 * just as editing does. The timing lives in an object of its own that is made on first access and
 * then takes part in loading, copying and the search of a trigger list.
 */
#include "MetaTrigger.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "uLocalizer.h"

namespace {
// Indexed by teInsert, teUpdate and teDelete, so the order must follow these constants: entry 2
// belongs to the bit with value 4.
const char* const cEventWords[] = {"INSERT", "UPDATE", "DELETE"};
const char* const cEventCaptions[] = {"Insert", "Update", "Delete"};
// Indexed by tsRow and tsStatement. GetScopeName takes tsStatement as the last valid index, so a
// further scope needs that check extended too.
const char* const cScopeNames[] = {"Row", "Statement"};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetaCustomTrigger

TMetaCustomTrigger::~TMetaCustomTrigger() = default;

void TMetaCustomTrigger::GetBodyCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langDefinition"), QStringLiteral("Definition"));
}

void TMetaCustomTrigger::SetBody(const QString& text) {
  if (text == FBody) return;
  PropertyChanged(mdBody);
  FBody = text;
}

void TMetaCustomTrigger::SetActive(bool value) {
  if (value == FActive) return;
  AddModification(ckProperty, GetName(), mdFieldFlags);
  FActive = value;
}

// The class manager picks the concrete timing class, and the object made is kept, so later calls
// return the same one.
TMetaTriggerType* TMetaCustomTrigger::GetTriggerType() {
  if (!FTriggerType) {
    TDBACoreClassManager* manager = GetClassManager();
    AdoptMadeProperty(
        FTriggerType,
        manager ? manager->ClassMethods()->CreateTriggerType(this) : TOwned<TCustomObjectProperties>(), this);
  }
  return FTriggerType.get();
}

void TMetaCustomTrigger::GetTimingCaptions(QStringList& captions) {
  std::vector<int> indexes;
  GetTriggerType()->GetStateCaptions(captions, indexes);
}

// A source of another class gets the base assignment only. The timing goes through GetTriggerType
// on both sides, which makes it where it was not used before.
void TMetaCustomTrigger::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaCustomTrigger*>(source);
  if (!other || other == this) return;
  SetBody(other->FBody);
  SetActive(other->FActive);
  GetTriggerType()->Assign(other->GetTriggerType());
}

int TMetaCustomTrigger::GetImageIndex() {
  return FActive ? TMetaObject::GetImageIndex() : 123;
}

void TMetaCustomTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  GetTriggerType()->Load(query, flags);
}

void TMetaCustomTrigger::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("TRIGGER");
}

// ---------------------------------------------------------------------------------------------------
// TMetaTrigger

TVGObjectClass TMetaTrigger::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetTriggersClass() : TMetaTriggers::ClassRef();
}

// Each present word is added with the separator and a space, and the last such tail is cut off.
// For events 5 the text grows to "INSERT OR DELETE OR " and loses 4 characters: the 3 of " OR" and
// the space. An empty set has no tail to cut.
void TMetaTrigger::TClassMethods::GetEventsText(TTriggerEvents events, QString& text) const {
  QString separator;
  GetEventSeparator(separator);
  text.clear();
  for (int event = teInsert; event <= teDelete; ++event)
    if (events & (1u << event)) text += QLatin1String(cEventWords[event]) + separator + QLatin1Char(' ');
  if (!text.isEmpty()) text.chop(separator.size() + 1);
}

// Looks for substrings, so other words and the order do not matter: "before update or insert"
// gives 2 | 1 = 3.
TTriggerEvents TMetaTrigger::EventsFromText(const QString& text) {
  const QString upper = text.toUpper();
  TTriggerEvents events = 0;
  for (int event = teInsert; event <= teDelete; ++event)
    if (upper.contains(QLatin1String(cEventWords[event]))) events |= TTriggerEvents(1u << event);
  return events;
}

void TMetaTrigger::SetEvents(TTriggerEvents events) {
  if (events == FEvents) return;
  MarkModified(ckProperty);
  FEvents = events;
}

void TMetaTrigger::SetScope(quint8 scope) {
  if (scope == FScope) return;
  Changed();
  FScope = scope;
}

QString TMetaTrigger::GetScopeName(quint8 scope) {
  return scope <= tsStatement ? QString::fromLatin1(cScopeNames[scope]) : QString();
}

void TMetaTrigger::GetScopeNames(QStringList& strings) {
  strings.clear();
  for (const char* name : cScopeNames) strings << QString::fromLatin1(name);
}

quint8 TMetaTrigger::ScopeFromName(const QString& text) {
  return text.compare(QLatin1String(cScopeNames[tsStatement]), Qt::CaseInsensitive) == 0 ? tsStatement
                                                                                         : tsRow;
}

QString TMetaTrigger::GetScopeKeyword(quint8 scope) {
  return GetScopeName(scope).toUpper();
}

QStringList TMetaTrigger::GetEventCaptions() {
  QStringList captions;
  for (const char* caption : cEventCaptions) captions << QString::fromLatin1(caption);
  return captions;
}

void TMetaTrigger::Assign(TObject* source) {
  TMetaCustomTrigger::Assign(source);
  auto* other = dynamic_cast<TMetaTrigger*>(source);
  if (!other || other == this) return;
  SetEvents(other->FEvents);
  SetScope(other->FScope);
}

// ---------------------------------------------------------------------------------------------------
// TMetaCustomTriggers

bool TMetaCustomTriggers::HasTrigger(int typeIndex, int event) {
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    // Event bits exist from TMetaTrigger down, and this check makes the cast below valid.
    if (!item->InheritsFrom(TMetaTrigger::StaticClass())) continue;
    auto* trigger = static_cast<TMetaTrigger*>(item);
    // The range is checked before the shift, as a negative shift count is undefined. Event 2 tests
    // the mask 4. GetEventBits is virtual, so a derived kind may report bits above the three known
    // here.
    if (trigger->GetTriggerType()->GetStateIndex() == typeIndex && event >= 0 && event <= 7 &&
        (trigger->GetEventBits() & (1 << event)))
      return true;
  }
  return false;
}
