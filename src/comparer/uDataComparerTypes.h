#pragma once
// Types the whole comparison engine shares: the answer to a statement the target rejects during
// synchronization, and the comparer's own exceptions (each names the pair, table or column at fault
// in its message).

#include "uException.h"

enum class TBehaviourOnTransferError { boteSkipRow, boteSkipTable, boteAbort };

VG_DECLARE_EXCEPTION(EPrimaryKeyFieldsError, Exception);
VG_DECLARE_EXCEPTION(EFieldsDoesNotExistInDatasetError, Exception);
VG_DECLARE_EXCEPTION(ETableMappingError, Exception);
VG_DECLARE_EXCEPTION(EFieldMappingError, Exception);
VG_DECLARE_EXCEPTION(ENotProcessingDifferencesError, Exception);
