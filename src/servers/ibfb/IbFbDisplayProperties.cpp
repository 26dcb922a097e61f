/*
 * Supplies the type names of the module's display-property classes and the SQL that moves a table
 * column. The names come from one macro, expanded once per class; the move script is built from
 * the column, its parent and the target index alone.
 */
#include "IbFbDisplayProperties.h"

#include "uException.h"
#include "uLocalizer.h"

// Defines the two overrides that IBFB_DISPLAY declares in the header. A class added there needs
// its own line below, or the link fails for want of these definitions.
#define IBFB_TEXTS(Name, TypeName, Key)                                 \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return QStringLiteral(TypeName);                                    \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }

IBFB_TEXTS(TIbFbRoleMembersDisplayProperties, "Members", "langMembers")
IBFB_TEXTS(TIbFbProcessDisplayProperties, "Transaction", "langTransaction")
IBFB_TEXTS(TIbFbProcessesDisplayProperties, "Transactions", "langTransactions")
IBFB_TEXTS(TIbFbDatabaseTriggerDisplayProperties, "Database Trigger", "langDatabaseTrigger")
IBFB_TEXTS(TIbFbDatabaseTriggersDisplayProperties, "Database Triggers", "langDatabaseTriggers")
IBFB_TEXTS(TIbFbDDLTriggerDisplayProperties, "DDL Trigger", "langDDLTrigger")
IBFB_TEXTS(TIbFbDDLTriggersDisplayProperties, "DDL Triggers", "langDDLTriggers")

#undef IBFB_TEXTS

void TIbFbFieldReorderStrategy::GetMoveFieldScript(TCoreObject* field, const QStringList&, QString& text,
                                                   int index) {
  // A null or foreign object and a column without a parent both leave the table null and end in
  // the same exception.
  auto* column = dynamic_cast<TMetaObject*>(field);
  TMetaObject* table = column ? column->GetParentObject() : nullptr;
  if (!table) throw EInvalidArgument(QStringLiteral("Only a column of a table can be moved"));
  // The index counts from 0 and the server's positions from 1: index 2 gives POSITION 3.
  text = QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  POSITION %3;")
             .arg(table->GetDisplayName(1), column->GetDisplayName(0))
             .arg(index + 1);
}
