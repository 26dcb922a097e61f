#pragma once
// Triggers: the base of every trigger kind (TMetaCustomTrigger: timing, active flag and body), the
// table trigger (TMetaTrigger: the events it fires on and its row or statement scope) and the
// server-level trigger, with their lists.
//
// The body holds the trigger's text as the server kind keeps it; the base writes no statements of a
// trigger of its own (servers differ too much), the server classes do.
//
// Usage:
//   trigger->SetEvents(TMetaTrigger::EventsFromText("BEFORE INSERT OR UPDATE"));
//   QString text; TMetaTrigger::GetEventsText(trigger->GetEvents(), text);  // "INSERT OR UPDATE"
//
// Threads: as every metadata object, one thread at a time.

#include "MetaEnum.h"
#include "MetaObject.h"

// Trigger events, as bits of an event set (event i is bit 2^i).
enum : int { teInsert = 0, teUpdate = 1, teDelete = 2 };
using TTriggerEvents = quint8;
// Trigger scopes.
enum : quint8 { tsRow = 0, tsStatement = 1 };

class TMetaCustomTrigger : public TMetaObject, public IAllowable {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otTrigger; }
    int GetHelpTopicKind() const override { return 4; }
  };
  VG_OBJECT(TMetaCustomTrigger, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TMetaCustomTrigger() override;

  // "Definition".
  virtual void GetBodyCaption(QString& text);
  virtual void GetBody(QString& text) { text = FBody; }
  // Records change detail 8 when the text differs.
  virtual void SetBody(const QString& text);
  // Whether the trigger can be switched off and on; True here.
  virtual bool SupportsActivation() { return true; }
  // Reads an event name of the server kind's trigger statement; nothing here.
  virtual void ParseEventName(const QString& /*name*/, QString& text, TObject* /*target*/) { text.clear(); }
  // The events the trigger fires on, as text; empty here.
  virtual void GetEventsText(QString& text) { text.clear(); }
  void GetEventsAsString(QString& text) { GetEventsText(text); }

  bool IsActive() const { return FActive; }
  // Records change detail 6 when the flag differs.
  void SetActive(bool value);
  // The timing (before, after, instead of), made on first use by the class manager.
  TMetaTriggerType* GetTriggerType();
  // The timing's state captions.
  void GetTimingCaptions(QStringList& captions);

  bool AllowableIsEnabled() override { return FActive; }
  void AllowableSetEnabled(bool value) override { SetActive(value); }
  bool AllowableSupportsEnabling() override { return SupportsActivation(); }

  void Assign(TObject* source) override;
  int GetImageIndex() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int purpose, QString& text) override;

 private:
  bool FActive = true;
  QString FBody;
  TOwned<TMetaTriggerType> FTriggerType;
};

// A trigger of a table (or other field container).
class TMetaTrigger : public TMetaCustomTrigger {
 public:
  struct TClassMethods : TMetaCustomTrigger::TClassMethods {
    bool ClassHasOwner() const override { return false; }
    TVGObjectClass GetOwnerClass() const override;
    // The present events in the order insert, update, delete, joined by the event separator:
    // "INSERT OR DELETE"; empty without events.
    virtual void GetEventsText(TTriggerEvents events, QString& text) const;
    // " OR".
    virtual void GetEventSeparator(QString& text) const { text = QStringLiteral(" OR"); }
  };
  VG_OBJECT(TMetaTrigger, TMetaCustomTrigger)
 public:
  using TMetaCustomTrigger::TMetaCustomTrigger;
  const TClassMethods* TriggerMethods() const { return static_cast<const TClassMethods*>(ClassMethods()); }

  TTriggerEvents GetEvents() const { return FEvents; }
  void SetEvents(TTriggerEvents events);
  bool HasEvent(int event) const { return (FEvents & (1u << event)) != 0; }
  virtual int GetEventBits() { return EventsToBits(FEvents); }
  virtual void GetNewRowAlias(QString& text) { text = QStringLiteral("NEW"); }
  virtual void GetOldRowAlias(QString& text) { text = QStringLiteral("OLD"); }
  virtual void GetTriggerExtraText(QString& text) { text.clear(); }
  // The set of the words INSERT, UPDATE and DELETE found in the upper-cased text.
  static TTriggerEvents EventsFromText(const QString& text);
  static TTriggerEvents EventsFromBits(int bits) { return TTriggerEvents(bits & 7); }
  static int EventsToBits(TTriggerEvents events) { return events & 7; }

  quint8 GetScope() const { return FScope; }
  void SetScope(quint8 scope);
  // "Row", "Statement".
  static QString GetScopeName(quint8 scope);
  static void GetScopeNames(QStringList& strings);
  // The scope of that name (case ignored); row when none matches.
  static quint8 ScopeFromName(const QString& text);
  // "ROW", "STATEMENT", empty otherwise.
  static QString GetScopeKeyword(quint8 scope);
  void GetScopeText(QString& text) { text = GetScopeName(FScope); }
  void SetScopeText(const QString& text) { SetScope(ScopeFromName(text)); }
  // The event captions, the choices of the events property.
  static QStringList GetEventCaptions();

  void GetEventsText(QString& text) override { TriggerMethods()->GetEventsText(FEvents, text); }
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;

 private:
  TTriggerEvents FEvents = 0;
  quint8 FScope = tsRow;
};

// A trigger on the server or database rather than on a table.
class TMetaSystemTrigger : public TMetaCustomTrigger {
 public:
  struct TClassMethods : TMetaCustomTrigger::TClassMethods {
    int GetHelpTopicKind() const override { return 30; }
  };
  VG_OBJECT(TMetaSystemTrigger, TMetaCustomTrigger)
 public:
  using TMetaCustomTrigger::TMetaCustomTrigger;
};

class TMetaCustomTriggers : public TMetaObjectList {
  VG_OBJECT(TMetaCustomTriggers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaCustomTrigger* GetTrigger(int index) { return static_cast<TMetaCustomTrigger*>(GetItem(index)); }
  // A trigger whose timing has the state index and whose events hold the event exists.
  bool HasTrigger(int typeIndex, int event);
};

class TMetaTriggers : public TMetaCustomTriggers {
  VG_OBJECT(TMetaTriggers, TMetaCustomTriggers)
 public:
  using TMetaCustomTriggers::TMetaCustomTriggers;
};

class TMetaSystemTriggers : public TMetaCustomTriggers {
  VG_OBJECT(TMetaSystemTriggers, TMetaCustomTriggers)
 public:
  using TMetaCustomTriggers::TMetaCustomTriggers;
};
