#pragma once
// The property frame of a check constraint: its condition, typed into a combo that offers the
// table's column names and opens the full text editor on its ellipsis button. Picking a column
// name appends it to what is being typed instead of replacing it. Deferred: the condition reaches
// the check on SaveProperties; applying the check to the server is the host's business (the
// properties dialog through the behaviour manager). Server modules may derive their own.
// GUI thread only.

#include "fruObjectProperties.h"

class TMetaCheck;

class TfrmCheckProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmCheckProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCondition;

  TMetaCheck* GetCheck() const;
  bool ShowPublishedProperties() override { return true; }
  // Nothing reaches the object before SaveProperties, so a dialog has nothing to put back.
  bool NeedsObjectBackup() override { return false; }
  // The Condition row has a value.
  bool IsInputValid() override;
  // The column names of the check's table into the Condition list, then the condition.
  void LoadProperties() override;
  void SaveProperties() override;

  // The modal text editor on the condition; an edited text replaces the row's.
  void EditConditionClick();
  // A pick from the Condition list: the text typed before it with the item directly behind.
  static QString vrConditionEditPropertiesCloseUp(const QString& typed, const QString& item);
};

// Registers the check and domain frames under "TfrmCheckProperties" and "TfrmDomainProperties", the
// names the properties factory gives.
void RegisterCheckAndDomainFrames();
