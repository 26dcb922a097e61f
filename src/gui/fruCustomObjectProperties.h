#pragma once
// The base of every property frame that edits one framework object: it follows the object (and
// forgets it when the object is destroyed), loads its properties into editors between
// BeginUpdate and EndUpdate, and reports modifications. Descendants create the editors and read
// and write the properties. The object is not owned. GUI thread only.

#include "fruTitled.h"

#include <functional>

class TObject;
class TVGObject;

class TfrmCustomObjectProperties : public TfrmTitled {
  Q_OBJECT
 public:
  explicit TfrmCustomObjectProperties(QWidget* owner = nullptr);
  // ClearEditors, then the object is let go.
  ~TfrmCustomObjectProperties() override;

  // Nothing for the current object unless ReloadSameObject; otherwise the old object is let go,
  // the new one followed, the editors made and the properties loaded; not modified afterwards.
  void SetObject(TVGObject* object);
  TVGObject* GetObject() const { return FObject; }
  // LoadProperties, UpdateEditableRows and AfterLoadProperties inside an update (ended also on
  // exceptions).
  void RefreshProperties();
  // RefreshProperties, then not modified.
  void Reload();
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  void SetModified(bool value);
  bool IsModified() const { return FModified; }
  // The content's height plus the title while it is shown.
  int GetTotalHeight();

  std::function<void(TfrmCustomObjectProperties* frame)> OnModified;

  virtual void AttachObject();
  virtual void DetachObject();
  virtual void ObjectDestroyed();
  virtual void CreateEditors() {}
  virtual void ClearEditors() {}
  virtual int GetContentHeight() = 0;
  virtual void InitializeForObject();
  virtual bool ReloadSameObject() { return false; }
  virtual void LoadProperties() {}
  virtual void AfterLoadProperties() {}
  virtual void DoModified();
  virtual bool GetReadOnly() { return FReadOnly; }
  virtual void SetReadOnly(bool value) { FReadOnly = value; }
  virtual void UpdateEditableRows() {}
  virtual void DoBeginUpdate() {}
  virtual void DoEndUpdate() {}
  virtual bool IsInputValid() { return true; }
  virtual bool CanApply() { return true; }
  virtual bool SkipCommonProperties() { return false; }
  // Whether a dialog hosting the frame keeps a copy of the object to put back on Cancel. True:
  // the frames write into the object as the user edits.
  virtual bool NeedsObjectBackup() { return true; }
  // Only checks (in debug builds) that an object is assigned.
  virtual void SaveProperties();
  virtual void FocusFirstEditor() {}

 private:
  void ObjectDestroying(TObject* sender);

  TVGObject* FObject = nullptr;
  bool FModified = false;
  bool FReadOnly = false;
  int FUpdateCount = 0;
};
