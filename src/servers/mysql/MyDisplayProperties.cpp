/*
 * Supplies captions and image numbers for some MySQL object kinds and builds the SQL text for
 * moving columns, paging through tables and comparing data. Nothing here executes a statement; the
 * methods return text or fill a caller's string. The data container's methods adapt their SQL to
 * the server version or the column's type, with a defined answer when either is unknown. The
 * select and order terms are separate pieces for one comparison query.
 */
#include "MyDisplayProperties.h"

#include "DBACoreEngine.h"
#include "MetaField.h"
#include "MyDataTypes.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uVersion.h"

// Defines both name methods for one class, so the plain caption and the text handed to
// LocalizeText cannot drift apart. Text and Key must be string literals, as QStringLiteral accepts
// nothing else.
#define VG_MY_TEXTS(Name, Text, Key)                                \
  QString Name::TClassMethods::GetTypeName() const {                \
    return QStringLiteral(Text);                                    \
  }                                                                 \
  QString Name::TClassMethods::GetLocalizedTypeName() const {       \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(Text)); \
  }
VG_MY_TEXTS(TMyScheduleDisplayProperties, "Schedule", "langSchedule")
VG_MY_TEXTS(TMyCheckTableCommandDisplayProperties, "Check table", "langCheckTable")
VG_MY_TEXTS(TMyRepairTableCommandDisplayProperties, "Repair table", "langRepairTable")
#undef VG_MY_TEXTS

int TMyScheduleDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Indexed by kind, so the order matters and the bound below must match the number of entries.
  // Kind 2 gives 243; kinds -1 and 4 give 149.
  static const int images[] = {93, 242, 243, 244};
  return kind >= 0 && kind < 4 ? images[kind] : 149;
}

int TMyCheckTableCommandDisplayProperties::TClassMethods::GetImageIndex(int) const {
  return 419;
}

int TMyRepairTableCommandDisplayProperties::TClassMethods::GetImageIndex(int) const {
  return 422;
}

// ---------------------------------------------------------------------------------------------------

void TMyFieldReorderStrategy::GetMoveFieldScript(TCoreObject* field, const QStringList& newOrder,
                                                 QString& text, int index) {
  // A null field, an object that is no column and a column without a parent all end in the same
  // exception, before any text is built.
  auto* column = dynamic_cast<TMetaField*>(field);
  TMetaObject* table = column ? column->GetParentObject() : nullptr;
  if (!table) throw EInvalidArgument(QStringLiteral("Only a column of a table can be moved"));
  QString definition;
  // MODIFY COLUMN replaces the whole definition, and attributes left out of it are lost, so even a
  // mere move has to restate the definition in full.
  column->GetColumnDefinition(definition);
  const QString columnText = column->GetDisplayName(0) + u' ' + definition;
  // The index is the column's zero-based place in newOrder. With the order a, c, b and index 2,
  // the predecessor is newOrder[1], giving AFTER c; index 0 has no predecessor and gives FIRST.
  if (index <= 0) {
    text = QStringLiteral("ALTER TABLE %1\r\n  MODIFY COLUMN %2\r\n  FIRST")
               .arg(table->GetDisplayName(1), columnText);
  } else {
    // An index equal to the size still passes, since the entry read is the one before it; with
    // three names, index 3 reads the last.
    if (index > newOrder.size())
      throw EInvalidArgument(QStringLiteral("The column cannot be moved to position %1").arg(index));
    auto* container = dynamic_cast<TMetaFieldContainer*>(table);
    TMetaObject* previous = container && container->GetFields()
                                ? container->GetFields()->FindObject(newOrder[index - 1])
                                : nullptr;
    if (!previous) throw EInvalidArgument(QStringLiteral("Column %1 not found").arg(newOrder[index - 1]));
    // Passing all texts in one arg call substitutes them in a single pass, so a "%1" inside a
    // column's default or comment is left as it is.
    text = QStringLiteral("ALTER TABLE %1\r\n  MODIFY COLUMN %2\r\n  AFTER %3")
               .arg(table->GetDisplayName(1), columnText, previous->GetDisplayName(0));
  }
  // The semicolon stands when the table has no database to ask; otherwise the database may replace
  // it. The check below avoids a second terminator.
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = table->GetDatabase()) database->GetStatementTerminator(terminator);
  if (!text.endsWith(terminator)) text += terminator;
}

// ---------------------------------------------------------------------------------------------------

void TMySQLDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                            QString& text) {
  // The two syntaxes take the numbers in opposite order: 100 rows from offset 200 are "LIMIT 100
  // OFFSET 200" but "LIMIT 200, 100" in the older form.
  const TVGVersion* version = GetServerVersion();
  // An unknown version (none, or 0) is a current server.
  if (!version || version->GetValue() == 0 || version->IsAtLeast(4, 0, 0, 0))
    text = QStringLiteral("SELECT * FROM %1 LIMIT %2 OFFSET %3").arg(table).arg(rowCount).arg(offset);
  else
    text = QStringLiteral("SELECT * FROM %1 LIMIT %2, %3").arg(table).arg(offset).arg(rowCount);
}

QString TMySQLDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                        const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  // A column of unknown type is read unchanged, like any type that is not single precision.
  if (!type || !type->IsSinglePrecisionType()) return quotedColumn;
  // The alias repeats the column's own name, so the result set keeps the name it would have
  // without the expression.
  return QStringLiteral("(%1 + 0E0) AS %1").arg(quotedColumn);
}

TOrderString TMySQLDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                            const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  // Without a known type the column is ordered as it stands.
  if (!type || !(type->IsCharacterType() || type->IsEnumType() || type->IsSetType()))
    return MakeOrderString(quotedColumn, odAscending);
  // BINARY and VARBINARY order by their bytes already; through a character set bytes that are no
  // UTF-8 would become one replacement character and lose their order.
  if (auto* my = dynamic_cast<TMyMetaDataType*>(type);
      my &&
      (my->StateIs(TMyBinaryDataTypeState::ClassRef()) || my->StateIs(TMyVarbinaryDataTypeState::ClassRef())))
    return MakeOrderString(quotedColumn, odAscending);
  // utf8mb4 came with 5.5.3; before it utf8 covers every character a column can hold.
  const TVGVersion* version = GetServerVersion();
  // An unknown version counts as current: none or 0 gives utf8mb4, as does 5.5.3, while 5.5.2
  // gives utf8.
  const bool old = version && version->GetValue() != 0 && !version->IsAtLeast(5, 5, 3, 0);
  // The conversion has to happen inside the cast. Casting first would expose the bytes of the
  // column's own character set, where é is E9 in latin1 but C3 A9 in UTF-8, and tables with
  // different character sets would sort differently.
  return MakeOrderString(QStringLiteral("CAST(CONVERT(%1 USING %2) AS BINARY)")
                             .arg(quotedColumn, old ? QStringLiteral("utf8") : QStringLiteral("utf8mb4")),
                         odAscending);
}
