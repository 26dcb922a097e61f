/*
 * Keeps the chosen events of a database or schema trigger as flags and converts them to and from
 * the catalog's text. Each flag's index is a position in the event table that the concrete class
 * returns from GetEvents, so captions, keywords and flags depend on the same table order. Loading
 * a full row fills the shared trigger properties, derives the flags from the events text, then
 * passes state and body to the inherited trigger. Scripts come from a definition builder that is
 * created on first use and dropped when another trigger is assigned.
 */
#include "OraSystemTriggers.h"

#include "ModifyList.h"
#include "OraErrors.h"
#include "OraObjects.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString Text(TEngQuery* query, const char* column, bool trimmed = true) {
  return OraTriggerRowText(query, column, trimmed);
}

// The keyword as a whole word or phrase: its words may stand apart by any white space, and no
// letter, digit, "_", "$" or "#" may touch it (so AUDIT is not found in NOAUDIT).
bool ContainsPhrase(const QString& text, const char* keyword) {
  // ASSOCIATE STATISTICS becomes two escaped words joined by a white space pattern, so a line
  // break between them still matches. The look-behind keeps it from matching inside DISASSOCIATE
  // STATISTICS.
  QStringList words = QString::fromLatin1(keyword).split(u' ');
  for (QString& word : words) word = QRegularExpression::escape(word);
  const QRegularExpression phrase(
      QStringLiteral("(?<![A-Za-z0-9_$#])%1(?![A-Za-z0-9_$#])").arg(words.join(QStringLiteral("\\s+"))),
      QRegularExpression::CaseInsensitiveOption);
  return phrase.match(text).hasMatch();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// System trigger

void TOraSystemTrigger::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaSystemTrigger::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraError::ClassRef());
}

// The default body goes to both the properties and the inherited trigger, which hold separate
// copies. CreateChildLists runs this class's version here, since a further override is not reached
// during base construction.
TOraSystemTrigger::TOraSystemTrigger(TVGObject* parent) : TMetaSystemTrigger(parent) {
  FProperties.reset(new TOraCommonTriggerProperties(this));
  const QString body = QStringLiteral("BEGIN\r\n  /* Type trigger body here. */\r\n  RETURN;\r\nEND;");
  FProperties->Body = body;
  SetBody(body);
  CreateChildLists();
}

TOraSystemTrigger::~TOraSystemTrigger() = default;

// The base kind has no events, so its count is zero and SetEventFlag accepts no index; concrete
// triggers override this.
const std::vector<TOraSystemTrigger::TEvent>& TOraSystemTrigger::GetEvents() const {
  static const std::vector<TEvent> none;
  return none;
}

QString TOraSystemTrigger::GetEventCaption(int index) const {
  const auto& events = GetEvents();
  // An index outside the table gives an empty string.
  return index >= 0 && index < int(events.size()) ? QString::fromLatin1(events[size_t(index)].Caption)
                                                  : QString();
}

QString TOraSystemTrigger::GetEventKeyword(int index) const {
  const auto& events = GetEvents();
  return index >= 0 && index < int(events.size()) ? QString::fromLatin1(events[size_t(index)].Keyword)
                                                  : QString();
}

bool TOraSystemTrigger::GetEventFlag(int index) const {
  // FFlags may still be empty or shorter than the table; a missing entry reads as not set.
  return index >= 0 && size_t(index) < FFlags.size() && FFlags[size_t(index)];
}

void TOraSystemTrigger::SetEventFlag(int index, bool value) {
  VG_ASSERT(index >= 0 && index < GetEventCount(), "TOraSystemTrigger.SetEventFlag: no such event");
  // The flags are sized here because a virtual call in the constructor would reach only the base
  // class's empty table.
  if (FFlags.size() < size_t(GetEventCount())) FFlags.resize(size_t(GetEventCount()), false);
  if (FFlags[size_t(index)] == value) return;
  // Changed runs while the old flag is still in place; the new one is stored afterwards.
  Changed();
  FFlags[size_t(index)] = value;
}

QString TOraSystemTrigger::GetFlaggedEventsText() const {
  // The locale names no list separator of its own here: a comma, without a blank.
  QStringList keywords;
  // Keywords follow table order, not the order in which they were flagged: LOGON and LOGOFF always
  // give "LOGON,LOGOFF".
  for (int i = 0; i < GetEventCount(); ++i)
    if (GetEventFlag(i)) keywords << GetEventKeyword(i);
  return keywords.join(u',');
}

void TOraSystemTrigger::SetEventsFromText(const QString& text) {
  QString events = text;
  // The catalog writes a server-error trigger's event as ERROR.
  events.replace(QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_$#])ERROR(?![A-Za-z0-9_$#])"),
                                    QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("SERVERERROR"));
  // Old flags are cleared and the vector takes the table's size. For a database trigger, "ERROR OR
  // LOGON" has become "SERVERERROR OR LOGON" and sets flags 0 and 1. No change is recorded here,
  // unlike in SetEventFlag.
  FFlags.assign(size_t(GetEventCount()), false);
  for (int i = 0; i < GetEventCount(); ++i)
    FFlags[size_t(i)] = ContainsPhrase(events, GetEvents()[size_t(i)].Keyword);
}

TOraCommonTriggerDefinition* TOraSystemTrigger::GetDefinitionBuilder() {
  // The builder is made for this trigger on the first request and reused until Assign drops it.
  if (!FDefinition) FDefinition = TOraTriggerDefinitionFactory::Create(this);
  return FDefinition.get();
}

void TOraSystemTrigger::GetEventsText(QString& text) {
  QStringList keywords;
  for (int i = 0; i < GetEventCount(); ++i)
    if (GetEventFlag(i)) keywords << GetEventKeyword(i);
  // LOGON and STARTUP give LOGON, a line break, then OR STARTUP; a single event has no OR.
  text = keywords.join(QStringLiteral("\r\nOR "));
}

void TOraSystemTrigger::GetDefinition(QString& text) {
  text = GetDefinitionBuilder()->GetScript(true);
}

void TOraSystemTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaSystemTrigger::GetAlterPropertyScript(item, text);
  // A script from the inherited method takes precedence, and without an item nothing more is
  // written. Otherwise the builder writes the text, called with false where GetDefinition passes
  // true.
  if (!text.isEmpty() || !item) return;
  text = GetDefinitionBuilder()->GetScript(false);
}

void TOraSystemTrigger::GetRenameScript(QString& text) {
  text = OraTriggerRenameScript(this);
}

void TOraSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSystemTrigger::LoadFromQuery(query, flags);
  // Without bit 1 only the inherited reading takes place; flags, properties and body stay as they
  // were.
  if (!(flags & 1)) return;
  TOraCommonTriggerProperties& p = *FProperties;
  // This step comes first, since the lines below test the properties' validity and extend their
  // body.
  OraLoadCommonTriggerRow(query, this, p);
  p.Events = Text(query, "TRG_TRIGGERING_EVENT");
  // An invalid trigger gets no separate WHEN clause; its description is put in front of the body
  // instead.
  p.WhenClause = p.IsValid() ? Text(query, "TRG_WHEN_CLAUSE") : QString();
  // An invalid trigger is written back as the server describes it: its header and its body.
  if (!p.IsValid()) p.Body = OraTrimmedTriggerBody(Text(query, "TRG_DESCRIPTION", false)) + kCRLF + p.Body;
  SetEventsFromText(p.Events);
  SetActive(p.Enabled);
  // The body is handed over last, so that the inherited trigger receives any description added
  // above.
  SetBody(p.Body);
}

void TOraSystemTrigger::CreateChildLists() {
  TMetaSystemTrigger::CreateChildLists();
  // The list behind GetCompileErrors is set up here, after the inherited lists.
  SetupChildList(true, FErrors, -1, false, TOraErrors::ClassRef(), TOraError::ClassRef());
}

void TOraSystemTrigger::Assign(TObject* source) {
  TMetaSystemTrigger::Assign(source);
  auto* other = dynamic_cast<TOraSystemTrigger*>(source);
  if (!other || other == this) return;
  FFlags = other->FFlags;
  // The values are copied into this trigger's own properties object, so the two triggers do not
  // share one.
  FProperties->Assign(other->FProperties.get());
  // The next script request creates a fresh builder for the assigned state.
  FDefinition.reset();
}

// ---------------------------------------------------------------------------------------------------
// Database and schema triggers

TVGObjectClass TOraDatabaseTrigger::TClassMethods::GetOwnerClass() const {
  return TOraDatabaseTriggers::ClassRef();
}

const std::vector<TOraSystemTrigger::TEvent>& TOraDatabaseTrigger::GetEvents() const {
  // Positions are the event indexes, so reordering the rows changes what an index means to
  // callers. SERVERERROR is spelled as SetEventsFromText rewrites the catalog's ERROR.
  static const std::vector<TEvent> events = {
      {"SERVERERROR", "server error"}, {"LOGON", "logon"},       {"LOGOFF", "logoff"},
      {"STARTUP", "startup"},          {"SHUTDOWN", "shutdown"}, {"SUSPEND", "suspend"},
  };
  return events;
}

TVGObjectClass TOraSchemaTrigger::TClassMethods::GetOwnerClass() const {
  return TOraSchemaTriggers::ClassRef();
}

const std::vector<TOraSystemTrigger::TEvent>& TOraSchemaTrigger::GetEvents() const {
  // Some keywords contain others, such as AUDIT in NOAUDIT, so this table relies on whole-phrase
  // matching. DDL is an event of its own: flagging it does not flag CREATE or DROP.
  static const std::vector<TEvent> events = {
      {"ALTER", "alter"},
      {"ANALYZE", "analyze"},
      {"ASSOCIATE STATISTICS", "associate statistics"},
      {"AUDIT", "audit"},
      {"COMMENT", "comment"},
      {"CREATE", "create"},
      {"DISASSOCIATE STATISTICS", "disassociate statistics"},
      {"DROP", "drop"},
      {"GRANT", "grant"},
      {"NOAUDIT", "no audit"},
      {"RENAME", "rename"},
      {"REVOKE", "revoke"},
      {"TRUNCATE", "truncate"},
      {"DDL", "DDL"},
  };
  return events;
}

void TOraSchemaTrigger::SetSchemaOwner(const QString& value) {
  if (FSchemaOwner == value) return;
  // As with the event flags, the change is recorded before the new owner is stored.
  Changed();
  FSchemaOwner = value;
}

void TOraSchemaTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TOraSystemTrigger::LoadFromQuery(query, flags);
  FSchemaOwner = Text(query, "TRG_TABLE_OWNER");
}

void TOraSchemaTrigger::Assign(TObject* source) {
  // The inherited part copies flags and properties; only the watched schema is left to copy here.
  TOraSystemTrigger::Assign(source);
  if (auto* other = dynamic_cast<TOraSchemaTrigger*>(source); other && other != this)
    FSchemaOwner = other->FSchemaOwner;
}
