#pragma once
// Three schema-level kinds of MaxDB: domains (named column types with a default and a check),
// synonyms (private or public names of tables and views) and sequences (kept in the schema's
// generator list).
//
// - A domain writes "CREATE DOMAIN name type", then its default and its check on lines of their
//   own; it reads its check without one enclosing pair of parentheses.
// - A synonym writes "CREATE [PUBLIC] SYNONYM name\r\n  FOR target\r\n//" and is dropped as public
//   when it was public as loaded.
// - A sequence starts with cache 20; a NULL minimum or maximum in the catalog loads as no minimum
//   or no maximum.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MaxDatabase.h"
#include "MaxTables.h"
#include "MetaDisplayProperties.h"
#include "MetaSequences.h"

// The text without one enclosing pair of parentheses (only a trimmed text longer than two
// characters that starts with "(" and ends with ")").
QString MaxWithoutParentheses(const QString& text);

// The base type of a domain: it can be changed only while the domain is new.
class TMaxDomainDataType : public TMaxDataType {
  VG_OBJECT(TMaxDomainDataType, TMaxDataType)
 public:
  using TMaxDataType::TMaxDataType;
  bool CanRename() override;
};

class TMaxDomain : public TMetaDomain {
  VG_OBJECT(TMaxDomain, TMetaDomain)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxDomain(TVGObject* parent = nullptr);
  const QString& GetCheck() const { return FCheck; }
  // A different text is a change (detail 1).
  void SetCheck(const QString& value);
  bool CanRename() override { return IsNew(); }
  // "CREATE DOMAIN name type", the default and the check on lines of their own, "//".
  void GetDefinition(QString& text) override;
  // With details: the default and the check.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FCheck;
};

class TMaxSynonym : public TMetaSynonym {
  VG_OBJECT(TMaxSynonym, TMetaSynonym)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaSynonym::TMetaSynonym;
  bool IsPublic() const { return FPublic; }
  bool WasPublic() const { return FLoadedPublic; }
  // A different flag is a change (detail 1).
  void SetPublic(bool value);
  const QString& GetTargetSchema() const { return FTargetSchema; }
  const QString& GetTargetName() const { return FTargetName; }
  // A different target is a change (detail 1).
  void SetTarget(const QString& schema, const QString& name);
  // The table, else the view, of the target's schema and name; null when neither is loaded.
  TMetaObject* GetTarget();

  // Empty without a target; "CREATE [PUBLIC] SYNONYM name\r\n  FOR target\r\n//".
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override { return HasChangeDetail(1); }
  bool RecreateOnRename() override { return true; }
  bool RestoreGrantsOnRecreate() override { return !FPublic; }
  // The target from "ObjNameSpace" and "ObjName", public from "IsPublic".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  // GRANT: TABLE; DROP: PUBLIC SYNONYM when public as loaded; else PUBLIC SYNONYM when public now.
  void GetTypeKeyword(int purpose, QString& text) override;
  // The target's privileges; none without a target.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

 private:
  bool FPublic = false;
  bool FLoadedPublic = false;
  QString FTargetSchema;
  QString FTargetName;
};

class TMaxGenerator : public TMetaGenerator {
 public:
  struct TClassMethods : TMetaGenerator::TClassMethods {
    // MaxDB's generators are its sequences, and are shown as such.
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaSequenceDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGenerator, TMetaGenerator)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  // The defaults with cache 20.
  explicit TMaxGenerator(TVGObject* parent = nullptr);
  qint32 GetDefaultCache() override { return 20; }
  bool NeedsRecreate() override { return HasChangeDetail(1); }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SEQUENCE"); }
  // With details: the current value (a value that is no number raises), the bounds (NULL or 38
  // nines: none; a bound beyond 64 bits raises), the increment (1 when no number), the cache (20
  // when no number) and the cycle flag.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The sequences of a schema (the catalog's SEQUENCES), shown as a sequence list.
class TMaxGenerators : public TMetaGenerators {
 public:
  struct TClassMethods : TMetaGenerators::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaSequencesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGenerators, TMetaGenerators)
 public:
  using TMetaGenerators::TMetaGenerators;
};

// The framework's second sequence kind, as the class manager names it: its caption shows the
// current value ("name [value]") once a row gave one.
class TMaxSequence : public TMetaSequence {
  VG_OBJECT(TMaxSequence, TMetaSequence)
 public:
  using TMetaSequence::TMetaSequence;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  const QString& GetCurrentValue() const { return FCurrentValue; }
  // The base reading; the current value from "LAST_NUMBER" where the row has it.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  QString GetFullCaption(int mode, bool includeParents) override;
  void Assign(TObject* source) override;

 private:
  QString FCurrentValue;
};
