#pragma once
// The frame of the "Create view from SQL" dialog: the new view's schema (where the database has
// schemas) and its property frame (name and the rest) above the choice of what happens to the
// generated CREATE script. The form manager makes the view with the query as its definition,
// shows the frame, and on OK applies it (ApplyChanges) and hands the view's script on
// (ExecuteCreateViewFromSQL).
//
// Contract: the database and the view outlive the frame; the view is not owned. GUI thread only.

#include "fuCoreDialog.h"
#include "fruSelectTextCommand.h"

class TfrmCustomObjectProperties;
class TfrmMetaObjectComboBox;
class TMetaDatabase;
class TMetaObject;

class TfrmGenerateViewFromSQL : public TfrmGenerateCustomScript, public IAcceptCheck {
  Q_OBJECT
 public:
  // The property frame is the form manager's frame for the view (the current form manager's).
  TfrmGenerateViewFromSQL(QWidget* owner, TMetaDatabase* database, TMetaObject* view, ILocalizerPtr localizer);
  ~TfrmGenerateViewFromSQL() override;

  // The height that shows every part: the schema panel (with schemas), the options title, the
  // output panel, the property frame's content and the options panel's border.
  void AdjustHeight();
  // The property frame's values go into the view; with schemas the view moves into the chosen
  // schema.
  void ApplyChanges();
  // The property frame's values are valid (OK depends on it).
  bool IsValid();
  bool CanAccept() override { return IsValid(); }

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  TMetaObject* GetView() const { return FView; }
  TfrmMetaObjectComboBox* GetSchemaBox() const { return FSchemaBox; }
  TfrmCustomObjectProperties* GetPropertiesFrame() const { return FPropertiesFrame; }
  QWidget* GetSchemaPanel() const { return pnlSchema; }

 protected:
  void CreateOptions() override;

 private:
  TMetaDatabase* FDatabase;
  TMetaObject* FView;
  QWidget* pnlSchema = nullptr;
  TfrmMetaObjectComboBox* FSchemaBox = nullptr;
  TfrmCustomObjectProperties* FPropertiesFrame = nullptr;
};

// Registers "TfrmGenerateViewFromSQL" as the form manager's "Create view from SQL" dialog.
void RegisterGenerateViewFromSQLWindow();
