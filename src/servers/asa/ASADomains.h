#pragma once
// The SQL Anywhere sequences, domains, public database options and user messages.
//
// - A sequence (TASAGenerator) writes "CREATE SEQUENCE" with only the options that differ from the
//   server's defaults (start 1, minimum 1, maximum 9223372036854775807 whatever the increment,
//   increment 1, cache 100, no cycle), and "ALTER SEQUENCE" with only the options that changed,
//   RESTART WITH for a changed current value; nothing changed writes no ALTER. A rename drops and
//   creates it again.
// - A domain (TASADomain) is a user-defined data type: its CREATE DOMAIN text ends with a line
//   "CHECK (<expression>)" when it has a check.
// - An option (TASAVariable) writes "set option public.<name> = <value>". The name must be one the
//   database lists (an identifier); a value that is not a plain word or number is written as a
//   string literal, so no value can add SQL.
// - A message (TASAMessage) writes "CREATE MESSAGE <number> AS '<text>'" with the text's quotes
//   and backslashes doubled, so a text with an apostrophe is created as it reads; a renumbered
//   message is dropped by its loaded number and created again.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "ASADisplayProperties.h"
#include "MetaDisplayProperties.h"
#include "MetaSequences.h"
#include "MetaServer.h"

class TASAGenerator : public TMetaGenerator {
 public:
  struct TClassMethods : TMetaGenerator::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaSequenceDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAGenerator, TMetaGenerator)
 public:
  explicit TASAGenerator(TVGObject* parent = nullptr);

  qint64 GetDefaultMaxValue() override { return 9223372036854775807LL; }
  qint32 GetDefaultCache() override { return 100; }
  bool ReadsSequenceColumns() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool SupportsDependencies() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SEQUENCE"); }
  // The creation options in GetDefinition, the changed options otherwise.
  void GetOptionsClause(QString& text) override;
  void GetDefinition(QString& text) override;

 private:
  bool FCreating = false;
};

class TASAGenerators : public TMetaGenerators {
 public:
  struct TClassMethods : TMetaGenerators::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaSequencesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAGenerators, TMetaGenerators)
 public:
  using TMetaGenerators::TMetaGenerators;
};

class TASADomain : public TMetaDomain {
 public:
  struct TClassMethods : TMetaDomain::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return true; }
  };
  VG_OBJECT(TASADomain, TMetaDomain)
 public:
  using TMetaDomain::TMetaDomain;

  const QString& GetCheckExpression() const { return FCheck; }
  // A different expression marks the domain changed.
  void SetCheckExpression(const QString& value);

  QString GetDisplayName(int) override { return TMetaDomain::GetDisplayName(0); }
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool SupportsDependencies() override { return false; }
  // With full details NOT NULL ("column_nulls" N), the default and the check expression.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // NOT NULL and DEFAULT, then CHECK (<expression>).
  void GetConstraintsClause(QString& text) override;
  void Assign(TObject* source) override;

 private:
  QString FCheck;
};

class TASAVariable : public TMetaVariable {
  VG_OBJECT(TASAVariable, TMetaVariable)
 public:
  using TMetaVariable::TMetaVariable;
  bool IsServerLevel() override { return false; }
  bool NeedsRecreate() override { return true; }
  // Options are never dropped.
  void GetDropScript(QString& text, bool) override { text.clear(); }
  // "set option public.<name> = <value>"; EInvalidArgument for a name that is not a loaded
  // option of the database.
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TASAMessage;

class TASAMessage : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAMessageDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASAMessage, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetText() const { return FText; }
  // A different text marks the message changed.
  void SetText(const QString& value);
  int GetUserId() const { return FUserId; }

  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("MESSAGE"); }
  // "CREATE MESSAGE <number> AS '<text>'" with the terminator.
  void GetDefinition(QString& text) override;
  // "DROP MESSAGE <loaded number>" with the terminator.
  void GetDropScript(QString& text, bool cascade) override;
  // With full details "msg_text" and "msg_uid".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FText;
  int FUserId = 0;
};

class TASAMessages : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAMessagesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAMessages, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
