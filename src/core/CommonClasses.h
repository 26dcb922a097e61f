#pragma once
// Option groups: the editor, formatter, grid, export, import and comparer options of the
// program. A group is not stored by itself: it is a published class property of a settings
// object, or of another group, and is stored as a nested subkey of its owner.

#include "Persistent.h"

class TSettingGroup : public TPersistent {
  Q_OBJECT
  VG_CLASS(TSettingGroup, TPersistent)
 public:
  // The virtual constructor: a group class is created through its meta-object
  // (QMetaObject::newInstance). Descendants create their nested groups here (owned by the
  // group), free them with it and copy them in Assign.
  Q_INVOKABLE explicit TSettingGroup(QObject* parent = nullptr);
  ~TSettingGroup() override;

  // Puts the group's default values in place; the base has none. Overrides set their fields
  // and call SetDefaults of their nested groups.
  virtual void SetDefaults();
};
