#pragma once
// The Oracle materialized view (TOraMaterializedView): its query and the refresh attributes of one
// row of the materialized-view catalog query, and its DDL: CREATE MATERIALIZED VIEW with a BUILD
// and a REFRESH clause.
//
//   mview->SetRefreshMethod(QStringLiteral("COMPLETE"));   // by state name
//   mview->GetApplyScript(text);  // ALTER MATERIALIZED VIEW HR.MV\r\n  REFRESH COMPLETE ON DEMAND ...;
//
// A changed query recreates the view; changed refresh settings of an existing view are written as
// one ALTER MATERIALIZED VIEW ... REFRESH statement; a changed build mode (which only the creation
// takes) recreates it too, so no edit is ever left out of a save.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraObjects.h"

// Change detail of the refresh settings (mode, method, key, can-refresh).
enum : int { mdOraMViewRefresh = 109, mdOraMViewBuild = 110 };

// The refresh and build choices, in their list order; the first is the default.
enum TOraMViewRefreshMode : int { ormOnDemand = 0, ormOnCommit, ormNever };
enum TOraMViewRefreshMethod : int { ormtForce = 0, ormtFast, ormtComplete, ormtNever };
enum TOraMViewBuildMode : int { ombImmediate = 0, ombDeferred };
enum TOraMViewRefreshKey : int { omkPrimaryKey = 0, omkRowId };

// The names of the choices as the catalog reads them, and the SQL words the statements write.
bool OraMViewRefreshModeName(int index, QString& name);
bool OraMViewRefreshMethodName(int index, QString& name);
bool OraMViewBuildModeName(int index, QString& name);
bool OraMViewRefreshKeyName(int index, QString& name);
QString OraMViewRefreshModeWord(int index);
QString OraMViewRefreshMethodWord(int index);
QString OraMViewBuildModeWord(int index);
QString OraMViewRefreshKeyWord(int index);

class TOraMaterializedView : public TMetaMView {
 public:
  struct TClassMethods : TMetaMView::TClassMethods {
    int GetHelpTopicKind() const override { return 51; }
    bool ClassSupportsComments() const override { return true; }
    // Columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraMaterializedView, TMetaMView)
 public:
  using TMetaMView::TMetaMView;

  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;

  // --- Refresh settings. The name setters take the catalog's names ("DEMAND", "FAST", ...) or the
  // SQL words ("ON DEMAND"); an unknown name raises EConvertError. Each records its change only
  // when the value differs.
  int GetRefreshMode() const { return FRefreshMode; }
  int GetRefreshMethod() const { return FRefreshMethod; }
  int GetBuildMode() const { return FBuildMode; }
  int GetRefreshKey() const { return FRefreshKey; }
  bool GetCanRefresh() const { return FCanRefresh; }
  // Made ON PREBUILT TABLE: loaded and shown, never written.
  bool GetPrebuilt() const { return FPrebuilt; }
  void SetRefreshMode(const QString& name);
  void SetRefreshMethod(const QString& name);
  void SetBuildMode(const QString& name);
  void SetRefreshKey(const QString& name);
  void SetCanRefresh(bool value);
  // "NEVER REFRESH", or "REFRESH" with the method, the mode and "WITH" the key.
  QString GetRefreshClause() const;
  // "BUILD <mode>\r\n<refresh clause> ".
  QString GetOptionsText() const;

  const QString& GetContainerName() const { return FContainerName; }
  int GetQueryLength() const { return FQueryLength; }
  bool GetUpdatable() const { return FUpdatable; }
  const QString& GetUpdateLog() const { return FUpdateLog; }
  const QString& GetMasterRollbackSegment() const { return FMasterRollbackSegment; }
  const QString& GetMasterLink() const { return FMasterLink; }
  bool GetRewriteEnabled() const { return FRewriteEnabled; }
  const QString& GetRewriteCapability() const { return FRewriteCapability; }
  // The kinds of change a fast refresh follows (NO, DML, DIRLOAD_DML ...), as the server says.
  const QString& GetFastRefreshable() const { return FFastRefreshable; }
  const QString& GetLastRefreshType() const { return FLastRefreshType; }
  // Null (date 0) for a view never refreshed.
  const QDateTime& GetLastRefreshDate() const { return FLastRefreshDate; }
  const QString& GetStaleness() const { return FStaleness; }
  const QString& GetAfterFastRefresh() const { return FAfterFastRefresh; }
  bool GetUnknownPrebuilt() const { return FUnknownPrebuilt; }
  bool GetUnknownPlsqlFunc() const { return FUnknownPlsqlFunc; }
  bool GetUnknownExternalTable() const { return FUnknownExternalTable; }
  bool GetUnknownConsiderFresh() const { return FUnknownConsiderFresh; }
  bool GetUnknownImport() const { return FUnknownImport; }
  bool GetUnknownTrustedFd() const { return FUnknownTrustedFd; }
  const QString& GetCompileState() const { return FCompileState; }
  bool GetUseNoIndex() const { return FUseNoIndex; }
  const QDateTime& GetStaleSince() const { return FStaleSince; }
  const QString& GetObjectIdType() const { return FObjectIdType; }
  const QString& GetTableTypeOwner() const { return FTableTypeOwner; }
  const QString& GetTableTypeName() const { return FTableTypeName; }

  void Assign(TObject* source) override;
  // The query text ("body", blank lines trimmed); with the full-detail bit (1) the attributes
  // above. A refresh mode, method or build mode the module does not know raises EConvertError.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A changed query or build mode.
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return false; }
  // ALTER MATERIALIZED VIEW ... with the refresh clause for a refresh change; the definition for
  // a query change.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "MATERIALIZED VIEW"; "TABLE" for COMMENT ON before Oracle 10.
  void GetTypeKeyword(int kind, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // Always CREATE MATERIALIZED: the kind has no CREATE OR REPLACE and no ALTER of its query.
  void GetCreateKeyword(QString& text) override;
  void GetColumnListClause(QString& text) override { text.clear(); }
  void GetDefinitionClause(int position, QString& text) override;
  bool IsUpdatable() override { return FUpdatable; }

 private:
  void SetChoice(int& slot, int value, int detail);

  QString FContainerName;
  int FQueryLength = 0;
  bool FUpdatable = false;
  QString FUpdateLog;
  QString FMasterRollbackSegment;
  QString FMasterLink;
  bool FRewriteEnabled = false;
  QString FRewriteCapability;
  int FRefreshMode = ormOnDemand;
  int FRefreshMethod = ormtForce;
  int FBuildMode = ombImmediate;
  int FRefreshKey = omkPrimaryKey;
  bool FCanRefresh = true;
  bool FPrebuilt = false;
  QString FFastRefreshable;
  QString FLastRefreshType;
  QDateTime FLastRefreshDate;
  QString FStaleness;
  QString FAfterFastRefresh;
  bool FUnknownPrebuilt = false;
  bool FUnknownPlsqlFunc = false;
  bool FUnknownExternalTable = false;
  bool FUnknownConsiderFresh = false;
  bool FUnknownImport = false;
  QString FCompileState;
  bool FUseNoIndex = false;
  bool FUnknownTrustedFd = false;
  QDateTime FStaleSince;
  QString FObjectIdType;
  QString FTableTypeOwner;
  QString FTableTypeName;
};
