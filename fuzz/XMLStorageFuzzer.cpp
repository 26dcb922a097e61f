// The XML storage reader over any bytes (as a file, so the encoding is detected as for a real
// file): it reads a tree or raises its own error, nothing else.

#include "FuzzSupport.h"
#include "uException.h"
#include "uXMLStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString fileName = WriteFuzzInput(data, size);
  TXMLRestorer restorer;
  try {
    restorer.LoadFromFile(fileName);
  } catch (const Exception&) {
    return 0;
  }
  return 0;
}
