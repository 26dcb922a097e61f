#pragma once
// PostgreSQL property frames of materialized views, extensions, configuration variables, enum
// values, range types and partitions (the frame contract: fruObjectProperties.h; the base:
// fruPgObjectProperties.h). GUI thread only.

#include "fruDomainProperties.h"
#include "fruPgObjectProperties.h"

class TMetaObjectList;
class TPgCast;
class TPgCustomPartition;
class TPgDomain;
class TPgEnumTypeValue;
class TPgExtension;
class TPgListBasedPartition;
class TPgMaterializedView;
class TPgRangeBasedPartition;
class TPgRangeType;
class TPgVariable;

class TfrmPgMaterializedViewProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgMaterializedViewProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrIsPopulated;
  TcxEditorRow* vrTablespace;

  TPgMaterializedView* GetView() const;
  // The server's tablespaces (a fixed list for an existing view; a new one may type a name).
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmPgExtensionProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgExtensionProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrNamespace;
  TcxEditorRow* vrVersion;
  TcxEditorRow* vrDescription;

  TPgExtension* GetExtension() const;
  // Namespace: the database's schemas; Version: an empty first item, then the versions the server
  // offers for the extension.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// The value row's editor follows the variable's kind: a check box for Boolean, a spin editor
// within the variable's limits for integers, a text for any other kind.
class TfrmPgVariableProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgVariableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrValue;
  TcxEditorRow* vrDefaultValue;
  TcxEditorRow* vrVarType;
  TcxEditorRow* vrMinValue;
  TcxEditorRow* vrMaxValue;
  TcxEditorRow* vrDescription;
  TcxEditorRow* vrCategory;

  TPgVariable* GetVariable() const;
  // A new variable picks its name from the server's configuration variables.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // An integer variable takes only an integer within its limits.
  bool IsInputValid() override;
  void SaveProperties() override;
  // The server's variable of that name lends the edited one its kind, limits, description and
  // category; the rows follow.
  void NameChosen(const QString& name);

 private:
  // The server's configuration variables (read once when not listed yet); null without a server.
  TMetaObjectList* ServerVariables();
  void SetupValueRow();
};

// Where a new label goes: shown only when the enum type exists already and the server is 9.1 or
// later.
class TfrmPgEnumTypeValueProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgEnumTypeValueProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcAddValueOptions;
  TcxEditorRow* vrKind;
  TcxEditorRow* vrValues;

  TPgEnumTypeValue* GetValue() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A position before or after a label needs that label.
  bool IsInputValid() override;
  void SaveProperties() override;
  void vrKindEditPropertiesEditValueChanged();
};

class TfrmPgRangeTypeProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgRangeTypeProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSubType;
  TcxEditorRow* vrSubtypeOperatorClass;
  TcxEditorRow* vrCollation;
  TcxEditorRow* vrCanonicalFunction;
  TcxEditorRow* vrSybtypeDiffFunction;

  TPgRangeType* GetRangeType() const;
  // For a new type: the operator classes of the server.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  bool IsInputValid() override;
  void SaveProperties() override;
};

class TfrmPgRangeBasedPartitionProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgRangeBasedPartitionProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrBoundFrom;
  TcxEditorRow* vrBoundTo;

  TPgRangeBasedPartition* GetPartition() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmPgListBasedPartitionProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgListBasedPartitionProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrBoundInValues;

  TPgListBasedPartition* GetPartition() const;
  void LoadProperties() override;
  void SaveProperties() override;
  // The modal text editor of the form manager on the value list.
  void vrBoundInValuesEditPropertiesButtonClick();
};

// Source and target type, the function and the context of a cast; all four only while the cast is
// new. The function list offers the one-parameter functions from the source type to the target
// type (both rows filled), read again whenever a type changes.
class TfrmPgCastProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgCastProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSourceType;
  TcxEditorRow* vrTargetType;
  TcxEditorRow* vrFunction;
  TcxEditorRow* vrContext;

  TPgCast* GetCast() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Both types are named.
  bool IsInputValid() override;
  // A cast is named by its two types: no name of its own is asked for.
  bool CanApply() override { return IsPasswordConfirmed() && IsInputValid(); }
  void SaveProperties() override;
  // The functions of the function list for the two type rows.
  void FillFunctionRow();
};

// The domain frame with the collation of the domain's base type (from 9.1; set while the domain is
// new), picked from the database's collations.
class TfrmPgDomainProperties : public TfrmDomainProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgDomainProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCollation;

  TPgDomain* GetPgDomain() const;
  void FillOwnerRow() override;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};
