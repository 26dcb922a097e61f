#pragma once
// The property frames of PostgreSQL foreign servers, user mappings and foreign tables, built on one
// frame for their generic options. The options row shows the list as comma text with the values of
// secret options (passwords) masked; its button opens the option editor, a grid of name/value
// pairs in which the values of secret options show bullets. The frame edits its own copy of the
// options; SaveProperties hands the copy to the object, which records a change only when the list
// differs and scripts the differences (ADD, SET, DROP).
//
//   auto* frame = CreateFrame<TfrmPgForeignServerProperties>(owner);
//   frame->SetMetaObject(server);
//   ... options edited in the editor ...
//   if (frame->CanApply()) { frame->SaveProperties(); server->SaveChanges(true); }
//
// GUI thread only.

#include "PgRemoteAccess.h"
#include "fruPgObjectProperties.h"

class TfrmStringListEditor;

// The option editor in a modal dialog over the parent, filled with the current options; on OK the
// pairs edited become the current options and the answer is true. shown runs with the editor
// while its dialog is shown (tests drive the dialog through it).
bool EditPgRemoteOptions(QWidget* parent, TPgRemoteAccessOptions& options,
                         const std::function<void(TfrmStringListEditor* editor)>& shown);

class TfrmPgOptionContainerProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgOptionContainerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrOptions;

  IPgRemoteAccessObject* GetOptionContainer() const;
  // The frame's copy of the options.
  const TPgRemoteAccessOptions& GetOptions() const { return FOptions; }

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The option editor in a modal dialog; on OK its pairs become the frame's options.
  void vrOptionsEditPropertiesButtonClick();
  // Runs with the editor while its dialog is shown (tests drive the dialog through it).
  std::function<void(TfrmStringListEditor* editor)> OnOptionEditorShown;

 private:
  TPgRemoteAccessOptions FOptions;
};

class TfrmPgForeignServerProperties : public TfrmPgOptionContainerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgForeignServerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrDataWrapper;
  TcxEditorRow* vrServerType;
  TcxEditorRow* vrServerVersion;

  TPgForeignServer* GetForeignServer() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmPgUserMappingProperties : public TfrmPgOptionContainerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgUserMappingProperties(QWidget* owner = nullptr);
};

class TfrmPgForeignTableProperties : public TfrmPgOptionContainerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgForeignTableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrServerName;

  TPgForeignTable* GetForeignTable() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Only with a server name.
  bool IsInputValid() override;
  void SaveProperties() override;
};

// Registers the frames of the three kinds under their class names.
void RegisterPgForeignDataFrames();
