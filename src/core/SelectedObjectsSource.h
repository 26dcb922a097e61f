#pragma once
// What the command framework asks of the administration windows: the objects selected in a view,
// and the mark of an object editor window. Views implement these; a command context finds them
// on its source with dynamic_cast.

#include "VGObjects.h"

// A view that can tell which objects are selected in it (object editors, item frames,
// dependency frames).
class ISelectedObjectsSource {
 public:
  virtual ~ISelectedObjectsSource() = default;
  // Adds the objects selected in the view to the link list.
  virtual void GetSelectedObjects(TVGLinkList* objects) = 0;
};

// Present on object editor windows only.
class IObjectEditorMarker {
 public:
  virtual ~IObjectEditorMarker() = default;
};
