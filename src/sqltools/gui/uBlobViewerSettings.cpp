// The BLOB viewer's option, read apart from the window: the application settings' header and the
// engine header the window needs cannot share one unit.
#include "DBAAppSettings.h"
// Declared in fuBlobViewer.h.

int GetBlobViewerInitialPage() {
  TDBAAppSettings* settings = GetAppSettings();
  return settings ? GetBlobViewerInitTab(settings) : 0;
}
