// The digests of the data frame's cell menu that OpenSSL does not carry: small implementations
// of the published algorithms, each returning the raw digest bytes.
#pragma once

#include <QByteArray>

namespace DataDigests {

// MD2 (RFC 1319): 16 bytes.
QByteArray Md2(const QByteArray& data);
// HAVAL with five passes, 128, 160, 192, 224 or 256 bits.
QByteArray Haval(const QByteArray& data, int bits);
// The original Tiger (0x01 padding, three passes): 24 bytes.
QByteArray Tiger192(const QByteArray& data);
// Snefru with eight passes, 128 or 256 bits.
QByteArray Snefru(const QByteArray& data, int bits);

}  // namespace DataDigests
