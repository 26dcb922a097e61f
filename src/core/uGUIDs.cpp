/*
 * Builds GUIDs from their parts; the all-zero one takes the same path and so meets the same
 * eight-byte check.
 */
#include "uGUIDs.h"

#include "uException.h"

QUuid MakeGUID(quint32 d1, quint16 d2, quint16 d3, const QList<quint8>& bytes) {
  VG_ASSERT(bytes.size() == 8, "uGUIDs: a GUID takes exactly eight bytes after its first three parts");
  return QUuid(d1, d2, d3, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
}

QUuid NullGUID() {
  return MakeGUID(0, 0, 0, QList<quint8>(8, 0));
}
