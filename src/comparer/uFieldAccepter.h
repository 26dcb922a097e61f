#pragma once
// Field accepters: the column filters of automatic mapping. Each says whether a column may take
// part in a mapping; a column is mapped automatically only when the accepter accepts both its
// source and its target column. The filters the auto-mapping options switch on are combined with
// AND (TAndCompositeFieldAccepter) by BuildColumnConfigurator.
//
// Masks ("?" one character, "*" any run of characters, every other character itself, letter case
// ignored; a leading "!" inverts the result) are matched against the end of a column name: a name
// matches when some tail of it matches the whole mask, so "*_ID" and "_ID" both match every name
// ending in _ID, and "ID" every name ending in ID.
//
// Threads: stateless after construction; shared between configurators by reference counting.
// Secrets: none.

#include <QString>

#include <memory>

class TMetaField;

class IFieldAccepter {
 public:
  virtual ~IFieldAccepter() = default;
  virtual bool Accept(TMetaField* column) = 0;
};

using IFieldAccepterPtr = std::shared_ptr<IFieldAccepter>;

// Every column.
class TAnyFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column whose data type is not named "timestamp" (letter case ignored).
class TRejectTimeStampFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column whose data type is not a large-object type.
class TNonBlobFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column that is not auto-increment.
class TNonAutoincrementFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column whose data type is not a GUID type.
class TNonGUIDFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column that is not computed.
class TNonComputedFieldAccepter : public IFieldAccepter {
 public:
  bool Accept(TMetaField* column) override;
};

// A column whose name does not match the mask.
class TRejectFieldByMaskAccepter : public IFieldAccepter {
 public:
  explicit TRejectFieldByMaskAccepter(const QString& mask) : FMask(mask) {}
  bool Accept(TMetaField* column) override;
  const QString& GetMask() const { return FMask; }

 private:
  QString FMask;
};

// A column both accepters accept (the second is not asked when the first refuses).
class TAndCompositeFieldAccepter : public IFieldAccepter {
 public:
  TAndCompositeFieldAccepter(IFieldAccepterPtr first, IFieldAccepterPtr second)
      : FFirst(std::move(first)), FSecond(std::move(second)) {}
  bool Accept(TMetaField* column) override;

 private:
  IFieldAccepterPtr FFirst;
  IFieldAccepterPtr FSecond;
};

// Whether the name matches the mask as the class comment describes (a tail of the name matches
// the whole mask; a leading "!" inverts the answer).
bool MatchesColumnMask(const QString& name, const QString& mask);
