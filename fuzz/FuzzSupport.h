#pragma once
// What the fuzz targets share: the input as a temporary file for the readers that take files.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Writes the bytes to a file of this process (the same name every call) and answers its name.
QString WriteFuzzInput(const uint8_t* data, size_t size);

// Stops the process with a message when a property the target checks does not hold, so that
// libFuzzer records the input as a crash.
[[noreturn]] void FuzzFailure(const char* what);
