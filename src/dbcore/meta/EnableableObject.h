#pragma once
// The capability of a metadata object whose enabled state the user can switch (a trigger, a
// constraint, a job): the object lists offer "Enable" for it. Asked of the object each time
// (dynamic_cast); GUI thread, as the rest of the metadata model.

class IEnableableObject {
 public:
  virtual ~IEnableableObject() = default;
  // Whether the state can be switched for this object now.
  virtual bool CanBeEnabled() = 0;
  virtual bool GetEnabled() = 0;
  // Changes the state in memory; SaveChanges applies it.
  virtual void SetEnabled(bool value) = 0;
};
