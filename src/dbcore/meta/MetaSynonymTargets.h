#pragma once
// What a synonym (an alias) may point to: the kinds of object its server lets one name, so that a
// picker offers only those. Asked of the synonym object each time, like the other capabilities.

#include "VGObjects.h"

class TMetaObject;

class ISynonymTargets {
 public:
  virtual ~ISynonymTargets() = default;
  // The classes of the objects the synonym may name on its database's server, in the order a
  // picker shows them; cleared first.
  virtual void GetSynonymTargetClasses(TVGClassList& classes) = 0;
  // The object the synonym names now; null when none is loaded.
  virtual TMetaObject* GetSynonymTarget() = 0;
};
