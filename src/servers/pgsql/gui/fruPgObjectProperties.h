#pragma once
// The property frames of the PostgreSQL module: the base every PostgreSQL frame derives from, and
// the frames of roles, tablespaces, procedural languages and sequences.
//
// Each frame follows the framework's contract (fruObjectProperties.h): rows are set up for the
// object, loaded, made editable, validated and written back through the object's setters, which
// record what the object's ALTER script then sends; nothing reaches the object before
// SaveProperties.
//
//   auto* frame = CreateFrame<TfrmPgGeneratorProperties>(owner);
//   frame->SetMetaObject(sequence);
//   ... the user edits ...
//   if (frame->CanApply()) { frame->SaveProperties(); sequence->SaveChanges(true); }
//
// GUI thread only.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruObjectProperties.h"

class TPgDatabase;
class TPgGenerator;
class TPgLanguage;
class TPgRole;
class TPgCustomUser;
class TPgUser;
class TPgGroup;
class TPgTableSpace;

// The localized text of the key; the text itself without a language file.
QString PgLocalized(const char* key, const char* text);
// The combo row's items, in this order.
void SetRowItems(TcxEditorRow* row, const QStringList& items);
// The form manager's modal text editor on the row's text under the caption; an edited text replaces
// the row's. Nothing without a form manager.
void EditRowText(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QString& caption);

class TfrmPgObjectProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgObjectProperties(QWidget* owner = nullptr);

  // The frame's database when it is a PostgreSQL database, else null.
  TPgDatabase* GetPgDatabase() const;
  // The combo row gets the names of the server's tablespaces (a fixed list unless editable) when
  // the server has tablespaces and has listed them; otherwise the row stays as it is.
  void FillTableSpaceRow(TcxEditorRow* row, bool editable);
  // A PostgreSQL database keeps no users of its own: the owners are the server's roles (read once
  // when the server has not listed them yet).
  void FillOwnerRow() override;
  // The row header also fits the captions of the visible categories (bold, after their picture).
  void AfterLoadProperties() override;
};

// The owner row of a frame on a PostgreSQL object gets the server's roles when the database keeps
// no users of its own (read once when the server has not listed them yet).
void FillServerOwnerRow(TfrmObjectProperties* frame);

// Users and roles: expiry, password form and the two privileges every server version knows.
class TfrmPgCustomUserProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgCustomUserProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrValidUntil;
  TcxEditorRow* vrPasswordEncrypted;
  TcxCategoryRow* vcPrivileges;
  TcxEditorRow* vrCreateUser;
  TcxEditorRow* vrCreateDB;

  TPgRole* GetRole() const;
  // The edited user or role.
  TPgCustomUser* GetCustomUser() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// A user of a server before 8.1: its system id (the OID row, "System ID") and one check box per
// group of the server (PUBLIC left out) in the category "Membership"; the checked groups become
// the user's groups.
class TfrmPgUserProperties : public TfrmPgCustomUserProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgUserProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcMembership;

  TPgUser* GetUser() const;
  // The check-box row of each group, in row order.
  const QList<TcxEditorRow*>& GetGroupRows() const { return FGroupRows; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The system id row holds nothing or a whole number.
  bool IsInputValid() override;
  void SaveProperties() override;

 private:
  QList<TcxEditorRow*> FGroupRows;
};

// A group of users of a server before 8.1: its system id ("System ID") and one check box per user
// of the server in the category "Membership"; the checked users become the group's members.
class TfrmPgGroupProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgGroupProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcMembership;

  TPgGroup* GetGroup() const;
  const QList<TcxEditorRow*>& GetUserRows() const { return FUserRows; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  bool IsInputValid() override;
  void SaveProperties() override;

 private:
  QList<TcxEditorRow*> FUserRows;
};

class TfrmPgRoleProperties : public TfrmPgCustomUserProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgRoleProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCanLogin;
  TcxEditorRow* vrInheritsRights;
  TcxEditorRow* vrConnectionLimit;
  TcxEditorRow* vrCanCreateRoles;
  TcxEditorRow* vrCanUpdateCatalog;

  void SetupRows() override;
  void LoadProperties() override;
  bool IsInputValid() override;
  void SaveProperties() override;
};

class TfrmPgTableSpaceProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgTableSpaceProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrLocation;

  TPgTableSpace* GetTableSpace() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Only with a location.
  bool IsInputValid() override;
  void SaveProperties() override;
};

class TfrmPgLanguageProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgLanguageProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrTrusted;
  TcxEditorRow* vrHandlerFunction;
  TcxEditorRow* vrValidatorFunction;

  TPgLanguage* GetLanguage() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A new language takes the trusted flag and its functions (schema.name or name).
  void SaveProperties() override;
};

class TfrmPgGeneratorProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgGeneratorProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrValue;
  TcxEditorRow* vrIncrement;
  TcxEditorRow* vrMaxValue;
  TcxEditorRow* vrMinValue;
  TcxEditorRow* vrCache;
  TcxEditorRow* vrCycle;

  TPgGenerator* GetGenerator() const;
  void LoadProperties() override;
  // Every number row holds an integer (or nothing).
  bool IsInputValid() override;
  // Raises EConvertError naming the row when a number row holds no integer; the sequence is then
  // left as it was.
  void SaveProperties() override;
};

// Registers the frame class under its class name for the form manager.
template <class T>
void RegisterPgFrame(const char* name) {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QString::fromLatin1(name), [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); });
}

// Registers every frame of the module under its class name.
void RegisterPgPropertiesFrames();
