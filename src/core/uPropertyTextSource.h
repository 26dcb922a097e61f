#pragma once
// What the template expansion reads: an object that answers its properties as text, and a list
// of such objects with its name templates.

#include <QString>

class IPropertyTextSource {
 public:
  virtual ~IPropertyTextSource() = default;
  // The text of the named property; forDisplay asks for the form shown to the user.
  virtual QString GetPropertyText(const QString& name, bool forDisplay) = 0;
};

class IPropertyTextSourceList {
 public:
  virtual ~IPropertyTextSourceList() = default;
  // The line template of the given kind, e.g. "{name}>>  {datatype}".
  virtual QString GetNameTemplate(int kind) = 0;
  virtual int GetCount() = 0;
  virtual IPropertyTextSource* GetItemInterface(int index) = 0;
};
