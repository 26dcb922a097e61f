#pragma once
// The options of an updatable view over a table: a grid with the operations the view performs on
// the table ("Abilities": insert, update, delete) and the names of the view and of its triggers
// ("Naming"), each a template in which "%TableName%" stands for the table's name. The form manager
// shows it before it generates the view (ExecuteCreateUpdatableView) and hands what it holds to
// the generator.
//
//   auto* frame = CreateFrame<TfrmUpdatableViewGenerationOptions>(owner);
//   frame->SetDefaults(database->UpperCaseNewNames());
//   ... the user edits ...
//   QString script = GenerateUpdatableViewScript(*builder, frame->GetOptions(), info);
//
// GUI thread only.

#include "XSLTBuilders.h"
#include "fruBase.h"

class TcxCategoryRow;
class TcxEditorRow;
class TcxVerticalGrid;

class TfrmUpdatableViewGenerationOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmUpdatableViewGenerationOptions(QWidget* owner = nullptr);
  ~TfrmUpdatableViewGenerationOptions() override;

  // Every operation on and the default names ("v_", "tr_bi_", "tr_bu_", "tr_bd_" before the
  // table's name); with upperCase the prefixes in upper case.
  void SetDefaults(bool upperCase);
  void SetInsertAbility(bool value);
  void SetUpdateAbility(bool value);
  void SetDeleteAbility(bool value);
  void SetViewNameTemplate(const QString& value);
  void SetInsertTriggerNameTemplate(const QString& value);
  void SetUpdateTriggerNameTemplate(const QString& value);
  void SetDeleteTriggerNameTemplate(const QString& value);

  // What the rows hold now.
  TUpdatableViewOptions GetOptions() const;
  void SetOptions(const TUpdatableViewOptions& options);
  // Room for every row without scrolling.
  QSize sizeHint() const override;

  TcxVerticalGrid* vgOptions;
  TcxCategoryRow* crAbilities;
  TcxEditorRow* erInsert;
  TcxEditorRow* erUpdate;
  TcxEditorRow* erDelete;
  TcxCategoryRow* crNaming;
  TcxEditorRow* erViewName;
  TcxEditorRow* erInsertTriggerName;
  TcxEditorRow* erUpdateTriggerName;
  TcxEditorRow* erDeleteTriggerName;
};

// Registers "TfrmUpdatableViewGenerationOptions" as a frame the form manager makes.
void RegisterUpdatableViewOptionsFrame();
