#pragma once
// The smallest face of dataset fields and query parameters: what the text routines and the
// data frame ask of them. A field knows its name and whether it holds a BLOB; a parameter knows
// its name and direction. The dataset layer extends these classes; callers test a field's kind
// by class (InheritsFrom), as memo and BLOB columns are told apart that way.

#include "uObject.h"

#include <QString>

#include <memory>
#include <vector>

class TField : public TObject {
  VG_CLASS(TField, TObject)
 public:
  explicit TField(const QString& fieldName = QString()) : FFieldName(fieldName) {}
  QString FieldName() const { return FFieldName; }
  void SetFieldName(const QString& value) { FFieldName = value; }
  // True for fields whose data is a BLOB (binary or memo text).
  virtual bool IsBlob() const { return false; }

 private:
  QString FFieldName;
};

class TWideStringField : public TField {
  VG_CLASS(TWideStringField, TField)
 public:
  using TField::TField;
};

class TBlobField : public TField {
  VG_CLASS(TBlobField, TField)
 public:
  using TField::TField;
  bool IsBlob() const override { return true; }
};

class TMemoField : public TBlobField {
  VG_CLASS(TMemoField, TBlobField)
 public:
  using TBlobField::TBlobField;
};

class TWideMemoField : public TMemoField {
  VG_CLASS(TWideMemoField, TMemoField)
 public:
  using TMemoField::TMemoField;
};

// The direction of a query or routine parameter; the values keep their stored numbers.
enum TParamType { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

class TParam : public TObject {
  VG_CLASS(TParam, TObject)
 public:
  TParam(const QString& name, TParamType paramType) : FName(name), FParamType(paramType) {}
  QString Name() const { return FName; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType value) { FParamType = value; }

 private:
  QString FName;
  TParamType FParamType;
};

// The parameters of a query, in order; owns them.
class TParams : public TObject {
  VG_CLASS(TParams, TObject)
 public:
  TParam* CreateParam(const QString& name, TParamType paramType) {
    FItems.push_back(std::make_unique<TParam>(name, paramType));
    return FItems.back().get();
  }
  int Count() const { return int(FItems.size()); }
  TParam* Items(int index) const { return FItems.at(size_t(index)).get(); }

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};
