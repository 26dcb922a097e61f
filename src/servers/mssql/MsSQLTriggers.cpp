/*
 * Loads SQL Server triggers from catalog rows and writes them back as T-SQL, both triggers on
 * tables and views and DDL triggers on a database or a server. Loading a T-SQL trigger cuts the
 * stored statement at the AS that opens its body; when the cut fails, the whole statement is kept
 * as a raw body. A properties object owned by the trigger rebuilds the header around the body for
 * CREATE and ALTER, and its overridable name, target and event methods carry the differences of
 * DDL triggers. Setters report a change before they store the value, and the recorded changes
 * later decide whether an ALTER TRIGGER, a state statement or both are written. Loading fills most
 * fields directly, so that reading a row does not count as an edit.
 */
#include "MsSQLTriggers.h"

#include "DBACoreEngine.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaParser.h"
#include "MetaServer.h"
#include "ModifyList.h"
#include "MsSQLClrTriggers.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "MsSQLQueryManager.h"
#include "MsSQLTables.h"
#include "StringProcs.h"
#include "uLocalizer.h"

#include <QDebug>
#include <QHash>

namespace {

// The server version carries the major number in front of six digits, so 9000000 gives 9, which is
// SQL Server 2005. Without an object or a host the result is 0, and every "at least version" test
// then takes the branch for the oldest servers.
int MajorVersion(TMetaObject* object) {
  THost* host = object ? object->GetHost() : nullptr;
  return host ? host->GetServerVersion() / 1000000 : 0;
}

// The text alone cannot be told from something a user typed, so the loaders set FBodyUnknown
// together with it.
QString EncryptedBodyText() {
  return LocalizeText(QStringLiteral("langEncryptedText"),
                      QStringLiteral("/* The body is encrypted and cannot be shown */"));
}

// A new trigger must not start blank, because GetDefinitionScript refuses an empty body.
QString NewBodyText() {
  return QStringLiteral("SELECT 1 ") +
         LocalizeText(QStringLiteral("langInsertTrigBody"), QStringLiteral("/* Insert real trigger body */"));
}

// The body after its AS: the blank lines before it and the line breaks after it removed, for lines
// ending in a carriage return and line feed or in a line feed alone.
QString TrimBodyText(const QString& text) {
  QString value = text;
  // Only lines that are wholly blank go: the loop stops at the first line with content and keeps
  // its indentation. "\r\n\r\n  SELECT 1\r\n" loses its first two line ends and becomes "  SELECT
  // 1\r\n".
  for (;;) {
    const qsizetype lf = value.indexOf(u'\n');
    if (lf < 0 || !value.left(lf).trimmed().isEmpty()) break;
    value.remove(0, lf + 1);
  }
  // Start of the run of blanks and line breaks that ends the text; everything before it is kept as
  // it is.
  qsizetype runStart = value.size();
  while (runStart > 0 && QStringView(u" \t\r\n").contains(value.at(runStart - 1))) --runStart;
  qsizetype cut = -1;
  // The cut is made at the first line break inside that run, not at its start, so blanks on the
  // last code line survive: "SELECT 1  \r\n" gives "SELECT 1  ". With no line break in the run
  // nothing is cut.
  for (qsizetype i = runStart; i < value.size() && cut < 0; ++i)
    if (value.at(i) == u'\r' || value.at(i) == u'\n') cut = i;
  return cut < 0 ? value : value.left(cut);
}

// What the statement builder asks of a trigger's body beyond its text.
struct TBodyState {
  bool Raw = false;      // the body is the whole stored statement
  bool Unknown = false;  // the body is a placeholder, not the trigger's code
  bool Encrypted = false;
  bool Clr = false;  // the body is the EXTERNAL NAME clause of a method
};

// "EXTERNAL NAME [assembly].[class].[method]" of a CLR trigger; raises while the method is not known.
QString ExternalNameOf(TMetaCustomTrigger* trigger) {
  if (auto* c = dynamic_cast<TMsCLRSystemTrigger*>(trigger)) return c->GetExternalNameClause();
  if (auto* t = dynamic_cast<TMsCLRTrigger*>(trigger)) return t->GetExternalNameClause();
  // GetDefinitionScript does not get here: it asks for the clause only when BodyStateOf has set
  // Clr, and that tests the same two classes.
  return {};
}

// The two T-SQL classes hold these flags separately, so each is asked through its own cast. For a
// CLR trigger Raw, Unknown and Encrypted stay false, which sends it down the path that rebuilds
// the header.
TBodyState BodyStateOf(TMetaCustomTrigger* trigger) {
  TBodyState state;
  if (auto* t = dynamic_cast<TMsTrigger*>(trigger)) {
    state.Raw = t->HasRawDefinition();
    state.Unknown = t->IsBodyUnknown();
    state.Encrypted = t->GetEncrypted();
  } else if (auto* s = dynamic_cast<TMsSystemTrigger*>(trigger)) {
    state.Raw = s->HasRawDefinition();
    state.Unknown = s->IsBodyUnknown();
    state.Encrypted = s->GetEncrypted();
  } else {
    state.Clr = dynamic_cast<TMsCLRSystemTrigger*>(trigger) || dynamic_cast<TMsCLRTrigger*>(trigger);
  }
  return state;
}

// Nothing but blanks and comments.
bool OnlyBlanksAndComments(const QString& text) {
  qsizetype i = 0;
  while (i < text.size()) {
    if (text.at(i).isSpace()) {
      ++i;
    } else if (QStringView(text).mid(i, 2) == u"/*") {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed comment reaches to the end of the text, so no code can follow it.
      if (end < 0) return true;
      i = end + 2;
    } else if (QStringView(text).mid(i, 2) == u"--") {
      const qsizetype end = text.indexOf(u'\n', i + 2);
      if (end < 0) return true;
      i = end + 1;
    } else {
      return false;
    }
  }
  return true;
}

// The stored statement with its first word CREATE made ALTER: a trigger whose header could not be
// read is changed by sending its own text back. Raises when the text does not begin with CREATE
// TRIGGER.
QString AlterOfStoredStatement(const QString& text, const QString& triggerName) {
  const QString upper = text.toUpper();
  // The positions count from 1, and 0 means not found. The search for TRIGGER starts behind the
  // six letters of CREATE.
  const int create = MsFindKeyword(upper, QStringLiteral("CREATE"));
  const int trigger = create > 0 ? MsFindKeyword(upper, QStringLiteral("TRIGGER"), true, create + 6) : 0;
  // Comments may stand before CREATE and between the two words, but nothing else may. For "CREATE
  // TRIGGER t" create is 1 and trigger is 8, so the first piece is empty and the second is the one
  // blank at index 6.
  if (create <= 0 || trigger <= 0 || !OnlyBlanksAndComments(text.left(create - 1)) ||
      !OnlyBlanksAndComments(text.mid(create - 1 + 6, trigger - create - 6)))
    throw EDatabaseError(
        QStringLiteral("The trigger %1 cannot be altered: its stored text does not begin with "
                       "CREATE TRIGGER")
            .arg(triggerName));
  // Whatever stood before CREATE, such as a leading comment, is kept; only the six letters of the
  // word are replaced.
  return text.left(create - 1) + QStringLiteral("ALTER") + text.mid(create - 1 + 6);
}

// A change of the detail is recorded and no statement covers it yet.
bool HasUnhandled(TModifyList* list, int detail) {
  for (int i = 0; list && i < list->Count(); ++i)
    if (TModifyItem* item = list->GetModifyItem(i); item->Detail == detail && !item->Handled) return true;
  return false;
}

// The statements of one change of a trigger: details 1 and 8 give one ALTER TRIGGER for all of
// them, detail 6 the state statement. The state statement always follows the ALTER, which leaves
// the trigger enabled: an inactive trigger is disabled after it.
QString TriggerAlterPropertyScript(TMetaCustomTrigger* trigger, TTriggerProperties* properties, int detail) {
  // One call writes for all open changes and marks them handled, so a later call for another of
  // them finds nothing open and returns empty text. With a body change and a state change
  // recorded, the first call gives the ALTER followed by the state statement and the second gives
  // nothing.
  TModifyList* changes = trigger->GetModifyList();
  const bool raw = BodyStateOf(trigger).Raw;
  if (detail != mdChanged && detail != mdBody && detail != mdFieldFlags) return {};
  QString text;
  const bool alter = HasUnhandled(changes, mdChanged) || HasUnhandled(changes, mdBody);
  if (alter) {
    // A header that could not be read is not rebuilt: only a change of the text itself can be
    // sent, as that text.
    if (raw && HasUnhandled(changes, mdChanged))
      throw EDatabaseError(
          QStringLiteral("The trigger %1 cannot be changed that way: its stored text could not be "
                         "read, so only its text can be edited")
              .arg(trigger->GetName()));
    text = properties->GetDefinitionScript(false);
    // Marked only once the script exists: if GetDefinitionScript raises, the changes stay open.
    changes->MarkDetailsHandled({mdChanged, mdBody});
  }
  // GetStateScript goes by the present IsActive, so after an ALTER this branch also restores the
  // disabled state. The other branch serves an ALTER with no recorded change of state.
  if (HasUnhandled(changes, mdFieldFlags)) {
    AppendParagraph(text, properties->GetStateScript());
    changes->MarkDetailHandled(mdFieldFlags);
  } else if (alter && !trigger->IsActive()) {
    AppendParagraph(text, properties->GetEnableScript(false));
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsTriggerType

bool TMsTriggerType::SupportsAfter() {
  // SQL Server accepts only INSTEAD OF triggers on views. A trigger that has no parent yet counts
  // as supporting AFTER.
  TMetaObject* trigger = GetOwnerObject();
  TMetaObject* parent = trigger ? trigger->GetParentObject() : nullptr;
  return !dynamic_cast<TMetaView*>(parent);
}

void TMsTriggerType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTriggerType::LoadFromQuery(query, flags);
  // INSTEAD OF exists from version 8 (SQL Server 2000). On older servers the version test comes
  // out false first, so the column is not read at all and the type becomes AFTER.
  const bool insteadOf =
      MajorVersion(GetOwnerObject()) >= 8 && MsRowBool(query, QStringLiteral("is_instead_of_trigger"));
  SetStateClass(insteadOf ? GetInsteadOfStateClass() : GetAfterStateClass());
}

// ---------------------------------------------------------------------------------------------------
// TTriggerProperties

TTriggerProperties::TTriggerProperties(TVGObject* parent)
    : TCustomObjectProperties(parent), FExecContext(MakeOwned<TExecContextContainerProperties>(this)) {}

TTriggerProperties::~TTriggerProperties() = default;

// Null when there is no owner or the owner is no trigger; the methods of this class and its
// subclass test for that before using the result.
TMetaCustomTrigger* TTriggerProperties::Trigger() {
  return dynamic_cast<TMetaCustomTrigger*>(GetOwnerObject());
}

// A trigger lives in the schema of its table or view, so the schema is taken from the parent and
// not from the trigger.
QString TTriggerProperties::GetTriggerName() {
  TMetaCustomTrigger* trigger = Trigger();
  if (!trigger) return {};
  TMetaObject* parent = trigger->GetParentObject();
  TMetaObject* schema = parent ? parent->GetNameSpace() : nullptr;
  return TMsObjectName{schema ? schema->GetName() : QString(), trigger->GetName()}.Quoted();
}

QString TTriggerProperties::GetTargetText() {
  TMetaCustomTrigger* trigger = Trigger();
  TMetaObject* parent = trigger ? trigger->GetParentObject() : nullptr;
  if (!parent) return {};
  TMetaObject* schema = parent->GetNameSpace();
  return TMsObjectName{schema ? schema->GetName() : QString(), parent->GetName()}.Quoted();
}

QString TTriggerProperties::GetEventsText() {
  QString text;
  if (TMetaCustomTrigger* trigger = Trigger()) trigger->GetEventsText(text);
  return text;
}

// Builds the part of the header between the target and AS. The order is fixed by the T-SQL syntax:
// the WITH options, then timing and events, then WITH APPEND, then NOT FOR REPLICATION. Encryption
// and replication are asked through interfaces, so a trigger class without them adds nothing.
QString TTriggerProperties::GetOptionsClause() {
  TMetaCustomTrigger* trigger = Trigger();
  if (!trigger) return {};
  QStringList options;
  if (auto* encryptable = dynamic_cast<IEncryptableObject*>(trigger);
      encryptable && encryptable->GetEncrypted())
    options << QStringLiteral("ENCRYPTION");
  // EXECUTE AS exists from 2005 (always for DDL triggers, which exist only from 2005).
  if (MajorVersion(trigger) >= 9 || dynamic_cast<TMetaSystemTrigger*>(trigger)) {
    const QString execAs = FExecContext->GetClause();
    if (!execAs.isEmpty()) options << execAs;
  }
  QString text;
  if (!options.isEmpty()) text = QStringLiteral("WITH ") + options.join(u',') + QStringLiteral("\r\n");
  QString timing;
  // The keyword AFTER came with version 8, so older servers get FOR. DDL triggers use their type
  // in any case, even when no host is there to give a version.
  if (MajorVersion(trigger) >= 8 || dynamic_cast<TMetaSystemTrigger*>(trigger))
    trigger->GetTriggerType()->GetSQLClause(timing);
  else
    timing = QStringLiteral("FOR");
  text += timing + u' ' + GetEventsText();
  if (auto* tsql = dynamic_cast<TMsTrigger*>(trigger); tsql && tsql->GetWithAppend())
    text += QStringLiteral("\r\nWITH APPEND");
  if (auto* replication = dynamic_cast<INotForReplicationObject*>(trigger);
      replication && replication->GetNotForReplication())
    text += QStringLiteral("\r\nNOT FOR REPLICATION");
  return text;
}

// Writes the CREATE or ALTER statement in one of three ways: the placeholder alone for an
// encrypted trigger, the stored text for a raw one, or a header rebuilt from the properties.
// Rebuilding raises an error when the body or the events are missing, so that no incomplete
// trigger is sent.
QString TTriggerProperties::GetDefinitionScript(bool create) {
  TMetaCustomTrigger* trigger = Trigger();
  if (!trigger) return {};
  const TBodyState state = BodyStateOf(trigger);
  QString body;
  trigger->GetBody(body);
  QString text;
  // Viewing an encrypted trigger shows the placeholder comment alone. An ALTER of the same trigger
  // goes on to the check below and raises, since the placeholder would otherwise replace the real
  // code.
  if (create && state.Encrypted && state.Unknown) return body;
  if (state.Raw) {
    // The stored statement as it came: its header is not rebuilt from properties it may not match.
    MsAppendStatement(text, create ? body : AlterOfStoredStatement(body, trigger->GetName()));
  } else {
    // CLR triggers are exempt because their text comes from ExternalNameOf, which raises by itself
    // when the method is not known.
    if (!state.Clr && (state.Unknown || body.trimmed().isEmpty()))
      throw EDatabaseError(QStringLiteral("The trigger %1 cannot be written: its body is %2")
                               .arg(trigger->GetName(),
                                    state.Unknown ? QStringLiteral("encrypted and not known to the program")
                                                  : QStringLiteral("empty")));
    QString events = GetEventsText();
    if (events.trimmed().isEmpty())
      throw EDatabaseError(
          QStringLiteral("The trigger %1 cannot be written: it fires on no event").arg(trigger->GetName()));
    // All five values go into a single arg call, which replaces the markers in one pass. A body
    // that holds "%1", as in LIKE '%1', therefore stays as written; chained calls would put a
    // later value into it.
    MsAppendStatement(text, QStringLiteral("%1 TRIGGER %2 ON %3\r\n%4\r\nAS\r\n%5")
                                .arg(create ? QStringLiteral("CREATE") : QStringLiteral("ALTER"),
                                     GetTriggerName(), GetTargetText(), GetOptionsClause(),
                                     state.Clr ? QStringLiteral("  ") + ExternalNameOf(trigger) : body));
  }
  // CREATE TRIGGER leaves the trigger enabled, so an inactive one needs a second statement. For
  // ALTER this is left to TriggerAlterPropertyScript, which also knows whether a change of state
  // is open.
  if (create && !trigger->IsActive()) {
    const QString disable = GetEnableScript(false);
    // GetEnableScript can return nothing, and then no blank lines are left hanging at the end.
    if (!disable.isEmpty()) text += QStringLiteral("\r\n\r\n") + disable;
  }
  return text;
}

// The statements ENABLE TRIGGER and DISABLE TRIGGER exist from version 9. Before that the state is
// changed through ALTER TABLE, which works for tables only, so a trigger on another parent gives
// empty text there.
QString TTriggerProperties::GetEnableScript(bool enable) {
  TMetaCustomTrigger* trigger = Trigger();
  if (!trigger) return {};
  const QString word = enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
  QString text;
  if (MajorVersion(trigger) >= 9 || dynamic_cast<TMetaSystemTrigger*>(trigger)) {
    const QString caption = QStringLiteral("Changing trigger state");
    QString comment;
    if (TMetaDatabase* database = trigger->GetDatabase())
      database->CommentOut(caption, comment);
    else
      comment = QStringLiteral("-- ") + caption;
    MsAppendStatement(
        text,
        comment +
            QStringLiteral("\r\n%1 TRIGGER %2\r\n  ON %3").arg(word, GetTriggerName(), GetTargetText()));
  } else if (dynamic_cast<TMsTable*>(trigger->GetParentObject())) {
    // The table named in the statement already fixes the schema, so the trigger name stands alone
    // here, unlike in the newer form.
    MsAppendStatement(text, QStringLiteral("ALTER TABLE %1\r\n  %2 TRIGGER %3")
                                .arg(GetTargetText(), word, MsQuoteName(trigger->GetName())));
  }
  return text;
}

QString TTriggerProperties::GetStateScript() {
  TMetaCustomTrigger* trigger = Trigger();
  return trigger ? GetEnableScript(trigger->IsActive()) : QString();
}

void TTriggerProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  FExecContext->Load(query, flags);
}

void TTriggerProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TTriggerProperties*>(source); other && other != this)
    FExecContext->Assign(other->FExecContext.get());
}

// ---------------------------------------------------------------------------------------------------
// TSystemTriggerProperties

QString TSystemTriggerProperties::GetTriggerName() {
  // DDL triggers belong to no schema, so the name is quoted without one.
  TMetaCustomTrigger* trigger = Trigger();
  return trigger ? MsQuoteName(trigger->GetName()) : QString();
}

// DATABASE is also the answer when the owner is not a DDL trigger.
QString TSystemTriggerProperties::GetTargetText() {
  auto* trigger = dynamic_cast<TMsBaseSystemTrigger*>(Trigger());
  return trigger && trigger->IsServerTrigger() ? QStringLiteral("ALL SERVER") : QStringLiteral("DATABASE");
}

// DDL events are kept in a set of flags, not in the insert, update and delete bits that the
// inherited method asks for.
QString TSystemTriggerProperties::GetEventsText() {
  auto* trigger = dynamic_cast<TMsBaseSystemTrigger*>(Trigger());
  return trigger ? trigger->GetFlaggedEventsText() : QString();
}

// ---------------------------------------------------------------------------------------------------
// TMsBaseTrigger

TMsBaseTrigger::TMsBaseTrigger(TVGObject* parent)
    : TMetaTrigger(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel3Information::Make)) {
  FProperties = MakeOwned<TTriggerProperties>(this);
  // A new trigger needs at least one event before GetDefinitionScript will write it, so it starts
  // with INSERT.
  SetEvents(TTriggerEvents(1u << teInsert));
  TMetaCustomTrigger::SetBody(NewBodyText());
}

TMsBaseTrigger::~TMsBaseTrigger() = default;

// Setting the value already held records nothing, so an edit or an Assign without a difference
// leads to no ALTER. The change is reported while the field still has its old value, as in the
// other setters.
void TMsBaseTrigger::SetNotForReplication(bool value) {
  if (value == FNotForReplication) return;
  PropertyChanged(mdChanged);
  FNotForReplication = value;
}

// Keep this limit equal to the one in GetOptionsClause, which writes the EXECUTE AS option from
// the same version.
bool TMsBaseTrigger::ExecContextApplies() {
  return MajorVersion(this) >= 9;
}

bool TMsBaseTrigger::SupportsActivation() {
  return !dynamic_cast<TMsView*>(GetParentObject());
}

void TMsBaseTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TMsBaseTrigger*>(source);
  if (!other || other == this) return;
  // Goes through the setter, so copying a different value counts as a change that will be
  // scripted.
  SetNotForReplication(other->FNotForReplication);
  FProperties->Assign(other->FProperties.get());
  FExtendedProperties->Assign(*other->FExtendedProperties);
}

void TMsBaseTrigger::GetDefinition(QString& text) {
  text = FProperties->GetDefinitionScript(true);
}

// The schema and the trigger name are enough for DROP here; the DDL triggers below must add an ON
// clause.
void TMsBaseTrigger::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, QStringLiteral("DROP TRIGGER %1").arg(FProperties->GetTriggerName()));
}

void TMsBaseTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  // The state is read on every load, while the fields below are read only when the flags ask for
  // full rows.
  SetActive(!MsRowBool(query, QStringLiteral("is_disabled")));
  if (!(flags & rfRows)) return;
  // Written to the field directly: the setter would record the loaded value as an edit.
  FNotForReplication = MsRowBool(query, QStringLiteral("is_not_for_replication"));
  FProperties->Load(query, flags);
}

void TMsBaseTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text = TriggerAlterPropertyScript(this, FProperties.get(), item->Detail);
}

// ---------------------------------------------------------------------------------------------------
// TMsTrigger

TMsTrigger::TMsTrigger(TVGObject* parent) : TMsBaseTrigger(parent) {}

void TMsTrigger::SetEncrypted(bool value) {
  if (value == FEncrypted) return;
  PropertyChanged(mdChanged);
  FEncrypted = value;
}

void TMsTrigger::SetWithAppend(bool value) {
  if (value == FWithAppend) return;
  PropertyChanged(mdChanged);
  FWithAppend = value;
}

void TMsTrigger::SetBody(const QString& text) {
  QString old;
  GetBody(old);
  // Saving the encryption placeholder unedited ends here, so it does not pass for a body the user
  // wrote. FRawDefinition is left alone by an edit: the new text of a raw trigger is still a whole
  // statement.
  if (text == old) return;
  TMsBaseTrigger::SetBody(text);
  // A body the user wrote is one the program can send.
  FBodyUnknown = false;
}

int TMsTrigger::GetImageIndex() {
  if (FEncrypted) return IsActive() ? 108 : 124;
  return TMsBaseTrigger::GetImageIndex();
}

void TMsTrigger::Assign(TObject* source) {
  TMsBaseTrigger::Assign(source);
  auto* other = dynamic_cast<TMsTrigger*>(source);
  if (!other || other == this) return;
  // The setter records the difference as a change; the plain assignments after it record none.
  SetEncrypted(other->FEncrypted);
  FWithAppend = other->FWithAppend;
  // These flags tell how the copied body is to be read and must travel with it. Without them a
  // placeholder would be scripted as code, and a whole stored statement would be wrapped in a
  // second header.
  FRawDefinition = other->FRawDefinition;
  FBodyUnknown = other->FBodyUnknown;
  FParseError = other->FParseError;
}

// The name is part of the statement, so a rename also records a body change.
// TriggerAlterPropertyScript then writes an ALTER TRIGGER, with the new name in any header it
// rebuilds.
void TMsTrigger::NameChanged() {
  TMsBaseTrigger::NameChanged();
  PropertyChanged(mdBody);
}

// Finds the AS that opens the body by first locating the end of the last event. Searching from the
// start would stop too early: in "WITH EXECUTE AS OWNER FOR INSERT AS" the first AS belongs to the
// option. On failure it returns false with the reason in error and the body empty.
bool TMsTrigger::SplitDefinition(const QString& definition, QString& body, QString& error) {
  body.clear();
  error.clear();
  // The header as the grammar reads it: the text up to the body's AS, which opens a comment.
  const QString header = GetRoutineHeader(definition, true) + QStringLiteral("\r\nGO");
  TMetaParser parser;
  parser.LoadGrammar(QStringLiteral("CREATETRIGGER_GRAMMAR"));
  std::unique_ptr<TMetaReduction> root;
  try {
    root = parser.ParseText(header);
  } catch (const EMetaTextError& e) {
    // A header the grammar rejects is an expected result, not a failure of the load: the caller
    // keeps the stored text whole.
    error = e.Message();
    return false;
  }
  // The end of the last event.
  int end = -1;
  // Walks the whole parse tree, since events may sit at different depths, and keeps the furthest
  // end found. It is a std::function so that the lambda can call itself.
  std::function<void(const TMetaReduction*)> visit = [&](const TMetaReduction* reduction) {
    if (reduction->Rule() == QLatin1String("<Type>"))
      if (const TMetaToken* last = reduction->LastTerminal()) end = std::max(end, last->EndPosition());
    for (const TMetaToken& token : reduction->Tokens())
      if (token.Reduction) visit(token.Reduction.get());
  };
  visit(root.get());
  if (end < 0) {
    error = QStringLiteral("the header names no event");
    return false;
  }
  // A position found in the header is used in the definition, so the header must remain an
  // unshifted beginning of it; the added GO does no harm because it comes last.
  int as = MsFindKeyword(definition.toUpper(), QStringLiteral("AS"), false, end + 1);
  // Token positions count from 0 while this variable counts from 1, hence the 1 added below.
  if (as <= 0) {
    // When the header could not be cut (a line comment in a text whose lines end in a line feed
    // alone), the grammar read the whole statement: its own AS token opens the body.
    for (const TMetaToken& token : root->Tokens())
      if (token.IsTerminal() && token.Position >= end &&
          token.Text.compare(u"AS", Qt::CaseInsensitive) == 0) {
        as = token.Position + 1;
        break;
      }
  }
  if (as <= 0) {
    error = QStringLiteral("no AS follows the events");
    return false;
  }
  // Skips the two letters of AS. In "CREATE TRIGGER t ON x FOR INSERT AS SELECT 1" the AS is
  // character 34, so the body starts at index 35 and is " SELECT 1", with its leading blank.
  body = TrimBodyText(definition.mid(as - 1 + 2));
  return true;
}

void TMsTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseTrigger::LoadFromQuery(query, flags);
  FEncrypted = MsRowBool(query, QStringLiteral("encrypted"));
  // A trigger counts as a system object exactly when its parent does.
  if (TMetaObject* parent = GetParentObject()) SetSystem(parent->IsSystem());
  if (!(flags & rfRows)) return;
  // WITH APPEND is not read back from the row or the header, so a loaded trigger starts without
  // it.
  FWithAppend = false;
  TTriggerEvents events = 0;
  // Each event is one bit, so a trigger for insert and delete gets the teInsert and teDelete bits
  // together.
  if (MsRowInt(query, QStringLiteral("is_insert"), 0) == 1) events |= TTriggerEvents(1u << teInsert);
  if (MsRowInt(query, QStringLiteral("is_update"), 0) == 1) events |= TTriggerEvents(1u << teUpdate);
  if (MsRowInt(query, QStringLiteral("is_delete"), 0) == 1) events |= TTriggerEvents(1u << teDelete);
  SetEvents(events);
  // Cleared before the early return for encrypted triggers, so that a reload keeps nothing from an
  // earlier failed reading.
  FRawDefinition = false;
  FParseError.clear();
  if (FEncrypted) {
    // The qualified call bypasses SetBody of this class, which would treat the text as written by
    // the user.
    TMetaCustomTrigger::SetBody(EncryptedBodyText());
    FBodyUnknown = true;
    return;
  }
  FBodyUnknown = false;
  QString definition;
  // From version 9 the row holds the whole text in one column. Older servers store it in pieces:
  // two come with the row and the rest are fetched and appended in order. A piece can end in the
  // middle of a word, so they are joined with no separator or trimming.
  if (MajorVersion(this) >= 9) {
    definition = TrimBlankLines(MsRowString(query, QStringLiteral("definition")));
  } else {
    definition = MsRowString(query, QStringLiteral("text")) + MsRowString(query, QStringLiteral("text2"));
    LoadRemainingDefinitionText(this, query, 0, [&definition](TEngQuery* row) {
      definition += row->GetString(QStringLiteral("text"));
    });
  }
  QString body;
  if (SplitDefinition(definition, body, FParseError)) {
    TMetaCustomTrigger::SetBody(body);
  } else {
    // The stored text stays whole: saved as it came, never rebuilt around a lost body.
    FRawDefinition = true;
    TMetaCustomTrigger::SetBody(definition);
    qWarning().noquote() << QStringLiteral(
                                "The definition of trigger %1 could not be read (%2); it is kept as "
                                "stored")
                                .arg(GetName(), FParseError);
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsBaseSystemTrigger

namespace {

// Event types of sys.trigger_event_types that the rows may give without their name.
const QHash<int, QString>& KnownEventCodes() {
  // Built on the first call and then shared. The names must match entries of MsDDLEvents, because
  // EventPositionOf looks them up there and a name that is not listed gives -1.
  static const QHash<int, QString> codes = {
      {1, QStringLiteral("INSERT")},
      {2, QStringLiteral("UPDATE")},
      {3, QStringLiteral("DELETE")},
      {21, QStringLiteral("CREATE_TABLE")},
      {22, QStringLiteral("ALTER_TABLE")},
      {23, QStringLiteral("DROP_TABLE")},
      {24, QStringLiteral("CREATE_INDEX")},
      {25, QStringLiteral("ALTER_INDEX")},
      {26, QStringLiteral("DROP_INDEX")},
      {27, QStringLiteral("CREATE_STATISTICS")},
      {28, QStringLiteral("UPDATE_STATISTICS")},
      {29, QStringLiteral("DROP_STATISTICS")},
      {41, QStringLiteral("CREATE_VIEW")},
      {42, QStringLiteral("ALTER_VIEW")},
      {43, QStringLiteral("DROP_VIEW")},
      {51, QStringLiteral("CREATE_PROCEDURE")},
      {52, QStringLiteral("ALTER_PROCEDURE")},
      {53, QStringLiteral("DROP_PROCEDURE")},
      {61, QStringLiteral("CREATE_FUNCTION")},
      {62, QStringLiteral("ALTER_FUNCTION")},
      {63, QStringLiteral("DROP_FUNCTION")},
      {71, QStringLiteral("CREATE_TRIGGER")},
      {72, QStringLiteral("ALTER_TRIGGER")},
      {73, QStringLiteral("DROP_TRIGGER")},
      {101, QStringLiteral("CREATE_ASSEMBLY")},
      {102, QStringLiteral("ALTER_ASSEMBLY")},
      {103, QStringLiteral("DROP_ASSEMBLY")},
  };
  return codes;
}

}  // namespace

TMsBaseSystemTrigger::TMsBaseSystemTrigger(TVGObject* parent)
    : TMetaSystemTrigger(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel1Information::Make)) {
  FProperties = MakeOwned<TSystemTriggerProperties>(this);
  // DDL triggers have no INSTEAD OF form, so the type is fixed to AFTER. Unlike for table triggers
  // no event is preset, and one must be chosen before the trigger can be written.
  GetTriggerType()->SetStateClass(TAfterTriggerTypeState::ClassRef());
  TMetaCustomTrigger::SetBody(NewBodyText());
}

TMsBaseSystemTrigger::~TMsBaseSystemTrigger() = default;

void TMsBaseSystemTrigger::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaSystemTrigger::TClassMethods::GetChildClasses(classes, serverVersion);
  // This is the full version number, not the major one that MajorVersion returns: 8000000 stands
  // for major version 8.
  if (serverVersion >= 8000000) classes.Add(TMsExtendedProperty::ClassRef());
}

void TMsBaseSystemTrigger::SetEvents(const TMsDDLEventSet& events) {
  if (events == FEvents) return;
  PropertyChanged(mdChanged);
  FEvents = events;
}

// The class of the parent alone decides this, and GetTargetText turns it into ALL SERVER or
// DATABASE.
bool TMsBaseSystemTrigger::IsServerTrigger() {
  return dynamic_cast<TMetaServer*>(GetParentObject()) != nullptr;
}

// The result is an index into MsDDLEvents and also the number of the bit in FEvents, so the order
// of that list must not be changed apart from the flags. The name is tried first; if it is blank
// or not listed, the code decides. Code 21 with no name gives the position of CREATE_TABLE, and -1
// means that neither is known.
int TMsBaseSystemTrigger::EventPositionOf(int code, const QString& name) {
  const QString trimmed = name.trimmed();
  if (!trimmed.isEmpty()) {
    const int position = int(MsDDLEvents.indexOf(trimmed.toUpper()));
    if (position >= 0) return position;
  }
  const auto it = KnownEventCodes().find(code);
  return it == KnownEventCodes().end() ? -1 : int(MsDDLEvents.indexOf(it.value()));
}

QString TMsBaseSystemTrigger::GetFlaggedEventsText() {
  QStringList names;
  // The flag set and the name list may differ in length, so the loop stops at the shorter one.
  for (int i = 0; i < int(FEvents.size()) && i < int(MsDDLEvents.size()); ++i)
    if (FEvents.test(size_t(i))) names << MsDDLEvents.at(i);
  for (int code : FUnknownEventCodes) names << QString::number(code);
  QString timing;
  GetTriggerType()->GetSQLClause(timing);
  // GetOptionsClause writes the timing and one blank before this text, so later lines are indented
  // by that width: a timing of "FOR" gives four blanks and the events line up.
  const QString breakText = QStringLiteral("\r\n") + QString(timing.size() + 1, u' ');
  QString text;
  for (int i = 0; i < names.size(); ++i) {
    // A new line starts after every third name. Five events give three on the first line and two
    // on the second, with the comma left at the end of the first.
    if (i > 0) text += (i % 3 == 0) ? QStringLiteral(", ") + breakText : QStringLiteral(", ");
    text += names.at(i);
  }
  return text;
}

QString TMsBaseSystemTrigger::GetEventsCaption() {
  QStringList captions;
  for (int i = 0; i < int(FEvents.size()) && i < int(MsDDLEvents.size()); ++i)
    if (FEvents.test(size_t(i))) captions << MsDDLEventCaption(MsDDLEvents.at(i));
  for (int code : FUnknownEventCodes) captions << QString::number(code);
  return captions.join(QStringLiteral(", "));
}

void TMsBaseSystemTrigger::Assign(TObject* source) {
  TMetaSystemTrigger::Assign(source);
  auto* other = dynamic_cast<TMsBaseSystemTrigger*>(source);
  if (!other || other == this) return;
  FProperties->Assign(other->FProperties.get());
  SetEvents(other->FEvents);
  FUnknownEventCodes = other->FUnknownEventCodes;
  FExtendedProperties->Assign(*other->FExtendedProperties);
}

void TMsBaseSystemTrigger::GetDefinition(QString& text) {
  text = FProperties->GetDefinitionScript(true);
  // Extended properties can only be attached to a trigger that exists, so their script follows the
  // CREATE.
  AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
}

void TMsBaseSystemTrigger::GetDropScript(QString& text, bool) {
  text.clear();
  // DROP TRIGGER needs the ON clause for a DDL trigger; without it the server looks for a trigger
  // on a table or view.
  MsAppendStatement(text, QStringLiteral("DROP TRIGGER %1\r\n  ON %2")
                              .arg(FProperties->GetTriggerName(), FProperties->GetTargetText()));
}

void TMsBaseSystemTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text = TriggerAlterPropertyScript(this, FProperties.get(), item->Detail);
}

void TMsBaseSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSystemTrigger::LoadFromQuery(query, flags);
  SetActive(!MsRowBool(query, QStringLiteral("is_disabled")));
  if (!(flags & rfRows)) return;
  FProperties->Load(query, flags);
  // Emptied before the query runs, because the rows only add events; a reload would otherwise keep
  // those since removed on the server. If there is no query text or no host, the trigger is left
  // with no events.
  FEvents.reset();
  FUnknownEventCodes.clear();
  FLoadWarnings.clear();
  QString sql;
  GetMsQueryManager()->GetTriggerEventsQuery(this, GetDatabase(), sql);
  THost* host = GetHost();
  if (sql.isEmpty() || !host) return;
  host->QueryForEach(sql, 0, [this](TEngQuery* row, int) {
    bool ok = false;
    const int code = row->GetString(QStringLiteral("type")).trimmed().toInt(&ok);
    // A failed conversion returns 0, which would otherwise pass for a real code, so it raises
    // instead.
    if (!ok)
      throw EDatabaseError(
          QStringLiteral("The events of DDL trigger %1 hold a type that is no number: \"%2\"")
              .arg(GetName(), row->GetString(QStringLiteral("type"))));
    // The query may lack this column; EventPositionOf then goes by the code alone.
    const QString name = row->FieldExists(QStringLiteral("type_desc"))
                             ? row->GetString(QStringLiteral("type_desc"))
                             : QString();
    const int position = EventPositionOf(code, name);
    // Setting a bit beyond the size of the set would throw, so a position past its end is treated
    // like an unknown event.
    if (position >= 0 && position < int(FEvents.size())) {
      FEvents.set(size_t(position));
      return;
    }
    // An event this program does not know stays what the server said, and says so.
    if (!FUnknownEventCodes.contains(code)) FUnknownEventCodes << code;
    const QString warning =
        QStringLiteral(
            "DDL trigger %1 fires on event type %2%3, which this program does not know; it is kept as "
            "its number")
            .arg(GetName(), QString::number(code),
                 name.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name.trimmed()));
    // Kept on the trigger as well as logged, so that GetInfoText can show it to the user.
    FLoadWarnings << warning;
    qWarning().noquote() << warning;
  });
}

void TMsBaseSystemTrigger::GetInfoText(QString& text) {
  TMetaSystemTrigger::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
  for (const QString& warning : FLoadWarnings) text += QStringLiteral("\r\n") + warning;
}

// ---------------------------------------------------------------------------------------------------
// TMsSystemTrigger

TMsSystemTrigger::TMsSystemTrigger(TVGObject* parent) : TMsBaseSystemTrigger(parent) {}

void TMsSystemTrigger::SetEncrypted(bool value) {
  if (value == FEncrypted) return;
  PropertyChanged(mdChanged);
  FEncrypted = value;
}

void TMsSystemTrigger::SetBody(const QString& text) {
  QString old;
  // As in TMsTrigger, only text that differs from the current body clears FBodyUnknown, so an
  // untouched placeholder stays a placeholder.
  GetBody(old);
  if (text == old) return;
  TMsBaseSystemTrigger::SetBody(text);
  FBodyUnknown = false;
}

int TMsSystemTrigger::GetImageIndex() {
  if (FEncrypted) return IsActive() ? 108 : 124;
  return TMsBaseSystemTrigger::GetImageIndex();
}

bool TMsSystemTrigger::SupportsDependencies() {
  // A trigger on the whole server has no database as its parent and so gives false.
  return dynamic_cast<TMsDataBase*>(GetParentObject()) != nullptr;
}

void TMsSystemTrigger::Assign(TObject* source) {
  TMsBaseSystemTrigger::Assign(source);
  auto* other = dynamic_cast<TMsSystemTrigger*>(source);
  if (!other || other == this) return;
  SetEncrypted(other->FEncrypted);
  // Both flags describe the copied body and have to be copied with it, as in TMsTrigger.
  FBodyUnknown = other->FBodyUnknown;
  FRawDefinition = other->FRawDefinition;
}

void TMsSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseSystemTrigger::LoadFromQuery(query, flags);
  FEncrypted = MsRowBool(query, QStringLiteral("encrypted"));
  if (!(flags & rfRows)) return;
  FRawDefinition = false;
  if (FEncrypted) {
    TMetaCustomTrigger::SetBody(EncryptedBodyText());
    FBodyUnknown = true;
    return;
  }
  FBodyUnknown = false;
  // One column is enough here, with no branch for older servers, since DDL triggers exist only
  // from version 9.
  const QString definition = TrimBlankLines(MsRowString(query, QStringLiteral("definition")));
  // No grammar is used for DDL triggers, and the events come from their own query. The position
  // counts from 1, and 0 or less means that no AS was found.
  const int as = FindRoutineBodyAs(definition);
  if (as > 0) {
    TMetaCustomTrigger::SetBody(TrimBodyText(definition.mid(as - 1 + 2)));
  } else {
    // From here on the body is the whole statement: GetDefinitionScript writes it as it stands for
    // CREATE and only swaps the first word for ALTER.
    FRawDefinition = true;
    TMetaCustomTrigger::SetBody(definition);
    qWarning().noquote() << QStringLiteral(
                                "The definition of DDL trigger %1 has no AS before its body; it is kept "
                                "as stored")
                                .arg(GetName());
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsCLRSystemTrigger

TVGObjectClass TMsCLRSystemTrigger::TClassMethods::GetOwnerClass() const {
  return TMsCLRSystemTriggers::ClassRef();
}

// The three names change together and are reported as one change, so the trigger is never recorded
// with only part of a new method.
void TMsCLRSystemTrigger::SetMethod(const QString& assembly, const QString& cls, const QString& method) {
  if (assembly == FAssembly && cls == FClass && method == FMethod) return;
  PropertyChanged(mdChanged);
  FAssembly = assembly;
  FClass = cls;
  FMethod = method;
}

// Empty when any part is missing, which GetExternalNameClause turns into an error. Each part is
// quoted by itself, so a class with a namespace, such as N.C, stays one part and its dot does not
// split the name.
QString TMsCLRSystemTrigger::GetCLRMethodFullName() const {
  if (FAssembly.isEmpty() || FClass.isEmpty() || FMethod.isEmpty()) return {};
  return MsQuoteName(FAssembly) + u'.' + MsQuoteName(FClass) + u'.' + MsQuoteName(FMethod);
}

QString TMsCLRSystemTrigger::GetExternalNameClause() const {
  const QString name = GetCLRMethodFullName();
  if (name.isEmpty())
    throw EDatabaseError(
        QStringLiteral("The CLR trigger %1 cannot be written: its assembly method is not known")
            .arg(GetName()));
  return QStringLiteral("EXTERNAL NAME ") + name;
}

void TMsCLRSystemTrigger::Assign(TObject* source) {
  TMsBaseSystemTrigger::Assign(source);
  if (auto* other = dynamic_cast<TMsCLRSystemTrigger*>(source); other && other != this)
    SetMethod(other->FAssembly, other->FClass, other->FMethod);
}

void TMsCLRSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseSystemTrigger::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  // Stored directly rather than through SetMethod, which would record the loaded method as an
  // edit.
  FAssembly = MsRowString(query, QStringLiteral("assembly_name"));
  FClass = MsRowString(query, QStringLiteral("assembly_class"));
  FMethod = MsRowString(query, QStringLiteral("assembly_method"));
}

// ---------------------------------------------------------------------------------------------------

void MsRegisterTriggerClasses() {
  for (TVGObjectClass cls :
       {TMsTrigger::ClassRef(), TMsTriggers::ClassRef(), TMsBaseSystemTrigger::ClassRef(),
        TMsSystemTrigger::ClassRef(), TMsCLRSystemTrigger::ClassRef(), TMsSystemTriggers::ClassRef(),
        TMsCLRSystemTriggers::ClassRef()})
    MsRegisterObjectClass(cls);
}
