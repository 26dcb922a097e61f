#include "DBACoreFormManager.h"

#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "MetaConstraints.h"
#include "MetaDatabase.h"
#include "MetaEnvironmentInfo.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaObject.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "fuDBObject.h"
#include "uException.h"
#include "uLocalizer.h"

#include "Host.h"
#include "StringProcs.h"
#include "uEncodingUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>

#include <initializer_list>
#include <utility>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Accepts the editor windows bound to this very object (identity, not name).
class TSameObjectAcceptFormPolicy : public TAcceptFormPolicy {
 public:
  TSameObjectAcceptFormPolicy(const QMetaObject* formClass, TMetaObject* object)
      : TAcceptFormPolicy(formClass), FObject(object) {}

 protected:
  bool AcceptsForm(QWidget* form) override {
    auto* window = qobject_cast<TfmDBObject*>(form);
    return window && window->GetObject() == FObject;
  }

 private:
  TMetaObject* FObject;
};

using THelpTable = std::initializer_list<std::pair<const TClass*, int>>;

// The number of the first row whose class the object is an instance of; 0 when none is.
int LookUpHelp(TVGObject* object, THelpTable table) {
  if (!object) return 0;
  for (const auto& [cls, context] : table)
    if (object->GetObjectClass().InheritsFrom(cls)) return context;
  return 0;
}

template <typename T>
const TClass* C() {
  return T::ClassRef().Info();
}

}  // namespace

// ---- TDBAObjectPropertiesFactory ----

std::unique_ptr<TVGEnvironmentInfo> TDBAObjectPropertiesFactory::CreateEnvironmentInfo(QWidget*) {
  return std::make_unique<TMetaEnvironmentInfo>();
}

const QMetaObject* TDBAObjectPropertiesFactory::GetDatabaseEditorClass() {
  return &TfmDBEditor::staticMetaObject;
}

const QMetaObject* TDBAObjectPropertiesFactory::GetTableEditorClass() {
  return &TfmTableEditor::staticMetaObject;
}

const QMetaObject* TDBAObjectPropertiesFactory::GetUserEditorClass() {
  return &TfmUserEditor::staticMetaObject;
}

const QMetaObject* TDBAObjectPropertiesFactory::GetServerEditorClass() {
  return &TfmServerEditor::staticMetaObject;
}

bool TDBAObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  return objectClass.InheritsFrom(C<TMetaIndex>()) || objectClass.InheritsFrom(C<TMetaForeignKey>()) ||
         objectClass.InheritsFrom(C<TMetaCheck>()) || objectClass.InheritsFrom(C<TMetaVariable>());
}

bool TDBAObjectPropertiesFactory::CreatesInEditor(TVGObjectClass) {
  return true;
}

// ---- TDBAFormManager ----

TDBAFormManager::TDBAFormManager(TDBACoreClassManager* classManager, QObject* owner,
                                 TDBAFactoryClass factoryClass)
    : TCommonFormManager(classManager, owner, [factoryClass]() -> std::unique_ptr<TObjectPropertiesFactory> {
        if (factoryClass) return factoryClass();
        return std::make_unique<TDBAObjectPropertiesFactory>();
      }) {
  VG_ASSERT(dynamic_cast<TDBAObjectPropertiesFactory*>(GetPropertiesFactory()) != nullptr,
            "TDBAFormManager: the factory is not an administration factory");
}

TDBAFormManager::~TDBAFormManager() = default;

TDBACoreClassManager* TDBAFormManager::GetDBAClassManager() const {
  return static_cast<TDBACoreClassManager*>(GetClassManager());
}

TDBAObjectPropertiesFactory* TDBAFormManager::GetDBAPropertiesFactory() const {
  return static_cast<TDBAObjectPropertiesFactory*>(GetPropertiesFactory());
}

TCommonFormManager::TBehaviourManagerClass TDBAFormManager::GetBehaviourManagerClass() {
  return [] { return std::make_unique<TImmediateBehaviourManager>(); };
}

TDBABehaviourManager* TDBAFormManager::GetDBABehaviourManager() {
  return static_cast<TDBABehaviourManager*>(GetBehaviourManager(nullptr));
}

const QMetaObject* TDBAFormManager::GetEditorClass(TMetaObject* object) {
  TDBAObjectPropertiesFactory* factory = GetDBAPropertiesFactory();
  if (dynamic_cast<TMetaTable*>(object)) return factory->GetTableEditorClass();
  if (dynamic_cast<TMetaUser*>(object)) return factory->GetUserEditorClass();
  if (dynamic_cast<TMetaDatabase*>(object)) return factory->GetDatabaseEditorClass();
  if (dynamic_cast<TMetaServer*>(object)) return factory->GetServerEditorClass();
  return &TfmDBCompileObject::staticMetaObject;
}

bool TDBAFormManager::IsCreatedByDialog(TVGObjectClass objectClass) {
  return GetDBAPropertiesFactory()->IsCreatedByDialog(objectClass);
}

TfmDBObject* TDBAFormManager::FindObjectEditor(TMetaObject* object) {
  TSameObjectAcceptFormPolicy policy(&TfmDBObjectEditor::staticMetaObject, object);
  return static_cast<TfmDBObject*>(FindChildForm(&policy));
}

bool TDBAFormManager::EditSpecialObject(TMetaObject*, bool&) {
  return false;
}

bool TDBAFormManager::OpenObjectEditor(TVGObject* object, bool& handled, bool forceProperties) {
  bool result = TCommonFormManager::OpenObjectEditor(object, handled, forceProperties);
  auto* metaObject = dynamic_cast<TMetaObject*>(object);
  if (!handled && metaObject && metaObject->CanEdit()) result = EditSpecialObject(metaObject, handled);
  if (handled || !object) return result;

  if (forceProperties || IsCreatedByDialog(object->GetObjectClass())) {
    handled = true;
    return EditObjectProperties(object);
  }
  const QMetaObject* editorClass = metaObject ? GetEditorClass(metaObject) : nullptr;
  if (!editorClass) return result;

  handled = true;
  const bool showProgress = !IsProgressActive();
  if (showProgress)
    ShowProgress(nullptr, Localized("langOpeningEditorForObject", "Opening %s editor...")
                              .replace(QStringLiteral("%s"), object->GetFullName(0, false)));
  TfmDBObject* editor = FindObjectEditor(metaObject);
  try {
    if (!editor) {
      QObject* made = editorClass->newInstance(Q_ARG(QWidget*, nullptr));
      editor = qobject_cast<TfmDBObject*>(made);
      if (!editor) {
        delete made;
        throw EInvalidCast(QStringLiteral("TDBAFormManager: %1 is not an object window")
                               .arg(QString::fromLatin1(editorClass->className())));
      }
      editor->setAttribute(Qt::WA_DeleteOnClose);
      editor->SetClassManager(GetDBAClassManager());
      RegisterChild(editor);
      connect(editor, &QObject::destroyed, this, [this, editor] { UnregisterChild(editor); });
      PlaceChildForm(editor);
    }
    editor->SetObject(metaObject);
    ShowChildForm(editor);
  } catch (...) {
    if (showProgress) HideProgress();
    if (editor) editor->activateWindow();
    throw;
  }
  if (showProgress) HideProgress();
  editor->activateWindow();
  return result;
}

// ---- help contexts ----

int TDBAFormManager::GetPropertiesHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaDatabase>(), 10052},
                             {C<TMetaNameSpace>(), 20052},
                             {C<TMetaTable>(), 20092},
                             {C<TMetaIndex>(), 20107},
                             {C<TMetaForeignKey>(), 20110},
                             {C<TMetaCheck>(), 20130},
                             {C<TMetaTrigger>(), 20152},
                             {C<TMetaRule>(), 20172},
                             {C<TMetaView>(), 20212},
                             {C<TMetaUser>(), 20732},
                             {C<TMetaGroup>(), 20752},
                             {C<TMetaSystemTrigger>(), 20772},
                             {C<TMetaTableSpace>(), 30202},
                             {C<TMetaVariable>(), 30232}});
}

int TDBAFormManager::GetDataHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaTable>(), 20093}, {C<TMetaView>(), 20217}});
}

int TDBAFormManager::GetSubItemsHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaServer>(), 25001},
                             {C<TMetaDatabase>(), 10053},
                             {C<TMetaNameSpace>(), 20052},
                             {C<TMetaTable>(), 20092}});
}

int TDBAFormManager::GetOwnObjectsHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaUser>(), 20733}});
}

int TDBAFormManager::GetCreateWizardHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaDatabase>(), 10010},
                             {C<TMetaNameSpace>(), 20040},
                             {C<TMetaTable>(), 20060},
                             {C<TMetaCheck>(), 20120},
                             {C<TMetaTrigger>(), 20140},
                             {C<TMetaRule>(), 20160},
                             {C<TMetaView>(), 20200},
                             {C<TMetaUser>(), 20720},
                             {C<TMetaGroup>(), 20740},
                             {C<TMetaSystemTrigger>(), 20760},
                             {C<TMetaTableSpace>(), 30190}});
}

int TDBAFormManager::GetEditorHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaServer>(), 25001},
                             {C<TMetaDatabase>(), 10050},
                             {C<TMetaNameSpace>(), 20050},
                             {C<TMetaTable>(), 20090},
                             {C<TMetaCheck>(), 20130},
                             {C<TMetaTrigger>(), 20150},
                             {C<TMetaRule>(), 20170},
                             {C<TMetaView>(), 20210},
                             {C<TMetaUser>(), 20730},
                             {C<TMetaGroup>(), 20750},
                             {C<TMetaSystemTrigger>(), 20770},
                             {C<TMetaTableSpace>(), 30200},
                             {C<TMetaVariable>(), 30232}});
}

int TDBAFormManager::GetTabSheetHelpContext(TVGObject* object, const QString& tabSheetName) {
  if (tabSheetName == QLatin1String("tsProperties")) return GetPropertiesHelpContext(object);
  if (tabSheetName == QLatin1String("tsSubItems")) return GetSubItemsHelpContext(object);
  if (tabSheetName == QLatin1String("tsOwnObjects")) return GetOwnObjectsHelpContext(object);
  if (tabSheetName == QLatin1String("tsData") || tabSheetName == QLatin1String("tsResults"))
    return GetDataHelpContext(object);
  return 0;
}

// ---- generated scripts ----

bool TDBAFormManager::ExecuteGeneratedScript(const QString& script, int outputMode, TMetaDatabase* database) {
  switch (outputMode) {
    case soClipboard:
      QGuiApplication::clipboard()->setText(script);
      ShowCopiedToClipboardMessage();
      return true;
    case soFile: {
      QString fileName;
      int codePage = CP_UTF8;
      if (!ChooseScriptFile(database, fileName, codePage)) return false;
      SaveScriptFile(fileName, script, codePage);
      return true;
    }
    case soExecute: {
      VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the script is not assigned");
      if (!ConfirmScriptExecution(script, database)) return false;
      THost* host = database->GetHost();
      host->ExecBatchText(script, host->CanUseDDLTransaction());
      return true;
    }
    default:
      throw EInvalidArgument(
          QStringLiteral("Generated scripts cannot be opened in an editor window (output mode %1)")
              .arg(outputMode));
  }
}

void TDBAFormManager::SaveScriptFile(const QString& fileName, const QString& script, int codePage) {
  if (!IsCodePageSupported(codePage))
    throw EFileError(
        QStringLiteral("Cannot write file %1: code page %2 is not available").arg(fileName).arg(codePage));
  // A script with letters the code page lacks would run differently from the one generated.
  if (!IsUnicodeCodePage(codePage) && !CanEncodeText(script, codePage))
    throw EFileError(
        QStringLiteral("Cannot write file %1: the script holds characters that code page %2 cannot store")
            .arg(fileName)
            .arg(codePage));
  SaveTextFile(fileName, ByteOrderMarkOf(codePage) + EncodeWithCodePage(script, codePage));
}

bool TDBAFormManager::ChooseScriptFile(TMetaDatabase*, QString& fileName, int& codePage) {
  QFileDialog dialog(nullptr, Localized("langSaveScript", "Save script"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  dialog.setNameFilters({QStringLiteral("SQL scripts (*.sql)"), QStringLiteral("Text files (*.txt)"),
                         QStringLiteral("All Files (*)")});
  auto* encodings = new QComboBox(&dialog);
  encodings->setObjectName(QStringLiteral("cbEncoding"));
  const std::pair<const char*, int> choices[] = {{"UTF-8", CP_UTF8},
                                                 {"UTF-16", CP_UTF16LE},
                                                 {"UTF-16 big endian", CP_UTF16BE},
                                                 {"ANSI", LegacyCodePage()},
                                                 {"OEM", OemCodePage()}};
  for (const auto& [name, page] : choices) encodings->addItem(QString::fromLatin1(name), page);
  if (auto* layout = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = layout->rowCount();
    layout->addWidget(new QLabel(Localized("langEncoding", "Encoding:"), &dialog), row, 0);
    layout->addWidget(encodings, row, 1);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().first();
  codePage = encodings->currentData().toInt();
  return true;
}

bool TDBAFormManager::ConfirmScriptExecution(const QString& script, TMetaDatabase* database) {
  QMessageBox box(QMessageBox::Question, Localized("langExecuteScript", "Execute script"),
                  Localized("langExecuteScriptOn", "Execute the generated script on %s?")
                      .replace(QStringLiteral("%s"), database->GetFullName(0, false)),
                  QMessageBox::Yes | QMessageBox::No);
  box.setDetailedText(script);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
