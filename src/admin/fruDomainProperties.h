#pragma once
// The property frame of a domain: its base data type (picked from the server's type tree, which
// never offers the domain itself), not-null switch and default value. Deferred: SaveProperties
// writes the rows into the domain; a Data type row the user left as loaded leaves the type
// untouched, a changed one gives the type its new name (and a size and precision typed with it),
// then the server's defaults for what was not given. Server modules may derive their own.
// GUI thread only.

#include "fruObjectProperties.h"

class TcxTypeTreeList;
class TMetaDataType;
class TMetaDomain;

class TfrmDomainProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDomainProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrDataType;
  TcxEditorRow* vrNotNull;
  TcxEditorRow* vrDefaultValue;

  TMetaDomain* GetDomain() const;
  TMetaDataType* GetDataType() const;
  TcxTypeTreeList* GetTypeTreeList() const { return FTypeTree; }

  bool ShowPublishedProperties() override { return true; }
  // Nothing reaches the object before SaveProperties, so a dialog has nothing to put back.
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The Data type row into the domain's data type; nothing when it shows what was loaded.
  virtual void ApplyDataTypeRow(TMetaDataType* type, const QString& text);

  // A domain is never offered as its own base type.
  void FilterOwnDomain(TVGObject* object, bool& accept);

 private:
  void TypeChosen();

  TcxTypeTreeList* FTypeTree = nullptr;
  QString FLoadedTypeText;
};

// "NAME(size[,precision])" or a plain name, split; False when the text is neither.
bool SplitTypeText(const QString& text, QString& name, int& size, int& precision);
