#pragma once
// The BLOB object of the driver layer: a value of a large-object column kept as bytes, with its
// text as the driver reads and writes it. The base takes each byte for one character; drivers
// whose servers keep text in a known encoding give a subclass.

#include <QByteArray>
#include <QString>

#include <memory>

class TZAbstractBlob {
 public:
  TZAbstractBlob() = default;
  explicit TZAbstractBlob(const QByteArray& bytes) : FBytes(bytes) {}
  virtual ~TZAbstractBlob() = default;

  const QByteArray& GetBytes() const { return FBytes; }
  void SetBytes(const QByteArray& value) { FBytes = value; }
  qsizetype Length() const { return FBytes.size(); }
  bool IsEmpty() const { return FBytes.isEmpty(); }

  // The bytes as text, and text stored as bytes: one character per byte in the base.
  virtual QString GetUnicodeString() const { return QString::fromLatin1(FBytes); }
  virtual void SetUnicodeString(const QString& value) { FBytes = value.toLatin1(); }
  // A new BLOB of the same class over a copy of the bytes.
  virtual std::unique_ptr<TZAbstractBlob> Clone() const { return std::make_unique<TZAbstractBlob>(FBytes); }

 protected:
  QByteArray FBytes;
};
