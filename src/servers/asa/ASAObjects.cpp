/*
 * Models SQL Anywhere servers, schemas, dbspaces, tables, columns and views: it fills them from
 * catalog queries and writes the scripts that create, alter and rename them. LoadFromQuery calls
 * the base first and then reads the extra columns, many of them only when flag 1 is set. Setters
 * report a change with PropertyChanged before they store the value, and the alter scripts later
 * look for those details in the modify list to decide which statements to write. A column's
 * default is held as a kind number, an index into one table that serves both to recognise catalog
 * text and to produce SQL.
 */
#include "ASAObjects.h"

#include "ASACommon.h"
#include "ASAConstraints.h"
#include "ASADatabase.h"
#include "ASADomains.h"
#include "ASATriggers.h"
#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaSQLText.h"
#include "MetaSequences.h"
#include "MetaTrigger.h"
#include "ModifyList.h"
#include "uVersion.h"

#include <QRegularExpression>

namespace {

// The text with the object's statement terminator, unless it ends with it already.
QString Terminated(TMetaObject* object, const QString& text) {
  // Applying this twice adds nothing the second time, which lets GetAlterScript close the base's
  // text without knowing whether it is closed already.
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator, Qt::CaseInsensitive) ? text : text + terminator;
}

// Paragraphs one blank line apart.
void AddParagraph(QString& text, const QString& paragraph) {
  if (paragraph.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += paragraph;
}

// An object that has no modify list counts as unchanged.
bool HasChange(TMetaObject* object, int detail) {
  TModifyList* changes = object->GetModifyList();
  return changes && changes->HasDetail(detail);
}

// Without a database the version is 0, so the version checks built on this function answer no.
int ServerVersionOf(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->GetServerVersion() : 0;
}

QString QuotedName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// A file name as a string literal: SQL Anywhere reads a backslash in a literal as an escape (a path
// C:\new\x.db would hold a line break), so backslashes are doubled, and so are quotes.
QString FileLiteral(const QString& file) {
  return u'\'' + EscapeBackslashes(file).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The query text of a view's catalog definition: what follows its first AS, without surrounding
// blank lines.
QString ViewBody(TMetaObject* view, const QString& definition) {
  QString body;
  GetTextAfterSQLKeyword(definition, QStringLiteral("AS"), view->GetDatabase(), body, false, true);
  // The pattern tries \r\n before the single characters; otherwise one Windows line break would
  // count as two and leave an empty line between every two lines. The lines are joined again with
  // \r\n, whichever break the server stored.
  QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines.join(QStringLiteral("\r\n"));
}

// Whether the text holds the words WITH CHECK OPTION in a row.
bool HasCheckOption(const QString& text) {
  // Any white space may stand between the words, line breaks included. The closing word boundary
  // keeps WITH CHECK OPTIONS from matching.
  static const QRegularExpression words(QStringLiteral("\\bWITH\\s+CHECK\\s+OPTION\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  return words.match(text).hasMatch();
}

// The format takes the view's name as %1 and the word as %2. Both go in with a single arg call, so
// a percent sign inside the name is not taken for a placeholder.
QString EnableStatement(TMetaObject* view, const char* format, bool enable) {
  return Terminated(
      view, QString::fromLatin1(format).arg(view->GetDisplayName(1),
                                            enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
}

// CREATE outside a save, for a new view, one recreated or one renamed; ALTER otherwise (the
// server has no CREATE OR REPLACE).
QString CreateKeyword(TMetaView* view) {
  // ALTER is left for one case: a loaded view, saved under its old name, that needs no recreation.
  // A view renamed from v1 to v2 gets CREATE, because ALTER would look for a v2 that the server
  // does not have yet.
  const bool create =
      !view->IsSaving() || view->IsNew() || view->NeedsRecreate() || view->GetName() != view->GetLoadedName();
  return create ? QStringLiteral("CREATE") : QStringLiteral("ALTER");
}

// Anything but 1 after trimming, an empty value included, reads as disabled.
bool StatusEnabled(TEngQuery* query) {
  return query->GetString(QStringLiteral("status")).trimmed() == u"1";
}

}  // namespace

// Each kind is a bit position: the kinds 0 and 3 give 1 + 8 = 9. The 1 is converted to the set's
// type first so that the shift is done in that type's width.
TMetaObject::TPrivilegeSet ASAPrivilegeSet(std::initializer_list<int> kinds) {
  TMetaObject::TPrivilegeSet set = 0;
  for (int kind : kinds) set |= TMetaObject::TPrivilegeSet(1) << kind;
  return set;
}

// ---------------------------------------------------------------------------------------------------
// Default kinds

namespace ASADefaultKinds {

namespace {
struct TKind {
  const char* Caption;
  const char* Text;  // recognised text (lower case) and, upper-cased, the SQL text
};
// The position in this table is the kind number that a column stores, and other methods test 0, 1,
// 2 and 5 as plain numbers, so existing entries must keep their places. Positions 0 and 1 have no
// fixed text: no default at all, and an expression typed by the user.
const TKind kKinds[] = {{"None", ""},
                        {"Expression (User defined)", ""},
                        {"AutoIncrement", "autoincrement"},
                        {"Current database", "current database"},
                        {"Current remote user", "current remote user"},
                        {"Global autoincrement", "global autoincrement"},
                        {"NULL", "null"},
                        {"Timestamp", "timestamp"},
                        {"UtcTimestamp", "utc timestamp"},
                        {"Last user", "last user"},
                        {"Current date", "current date"},
                        {"Current time", "current time"},
                        {"Current timestamp", "current timestamp"},
                        {"Current UtcTimestamp", "current utc timestamp"},
                        {"Current user", "current user"},
                        {"Current publisher", "current publisher"},
                        {"User", "user"}};
}  // namespace

// Built once, on the first call, in the order of the table, so that the index of a caption is its
// kind number.
const QStringList& Captions() {
  static const QStringList captions = [] {
    QStringList list;
    for (const TKind& kind : kKinds) list << QString::fromLatin1(kind.Caption);
    return list;
  }();
  return captions;
}

// Turns a default's text into a kind number: an empty text or the no-default marker gives 0, a
// known text its position in the table, and anything else 1, a user expression. The partition is
// set to -1 before any return.
int KindOfText(const QString& text, int* partition) {
  if (partition) *partition = -1;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || text == NoDefaultValue()) return 0;
  // Tested before the loop because a partition size makes the text differ from the table's entry.
  // In "global autoincrement(1000)" the parentheses stand at 20 and 25, so the four characters
  // from 21 give 1000. Missing parentheses or an unreadable number leave -1.
  if (trimmed.toLower().contains(QLatin1String("global autoincrement"))) {
    const qsizetype open = trimmed.indexOf(u'('), close = trimmed.indexOf(u')');
    if (partition && open >= 0 && close > open) {
      bool ok = false;
      const int value = trimmed.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
      *partition = ok ? value : -1;
    }
    return 5;
  }
  // Starts at 2 because the first two entries have empty texts. The whole text must match:
  // "current timestamp" gives 12, but "current timestamp + 1" falls through to 1.
  for (int i = 2; i < int(std::size(kKinds)); ++i)
    if (trimmed.compare(QLatin1String(kKinds[i].Text), Qt::CaseInsensitive) == 0) return i;
  return 1;
}

QString SQLText(int kind) {
  // Kinds 0 and 1 and numbers outside the table have no fixed text; 12 gives CURRENT TIMESTAMP.
  if (kind < 2 || kind >= int(std::size(kKinds))) return QString();
  return QString::fromLatin1(kKinds[kind].Text).toUpper();
}

}  // namespace ASADefaultKinds

// ---------------------------------------------------------------------------------------------------
// Server, schema, dbspace

void TASAServer::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASADatabase::ClassRef());
}

void TASANameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  classes.Add(TASATable::ClassRef());
  classes.Add(TASAView::ClassRef());
  classes.Add(TASAMView::ClassRef());
  classes.Add(TMetaProcedure::ClassRef());
  classes.Add(TMetaFunction::ClassRef());
  // The version limit must stay the same as in SupportsGenerators, or the schema would list a kind
  // of child that it says it does not support, or the reverse.
  if (serverVersion >= PackVersionNumber(12, 0, 0, 0)) classes.Add(TASAGenerator::ClassRef());
}

TASANameSpace::TASANameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made its lists before this class could answer which kinds a schema keeps.
  CreateChildLists();
}

bool TASANameSpace::SupportsGenerators() {
  return ServerVersionOf(this) >= PackVersionNumber(12, 0, 0, 0);
}

void TASANameSpace::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaNameSpace::LoadFromQuery(query, flags);
  FSystem = query->GetString(QStringLiteral("is_system_object")).trimmed() == u"1";
}

void TASATablespace::SetFileName(const QString& value) {
  // A path that differs only in case is stored but not recorded as a change, so no ALTER DBSPACE
  // follows from it.
  if (value.compare(FFileName, Qt::CaseInsensitive) != 0) PropertyChanged(mdASAFileName);
  FFileName = value;
}

void TASATablespace::GetDefinition(QString& text) {
  text = Terminated(this,
                    QStringLiteral("CREATE DBSPACE %1 AS %2").arg(GetDisplayName(0), FileLiteral(FFileName)));
}

void TASATablespace::GetAlterScript(QString& text) {
  text.clear();
  // The text is cleared first, so a dbspace whose path was not changed through SetFileName answers
  // with an empty script.
  if (!HasChange(this, mdASAFileName)) return;
  text = Terminated(
      this, QStringLiteral("ALTER DBSPACE %1 RENAME %2").arg(GetDisplayName(0), FileLiteral(FFileName)));
}

void TASATablespace::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTableSpace::LoadFromQuery(query, flags);
  // Assigned directly and not through SetFileName, so that loading is not recorded as a change.
  // Without flag 1 the earlier path stays.
  if ((flags & 1) != 0) FFileName = query->GetString(QStringLiteral("file_name"));
}

// ---------------------------------------------------------------------------------------------------
// TASAField

void TASAField::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                       int secondSize) const {
  if (fieldType == ftBoolean)
    text = QStringLiteral("BIT");
  else
    TMetaField::TClassMethods::GetTypeNameForFieldType(fieldType, size, text, secondSize);
}

TVGObjectKeeperClass TASAField::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TASAFieldKeeper>();
}

TASAField::TASAField(TVGObject* parent) : TMetaField(parent) {}

// The keeper carries the column's own settings from here to LoadFromKeeper, so a new setting has
// to be added to both methods and to Assign. A keeper of another class gets only what the base
// saves.
void TASAField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TASAFieldKeeper*>(keeper);
  if (!kept) return;
  kept->Computed = FComputed;
  kept->ComputeExpression = FComputeExpression;
  kept->InlineSize = FInlineSize;
  kept->PrefixSize = FPrefixSize;
  kept->Compressed = FCompressed;
  kept->DefaultKind = FDefaultKind;
  kept->PartitionSize = FPartitionSize;
}

void TASAField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TASAFieldKeeper*>(keeper);
  if (!kept) return;
  // SetComputed comes before SetDefaultKind because turning it on resets the kind to 0, and the
  // kept kind must have the last word. Going through setters such as these also records a
  // difference as a change, which plain assignment would not do.
  SetComputed(kept->Computed);
  SetComputeExpression(kept->ComputeExpression);
  SetInlineSize(kept->InlineSize);
  SetPrefixSize(kept->PrefixSize);
  SetCompressed(kept->Compressed);
  SetDefaultKind(kept->DefaultKind);
  SetPartitionSize(kept->PartitionSize);
}

bool TASAField::IsViewColumn() {
  return dynamic_cast<TMetaView*>(GetParentObject()) != nullptr;
}

bool TASAField::CanBeComputed() {
  return !IsPrimaryKey() && !IsForeignKeyColumn();
}

void TASAField::SetDefaultKind(int kind) {
  if (kind == FDefaultKind) return;
  PropertyChanged(mdDefault);
  FDefaultKind = kind;
}

void TASAField::SetComputed(bool value) {
  if (value == FComputed) return;
  PropertyChanged(mdASAComputed);
  FComputed = value;
  if (!value) return;
  // A computed column takes its value from its expression, so it gives up the primary key and its
  // default. If there was a default kind, the reset also records mdDefault, and GetAlterScript
  // then writes DROP DEFAULT ahead of SET COMPUTE.
  SetPrimaryKey(false);
  SetDefaultValue(QString());
  SetDefaultKind(0);
}

void TASAField::SetComputeExpression(const QString& text) {
  if (text == FComputeExpression) return;
  PropertyChanged(mdASAComputed);
  FComputeExpression = text;
}

QString TASAField::GetDefaultText() {
  // Kind 1 answers with the stored expression, the others with the fixed text of their kind. Kind
  // 0 has none, so the result is empty and GetDefaultClause writes no DEFAULT.
  if (FDefaultKind == 1) {
    QString value;
    GetDefaultValue(value);
    return value == NoDefaultValue() ? QString() : value.trimmed();
  }
  QString text = ASADefaultKinds::SQLText(FDefaultKind);
  // With a partition of 1000 the result is GLOBAL AUTOINCREMENT ( 1000 ); -1 means that no size
  // was given.
  if (FDefaultKind == 5 && FPartitionSize != -1) text += QStringLiteral(" ( %1 )").arg(FPartitionSize);
  return text;
}

QString TASAField::GetStorageClause() {
  QStringList parts;
  if (FCompressed) parts << QStringLiteral("COMPRESSED");
  // Only -1 means not set, so 0 is a real size and is written as INLINE 0.
  if (FInlineSize != -1) parts << QStringLiteral("INLINE %1").arg(FInlineSize);
  if (FPrefixSize != -1) parts << QStringLiteral("PREFIX %1").arg(FPrefixSize);
  // A computed column whose expression is still empty gets no clause, since COMPUTE () would not
  // be valid SQL.
  if (FComputed && !FComputeExpression.isEmpty())
    parts << QStringLiteral("COMPUTE (%1)").arg(FComputeExpression);
  return parts.join(u' ');
}

void TASAField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  SetPrimaryKey(query->GetString(QStringLiteral("IS_PRIMARY_KEY")) == u"True");
  const QString text = query->GetString(QStringLiteral("column_default"));
  SetDefaultValue(text);
  int partition = -1;
  FDefaultKind = ASADefaultKinds::KindOfText(text, &partition);
  FPartitionSize = FDefaultKind == 5 ? partition : -1;
  SetAutoIncrement(FDefaultKind == 2);
  // For both autoincrement kinds the kind and the partition say everything, so the text is
  // dropped. The base's auto-increment flag above is set for kind 2 only, not for the global form.
  if (FDefaultKind == 2 || FDefaultKind == 5) SetDefaultValue(QString());
  if ((flags & 1) == 0) return;
  SetNotNull(query->GetString(QStringLiteral("column_nulls")).trimmed() == u"N");
  FComputed = query->GetString(QStringLiteral("column_column_type")).trimmed().toLower() == u"c";
  FComputeExpression.clear();
  // A computed column has its expression in column_default, where other columns have their
  // default. A text such as a + b was first taken as a default of kind 1 above; here it moves to
  // the expression, and kind and default are emptied.
  if (FComputed) {
    FComputeExpression = text;
    FDefaultKind = 0;
    SetDefaultValue(QString());
  }
  FCompressed = query->GetString(QStringLiteral("column_compressed")).trimmed().toLongLong() != 0;
  // A null size becomes -1, the mark that GetStorageClause tests, and so stays distinct from a
  // stored 0.
  const auto size = [query](const char* column) {
    const QString name = QString::fromLatin1(column);
    return query->FieldIsNullByName(name) ? -1 : query->GetString(name).trimmed().toInt();
  };
  FInlineSize = size("column_inline_max");
  FPrefixSize = size("column_inline_long");
}

void TASAField::GetDefaultClause(QString& text) {
  const QString value = GetDefaultText();
  text = value.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(QStringLiteral("DEFAULT"), value);
}

void TASAField::GetColumnDefinition(QString& text) {
  TMetaField::GetColumnDefinition(text);
  const QString storage = GetStorageClause();
  if (!storage.isEmpty()) text += u' ' + storage;
}

void TASAField::GetAlterScript(QString& text) {
  TMetaField::GetAlterScript(text);
  TMetaObject* table = GetParentObject();
  if (!table) return;
  const QString tableName = table->GetDisplayName(1), column = GetDisplayName(0);
  // Closes whatever the text holds, the base's script included, before the next statement is
  // added, so that the statements are each terminated and stand one blank line apart.
  const auto add = [this, &text](const QString& statement) {
    if (!text.isEmpty()) text = Terminated(this, text) + QStringLiteral("\r\n\r\n");
    text += Terminated(this, statement);
  };
  // Removing a default takes a statement of its own; a new or changed default travels with the
  // type and the nullability in the ALTER below.
  const bool defaultChanged = HasChange(this, mdDefault);
  if (defaultChanged && FDefaultKind == 0)
    add(QStringLiteral("ALTER TABLE %1 \r\n  ALTER %2 DROP %3")
            .arg(tableName, column, QStringLiteral("DEFAULT")));
  // Changed parts are gathered into one ALTER, in the order type, nullability, default, for
  // example ALTER c INTEGER NOT NULL DEFAULT USER. Parts without a recorded change are left out,
  // and with none at all no statement is written.
  QStringList modification;
  if (HasChange(this, 2)) {
    QString type;
    GetTypeText(type);
    modification << type;
  }
  if (IsNotNullChanged()) modification << (IsNotNull() ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
  if (defaultChanged && FDefaultKind != 0) modification << QStringLiteral("DEFAULT ") + GetDefaultText();
  if (!modification.isEmpty())
    add(QStringLiteral("ALTER TABLE %1 \r\n  ALTER %2 %3").arg(tableName, column, modification.join(u' ')));
  if (IsPrimaryKeyChanged()) {
    if (IsPrimaryKey())
      add(QStringLiteral("ALTER TABLE %1\r\n  ADD PRIMARY KEY(%2)").arg(tableName, GetName()));
    else
      add(QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY").arg(tableName));
  }
  if (HasChange(this, mdASAComputed)) {
    if (!FComputed)
      add(QStringLiteral("ALTER TABLE %1 \r\n  ALTER %2 DROP %3")
              .arg(tableName, column, QStringLiteral("COMPUTE")));
    if (!FComputeExpression.isEmpty())
      add(QStringLiteral("ALTER TABLE %1 \r\n  ALTER %2 %3")
              .arg(tableName, column, QStringLiteral("SET COMPUTE (%1)").arg(FComputeExpression)));
  }
}

void TASAField::GetRenameScript(QString& text) {
  TMetaObject* table = GetParentObject();
  // The server still knows the column by its loaded name, so that name comes first and the new one
  // after TO.
  text = Terminated(this, QStringLiteral("ALTER TABLE %1 \r\n  RENAME %2 TO %3")
                              .arg(table ? table->GetDisplayName(1) : QString(),
                                   QuotedName(this, GetLoadedName()), QuotedName(this, GetName())));
}

bool TASAField::CanBePrimaryKey() {
  return TMetaField::CanBePrimaryKey() && !FComputed;
}

bool TASAField::CanChangeNullability() {
  return TMetaField::CanChangeNullability() && !FComputed;
}

bool TASAField::CanHaveDefault() {
  // Kinds 2 and 5 have the server generate the value, so there is no room for another default
  // beside them.
  return !FComputed && FDefaultKind != 2 && FDefaultKind != 5;
}

void TASAField::MakeAutoIncrementKey() {
  TMetaField::MakeAutoIncrementKey();
  // GetDefaultText looks at the kind and not at the base's auto-increment flag, so without this
  // line the column's SQL would lack AUTOINCREMENT.
  SetDefaultKind(2);
}

void TASAField::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TASAField*>(source);
  if (!other || other == this) return;
  // Copies straight into the fields to avoid the side effects of the setters: SetComputed, for
  // one, would reset the primary key and the default.
  FComputed = other->FComputed;
  FInlineSize = other->FInlineSize;
  FPrefixSize = other->FPrefixSize;
  FCompressed = other->FCompressed;
  FDefaultKind = other->FDefaultKind;
  FPartitionSize = other->FPartitionSize;
  FComputeExpression = other->FComputeExpression;
}

// ---------------------------------------------------------------------------------------------------
// TASATable

void TASATable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASAField::ClassRef());
  classes.Add(TASAIndex::ClassRef());
  classes.Add(TASAForeignKey::ClassRef());
  classes.Add(TASACheck::ClassRef());
  classes.Add(TMetaTrigger::ClassRef());
  classes.Add(TMetaForeignKeyReference::ClassRef());
}

void TASATable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // Stores the position of the value in the list, not the value itself: a commit_action of 3
  // becomes 2, and a share_type of 5 becomes 1. A value that is not in the list leaves the field
  // as it was.
  const auto indexOf = [query](const char* column, std::initializer_list<int> values, int& field) {
    const int value = query->GetString(QString::fromLatin1(column)).trimmed().toInt();
    int i = 0;
    for (int v : values) {
      if (v == value) field = i;
      ++i;
    }
  };
  indexOf("share_type", {4, 5}, FShareType);
  indexOf("commit_action", {0, 1, 3}, FCommitAction);
  FEncrypted = query->GetString(QStringLiteral("encrypted")).trimmed() == u"Y";
  FDbspace = query->GetString(QStringLiteral("dbspace_name")).trimmed();
}

void TASATable::GetTableOptionsClause(QString& text) {
  TMetaTable::GetTableOptionsClause(text);
  QStringList parts;
  if (!text.isEmpty()) parts << text;
  // The IN clause is written only when the table lies outside the database's default dbspace, or
  // outside SYSTEM when no default is known. A table in "system" with no default known therefore
  // gets no clause.
  if (!FDbspace.isEmpty()) {
    auto* database = dynamic_cast<TASADatabase*>(GetDatabase());
    QString reference = database ? database->DefaultTableSpace : QString();
    if (reference.isEmpty()) reference = QStringLiteral("SYSTEM");
    // Dbspace names are identifiers, which SQL Anywhere compares without case: the catalog names
    // the main dbspace "system".
    if (FDbspace.compare(reference, Qt::CaseInsensitive) != 0)
      parts << QStringLiteral("IN ") + QuotedName(this, FDbspace);
  }
  if (FEncrypted) parts << QStringLiteral("ENCRYPTED");
  text = parts.join(u' ');
}

void TASATable::GetRenameScript(QString& text) {
  QString loaded;
  GetOriginalName(loaded);
  text =
      QStringLiteral("ALTER TABLE %1 RENAME %2").arg(QuotedName(this, loaded), QuotedName(this, GetName()));
}

void TASATable::GetTypeKeyword(int purpose, QString& text) {
  // GRANT names a table without the word TABLE before it, so the keyword is empty for that
  // purpose.
  if (purpose == kpGrant)
    text.clear();
  else
    TMetaTable::GetTypeKeyword(purpose, text);
}

bool TASATable::CanChangeOwner() {
  return ServerVersionOf(this) >= PackVersionNumber(16, 0, 0, 0);
}

TASATable::~TASATable() {
  // Counterpart of the call in CreateChildLists, with false in place of true for the same list;
  // the two have to be changed together.
  SetupChildList(false, FForeignKeyTriggers, -1, false, {}, {});
}

void TASATable::CreateChildLists() {
  TMetaTable::CreateChildLists();
  SetupChildList(true, FForeignKeyTriggers, -1, false, TASAForeignKeyTriggers::ClassRef(),
                 TASAForeignKeyTrigger::ClassRef());
}

void TASATable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ASAPrivilegeSet({ASAPrivilege::Select, ASAPrivilege::Insert, ASAPrivilege::Update,
                                ASAPrivilege::Delete, ASAPrivilege::Alter, ASAPrivilege::References});
}

void TASATable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TASATable*>(source);
  if (!other || other == this) return;
  FShareType = other->FShareType;
  FCommitAction = other->FCommitAction;
  FEncrypted = other->FEncrypted;
  FDbspace = other->FDbspace;
}

// ---------------------------------------------------------------------------------------------------
// TASAView

void TASAView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASAField::ClassRef());
  classes.Add(TMetaTrigger::ClassRef());
}

void TASAView::SetEnabled(bool value) {
  if (value == FEnabled) return;
  PropertyChanged(mdASAEnabled);
  FEnabled = value;
}

QString TASAView::GetEnableStatement(bool enable) {
  return EnableStatement(this, "ALTER VIEW %1 %2", enable);
}

void TASAView::GetDefinition(QString& text) {
  TMetaView::GetDefinition(text);
  // A view is enabled when it is created, so a disabled one needs a second statement after its
  // definition to end in the same state.
  if (!FEnabled) AddParagraph(text, GetEnableStatement(false));
}

void TASAView::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  // FEnabled already holds the wanted state here, so the statement moves the server to it. Other
  // details, and a null item, are passed to the base.
  if (item && item->Detail == mdASAEnabled)
    text = GetEnableStatement(FEnabled);
  else
    TMetaView::GetAlterPropertyScript(item, text);
}

void TASAView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  FEnabled = StatusEnabled(query);
  if ((flags & 1) == 0) return;
  // Of the catalog's full statement only the query after AS is kept. The check option is then
  // searched for in the stored query, so the query has to be set first.
  SetQueryText(ViewBody(this, query->GetString(QStringLiteral("body"))));
  QString body;
  GetQueryText(body);
  SetCheckOption(HasCheckOption(body));
}

void TASAView::GetTypeKeyword(int purpose, QString& text) {
  // As with tables, GRANT takes the name alone.
  text = purpose == kpGrant ? QString() : QStringLiteral("VIEW");
}

void TASAView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ASAPrivilegeSet(
      {ASAPrivilege::Select, ASAPrivilege::Insert, ASAPrivilege::Update, ASAPrivilege::Delete});
}

bool TASAView::SupportsTriggers() {
  return ServerVersionOf(this) >= PackVersionNumber(10, 1, 0, 0);
}

void TASAView::GetCreateKeyword(QString& text) {
  text = CreateKeyword(this);
}

void TASAView::Assign(TObject* source) {
  TMetaView::Assign(source);
  if (auto* other = dynamic_cast<TASAView*>(source); other && other != this) FEnabled = other->FEnabled;
}

// ---------------------------------------------------------------------------------------------------
// TASAMView

void TASAMView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TASAField::ClassRef());
}

void TASAMView::SetEnabled(bool value) {
  if (value == FEnabled) return;
  PropertyChanged(mdASAEnabled);
  FEnabled = value;
}

QString TASAMView::GetEnableStatement(bool enable) {
  return EnableStatement(this, "ALTER MATERIALIZED VIEW %1 %2", enable);
}

void TASAMView::SetUseInOptimization(bool value) {
  if (value == FUseInOptimization) return;
  PropertyChanged(mdASAUseInOptimization);
  FUseInOptimization = value;
}

bool TASAMView::NeedsRecreate() {
  // A recorded change of detail 8 makes CreateKeyword answer CREATE instead of ALTER while the
  // view is being saved.
  return HasChange(this, 8);
}

void TASAMView::GetDefinition(QString& text) {
  TMetaMView::GetDefinition(text);
  const QString name = GetDisplayName(1);
  // Use in optimization is on for a new materialized view, so a statement is needed only to turn
  // it off.
  if (!FUseInOptimization)
    AddParagraph(text, Terminated(this, QStringLiteral("ALTER MATERIALIZED VIEW %1 %2")
                                            .arg(name, QStringLiteral("DISABLE USE IN OPTIMIZATION"))));
  if (!FEnabled) AddParagraph(text, GetEnableStatement(false));
  AddParagraph(
      text, Terminated(this, QStringLiteral("REFRESH %1 %2").arg(QStringLiteral("MATERIALIZED VIEW"), name)));
}

void TASAMView::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  // Unlike TASAView, this method does not ask the base: a null item, or a detail other than the
  // two below, leaves the text empty.
  text.clear();
  if (!item) return;
  if (item->Detail == mdASAEnabled)
    text = GetEnableStatement(FEnabled);
  else if (item->Detail == mdASAUseInOptimization)
    text = Terminated(this, QStringLiteral("ALTER MATERIALIZED VIEW %1 %2")
                                .arg(GetDisplayName(1), FUseInOptimization
                                                            ? QStringLiteral("ENABLE USE IN OPTIMIZATION")
                                                            : QStringLiteral("DISABLE USE IN OPTIMIZATION")));
}

void TASAMView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaMView::LoadFromQuery(query, flags);
  FEnabled = StatusEnabled(query);
  if ((flags & 1) == 0) return;
  SetQueryText(ViewBody(this, query->GetString(QStringLiteral("body"))));
  FUseInOptimization = query->GetString(QStringLiteral("mv_use_in_optimization")).trimmed() == u"1";
  // The driver's text of the TIMESTAMP, to the microsecond; read to the millisecond.
  const QString refreshed = query->GetString(QStringLiteral("mv_last_refreshed_at")).trimmed();
  // The first 23 characters reach to the milliseconds, so a time of 03:04:05.678901 is cut to
  // 03:04:05.678. If that cannot be read, for instance because there is no fraction, the first 19
  // are read to the second. An empty value fails both times and leaves FLastRefreshed invalid.
  FLastRefreshed = QDateTime::fromString(refreshed.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  if (!FLastRefreshed.isValid())
    FLastRefreshed = QDateTime::fromString(refreshed.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void TASAMView::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("MATERIALIZED VIEW");
}

void TASAMView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ASAPrivilegeSet(
      {ASAPrivilege::Select, ASAPrivilege::Insert, ASAPrivilege::Update, ASAPrivilege::Delete});
}

void TASAMView::GetCreateKeyword(QString& text) {
  text = CreateKeyword(this);
}

void TASAMView::Assign(TObject* source) {
  TMetaMView::Assign(source);
  auto* other = dynamic_cast<TASAMView*>(source);
  if (!other || other == this) return;
  // Assigned directly, so copying from another view records no change for these settings and leads
  // to no ALTER statement by itself.
  FEnabled = other->FEnabled;
  FUseInOptimization = other->FUseInOptimization;
  FLastRefreshed = other->FLastRefreshed;
}

// ---------------------------------------------------------------------------------------------------
// TASAObjectProperties

void TASAObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  const QString status = QStringLiteral("status");
  // Only a status of 2 marks the object as not loaded. FieldExists is asked first so that the
  // value is read only from a query that has the column; without the column the object counts as
  // loaded.
  SetLoaded(!(query->FieldExists(status) && query->GetString(status).trimmed() == u"2"));
}
