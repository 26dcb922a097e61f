#pragma once
// Runs a step of several changes between a GUI controller's update brackets, so that its grid is
// rebuilt once at the end; the brackets are closed also when the step raises. GUI thread only.

#include "uCoreGUIController.h"

template <typename F>
void InControllerUpdate(TCoreGuiController* controller, F step) {
  controller->BeginUpdate();
  try {
    step();
  } catch (...) {
    controller->EndUpdate();
    throw;
  }
  controller->EndUpdate();
}
