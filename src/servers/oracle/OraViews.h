#pragma once
// The Oracle view (TOraView): its SELECT text and the Oracle view attributes (text lengths, the
// object-view type and OID texts, the superview, whether it is updatable) from one row of the
// view catalog query, and its DDL: CREATE OR REPLACE VIEW for a view the server has (plain CREATE
// for a new one, so that saving it never replaces another view of that name), the view's
// triggers after it, and its comment as COMMENT ON TABLE.
//
// A comparison pair may read a view as its source, with the ordered SELECT of a table.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTable.h"
#include "OraObjects.h"
#include "OraRecompile.h"

class TOraView : public TMetaView, public IOraCompileErrors, public IDependentObjectsHolder {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // Columns, view triggers and compile errors.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraView, TMetaView)
 public:
  using TMetaView::TMetaView;

  void GetRecompileScript(bool debug, QString& text) override {
    TOraDependentObjectsHolderImp(this, true).GetRecompileScript(debug, text);
  }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;

  int GetTextLength() const { return FTextLength; }
  int GetTypeTextLength() const { return FTypeTextLength; }
  const QString& GetTypeText() const { return FTypeText; }
  int GetOidTextLength() const { return FOidTextLength; }
  const QString& GetOidText() const { return FOidText; }
  const QString& GetViewTypeOwner() const { return FViewTypeOwner; }
  const QString& GetViewType() const { return FViewType; }
  const QString& GetSuperviewName() const { return FSuperviewName; }
  bool GetUpdatable() const { return FUpdatable; }
  bool GetForce() const { return FForce; }
  void SetForce(bool value) { FForce = value; }

  void Assign(TObject* source) override;
  // The CREATE VIEW statement, the view's triggers after a blank line and, while the view is
  // saved in place, its comment statement.
  void GetDefinition(QString& text) override;
  bool RecreateOnRename() override { return true; }
  // The query text ("body", its line breaks made CR LF); with the full-reading bit (1) the view
  // attributes, the superview from version 9. FORCE is never read.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "TABLE" for COMMENT ON, nothing for GRANT, "VIEW" otherwise.
  void GetTypeKeyword(int kind, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsTriggers() override { return true; }
  // CREATE for a new view, CREATE OR REPLACE for one the server has; " FORCE" with Force.
  void GetCreateKeyword(QString& text) override;
  bool SupportsCreateOrReplace() override { return true; }
  bool IsUpdatable() override { return FUpdatable; }

 private:
  int FTextLength = 0;
  int FTypeTextLength = 0;
  QString FTypeText;
  int FOidTextLength = 0;
  QString FOidText;
  QString FViewTypeOwner;
  QString FViewType;
  QString FSuperviewName;
  bool FUpdatable = false;
  bool FForce = false;
};
