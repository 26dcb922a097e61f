#pragma once
// MySQL table triggers. A trigger reads its body, timing, event and (from MySQL 5.7.2 and MariaDB
// 10.2.0, which allow several triggers of one timing and event) its ACTION_ORDER from
// information_schema.TRIGGERS; the trigger list recomputes, after every refresh, which trigger each
// ordered trigger FOLLOWS. The CREATE TRIGGER script runs between DELIMITER commands whose
// delimiter the body does not hold; every change drops and creates the trigger again.
//
// Threads: the metadata model's (one thread at a time).

#include "MetaTrigger.h"
#include "uMySQLCommon.h"

#include <functional>
#include <optional>

// The order relation a new or recreated trigger is written with.
enum : quint8 { tokDefault = 0, tokPrecedes = 1, tokFollows = 2 };
// Change details of the order relation.
enum : int { mdTriggerOrderKind = 20, mdTriggerOtherTrigger = 21 };

class TMyTrigger : public TMetaTrigger {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    // The definer.
    bool ClassHasOwner() const override { return true; }
  };
  VG_OBJECT(TMyTrigger, TMetaTrigger)
 public:
  // The body template of a new trigger; the caret marker "|" is gone (the script delimits with it).
  static inline const QString NewBody = QStringLiteral("BEGIN\r\n  /* Trigger text */\r\nEND");
  explicit TMyTrigger(TVGObject* parent = nullptr);

  quint8 GetOrderKind() const { return FOrderKind; }
  const QString& GetOtherTrigger() const { return FOtherTrigger; }
  int GetActionOrder() const { return FActionOrder; }
  void SetOrderKind(quint8 kind);
  void SetOtherTrigger(const QString& name);
  // A value above 1 also makes the order kind "follows".
  void SetActionOrder(int value);
  // " PRECEDES name" / " FOLLOWS name" of a new or recreated trigger with another trigger named;
  // of a loaded trigger " FOLLOWS name" when its action order is 2 or more; else empty.
  void GetOrderClause(QString& text);
  // The order kind's name for a new or recreated trigger; else "Default" for action order 1 and
  // "Follows" above.
  void GetOrderKindCaption(QString& text);
  // DEFAULT 0, PRECEDES 1, FOLLOWS 2 found in the upper-cased text; 0 otherwise.
  static quint8 ParseOrderKind(const QString& text);
  // "Default", "Precedes", "Follows" into the cleared list.
  static void GetOrderKindNames(QStringList& names);

  QString GetDisplayName(int mode) override;
  bool HasOwner() override { return true; }
  bool CanChangeOwner() override { return true; }
  bool NeedsRecreate() override { return true; }
  void GetDefinition(QString& text) override;
  // "DROP TRIGGER name;": the statement names a trigger by its schema, never by its table (the
  // framework's table-qualified name made every change of a trigger fail at its drop).
  void GetDropScript(QString& text, bool cascade) override;
  // DROP TRIGGER IF EXISTS from 5.0.32.
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  // body, ACTION_TIMING, EVENT_MANIPULATION and ACTION_ORDER of a full row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // The drop and create of a recreate run under the trigger's SQL mode.
  void ApplyChanges() override;

 private:
  bool IsWrittenAnew();
  quint8 FOrderKind = tokDefault;
  QString FOtherTrigger;
  // The SQL mode the server keeps with a loaded trigger; empty for a new one.
  QString FSqlMode;
  int FActionOrder = 1;
  // The catalog gave no body: the connected user may not see it.
  bool FBodyHidden = false;
};

class TMyTriggers : public TMetaTriggers {
  VG_OBJECT(TMyTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // Where the server orders triggers: each trigger with an action order above 1 follows the
  // trigger of the same timing and events one below it; the others follow none.
  void ComputeOrderRelations();
};

// "DEFINER = 'user'@'host'" of the object's owner with the database's literals; empty without an
// owner or where the object has none. With a mode, the literals are those of that mode (a statement
// run under an SQL mode of its own).
QString MyDefinerClause(TMetaObject* object, std::optional<TMySQLEscapeMode> mode = std::nullopt);

// Routines and triggers keep the SQL mode they were made under; their bodies are parsed and run
// under it. The literals of a statement run under that mode; none for an empty mode (the session's).
std::optional<TMySQLEscapeMode> MyEscapeModeOf(const QString& sqlMode);
// The script between the commands that set the SQL mode and set the session's back; the script as
// it is for an empty mode.
QString MyWithinSqlMode(const QString& sqlMode, const QString& script);
// Runs apply (a save whose script may set an SQL mode), then sets the session's mode back, also
// when apply fails.
void MyApplyKeepingSessionMode(TMetaObject* object, const std::function<void()>& apply);
// A save that makes a routine or trigger again drops it first: refused (EDatabaseError naming the
// object and the reason) before anything runs when the connected user could not create it again,
// nor restore it after a failure, because its body is hidden from that user (bodyHidden) or its
// definer is another account and the user may not name one.
void MyRefuseRecreateThatWouldLose(TMetaObject* object, bool bodyHidden);
