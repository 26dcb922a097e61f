#pragma once
// Property classes the MySQL metadata classes share: the character-set/collation pair of
// databases, tables and column types (TMyNationalOptions with its two sub-properties), the
// SQL SECURITY enumeration of views and routines (TMySQLSecurity), the base of the routine script
// makers (TMyCommonScriptMaker), and the DROP ... IF EXISTS statement of an object.
//
// A character set or collation that a table or column merely inherits is not written into its
// script; a value the user set explicitly on an existing object is. The kinds whose inherited
// value comes from their database or table (tables and column types) derive their sub-properties
// and answer IsInherited.

#include "CustomObjectProperties.h"
#include "MetaEnum.h"

class TMetaObject;

// One of the pair: a character set or a collation, written as its keyword and the name.
class TMyCustomCharacterSetCollationProperty : public TStringObjectProperty {
  VG_OBJECT(TMyCustomCharacterSetCollationProperty, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  // Whether the value only repeats what the object inherits; never here.
  virtual bool IsInherited() { return false; }
  // False when the value is inherited and either unchanged or the owner is new: an inherited
  // value is written only when it was changed on an existing object.
  virtual bool IsValueScripted();
  // "CHARACTER SET" or "COLLATE".
  virtual QString GetKeyword() const { return QString(); }
  // Empty for an empty or unscripted value; "<keyword> DEFAULT" for the value "default"; else the
  // keyword and the name quoted by the database (in back quotes without one).
  void GetSQLClause(QString& text) override;
};

class TMyCharacterSetProperty : public TMyCustomCharacterSetCollationProperty {
  VG_OBJECT(TMyCharacterSetProperty, TMyCustomCharacterSetCollationProperty)
 public:
  using TMyCustomCharacterSetCollationProperty::TMyCustomCharacterSetCollationProperty;
  QString GetKeyword() const override { return QStringLiteral("CHARACTER SET"); }
};

class TMyCollationProperty : public TMyCustomCharacterSetCollationProperty {
  VG_OBJECT(TMyCollationProperty, TMyCustomCharacterSetCollationProperty)
 public:
  using TMyCustomCharacterSetCollationProperty::TMyCustomCharacterSetCollationProperty;
  QString GetKeyword() const override { return QStringLiteral("COLLATE"); }
};

// The character set and the collation of an object, in this order.
class TMyNationalOptions : public TComplexObjectProperty {
  VG_OBJECT(TMyNationalOptions, TComplexObjectProperty)
 public:
  // TMyCharacterSetProperty and TMyCollationProperty.
  explicit TMyNationalOptions(TVGObject* parent = nullptr);

  TVGObjectClass GetCharacterSetPropertyClass() const { return FCharacterSetClass; }
  TVGObjectClass GetCollationPropertyClass() const { return FCollationClass; }
  TMyCustomCharacterSetCollationProperty* GetCharacterSet() const;
  TMyCustomCharacterSetCollationProperty* GetCollation() const;

  // A blank.
  void GetSeparator(QString& text) override { text = QStringLiteral(" "); }
  // The character-set clause, then the collation clause after the separator; an empty clause is
  // left out.
  void GetSQLClause(QString& text) override;
  // Empty unless the server has character sets; then "Character set: ..." and "Collation: ..."
  // lines for the values that are set and not inherited.
  void GetInfoText(QString& text) override;
  // The owning object's server is 4.1 or later.
  bool SupportsCharsets() { return IsServerVersion(4, 1, 0, 0); }

 protected:
  // For the kinds with sub-properties of their own: the classes made at construction.
  TMyNationalOptions(TVGObject* parent, TVGObjectClass characterSetClass, TVGObjectClass collationClass);

 private:
  TVGObjectClass FCharacterSetClass;
  TVGObjectClass FCollationClass;
};

// What a database or a table tells of its own character set and collation, so the objects in it
// leave out what they merely inherit. The MySQL database answers it, and the tables of servers
// with character sets (4.1 and later).
class IMyNationalDefaults {
 public:
  virtual ~IMyNationalDefaults() = default;
  virtual QString GetDefaultCharacterSet() = 0;
  virtual QString GetDefaultCollation() = 0;
};

// A table's character set or collation: inherited when it equals (without regard to case) the
// one of the table's database.
class TMyTableCharacterSetProperty : public TMyCharacterSetProperty {
  VG_OBJECT(TMyTableCharacterSetProperty, TMyCharacterSetProperty)
 public:
  using TMyCharacterSetProperty::TMyCharacterSetProperty;
  bool IsInherited() override;
};

class TMyTableCollationProperty : public TMyCollationProperty {
  VG_OBJECT(TMyTableCollationProperty, TMyCollationProperty)
 public:
  using TMyCollationProperty::TMyCollationProperty;
  bool IsInherited() override;
};

// A column type's character set or collation: inherited when it equals (without regard to case)
// the one of the column's table.
class TMyFieldDataTypeCharacterSetProperty : public TMyCharacterSetProperty {
  VG_OBJECT(TMyFieldDataTypeCharacterSetProperty, TMyCharacterSetProperty)
 public:
  using TMyCharacterSetProperty::TMyCharacterSetProperty;
  bool IsInherited() override;
};

class TMyFieldDataTypeCollationProperty : public TMyCollationProperty {
  VG_OBJECT(TMyFieldDataTypeCollationProperty, TMyCollationProperty)
 public:
  using TMyCollationProperty::TMyCollationProperty;
  bool IsInherited() override;
};

// A table's pair (servers of 4.1 and later).
class TMyTableNationalOptions : public TMyNationalOptions {
  VG_OBJECT(TMyTableNationalOptions, TMyNationalOptions)
 public:
  explicit TMyTableNationalOptions(TVGObject* parent = nullptr)
      : TMyNationalOptions(parent, TMyTableCharacterSetProperty::ClassRef(),
                           TMyTableCollationProperty::ClassRef()) {}
};

// A column type's pair.
class TMyFieldDataTypeNationalOptions : public TMyNationalOptions {
  VG_OBJECT(TMyFieldDataTypeNationalOptions, TMyNationalOptions)
 public:
  explicit TMyFieldDataTypeNationalOptions(TVGObject* parent = nullptr)
      : TMyNationalOptions(parent, TMyFieldDataTypeCharacterSetProperty::ClassRef(),
                           TMyFieldDataTypeCollationProperty::ClassRef()) {}
};

// A database's pair: each clause on a line of its own, indented.
class TMyDatabaseNationalOptions : public TMyNationalOptions {
  VG_OBJECT(TMyDatabaseNationalOptions, TMyNationalOptions)
 public:
  using TMyNationalOptions::TMyNationalOptions;
  void GetSeparator(QString& text) override { text = QStringLiteral("\r\n  "); }
};

// The localized caption of a state class declared with VG_OBJECT_STATE (in a source file).
#define VG_MY_STATE_CAPTION(Name, Key, Text)                        \
  void Name::TClassMethods::GetCaption(QString& text) const {       \
    text = LocalizeText(QStringLiteral(Key), QStringLiteral(Text)); \
  }

// SQL SECURITY of views and routines.
class TMySQLSecurityCustomState : public TCustomObjectState {
  VG_OBJECT(TMySQLSecurityCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};
VG_OBJECT_STATE(TMySQLSecurityDefinerState, TMySQLSecurityCustomState, "DEFINER", "langDefiner", "Definer",
                1);
VG_OBJECT_STATE(TMySQLSecurityInvokerState, TMySQLSecurityCustomState, "INVOKER", "langInvoker", "Invoker",
                2);

class TMySQLSecurity : public TMetaEnum {
  VG_OBJECT(TMySQLSecurity, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  // DEFINER (the default), INVOKER.
  void FillStateClasses(TVGClassList& classes) override;
  // Empty for a DEFINER that was never changed; else "SQL SECURITY " and the state's word.
  void GetSQLClause(QString& text) override;
  // The column SECURITY_TYPE selects the state by name (any case); an unknown or empty value
  // selects DEFINER.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsDefiner() { return StateIs(TMySQLSecurityDefinerState::ClassRef()); }
};

// The base of the routine script makers.
class TMyCommonScriptMaker : public TStringObjectProperty {
  VG_OBJECT(TMyCommonScriptMaker, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
};

// "DROP <kind> IF EXISTS <qualified name>" and the database's statement terminator (";" without
// a database) unless the text already ends with it. A missing object is an assertion failure.
QString GetDropIfExistsStatement(TMetaObject* object);
