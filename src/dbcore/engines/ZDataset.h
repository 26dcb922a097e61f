#pragma once
// The driver dataset of the Zeos engine datasets: the neutral engine dataset's reader of cursor
// rows. Writing changed rows back is not offered here.

#include "DBACoreHost.h"

class IZResultSet;

class TZQuery : public TEngNativeDataset {
  VG_CLASS(TZQuery, TEngNativeDataset)
 public:
  using TEngNativeDataset::TEngNativeDataset;
  // The driver result set of the open statement, for the facts only a server kind's result sets
  // give (column type OIDs, origins by table OID); null while closed.
  IZResultSet* GetResultSet() const;
};
