#pragma once
// The options of the command "Generate referential integrity triggers" and the frame that edits
// them: the name templates of the four triggers that emulate one foreign key (the child table's
// BEFORE INSERT and BEFORE UPDATE, the parent table's AFTER UPDATE and BEFORE DELETE) and whether
// the parent's two cascade. The templates take the generator's placeholders (%PARENT%, %CHILD%,
// %PARENT_FIELDS%, %CHILD_FIELDS%, SlFKTriggerGenerator.h); a new options object starts from the
// generator's default templates with both cascades off.
//
//   TSlGenerateTriggerByForeignKeyCommandOptions options;
//   QString script = options.BuildScript(key);        // what the key's triggers would be
//
// The frame is deferred: the options take its rows on SaveProperties. GUI thread only.

#include "DBACoreCommands.h"
#include "SlFKTriggerGenerator.h"
#include "fruGridObjectProperties.h"

class TSlGenerateTriggerByForeignKeyCommandOptions : public TMetaObjectCommandOptions {
  VG_OBJECT(TSlGenerateTriggerByForeignKeyCommandOptions, TMetaObjectCommandOptions)
 public:
  explicit TSlGenerateTriggerByForeignKeyCommandOptions(TVGObject* parent = nullptr);
  ~TSlGenerateTriggerByForeignKeyCommandOptions() override;

  // The four default templates, both cascade flags cleared.
  void SetDefaults() override;

  // The CREATE TRIGGER script of the key's triggers with these templates and cascades.
  QString BuildScript(TSlForeignKey* key) const;

  // Child table: BEFORE INSERT (cascade unused).
  std::unique_ptr<TSlForeignTriggerMakerOptions> InsertOptions;
  // Parent table: AFTER UPDATE; its cascade flag cascades key updates to the child rows.
  std::unique_ptr<TSlForeignTriggerMakerOptions> RefUpdateOptions;
  // Child table: BEFORE UPDATE (cascade unused).
  std::unique_ptr<TSlForeignTriggerMakerOptions> UpdateOptions;
  // Parent table: BEFORE DELETE; its cascade flag deletes the child rows with the parent.
  std::unique_ptr<TSlForeignTriggerMakerOptions> RefDeleteOptions;
};

class TfrmSlGenerateTriggerByForeignKeyCommandProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSlGenerateTriggerByForeignKeyCommandProperties(QWidget* owner = nullptr);

  TSlGenerateTriggerByForeignKeyCommandOptions* GetOptions() const;
  void LoadProperties() override;
  void SaveProperties() override;
  // A template must name its trigger: none of the four may be blank.
  bool CanApply() override;
  bool HasVisibleRows() override { return true; }

  TcxCategoryRow* vcTemplates;
  TcxCategoryRow* vcParentTable;
  TcxEditorRow* vrParentOnUpdate;
  TcxEditorRow* vrParentOnDelete;
  TcxCategoryRow* vcChildTable;
  TcxEditorRow* vrChildOnInsert;
  TcxEditorRow* vrChildOnUpdate;
  TcxCategoryRow* vcCascade;
  TcxEditorRow* vrUpdateRelatedFields;
  TcxEditorRow* vrDeleteRelatedRecords;
};

void RegisterSlGenerateTriggerCommandFrame();
