#include "uTransferBLOBController.h"

#include "StringProcs.h"
#include "uDataSet.h"
#include "uException.h"

#include <QDir>
#include <QFileInfo>

TTransferBLOBOperation::TTransferBLOBOperation(TDataSet* dataset) : FDataSet(dataset) {}

QString TTransferBLOBOperation::GetFileName() const {
  QString name = FFileNameTemplate;
  for (int i = 0; i < FDataSet->FieldCount(); ++i) {
    TField* field = FDataSet->Fields(i);
    name.replace(QLatin1Char('%') + field->FieldName() + QLatin1Char('%'), field->GetAsString(),
                 Qt::CaseInsensitive);
  }
  // Record values are outside input: the name must stay a plain relative name inside the folder.
  const QString folder = QDir::cleanPath(FDirectory);
  const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  if (name.isEmpty() || QDir::isAbsolutePath(name) || !path.startsWith(prefix))
    throw EFileError(QStringLiteral("The file name \"%1\" made from the template leaves the folder \"%2\"")
                         .arg(name, FDirectory));
  return path;
}

void TTransferBLOBOperation::Execute() {
  if (FFileNameTemplate.trimmed().isEmpty()) throw Exception(sFileNameTemplateMustNotBeEmpty);
  TField* blob = FDataSet->FindField(FFieldName);
  if (!blob) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(FFieldName));
  if (!blob->IsBlob()) throw EDatabaseError(QStringLiteral("Field '%1' is not a BLOB field").arg(FFieldName));
  FCancelled = false;
  FDataSet->DisableControls();
  struct Enable {
    TDataSet* DataSet;
    ~Enable() { DataSet->EnableControls(); }
  } enable{FDataSet};
  Prepare();
  while (!FDataSet->Eof()) {
    if (AcceptsRecord(blob)) TransferRecord(blob);
    FDataSet->Next();
    if (FOnProgress) FOnProgress(FDataSet);
    if (FCancelled) break;
  }
}

void TExportBLOBOperation::Prepare() {
  if (!QDir().mkpath(GetDirectory()))
    throw EFileError(QStringLiteral("Cannot create folder %1").arg(GetDirectory()));
}

bool TExportBLOBOperation::AcceptsRecord(TField* blob) {
  return !blob->IsNull();
}

void TExportBLOBOperation::TransferRecord(TField* blob) {
  SaveTextFile(GetFileName(), blob->GetAsBytes());
}

void TImportBLOBOperation::TransferRecord(TField* blob) {
  QString fileName = GetFileName();
  if (!QFileInfo::exists(fileName) && !FDefaultFileName.isEmpty()) fileName = FDefaultFileName;
  if (!QFileInfo::exists(fileName)) return;
  const QByteArray bytes = LoadTextFile(fileName);
  TDataSet* dataset = GetDataSet();
  dataset->Edit();
  try {
    blob->SetAsBytes(bytes);
    dataset->Post();
  } catch (...) {
    dataset->Cancel();
    throw;
  }
}
