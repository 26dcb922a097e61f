#pragma once
// The auto-mapping options and confirmations the mapping page works with, kept apart from the
// database layer's headers (their token kinds clash with the storing classes').

#include <memory>

class TAutoMappingOptions;
class TDataComparerConfirmations;

class TMappingSettings {
 public:
  enum TConfirmation { ResetAllPairs, ResetSinglePair, RemovePairs, ResetAllColumnMappings };
  TMappingSettings();
  ~TMappingSettings();
  TAutoMappingOptions* Options() const { return FOptions.get(); }
  TDataComparerConfirmations* Confirmations() const { return FConfirmations.get(); }
  bool Confirms(TConfirmation which) const;
  void SetConfirms(TConfirmation which, bool value);

 private:
  bool& Flag(TConfirmation which) const;
  std::unique_ptr<TAutoMappingOptions> FOptions;
  std::unique_ptr<TDataComparerConfirmations> FConfirmations;
};
