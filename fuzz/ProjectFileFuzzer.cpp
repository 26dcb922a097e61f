// The project file reader over any bytes: it fills the project or raises an error naming the
// file, nothing else.

#include "DataComparerProjectFile.h"
#include "FuzzSupport.h"
#include "uException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString fileName = WriteFuzzInput(data, size);
  TDataComparerProjectFile project;
  try {
    project.LoadFromFile(fileName);
  } catch (const Exception& e) {
    if (!e.Message().contains(fileName)) FuzzFailure("a project file error that does not name the file");
  }
  return 0;
}
