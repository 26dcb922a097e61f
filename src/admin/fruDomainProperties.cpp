/*
 * Shows a domain's data type, not-null switch and default value as rows and writes them back only
 * in SaveProperties. LoadProperties keeps the type's SQL text in FLoadedTypeText, and
 * ApplyDataTypeRow compares the row with it, so the type is touched only when the text differs. A
 * pick from the type tree goes into the row like typed text and takes the same way through
 * SplitTypeText on saving.
 */
#include "fruDomainProperties.h"

#include "DBACoreEngine.h"
#include "MetaDataType.h"
#include "MetaSequences.h"
#include "cxTypeTreeList.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The domain class's own answers (a server module's domain class may override them).
const TMetaDomain::TClassMethods* DomainMethods(TMetaDomain* domain) {
  return static_cast<const TMetaDomain::TClassMethods*>(domain->ClassMethods());
}

}  // namespace

// Takes the text apart with one pattern; -1 stands for a number not given. "DECIMAL(10, 2)" gives
// DECIMAL, 10 and 2; "DOUBLE PRECISION" gives the whole text, -1 and -1. "CHAR()" and "CHAR(10) X"
// do not match and leave the outputs alone. A number too large for int also gives False, but by
// then the name has been set.
bool SplitTypeText(const QString& text, QString& name, int& size, int& precision) {
  static const QRegularExpression form(
      QStringLiteral("^\\s*([^()]*[^()\\s])\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  name = match.captured(1);
  bool ok = true;
  size = match.captured(2).isEmpty() ? -1 : match.captured(2).toInt(&ok);
  if (!ok) return false;
  precision = match.captured(3).isEmpty() ? -1 : match.captured(3).toInt(&ok);
  return ok;
}

TfrmDomainProperties::TfrmDomainProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDomainProperties"));
  vrDataType = vgProperties->AddEditorRow(Localized("langDataType", "Data type"), TcxEditorKind::Popup, vcAdditional);
  vrNotNull = vgProperties->AddEditorRow(Localized("langNotNull", "Not null"), TcxEditorKind::Check, vcAdditional);
  vrDefaultValue =
      vgProperties->AddEditorRow(Localized("langDefaultValue", "Default value"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TMetaDomain* TfrmDomainProperties::GetDomain() const {
  return dynamic_cast<TMetaDomain*>(GetObject());
}

TMetaDataType* TfrmDomainProperties::GetDataType() const {
  TMetaDomain* domain = GetDomain();
  return domain ? domain->GetDomainDataType() : nullptr;
}

void TfrmDomainProperties::FilterOwnDomain(TVGObject* object, bool& accept) {
  accept = accept && object != GetDomain();
}

void TfrmDomainProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  FreePopupControl(FTypeTree);
  FTypeTree = nullptr;
  TMetaDataType* type = GetDataType();
  const TVGObjectClass typeClass = type ? type->GetObjectClass() : TVGObjectClass();
  FTypeTree = CreateTypeTreeList(vrDataType, TVGObjectClass(), [this](TcxTypeTreeList*, QTreeWidgetItem*) {
    TypeChosen();
  });
  // The filter is in place before the tree is first filled for the type's class.
  FTypeTree->OnFilterType = [this](TVGObject* object, bool& accept) { FilterOwnDomain(object, accept); };
  if (typeClass) FTypeTree->SetDataTypeClass(typeClass);
  UpdateTypePopupMode(vrDataType, typeClass);
  TMetaDomain* domain = GetDomain();
  vrNotNull->SetVisible(!domain || DomainMethods(domain)->SupportsNotNull(domain, GetDatabase()));
}

void TfrmDomainProperties::TypeChosen() {
  if (!FTypeTree) return;
  const QString name = FTypeTree->GetSelectedTypeName();
  if (name.isEmpty()) return;
  // The name replaces the whole row text. Choosing CHAR over "VARCHAR(20)" leaves no numbers, so
  // ApplyDataTypeRow sets neither size nor precision itself.
  vgProperties->CommitValue(vrDataType, name);
}

void TfrmDomainProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaDomain* domain = GetDomain();
  if (!domain) return;
  FLoadedTypeText.clear();
  if (TMetaDataType* type = GetDataType()) type->GetSQLClause(FLoadedTypeText);
  SetRowText(vrDataType, FLoadedTypeText);
  SetRowText(vrDefaultValue, domain->HasDefault() ? domain->GetDefaultValue() : QString());
  SetRowBool(vrNotNull, domain->GetNotNull());
}

void TfrmDomainProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMetaDomain* domain = GetDomain();
  TMetaDataType* type = GetDataType();
  const bool readOnly = GetReadOnly();
  vrDataType->SetEditing(!readOnly && type && type->CanRename());
  vrDefaultValue->SetEditing(!readOnly && domain && DomainMethods(domain)->CanChangeDefault(domain, GetDatabase()));
}

void TfrmDomainProperties::ApplyDataTypeRow(TMetaDataType* type, const QString& text) {
  // An unchanged row is not parsed, so a loaded clause that SplitTypeText would refuse, such as
  // one with words after the bracket, does not stop the save.
  if (!type || text.trimmed() == FLoadedTypeText.trimmed()) return;
  QString name;
  int size = -1;
  int precision = -1;
  // The text is checked in full before the first write, so a refused one leaves the type as it
  // was.
  if (!SplitTypeText(text, name, size, precision))
    throw Exception(Localized("langInvalidDataType", "\"%s\" is not a data type.").replace(QStringLiteral("%s"), text));
  type->SetObjectName(name);
  // The defaults follow the new name and come before the typed numbers, which they could otherwise
  // overwrite. "NUMERIC(12)" sets the size to 12 and leaves the precision as ApplyServerDefaults
  // made it.
  type->ApplyServerDefaults();
  if (size >= 0) type->SetSize(size);
  if (precision >= 0) type->SetPrecision(precision);
}

void TfrmDomainProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMetaDomain* domain = GetDomain();
  if (!domain) return;
  ApplyDataTypeRow(GetDataType(), GetRowText(vrDataType));
  // The default is written only when its row could be edited, so a domain class that does not
  // allow the change is not given one.
  if (vrDefaultValue->GetEditing()) domain->SetDefault(GetRowText(vrDefaultValue));
  // A hidden row reads as off.
  domain->SetNotNullable(vrNotNull->IsVisible() && GetRowBool(vrNotNull));
}
