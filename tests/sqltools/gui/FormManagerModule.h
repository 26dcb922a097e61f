#pragma once
// A GUI module for tests whose current form manager is the one given, so that frames asking the
// program's form manager for their parts reach it. (The module's header cannot share a unit with
// the parser's headers.)

#include "VGClassManager.h"

#include <memory>

class QObject;

class FormManagerModule {
 public:
  // The module makes its own class manager of the class given.
  FormManagerModule(QObject* manager, const TCommonClassManagerClass& managerClass);
  ~FormManagerModule();
  FormManagerModule(const FormManagerModule&) = delete;
  FormManagerModule& operator=(const FormManagerModule&) = delete;

 private:
  struct TData;
  std::unique_ptr<TData> FData;
};
