#pragma once
// DB2 sequences and aliases.
//
// A sequence (TDB2Sequence) is the framework's generator with the DB2 data type of its values, the
// ORDER flag, its kind (a regular sequence, or the one behind an identity column, which counts as a
// system object) and its origin. It writes CREATE SEQUENCE and ALTER SEQUENCE in DB2's form: the
// defaults DB2 applies (start 1, increment 1, minimum 1, maximum 2147483647, cache 20) are left
// out of CREATE, a non-INTEGER type adds "AS <type>", and an ALTER made while the sequence is saved
// in place restates every option with RESTART WITH the current value (ALTER never carries AS).
//
//   auto* sequence = static_cast<TDB2Sequence*>(schema->GetGenerators()->AddNew());
//   sequence->GetDataType()->SetObjectName("BIGINT");
//   QString sql; sequence->GetDefinition(sql);   // CREATE SEQUENCE S.Q\r\n  AS BIGINT@
//
// An alias (TDB2Synonym) names a table, view, materialized query table or another alias by schema
// and name (TDB2AliasedObject). Grants on an alias are grants on TABLE with the aliased object's
// name; an alias whose target is not loaded grants nothing.
//
// Contract: catalog numbers of a sequence (START, INCREMENT, MINVALUE, MAXVALUE, CACHE) must be
// whole numbers a 64-bit integer holds; any other non-null value raises EConvertError naming the
// sequence and the column, since a value read as 0 would be scripted back onto the server. The one
// exception is a DECIMAL sequence's bound at its type's limit in the direction of the increment
// (31 nines for an ascending DECIMAL(31)), which DB2 keeps where no bound was given: it loads as
// no bound (NO MAXVALUE, NO MINVALUE).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DataTypes.h"
#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaSynonymTargets.h"

#include <QString>

class TDB2Sequence : public TMetaGenerator {
 public:
  struct TClassMethods : TMetaGenerator::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2Sequence, TMetaGenerator)
 public:
  // Sequence kinds and origins; 0 when the catalog says neither.
  enum : quint8 { stRegular = 1, stIdentity = 2 };
  enum : quint8 { soUser = 1, soSystem = 2 };

  explicit TDB2Sequence(TVGObject* parent = nullptr);
  ~TDB2Sequence() override;

  TDB2DataType* GetDataType() const { return static_cast<TDB2DataType*>(FDataType.get()); }
  quint8 GetSequenceType() const { return FSequenceType; }
  quint8 GetOrigin() const { return FOrigin; }
  bool GetOrdered() const { return FOrdered; }
  // Marks the sequence changed when the flag differs.
  void SetOrdered(bool value);
  // The data type is INTEGER (any case): CREATE needs no AS clause.
  bool IsIntegerSequence() const;
  // "Regular sequence", "Identity sequence"; empty for 0.
  QString GetSequenceTypeText() const;
  // "User generated sequence", "System generated sequence"; empty for 0.
  QString GetOriginText() const;

  // --- DB2 defaults and keywords
  qint32 GetDefaultCache() override { return 20; }
  // "AS <type>" first (not when altering in place, nor for INTEGER), then the framework's options,
  // then ORDER.
  void GetOptionsClause(QString& text) override;
  // "ORDER" when ordered; "NO ORDER" when not and the sequence is altered in place.
  void GetExtraOptionsClause(QString& text) override;
  // "RESTART WITH %1" while altering in place, else "START WITH %1".
  void GetStartWithFormat(QString& text) override;

  // --- Overrides
  void Assign(TObject* source) override;
  bool RecreateOnRename() override { return true; }
  // SEQTYPE on every load; the sequence's values and data type on a detail load.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SEQUENCE"); }
  // Alter and Usage.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<TMetaDataType> FDataType;
  quint8 FSequenceType = 0;
  quint8 FOrigin = 0;
  bool FOrdered = false;
};

// The target of an alias: found among the loaded objects as a table, else a view, else a
// materialized query table, else an alias, of the stored schema and name.
class TDB2AliasedObject : public TMetaAliasedObject {
  VG_OBJECT(TDB2AliasedObject, TMetaAliasedObject)
 public:
  using TMetaAliasedObject::TMetaAliasedObject;
  // The target; null when none is loaded.
  TMetaObject* GetTarget() { return ResolveObject(GetAliasedName()); }
  // The target's qualified SQL name, else the stored schema and name quoted as a qualified name.
  QString GetTargetSQLName();

 protected:
  TMetaObject* ResolveObject(const QString& name) override;
};

class TDB2Synonym : public TMetaSynonym, public ISynonymTargets {
 public:
  struct TClassMethods : TMetaSynonym::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2SynonymDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Synonym, TMetaSynonym)
 public:
  explicit TDB2Synonym(TVGObject* parent = nullptr);
  ~TDB2Synonym() override;

  TDB2AliasedObject* GetAliasedObject() const { return static_cast<TDB2AliasedObject*>(FAliased.get()); }
  // Points the alias at another object by schema and name (a generic change).
  void SetTarget(const QString& schema, const QString& name);
  // Tables, views, materialized query tables and other aliases: what the target is resolved among.
  void GetSynonymTargetClasses(TVGClassList& classes) override;
  TMetaObject* GetSynonymTarget() override { return GetAliasedObject()->GetTarget(); }
  // The alias's rows are its target's: the data answers follow the target.
  TMetaObject* GetTargetObject() override { return GetSynonymTarget(); }

  // "CREATE ALIAS <name>\r\n  FOR <target>" and the terminator.
  void GetDefinition(QString& text) override;
  // A changed target re-creates the alias, as does a rename.
  bool NeedsRecreate() override { return HasChangeDetail(1); }
  bool RecreateOnRename() override { return true; }
  // The row, then BASE_SCHEMA_NAME and BASE_OBJECT_NAME.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // "TABLE" for grants, "ALIAS" otherwise.
  void GetTypeKeyword(int kind, QString& text) override;
  // Those of a table when the target is loaded; none otherwise.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return true; }
  // The first rows through the alias: "SELECT * FROM <alias> FETCH FIRST <offset + count> ROWS ONLY".
  QString GetPagedSelect(int offset, int count);

  // The target's schema and name as the catalog gave them.
  QString BaseSchemaName;
  QString BaseObjectName;

 private:
  TOwned<TDB2AliasedObject> FAliased;
};

// The sequences of a schema.
class TDB2Sequences : public TMetaGenerators {
  VG_OBJECT(TDB2Sequences, TMetaGenerators)
 public:
  using TMetaGenerators::TMetaGenerators;
};

// The aliases of a schema.
class TDB2Synonyms : public TMetaSynonyms {
 public:
  struct TClassMethods : TMetaSynonyms::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2SynonymsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Synonyms, TMetaSynonyms)
 public:
  using TMetaSynonyms::TMetaSynonyms;
};
