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
#include "uDataFields.h"
#include "uEncodingUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

// ---- parameters of ad-hoc SQL ----

QStringList TDBAFormManager::ParseParamNames(const QString& sql) {
  QStringList names;
  const qsizetype n = sql.size();
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
  // Skips a quoted run that began at i; a doubled quote stands for itself.
  auto skipQuoted = [&](qsizetype i, QChar quote) {
    for (++i; i < n; ++i) {
      if (sql[i] != quote) continue;
      if (i + 1 < n && sql[i + 1] == quote) {
        ++i;
        continue;
      }
      return i + 1;
    }
    return n;
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if (c == u'-' && next == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'#') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      i = skipQuoted(i, c);
    } else if (c == u':' && next == u':') {
      i += 2;  // a cast, not a parameter
    } else if (c == u':' && (next == u'"' || isNameChar(next))) {
      QString name;
      if (next == u'"') {
        const qsizetype end = skipQuoted(i + 1, u'"');
        name = sql.mid(i + 2, end - i - 3).replace(QLatin1String("\"\""), QLatin1String("\""));
        i = end;
      } else {
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql[end])) ++end;
        name = sql.mid(i + 1, end - i - 1);
        i = end;
      }
      // A time literal such as 12:30 is no parameter.
      const bool afterName = i - name.size() - 2 >= 0 && isNameChar(sql[i - name.size() - 2]);
      if (!name.isEmpty() && !afterName && !names.contains(name, Qt::CaseInsensitive)) names << name;
    } else {
      ++i;
    }
  }
  return names;
}

bool TDBAFormManager::CheckParams(const QString& sql, TParams* params, TParams* knownParams) {
  VG_ASSERT(params != nullptr, "TDBAFormManager: the parameter list is not assigned");
  VG_ASSERT(knownParams != nullptr, "TDBAFormManager: the known parameter list is not assigned");
  bool result = true;
  params->Clear();
  if (!GetAllowParams()) return result;
  try {
    bool asks = false;
    for (const QString& name : ParseParamNames(sql)) {
      TParam* param = params->CreateParam(name, ptUnknown);
      if (TParam* known = knownParams->FindParam(name)) {
        param->SetDataType(known->DataType());
        param->SetValue(known->Value());
      }
      asks = asks || param->ParamType() == ptUnknown || param->ParamType() == ptInput ||
             param->ParamType() == ptInputOutput;
    }
    if (asks && !ExecuteInputParams(params)) return false;
    for (int i = 0; i < params->Count(); ++i) {
      TParam* param = params->Items(i);
      TParam* known = knownParams->FindParam(param->Name());
      if (!known) known = knownParams->CreateParam(param->Name(), ptUnknown);
      known->SetDataType(param->DataType());
      known->SetValue(param->Value());
    }
  } catch (const Exception&) {
    // The SQL still runs; the server reports what it makes of the parameters.
  }
  return result;
}

bool TDBAFormManager::ExecuteInputParams(TParams* params) {
  QDialog dialog;
  dialog.setWindowTitle(Localized("langInputParams", "Input parameters"));
  auto* layout = new QFormLayout(&dialog);
  std::vector<QLineEdit*> edits;
  for (int i = 0; i < params->Count(); ++i) {
    auto* edit = new QLineEdit(params->Items(i)->Value().toString(), &dialog);
    layout->addRow(params->Items(i)->Name(), edit);
    edits.push_back(edit);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int i = 0; i < params->Count(); ++i) params->Items(i)->SetValue(edits[size_t(i)]->text());
  return true;
}
