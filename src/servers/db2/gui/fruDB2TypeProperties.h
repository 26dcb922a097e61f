#pragma once
// DB2 property frames of the objects that carry a data type or code: distinct types, structured
// types and their attributes, sequences, the identity options of a column, routines (procedures,
// functions, methods) and triggers. The frame contract is fruObjectProperties.h; the DB2 base
// (creation and alteration times) is fruDB2ObjectProperties.h. Every frame is deferred: nothing
// reaches the object before SaveProperties, and the object turns what changed into its DDL.
//
// Type rows: where a frame shows a type name with Size, Precision, LOB unit and Bit data rows, the
// four follow the typed name: each is editable only where a DB2 type of that name has it (the
// program's one probe data type answers, DB2DataTypes.h).
//
// Numbers typed into the value rows of sequences and identity options must be whole numbers of
// 64 bits (the cache size of 32); IsInputValid refuses anything else, naming the row, so no option
// is written half.
//
// GUI thread only. Secrets: none.

#include "fruDB2ObjectProperties.h"

#include <optional>

class IDB2KeynameInterface;
class IDB2RoutineOptionsInf;
class TcxMetaObjectTreeList;
class TcxTypeTreeList;
class TDB2DataType;
class TDB2Domain;
class TDB2IdentityOptions;
class TDB2Sequence;
class TDB2Trigger;
class TDB2UDSAttribute;
class TDB2UDSType;
class TMetaObject;
struct TDB2ConcreteRoutineOptions;

// The four rows that follow a DB2 type name, and the rule that enables them.
struct TDB2TypeRows {
  TcxEditorRow* Size = nullptr;
  TcxEditorRow* Precision = nullptr;
  TcxEditorRow* LOBUnit = nullptr;
  TcxEditorRow* BitData = nullptr;

  // Adds the four rows to the category with the captions given (the LOB unit row a fixed list of
  // the units).
  void Create(TcxVerticalGrid* grid, TcxCategoryRow* category, const QString& lobUnitCaption);
  void Load(TfrmGridObjectProperties* frame, TDB2DataType* type) const;
  void Save(TfrmGridObjectProperties* frame, TDB2DataType* type) const;
  // The edited value posted, then each row editable (writable and the type named so has it) or
  // read-only.
  void ApplyCapabilities(TfrmGridObjectProperties* frame, const QString& typeName, bool writable) const;
};

// The value rows that sequences and identity options share: start, increment, bounds, cache, cycle
// and order.
struct TDB2ValueRows {
  TcxEditorRow* StartValue = nullptr;
  TcxEditorRow* IncrementBy = nullptr;
  TcxEditorRow* MinValue = nullptr;
  TcxEditorRow* MaxValue = nullptr;
  TcxEditorRow* CacheSize = nullptr;
  TcxEditorRow* Cycle = nullptr;
  TcxEditorRow* Order = nullptr;

  // The numbers typed; nothing for an empty row.
  struct TValues {
    std::optional<qint64> Start, Increment, Minimum, Maximum;
    std::optional<qint32> Cache;
  };

  void Create(TcxVerticalGrid* grid, TcxCategoryRow* category);
  // Every number row holds a whole number in its limits, or nothing.
  bool Valid(const TfrmGridObjectProperties* frame) const;
  // The numbers; an Exception naming the row for one that is not valid.
  TValues Read(const TfrmGridObjectProperties* frame) const;
};

class TfrmDB2DomainProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2DomainProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSourceTypeName;
  TDB2TypeRows TypeRows;

  TDB2Domain* GetDomain() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

class TfrmDB2UDSTypeProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2UDSTypeProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSuperType;
  TcxEditorRow* vrRootType;
  TcxEditorRow* vrInstantiable;
  TcxEditorRow* vrInlineLength;
  TcxEditorRow* vrNaturalInlineLength;
  TcxEditorRow* vrRefAsSourceFunction;
  TcxEditorRow* vrSourceAsRefFunction;
  TcxCategoryRow* vcRepresentationType;
  TcxEditorRow* vrRepresentationName;
  TDB2TypeRows TypeRows;

  TDB2UDSType* GetUDSType() const;
  // The super type list offers the database's structured types (never the type itself).
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  TcxMetaObjectTreeList* FSuperTypes = nullptr;
};

class TfrmDB2UDSAttributesProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2UDSAttributesProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrDataType;
  TDB2TypeRows TypeRows;
  TcxEditorRow* vrLogged;
  TcxEditorRow* vrCompact;

  TDB2UDSAttribute* GetAttribute() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

class TfrmDB2SequenceProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2SequenceProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSequenceType;
  TcxEditorRow* vrOrigin;
  TcxEditorRow* vrDataType;
  TcxEditorRow* vrDataTypeSize;
  TDB2ValueRows Values;

  TDB2Sequence* GetSequence() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  bool IsInputValid() override;
  void SaveProperties() override;
};

// Derives from the grid frame: identity options have no name, owner or comment.
class TfrmDB2IdentityOptionsProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2IdentityOptionsProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcOptions;
  TDB2ValueRows Values;

  TDB2IdentityOptions* GetOptions() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  bool IsInputValid() override;
  void SaveProperties() override;
  bool HasVisibleRows() override { return true; }
};

class TfrmDB2RoutineProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2RoutineProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrSpecificName;
  TcxEditorRow* vrReturns;
  TcxEditorRow* vrLanguage;
  TcxEditorRow* vrParameterStyle;
  TcxEditorRow* vrDataAccess;
  TcxEditorRow* vrExternalName;
  TcxEditorRow* vrDynamicResultSets;
  TcxEditorRow* vrScratchpad;
  TcxEditorRow* vrFinalCall;
  TcxEditorRow* vrDatabaseInfo;
  TcxEditorRow* vrThreadSafe;
  TcxEditorRow* vrDeterministic;
  TcxEditorRow* vrExternalAction;
  TcxEditorRow* vrNullCall;
  TcxEditorRow* vrFenced;
  TcxEditorRow* vrParallel;
  TcxCategoryRow* vcResultOptions;
  TcxEditorRow* vrResultDataType;
  TDB2TypeRows ResultRows;

  void CreateEditors() override;
  void ClearEditors() override;
  // The choice lists of the routine's kind, the visibility of each option row.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  IDB2RoutineOptionsInf* GetOptionsInterface() const { return FOptions; }
  IDB2KeynameInterface* GetKeynameInterface() const { return FKeyname; }
  // The return type of a function, when the routine's kind has result options; else null.
  TDB2DataType* GetResultType() const;

 private:
  IDB2RoutineOptionsInf* FOptions = nullptr;
  IDB2KeynameInterface* FKeyname = nullptr;
  TcxTypeTreeList* FTypeTree = nullptr;
};

class TfrmDB2TriggerProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2TriggerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrType;
  TcxEditorRow* vrEvent;
  TcxEditorRow* vrGranularity;
  TcxEditorRow* vrTriggerSchema;
  TcxEditorRow* vrValid;
  TcxEditorRow* vrWhenExpression;
  TcxEditorRow* vrFunctionPath;
  TcxEditorRow* vrQualifier;
  TcxCategoryRow* vcReferences;
  TcxEditorRow* vrOldRow;
  TcxEditorRow* vrNewRow;
  TcxEditorRow* vrOldTable;
  TcxEditorRow* vrNewTable;

  TDB2Trigger* GetTrigger() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// Registers the frames above under their class names.
void RegisterDB2TypeFrames();
