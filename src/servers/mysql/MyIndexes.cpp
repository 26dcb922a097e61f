/*
 * Loads indexes and foreign keys of MySQL tables and writes the statements that drop or rename
 * them. An index takes its kind from its type property, and remembers whether it was primary when
 * loaded, because the drop script must describe the index on the server and not the edited one.
 * Foreign keys come from catalog rows or from the table's SHOW CREATE TABLE text. For the latter a
 * tokenizer feeds ParseForeignKeyClauses, and the resulting entries either update the rules of
 * listed keys or rebuild the list, reusing keys of the same name.
 */
#include "MyIndexes.h"

#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "MyTables.h"
#include "StringProcs.h"
#include "uLocalizer.h"

VG_MY_STATE_CAPTION(TMySimpleIndexTypeState, "langSimple", "Simple")
VG_MY_STATE_CAPTION(TMyUniqueIndexTypeState, "langUnique", "Unique")
VG_MY_STATE_CAPTION(TMyFullTextIndexTypeState, "langFullText", "Full text")
VG_MY_STATE_CAPTION(TMySpatialIndexTypeState, "langSpatial", "Spatial")

// ---------------------------------------------------------------------------------------------------
// Index type and properties

void TMyIndexType::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMySimpleIndexTypeState::ClassRef());
  classes.Add(TMyUniqueIndexTypeState::ClassRef());
  classes.Add(TMyFullTextIndexTypeState::ClassRef());
  classes.Add(TMySpatialIndexTypeState::ClassRef());
}

void TMyIndexType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  // The type is read when bit 1 of the flags is set and the row has the column; otherwise the
  // inherited load stands.
  if (!(flags & 1) || !query->FieldExists(QStringLiteral("INDEX_TYPE"))) return;
  const QString type = query->GetString(QStringLiteral("INDEX_TYPE")).trimmed();
  if (type.compare(QLatin1String("BTREE"), Qt::CaseInsensitive) == 0) {
    // BTREE says how the index is stored, not what it is for, so NON_UNIQUE has to separate the
    // two kinds: 0 is a unique index, 1 a simple one.
    const bool nonUnique = query->GetString(QStringLiteral("NON_UNIQUE")).trimmed().toInt() != 0;
    SetStateClass(nonUnique ? TMySimpleIndexTypeState::ClassRef() : TMyUniqueIndexTypeState::ClassRef());
  } else if (type.compare(QLatin1String("FULLTEXT"), Qt::CaseInsensitive) == 0) {
    SetStateClass(TMyFullTextIndexTypeState::ClassRef());
  } else if (type.compare(QLatin1String("SPATIAL"), Qt::CaseInsensitive) == 0) {
    SetStateClass(TMySpatialIndexTypeState::ClassRef());
  }
}

TMyIndexProperties::TMyIndexProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  AddProperty(TMyIndexType::ClassRef());
}

namespace {
// Goes from the property to its index and on to the index's parent. The result is null for a
// property without an index or an index outside a MySQL table, and both Allows methods then answer
// false.
TMyTable* IndexTable(TCustomObjectProperties* property) {
  TMetaObject* index = property->GetOwnerObject();
  return index ? dynamic_cast<TMyTable*>(index->GetParentObject()) : nullptr;
}
}  // namespace

bool TMyIndexProperties::AllowsFullText() {
  TMyTable* table = IndexTable(this);
  if (!table) return false;
  // MyISAM has full-text indexes on the versions handled here, InnoDB from 5.6.
  return table->GetEngine()->IsMyISAM() || (table->GetEngine()->IsInnoDB() && IsServerVersion(5, 6, 0, 0));
}

bool TMyIndexProperties::AllowsSpatial() {
  TMyTable* table = IndexTable(this);
  if (!table || !IsServerVersion(5, 0, 0, 0)) return false;
  // The database is needed just for the InnoDB case, which depends on the MariaDB version; MyISAM
  // qualifies from 5.0 without it.
  TMyDatabase* database = MyDatabaseOf(table);
  return table->GetEngine()->IsMyISAM() ||
         (table->GetEngine()->IsInnoDB() && database && database->IsMariaDBVersion(10, 2, 2));
}

// ---------------------------------------------------------------------------------------------------
// Index parts

void TMyIndexPartLengthProperty::GetSQLClause(QString& text) {
  // A length of 0 means the whole column is indexed and gives no text. A prefix of 10 gives (10),
  // which GetColumnText puts straight after the column.
  text = GetValue() >= 1 ? QStringLiteral("(%1)").arg(GetValue()) : QString();
}

void TMyIndexPartLengthProperty::LoadFromQuery(TEngQuery* query, int flags) {
  if (!(flags & 1)) return;
  // Text that is not a number converts to 0, so a row without a prefix length ends up as a
  // whole-column part.
  SetValue(query->GetString(QStringLiteral("SUB_PART")).trimmed().toInt());
}

TMyIndexPartProperties::TMyIndexPartProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  AddProperty(TMyIndexPartLengthProperty::ClassRef());
}

void TMyIndexPart::GetColumnText(QString& text) {
  TMetaIndexPart::GetColumnText(text);
  QString length;
  GetLength()->GetSQLClause(length);
  text += length;
}

void TMyIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // In an index row this column holds the sort direction and no character collation: A or D.
  // Whatever is not D is taken as ascending.
  if (query->FieldExists(QStringLiteral("COLLATION")))
    SetSortOrder(query->GetString(QStringLiteral("COLLATION")).trimmed() == u"D" ? soDescending
                                                                                 : soAscending);
}

// ---------------------------------------------------------------------------------------------------
// TMyIndex

void TMyIndex::GetInfoText(QString& text) {
  TMetaIndex::GetInfoText(text);
  QString caption;
  GetIndexType()->GetState()->StateMethods()->GetCaption(caption);
  AppendWithSeparator(text, QStringLiteral("Index type (debug): ") + caption, QStringLiteral("\r\n"));
}

bool TMyIndex::RecreateOnRename() {
  // A primary key has no name of its own to change, and RENAME INDEX exists from 5.7.
  // GetRenameScript makes the same tests, so the two must stay in step.
  return IsPrimary() || !IsServerVersion(5, 7, 0, 0);
}

void TMyIndex::GetDropScript(QString& text, bool cascade) {
  TMetaObject* table = GetParentObject();
  if (!table) {
    TMetaIndex::GetDropScript(text, cascade);
    return;
  }
  // Asks for the loaded state: if the user has just turned a plain index into the primary key, the
  // server still has the plain one, and DROP PRIMARY KEY would hit the wrong index.
  if (FWasPrimary) {
    text = QStringLiteral("ALTER TABLE %1\r\n  DROP PRIMARY KEY").arg(table->GetDisplayName(1));
  } else {
    QString keyword;
    GetTypeKeyword(0, keyword);
    // The loaded name is used for the same reason: the server does not know a new name yet.
    text = QStringLiteral("ALTER TABLE %1\r\n   DROP %2 %3")
               .arg(table->GetDisplayName(1), keyword, GetDatabase()->QuoteIdentifier(GetLoadedName()));
  }
  if (!text.endsWith(u';')) text += u';';
}

void TMyIndex::GetRenameScript(QString& text) {
  TMetaObject* table = GetParentObject();
  if (!table || IsPrimary() || !IsServerVersion(5, 7, 0, 0)) {
    TMetaIndex::GetRenameScript(text);
    return;
  }
  TMetaDatabase* database = GetDatabase();
  // Each name is one identifier: a dot in it does not name another database's table.
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME INDEX %2 TO %3;")
             .arg(database->QuoteIdentifier(table->GetName()), database->QuoteIdentifier(GetLoadedName()),
                  database->QuoteIdentifier(GetName()));
}

void TMyIndex::StoreOriginalState() {
  TMetaIndex::StoreOriginalState();
  // Once the current state becomes the original one, the flag has to follow, or the next drop
  // script would describe the state before it.
  FWasPrimary = IsPrimary();
}

void TMyIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  // Comes after the inherited load, which determines whether the index is primary.
  FWasPrimary = IsPrimary();
}

bool TMyIndex::ReadIsPrimaryFromQuery(TEngQuery*) {
  // MySQL reserves the name PRIMARY for the primary key, so the name alone is proof.
  return GetName().compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0;
}

bool TMyIndex::ReadIsUniqueFromQuery(TEngQuery*) {
  // The answer comes from the index type and not from the row, so the type has to be loaded by the
  // time this is asked.
  return GetIndexType()->IsUnique();
}

void TMyIndex::GetIndexTypeKeyword(QString& text) {
  GetIndexType()->GetState()->StateMethods()->GetSQLText(text);
}

int TMyIndexComparer::Compare(TVGObject* a, TVGObject* b) {
  auto* first = dynamic_cast<TMetaIndex*>(a);
  auto* second = dynamic_cast<TMetaIndex*>(b);
  const bool firstPrimary = first && first->IsPrimary();
  const bool secondPrimary = second && second->IsPrimary();
  // Puts the primary key ahead of the other indexes; two of the same standing are ordered by the
  // inherited comparison.
  if (firstPrimary != secondPrimary) return firstPrimary ? -1 : 1;
  return TVGObjectComparer::Compare(a, b);
}

// ---------------------------------------------------------------------------------------------------
// Foreign-key clause scanner

namespace {

// Reads one token at a time from a CREATE TABLE text; a quoted name is one token without its
// quotes. One token can be pushed back.
class TForeignKeyTokenizer {
 public:
  explicit TForeignKeyTokenizer(const QString& text) : FText(text) {}
  bool AtEnd() const { return FPos >= FText.size(); }
  // False at the end of the text.
  bool Next(QString& token) {
    // Remembers the position before the blanks are skipped, which is where PushBack returns to.
    // One position is kept, so a second PushBack in a row goes back no further.
    FLast = FPos;
    FQuoted = false;
    token.clear();
    const qsizetype n = FText.size();
    while (FPos < n && FText[FPos].unicode() <= 32) ++FPos;
    if (FPos >= n) return false;
    static const QString delimiters = QStringLiteral(".,/\\;:(){}[]*+-<=>!~");
    const QChar first = FText[FPos];
    if (first == u'\'' || first == u'"' || first == u'`') {
      FQuoted = true;
      ++FPos;
      // Reads up to the closing quote of the same kind, or to the end of the text if there is
      // none. The name `a``b` comes out as a`b, and a comma or bracket inside quotes does not end
      // the token.
      while (FPos < n) {
        const QChar c = FText[FPos++];
        if (c == first) {
          // A doubled quote stands for itself.
          if (FPos < n && FText[FPos] == first) {
            token += c;
            ++FPos;
            continue;
          }
          break;
        }
        token += c;
      }
      // An empty quoted name is returned as one blank, so that it differs from no token;
      // ReadClause trims it and reads on.
      if (token.isEmpty()) token = QStringLiteral(" ");
      return true;
    }
    if (delimiters.contains(first)) {
      token = first;
      ++FPos;
      return true;
    }
    while (FPos < n) {
      const QChar c = FText[FPos];
      // A bare word ends before a blank, a delimiter or a quote, and that character is left for
      // the next call.
      if (c.unicode() <= 32 || delimiters.contains(c) || c == u'\'' || c == u'"' || c == u'`') break;
      token += c;
      ++FPos;
    }
    return true;
  }
  void PushBack() { FPos = FLast; }
  // The token read last was quoted: a dot in it is part of the name.
  bool WasQuoted() const { return FQuoted; }

 private:
  // A reference and not a copy: the text must outlive the tokenizer.
  const QString& FText;
  qsizetype FPos = 0;
  qsizetype FLast = 0;
  bool FQuoted = false;
};

bool Is(const QString& token, const char* word) {
  return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Names up to ")", separated by ",".
void ReadNameList(TForeignKeyTokenizer& tokens, QStringList& names) {
  QString token;
  // Also stops at the end of the text, so a clause cut short gives the names read so far;
  // RebuildFromDefinition catches the uneven lists this can leave.
  while (tokens.Next(token) && token != u")")
    if (token != u",") names << token;
}

quint8 ReadAction(TForeignKeyTokenizer& tokens) {
  QString word, second;
  tokens.Next(word);
  if (Is(word, "CASCADE")) return frCascade;
  if (Is(word, "RESTRICT")) return frRestrict;
  if (Is(word, "NO")) {
    tokens.Next(second);
    return Is(second, "ACTION") ? frNoAction : frRestrict;
  }
  if (Is(word, "SET")) {
    tokens.Next(second);
    if (Is(second, "NULL")) return frSetNull;
    if (Is(second, "DEFAULT")) return frSetDefault;
  }
  // An unknown or missing action counts as RESTRICT, which is also how MySQL behaves when no
  // action is given.
  return frRestrict;
}

void ReadClause(TForeignKeyTokenizer& tokens, TForeignMetaData& entry) {
  QString token;
  tokens.Next(token);
  // Expects to start right after FOREIGN KEY. Each early return leaves the entry with what has
  // been filled in up to there.
  if (token != u"(") return;
  ReadNameList(tokens, entry.Columns);
  if (!tokens.Next(token) || !Is(token, "REFERENCES")) return;
  QString name;
  tokens.Next(name);
  if (name.trimmed().isEmpty()) tokens.Next(name);
  // Taken before looking ahead: Next overwrites the flag, and PushBack restores the position but
  // not the flag.
  bool quoted = tokens.WasQuoted();
  QString ahead;
  if (tokens.Next(ahead) && ahead == u".") {
    entry.ReferencedDatabase = name;
    tokens.Next(name);
    quoted = tokens.WasQuoted();
  } else {
    // The token was not a dot, so it is normally the bracket that opens the referenced columns,
    // which is read again below.
    tokens.PushBack();
  }
  // Only an unquoted name is split at its dot; a quoted one is one name, dots included.
  const qsizetype dot = quoted ? -1 : name.indexOf(u'.');
  if (dot >= 0 && entry.ReferencedDatabase.isEmpty()) {
    entry.ReferencedDatabase = name.left(dot);
    name = name.mid(dot + 1);
  }
  entry.ReferencedTable = name;
  if (!tokens.Next(token) || token != u"(") return;
  ReadNameList(tokens, entry.ReferencedColumns);
  // The ON clauses may come in either order and either may be missing; a missing one leaves that
  // action as the entry was created.
  while (tokens.Next(token) && Is(token, "ON")) {
    QString kind;
    tokens.Next(kind);
    if (Is(kind, "DELETE"))
      entry.DeleteAction = ReadAction(tokens);
    else if (Is(kind, "UPDATE"))
      entry.UpdateAction = ReadAction(tokens);
    else
      return;
  }
  // The token that ended the loop is usually the comma before the next definition.
  // ParseForeignKeyClauses recognises a definition by that comma, so losing it would skip the next
  // key.
  tokens.PushBack();
}

}  // namespace

// Looks for keys right after a comma, since in a table definition they follow at least one column.
// From ", CONSTRAINT `fk` FOREIGN KEY (`a`) REFERENCES `t` (`id`) ON DELETE CASCADE" it makes one
// entry: name fk, column a, table t, referenced column id, delete action frCascade. Commas in
// column lists are tried as well and dropped when neither CONSTRAINT nor FOREIGN follows.
void ParseForeignKeyClauses(const QString& text, TForeignMetaDataList& list) {
  TForeignKeyTokenizer tokens(text);
  QString previous, token;
  while (tokens.Next(token)) {
    const bool afterComma = previous == u",";
    previous = token;
    if (!afterComma) continue;
    bool named = false;
    if (Is(token, "CONSTRAINT")) {
      QString name;
      tokens.Next(name);
      // The entry is added before it is known to be a foreign key, because the name comes first;
      // it is taken out again below if another kind follows.
      list.push_back(TForeignMetaData{});
      list.back().ConstraintName = name;
      named = true;
      if (!tokens.Next(token)) break;
      previous = token;
    }
    QString key;
    if (!Is(token, "FOREIGN") || !tokens.Next(key) || !Is(key, "KEY")) {
      // A named constraint of another kind (CHECK, UNIQUE) is no foreign key.
      if (named) list.pop_back();
      // The token read in search of KEY is used up, so it becomes the previous one; if it was a
      // comma, the next token can still start a definition.
      if (!key.isEmpty()) previous = key;
      continue;
    }
    if (!named) list.push_back(TForeignMetaData{});
    ReadClause(tokens, list.back());
    // ReadClause has moved past the remembered token, so it is forgotten; the comma that was
    // pushed back sets it anew.
    previous.clear();
  }
}

// ---------------------------------------------------------------------------------------------------
// Foreign keys

namespace {
// The referenced table's name as a key keeps it: bare in the key's own database; in another one,
// database and table each quoted, so a dot or a backquote inside either is no separator.
QString QualifiedReferencedName(TMetaObject* key, const QString& database, const QString& table) {
  TMetaDatabase* own = key->GetDatabase();
  // In a database called shop, a reference to shop and orders stays orders, while one to crm and
  // orders becomes `crm`.`orders`.
  if (database.isEmpty() || !own || database == own->GetName()) return table;
  return own->QuoteIdentifier(database) + u'.' + own->QuoteIdentifier(table);
}
}  // namespace

void TMyForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  if (query->FieldExists(QStringLiteral("REFERENCED_COLUMN_NAME")))
    SetReferencedFieldName(query->GetString(QStringLiteral("REFERENCED_COLUMN_NAME")));
}

void TMyForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  // Set after the inherited load, so that the qualified name is the one that remains.
  SetReferencedTableName(QualifiedReferencedName(this,
                                                 query->GetString(QStringLiteral("referenced_table_schema")),
                                                 query->GetString(QStringLiteral("referenced_table_name"))));
  // Servers without these columns leave the rules to the table definition, from which
  // ApplyActionsFromDefinition can take them.
  if (IsServerVersion(5, 1, 0, 0) && query->FieldExists(QStringLiteral("UPDATE_RULE"))) {
    SetUpdateRule(RuleFromText(query->GetString(QStringLiteral("UPDATE_RULE"))));
    SetDeleteRule(RuleFromText(query->GetString(QStringLiteral("DELETE_RULE"))));
  }
}

void TMyForeignKey::GetDropScript(QString& text, bool) {
  TMetaObject* table = GetParentObject();
  QString terminator = QStringLiteral(";");
  // The semicolon is the fallback for a key outside a database; otherwise the database supplies
  // the terminator.
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  text = QStringLiteral("ALTER TABLE %1\r\n  DROP FOREIGN KEY %2%3")
             .arg(table ? table->GetDisplayName(1) : QString(), GetDisplayName(0), terminator);
}

bool TMyForeignKeys::CanAcceptItems() {
  auto* table = dynamic_cast<TMetaTable*>(GetOwnerObject());
  return table && table->CanBeReferenced();
}

namespace {
// The owning table's SHOW CREATE TABLE text. Foreign keys read from it are the table's keys: a
// list outside a MySQL table has no text to read them from, which is no "no keys".
QString DefinitionOfOwner(TMetaObjectList* list) {
  auto* table = dynamic_cast<TMyTable*>(list->GetOwnerObject());
  VG_ASSERT(table != nullptr, "servers/mysql/MyIndexes: a foreign-key list outside a MySQL table");
  QString text;
  table->GetServerDefinition(text);
  return text;
}
}  // namespace

void TMyForeignKeys::ApplyActionsFromDefinition() {
  const QString definition = DefinitionOfOwner(this);
  if (definition.isEmpty()) return;
  TForeignMetaDataList entries;
  ParseForeignKeyClauses(definition, entries);
  for (const TForeignMetaData& entry : entries) {
    // Matched by constraint name: a clause without a listed key is skipped, and a listed key
    // without a clause keeps its rules. This method adds and removes nothing.
    auto* key = dynamic_cast<TMetaForeignKey*>(FindObject(entry.ConstraintName));
    if (!key) continue;
    key->SetDeleteRule(entry.DeleteAction);
    key->SetUpdateRule(entry.UpdateAction);
  }
}

void TMyForeignKeys::RebuildFromDefinition() {
  const QString definition = DefinitionOfOwner(this);
  TForeignMetaDataList entries;
  ParseForeignKeyClauses(definition, entries);
  // Columns and referenced columns go in pairs: a key with either list cut short is no key. Checked
  // before the list changes, so a failed rebuild leaves the keys as they were.
  for (const TForeignMetaData& entry : entries)
    if (entry.Columns.size() != entry.ReferencedColumns.size())
      throw EDatabaseError(
          QStringLiteral("The foreign key %1 of %2 pairs %3 columns with %4 referenced columns")
              .arg(entry.ConstraintName, GetOwnerObject()->GetName())
              .arg(entry.Columns.size())
              .arg(entry.ReferencedColumns.size()));
  WithinUpdateOf(*this, [&] {
    // Collected before keys are added, so it holds just the old ones. A matched key is taken out,
    // and what is left at the end is gone from the table. With A and B listed and B and C defined,
    // B is updated, C added and A removed.
    std::vector<TMetaForeignKey*> previous;
    for (int i = 0; i < GetCount(); ++i)
      if (auto* key = dynamic_cast<TMetaForeignKey*>(GetMetaItem(i))) previous.push_back(key);
    std::vector<TMetaForeignKey*> kept;
    for (const TForeignMetaData& entry : entries) {
      TMetaForeignKey* key = nullptr;
      for (auto it = previous.begin(); it != previous.end(); ++it)
        if ((*it)->GetName() == entry.ConstraintName) {
          // The existing object is reused, so the key stays the same object across a rebuild.
          key = *it;
          previous.erase(it);
          break;
        }
      if (!key) {
        key = dynamic_cast<TMetaForeignKey*>(AddNew());
        if (!key) continue;
        key->SetObjectName(entry.ConstraintName);
        // The key was read from the server and exists there; left marked as new, it would be
        // treated as one still to be created. The same goes for its parts below.
        key->SetNew(false);
      }
      key->SetReferencedTableName(
          QualifiedReferencedName(key, entry.ReferencedDatabase, entry.ReferencedTable));
      TMetaForeignKeyParts* parts = key->GetColumns();
      // The parts are built again from the definition instead of being compared, so their order
      // and number follow it exactly.
      parts->Clear();
      // One index serves both lists, which the size check before the update makes possible.
      for (qsizetype i = 0; i < entry.Columns.size(); ++i)
        key->AddPart(entry.Columns[i], entry.ReferencedColumns[i])->SetNew(false);
      key->SetDeleteRule(entry.DeleteAction);
      key->SetUpdateRule(entry.UpdateAction);
    }
    for (TMetaForeignKey* key : previous) Remove(key);
  });
}
