/*
 * Loads the indexes, foreign keys and triggers of DB2 tables from catalog rows and writes the
 * statements that differ from the common ones. Each LoadFromQuery runs the framework's load, then
 * reads the DB2 columns through the small helpers below; for indexes and triggers, and for the
 * rules of a foreign key, that second part needs bit 1 of the flags. A trigger is taken apart from
 * its CREATE TRIGGER text into events, correlation names and action, and GetDefinition puts the
 * same pieces together again. The order of steps matters in both the index and the trigger load,
 * as later reads depend on fields set earlier.
 */
#include "DB2Common.h"
#include "DB2Objects.h"
#include "MetaDatabase.h"
#include "MetaSQLText.h"

#include <QRegularExpression>

namespace {

// A missing catalog column reads as empty.
QString Text(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? query->GetString(name).trimmed() : QString();
}

bool Is(TEngQuery* query, const QString& name, const char* value) {
  return Text(query, name) == QLatin1String(value);
}

int Number(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? DB2RowInteger(query, name) : 0;
}

QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The entry of the table for a 1-based code; empty for 0 or out of range.
QString Entry(std::initializer_list<const char*> texts, int code) {
  if (code < 1 || code > int(texts.size())) return {};
  return QString::fromLatin1(texts.begin()[code - 1]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Index

void TDB2Index::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2IndexPart::ClassRef());
  classes.Add(TMetaIncludedIndexColumn::ClassRef());
}

// The position in the table is the type code, so the order of the entries must match the ranges
// tested by IsRegular (0) and IsXmlIndex (4 to 7). "xrgn " is trimmed, matches entry 5 and counts
// as an XML index.
int TDB2Index::IndexTypeFromText(const QString& text) {
  static const char* const types[] = {"REG", "CLUS", "DIM", "BLOK", "XPTH", "XRGN", "XVIL", "XVIP"};
  const QString trimmed = text.trimmed();
  for (int i = 0; i < 8; ++i)
    if (trimmed.compare(QLatin1String(types[i]), Qt::CaseInsensitive) == 0) return i;
  return 0;
}

QString TDB2Index::GetDisplayName(int mode) {
  if (IsConstraint() || FIndexSchema.isEmpty()) return TMetaIndex::GetDisplayName(0);
  (void)mode;
  return Quoted(this, FIndexSchema) + u'.' + Quoted(this, GetName());
}

void TDB2Index::GetInlineDefinition(QString& text) {
  // A system-made XML index gets an empty definition, so callers must be ready for empty text.
  if (IsSystem() && IsXmlIndex()) {
    text.clear();
    return;
  }
  TMetaIndex::GetInlineDefinition(text);
}

void TDB2Index::GetRenameScript(QString& text) {
  // The index is named as the server knows it: by its name before the rename.
  QString original;
  // GetName already holds the new name here, so the old one has to be asked for separately.
  GetOriginalName(original);
  if (!IsConstraint() && !FIndexSchema.isEmpty())
    text = QStringLiteral("RENAME INDEX %1.%2\r\n  TO %3")
               .arg(Quoted(this, FIndexSchema), Quoted(this, original), Quoted(this, GetName()));
  else
    text = QStringLiteral("RENAME INDEX %1\r\n  TO %2").arg(Quoted(this, original), Quoted(this, GetName()));
  // The terminator is added just when the text does not already end with it, so it is not doubled.
  const QString terminator = StatementTerminatorOf(this);
  if (!text.endsWith(terminator)) text += terminator;
}

void TDB2Index::LoadFromQuery(TEngQuery* query, int flags) {
  // The type and the system flag are set ahead of the base load because the UNIQUERULE readers
  // below test both; read later, they would leave those readers judging by the values of an
  // earlier load.
  FIndexType = IndexTypeFromText(Text(query, QStringLiteral("INDEXTYPE")));
  SetSystem(Is(query, QStringLiteral("SYSTEM_REQUIRED"), "1"));
  TMetaIndex::LoadFromQuery(query, flags);
  // Without bit 1 the remaining fields keep the values they had.
  if ((flags & 1) == 0) return;
  FIndexSchema = Text(query, QStringLiteral("INDSCHEMA"));
  FReverseScans = Is(query, QStringLiteral("REVERSE_SCANS"), "Y");
  FPercentFree = Number(query, QStringLiteral("PCTFREE"));
  FMinPercentUsed = Number(query, QStringLiteral("MINPCTUSED"));
  // The text is kept beside the number because a missing or empty column and a real 0 both give
  // the number 0.
  FMinPercentUsedText = Text(query, QStringLiteral("MINPCTUSED"));
}

bool TDB2Index::ReadIsPrimaryFromQuery(TEngQuery* query) {
  return Is(query, QStringLiteral("UNIQUERULE"), "P");
}

bool TDB2Index::ReadIsUniqueConstraintFromQuery(TEngQuery* query) {
  // Rule U splits on two more facts: with SYSTEM_REQUIRED 1 and type REG it is a unique
  // constraint, while the same row with type CLUS, or with SYSTEM_REQUIRED 0, is a unique index.
  return Is(query, QStringLiteral("UNIQUERULE"), "U") && IsSystem() && IsRegular();
}

bool TDB2Index::ReadIsUniqueFromQuery(TEngQuery* query) {
  // The exact complement of the constraint test for rule U, so one index cannot be both. A primary
  // key, rule P, answers false to both.
  return Is(query, QStringLiteral("UNIQUERULE"), "U") && !(IsSystem() && IsRegular());
}

void TDB2IndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  SetSortOrder(Is(query, QStringLiteral("COLUMN_ORDER"), "D") ? soDescending : soAscending);
}

// ---------------------------------------------------------------------------------------------------
// TDB2ForeignKey

QList<quint8> TDB2ForeignKey::GetSupportedRules(int kind) {
  if (kind == rkUpdate) return {frNoAction, frRestrict};
  return {frNoAction, frRestrict, frCascade, frSetNull};
}

void TDB2ForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  const QString schema = Text(query, QStringLiteral("REFTABSCHEMA"));
  const QString table = Text(query, QStringLiteral("REFTABNAME"));
  // The name keeps its schema, so that a later look-up by name cannot land on a table of the same
  // name in another schema.
  SetReferencedTableName(schema.isEmpty() ? table : schema + u'.' + table);
  TMetaObject* referenced = nullptr;
  if (TMetaDatabase* database = GetDatabase()) {
    // The table look-up takes the names as the catalog gives them, while the look-up by name
    // further down gets them quoted.
    referenced = database->FindSchemaTable(schema, table);
    if (!referenced) {
      // A nickname is a table of the nicknames list; it counts when no table has the name.
      TMetaObject* found =
          database->FindObjectByName(database->QuoteIdentifier(table), database->QuoteIdentifier(schema));
      // An object of another kind that happens to have the name is not accepted as the referenced
      // table.
      if (dynamic_cast<TDB2Nickname*>(found)) referenced = found;
    }
  }
  // When nothing was found, the link is left as it was and the key still carries the referenced
  // name set above.
  if (referenced && GetForeignTable() != referenced) SetForeignTable(referenced);
  if ((flags & 1) == 0) return;
  const QString deleteRule = Text(query, QStringLiteral("DELACT"));
  // A code other than C, N or R, an empty one included, reads as NO ACTION.
  SetDeleteRule(deleteRule == u"C"   ? frCascade
                : deleteRule == u"N" ? frSetNull
                : deleteRule == u"R" ? frRestrict
                                     : frNoAction);
  // Unlike the delete rule, an unknown or missing code here leaves the update rule unchanged.
  const QString updateRule = Text(query, QStringLiteral("UPDACT"));
  if (updateRule == u"A")
    SetUpdateRule(frNoAction);
  else if (updateRule == u"R")
    SetUpdateRule(frRestrict);
}

void TDB2ForeignKey::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 3)
    text = QStringLiteral("CONSTRAINT");
  else
    TMetaForeignKey::GetTypeKeyword(purpose, text);
}

void TDB2ForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(Text(query, QStringLiteral("REFFIELDNAME")));
}

// ---------------------------------------------------------------------------------------------------
// TDB2Trigger

TDB2Trigger::TDB2Trigger(TVGObject* parent) : TMetaTrigger(parent) {
  // Events are a bit set with one bit per event constant. The BEFORE timing and the ROW
  // granularity come from the field initialisers.
  SetEvents(TTriggerEvents(1u << teInsert));
}

int TDB2Trigger::GetEvent() const {
  if (HasEvent(teInsert)) return teInsert;
  if (HasEvent(teUpdate)) return teUpdate;
  return teDelete;
}

void TDB2Trigger::SetEvent(int event) {
  // Replaces the whole set, so the other events of a multi-event trigger are dropped;
  // UpdateColumns is not touched.
  SetEvents(TTriggerEvents(1u << event));
}

QString TDB2Trigger::TimingKeyword(int timing) {
  return Entry({"AFTER", "BEFORE", "INSTEAD OF"}, timing);
}

QString TDB2Trigger::TimingCaption(int timing) {
  return Entry({"After", "Before", "Instead of"}, timing);
}

QString TDB2Trigger::GranularityKeyword(int granularity) {
  return Entry({"STATEMENT", "ROW"}, granularity);
}

QString TDB2Trigger::GranularityCaption(int granularity) {
  return Entry({"For each statement", "For each row"}, granularity);
}

QString TDB2Trigger::EventKeyword(int event) {
  // Event constants count from 0 and Entry from 1, hence the shift: event 0 gives INSERT, 2 gives
  // DELETE, 3 gives an empty text.
  return Entry({"INSERT", "UPDATE", "DELETE"}, event + 1);
}

bool TDB2Trigger::ParseEvents(const QString& text) {
  // Captures what stands between the timing word and the next ON. "CREATE TRIGGER S.T AFTER INSERT
  // OR UPDATE OF A, B ON S.X" gives "INSERT OR UPDATE OF A, B", which splits into INSERT and
  // UPDATE OF A, B, the latter yielding columns A and B.
  static const QRegularExpression header(
      QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?TRIGGER\\s+.+?\\s(?:NO\\s+CASCADE\\s+)?"
                     "(?:BEFORE|AFTER|INSTEAD\\s+OF)\\s+(.+?)\\s+ON\\s"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression orWord(QStringLiteral("\\s+OR\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression updateOf(
      QStringLiteral("^UPDATE(?:\\s+OF\\s+(.+))?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = header.match(text);
  if (!match.hasMatch()) return false;
  // Events and columns are gathered in locals and stored at the end, so that an unknown part can
  // return false with the trigger unchanged.
  TTriggerEvents events = 0;
  QStringList columns;
  for (const QString& part : match.captured(1).split(orWord)) {
    const QString event = part.trimmed();
    if (event.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0) {
      events |= 1u << teInsert;
    } else if (event.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0) {
      events |= 1u << teDelete;
    } else if (const QRegularExpressionMatch update = updateOf.match(event); update.hasMatch()) {
      events |= 1u << teUpdate;
      // For a plain UPDATE the capture is empty and adds no column, which stands for an update of
      // any column.
      for (const QString& column : update.captured(1).split(u',', Qt::SkipEmptyParts))
        columns << column.simplified();
    } else {
      return false;
    }
  }
  SetEvents(events);
  UpdateColumns = columns;
  return true;
}

QString TDB2Trigger::GetEventClause() const {
  QStringList events;
  if (HasEvent(teInsert)) events << QStringLiteral("INSERT");
  if (HasEvent(teUpdate))
    events << (UpdateColumns.isEmpty()
                   ? QStringLiteral("UPDATE")
                   : QStringLiteral("UPDATE OF ") + UpdateColumns.join(QStringLiteral(", ")));
  if (HasEvent(teDelete)) events << QStringLiteral("DELETE");
  return events.join(QStringLiteral(" OR "));
}

void TDB2Trigger::ParseCorrelationNames(const QString& text) {
  NewRowName.clear();
  OldRowName.clear();
  NewTableName.clear();
  OldTableName.clear();
  // The names were cleared first, so a text without the clause leaves all four empty rather than
  // keeping those of an earlier text.
  if (!FindTokenSequence(text, QStringLiteral("REFERENCING")).Found()) return;
  // The name after "<word> AS", else after "<word>"; the AS form is tried first so that the AS is
  // not taken for the name.
  const auto nameAfter = [&text](const QString& word) {
    TTokenSpan span = FindTokenSequence(text, word + QStringLiteral(" AS"));
    if (!span.Found()) span = FindTokenSequence(text, word);
    return span.Found() ? ExtractToken(text, span.End + 1) : QString();
  };
  NewRowName = nameAfter(QStringLiteral("NEW"));
  OldRowName = nameAfter(QStringLiteral("OLD"));
  NewTableName = nameAfter(QStringLiteral("NEW_TABLE"));
  OldTableName = nameAfter(QStringLiteral("OLD_TABLE"));
}

QString TDB2Trigger::ExtractAction(const QString& text) {
  TMetaDatabase* database = GetDatabase();
  const QString upper = text.toUpper();
  int start = FindSQLKeyword(upper, QStringLiteral("DB2SQL"), database, true);
  if (start > 0) {
    // Positions are 1-based. With DB2SQL found at 50, start becomes 56, the character after the
    // word, and mid(55) below begins exactly there.
    start += 6;
  } else {
    // Without DB2SQL the action follows the granularity word, so FGranularity must be set before
    // this call; any value but 1 looks for ROW.
    const QString keyword = FGranularity == 1 ? QStringLiteral("STATEMENT") : QStringLiteral("ROW");
    start = FindSQLKeyword(upper, keyword, database, true);
    // With neither word found, the whole text counts as the action.
    if (start <= 0) return text.trimmed();
    start += int(keyword.size());
  }
  QString action = text.mid(start - 1);
  // Blanks are stripped at the front alone; the end of the action stays as written.
  qsizetype blanks = 0;
  while (blanks < action.size() && action.at(blanks).isSpace()) ++blanks;
  return action.mid(blanks);
}

void TDB2Trigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TDB2Trigger*>(source);
  // A source of another class, or the trigger itself, gets no further than the base copy.
  if (!other || other == this) return;
  FTiming = other->FTiming;
  FGranularity = other->FGranularity;
  UpdateColumns = other->UpdateColumns;
  QString body;
  other->GetBody(body);
  SetBody(body);
}

QString TDB2Trigger::GetDisplayName(int mode) {
  // Mode 0 is the bare name. Other modes put the schema in front: the loaded one if known, else
  // the display name of the namespace, else none.
  if (mode == 0) return TMetaTrigger::GetDisplayName(0);
  QString schema;
  if (!FTriggerSchema.isEmpty())
    schema = Quoted(this, FTriggerSchema);
  else if (TMetaObject* nameSpace = GetNameSpace())
    schema = nameSpace->GetDisplayName(0);
  const QString name = TMetaTrigger::GetDisplayName(0);
  return schema.isEmpty() ? name : schema + u'.' + name;
}

void TDB2Trigger::GetDefinition(QString& text) {
  TMetaObject* owner = GetParentObject();
  text = QStringLiteral("CREATE TRIGGER %1").arg(GetDisplayName(1));
  text += QStringLiteral("\r\n  ") + TimingKeyword(FTiming) + u' ' + GetEventClause() + u' ' +
          QStringLiteral("ON %1").arg(owner ? owner->GetDisplayName(1) : QString());
  // Old values exist for an update or delete, new ones for an insert or update.
  const bool hasOld = HasEvent(teUpdate) || HasEvent(teDelete);
  const bool hasNew = HasEvent(teInsert) || HasEvent(teUpdate);
  QStringList items;
  if (!OldRowName.isEmpty() && hasOld) items << QStringLiteral("OLD AS ") + OldRowName;
  if (!NewRowName.isEmpty() && hasNew) items << QStringLiteral("NEW AS ") + NewRowName;
  // DB2 allows no transition tables in a BEFORE trigger, so for timing 2 the OLD_TABLE and
  // NEW_TABLE names are left out even when they are set.
  const bool before = FTiming == 2;
  if (!OldTableName.isEmpty() && hasOld && !before) items << QStringLiteral("OLD_TABLE AS ") + OldTableName;
  if (!NewTableName.isEmpty() && hasNew && !before) items << QStringLiteral("NEW_TABLE AS ") + NewTableName;
  if (!items.isEmpty())
    text += QStringLiteral("\r\n  REFERENCING\r\n    ") + items.join(QStringLiteral("\r\n    "));
  text += QStringLiteral("\r\n  FOR EACH %1").arg(GranularityKeyword(FGranularity));
  // A text written without this clause can still be read back, since ExtractAction then falls back
  // on the granularity keyword.
  if (!IsServerVersion(9, 0, 0, 0)) text += QStringLiteral("\r\n  MODE DB2SQL");
  QString body;
  GetBody(body);
  // A trigger without a body gets an empty atomic block, because the statement needs an action to
  // be complete.
  text += QStringLiteral("\r\n") + (body.isEmpty() ? QStringLiteral("BEGIN ATOMIC\r\nEND") : body);
  text += StatementTerminatorOf(this);
}

void TDB2Trigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  const QString text =
      query->FieldExists(QStringLiteral("BODY")) ? query->GetString(QStringLiteral("BODY")) : QString();
  // The text holds the whole event clause (several events, TRIGEVENT "M"; UPDATE OF columns);
  // the letter answers for a text without one.
  UpdateColumns.clear();
  const QString event = Text(query, QStringLiteral("TRIGEVENT"));
  // ParseEvents changes nothing when it fails, which is why the old columns had to be cleared
  // beforehand. If the letter is not I, U or D either, the events stay as they were.
  if (!ParseEvents(text)) {
    if (event == u"I")
      SetEvent(teInsert);
    else if (event == u"U")
      SetEvent(teUpdate);
    else if (event == u"D")
      SetEvent(teDelete);
  }
  FTiming = CodeIndex(Text(query, QStringLiteral("TRIGTYPE")), QStringLiteral("ABI"));
  FTriggerSchema = Text(query, QStringLiteral("TRIGSCHEMA"));
  FGranularity = CodeIndex(Text(query, QStringLiteral("GRANULARITY")), QStringLiteral("SR"));
  FValidity = CodeIndex(Text(query, QStringLiteral("VALID")), QStringLiteral("YX"));
  FCreateTime = Text(query, QStringLiteral("CREATE_TIME"));
  FFunctionPath = Text(query, QStringLiteral("FUNC_PATH"));
  FQualifier = Text(query, QStringLiteral("QUALIFIER"));
  ParseCorrelationNames(text);
  // Has to come after FGranularity is read, since ExtractAction chooses its fallback keyword by
  // it.
  SetBody(ExtractAction(text));
}

void TDB2Trigger::GetNewRowAlias(QString& text) {
  // Without a declared correlation name the plain word NEW serves as the alias, so the result is
  // not empty.
  text = NewRowName.isEmpty() ? QStringLiteral("NEW") : NewRowName;
}

void TDB2Trigger::GetOldRowAlias(QString& text) {
  text = OldRowName.isEmpty() ? QStringLiteral("OLD") : OldRowName;
}
