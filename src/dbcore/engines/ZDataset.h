#pragma once
// The driver dataset of the Zeos engine datasets: the neutral engine dataset's reader of cursor
// rows. Writing changed rows back is not offered here.

#include "DBACoreHost.h"

class TZQuery : public TEngNativeDataset {
  VG_CLASS(TZQuery, TEngNativeDataset)
 public:
  using TEngNativeDataset::TEngNativeDataset;
};
