#pragma once
// The dialog that edits one parameter of a routine: name, data type and scope (direction). The
// type is picked from the database's type tree; the scope combo offers the directions the
// server's routines have and is disabled where the scope cannot change. The name goes to the
// parameter at once; Cancel on a parameter the caller keeps puts it back as it was. OK leaves the
// parameter in its routine, whose script (and compile) then carries it. The DB2,
// PostgreSQL and Firebird modules derive their parameter dialogs from it.
//
//   auto dialog = TfmAddObject::Make<TfmAddParameter>(nullptr, false, parameter);
//   if (dialog->Execute()) ...
//
// GUI thread only.

#include "fuAddMetaObject.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class TMetaDataType;
class TMetaParameter;
class TVGObject;
class TVGTypeTreeListPopupEdit;

class TfmAddParameter : public TfmAddMetaObject {
  Q_OBJECT
 public:
  TfmAddParameter(QWidget* owner, bool editing, TVGObject* object);
  ~TfmAddParameter() override;

  // Null for other objects.
  TMetaParameter* GetParameter() const;
  TMetaDataType* GetDataType() const;

  // The data type's name := the text; the picked type object is for the server dialogs.
  virtual void SetDataTypeName(const QString& name, TVGObject* typeObject);
  // When the scope can be edited, the scope takes the state chosen in the combo.
  virtual void SaveScope();

  void SetupControls() override;
  void LoadFromObject() override;
  void SaveToObject() override;
  void UpdateControls() override;
  bool CanAccept() override;
  bool NeedsObjectBackup() override { return true; }
  // Never: a parameter is part of its routine's definition, which has no statement for one
  // parameter; saving the parameter alone would reach nothing on the server. The routine's own
  // apply (its editor's compile) carries it.
  bool ShouldApplyImmediately() override { return false; }
  void DoCloseQuery(bool& canClose) override;

  // Unless loading: the type's defaults, then the controls again.
  void TypeChanged();
  bool CanEditScope() const;

  QLabel* lbDataType;
  QLabel* lbParamName;
  QLabel* lbScope;
  TVGTypeTreeListPopupEdit* peDataType;
  QLineEdit* edParamName;
  QComboBox* cbScope;

 protected:
  void CreateControls() override;

 private:
  // The scope's state index of each combo item.
  std::vector<int> FScopeIndexes;
};
