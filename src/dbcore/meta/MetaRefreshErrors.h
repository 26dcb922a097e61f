#pragma once
// Errors of a metadata refresh that the callers tell apart from a failed catalog query.

#include "uException.h"

// A refresh of one object found no row of it: the server no longer has the object (dropped, or
// re-created under an identity the object cannot be matched to). The object is left where it was.
VG_DECLARE_EXCEPTION(EObjectGoneError, Exception);
