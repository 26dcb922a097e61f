#pragma once
// Whether a server offers a bulk loader, under what name and hint, and which strategy runs its
// load command.

#include "uExecuteBulkInsertCommandStrategy.h"

#include <QString>

class TBulkInsertAbility : public TObject {
  VG_CLASS(TBulkInsertAbility, TObject)
 public:
  // An ability that is supported needs a loader term, an option hint and a strategy class (each
  // checked by an assertion).
  TBulkInsertAbility(bool supported, const TExecuteBulkInsertCommandStrategyClass& strategyClass,
                     const QString& optionHint, const QString& loaderTerm);
  ~TBulkInsertAbility() override;

  bool IsSupported() const { return FSupported; }
  // The name of the server's bulk loader.
  const QString& GetLoaderTerm() const { return FLoaderTerm; }
  // The hint shown with the bulk-load option.
  const QString& GetOptionHint() const { return FOptionHint; }
  const TExecuteBulkInsertCommandStrategyClass& GetStrategyClass() const { return FStrategyClass; }

 private:
  bool FSupported;
  QString FLoaderTerm;
  QString FOptionHint;
  TExecuteBulkInsertCommandStrategyClass FStrategyClass;
};
