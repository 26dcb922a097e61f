#pragma once
// The user editor of the Firebird module. Before Firebird 2.5 users are changed through the
// services interface, which reports a failure as the user's last error text rather than by raising;
// after a save the editor shows that text as an error, or that the changes were applied. From 2.5
// on users change by SQL and errors raise as everywhere else. GUI thread only.

#include "fuUserEditor.h"

class TfmIbFbUserEditor : public TfmUserEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmIbFbUserEditor(QWidget* owner = nullptr) : TfmUserEditor(owner) {}

 protected:
  void AfterCompile() override;
};
