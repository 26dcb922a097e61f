#pragma once
// MySQL views (TMyView): a comparison source next to tables (its columns are TMyViewField) and an
// editable object with its SELECT body, algorithm, definer, SQL security and check option. A view
// reads itself from a row of information_schema.VIEWS; its body is taken from the server's own
// SHOW CREATE VIEW text (before 5.1 from VIEW_DEFINITION), so that it reads back as the server
// stores it. An account without SHOW VIEW gets the body "[Error: body not accessible]" and no
// script of its own.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "uMySQLProperties.h"

class TMyViewAlgorithmCustomState : public TCustomObjectState {
  VG_OBJECT(TMyViewAlgorithmCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};
VG_OBJECT_STATE(TMyViewAlgorithmUndefinedState, TMyViewAlgorithmCustomState, "UNDEFINED", "langUndefined",
                "Undefined", 1);
VG_OBJECT_STATE(TMyViewAlgorithmMergeState, TMyViewAlgorithmCustomState, "MERGE", "langMerge", "Merge", 2);
VG_OBJECT_STATE(TMyViewAlgorithmTempTableState, TMyViewAlgorithmCustomState, "TEMPTABLE", "langTempTable",
                "Temporary table", 3);

// ALGORITHM of a view: read from the server definition on a full load.
class TMyViewAlgorithm : public TMetaEnum {
  VG_OBJECT(TMyViewAlgorithm, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  // Empty while UNDEFINED and unchanged; else "ALGORITHM = <keyword>".
  void GetSQLClause(QString& text) override;
  bool IsScripted() override { return false; }
};

VG_OBJECT_STATE(TMyViewCheckOptionKindCascadedState, TCustomObjectState, "CASCADED", "langCascaded",
                "Cascaded", 1);
VG_OBJECT_STATE(TMyViewCheckOptionKindLocalState, TCustomObjectState, "LOCAL", "langLocal", "Local", 2);

// The kind of WITH ... CHECK OPTION, read from CHECK_OPTION.
class TMyViewCheckOptionKind : public TMetaEnum {
  VG_OBJECT(TMyViewCheckOptionKind, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  bool IsScripted() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsLocal() { return StateIs(TMyViewCheckOptionKindLocalState::ClassRef()); }
};

class TMyViewProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyViewProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyViewProperties(TVGObject* parent = nullptr);
  TMyViewAlgorithm* GetAlgorithm() const { return static_cast<TMyViewAlgorithm*>(GetProperty(0)); }
  TMySQLSecurity* GetSecurity() const { return static_cast<TMySQLSecurity*>(GetProperty(1)); }
  TMyViewCheckOptionKind* GetCheckOptionKind() const {
    return static_cast<TMyViewCheckOptionKind*>(GetProperty(2));
  }
  TBoolObjectProperty* GetUpdatable() const { return static_cast<TBoolObjectProperty*>(GetProperty(3)); }
  // The inherited load, then IS_UPDATABLE (absent or null: updatable).
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMyView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyViewProperties::ClassRef(); }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return true; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMyView, TMetaView)
 public:
  using TMetaView::TMetaView;
  TMyViewProperties* GetMyProperties() { return static_cast<TMyViewProperties*>(GetProperties()); }
  const QString& GetKeptServerDefinition() const { return FServerDefinition; }
  // The body laid out clause by clause: SELECT, FROM, WHERE, GROUP BY and ORDER BY each start a
  // line (words found outside quotes and comments only).
  static QString FormatBody(const QString& body);
  // The SELECT of a SHOW CREATE VIEW text: what follows its first AS, without the check option.
  static QString BodyOfDefinition(const QString& definition);

  // --- TMetaObject
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  void GetServerDefinition(QString& text) override;
  bool UsesOwnScriptGenerator() override { return IsDefinitionAvailable(); }
  bool RecreateOnRename() override { return true; }
  // The inherited script; a change of anything but the body writes the whole statement.
  void GetAlterScript(QString& text) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool HasOwner() override { return IsServerVersion(5, 0, 16, 0); }
  bool CanChangeOwner() override { return IsServerVersion(5, 0, 16, 0); }

  // --- TMetaView
  bool IsDefinitionAvailable() override;
  void GetCreateKeyword(QString& text) override;
  void GetCheckOptionClause(QString& text) override;
  bool SupportsCreateOrReplace() override { return true; }
  bool IsUpdatable() override { return GetMyProperties()->GetUpdatable()->GetValue(); }

 private:
  bool CanShowViews();
  QString FServerDefinition;
};

// Without the information schema only rows whose Table_type is VIEW are views.
class TMyViews : public TMetaViews {
  VG_OBJECT(TMyViews, TMetaViews)
 public:
  using TMetaViews::TMetaViews;
  bool AcceptQueryRow(TEngQuery* query) override;
};
