/*
 * Turns the storage settings of tables and indexes into SQL text whose form depends on the server
 * version and on whether the owner is being created or altered. The relation options supply a bare
 * entry without parentheses, and the table and index bags wrap it in WITH (...) or SET (...). An
 * empty entry means there is nothing to write, so the wrapping is left out with it.
 */
#include "PgStorageOptions.h"

#include "DBACoreEngine.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"

// ---------------------------------------------------------------------------------------------------
// TPgFillFactorProperty

TPgFillFactorProperty::TPgFillFactorProperty(TVGObject* parent) : TIntegerObjectProperty(parent) {
  // The current and the saved value start out equal. The call names this class because virtual
  // dispatch inside a constructor would not reach an override in a derived class.
  FValue = FSaved = TPgFillFactorProperty::GetDefaultValue();
}

// ---------------------------------------------------------------------------------------------------
// TPgRelationOptions

TPgRelationOptions::TPgRelationOptions(TVGObject* parent) : TComplexObjectProperty(parent) {
  FillFactor = static_cast<TPgFillFactorProperty*>(AddProperty(TPgFillFactorProperty::ClassRef()));
}

void TPgRelationOptions::LoadFromQuery(TEngQuery* query, int flags) {
  // A load that stops here leaves the list and the fill factor as they were and does not ask the
  // query for the column.
  if (!IsServerVersion(8, 2, 0, 0) || !(flags & 1)) return;
  FOptions = ParseArrayText(query->GetString(QStringLiteral("reloptions")));
  // Reset first, so that a reload does not keep the factor of an option that has since been
  // removed.
  FillFactor->SetValue(100);
  for (const QString& option : FOptions) {
    const qsizetype equals = option.indexOf(u'=');
    // For "fillfactor=70" the sign is at 10, the name is the first 10 characters and the value
    // starts at 11. An item without a sign is skipped, and a later match overrides an earlier one.
    if (equals < 0 || option.left(equals).trimmed().compare(u"FILLFACTOR", Qt::CaseInsensitive) != 0)
      continue;
    bool ok = false;
    const int value = option.mid(equals + 1).trimmed().toInt(&ok);
    FillFactor->SetValue(ok ? value : 100);
  }
}

void TPgRelationOptions::GetSQLClause(QString& text) {
  const int fillFactor = GetFillFactor();
  text = fillFactor != 100 || IsOwnerSavingExisting() ? QStringLiteral("FILLFACTOR = %1").arg(fillFactor)
                                                      : QString();
}

void TPgRelationOptions::Assign(TObject* source) {
  TComplexObjectProperty::Assign(source);
  // Another class of source leaves the list untouched.
  if (auto* other = dynamic_cast<TPgRelationOptions*>(source); other && other != this)
    FOptions = other->FOptions;
}

void TPgRelationOptions::ResetValues() {
  TComplexObjectProperty::ResetValues();
  FOptions.clear();
}

// ---------------------------------------------------------------------------------------------------
// Table bags

TPgTableProperties::TPgTableProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  WithOIDs = AddBoolProperty();
}

void TPgTableProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  WithOIDs->SetValue(IsServerVersion(7, 2, 0, 0) ? query->GetBooleanDef(QStringLiteral("WithOIDs"), false)
                                                 : true);
}

void TPgTableProperties::GetSQLClause(QString& text) {
  text = WithOIDs->GetValue() ? QStringLiteral("WITH OIDS") : QStringLiteral("WITHOUT OIDS");
}

TPgTableProperties82::TPgTableProperties82(TVGObject* parent) : TPgTableProperties(parent) {
  RelationOptions = static_cast<TPgRelationOptions*>(AddProperty(TPgRelationOptions::ClassRef()));
}

void TPgTableProperties82::GetSQLClause(QString& text) {
  if (!IsServerVersion(8, 2, 0, 0)) {
    TPgTableProperties::GetSQLClause(text);
    return;
  }
  QString entries;
  if (!IsServerVersion(12, 0, 0, 0))
    entries = QStringLiteral("OIDS = %1")
                  .arg(WithOIDs->GetValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  QString options;
  RelationOptions->GetSQLClause(options);
  // A table without OIDs and with factor 70 gets both entries on server 11, but only FILLFACTOR =
  // 70 on server 12.
  AppendWithSeparator(entries, options, QStringLiteral(",\r\n  "));
  text = entries.isEmpty() ? QString() : QStringLiteral("WITH (\r\n  %1\r\n)").arg(entries);
}

// ---------------------------------------------------------------------------------------------------
// TPgIndexProperties82

TPgIndexProperties82::TPgIndexProperties82(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  RelationOptions = static_cast<TPgRelationOptions*>(AddProperty(TPgRelationOptions::ClassRef()));
}

void TPgIndexProperties82::GetSQLClause(QString& text) {
  text.clear();
  QString options;
  RelationOptions->GetSQLClause(options);
  if (options.isEmpty()) return;
  // An index about to be re-created takes the WITH form although it already exists, since its
  // parameters then belong to a CREATE statement.
  if (!IsOwnerSavingExisting() || IsOwnerRecreatePending()) {
    text = QStringLiteral("WITH (%1)").arg(options);
    return;
  }
  TMetaObject* owner = GetOwnerObject();
  // The entry is not empty for any existing owner being saved, even at 100, so only the modified
  // state tells whether an ALTER is needed.
  if (!owner || !RelationOptions->IsModified()) return;
  QString keyword;
  owner->GetTypeKeyword(0, keyword);
  // An index is named under its schema, not under its table.
  QString name = owner->GetDisplayName(0);
  if (TMetaObject* schema = owner->GetNameSpace(); schema && schema != owner)
    name = schema->GetDisplayName(0) + u'.' + name;
  text = QStringLiteral("ALTER %1 %2\r\n  SET (%3);").arg(keyword, name, options);
}
