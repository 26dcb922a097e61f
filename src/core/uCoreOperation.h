#pragma once
// The contract of a long task: something the GUI's operation machinery (the progress form, a worker
// thread) can run without knowing what it does. The refresh of a metadata list is one of them.

// One runnable operation.
class IOperation {
 public:
  virtual ~IOperation() = default;
  // Runs the operation; failures are raised to the runner.
  virtual void Execute() = 0;
};
