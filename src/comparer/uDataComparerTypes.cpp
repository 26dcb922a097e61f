#include "uDataComparerTypes.h"
