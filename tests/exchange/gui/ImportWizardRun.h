#pragma once
// Runs an import wizard as a user does: a CSV file whose first row names the columns, mapped by
// name onto the target, the last page's options set by the caller, "Import", the progress form
// closed when done and then the wizard (Cancel has become Close after a clean run).

#include "fruGeneralImportOptions.h"
#include "fruImportColumns.h"
#include "fruImportSourceFileName.h"
#include "fuDataImport.h"
#include "fuOperationProgress.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

inline void RunImportWizard(TfmDataImport* wizard, const QString& file,
                            const std::function<void(TfmDataImport*)>& lastPage = {}) {
  wizard->GetGeneralOptions()->GetSourceFrame()->SetFileName(file);
  wizard->GetHeaderBox()->setChecked(true);
  wizard->GoNext();
  wizard->GetColumnsFrame()->AutoFillByName();
  wizard->GoNext();
  if (lastPage) lastPage(wizard);
  wizard->OnProgressFormCreated = [](TfmOperationProgress* form) {
    auto* closer = new QTimer(form);
    QObject::connect(closer, &QTimer::timeout, form, [form] {
      if (form->IsFinished()) form->buCancelClick();
    });
    closer->start(20);
  };
  wizard->GetReadyAction()->trigger();
  wizard->GetCancelButton()->click();
}
