#pragma once
// The small toolbox every InterBase/Firebird metadata class shares: the type storage owned by each
// Firebird database (dialect numbers, trigger-type decoding, foreign-key rule codes, SET TERM
// lines, the test for names the server generated), the constant tables of the dialect (dialects,
// page sizes, data type name groups, external-function mechanisms, foreign-key rules), and the
// text functions that rewrite DDL source (CREATE into ALTER, the view name, quotes, white space).
//
// Usage:
//   TIbFbTypeStorage* storage = database->GetTypeStorage();
//   storage->DecodeTriggerEvents(17);          // insert and update on Firebird 1.5 and later
//   storage->IsSystemName("RDB$FIELD_1");      // a name the server generated
//   QString alter = MakeAlterSource(triggerSource);
//
// Threads: the metadata model's. Secrets: none.

#include "MetaTrigger.h"

#include <QString>
#include <QStringList>

class TIbFbDatabase;
class TMetaDatabase;
class TObject;

// --- Constant tables of the dialect ---------------------------------------------------------------

// 1, 2, 3; index 2 is the dialect of new connections.
extern const int IbFbDialects[3];
// "DIALECT 1", "DIALECT 2", "DIALECT 3".
extern const QStringList IbFbDialectCaptions;
// 1024 to 16384.
extern const QList<int> IbFbPageSizes;
extern const QStringList IbFbCharacterTypes;       // CHAR, VARCHAR, CSTRING
extern const QString IbFbBlobType;                 // BLOB
extern const QStringList IbFbDateTimeTypes;        // TIMESTAMP, TIME
extern const QString IbFbTimeType;                 // TIME
extern const QStringList IbFbFloatTypes;           // FLOAT, DOUBLE PRECISION, NUMERIC, DECIMAL
extern const QStringList IbFbIntegerTypes;         // SMALLINT, INTEGER, BIGINT
extern const QStringList IbFbSizedTypes;           // NUMERIC, DECIMAL, CHAR, VARCHAR, BLOB
extern const QStringList IbFbSizedParameterTypes;  // NUMERIC, DECIMAL, CHAR, VARCHAR, CSTRING
extern const QStringList IbFbScaledTypes;          // NUMERIC, DECIMAL
extern const QStringList IbFbCharacterBlobTypes;   // CHAR, VARCHAR, BLOB
extern const QStringList IbFbFixedVaryingTypes;    // CHAR, VARCHAR
extern const QStringList IbFbIntegerScaledTypes;   // SMALLINT, INTEGER, NUMERIC, DECIMAL, BIGINT
extern const QStringList IbFbBaseTypes;            // the twelve built-in types of every server
extern const QStringList IbFbArgumentMechanisms;   // BY REFERENCE, FREE IT, BY VALUE, BY DESCRIPTOR
extern const QStringList IbFbReturnMechanisms;     // (empty), FREE_IT, BY VALUE, BY DESCRIPTOR
extern const QStringList IbFbMechanismCaptions;    // Value, Reference, Reference, Free it
// NO ACTION, CASCADE, SET NULL, SET DEFAULT and an empty entry (index 4: no rule).
extern const QStringList IbFbForeignKeyRules;

// The events of a trigger: the kernel's event set (event i is bit 2^i).
using TIbFbTriggerEvents = TTriggerEvents;

// --- Type storage ---------------------------------------------------------------------------------

class TIbFbTypeStorage {
 public:
  TIbFbTypeStorage() = default;
  TIbFbTypeStorage(const TIbFbTypeStorage&) = delete;
  TIbFbTypeStorage& operator=(const TIbFbTypeStorage&) = delete;

  // Binds the object when it is a Firebird database, else nothing; whether it bound.
  bool SetDatabase(TObject* object);
  TIbFbDatabase* GetDatabase() const { return FDatabase; }

  // 1 -> 0, 2 -> 1, any other -> 2.
  static int DialectToIndex(int dialect);
  // The dialect number of the index (0 to 2); 3 for any other index.
  static int IndexToDialect(int index);
  // The bound database's dialect index; 2 without a database.
  int GetDialectIndex() const;
  // The position of the text in the foreign-key rules (exact comparison); 4 when absent.
  static int RuleTextToIndex(const QString& text);
  // 1 -> 2, 2 -> 3, 3 -> 4, any other -> 0.
  static int RuleIndexToKind(int index);
  // The events of a catalog trigger type; the second and third event slots only on servers with
  // multi-action triggers. Never empty: a type that decodes to no event is an insert trigger.
  TIbFbTriggerEvents DecodeTriggerEvents(int triggerType) const;
  // 0 "INSERT", 1 "UPDATE", 2 "DELETE"; other indexes leave the name as it is.
  static void GetTriggerEventName(int index, QString& name);
  // The three event names, in index order (the list is cleared first).
  static void GetTriggerEventNames(QStringList& names);
  // "SET TERM ^ ;" (to the caret) or "SET TERM ; ^" (back).
  static QString GetSetTermStatement(bool toCaret);
  // "[text]"; empty for an empty text.
  static QString BracketText(const QString& text);
  // The text as an integer (0 when it is none), made non-negative.
  static int AbsInteger(const QString& text);
  // The name begins with "RDB$" or matches "INTEG_*" (letter case ignored): the server made it.
  static bool IsSystemName(const QString& name);
  // The localized captions of the server kinds, in the order of the server types (list cleared).
  static void GetServerTypeCaptions(QStringList& captions);
  // The bound database's default character set, trimmed; empty without a database.
  QString GetDefaultCharset() const;

 private:
  TIbFbDatabase* FDatabase = nullptr;
};

// --- DDL text functions ---------------------------------------------------------------------------

// Empty stays empty; a path ending in "/", ":" or a backslash stays; a single drive letter gets ":"
// and a backslash; any other path gets a backslash.
QString AddPathDelimiter(const QString& path);
// Every line that is blank after NormalizeWhitespace is removed; the others stay as they are, each
// with its own line break.
QString RemoveBlankLines(const QString& text);
// Every "'" doubled.
QString EscapeQuotes(const QString& text);
// CR LF, CR, LF and TAB each become one blank; then runs of blanks shrink to one.
QString NormalizeWhitespace(const QString& text);
// Replaces matches of the pattern (letter case ignored, matches counted from 1) by the replacement
// text as it stands: from match start on, at most count matches (a negative count: all). A
// negative start counts from the last match backwards. Count 0 or start 0 change nothing.
QString RegexReplace(const QString& pattern, const QString& text, const QString& replacement, int count,
                     int start);
// Replaces the keyword where it stands at the start of the text, else the first time it stands
// between white space, by the replacement (letter case ignored); whether it was found.
bool ReplaceKeyword(QString& text, const QString& keyword, const QString& replacement);
// The source of a CREATE statement as the ALTER statement: CREATE becomes ALTER and the FOR table
// clause of a trigger is dropped.
QString MakeAlterSource(const QString& text);
// The text without its first AS keyword outside quotes, strings and comments (the text is read
// upper-cased; nothing without a database, which knows the quotes).
QString RemoveAsKeyword(const QString& text, TMetaDatabase* database);
// The terminator of a SET TERM block around the body: "^" unless the body holds it, else the first
// of a few other marks the body does not hold (a terminator inside the body would end the
// statement there).
QString ChooseSetTermTerminator(const QString& body);
// The script header (empty), a line break, "SET TERM <t> ;", a blank line, the statement followed by
// the terminator, a blank line and "SET TERM ; <t>", with the terminator chosen for the statement.
QString SetTermScript(const QString& statement);
// The name a CREATE VIEW statement gives (quotes removed, trimmed); empty when the text is none.
QString ExtractViewName(const QString& text);
