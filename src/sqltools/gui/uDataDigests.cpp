// The digests of the data frame's "Encrypt by algorithm" menu. OpenSSL computes those it has
// (from its default provider, or its legacy one for the older algorithms); RIPEMD-128/256/320 are
// written here, MD2, HAVAL, Tiger and Snefru in uDataDigestsExtra.cpp.

#include "fruData.h"
#include "uDataDigestsExtra.h"

#include "uException.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstring>
#include <mutex>

namespace {

// The position in this list is the algorithm's index for callers, and OpenSSLName and DigestHex
// choose by the same positions as literal numbers. Inserting or reordering a name therefore means
// renumbering both.
const char* const kNames[] = {"MD2",       "MD4",      "MD5",       "SHA1",      "SHA256",
                              "SHA384",    "SHA512",   "Haval128",  "Haval160",  "Haval192",
                              "Haval224",  "Haval256", "RipeMD128", "RipeMD160", "RipeMD256",
                              "RipeMD320", "Tiger192", "Snefru128", "Snefru256"};
constexpr int kCount = int(sizeof(kNames) / sizeof(kNames[0]));

// The OpenSSL name of an algorithm; null for those computed here (OpenSSL 3 has no MD2 unless
// built with it, so MD2 is always our own).
const char* OpenSSLName(int index) {
  // The cases are positions in kNames. Position 13 is the one RIPEMD variant fetched from OpenSSL;
  // its neighbours 12, 14 and 15 fall to the default and are computed below.
  switch (index) {
    case 1:
      return "MD4";
    case 2:
      return "MD5";
    case 3:
      return "SHA1";
    case 4:
      return "SHA256";
    case 5:
      return "SHA384";
    case 6:
      return "SHA512";
    case 13:
      return "RIPEMD160";
    default:
      return nullptr;
  }
}

// The algorithm from the default provider, else from the legacy one (loaded once, beside the
// default so that everything else keeps working).
EVP_MD* FetchDigest(const char* name) {
  // A successful fetch hands the caller a reference, which OpenSSLDigest releases with
  // EVP_MD_free.
  if (EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr)) return md;
  static std::once_flag once;
  // Kept for the life of the program (loaded, never read again).
  [[maybe_unused]] static OSSL_PROVIDER* legacy = nullptr;
  [[maybe_unused]] static OSSL_PROVIDER* standard = nullptr;
  // Loading a provider explicitly turns off OpenSSL's automatic fallback to the default one, hence
  // the second load. call_once makes concurrent callers wait until both loads have been tried.
  std::call_once(once, [] {
    legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    standard = OSSL_PROVIDER_load(nullptr, "default");
  });
  // Still null when the legacy provider could not be loaded or lacks the algorithm; the caller
  // must check.
  return EVP_MD_fetch(nullptr, name, nullptr);
}

// An empty result signals failure. It cannot be confused with a digest, which has at least one
// byte, and DigestHex turns it into an exception.
QByteArray OpenSSLDigest(const char* name, const QByteArray& data) {
  EVP_MD* md = FetchDigest(name);
  if (!md) return QByteArray();
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int length = 0;
  // The buffer has room for the largest digest, and length receives the size actually written, 16
  // for MD5 for example, so the result is cut to that.
  const int ok = EVP_Digest(data.constData(), size_t(data.size()), out.data(), &length, md, nullptr);
  // Released before the result is checked, so that both return paths free it.
  EVP_MD_free(md);
  if (!ok) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(out.data()), int(length));
}

// --- RIPEMD-128, -256 and -320 (RIPEMD-160's relatives; the same message order and shifts).

constexpr int kR[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                        10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                        2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                        14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// Word order of the second line. Each run of 16 entries is a permutation of 0 to 15, so a round
// reads every message word once. The 128 and 256 variants stop after 64 entries; 320 uses all 80.
constexpr int kRP[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
                         0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
                         11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
                         9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
constexpr int kS[80] = {11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                        11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                        14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                        8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr int kSP[80] = {8,  9,  9,  11, 13, 15, 15, 5, 7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                         12, 8,  9,  11, 7,  7,  12, 7, 6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                         12, 13, 5,  14, 13, 13, 7,  5, 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                         12, 5,  15, 8,  8,  5,  12, 9, 12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// n must be 1 to 31, because a count of 0 would shift right by 32, which is undefined. The shift
// tables hold 5 to 15, and the other count used is 10.
inline quint32 Rol(quint32 x, int n) {
  return (x << n) | (x >> (32 - n));
}

// The step number picks the round's function. The first line passes j and the second passes 63 - j
// or 79 - j, so the second runs through the functions in reverse: at j = 0 it starts with case 3
// in the four-round variants and with the default in RIPEMD-320.
inline quint32 F(int j, quint32 x, quint32 y, quint32 z) {
  switch (j / 16) {
    case 0:
      return x ^ y ^ z;
    case 1:
      return (x & y) | (~x & z);
    case 2:
      return (x | ~y) ^ z;
    case 3:
      return (x & z) | (y & ~z);
    default:
      return x ^ (y | ~z);
  }
}

// The padded message as little-endian 64-byte blocks, the length in bits at the end.
std::vector<std::array<quint32, 16>> Blocks(const QByteArray& data) {
  QByteArray m = data;
  const quint64 bits = quint64(data.size()) * 8;
  // The marker byte is added even to an empty message or one that fills its block, so there is at
  // least one block. With 55 data bytes it lands exactly at 56 and one block suffices; with 56 the
  // zeros run on to 120 and two blocks result.
  m.append(char(0x80));
  while (m.size() % 64 != 56) m.append(char(0));
  // Lowest byte first: three data bytes are 24 bits, stored as 0x18 followed by seven zero bytes.
  for (int i = 0; i < 8; ++i) m.append(char((bits >> (8 * i)) & 0xFF));
  std::vector<std::array<quint32, 16>> blocks(size_t(m.size() / 64));
  const auto* p = reinterpret_cast<const unsigned char*>(m.constData());
  for (size_t b = 0; b < blocks.size(); ++b)
    for (int i = 0; i < 16; ++i) {
      const unsigned char* q = p + b * 64 + size_t(i) * 4;
      // Built byte by byte, so the host's byte order does not matter; the casts keep the shift by
      // 24 out of signed arithmetic. "abc" with its marker byte reads as 0x80636261.
      blocks[b][size_t(i)] = quint32(q[0]) | quint32(q[1]) << 8 | quint32(q[2]) << 16 | quint32(q[3]) << 24;
    }
  return blocks;
}

// The reverse of the word reading in Blocks: 0x67452301 is written as 01 23 45 67.
QByteArray LittleEndian(const quint32* words, int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 4; ++k) out.append(char((words[i] >> (8 * k)) & 0xFF));
  return out;
}

// RIPEMD-128 (wide false) or -256 (wide true): four rounds of two lines.
QByteArray RipeMD128Family(const QByteArray& data, bool wide) {
  constexpr quint32 K[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
  constexpr quint32 KP[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};
  // The narrow variant uses only the first four words; the last four are the wide variant's second
  // line.
  quint32 h[8] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                  0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
  for (const auto& x : Blocks(data)) {
    quint32 a = h[0], b = h[1], c = h[2], d = h[3];
    quint32 ap = wide ? h[4] : h[0], bp = wide ? h[5] : h[1], cp = wide ? h[6] : h[2],
            dp = wide ? h[7] : h[3];
    for (int j = 0; j < 64; ++j) {
      quint32 t = Rol(a + F(j, b, c, d) + x[size_t(kR[j])] + K[j / 16], kS[j]);
      // The order matters: each word is copied on before it is overwritten, and t already holds
      // the value computed from the old four.
      a = d, d = c, c = b, b = t;
      t = Rol(ap + F(63 - j, bp, cp, dp) + x[size_t(kRP[j])] + KP[j / 16], kSP[j]);
      ap = dp, dp = cp, cp = bp, bp = t;
      // After steps 15, 31, 47 and 63 the lines exchange a, b, c and d in turn. Without this the
      // two halves of the wide digest would be computed independently of each other.
      if (wide && j % 16 == 15) {
        switch (j / 16) {
          case 0:
            std::swap(a, ap);
            break;
          case 1:
            std::swap(b, bp);
            break;
          case 2:
            std::swap(c, cp);
            break;
          default:
            std::swap(d, dp);
            break;
        }
      }
    }
    if (wide) {
      h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += ap, h[5] += bp, h[6] += cp, h[7] += dp;
    } else {
      // The narrow variant folds both lines into one state, with the words shifted against each
      // other. The new h[0] waits in t because the old one is still needed for h[3].
      const quint32 t = h[1] + c + dp;
      h[1] = h[2] + d + ap;
      h[2] = h[3] + a + bp;
      h[3] = h[0] + b + cp;
      h[0] = t;
    }
  }
  return LittleEndian(h, wide ? 8 : 4);
}

// RIPEMD-320: RIPEMD-160's two lines, kept apart and swapping one word after each round.
QByteArray RipeMD320(const QByteArray& data) {
  constexpr quint32 K[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
  constexpr quint32 KP[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};
  quint32 h[10] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0,
                   0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567, 0x3C2D1E0F};
  for (const auto& x : Blocks(data)) {
    quint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    quint32 ap = h[5], bp = h[6], cp = h[7], dp = h[8], ep = h[9];
    for (int j = 0; j < 80; ++j) {
      // e is added after the rotation, not inside it.
      quint32 t = Rol(a + F(j, b, c, d) + x[size_t(kR[j])] + K[j / 16], kS[j]) + e;
      // c is rotated by 10 as it moves into d; the other words move unchanged.
      a = e, e = d, d = Rol(c, 10), c = b, b = t;
      t = Rol(ap + F(79 - j, bp, cp, dp) + x[size_t(kRP[j])] + KP[j / 16], kSP[j]) + ep;
      ap = ep, ep = dp, dp = Rol(cp, 10), cp = bp, bp = t;
      // The exchange order here is b, d, a, c, e, unlike the four-round variant; the last one, at
      // step 79, comes before the words are added to the state.
      if (j % 16 == 15) {
        switch (j / 16) {
          case 0:
            std::swap(b, bp);
            break;
          case 1:
            std::swap(d, dp);
            break;
          case 2:
            std::swap(a, ap);
            break;
          case 3:
            std::swap(c, cp);
            break;
          default:
            std::swap(e, ep);
            break;
        }
      }
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    h[5] += ap, h[6] += bp, h[7] += cp, h[8] += dp, h[9] += ep;
  }
  return LittleEndian(h, 10);
}

}  // namespace

// Valid indexes run from 0 to one less than this.
int DigestAlgorithmCount() {
  return kCount;
}

QString DigestAlgorithmName(int index) {
  if (index < 0 || index >= kCount) throw Exception(QStringLiteral("Invalid encryption algorithm"));
  return QString::fromLatin1(kNames[index]);
}

// Returns lower-case hex, two characters per digest byte, and throws for an index outside the list
// or a digest that could not be computed.
QString DigestHex(int index, const QByteArray& data) {
  if (index < 0 || index >= kCount) throw Exception(QStringLiteral("Invalid encryption algorithm"));
  QByteArray digest;
  // OpenSSL's algorithms go first; the rest are matched by position. The HAVAL width follows from
  // the index: 7 gives 128 bits, 9 gives 192 and 11 gives 256.
  if (const char* name = OpenSSLName(index))
    digest = OpenSSLDigest(name, data);
  else if (index == 0)
    digest = DataDigests::Md2(data);
  else if (index >= 7 && index <= 11)
    digest = DataDigests::Haval(data, 128 + 32 * (index - 7));
  else if (index == 16)
    digest = DataDigests::Tiger192(data);
  else if (index == 17 || index == 18)
    digest = DataDigests::Snefru(data, index == 17 ? 128 : 256);
  else if (index == 12)
    digest = RipeMD128Family(data, false);
  else if (index == 14)
    digest = RipeMD128Family(data, true);
  else if (index == 15)
    digest = RipeMD320(data);
  if (digest.isEmpty())
    throw Exception(
        QStringLiteral("The digest %1 is not available in this build").arg(QLatin1String(kNames[index])));
  return QString::fromLatin1(digest.toHex());
}
