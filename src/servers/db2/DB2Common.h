#pragma once
// What several DB2 object classes share: the text routines of the catalog codes and generated
// names, the search of token sequences in SQL texts (view and trigger bodies), the code lists of the
// dialogs, the reading of numbers from catalog rows, the property set of every DB2 object and the
// identity options of an identity column.
//
// Contract:
// - Catalog numbers that are not numbers read as 0; every other row value is taken as it stands.
// - Token searches never match inside string literals, quoted names or comments.
// - TDB2IdentityOptions writes the options clause of GENERATED ... AS IDENTITY (empty when every
//   option has its default) and the ALTER clauses of the options changed since the last save; every
//   change of an option is recorded on the owning column with change detail 4100.
// - Loaded minimum and maximum values that differ from the defaults are written back: the options
//   take the "no minimum" and "no maximum" flags from the loaded values, so an identity column read
//   from the catalog is scripted with the bounds it has.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "uTokenSequence.h"

// The 1-based position of a one-letter text in the code letters; 0 when the text is not exactly one
// letter or the letter is not among them.
int CodeIndex(const QString& text, const QString& letters);
// True for an empty text, "0" and "-1".
bool IsEmptyNumber(const QString& text);
// Empty when a, b and c are all empty numbers; else the format (with %1, %2, %3) filled with the
// upper-cased values, as many as are not trailing empty numbers.
QString FormatOptionalClause(const QString& format, const QString& a, const QString& b, const QString& c);
// A name the server generated: 18 characters, "SQL" and 15 digits.
bool IsGeneratedSpecificName(const QString& name);

// Where the query of a CREATE VIEW text begins: the 0-based character offset just after the AS
// that follows the view's name, its column list and any typed-view clauses (the first AS outside
// parentheses after CREATE [OR REPLACE] VIEW); -1 when the text does not open with CREATE VIEW or
// has no such AS. Literals, quoted names and comments never match.
int FindViewQueryStart(const QString& text);
// The first token of the text from the 1-based position on, a quoted name (with its quotes) being
// one token; empty when nothing but blanks and comments follows.
QString ExtractToken(const QString& text, int position);

// A choice of a list filled from a code table: its text and its code (the index in the table).
struct TDB2CodeChoice {
  QString Text;
  int Code = 0;
  bool operator==(const TDB2CodeChoice&) const = default;
};
// Clears the list and adds each non-empty text with its index as the code; nothing without a list.
void FillCodeList(QList<TDB2CodeChoice>* list, const QStringList& texts);

// The framework's privilege kinds that DB2 grants.
enum : int {
  db2pkCreate = 0,
  db2pkSelect = 1,
  db2pkInsert = 2,
  db2pkUpdate = 3,
  db2pkDelete = 4,
  db2pkDrop = 5,
  db2pkIndex = 11,
  db2pkAlter = 12,
  db2pkBind = 18,
  db2pkReferences = 20,
  db2pkExecute = 23,
  db2pkUsage = 24,
  db2pkControl = 31,
};
// The set of the kinds.
TMetaObject::TPrivilegeSet DB2Privileges(std::initializer_list<int> kinds);
// Those of a table (SYSCAT.TABAUTH): Select, Insert, Update, Delete, Index, Alter, References,
// Control.
TMetaObject::TPrivilegeSet DB2TablePrivileges();

// A column of the current row as a number; 0 when absent, NULL or not a number.
int DB2RowInteger(TEngQuery* query, const QString& name);
qint64 DB2RowInt64(TEngQuery* query, const QString& name);
// The column holds exactly the text.
bool DB2RowIs(TEngQuery* query, const QString& name, const char* text);
// The column's text without surrounding blanks; empty when absent or NULL.
QString DB2RowText(TEngQuery* query, const QString& name);

// The name as the object's database quotes identifiers (as it stands without a database).
QString DB2QuotedName(TMetaObject* object, const QString& name);
// The statement with the object's statement terminator, unless it ends with it already.
QString DB2Terminated(TMetaObject* object, QString text);

// The property set every DB2 object carries: validity and the creation and alteration times the
// catalog reports.
class TDB2ObjectProperties : public TMetaObjectProperties {
  VG_OBJECT(TDB2ObjectProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  // Invalid when the row's VALID column holds anything but "Y" or nothing; on a detail load
  // (flag bit 1) the times from CREATE_TIME and ALTER_TIME where the row has them.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsValid() override { return FValid; }
  bool HasCreateTime() const { return FHasCreateTime; }
  bool HasAlterTime() const { return FHasAlterTime; }
  // The time, or "N/A" where the catalog has none.
  QString GetCreateTimeText() const;
  QString GetAlterTimeText() const;

 private:
  bool FValid = true;
  bool FHasCreateTime = true;
  bool FHasAlterTime = true;
  QString FCreateTime;
  QString FAlterTime;
};

class TDB2IdentityOptions : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
    // TDB2IdentityOptionsDisplayProperties: "Identity".
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TDB2IdentityOptions, TCustomObjectProperties)
 public:
  explicit TDB2IdentityOptions(TVGObject* parent = nullptr);

  // --- Defaults
  virtual qint64 GetDefaultStart() { return 1; }
  virtual qint64 GetDefaultMinValue() { return 1; }
  // 2147483647 for a positive increment, -2147483647 otherwise.
  virtual qint64 GetDefaultMaxValue() { return FIncrement > 0 ? 2147483647 : -2147483647; }
  virtual int GetDefaultCache() { return 20; }
  virtual qint64 GetDefaultIncrement() { return 1; }
  // START, INCREMENT, MINVALUE, MAXVALUE, CACHE, CYCLE and ORDER of the current row.
  virtual void LoadIdentityFromQuery(TEngQuery* query);

  // --- Values
  qint64 GetStart() const { return FStart; }
  qint64 GetIncrement() const { return FIncrement; }
  qint64 GetMinValue() const { return FMinValue; }
  qint64 GetMaxValue() const { return FMaxValue; }
  int GetCache() const { return FCache; }
  bool GetCycle() const { return FCycle; }
  bool GetOrder() const { return FOrder; }
  bool GetNoMinValue() const { return FNoMinValue; }
  bool GetNoMaxValue() const { return FNoMaxValue; }
  bool GetNoCache() const { return FNoCache; }
  // A different value records change detail 4100 on the owner.
  void SetStart(qint64 value);
  void SetIncrement(qint64 value);
  void SetMinValue(qint64 value);
  void SetMaxValue(qint64 value);
  void SetCache(int value);
  void SetCycle(bool value);
  void SetOrder(bool value);
  // Stored without recording a change.
  void SetNoMinValue(bool value) { FNoMinValue = value; }
  void SetNoMaxValue(bool value) { FNoMaxValue = value; }
  void SetNoCache(bool value) { FNoCache = value; }
  bool IsDefaultMaxValue() { return FMaxValue == GetDefaultMaxValue(); }
  bool IsDefaultMinValue() { return FMinValue == GetDefaultMinValue(); }

  // --- Clauses; inPlace: the owning column is altered rather than created.
  QString GetStartClause(bool inPlace);
  QString GetMinValueClause(bool inPlace);
  QString GetMaxValueClause(bool inPlace);
  QString GetIncrementClause(bool inPlace);
  QString GetCacheClause(bool inPlace);
  QString GetCycleClause(bool inPlace);
  QString GetOrderClause(bool inPlace);
  // The non-empty clauses joined by CR LF and four blanks; in place when the owner saves in place.
  void GetOptionsText(QString& text);
  void GetOptionsText(bool inPlace, QString& text);
  // The ALTER COLUMN clauses of the options changed since SaveOriginalValues, joined by CR LF and
  // two blanks: RESTART WITH, SET INCREMENT BY and the others in their altering forms.
  void GetAlterText(QString& text);

  void SaveOriginalValues() override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  struct TValues {
    qint64 Start = 1;
    qint64 Increment = 1;
    qint64 MinValue = 1;
    qint64 MaxValue = 2147483647;
    int Cache = 20;
    bool Cycle = false;
    bool Order = false;
    bool NoMinValue = true;
    bool NoMaxValue = true;
    bool NoCache = false;
  };
  TValues Current() const;
  void SetCurrent(const TValues& values);
  friend class TDB2IdentityOptionsKeeper;

  qint64 FStart = 1;
  qint64 FIncrement = 1;
  qint64 FMinValue = 1;
  qint64 FMaxValue = 2147483647;
  int FCache = 20;
  bool FCycle = false;
  bool FOrder = false;
  bool FNoMinValue = true;
  bool FNoMaxValue = true;
  bool FNoCache = false;
  TValues FOriginal;
};

class TDB2IdentityOptionsKeeper : public TVGObjectKeeper {
  VG_CLASS(TDB2IdentityOptionsKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;

 private:
  friend class TDB2IdentityOptions;
  TDB2IdentityOptions::TValues Values;
  TDB2IdentityOptions::TValues Original;
};
