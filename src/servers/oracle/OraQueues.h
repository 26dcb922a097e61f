#pragma once
// Advanced queuing: queue tables hold the messages, each queue lives in one queue table. Neither is
// made with DDL: the server's queue administration package creates, alters and drops them, so
// every statement here is a PL/SQL block closed by a line "/" that the script runner sends whole.
//
//   queue->SetRetentionTime(-1);
//   queue->GetDefinition(text);
//   // BEGIN
//   //   SYS.DBMS_AQADM.CREATE_QUEUE (
//   //     queue_name => 'HR.ORDERS_Q',
//   //     queue_table => 'HR.ORDERS_QT',
//   //     retention_time => SYS.DBMS_AQADM.INFINITE
//   //   );
//   // END;
//   // /
//
// Names and comments go into the blocks as string literals with their quotes doubled.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraObjects.h"
#include "OraStorage.h"

// The kinds of queue, by index.
bool OraQueueTypeName(int index, QString& name);
// The message grouping of a queue table, by index.
bool OraQueueTableMsgGroupingName(int index, QString& name);
// The compatibility of a queue table, by index: none, "8.0", "8.1", "10.0".
bool OraQueueTableCompatibleName(int index, QString& name);

enum TOraQueueType : int { oqtNormal = 0, oqtException = 1 };
enum TOraQueueTableMsgGrouping : int { oqgNone = 0, oqgTransactional = 1 };

// The changes a save turns into the one alter block of a queue (counters) and a queue table
// (instances).
enum TOraQueueDetail : int { mdOraQueueCounters = 170, mdOraQueueTableInstances = 171 };

// The values of a queue.
class TOraQueueProperties : public TCustomObjectProperties {
  VG_OBJECT(TOraQueueProperties, TCustomObjectProperties)
 public:
  struct TValues {
    QString QueueTableName;
    int QueueType = oqtNormal;
    qint32 MaxRetries = 0;
    qint32 RetryDelay = 0;
    // Seconds; -1 keeps messages for ever.
    qint32 RetentionTime = 0;
    qint32 QueueId = 0;
    bool EnqueueEnabled = false;
    bool DequeueEnabled = false;
    QString NetworkName;
  };
  using TCustomObjectProperties::TCustomObjectProperties;
  TValues Values;
  // With the full-reading bit (1): the QUEUE_ columns, NETWORK_NAME from server version 10.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
};

class TOraQueue : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraQueueDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    int GetHelpTopicKind() const override { return 59; }
  };
  VG_OBJECT(TOraQueue, TMetaObject)
 public:
  explicit TOraQueue(TVGObject* parent = nullptr);
  ~TOraQueue() override;

  TOraQueueProperties* GetQueueProperties() const { return FProperties.get(); }
  const TOraQueueProperties::TValues& Values() const { return FProperties->Values; }
  const QString& GetQueueTableName() const { return Values().QueueTableName; }
  int GetQueueType() const { return Values().QueueType; }
  qint32 GetMaxRetries() const { return Values().MaxRetries; }
  qint32 GetRetryDelay() const { return Values().RetryDelay; }
  qint32 GetRetentionTime() const { return Values().RetentionTime; }
  qint32 GetQueueId() const { return Values().QueueId; }
  bool GetEnqueueEnabled() const { return Values().EnqueueEnabled; }
  bool GetDequeueEnabled() const { return Values().DequeueEnabled; }
  const QString& GetNetworkName() const { return Values().NetworkName; }
  // The table and the kind only matter for a new queue: no change is recorded.
  void SetQueueTableName(const QString& value) { FProperties->Values.QueueTableName = value; }
  void SetQueueType(int value) { FProperties->Values.QueueType = value; }
  // Each records change 170 when the value differs.
  void SetMaxRetries(qint32 value) { SetCounter(FProperties->Values.MaxRetries, value); }
  void SetRetryDelay(qint32 value) { SetCounter(FProperties->Values.RetryDelay, value); }
  void SetRetentionTime(qint32 value) { SetCounter(FProperties->Values.RetentionTime, value); }

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // The values and the comment as they are become the ones the alter block compares with.
  void StoreOriginalState() override;
  // The CREATE_QUEUE block.
  void GetDefinition(QString& text) override;
  // The ALTER_QUEUE block of every changed counter and the comment; one block covers all the
  // pending changes of the queue. Empty when nothing differs from the kept state.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetAlterCommentScript(QString& text) override { GetAlterPropertyScript(nullptr, text); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  // The DROP_QUEUE block.
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  bool UseTransaction() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("QUEUE"); }

 private:
  void SetCounter(qint32& slot, qint32 value) {
    if (slot == value) return;
    PropertyChanged(mdOraQueueCounters);
    slot = value;
  }
  QString Head(const char* action);

  TOwned<TOraQueueProperties> FProperties;
  TOraQueueProperties::TValues FKept;
  QString FKeptComment;
};

class TOraQueueTable : public TMetaObject, public IStorable {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraQueueTableDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    int GetHelpTopicKind() const override { return 60; }
  };
  VG_OBJECT(TOraQueueTable, TMetaObject)
 public:
  struct TValues {
    // "RAW" or an object type name.
    QString PayloadType;
    QString SortOrder;
    bool HasMultipleConsumers = false;
    int MessageGrouping = oqgNone;
    qint32 PrimaryInstance = 0;
    qint32 SecondaryInstance = 0;
    int Compatible = 0;
    bool IsSecure = false;
    qint32 OwnerInstance = 0;
  };

  explicit TOraQueueTable(TVGObject* parent = nullptr);
  ~TOraQueueTable() override;

  TOraStorageProperties* GetStorageProperties() override { return FStorage.get(); }
  const TValues& Values() const { return FValues; }
  void SetPayloadType(const QString& value) { FValues.PayloadType = value; }
  void SetSortOrder(const QString& value) { FValues.SortOrder = value; }
  void SetHasMultipleConsumers(bool value) { FValues.HasMultipleConsumers = value; }
  void SetMessageGrouping(int value) { FValues.MessageGrouping = value; }
  void SetCompatible(int value) { FValues.Compatible = value; }
  void SetIsSecure(bool value) { FValues.IsSecure = value; }
  void SetOwnerInstance(qint32 value) { FValues.OwnerInstance = value; }
  // Each records change 171 when the value differs.
  void SetPrimaryInstance(qint32 value) { SetInstance(FValues.PrimaryInstance, value); }
  void SetSecondaryInstance(qint32 value) { SetInstance(FValues.SecondaryInstance, value); }

  // With the full-reading bit (1): the QTAB_ columns and the storage. A message grouping the
  // module does not know stops the refresh.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void StoreOriginalState() override;
  // The CREATE_QUEUE_TABLE block.
  void GetDefinition(QString& text) override;
  // The ALTER_QUEUE_TABLE block of the changed instances and the comment; empty when nothing
  // differs from the kept state.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetAlterCommentScript(QString& text) override { GetAlterPropertyScript(nullptr, text); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  // The DROP_QUEUE_TABLE block; cascade drops the table's queues with it (force => true).
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  bool UseTransaction() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }

 private:
  void SetInstance(qint32& slot, qint32 value) {
    if (slot == value) return;
    PropertyChanged(mdOraQueueTableInstances);
    slot = value;
  }

  TOwned<TOraStorageProperties> FStorage;
  TValues FValues;
  TValues FKept;
  QString FKeptComment;
};

// Queue tables are found by name without regard to case.
class TOraQueueTables : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraQueueTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraQueueTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  int CompareNames(const QString& a, const QString& b) override { return a.compare(b, Qt::CaseInsensitive); }
};
