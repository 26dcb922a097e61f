#pragma once
// The column view: see fruCustomView.h, which holds both view bases.

#include "fruCustomView.h"
