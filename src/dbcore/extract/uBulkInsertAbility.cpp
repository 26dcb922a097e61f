/*
 * Holds one server's bulk-load description, checked once in the constructor and handed out
 * unchanged by the getters.
 */
#include "uBulkInsertAbility.h"

#include "uException.h"

TBulkInsertAbility::TBulkInsertAbility(bool supported,
                                       const TExecuteBulkInsertCommandStrategyClass& strategyClass,
                                       const QString& optionHint, const QString& loaderTerm)
    : FSupported(supported), FLoaderTerm(loaderTerm), FOptionHint(optionHint), FStrategyClass(strategyClass) {
  // Without support the checks are skipped, so the term, hint and strategy class may all be empty.
  if (!supported) return;
  VG_ASSERT(!loaderTerm.isEmpty(), "a supported bulk insert needs the loader's name");
  VG_ASSERT(!optionHint.isEmpty(), "a supported bulk insert needs the option hint");
  VG_ASSERT(bool(strategyClass), "a supported bulk insert needs a strategy class");
}

TBulkInsertAbility::~TBulkInsertAbility() = default;
