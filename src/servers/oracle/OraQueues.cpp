/*
 * Reads queues and queue tables from dictionary rows and turns their state into PL/SQL blocks that
 * create, alter or drop them. LoadFromQuery fills the values through the small Row helpers, which
 * turn a missing column, a NULL or odd text into a plain default. StoreOriginalState then copies
 * values and comment into the kept state, and GetAlterPropertyScript writes just what differs from
 * that copy, so it has to run after a load and before edits. The create and alter scripts gather
 * optional named parameters in a list, and CloseBlock joins them to an open call.
 */
#include "OraQueues.h"

#include "MetaDatabase.h"
#include "ModifyList.h"
#include "uException.h"

namespace {

// The text inside a string literal: quotes doubled.
QString Escaped(QString value) {
  // A name such as O'NEIL becomes O''NEIL; a single quote left as it is would end the literal
  // early and break the block.
  return value.replace(u'\'', QStringLiteral("''"));
}

// A column the query does not have reads the same as a NULL one, as an empty text, so queries for
// different server versions can leave columns out.
QString RowValue(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  return query->FieldExists(name) && !query->FieldIsNullByName(name) ? query->GetString(name).trimmed()
                                                                     : QString();
}

// A whole number of the row; 0 for NULL or a text that is none.
qint32 RowInt(TEngQuery* query, const char* column) {
  bool ok = false;
  // The text has to be a whole number that fits 32 bits: "12" gives 12, while "1.5", an empty text
  // and 3000000000 fail the conversion and give 0.
  const qint32 value = RowValue(query, column).toInt(&ok);
  return ok ? value : 0;
}

bool RowYes(TEngQuery* query, const char* column) {
  return RowValue(query, column) == QLatin1String("YES");
}

// False marks an index outside the list, and the name is cleared so that no earlier text stays in
// it. True with an empty name is a valid entry, as index 0 of the compatibility names shows.
bool NameOf(std::initializer_list<const char*> names, int index, QString& name) {
  if (index < 0 || index >= int(names.size())) {
    name.clear();
    return false;
  }
  // An initializer_list has no index operator, so the element is reached through its begin
  // pointer; the range test above must come first.
  name = QLatin1String(names.begin()[index]);
  return true;
}

// An object that is not attached to a database has no quoting rules to ask for, so the name is
// then used as given.
QString QuotedQualified(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteQualifiedName(name) : name;
}

// The parameters joined, then the end of the call, the block and its "/" line.
QString CloseBlock(const QString& head, const QStringList& parameters) {
  // The head must end inside the open call, without a comma: the join puts one before each
  // parameter. With "max_retries => 5" the head is followed by a comma, a new line and that text;
  // with no parameters the call closes right after the head.
  QStringList all{head};
  for (const QString& parameter : parameters)
    if (!parameter.isEmpty()) all << parameter;
  return all.join(QStringLiteral(",\r\n    ")) + QStringLiteral("\r\n  );\r\nEND;\r\n/");
}

QString Comment(const QString& comment) {
  // The result is a whole named parameter, ready for the lists that go to CloseBlock.
  return QStringLiteral("comment => '%1'").arg(Escaped(comment));
}

}  // namespace

bool OraQueueTypeName(int index, QString& name) {
  return NameOf({"NORMAL_QUEUE", "EXCEPTION_QUEUE"}, index, name);
}

bool OraQueueTableMsgGroupingName(int index, QString& name) {
  return NameOf({"NONE", "TRANSACTIONAL"}, index, name);
}

// Index 0 is a real entry with a blank name, meaning that no compatibility was chosen;
// GetDefinition then leaves the parameter out.
bool OraQueueTableCompatibleName(int index, QString& name) {
  return NameOf({"", "8.0", "8.1", "10.0"}, index, name);
}

// ---------------------------------------------------------------------------------------------------
// Queues

void TOraQueueProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // The table name is kept as the server gives it.
  Values.QueueTableName = query->FieldExists(QStringLiteral("QUEUE_QUEUE_TABLE"))
                              ? query->GetString(QStringLiteral("QUEUE_QUEUE_TABLE"))
                              : QString();
  // The names are in upper case, so the column is raised to match them. An unknown kind falls back
  // to a normal queue, and the lower bound of 0 keeps a negative index out of the value.
  Values.QueueType = std::max(
      0, GetEnumIndexDef(OraQueueTypeName, RowValue(query, "QUEUE_QUEUE_TYPE").toUpper(), oqtNormal));
  Values.MaxRetries = RowInt(query, "QUEUE_MAX_RETRIES");
  Values.RetryDelay = RowInt(query, "QUEUE_RETRY_DELAY");
  const QString retention = RowValue(query, "QUEUE_RETENTION");
  // The column holds either a number of seconds or the word FOREVER. RowInt would read the word as
  // 0, the same as no retention, so it is caught first and kept as -1, which the scripts write as
  // INFINITE.
  Values.RetentionTime = retention.compare(QLatin1String("FOREVER"), Qt::CaseInsensitive) == 0
                             ? -1
                             : RowInt(query, "QUEUE_RETENTION");
  Values.QueueId = RowInt(query, "QUEUE_QID");
  Values.EnqueueEnabled = RowYes(query, "QUEUE_ENQUEUE_ENABLED");
  Values.DequeueEnabled = RowYes(query, "QUEUE_DEQUEUE_ENABLED");
  Values.NetworkName = IsServerVersion(10, 0, 0, 0) ? RowValue(query, "NETWORK_NAME") : QString();
}

void TOraQueueProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  // A source of another class passes on just what the base class copies.
  if (auto* other = dynamic_cast<TOraQueueProperties*>(source); other && other != this)
    Values = other->Values;
}

TVGObjectClass TOraQueue::TClassMethods::GetOwnerClass() const {
  return TOraQueues::ClassRef();
}

TOraQueue::TOraQueue(TVGObject* parent) : TMetaObject(parent) {
  // The properties are made together with the queue because Values and the setters use them
  // without a null test.
  FProperties.reset(static_cast<TOraQueueProperties*>(TOraQueueProperties::ClassRef()->Create(this)));
}

TOraQueue::~TOraQueue() = default;

void TOraQueue::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FProperties->LoadFromQuery(query, flags);
}

// The kept state is not copied here, so a later alter block still compares the assigned values
// with this queue's own FKept.
void TOraQueue::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TOraQueue*>(source); other && other != this)
    FProperties->Assign(other->FProperties.get());
}

// Until this runs, FKept holds the zeros of a new TValues, and each nonzero counter would look
// like a change.
void TOraQueue::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  FKept = FProperties->Values;
  FKeptComment = GetComment();
}

// Builds the opening of a queue call up to its first parameters and leaves the parenthesis open
// for CloseBlock. The action completes the procedure name: "CREATE" gives CREATE_QUEUE.
QString TOraQueue::Head(const char* action) {
  // A queue table named without its schema is the queue's own schema's: the package would look
  // for it in the session user's schema otherwise.
  QString table = Values().QueueTableName;
  TMetaDatabase* database = GetDatabase();
  QString schema = GetOwner();
  if (schema.isEmpty()) GetSchemaName(schema);
  // One part means that the table has no schema: ORDERS_QT of a queue in HR becomes HR.ORDERS_QT,
  // quoted as the database needs, while HR.ORDERS_QT already has two parts and stays. Without a
  // known schema or a database the name is left alone.
  if (database && !schema.isEmpty() && !table.isEmpty() && database->SplitQualifiedName(table).size() == 1)
    table = database->QuoteIdentifier(schema) + u'.' + database->QuoteIdentifier(table);
  // The three texts are filled in by one arg call, so a percent sign followed by a digit inside a
  // name is not taken for a placeholder, as it could be with chained calls.
  return QStringLiteral(
             "BEGIN\r\n  SYS.DBMS_AQADM.%1_QUEUE (\r\n    queue_name => '%2',\r\n    queue_table => '%3'")
      .arg(QLatin1String(action), Escaped(QuotedQualified(this, GetDisplayName(1))),
           Escaped(QuotedQualified(this, table)));
}

void TOraQueue::GetDefinition(QString& text) {
  const TOraQueueProperties::TValues& v = Values();
  QStringList parameters;
  // The parameters use named notation, so any of them can be left out. A normal queue is what the
  // package creates by default, so the kind is written for an exception queue alone.
  if (v.QueueType == oqtException)
    parameters << QStringLiteral("queue_type => SYS.DBMS_AQADM.") +
                      GetEnumName(OraQueueTypeName, v.QueueType);
  if (v.MaxRetries != 0) parameters << QStringLiteral("max_retries => %1").arg(v.MaxRetries);
  if (v.RetryDelay != 0) parameters << QStringLiteral("retry_delay => %1").arg(v.RetryDelay);
  // -1 is the module's own mark and becomes the package constant, written without quotes; 86400
  // goes out as the plain number.
  if (v.RetentionTime != 0)
    parameters << QStringLiteral("retention_time => %1")
                      .arg(v.RetentionTime == -1 ? QStringLiteral("SYS.DBMS_AQADM.INFINITE")
                                                 : QString::number(v.RetentionTime));
  if (!GetComment().isEmpty()) parameters << Comment(GetComment());
  text = CloseBlock(Head("CREATE"), parameters);
}

// A null item, as GetAlterCommentScript passes, asks for the block without a particular change; an
// item of another kind gets an empty text.
void TOraQueue::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail != mdOraQueueCounters) return;
  const TOraQueueProperties::TValues& v = Values();
  QStringList parameters;
  // Each test is against the kept value and not against zero as in GetDefinition, so a counter can
  // be set back to 0. With retries going from 5 to 0 and the delay unchanged, the block carries
  // just max_retries => 0.
  if (v.MaxRetries != FKept.MaxRetries) parameters << QStringLiteral("max_retries => %1").arg(v.MaxRetries);
  if (v.RetryDelay != FKept.RetryDelay) parameters << QStringLiteral("retry_delay => %1").arg(v.RetryDelay);
  if (v.RetentionTime != FKept.RetentionTime)
    parameters << QStringLiteral("retention_time => %1")
                      .arg(v.RetentionTime == -1 ? QStringLiteral("SYS.DBMS_AQADM.INFINITE")
                                                 : QString::number(v.RetentionTime));
  if (GetComment().compare(FKeptComment, Qt::CaseInsensitive) != 0) parameters << Comment(GetComment());
  // One block covers every pending change of the counters and the comment.
  if (TModifyList* changes = GetModifyList()) changes->MarkDetailsHandled({mdOraQueueCounters, mdComment});
  // Values set back to what they were leave nothing to send: a call without them would be an
  // error on the server.
  if (!parameters.isEmpty()) text = CloseBlock(Head("ALTER"), parameters);
}

// The cascade flag is ignored, since a queue drop has nothing to pass it to. The call is written
// whole here because it takes the queue name alone.
void TOraQueue::GetDropScript(QString& text, bool) {
  text = QStringLiteral("BEGIN\r\n  SYS.DBMS_AQADM.DROP_QUEUE (\r\n    queue_name => '%1');\r\nEND;\r\n/")
             .arg(Escaped(QuotedQualified(this, GetDisplayName(1))));
}

// ---------------------------------------------------------------------------------------------------
// Queue tables

TVGObjectClass TOraQueueTable::TClassMethods::GetOwnerClass() const {
  return TOraQueueTables::ClassRef();
}

TOraQueueTable::TOraQueueTable(TVGObject* parent) : TMetaObject(parent) {
  // GetDefinition, Assign and LoadFromQuery use the storage without a null test, so it has to
  // exist from the start.
  FStorage.reset(static_cast<TOraStorageProperties*>(TOraStorageProperties::ClassRef()->Create(this)));
}

TOraQueueTable::~TOraQueueTable() = default;

void TOraQueueTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FStorage->LoadFromQuery(query, flags);
  // The base class and the storage get the flags and decide for themselves; the values below stay
  // untouched unless the full-reading bit is set.
  if ((flags & 1) == 0) return;
  const QString type = RowValue(query, "QTAB_TYPE");
  // For an object payload the type column says just OBJECT, and the real type name stands in its
  // own column. Any other text, such as RAW, is itself the payload type the create call expects.
  FValues.PayloadType = type.compare(QLatin1String("OBJECT"), Qt::CaseInsensitive) == 0
                            ? RowValue(query, "QTAB_OBJECT_TYPE")
                            : type;
  FValues.SortOrder = RowValue(query, "QTAB_SORT_ORDER");
  FValues.HasMultipleConsumers =
      RowValue(query, "QTAB_RECIPIENTS").compare(QLatin1String("MULTIPLE"), Qt::CaseInsensitive) == 0;
  // Unlike the kind of a queue, an unknown grouping has no fallback value here.
  FValues.MessageGrouping =
      GetEnumIndexAsserted(OraQueueTableMsgGroupingName, RowValue(query, "QTAB_MESSAGE_GROUPING").toUpper());
  FValues.PrimaryInstance = RowInt(query, "QTAB_PRIMARY_INSTANCE");
  FValues.SecondaryInstance = RowInt(query, "QTAB_SECONDARY_INSTANCE");
  const QString compatible = RowValue(query, "QTAB_COMPATIBLE");
  // The server gives a full version, while the create call takes a short name by index: "8.1.3"
  // gives 2, written later as '8.1'. Any other text, an empty one included, gives 3, which is
  // '10.0'.
  FValues.Compatible = compatible == QLatin1String("8.0.3")   ? 1
                       : compatible == QLatin1String("8.1.3") ? 2
                                                              : 3;
  FValues.IsSecure = RowYes(query, "QTAB_SECURE");
  FValues.OwnerInstance = RowInt(query, "QTAB_OWNER_INSTANCE");
}

void TOraQueueTable::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraQueueTable*>(source);
  // Base values are already copied at this point; a source of another class has no queue table
  // values or storage to add.
  if (!other || other == this) return;
  FValues = other->FValues;
  FStorage->Assign(other->FStorage.get());
}

void TOraQueueTable::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  // These copies are the baseline for GetAlterPropertyScript, which reads the two instances and
  // the comment from them.
  FKept = FValues;
  FKeptComment = GetComment();
}

void TOraQueueTable::GetDefinition(QString& text) {
  QStringList parameters;
  // The payload type is written even when empty, unlike the parameters after it, which appear just
  // when they differ from their defaults.
  parameters << QStringLiteral("queue_payload_type => '%1'").arg(Escaped(FValues.PayloadType));
  if (!FValues.SortOrder.isEmpty())
    parameters << QStringLiteral("sort_list => '%1'").arg(Escaped(FValues.SortOrder));
  if (FValues.HasMultipleConsumers) parameters << QStringLiteral("multiple_consumers => true");
  if (FValues.MessageGrouping == oqgTransactional)
    parameters << QStringLiteral("message_grouping => SYS.DBMS_AQADM.") +
                      GetEnumName(OraQueueTableMsgGroupingName, FValues.MessageGrouping);
  // Index 0 has a blank name, so a table without a chosen compatibility leaves the choice to the
  // server.
  const QString compatible = GetEnumName(OraQueueTableCompatibleName, FValues.Compatible);
  if (!compatible.isEmpty()) parameters << QStringLiteral("compatible => '%1'").arg(compatible);
  if (FValues.PrimaryInstance != 0)
    parameters << QStringLiteral("primary_instance => %1").arg(FValues.PrimaryInstance);
  if (FValues.SecondaryInstance != 0)
    parameters << QStringLiteral("secondary_instance => %1").arg(FValues.SecondaryInstance);
  if (FValues.IsSecure) parameters << QStringLiteral("secure => true");
  if (!GetComment().isEmpty()) parameters << Comment(GetComment());
  const QString storage = FStorage->GetClauses(nullptr, TOraStorageProperties::spAll);
  if (!storage.trimmed().isEmpty()) {
    QStringList lines;
    // The clauses may end their lines with LF or CRLF. Splitting at LF and cutting a trailing CR
    // brings both to the same form, which is then indented and joined with CRLF.
    for (const QString& line : storage.split(u'\n', Qt::SkipEmptyParts)) {
      QString clean = line;
      if (clean.endsWith(u'\r')) clean.chop(1);
      lines << QStringLiteral("      ") + clean;
    }
    parameters
        << QStringLiteral("storage_clause => '\r\n%1'").arg(Escaped(lines.join(QStringLiteral("\r\n"))));
  }
  text =
      CloseBlock(QStringLiteral("BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE_TABLE (\r\n    queue_table => '%1'")
                     .arg(Escaped(QuotedQualified(this, GetQualifiedName()))),
                 parameters);
}

// The two instances and the comment are what the package can alter on an existing queue table, so
// payload, sort order and the other values are not compared here.
void TOraQueueTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail != mdOraQueueTableInstances) return;
  QStringList parameters;
  if (FValues.PrimaryInstance != FKept.PrimaryInstance)
    parameters << QStringLiteral("primary_instance => %1").arg(FValues.PrimaryInstance);
  if (FValues.SecondaryInstance != FKept.SecondaryInstance)
    parameters << QStringLiteral("secondary_instance => %1").arg(FValues.SecondaryInstance);
  if (GetComment().compare(FKeptComment, Qt::CaseInsensitive) != 0) parameters << Comment(GetComment());
  // Both kinds of change are marked even when no parameter was gathered: values set back to their
  // kept state need no block of their own later.
  if (TModifyList* changes = GetModifyList())
    changes->MarkDetailsHandled({mdOraQueueTableInstances, mdComment});
  if (!parameters.isEmpty())
    text =
        CloseBlock(QStringLiteral("BEGIN\r\n  SYS.DBMS_AQADM.ALTER_QUEUE_TABLE (\r\n    queue_table => '%1'")
                       .arg(Escaped(QuotedQualified(this, GetQualifiedName()))),
                   parameters);
}

void TOraQueueTable::GetDropScript(QString& text, bool cascade) {
  // The flag becomes the PL/SQL literal for force. With false the server refuses the drop while
  // the table still has queues.
  text = QStringLiteral(
             "BEGIN\r\n  DBMS_AQADM.DROP_QUEUE_TABLE (\r\n    queue_table => '%1',\r\n    force => "
             "%2);\r\nEND;\r\n/")
             .arg(Escaped(QuotedQualified(this, GetDisplayName(1))),
                  cascade ? QStringLiteral("true") : QStringLiteral("false"));
}
