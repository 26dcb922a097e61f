#pragma once
// The editor windows of the object kinds as the form manager opens them: the compile-object editor
// for every kind without an editor of its own, and the table, user, database and server editors.
// Their pages beyond those of the object editor window come with their own units.

#include "fuDBObjectEditor.h"

// The editor of objects compiled from their definition; every kind without an editor of its own.
class TfmDBCompileObject : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBCompileObject(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};

class TfmTableEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmTableEditor(QWidget* owner = nullptr) : TfmDBCompileObject(owner) {}
};

class TfmUserEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmUserEditor(QWidget* owner = nullptr) : TfmDBCompileObject(owner) {}
};

class TfmDBEditor : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBEditor(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};

class TfmServerEditor : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmServerEditor(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};
