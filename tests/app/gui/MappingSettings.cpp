/*
 * Holds one options object and one confirmations object, and reads or writes a confirmation by
 * choosing its field in one switch and working on the reference.
 */
#include "MappingSettings.h"

#include "uDataComparerAppSettings.h"
#include "uDataComparerOptions.h"

TMappingSettings::TMappingSettings()
    : FOptions(std::make_unique<TAutoMappingOptions>()),
      FConfirmations(std::make_unique<TDataComparerConfirmations>()) {}

// Defined here, where both held classes are complete, because unique_ptr cannot delete a
// forward-declared type.
TMappingSettings::~TMappingSettings() = default;

bool& TMappingSettings::Flag(TConfirmation which) const {
  switch (which) {
    case ResetAllPairs:
      return FConfirmations->ConfirmResetAllPairs;
    case ResetSinglePair:
      return FConfirmations->ConfirmResetSinglePair;
    case RemovePairs:
      return FConfirmations->ConfirmRemovePairs;
    // Shares the return below, which also catches a value outside the enum.
    case ResetAllColumnMappings:
      break;
  }
  return FConfirmations->ConfirmResetAllColumnMappings;
}

bool TMappingSettings::Confirms(TConfirmation which) const {
  return Flag(which);
}

void TMappingSettings::SetConfirms(TConfirmation which, bool value) {
  Flag(which) = value;
}
