#pragma once
// The views (TPgView) and materialized views (TPgMaterializedView, 9.3 and later) of a PostgreSQL
// schema. A view can be the source of a comparison pair, so its columns and its query text must
// load on every supported server. The query text is the server's own definition, re-laid by the
// PostgreSQL SQL formatter; a text the formatter cannot parse is kept in a simple 80-column layout,
// never dropped. A view owns its rewrite rules (PgRules.h), which its script carries but for the
// server's own "_RETURN" rule, and its triggers (PgTriggers.h). A changed query text re-creates
// the view, rules and triggers with it. A materialized view adds whether it is populated (WITH NO
// DATA when not), its tablespace and its indexes.
//
// Names reach scripts as quoted identifiers.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"

class TPgView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // Columns, rules and triggers.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgView, TMetaView)
 public:
  using TMetaView::TMetaView;

  bool NeedsRecreate() override { return HasChangeDetail(mdBody); }
  // The server drops a view's triggers with the view: the re-created view gets its loaded
  // triggers back (new ones are created by their own save).
  void GetRecreateScript(QString& text) override;
  // The CREATE VIEW text, then each rule of the view but the server's own "_RETURN" rule after a
  // blank line.
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Grants name the view alone; owner changes, renames and ALTER ... SET use TABLE.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override { return true; }
  // Select, Insert, Update, Delete, References, Trigger; Rule too before 8.2.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // Views carry OIDs: the dependency queries and the rule list find them by it.
  bool HasOID() override { return true; }
  // The base answer, or the schema's (every view of pg_catalog is a system view).
  bool IsSystem() override;
  bool IsUpdatable() override { return true; }
  bool SupportsRules() override { return true; }
  bool SupportsTriggers() override { return IsServerVersion(9, 1, 0, 0); }
  // The loaded options: "WITH (security_barrier=true, ...)" after the name, and
  // "WITH LOCAL CHECK OPTION" or "WITH CASCADED CHECK OPTION" after the query.
  void GetDefinitionClause(int position, QString& text) override;
  void GetCheckOptionClause(QString& text) override;
  void Assign(TObject* source) override;

 private:
  QStringList FOptions;      // name=value, the check option left out
  QString FCheckOptionKind;  // LOCAL, CASCADED or empty
};

// Change detail of a materialized view's tablespace.
enum : int { pdMViewTableSpace = 9 };

class TPgMaterializedView : public TMetaMView {
 public:
  struct TClassMethods : TMetaMView::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    // Columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgMaterializedView, TMetaMView)
 public:
  using TMetaMView::TMetaMView;

  bool IsPopulated() const { return FPopulated; }
  // Only while the view is new.
  void SetPopulated(bool value);
  const QString& GetTableSpace() const { return FTableSpace; }
  void SetTableSpace(const QString& value);

  void Assign(TObject* source) override;
  // The CREATE text, then the definition of each index after a blank line.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return HasChangeDetail(mdBody); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A grant names the view alone (GRANT has no MATERIALIZED VIEW keyword).
  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("MATERIALIZED VIEW");
  }
  bool CanChangeOwner() override { return true; }
  // A relation's privileges: the grants a re-create (for a new query) gives back.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool HasOID() override { return true; }
  bool SupportsIndexes() override { return true; }
  void GetCreateKeyword(QString& text) override;
  void GetDefinitionClause(int position, QString& text) override;
  // The OID of the view's "_RETURN" rule; 0 when there is none.
  qint64 GetReturnRuleOid();

 private:
  QString DatabaseTableSpace();

  QString FTableSpace;
  QStringList FOptions;  // the storage parameters, name=value
  bool FPopulated = true;
};

// 7.3 and later: the rule named "_RETURN"; older servers: every rule whose name begins with "_RET".
// The server's own rule of a view, never scripted.
bool IsPgSystemRuleName(const QString& name, bool atLeast73);

// The server's view definition laid out for a script: formatted by the PostgreSQL formatter, or,
// when it cannot parse it, wrapped at 80 columns.
QString LayOutPgViewText(TMetaObject* view, const QString& definition);
