#pragma once
// Oracle synonyms: a schema's own (TOraSynonym) and the database's public ones (TOraPublicSynonym),
// each naming a target by schema and name, optionally over a database link. A synonym is written
// CREATE OR REPLACE [PUBLIC] SYNONYM from server version 9 (a changed one is replaced in place);
// before 9 a changed synonym is dropped and created again.
//
//   synonym->LoadFromQuery(row, 1);        // BASE_SCHEMA_NAME, BASE_OBJECT_NAME, SYN_DB_LINK
//   synonym->GetDefinition(text);          // CREATE OR REPLACE SYNONYM HR.EMP\r\n  FOR SCOTT.EMP;
//
// The target is found among the loaded objects only when it is local (no link): a table, else a
// view, a procedure, a function, a package of that schema and name.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDisplayProperties.h"
#include "MetaMinorKinds.h"
#include "MetaSynonymTargets.h"
#include "OraObjects.h"

// The public synonyms' type names; their images are the synonyms'.
class TOraPublicSynonymDisplayProperties : public TMetaSynonymDisplayProperties {
 public:
  struct TClassMethods : TMetaSynonymDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPublicSynonymDisplayProperties, TMetaSynonymDisplayProperties)
 public:
  using TMetaSynonymDisplayProperties::TMetaSynonymDisplayProperties;
};

class TOraPublicSynonymsDisplayProperties : public TMetaSynonymsDisplayProperties {
 public:
  struct TClassMethods : TMetaSynonymsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPublicSynonymsDisplayProperties, TMetaSynonymsDisplayProperties)
 public:
  using TMetaSynonymsDisplayProperties::TMetaSynonymsDisplayProperties;
};

// The target of a synonym: the schema and name as the catalog gives them (TABLE_OWNER and
// TABLE_NAME), kept apart and never split from a joined text.
class TOraAliasedObject : public TMetaAliasedObject {
  VG_OBJECT(TOraAliasedObject, TMetaAliasedObject)
 public:
  using TMetaAliasedObject::TMetaAliasedObject;
  const QString& GetTargetSchema() const { return FSchema; }
  const QString& GetTargetName() const { return FName; }
  // A different schema or name is a generic change of the synonym.
  void SetTargetNames(const QString& schema, const QString& name);
  // A table, else a view, a procedure, a function, a package of the target's schema and name among
  // the loaded objects; null when none is.
  TMetaObject* FindTarget();
  // The found target's qualified SQL name, else the schema and name each quoted as needed.
  QString GetTargetSQLName();
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 protected:
  TMetaObject* ResolveObject(const QString&) override { return FindTarget(); }

 private:
  QString FSchema;
  QString FName;
};

class TOraCustomSynonym : public TMetaSynonym, public ISynonymTargets {
 public:
  struct TClassMethods : TMetaSynonym::TClassMethods {
    TVGObjectClass GetTargetPropertyClass() const override { return TOraAliasedObject::ClassRef(); }
  };
  VG_OBJECT(TOraCustomSynonym, TMetaSynonym)
 public:
  using TMetaSynonym::TMetaSynonym;

  TOraAliasedObject* GetAliasedObject() { return static_cast<TOraAliasedObject*>(GetTarget()); }
  // Points the synonym at another object (a generic change).
  void SetTarget(const QString& schema, const QString& name) { GetAliasedObject()->SetTargetNames(schema, name); }
  const QString& GetDbLink() const { return FDbLink; }
  // A different link is a generic change.
  void SetDbLink(const QString& value);

  // The inherited classes, then tables, views, procedures, functions and packages.
  void GetTargetClasses(TVGClassList& classes, int kind) override;
  // None over a database link: the target is another database's.
  TMetaObject* GetTargetObject() override;
  // ISynonymTargets
  void GetSynonymTargetClasses(TVGClassList& classes) override { GetTargetClassList(classes, 0); }
  TMetaObject* GetSynonymTarget() override { return GetTargetObject(); }

  // "CREATE [OR REPLACE] <keyword> <name>\r\n  FOR <target>[@<link>]" with its terminator; OR
  // REPLACE from version 9. A link that is no plain dotted name raises EInvalidArgument.
  void GetDefinition(QString& text) override;
  // From version 9 the definition replaces the synonym; before, it is dropped and created.
  void GetAlterScript(QString& text) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  // The inherited reading; with the full-reading bit (1) also SYN_DB_LINK.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  bool IsVersion9();
  QString FDbLink;
};

// A synonym of a schema.
class TOraSynonym : public TOraCustomSynonym {
  VG_OBJECT(TOraSynonym, TOraCustomSynonym)
 public:
  using TOraCustomSynonym::TOraCustomSynonym;
};

// A synonym of the database, named without a schema.
class TOraPublicSynonym : public TOraCustomSynonym {
 public:
  struct TClassMethods : TOraCustomSynonym::TClassMethods {
    bool ClassHasOwner() const override { return false; }
    // The database's list of public synonyms.
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraPublicSynonymDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraPublicSynonym, TOraCustomSynonym)
 public:
  explicit TOraPublicSynonym(TVGObject* parent = nullptr);
  // "PUBLIC SYNONYM" for every purpose.
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PUBLIC SYNONYM"); }
};

class TOraPublicSynonyms : public TMetaSynonyms {
 public:
  struct TClassMethods : TMetaSynonyms::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraPublicSynonymsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraPublicSynonyms, TMetaSynonyms)
 public:
  using TMetaSynonyms::TMetaSynonyms;
};
