/*
 * Models DB2 federation as metadata: a wrapper owns servers, a server owns options, and a nickname
 * is a table with an option list of its own. Constructors set up the child lists, LoadFromQuery
 * fills objects from a catalog row, and GetDefinition turns them into a terminated CREATE
 * statement. Wrappers, servers and server options read their own columns only when bit 1 of flags
 * is set. A nickname has no fields for its remote server, schema and table: it looks them up by
 * name in its option list, so that list must be filled before the definition can name the remote
 * table.
 */
#include "DB2Federation.h"

#include "DB2Common.h"
#include "DB2Objects.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "StringProcs.h"

namespace {

// The clause with the value, or nothing for an empty value, "0" or "-1".
QString OptionalClause(const QString& format, const QString& value) {
  return FormatOptionalClause(format, value, QString(), QString());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Wrapper

void TDB2Wrapper::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2DataSource::ClassRef());
}

TDB2Wrapper::TDB2Wrapper(TVGObject* parent) : TMetaObject(parent) {
  // The base constructor cannot reach this override through virtual dispatch, so the child list is
  // set up here; the qualified name states which version runs.
  TDB2Wrapper::CreateChildLists();
}

TDB2Wrapper::~TDB2Wrapper() = default;

QString TDB2Wrapper::GetWrapTypeText() const {
  return WrapType == wtNonRelational ? QStringLiteral("Non-Relation")
         : WrapType == wtRelational  ? QStringLiteral("Relation")
                                     : QString();
}

void TDB2Wrapper::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2Wrapper*>(source);
  // A source of another class, a null source and the object itself all stop here, after the base
  // class has had its turn.
  if (!other || other == this) return;
  Library = other->Library;
  Option = other->Option;
  Setting = other->Setting;
}

void TDB2Wrapper::GetDefinition(QString& text) {
  // The library is a file name: quoted, never upper-cased (file names are case-sensitive).
  text = QStringLiteral("CREATE WRAPPER ") + GetDisplayName(1);
  if (!Library.isEmpty()) text += QStringLiteral("\r\n  LIBRARY ") + QuoteSQLString(Library);
  // The option name decides alone: a Setting without an Option is not written. The name goes out
  // as an identifier, the setting as a string literal.
  if (!Option.isEmpty())
    text += QStringLiteral("\r\n  OPTIONS\r\n    (%1 %2)")
                .arg(DB2QuotedName(this, Option), QuoteSQLString(Setting));
  text = DB2Terminated(this, text);
}

void TDB2Wrapper::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without the bit, the fields below keep whatever an earlier load left in them.
  if (!(flags & 1)) return;
  // The letter order in "NR" has to agree with wtNonRelational = 1 and wtRelational = 2, the
  // numbers GetWrapTypeText tests for.
  WrapType = quint8(CodeIndex(DB2RowText(query, QStringLiteral("WRAPTYPE")), QStringLiteral("NR")));
  WrapVersion = DB2RowInteger(query, QStringLiteral("WRAPVERSION"));
  Library = DB2RowText(query, QStringLiteral("LIBRARY"));
  Option = DB2RowText(query, QStringLiteral("OPTION"));
  Setting = DB2RowText(query, QStringLiteral("SETTING"));
}

void TDB2Wrapper::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FDataSources, -1, false, TDB2DataSources::ClassRef(), TDB2DataSource::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// TDB2DataSourceOption

void TDB2DataSourceOption::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TDB2DataSourceOption*>(source); other && other != this) Value = other->Value;
}

void TDB2DataSourceOption::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  Value = DB2RowText(query, QStringLiteral("VALUE"));
  OptionKey = DB2RowText(query, QStringLiteral("OPTKEY"));
}

// ---------------------------------------------------------------------------------------------------
// TDB2DataSource

void TDB2DataSource::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2DataSourceOption::ClassRef());
}

TDB2DataSource::TDB2DataSource(TVGObject* parent) : TMetaObject(parent) {
  TDB2DataSource::CreateChildLists();
}

TDB2DataSource::~TDB2DataSource() = default;

TDB2Wrapper* TDB2DataSource::GetWrapper() {
  // Gives null when the parent is not a wrapper; GetDefinition then leaves the WRAPPER clause out.
  return dynamic_cast<TDB2Wrapper*>(GetParentObject());
}

void TDB2DataSource::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2DataSource*>(source);
  if (!other || other == this) return;
  ServerType = other->ServerType;
  ServerVersion = other->ServerVersion;
  // FOptions is dereferenced next, so the child lists are set up first.
  CreateChildLists();
  FOptions->Assign(other->FOptions.get());
}

void TDB2DataSource::GetDefinition(QString& text) {
  // The options as the catalog holds them now.
  THost* host = GetHost();
  // Asking for the text can therefore run a query and replace the options in memory. A new server,
  // or one whose host is absent or disconnected, is scripted from the options already held.
  if (!IsNew() && host && host->GetConnected()) FOptions->Refresh(rfRows, TMetadataFilter());
  QStringList options;
  for (int i = 0; i < FOptions->GetCount(); ++i) {
    // The unchecked cast relies on CreateChildLists, which gives TDB2DataSourceOption as the item
    // class of this list.
    auto* option = static_cast<TDB2DataSourceOption*>(FOptions->GetItem(i));
    // Values are kept as held: a node, path or remote name may be case-sensitive.
    options << QStringLiteral("ADD ") + DB2QuotedName(this, option->GetName()) + u' ' +
                   QuoteSQLString(option->Value);
  }
  TDB2Wrapper* wrapper = GetWrapper();
  // A type of "0" or "-1" counts as no type here. The version below is tested only for being
  // empty, so a version of "0" is still written; its letters are upper-cased, "v11" becoming
  // 'V11'.
  const QString type = OptionalClause(QStringLiteral("TYPE %1"), ServerType);
  // DB2 takes no empty version: a server without one is written without the clause.
  const QString version = ServerVersion.isEmpty()
                              ? QString()
                              : QStringLiteral("VERSION ") + QuoteSQLString(ServerVersion.toUpper());
  const QString wrapperClause = wrapper ? QStringLiteral("WRAPPER ") + wrapper->GetDisplayName(0) : QString();
  const QString optionsClause = options.isEmpty() ? QString()
                                                  : QStringLiteral("OPTIONS(\r\n    ") +
                                                        options.join(QStringLiteral(",\r\n    ")) + u')';
  // The five texts go into one arg call, which replaces the markers in a single pass: an option
  // value holding "%1" stays as it is, where chained calls would fill it in. An empty clause
  // leaves its place in the layout, so a server without a version gets a line of two spaces.
  text = QStringLiteral("CREATE SERVER %1 %2\r\n  %3\r\n  %4\r\n  %5")
             .arg(GetDisplayName(0), type, version, wrapperClause, optionsClause) +
         StatementTerminatorOf(this);
}

void TDB2DataSource::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  ServerType = DB2RowText(query, QStringLiteral("SERVERTYPE"));
  ServerVersion = DB2RowText(query, QStringLiteral("SERVERVERSION"));
}

void TDB2DataSource::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FOptions, -1, false, TDB2DataSourceOptions::ClassRef(),
                 TDB2DataSourceOption::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// TDB2NickNameOption

void TDB2NickNameOption::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TDB2NickNameOption*>(source); other && other != this) Value = other->Value;
}

void TDB2NickNameOption::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // No test of flags here: GetOptionValue depends on this value, and with it the remote name and
  // the nickname's definition.
  Value = DB2RowText(query, QStringLiteral("OPTVAL"));
}

// ---------------------------------------------------------------------------------------------------
// TDB2Nickname

TVGObjectClass TDB2Nickname::TClassMethods::GetOwnerClass() const {
  return TDB2Nicknames::ClassRef();
}

void TDB2Nickname::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (const TVGObjectClass cls :
       {TDB2Field::ClassRef(), TDB2NickNameOption::ClassRef(), TDB2ForeignKey::ClassRef(),
        TMetaForeignKeyReference::ClassRef(), TDB2Check::ClassRef()})
    classes.Add(cls);
}

TDB2Nickname::TDB2Nickname(TVGObject* parent)
    : TMetaTable(parent),
      FStorage(MakeOwned<TDB2Storage>(this)),
      FStatistic(MakeOwned<TDB2Statistic>(this)),
      FTableOptions(MakeOwned<TDB2TableOptions>(this)) {
  TDB2Nickname::CreateChildLists();
}

TDB2Nickname::~TDB2Nickname() = default;

QString TDB2Nickname::GetOptionValue(const QString& name) {
  // The catalog names the options in upper case; the predefined ones may stay beside them empty.
  for (int i = 0; FOptions && i < FOptions->GetCount(); ++i) {
    // The guard in the loop head covers a nickname whose option list is not set up yet; the result
    // is then empty.
    auto* option = static_cast<TDB2NickNameOption*>(FOptions->GetItem(i));
    // The first match with a value wins. With a predefined "Server" left empty and a catalog row
    // "SERVER" holding SALES, the first is passed over and SALES is returned.
    if (option->GetName().compare(name, Qt::CaseInsensitive) == 0 && !option->Value.isEmpty())
      return option->Value;
  }
  return QString();
}

QString TDB2Nickname::GetRemoteObjectName() {
  // The parts are joined unquoted and the dots stay even when parts are empty, so a nickname
  // without option values gives "..". GetDefinition builds its own quoted form instead.
  return GetServerName() + u'.' + GetRemoteSchema() + u'.' + GetRemoteTable();
}

void TDB2Nickname::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TDB2Nickname*>(source);
  if (!other || other == this) return;
  CreateChildLists();
  FOptions->Assign(other->FOptions.get());
}

void TDB2Nickname::GetDefinition(QString& text) {
  // The remote parts are names as the data source spells them: quoted where they need it.
  QStringList remote;
  // An empty part skips the quoting but keeps its position: server S1, no schema and table T1 join
  // to S1..T1 when neither name needs quotes.
  for (const QString& part : {GetServerName(), GetRemoteSchema(), GetRemoteTable()})
    remote << (part.isEmpty() ? part : DB2QuotedName(this, part));
  text = DB2Terminated(
      this, QStringLiteral("CREATE NICKNAME %1\r\n  FOR %2").arg(GetDisplayName(1), remote.join(u'.')));
}

void TDB2Nickname::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // The three helper objects are handed the same query as the nickname, so its current row has to
  // carry their columns too.
  FStatistic->LoadFromQuery(query, flags);
  FStorage->LoadFromQuery(query, flags);
  FTableOptions->LoadFromQuery(query, flags);
}

void TDB2Nickname::CreateChildLists() {
  TMetaTable::CreateChildLists();
  // The predefined options are added only when the list is first made. Assign calls this method
  // again on a finished nickname, and adding them each time would pile up empty duplicates.
  if (!FOptions) {
    SetupChildList(true, FOptions, -1, false, TDB2NickNameOptions::ClassRef(),
                   TDB2NickNameOption::ClassRef());
    // The options every nickname has; the catalog fills in their values.
    for (const char* name : {"Remote_Schema", "Remote_Table", "Server"}) {
      // Added with a name and no value, which GetOptionValue treats as not found until a load
      // supplies one.
      auto* option = static_cast<TDB2NickNameOption*>(FOptions->AddNew());
      option->SetObjectName(QString::fromLatin1(name));
    }
  } else if (!HasChildList(FOptions.get())) {
    // The list exists but is not registered among the child lists: it is attached again with its
    // items kept. The test before it prevents a second registration.
    AddChildList(FOptions.get());
  }
}

bool TDB2Nickname::IsSystem() {
  return GetName().contains(QLatin1String("SYS"));
}

void TDB2Nickname::GetTypeKeyword(int purpose, QString& text) {
  // DB2 grants privileges on a nickname with the TABLE keyword, while CREATE and similar
  // statements say NICKNAME.
  text = purpose == kpGrant ? QStringLiteral("TABLE") : QStringLiteral("NICKNAME");
}

void TDB2Nickname::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Replaces whatever the caller's set held rather than adding to it.
  privileges = DB2Privileges({db2pkSelect, db2pkInsert, db2pkUpdate, db2pkDelete, db2pkIndex, db2pkAlter,
                              db2pkReferences, db2pkControl});
}
