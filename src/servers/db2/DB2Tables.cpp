/*
 * Loads tables, views and materialized query tables from DB2 catalog rows and writes them back as
 * SQL. A load passes one row through the object and its parts (storage, statistics, options, view
 * options), and bit 1 of the flags admits the detail columns. A part's own load and Assign set its
 * fields directly, while the option setters record a modification on the owner, which
 * GetAlterPropertyScript later turns into an ALTER TABLE. DB2StorageClauses supplies the closing
 * clauses of a CREATE. View and query bodies are cut down to the bare query before they are
 * formatted and stored.
 */
#include "DB2Common.h"
#include "DB2DataTypes.h"
#include "DB2Objects.h"
#include "DBACoreClassManager.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaSQLText.h"
#include "ModifyList.h"
#include "StringProcs.h"
#include "uVersion.h"

namespace {

// A missing catalog column reads as empty, a number that is not one as 0.
QString Text(TEngQuery* query, const QString& name) {
  // The trim also drops blank padding, so that the one-letter codes compared in Is and Code match
  // when a column comes back padded.
  return query->FieldExists(name) ? query->GetString(name).trimmed() : QString();
}

// Unlike Text, this returns the value untrimmed: which blanks may go is left to CollapseBlanks,
// which can tell those inside literals from those between words.
QString Body(TEngQuery* query) {
  const QString name = QStringLiteral("BODY");
  return query->FieldExists(name) ? query->GetString(name) : QString();
}

// A missing column reads as empty, so the answer is then false for a non-empty value.
bool Is(TEngQuery* query, const QString& name, const char* value) {
  return Text(query, name) == QLatin1String(value);
}

int Number(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? DB2RowInteger(query, name) : 0;
}

qint64 Number64(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? DB2RowInt64(query, name) : 0;
}

// The result counts from 1 in the order of the letters: with "NCX", N gives 1, C gives 2 and X
// gives 3, which is how GetStatusCaption indexes its captions. Reordering a letters string
// therefore means reordering the word table that goes with it, and entry 0 of such a table stays
// empty.
int Code(TEngQuery* query, const QString& name, const QString& letters) {
  return CodeIndex(Text(query, name), letters);
}

// Appends the clause after what is there, joined by the separator; an empty clause adds nothing.
void Join(QString& text, const QString& clause, const QString& separator) {
  if (clause.isEmpty()) return;
  if (!text.isEmpty()) text += separator;
  text += clause;
}

const QString kIndent = QStringLiteral("\r\n  ");

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Storage

void TDB2Storage::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  DataTableSpace = Text(query, QStringLiteral("TBSPACE"));
  IndexTableSpace = Text(query, QStringLiteral("INDEX_TBSPACE"));
  // An index tablespace the table does not name is the data tablespace. DB2StorageClauses compares
  // the two names, so this filled-in default does not turn into an INDEX IN clause.
  if (IndexTableSpace.isEmpty()) IndexTableSpace = DataTableSpace;
  LongTableSpace = Text(query, QStringLiteral("LONG_TBSPACE"));
  PartitionMode = Code(query, QStringLiteral("PARTITION_MODE"), QStringLiteral("HR"));
}

void TDB2Storage::Assign(TObject* source) {
  auto* other = dynamic_cast<TDB2Storage*>(source);
  if (!other || other == this) return;
  DataTableSpace = other->DataTableSpace;
  IndexTableSpace = other->IndexTableSpace;
  LongTableSpace = other->LongTableSpace;
  PartitionMode = other->PartitionMode;
}

// ---------------------------------------------------------------------------------------------------
// TDB2Statistic

void TDB2Statistic::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  StatsTime = Text(query, QStringLiteral("STATS_TIME"));
  StatisticsProfile = Text(query, QStringLiteral("STATISTICS_PROFILE"));
  ConstChecked = Text(query, QStringLiteral("CONST_CHECKED"));
  Cardinality = Number64(query, QStringLiteral("CARD"));
  PagesWithRows = Number64(query, QStringLiteral("NPAGES"));
  PagesInUse = Number64(query, QStringLiteral("FPAGES"));
  OverflowRecords = Number64(query, QStringLiteral("OVERFLOW"));
  ParentTables = Number(query, QStringLiteral("PARENTS"));
  ChildTables = Number(query, QStringLiteral("CHILDREN"));
  SelfReferences = Number(query, QStringLiteral("SELFREFS"));
  KeyColumns = Number(query, QStringLiteral("KEYCOLUMNS"));
  UniqueConstraints = Number(query, QStringLiteral("KEYUNIQUE"));
  CheckConstraints = Number(query, QStringLiteral("CHECKCOUNT"));
  PercentFree = Number(query, QStringLiteral("PCTFREE"));
  ActiveBlocks = Number64(query, QStringLiteral("ACTIVE_BLOCKS"));
  Status = Code(query, QStringLiteral("STATUS"), QStringLiteral("NCX"));
  Clustered = Is(query, QStringLiteral("CLUSTERED"), "Y");
}

QString TDB2Statistic::GetStatusCaption() const {
  // Indexed by the code from "NCX"; the bounds test turns a status outside 0 to 3 into an empty
  // caption.
  static const char* const captions[] = {"", "Normal", "Check pending", "Inoperative"};
  return Status >= 0 && Status <= 3 ? QString::fromLatin1(captions[Status]) : QString();
}

// ---------------------------------------------------------------------------------------------------
// TDB2TableOptions

void TDB2TableOptions::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  // The fields are set directly here, not through the setters: SetVolatile and the others would
  // record the catalog's own values as changes still to be scripted.
  Refresh = Code(query, QStringLiteral("REFRESH"), QStringLiteral("DIO"));
  RefreshTime = Text(query, QStringLiteral("REFRESH_TIME"));
  FAppendMode = Is(query, QStringLiteral("APPEND_MODE"), "Y");
  FRestrictOnDrop = Is(query, QStringLiteral("DROPRULE"), "R");
  FVolatile = Is(query, QStringLiteral("VOLATILE"), "C");
  const QString compression = Text(query, QStringLiteral("COMPRESSION"));
  // One letter carries two flags: R sets row compression, V sets value compression and B sets
  // both. Another letter, or a missing column, clears both.
  RowCompression = compression == u"R" || compression == u"B";
  FValueCompression = compression == u"V" || compression == u"B";
  FLockSize = Code(query, QStringLiteral("LOCKSIZE"), QStringLiteral("RT"));
  NotLoggedInitially = Is(query, QStringLiteral("LOG_ATTRIBUTE"), "1");
  FDataCapture = Code(query, QStringLiteral("DATACAPTURE"), QStringLiteral("NYL"));
  Property = Text(query, QStringLiteral("PROPERTY"));
}

// Copies without calling Record, so the target gets no pending ALTER from it. TDB2Table::Assign
// goes through the setters instead where a difference has to be scripted.
void TDB2TableOptions::Assign(TObject* source) {
  auto* other = dynamic_cast<TDB2TableOptions*>(source);
  if (!other || other == this) return;
  Refresh = other->Refresh;
  RefreshTime = other->RefreshTime;
  RowCompression = other->RowCompression;
  NotLoggedInitially = other->NotLoggedInitially;
  Property = other->Property;
  FRestrictOnDrop = other->FRestrictOnDrop;
  FVolatile = other->FVolatile;
  FValueCompression = other->FValueCompression;
  FAppendMode = other->FAppendMode;
  FDataCapture = other->FDataCapture;
  FLockSize = other->FLockSize;
}

// Indexed by the code from "NYL": 1 is NONE, 2 is CHANGES and 3 is the longvar form. Code 0 and
// values out of range give an empty string.
QString TDB2TableOptions::DataCaptureKeyword(int value) {
  static const char* const words[] = {"", "NONE", "CHANGES", "CHANGES INCLUDE LONGVAR COLUMNS"};
  return value >= 0 && value <= 3 ? QString::fromLatin1(words[value]) : QString();
}

QString TDB2TableOptions::LockSizeKeyword(int value) {
  static const char* const words[] = {"", "ROW", "TABLE", "BLOCKINSERT"};
  return value >= 0 && value <= 3 ? QString::fromLatin1(words[value]) : QString();
}

// The captions follow the order of LockSizeKeyword from code 1 on, so a new one has to be added in
// both places. Block insert is offered from server version 9 on, and left out when there is no
// owner to ask for the version.
QStringList TDB2TableOptions::GetLockSizeCaptions() {
  QStringList captions{QStringLiteral("Row"), QStringLiteral("Table")};
  TMetaObject* owner = GetOwnerObject();
  if (owner && owner->IsServerVersion(9, 0, 0, 0)) captions << QStringLiteral("Block insert");
  return captions;
}

QStringList TDB2TableOptions::GetDataCaptureCaptions() {
  QStringList captions{QStringLiteral("None"), QStringLiteral("Changes")};
  // The longvar form is offered only for a table that already exists: DB2StorageClauses writes
  // nothing for code 3, so it takes an ALTER to set it.
  TMetaObject* owner = GetOwnerObject();
  if (owner && !owner->IsNew()) captions << QStringLiteral("Changes include longvar columns");
  return captions;
}

// Kind 2 is the one GetAlterStatement accepts, and the detail selects its clause there, so both
// sides must change together. Without an owner the setter still changes its field, but nothing is
// recorded.
void TDB2TableOptions::Record(int detail) {
  if (TMetaObject* owner = GetOwnerObject()) owner->AddModification(2, owner->GetName(), detail);
}

// Setting the value already held returns early and so leaves no modification behind. The field is
// set before Record is called, so the owner sees the new value if it looks while being told. The
// setters below keep the same order.
void TDB2TableOptions::SetRestrictOnDrop(bool value) {
  if (value == FRestrictOnDrop) return;
  FRestrictOnDrop = value;
  Record(mdDB2RestrictOnDrop);
}

void TDB2TableOptions::SetVolatile(bool value) {
  if (value == FVolatile) return;
  FVolatile = value;
  Record(mdDB2Volatile);
}

void TDB2TableOptions::SetValueCompression(bool value) {
  if (value == FValueCompression) return;
  FValueCompression = value;
  Record(mdDB2ValueCompression);
}

void TDB2TableOptions::SetAppendMode(bool value) {
  if (value == FAppendMode) return;
  FAppendMode = value;
  Record(mdDB2AppendMode);
}

void TDB2TableOptions::SetDataCapture(int value) {
  if (value == FDataCapture) return;
  FDataCapture = value;
  Record(mdDB2DataCapture);
}

void TDB2TableOptions::SetLockSize(int value) {
  if (value == FLockSize) return;
  FLockSize = value;
  Record(mdDB2LockSize);
}

QString TDB2TableOptions::GetAlterStatement(TModifyItem* item) {
  TMetaObject* owner = GetOwnerObject();
  // Another kind of item, or a detail without a case below, gives an empty string; Join then adds
  // nothing and the base class's script stays as it is.
  if (!item || !owner || item->Kind != 2) return {};
  QString clause;
  switch (item->Detail) {
    // The clauses are built from the fields as they stand now, not from values held in the item.
    // If data capture goes from 1 to 2 and then to 3, its item writes DATA CAPTURE CHANGES INCLUDE
    // LONGVAR COLUMNS.
    case mdDB2RestrictOnDrop:
      clause = QStringLiteral("%1 RESTRICT ON DROP").arg(FRestrictOnDrop ? u"ADD" : u"DROP");
      break;
    case mdDB2Volatile:
      clause = QStringLiteral("%1VOLATILE").arg(FVolatile ? u"" : u"NOT ");
      break;
    case mdDB2ValueCompression:
      clause = QStringLiteral("%1 VALUE COMPRESSION").arg(FValueCompression ? u"ACTIVATE" : u"DEACTIVATE");
      break;
    case mdDB2AppendMode:
      clause = QStringLiteral("APPEND %1").arg(FAppendMode ? u"ON" : u"OFF");
      break;
    case mdDB2DataCapture:
      clause = QStringLiteral("DATA CAPTURE %1").arg(DataCaptureKeyword(FDataCapture));
      break;
    case mdDB2LockSize:
      clause = QStringLiteral("LOCKSIZE %1").arg(LockSizeKeyword(FLockSize));
      break;
    default:
      return {};
  }
  return QStringLiteral("ALTER TABLE %1").arg(owner->GetDisplayName(1)) + kIndent + clause +
         StatementTerminatorOf(owner);
}

// Clauses are joined by a line break and an indent, with none before the first, so the caller puts
// its own separator in front. Data tablespace TS1, index tablespace TS2 and NotLoggedInitially
// alone give three lines: IN TS1, INDEX IN TS2, NOT LOGGED INITIALLY. A null storage or options
// gives empty text.
QString DB2StorageClauses(TDB2Storage* storage, TDB2TableOptions* options, bool serverVersion9) {
  QString text;
  if (!storage || !options) return text;
  // CREATE TABLE knows only DATA CAPTURE CHANGES; the longvar form comes through ALTER.
  if (options->GetDataCapture() == 2) Join(text, QStringLiteral("DATA CAPTURE CHANGES"), kIndent);
  // Tablespace names are identifiers: a delimited one (mixed case, blanks) keeps its quotes.
  TMetaObject* owner = storage->GetOwnerObject();
  if (!storage->DataTableSpace.isEmpty())
    Join(text, QStringLiteral("IN ") + DB2QuotedName(owner, storage->DataTableSpace), kIndent);
  // TDB2Storage fills an unnamed index tablespace with the data tablespace, so equal names mean
  // the clause would say nothing new.
  if (!storage->IndexTableSpace.isEmpty() && storage->IndexTableSpace != storage->DataTableSpace)
    Join(text, QStringLiteral("INDEX IN ") + DB2QuotedName(owner, storage->IndexTableSpace), kIndent);
  if (!storage->LongTableSpace.isEmpty())
    Join(text, QStringLiteral("LONG IN ") + DB2QuotedName(owner, storage->LongTableSpace), kIndent);
  QString compression;
  // Row compression is written for server version 9 or later only; on an older server the flag
  // stays set but does not reach the script. Value compression does not depend on the version.
  if (options->RowCompression && serverVersion9) compression = QStringLiteral("COMPRESS YES ");
  if (options->GetValueCompression())
    Join(compression, QStringLiteral("VALUE COMPRESSION"), QStringLiteral("\r\n\r\n"));
  Join(text, compression, kIndent);
  if (options->GetRestrictOnDrop()) Join(text, QStringLiteral("WITH RESTRICT ON DROP"), kIndent);
  if (options->NotLoggedInitially) Join(text, QStringLiteral("NOT LOGGED INITIALLY"), kIndent);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TDB2Table

void TDB2Table::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (TVGObjectClass child :
       {TDB2Field::ClassRef(), TDB2ForeignKey::ClassRef(), TMetaForeignKeyReference::ClassRef(),
        TDB2Trigger::ClassRef(), TDB2Index::ClassRef(), TDB2Check::ClassRef()})
    classes.Add(child);
}

// Each part is created with the table as its owner. TDB2TableOptions relies on that: through its
// owner it records changes and finds the name and terminator for its ALTER statements.
TDB2Table::TDB2Table(TVGObject* parent)
    : TMetaTable(parent),
      FStorage(MakeOwned<TDB2Storage>(this)),
      FStatistic(MakeOwned<TDB2Statistic>(this)),
      FOptions(MakeOwned<TDB2TableOptions>(this)) {}

void TDB2Table::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TDB2Table*>(source);
  if (!other || other == this) return;
  // Data capture and restrict on drop go through their setters, so a value that differs from the
  // target's is recorded as a modification. The tablespace, row compression and NOT LOGGED
  // INITIALLY are plain fields, for which GetAlterStatement has no clause.
  FStorage->DataTableSpace = other->FStorage->DataTableSpace;
  FOptions->SetDataCapture(other->FOptions->GetDataCapture());
  FOptions->RowCompression = other->FOptions->RowCompression;
  FOptions->SetRestrictOnDrop(other->FOptions->GetRestrictOnDrop());
  FOptions->NotLoggedInitially = other->FOptions->NotLoggedInitially;
}

void TDB2Table::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaTable::GetAlterPropertyScript(item, text);
  // A blank line separates the option's statement from what the base class wrote; when the base
  // class wrote nothing, the statement stands alone without it.
  Join(text, FOptions->GetAlterStatement(item), QStringLiteral("\r\n\r\n"));
}

namespace {

// DB2 puts a table into reorg pending state after these column changes (REORG-recommended
// operations); in that state it refuses nearly every statement until REORG TABLE has run.
bool NeedsReorganization(TMetaTable* table) {
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    // Adding a column does not lead to reorg pending, so new columns are passed over. Among the
    // existing ones the first that qualifies decides.
    if (!field || field->IsNew()) continue;
    if (field->IsDeleted() || field->HasChangeDetail(2)) return true;
    // A change of the field flags alone is not enough: it counts only when NOT NULL itself is what
    // changed.
    if (field->HasChangeDetail(mdFieldFlags) && field->IsNotNullChanged()) return true;
  }
  return false;
}

}  // namespace

void TDB2Table::GetApplyScript(QString& text) {
  TMetaTable::GetApplyScript(text);
  // No REORG is needed when there is nothing to apply, nor for a table that is being created or
  // dropped. Otherwise the call goes after the ALTER statements, because it is they that bring the
  // table into the pending state.
  if (text.isEmpty() || IsNew() || IsDeleted() || !NeedsReorganization(this)) return;
  // REORG is a command, not a statement: the administrative procedure runs it. The table name is
  // inside a string literal there.
  AppendParagraph(text, QStringLiteral("CALL SYSPROC.ADMIN_CMD(%1)")
                                .arg(QuoteSQLString(QStringLiteral("REORG TABLE ") + GetDisplayName(1))) +
                            StatementTerminatorOf(this));
}

// GetName already returns the new name, so the old one is taken from GetOriginalName. Only the old
// name gets the schema, because DB2 takes an unqualified name after TO. Table T1 in schema S
// renamed to T2 gives RENAME TABLE S.T1 and, on the next line, TO T2. Without a database both
// names go in unquoted, and no terminator is added.
void TDB2Table::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  const QString newName = database ? database->QuoteIdentifier(GetName()) : GetName();
  QString oldName;
  GetOriginalName(oldName);
  const QString schema = GetNameSpace() ? GetNameSpace()->GetDisplayName(0) : QString();
  if (database) oldName = database->QuoteIdentifier(oldName);
  if (!schema.isEmpty()) oldName = schema + u'.' + oldName;
  text = QStringLiteral("RENAME TABLE %1\r\n  TO %2").arg(oldName, newName);
}

void TDB2Table::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // Storage is read before the detail test, so a table that has only been listed already knows its
  // tablespaces. The table and index lists of a tablespace are built from such loaded tables.
  FStorage->LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  FRowTypeSchema = Text(query, QStringLiteral("ROWTYPESCHEMA"));
  FRowTypeName = Text(query, QStringLiteral("ROWTYPENAME"));
  FStatistic->LoadFromQuery(query, flags);
  FOptions->LoadFromQuery(query, flags);
}

void TDB2Table::GetTableOptionsClause(QString& text) {
  text = DB2StorageClauses(FStorage.get(), FOptions.get(), IsServerVersion(9, 0, 0, 0));
}

// An index that DB2 made itself, as it does for a primary key, comes back with its constraint; a
// script of its own would try to create it a second time.
bool TDB2Table::IsScriptableChildObject(TMetaObject* object) {
  return !(dynamic_cast<TDB2Index*>(object) && object->IsSystem());
}

// ---------------------------------------------------------------------------------------------------
// TDB2ViewOptions

void TDB2ViewOptions::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  // N gives 1, L gives 2 and C gives 3. GetCheckOptionClause writes a clause for 2 and 3 and
  // leaves the text empty otherwise.
  FCheckOption = Code(query, QStringLiteral("VIEWCHECK"), QStringLiteral("NLC"));
  ReadOnly = Is(query, QStringLiteral("READONLY"), "Y");
  Qualifier = Text(query, QStringLiteral("QUALIFIER"));
}

void TDB2ViewOptions::Assign(TObject* source) {
  TMetaObjectProperties::Assign(source);
  auto* other = dynamic_cast<TDB2ViewOptions*>(source);
  if (!other || other == this) return;
  FCheckOption = other->FCheckOption;
  ReadOnly = other->ReadOnly;
  Qualifier = other->Qualifier;
}

// The owner is told through Changed(), without a change detail, unlike the table options, where
// each setter names the one clause to be altered.
void TDB2ViewOptions::SetCheckOption(int value) {
  if (value == FCheckOption) return;
  FCheckOption = value;
  if (TMetaObject* owner = GetOwnerObject()) owner->Changed();
}

// ---------------------------------------------------------------------------------------------------
// TDB2View

namespace {

// Every run of blanks and control characters outside literals, quoted names and comments becomes
// one blank; the ends are trimmed. Literals, quoted names and comments are kept as written, and a
// line comment keeps the line break that ends it: joined to the next line it would swallow the
// rest of the statement.
QString CollapseBlanks(const QString& text) {
  // The text is copied piece by piece, a piece being a literal, a quoted name, a comment or a
  // single other character. "SELECT  a -- x\r\n  FROM t" becomes "SELECT a -- x\nFROM t": the
  // double blank shrinks to one, and the comment's line break absorbs the indent after it.
  QString result;
  result.reserve(text.size());
  bool blank = false;
  // A blank is only noted when it is met, and written when the next piece arrives. Leading blanks
  // disappear because the result is still empty then, trailing ones because no piece follows.
  const auto append = [&](QStringView part) {
    if (blank && !result.isEmpty()) result += u' ';
    blank = false;
    result += part;
  };
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const QChar c = text[i];
    if (c.isSpace() || c.unicode() < 32) {
      blank = true;
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    if (c == u'\'' || c == u'"') {
      // To the closing quote; a doubled quote is part of the text.
      while (end < size) {
        // In 'it''s' the quote after "it" has a twin, so both are passed in one step of 2, and the
        // last quote ends the piece. That step is taken only when the twin lies inside the text,
        // so end cannot run past size. An unclosed literal takes the rest of the text.
        if (text[end] == c && !(end + 1 < size && text[end + 1] == c)) {
          ++end;
          break;
        }
        end += text[end] == c ? 2 : 1;
      }
    } else if (c == u'-' && i + 1 < size && text[i + 1] == u'-') {
      while (end < size && text[end] != u'\r' && text[end] != u'\n') ++end;
      append(QStringView(text).mid(i, end - i));
      // One \n replaces whatever line break was there, \r\n included. It is also written when the
      // text ends in the comment, which is why the callers trim the result once more.
      result += u'\n';
      i = end;
      // The line break stands for the blanks that follow it.
      while (i < size && (text[i].isSpace() || text[i].unicode() < 32)) ++i;
      continue;
    } else if (c == u'/' && i + 1 < size && text[i + 1] == u'*') {
      const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
      end = close < 0 ? size : close + 2;
    }
    append(QStringView(text).mid(i, end - i));
    i = end;
  }
  return result;
}

// The formatter works on a copy, so when it reports failure the untouched text can still be
// returned.
QString FormatOrKeep(const QString& text, TObject* context) {
  QString formatted = text;
  if (!FormatSQLText(formatted, context)) return text;
  return formatted.trimmed();
}

}  // namespace

QString DB2ViewSelectText(const QString& body) {
  // The query is what follows the view's AS: a full-select may open with WITH (common table
  // expressions) or VALUES as well as with SELECT.
  const int start = FindViewQueryStart(body);
  // When no query start is found the whole body is used, so the text is not lost.
  QString text = CollapseBlanks(start >= 0 ? body.mid(start) : body);
  // The earliest of the trailing view clauses is cut with what follows it.
  int cut = -1;
  for (const QString& sequence :
       {QStringLiteral("WITH CHECK OPTION"), QStringLiteral("WITH LOCAL CHECK OPTION"),
        QStringLiteral("WITH CASCADED CHECK OPTION"), QStringLiteral("WITH ROW MOVEMENT"),
        QStringLiteral("WITH NO ROW MOVEMENT")}) {
    const TTokenSpan span = FindTokenSequence(text, sequence);
    // In "SELECT a FROM t WITH CHECK OPTION WITH NO ROW MOVEMENT" the sequences are found at 16
    // and 34. The smaller position wins, whatever the order of the list, and 16 characters remain,
    // which the final trim shortens to "SELECT a FROM t".
    if (span.Found() && (cut < 0 || span.Start < cut)) cut = span.Start;
  }
  if (cut >= 0) text = text.left(cut);
  return text.trimmed();
}

void TDB2View::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2Field::ClassRef());
  classes.Add(TDB2Trigger::ClassRef());
}

TDB2View::TDB2View(TVGObject* parent) : TMetaView(parent), FViewOptions(MakeOwned<TDB2ViewOptions>(this)) {}

void TDB2View::Assign(TObject* source) {
  TMetaView::Assign(source);
  if (auto* other = dynamic_cast<TDB2View*>(source); other && other != this)
    FViewOptions->Assign(other->FViewOptions.get());
}

void TDB2View::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  FViewOptions->LoadFromQuery(query, flags);
  // This comes after the base load, so the bare query replaces any text set there. The check
  // option cut from the body is held by FViewOptions, read from its own column.
  SetQueryText(FormatOrKeep(DB2ViewSelectText(Body(query)), this));
}

void TDB2View::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 1 || purpose == 3)
    text = QStringLiteral("TABLE");
  else
    TMetaView::GetTypeKeyword(purpose, text);
}

void TDB2View::GetCheckOptionClause(QString& text) {
  const int option = FViewOptions->GetCheckOption();
  text = option == 2   ? QStringLiteral("WITH LOCAL CHECK OPTION")
         : option == 3 ? QStringLiteral("WITH CASCADED CHECK OPTION")
                       : QString();
}

// ---------------------------------------------------------------------------------------------------
// TDB2MQTable

void TDB2MQTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2Field::ClassRef());
}

TDB2MQTable::TDB2MQTable(TVGObject* parent)
    : TMetaView(parent),
      FStorage(MakeOwned<TDB2Storage>(this)),
      FStatistic(MakeOwned<TDB2Statistic>(this)),
      FOptions(MakeOwned<TDB2TableOptions>(this)),
      FViewOptions(MakeOwned<TDB2ViewOptions>(this)) {}

void TDB2MQTable::Assign(TObject* source) {
  TMetaView::Assign(source);
  auto* other = dynamic_cast<TDB2MQTable*>(source);
  if (!other || other == this) return;
  // As in TDB2Table::Assign, the two option setters record a difference from the target, while the
  // plain fields are copied without a record.
  FQueryOptimization = other->FQueryOptimization;
  FStorage->DataTableSpace = other->FStorage->DataTableSpace;
  FOptions->SetDataCapture(other->FOptions->GetDataCapture());
  FOptions->RowCompression = other->FOptions->RowCompression;
  FOptions->SetRestrictOnDrop(other->FOptions->GetRestrictOnDrop());
  FOptions->NotLoggedInitially = other->FOptions->NotLoggedInitially;
  FStatistic->ConstChecked = other->FStatistic->ConstChecked;
}

void TDB2MQTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  FStatistic->LoadFromQuery(query, flags);
  FStorage->LoadFromQuery(query, flags);
  FOptions->LoadFromQuery(query, flags);
  FViewOptions->LoadFromQuery(query, flags);
  const QString body = Body(query);
  // The phrase is 25 characters long, so a shorter body cannot contain it. In that case, a missing
  // body included, the flag keeps the value it had.
  if (body.size() > 24) FQueryOptimization = body.toUpper().contains(u"ENABLE QUERY OPTIMIZATION");
  // The numbers index the maintainers table in GetDefinition: a property string that starts with Y
  // gives USER, another one SYSTEM. With fewer than five characters in ConstChecked the earlier
  // value stays.
  if (FStatistic->ConstChecked.size() > 4) FMaintainedBy = FOptions->Property.startsWith(u'Y') ? 2 : 1;
  // The full-select is the bracketed text after AS.
  QString text = CollapseBlanks(body);
  TMetaDatabase* database = GetDatabase();
  // The keyword position counts from 1, with values above 0 meaning found, hence the "as - 1".
  // Cutting the text there keeps a bracketed column list before AS from being taken for the query.
  const int as = FindSQLKeyword(text.toUpper(), QStringLiteral("AS"), database, true);
  if (as > 0) text = text.mid(as - 1);
  const int open = int(text.indexOf(u'('));
  const int close = FindClosingBracket(text, u'(', u')', database);
  // Here open counts from 0 and close from 1. In "AS (SELECT 1)" they are 3 and 13, so 13 - 3 - 2
  // = 8 characters are taken from position 4: "SELECT 1". If the brackets do not match up, the
  // text is kept from AS on.
  if (open >= 0 && close > open + 1) text = text.mid(open + 1, close - open - 2);
  SetQueryText(FormatOrKeep(text.trimmed(), this));
}

void TDB2MQTable::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE TABLE %1").arg(GetDisplayName(1));
  TMetaObjectList* fields = GetFields();
  // The columns are listed by name only, since their types follow from the query. With no columns
  // loaded the list is left out, brackets included.
  if (fields && fields->GetCount() > 0) {
    QStringList names;
    for (int i = 0; i < fields->GetCount(); ++i) names << fields->GetItem(i)->GetDisplayName(0);
    text += QStringLiteral("\r\n(\r\n    %1\r\n)").arg(names.join(QStringLiteral(",\r\n    ")));
  }
  QString query;
  GetQueryText(query);
  text += QStringLiteral("\r\nAS\r\n(\r\n%1\r\n)").arg(query);
  // Refresh is the position in "DIO", so 2 stands for I. The other codes, 0 included, are written
  // as DEFERRED.
  text += QStringLiteral("\r\nDATA INITIALLY DEFERRED\r\n  REFRESH %1")
              .arg(FOptions->Refresh == 2 ? u"IMMEDIATE" : u"DEFERRED");
  QString options;
  if (FQueryOptimization) Join(options, QStringLiteral("ENABLE QUERY OPTIMIZATION"), kIndent);
  static const char* const maintainers[] = {"", "SYSTEM", "USER", "FEDERATED_TOOL"};
  if (FMaintainedBy >= 1 && FMaintainedBy <= 3)
    Join(options, QStringLiteral("MAINTAINED BY ") + QLatin1String(maintainers[FMaintainedBy]), kIndent);
  Join(options, DB2StorageClauses(FStorage.get(), FOptions.get(), IsServerVersion(9, 0, 0, 0)), kIndent);
  // The options are gathered first and added in one go, so that an empty set leaves no dangling
  // line break and indent.
  if (!options.isEmpty()) text += kIndent + options;
  text += StatementTerminatorOf(this);
}

void TDB2MQTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaView::GetAlterPropertyScript(item, text);
  Join(text, FOptions->GetAlterStatement(item), QStringLiteral("\r\n\r\n"));
}

// ---------------------------------------------------------------------------------------------------
// TDB2DataContainerImp

void TDB2DataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                          QString& text) {
  // The offset is not skipped by the server: offset 20 with 10 rows fetches the first 30, and the
  // wanted page is the last 10 of them. The caller has to pass over the rows before it.
  text = QStringLiteral("SELECT * FROM %1 FETCH FIRST %2 ROWS ONLY").arg(table).arg(offset + rowCount);
}

TOrderString TDB2DataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                          const TMetaField* field) {
  // Character values are sorted by their bytes, so the order does not hang on the database's
  // collation. A VARCHAR column C gives VARBINARY(C), a CHAR one VARBINARY(RTRIM(C)); a graphic
  // type is turned into VARCHAR before the outer cast. Large objects, other types and a null field
  // leave the column as it is.
  QString key = quotedColumn;
  // The data type is made on first use, hence the cast; reading it changes nothing.
  auto* type = field ? dynamic_cast<TDB2DataType*>(const_cast<TMetaField*>(field)->GetDataType()) : nullptr;
  if (type && type->IsCharacterType() && !type->IsLargeObjectType()) {
    // A fixed-length value is compared without its padding blanks (a tab sorts below a blank, so
    // the padded bytes would put 'ab<tab>' before 'ab'); FOR BIT DATA keeps every byte.
    if (type->NameIsOneOf({"CHAR", "CHARACTER", "GRAPHIC", "NCHAR"}) && !type->GetBitData())
      key = QStringLiteral("RTRIM(%1)").arg(key);
    if (type->GetTypeState().Graphic) key = QStringLiteral("VARCHAR(%1)").arg(key);
    key = QStringLiteral("VARBINARY(%1)").arg(key);
  }
  const TVGVersion* version = GetServerVersion();
  // DB2 sorts nulls last in ascending order, and both forms put them first. Before 11.1 a CASE
  // does it, with 0 for a null and 1 for a value, tested on the column itself and not on the
  // converted key. A version that is unknown or 0 takes the NULLS FIRST form.
  if (version && version->GetValue() != 0 && !version->IsAtLeast(11, 1, 0, 0))
    return MakeOrderString(
        QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %2 ASC").arg(quotedColumn, key), odNone);
  return MakeOrderString(key + QStringLiteral(" ASC NULLS FIRST"), odNone);
}

// ---------------------------------------------------------------------------------------------------
// Privileges: tables, views and materialized query tables take those of TABAUTH.

void TDB2Table::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2TablePrivileges();
}

void TDB2View::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2TablePrivileges();
}

void TDB2MQTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2TablePrivileges();
}
