/*
 * Registers the makers that open the import wizard, the export wizard and the clipboard import,
 * and removes them again by the same class names. Both imports start by building a TImportTable,
 * which connects, quotes the table name and reads the target columns. The forms then work through
 * pointers to objects on the maker's stack, so they must run modally and finish before the lambda
 * returns. The import wizard's settings pass through the registry as XML text, read before it is
 * shown and written after it closes.
 */
#include "uDataImportWindow.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "ExtractImp.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "fruProgress.h"
#include "fuDataExport.h"
#include "fuDataImport.h"
#include "uClipboardImport.h"
#include "uDataSet.h"
#include "uImport3Utils.h"
#include "fuOperationProgress.h"
#include "vgDialogs.h"
#include "uBulkInsertAbility.h"
#include "uImport3TargetUtils.h"
#include "uRegistry.h"
#include "uXMLStorage.h"

namespace {
const QString kSettingsValue = QStringLiteral("Settings");

// Gives null for an empty key, a key that does not open, a missing value or text that yields no
// root; the caller then skips Restore. The empty key is tested first, so the registry is not
// opened for it.
std::unique_ptr<TStorageItem> ReadSettings(const QString& key) {
  TRegistry registry;
  if (key.isEmpty() || !registry.OpenKeyReadOnly(key) || !registry.ValueExists(kSettingsValue))
    return nullptr;
  TXMLRestorer restorer;
  restorer.LoadFromText(registry.ReadString(kSettingsValue));
  if (!restorer.Root()) return nullptr;
  // The restorer is local to this function, so the caller gets a node of its own instead of a
  // pointer obtained from it.
  auto node = std::make_unique<TStorageItem>();
  node->Assign(restorer.Root());
  return node;
}

// An empty key means the settings are not kept. A key that cannot be opened drops them without a
// message, so the result of the import is unaffected.
void WriteSettings(const QString& key, TStorageItem* node) {
  if (key.isEmpty()) return;
  TXMLStoringVisitor visitor;
  node->Accept(&visitor);
  TRegistry registry;
  if (!registry.OpenKey(key, true)) return;
  registry.WriteString(kSettingsValue, visitor.GetText());
}
// What an import into a table of the database works with: the host's connection, the server's
// extract implementation, the quoted table name and the target columns from the table's SELECT
// (key columns from its primary key).
struct TImportTable {
  // The steps depend on each other: the extract implementation is made from the connection, the
  // quoted name from the extract implementation, and the column query from the quoted name. The
  // target is dereferenced without a test, so callers must pass one.
  TImportTable(TMetaDatabase* database, TMetaObject* target, const QString& objectName) {
    VG_ASSERT(database && database->GetHost(), "uDataImportWindow: the database has no host");
    // Connected through the host, which puts the database the tree shows back in place where a
    // script window sharing the connection switched it (the wizard is modal: it stays so).
    database->GetHost()->SetConnected(true);
    Connection = database->GetHost()->GetConnection();
    Manager = GetClassManager();
    VG_ASSERT(Manager, "uDataImportWindow: no current class manager");
    target->GetSchemaName(Schema);
    QStringList keys;
    // A target that is no field container leaves the list empty, so the columns are read without
    // key names.
    if (auto* container = dynamic_cast<TMetaFieldContainer*>(target)) container->GetPrimaryKeyFieldNames(keys);
    ExtractImp = Manager->ClassMethods()->CreateExtractImp(Connection);
    Table = QuotedTableName(ExtractImp.get(), Schema, objectName);
    // The condition is false for every row, so the query describes the columns without fetching
    // data. With schema s, table t and double quotes as the dialect's quoting, it reads SELECT *
    // FROM "s"."t" WHERE 1 = 0.
    Columns.FillFromSQL(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(Table), keys, Connection);
  }
  // Connection and Manager are borrowed. ExtractImp and Columns belong to this struct, so pointers
  // handed out to them must not outlive it.
  TEngConnection* Connection = nullptr;
  TDBACoreClassManager* Manager = nullptr;
  QString Schema;
  std::unique_ptr<TExtractImp> ExtractImp;
  QString Table;
  TImportTargetColumns Columns;
};
}  // namespace

void RegisterDataImportWindow() {
  RegisterWindowMaker<TDBAFormManager::TImportWizardMaker>(
      QStringLiteral("TfmDataImport"),
      [](QWidget* owner, TMetaDatabase* database, const QString&, const QString& objectName,
         TMetaObject* table, bool emptyValuesAsNull, const QString& settingsKey) {
        TImportTable into(database, table, objectName);
        TImportTargetColumns& columns = into.Columns;
        for (int i = 0; i < columns.Count(); ++i) columns.Item(i)->EmptyValuesAsNull = emptyValuesAsNull;
        // A null ability is allowed: the wizard then sends the rows as statements.
        std::unique_ptr<TBulkInsertAbility> ability =
            into.Manager->CreateBulkInsertAbility(database->CanBulkInsert());
        // Takes the name in two forms: the plain one to find the object in the metadata model, the
        // quoted one for the DELETE statement.
        TDeleteTableEmptier emptier(into.Connection, table, objectName, into.Table);
        TDataImportTarget importTarget;
        importTarget.Connection = into.Connection;
        importTarget.ExtractImp = into.ExtractImp.get();
        importTarget.SchemaName = into.Schema;
        importTarget.TableName = objectName;
        importTarget.Columns = &columns;
        importTarget.Emptier = &emptier;
        importTarget.BulkInsertAbility = ability.get();
        // The target carries bare pointers to the columns, emptier and ability, so keep those
        // declared before the wizard and alive until it is done.
        auto wizard = CreateForm<TfmDataImport>(owner, importTarget, GetCurrentLocalizer());
        if (std::unique_ptr<TStorageItem> node = ReadSettings(settingsKey)) wizard->Restore(node.get());
        const bool ok = wizard->ShowModal() == mrOk;
        // Stored whatever the modal result was, so choices made before a Cancel are kept too.
        TStorageItem node(QStringLiteral("ImportWizard"));
        wizard->Store(&node);
        WriteSettings(settingsKey, &node);
        return ok;
      });
}

void UnregisterDataImportWindow() {
  UnregisterWindow(QStringLiteral("TfmDataImport"));
}

void RegisterDataExportWindow() {
  RegisterWindowMaker<TDBAFormManager::TDataExportMaker>(
      QStringLiteral("TfmDataExport"), [](TDataSet* dataset, const QStringList& columns, const QString&) {
        if (!dataset) return false;
        // No chosen columns are passed as null, not as a pointer to an empty list. Otherwise the
        // pointer refers to the maker's own parameter, which lives through the modal run.
        const QStringList* fields = columns.isEmpty() ? nullptr : &columns;
        auto wizard = CreateForm<TfmDataExport>(nullptr, fields, dataset->RecordCount(), GetCurrentLocalizer(),
                                                dataset, QString(), QStringLiteral("data"));
        return wizard->ShowModal() == mrOk;
      });
}

void UnregisterDataExportWindow() {
  UnregisterWindow(QStringLiteral("TfmDataExport"));
}

void RegisterClipboardImportWindow() {
  RegisterWindowMaker<TClipboardImportMaker>(
      ClipboardImportClassName(), [](QWidget* owner, TMetaDatabase* database, TMetaObject* target) {
        // Checked here because the next line already calls GetName on the target.
        VG_ASSERT(target, "uDataImportWindow: the clipboard import needs its table");
        TImportTable table(database, target, target->GetName());
        // Each column of the table takes the clipboard's column of its own name.
        for (int i = 0; i < table.Columns.Count(); ++i) table.Columns.Item(i)->MapValue = table.Columns.Item(i)->GetName();
        auto operation = std::make_shared<TImportFromClipboardOperation>(table.Connection, table.ExtractImp.get(),
                                                                         table.Table, &table.Columns);
        ILocalizerPtr localizer = GetCurrentLocalizer();
        TfrmProgress frame;
        frame.SetProgressCaption(localizer->LocalizeString(QStringLiteral("langPreparing"), QStringLiteral("Preparing...")));
        const QString importing = localizer->LocalizeString(QStringLiteral("langImporting"), QStringLiteral("Importing..."));
        // The frame is captured by reference, which holds because it is declared before the
        // progress form and exec returns before it goes out of scope.
        operation->OnImportStarted = [&frame, importing](TImportFromClipboardOperation*, int total) {
          frame.SetTotal(total);
          frame.SetProgressCaption(importing);
        };
        operation->OnImportError = [](TImportFromClipboardOperation*, const QString& text, bool& abort) {
          // The answer is inverted: Yes leaves abort false and the import goes on, No sets it and
          // ends the run.
          abort = !ConfirmYesNo(text + QStringLiteral("\n\nContinue the import?"));
        };
        TfmOperationProgress progress(owner, operation, &frame, 0, true, localizer, false, true);
        progress.exec();
        // Success needs both: a run the user aborted counts as failed whatever its result says,
        // and so does a completed run whose result did not succeed.
        return !progress.IsAborted() && operation->GetResult().Succeeded();
      });
}

void UnregisterClipboardImportWindow() {
  UnregisterWindow(ClipboardImportClassName());
}
