#pragma once
// Types the whole comparison engine shares: the answer to a statement the target rejects during
// synchronization, the comparer's own exceptions (each names the pair, table or column at fault
// in its message), and the measure of the memory rows take that its byte budgets count.

#include "uException.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>

enum class TBehaviourOnTransferError { boteSkipRow, boteSkipTable, boteAbort };

VG_DECLARE_EXCEPTION(EPrimaryKeyFieldsError, Exception);
VG_DECLARE_EXCEPTION(EFieldsDoesNotExistInDatasetError, Exception);
VG_DECLARE_EXCEPTION(ETableMappingError, Exception);
VG_DECLARE_EXCEPTION(EFieldMappingError, Exception);
VG_DECLARE_EXCEPTION(ENotProcessingDifferencesError, Exception);

// The bytes a row's values take in memory: their slots, and the characters of a text or the bytes
// of a binary value (wherever they lie). What the byte budgets of the comparison's batches, queues
// and buffered rows count.
inline size_t RowValueBytes(const QVariant* values, size_t count) {
  size_t bytes = count * sizeof(QVariant);
  for (size_t i = 0; i < count; ++i) {
    const QVariant::Private& d = values[i].data_ptr();
    if (d.is_null) continue;
    switch (d.typeId()) {
      case QMetaType::QString:
        bytes += size_t(static_cast<const QString*>(values[i].constData())->size()) * sizeof(QChar);
        break;
      case QMetaType::QByteArray:
        bytes += size_t(static_cast<const QByteArray*>(values[i].constData())->size());
        break;
      default:
        break;
    }
  }
  return bytes;
}
