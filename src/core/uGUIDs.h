#pragma once
// GUIDs from their parts, and the all-zero GUID.

#include <QList>
#include <QUuid>

// The GUID with the parts d1-d2-d3-bytes; bytes must hold exactly eight bytes.
QUuid MakeGUID(quint32 d1, quint16 d2, quint16 d3, const QList<quint8>& bytes);
QUuid NullGUID();
