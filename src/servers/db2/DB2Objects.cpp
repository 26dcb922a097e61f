#include "DB2Objects.h"

IDB2KeynameInterface* DB2Keyname(TMetaObject* object) {
  return dynamic_cast<IDB2KeynameInterface*>(object);
}
