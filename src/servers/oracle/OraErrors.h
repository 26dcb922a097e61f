#pragma once
// The compile errors of Oracle code objects, as the server lists them for the last compilation:
// line, position, number and text of each, shown in the object's error list (first line of the
// text) and information pane (all of it).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaObject.h"

class TOraErrors;

class TOraError : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    // A row names its error ERROR_NAME (owner, name and sequence): the list's refresh finds an
    // error by it.
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TOraError, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  qint32 GetErrorNumber() const { return FErrorNumber; }
  qint32 GetLine() const { return FLine; }
  qint32 GetPosition() const { return FPosition; }
  const QString& GetText() const { return FText; }
  // ERROR_NAME, ERROR_NUMBER, ERROR_LINE, ERROR_POSITION and ERROR_TEXT; a number that is not one
  // reads as -1.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // 'line, position. "text"': mode 0 the text's first line, mode 1 the text on one line (blank
  // runs collapsed), any other mode the whole text.
  QString GetFullName(int mode, bool includeParents) override;
  // Line, position, number and text, separated by the locale's list separator and a blank.
  void GetDefinition(QString& text) override;
  void GetInfoText(QString& text) override { text = FText; }
  bool CanCopy() override { return true; }
  bool UsesOwnScriptGenerator() override { return false; }

 private:
  qint32 FErrorNumber = -1;
  qint32 FLine = -1;
  qint32 FPosition = -1;
  QString FText;
};

class TOraErrors : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TOraErrors, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};
