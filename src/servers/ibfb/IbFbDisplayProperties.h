#pragma once
// The display properties of the object kinds the InterBase/Firebird module adds (role members,
// transactions, database and DDL triggers) and of its users and roles, and the reorder strategy
// that moves a table column to a new position with ALTER TABLE ... ALTER COLUMN ... POSITION.
// Type names are English; the localized ones come from the language file ("lang" keys) with the
// English name where the file has none.

#include "FieldReorderStrategy.h"
#include "MetaDisplayProperties.h"
#include "MetaProcess.h"

// A display-properties class of the module with its own type name and localized type name.
#define IBFB_DISPLAY(Name, Base)                     \
  class Name : public Base {                         \
   public:                                           \
    struct TClassMethods : Base::TClassMethods {     \
      QString GetTypeName() const override;          \
      QString GetLocalizedTypeName() const override; \
    };                                               \
    VG_DISPLAY_PROPERTIES(Name, Base)                \
   public:                                           \
    using Base::Base;                                \
  }

IBFB_DISPLAY(TIbFbRoleMembersDisplayProperties, TMetaObjectListDisplayProperties);
IBFB_DISPLAY(TIbFbProcessDisplayProperties, TMetaProcessDisplayProperties);
IBFB_DISPLAY(TIbFbProcessesDisplayProperties, TMetaProcessesDisplayProperties);
IBFB_DISPLAY(TIbFbDatabaseTriggerDisplayProperties, TMetaSystemTriggerDisplayProperties);
IBFB_DISPLAY(TIbFbDatabaseTriggersDisplayProperties, TMetaSystemTriggersDisplayProperties);
IBFB_DISPLAY(TIbFbDDLTriggerDisplayProperties, TMetaSystemTriggerDisplayProperties);
IBFB_DISPLAY(TIbFbDDLTriggersDisplayProperties, TMetaSystemTriggersDisplayProperties);

#undef IBFB_DISPLAY

// System users are listed even when the profile hides system objects.
class TIbFbUserDisplayProperties : public TMetaUserDisplayProperties {
  VG_DISPLAY_PROPERTIES(TIbFbUserDisplayProperties, TMetaUserDisplayProperties)
 public:
  using TMetaUserDisplayProperties::TMetaUserDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};

// System roles are listed even when the profile hides system objects.
class TIbFbRoleDisplayProperties : public TMetaRoleDisplayProperties {
  VG_DISPLAY_PROPERTIES(TIbFbRoleDisplayProperties, TMetaRoleDisplayProperties)
 public:
  using TMetaRoleDisplayProperties::TMetaRoleDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};

// Each move becomes "ALTER TABLE <table>\r\n  ALTER COLUMN <column>\r\n  POSITION <n>;" with the
// table's qualified and the column's quoted name; positions count from 1.
class TIbFbFieldReorderStrategy : public TFieldReorderStrategy {
  VG_CLASS(TIbFbFieldReorderStrategy, TFieldReorderStrategy)
 public:
  using TFieldReorderStrategy::TFieldReorderStrategy;
  void GetMoveFieldScript(TCoreObject* field, const QStringList& newOrder, QString& text, int index) override;
};
