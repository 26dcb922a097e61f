#pragma once
// Scheduled events of a MySQL database (the server's event scheduler, 5.1.6 and later): a body that
// runs once at a point in time or repeatedly at an interval, with its completion rule, enabled
// state and comment; read from information_schema.EVENTS and written as CREATE EVENT (between
// DELIMITER commands whose delimiter the body does not hold), ALTER EVENT, RENAME and DROP.
//
// The catalog's timestamps are read as the server prints them ("YYYY-MM-DD HH:MM:SS"), never in the
// machine's date format; an EXECUTE_AT that does not read as one is an error, an unreadable STARTS
// or ENDS is "not set".
//
// Threads: the metadata model's (one thread at a time).

#include "MetaObject.h"

#include <QDateTime>

// Change details of an event.
enum : int { mdEventSchedule = 60, mdEventPreserve = 61 };

// A unit of an event interval.
struct TMyIntervalUnit {
  int Index;
  QString Caption;
  QString Keyword;
};
// YEAR (1) to MINUTE_SECOND (15), in index order.
const std::vector<TMyIntervalUnit>& MyIntervalUnits();
// The unit of that index or keyword (case ignored); null when none is.
const TMyIntervalUnit* FindMyIntervalUnit(int index);
const TMyIntervalUnit* FindMyIntervalUnit(const QString& keyword);

// An interval: a quantity text ("1", "1:30" for a composite unit) and a unit index.
struct TMyEventInterval {
  QString Quantity = QStringLiteral("1");
  int Unit = 5;
  // "2 HOUR".
  QString GetSQLClause() const;
  // "2 hour".
  QString GetDisplayText() const;
  bool operator==(const TMyEventInterval&) const = default;
};

// When an event runs: once (AT, plus a delay when used) or recurring (EVERY, with optional STARTS
// and ENDS; a null timestamp is not set).
struct TMyEventSchedule {
  enum : int { skOneTime = 1, skRecurring = 2 };
  int Kind = skOneTime;
  QDateTime At;
  bool UseDelay = true;
  TMyEventInterval Delay{QStringLiteral("1"), 6};
  TMyEventInterval Every{QStringLiteral("1"), 5};
  QDateTime Starts;
  QDateTime Ends;
  // "ON SCHEDULE AT '...'[ + INTERVAL ...]" or "ON SCHEDULE EVERY ...[ STARTS '...'[ ENDS '...']]".
  // With a zone literal, the times are wall-clock times of that zone, converted to the session's.
  QString GetSQLClause(const QString& zoneLiteral = QString()) const;
  QString GetDisplayText() const;
  bool operator==(const TMyEventSchedule&) const = default;
  // "YYYY-MM-DD HH:MM:SS".
  static QString FormatTimestamp(const QDateTime& value);
};

class TMyEvent : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 31; }
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyEvent, TMetaObject)
 public:
  // The body template of a new event; the caret marker "|" is gone (the script delimits with it).
  static inline const QString NewBody = QStringLiteral("BEGIN\r\n  \r\nEND");
  // A new event runs once, an hour after it is created.
  explicit TMyEvent(TVGObject* parent = nullptr);

  const TMyEventSchedule& GetSchedule() const { return FSchedule; }
  bool GetPreserve() const { return FPreserve; }
  bool GetEnabled() const { return FEnabled; }
  const QString& GetBody() const { return FBody; }
  // The time zone the server keeps the event's times in; empty for a new event, whose times are the
  // session's.
  const QString& GetTimeZone() const { return FTimeZone; }
  // Each records its change detail when the value differs.
  void SetSchedule(const TMyEventSchedule& value);
  void SetPreserve(bool value);
  void SetEnabled(bool value);
  void SetBody(const QString& value);
  // The clauses joined by "\r\n  ": every one of a new event, only the changed ones of a loaded one.
  void GetPropertiesClause(QString& text);

  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EVENT"); }
  bool ConserveDefinition() override { return false; }
  int GetImageIndex() override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetAlterCommentScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  // STATUS and ON_COMPLETION of every row; the schedule and the body of a full row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // A script that sets the event's SQL mode leaves the session's as it was.
  void ApplyChanges() override;

 private:
  QString QualifiedName();
  QString Terminator();
  QString ScheduleClause();
  TMyEventSchedule FSchedule;
  QString FTimeZone;
  // The SQL mode the server keeps with a loaded event, which its body is parsed and run under;
  // empty for a new one.
  QString FSqlMode;
  bool FPreserve = false;
  bool FEnabled = true;
  QString FBody;
};

class TMyEvents : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyEvents, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Event names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
};
