/*
 * Builds the dialog frame in which a new view's schema and properties are edited before its CREATE
 * script is handed on. CreateOptions makes the schema picker and the property frame, and
 * AdjustHeight and ApplyChanges dereference those widgets, so it has to run before them. The maker
 * registered at the end drives the sequence: create the frame, size it, run the dialog modally
 * and, on acceptance only, write the edits into the view and report the chosen output command. The
 * frame works on the caller's view directly, but nothing here changes that view until
 * ApplyChanges.
 */
#include "fruGenerateViewFromSQL.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "fruCustomObjectProperties.h"
#include "fruMetaObjectComboBox.h"
#include "fruTitle.h"
#include "uException.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Falls back to the current localizer when the caller passes none, so captions can be built with a
// null localizer.
QString L(const ILocalizerPtr& localizer, const char* key, const char* text) {
  const ILocalizerPtr used = localizer ? localizer : GetCurrentLocalizer();
  return used->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

TfrmGenerateViewFromSQL::TfrmGenerateViewFromSQL(QWidget* owner, TMetaDatabase* database, TMetaObject* view,
                                                 ILocalizerPtr localizer)
    : TfrmGenerateCustomScript(owner, std::move(localizer)), FDatabase(database), FView(view) {
  VG_ASSERT(database != nullptr && view != nullptr, "fruGenerateViewFromSQL: no database or view");
  setObjectName(QStringLiteral("frmGenerateViewFromSQL"));
}

TfrmGenerateViewFromSQL::~TfrmGenerateViewFromSQL() = default;

void TfrmGenerateViewFromSQL::CreateOptions() {
  QWidget* options = GetOptionsPanel();
  auto* layout = new QVBoxLayout(options);
  layout->setContentsMargins(0, 0, 0, 0);

  pnlSchema = new QWidget(options);
  pnlSchema->setObjectName(QStringLiteral("pnlSchema"));
  auto* schemaLayout = new QHBoxLayout(pnlSchema);
  schemaLayout->setContentsMargins(0, 0, 0, 4);
  auto* label = new QLabel(L(Localizer(), "langSchema", "&Schema"), pnlSchema);
  // The picker lists objects of the class held by the database's schema list; a database without
  // such a list gives it an empty class.
  FSchemaBox = new TfrmMetaObjectComboBox(pnlSchema, FDatabase->GetNameSpaces()
                                                         ? FDatabase->GetNameSpaces()->GetItemClass()
                                                         : TVGObjectClass(),
                                          FDatabase);
  FSchemaBox->setObjectName(QStringLiteral("SchemaBox"));
  label->setBuddy(FSchemaBox);
  schemaLayout->addWidget(label);
  schemaLayout->addWidget(FSchemaBox, 1);
  layout->addWidget(pnlSchema);
  const bool schemas = FDatabase->HasNameSpaces();
  pnlSchema->setVisible(schemas);
  // Preselecting the view's present parent means that an untouched picker makes ApplyChanges skip
  // the move.
  if (schemas) FSchemaBox->SetObject(FView->GetParentObject());

  if (TCommonFormManager* manager = GetFormManager()) {
    FPropertiesFrame =
        qobject_cast<TfrmCustomObjectProperties*>(manager->CreatePropertiesFrame(FView, this, options));
  }
  // One check covers three cases: no form manager, no frame made for the view, and a frame of
  // another type, which qobject_cast turns into null.
  if (!FPropertiesFrame)
    throw EWindowNotAvailable(
        QStringLiteral("No property frame is registered for %1 objects").arg(FView->GetObjectClass().ClassName()));
  FPropertiesFrame->SetTitleVisible(false);
  layout->addWidget(FPropertiesFrame, 1);
  FPropertiesFrame->show();
}

void TfrmGenerateViewFromSQL::AdjustHeight() {
  // The property frame shows every row without scrolling; the options panel's own hint then adds
  // the schema panel (when shown), the spacing and its border.
  FPropertiesFrame->setMinimumHeight(FPropertiesFrame->GetContentHeight() + 2);
  // The title and command frames are measured through their enclosing widgets, so the surrounding
  // panels count too. The options panel gives its minimum hint instead of its height, because the
  // minimum set just above is reflected there before any layout pass.
  const int total = GetTitleFrame()->parentWidget()->height() +
                    GetSelectTextCommand()->parentWidget()->parentWidget()->height() +
                    GetOptionsPanel()->minimumSizeHint().height();
  setMinimumHeight(total);
  resize(width(), total);
}

// Also answers false before CreateOptions has made the property frame.
bool TfrmGenerateViewFromSQL::IsValid() {
  return FPropertiesFrame && FPropertiesFrame->IsInputValid();
}

void TfrmGenerateViewFromSQL::ApplyChanges() {
  // Properties are saved while the view is still in its old container; the move to another schema
  // comes last.
  FPropertiesFrame->SaveProperties();
  if (!FDatabase->HasNameSpaces()) return;
  TMetaObject* schema = FSchemaBox->GetObject();
  // No selection, or the parent the view already has, leaves it where it is.
  if (schema && schema != FView->GetParentObject()) FView->MoveToContainer(schema);
}

void RegisterGenerateViewFromSQLWindow() {
  RegisterWindowMaker<TDBAFormManager::TViewFromSQLMaker>(
      QStringLiteral("TfrmGenerateViewFromSQL"), [](TMetaObject* view, int& outputMode) {
        VG_ASSERT(view != nullptr && view->GetDatabase() != nullptr, "fruGenerateViewFromSQL: no view");
        ILocalizerPtr localizer = GetCurrentLocalizer();
        std::unique_ptr<TfrmGenerateViewFromSQL> frame(
            CreateFrame<TfrmGenerateViewFromSQL>(nullptr, view->GetDatabase(), view, localizer));
        frame->AdjustHeight();
        const QString caption = L(localizer, "langCreateViewFromSQL", "Create view from SQL");
        // A cancelled dialog returns before ApplyChanges, leaving both the view and outputMode as
        // they were.
        if (!ExecuteFrameDialog(nullptr, caption, frame.get(), localizer, true, QString(), nullptr, 4)) return false;
        frame->ApplyChanges();
        outputMode = frame->GetCommand();
        return true;
      });
}
