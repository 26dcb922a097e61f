#pragma once
// The SQLite database and user editor windows.
//   TfmSQLiteDBEditor    the framework's database editor with "Integrity Check" first in its
//                        General group: PRAGMA integrity_check's answer in a message
//   TfmSQLiteUserEditor  the framework's user editor that confirms an applied change
// GUI thread only.

#include "fuDBEditor.h"
#include "fuUserEditor.h"

#include <functional>

class TfmSQLiteDBEditor : public TfmDBEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmSQLiteDBEditor(QWidget* owner = nullptr);
  TfmSQLiteDBEditor(QWidget* owner, TDBACoreClassManager* manager);

  QAction* aIntegrityCheck = nullptr;
  // Runs the check on the editor's database and shows the answer; nothing for another kind.
  void IntegrityCheck();
  // The message shown (a plain dialog unless replaced).
  std::function<void(const QString& text)> ShowResult;

 private:
  void Init();
};

class TfmSQLiteUserEditor : public TfmUserEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmSQLiteUserEditor(QWidget* owner = nullptr);
  TfmSQLiteUserEditor(QWidget* owner, TDBACoreClassManager* manager);

  // The information shown after a change was applied (a plain dialog unless replaced).
  std::function<void(const QString& text)> ShowApplied;

 protected:
  void AfterCompile() override;
};
