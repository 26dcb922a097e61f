#pragma once
// The comparer's program settings of a test, kept apart from the database layers' headers (their
// token kinds clash with the storing classes'): made the program's settings while the object lives.
#include <memory>

class TCommonAppSettings;

class TTestProgramSettings {
 public:
  TTestProgramSettings();
  ~TTestProgramSettings();
  TTestProgramSettings(const TTestProgramSettings&) = delete;
  TTestProgramSettings& operator=(const TTestProgramSettings&) = delete;
  void SetStoreComparisonResultOnDisk(bool value);
  void SetComparisonOptions(bool ignoreCase, bool ignoreTrailingSpaces);

 private:
  std::unique_ptr<TCommonAppSettings> FSettings;
  TCommonAppSettings* FPrevious;
};
