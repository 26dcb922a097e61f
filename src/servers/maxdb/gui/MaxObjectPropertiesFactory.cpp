#include "MaxObjectPropertiesFactory.h"

#include "fruMaxConnectionOptions.h"

void RegisterMaxFrames() {
  RegisterMaxConnectionOptionsFrame();
}
