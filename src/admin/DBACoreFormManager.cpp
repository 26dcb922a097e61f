/*
 * Opens the windows, dialogs and frames in which metadata objects are viewed, created, edited and
 * scripted. Windows of other modules are reached by class name: the properties factory or a method
 * here picks the name, and WindowMaker turns it into a call. Editing goes from OpenObjectEditor to
 * a special dialog, the properties dialog or an editor window; creating goes from CreateObject to
 * a wizard or a creator. Generated SQL ends in ExecuteGeneratedScript, where the output mode
 * decides its destination. Child windows free themselves on closing, stay registered until then,
 * and are found again by the object or database they are bound to.
 */
#include "DBACoreFormManager.h"
#include "DbaGUIController.h"
#include "uSQLParamNames.h"

#include "fruGUIAppOptions.h"
#include "fuDBAOptions.h"
#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreCommands.h"
#include "DBACoreDictionary.h"
#include "DBACoreEngine.h"
#include "DBASQLFormatter.h"
#include "DBAWindowRegistry.h"
#include "DebuggerFactory.h"
#include "fruDualList.h"
#include "fruUpdatableViewGenerationOptions.h"
#include "XSLTBuilders.h"
#include "XSLTScriptBuilders.h"
#include "GUIUtils.h"
#include "MetaConstraints.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaDependencies.h"
#include "MetaEnvironmentInfo.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaObject.h"
#include "MetaPermissions.h"
#include "MetaProcedures.h"
#include "MetaProcess.h"
#include "MetaPseudoLists.h"
#include "MetaRoutines.h"
#include "MetaSequences.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "fuDBObjectEditors.h"
#include "fruItems.h"
#include "fuMetaObjectProperties.h"
#include "fruCustomGrants.h"
#include "fruCustomObjectProperties.h"
#include "uActionList.h"
#include "uException.h"
#include "uLocalizer.h"

#include "DBACoreHost.h"
#include "Host.h"
#include "PromptService.h"
#include "StringProcs.h"
#include "TaskDialog.h"
#include "TaskDialogUtils.h"
#include "uDataFields.h"
#include "uEncodingUtils.h"
#include "uHtmlHelp.h"
#include "uPropertySuite.h"
#include "uRegistryStorage.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Marks such as %s or %1 stay in the returned text. Callers fill them in after the lookup, so a
// translation may put them anywhere in the sentence.
QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Accepts the windows bound to this very object or database (identity, not name).
template <class TWindow, class TBound, TBound* (TWindow::*Bound)() const>
class TSameBoundAcceptFormPolicy : public TAcceptFormPolicy {
 public:
  TSameBoundAcceptFormPolicy(const QMetaObject* formClass, TBound* bound)
      : TAcceptFormPolicy(formClass), FBound(bound) {}

 protected:
  bool AcceptsForm(QWidget* form) override {
    auto* window = qobject_cast<TWindow*>(form);
    // A form of another class gives a null window and is refused. Two null pointers compare equal,
    // so a search for null finds a window that is bound to nothing.
    return window && (window->*Bound)() == FBound;
  }

 private:
  TBound* FBound;
};
using TSameObjectAcceptFormPolicy =
    TSameBoundAcceptFormPolicy<TfmDBObject, TMetaObject, &TfmDBObject::GetObject>;
using TSameDatabaseAcceptFormPolicy =
    TSameBoundAcceptFormPolicy<TfmDBNavChild, TMetaDatabase, &TfmDBNavChild::GetDatabase>;

using THelpTable = std::initializer_list<std::pair<const TClass*, int>>;

// The number of the first row whose class the object is an instance of; 0 when none is.
int LookUpHelp(TVGObject* object, THelpTable table) {
  if (!object) return 0;
  // Rows are tried in order and a subclass matches the row of its base, so a more special class
  // has to stand above the class it derives from.
  for (const auto& [cls, context] : table)
    if (object->GetObjectClass().InheritsFrom(cls)) return context;
  return 0;
}

// As a plain function without arguments it can also be stored by address in a static table, as
// GetMetaListControllerClassName does.
template <typename T>
const TClass* C() {
  return T::ClassRef().Info();
}

// A new child window of the class (made through its invokable constructor), registered with the
// manager until it is destroyed, and placed; it frees itself when closed.
template <class TWindow>
TWindow* NewChildWindow(TDBAFormManager* manager, const QMetaObject* windowClass, const char* kind) {
  QObject* made = windowClass->newInstance(Q_ARG(QWidget*, nullptr));
  auto* window = qobject_cast<TWindow*>(made);
  // Covers two failures: newInstance gives null when the class has no matching invokable
  // constructor, and the cast gives null when the object is of another type. Deleting null does
  // nothing, so one branch serves both.
  if (!window) {
    delete made;
    throw EInvalidCast(QStringLiteral("TDBAFormManager: %1 is not %2")
                           .arg(QString::fromLatin1(windowClass->className()), QLatin1String(kind)));
  }
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Both managers are in place before AfterConstruction runs, so its steps can already ask for
  // them.
  window->SetClassManager(manager->GetDBAClassManager());
  window->SetDBAFormManager(manager);
  // The window is made ready before it is bound, so that its bound object survives the steps.
  window->AfterConstruction();
  manager->RegisterChild(window);
  // When destroyed is emitted the window's own part is already gone, so the pointer may serve only
  // as a key for the removal. Naming the manager as context ends the connection when the manager
  // dies first.
  QObject::connect(window, &QObject::destroyed, manager,
                   [manager, window] { manager->UnregisterChild(window); });
  manager->PlaceChildForm(window);
  return window;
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

// The kinds named here skip both the wizard and the editor window: CreateObject and
// OpenObjectEditor show the properties dialog for them instead.
bool TDBAObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  return objectClass.InheritsFrom(C<TMetaIndex>()) || objectClass.InheritsFrom(C<TMetaForeignKey>()) ||
         objectClass.InheritsFrom(C<TMetaCheck>()) || objectClass.InheritsFrom(C<TMetaVariable>());
}

// With true, CreateObject sends a kind that has no dialog to the creation wizard. A factory that
// answers false sends it to GetObjectCreator.
bool TDBAObjectPropertiesFactory::CreatesInEditor(TVGObjectClass) {
  return true;
}

// ---- TDBAFormManager ----

TDBAFormManager::TDBAFormManager(TDBACoreClassManager* classManager, QObject* owner,
                                 TDBAFactoryClass factoryClass)
    : TCommonFormManager(classManager, owner, [factoryClass]() -> std::unique_ptr<TObjectPropertiesFactory> {
        // An empty factory class stands for the standard factory, so a caller without special
        // dialogs need not pass one.
        if (factoryClass) return factoryClass();
        return std::make_unique<TDBAObjectPropertiesFactory>();
      }) {
  // GetDBAPropertiesFactory casts without a check and relies on this test.
  VG_ASSERT(dynamic_cast<TDBAObjectPropertiesFactory*>(GetPropertiesFactory()) != nullptr,
            "TDBAFormManager: the factory is not an administration factory");
}

TDBAFormManager::~TDBAFormManager() = default;

TDBACoreClassManager* TDBAFormManager::GetDBAClassManager() const {
  // The cast holds because the constructor accepts no other kind of class manager.
  return static_cast<TDBACoreClassManager*>(GetClassManager());
}

TDBAObjectPropertiesFactory* TDBAFormManager::GetDBAPropertiesFactory() const {
  return static_cast<TDBAObjectPropertiesFactory*>(GetPropertiesFactory());
}

TCommonFormManager::TBehaviourManagerClass TDBAFormManager::GetBehaviourManagerClass() {
  return [] { return std::make_unique<TImmediateBehaviourManager>(); };
}

TDBABehaviourManager* TDBAFormManager::GetDBABehaviourManager() {
  // The null object sends GetBehaviourManager to the base class. The cast holds as long as
  // GetBehaviourManagerClass makes a TDBABehaviourManager, which an override has to respect.
  return static_cast<TDBABehaviourManager*>(GetBehaviourManager(nullptr));
}

const QMetaObject* TDBAFormManager::GetEditorClass(TMetaObject* object) {
  TDBAObjectPropertiesFactory* factory = GetDBAPropertiesFactory();
  if (dynamic_cast<TMetaTable*>(object)) return factory->GetTableEditorClass();
  if (dynamic_cast<TMetaUser*>(object)) return factory->GetUserEditorClass();
  if (dynamic_cast<TMetaDatabase*>(object)) return factory->GetDatabaseEditorClass();
  if (dynamic_cast<TMetaServer*>(object)) return factory->GetServerEditorClass();
  // Kinds that no test above catches share this window, so a new kind opens here until it gets a
  // test of its own.
  return &TfmDBCompileObject::staticMetaObject;
}

bool TDBAFormManager::IsCreatedByDialog(TVGObjectClass objectClass) {
  return GetDBAPropertiesFactory()->IsCreatedByDialog(objectClass);
}

TfmDBObject* TDBAFormManager::FindObjectEditor(TMetaObject* object) {
  // The policy compares the object by identity and takes only windows of the editor class, which
  // is what makes the cast below valid.
  TSameObjectAcceptFormPolicy policy(&TfmDBObjectEditor::staticMetaObject, object);
  return static_cast<TfmDBObject*>(FindChildForm(&policy));
}

// Tries the ways of editing in turn: the base manager, the special kinds, the properties dialog,
// then the editor window. The chain is stopped by handled and not by the result, so a way that has
// dealt with the object must set it even when the user cancelled.
bool TDBAFormManager::OpenObjectEditor(TVGObject* object, bool& handled, bool forceProperties) {
  bool result = TCommonFormManager::OpenObjectEditor(object, handled, forceProperties);
  auto* metaObject = dynamic_cast<TMetaObject*>(object);
  if (!handled && metaObject && metaObject->CanEdit()) result = EditSpecialObject(metaObject, handled);
  // The code below reads the object, so a null one has to leave here even when nothing handled it.
  if (handled || !object) return result;

  // The forced case sends even a table, which has an editor window, to the properties dialog.
  if (forceProperties || IsCreatedByDialog(object->GetObjectClass())) {
    handled = true;
    return EditObjectProperties(object);
  }
  const QMetaObject* editorClass = metaObject ? GetEditorClass(metaObject) : nullptr;
  // An object that is no metadata object has no editor class here; handled stays false, so the
  // caller can tell that nothing was opened.
  if (!editorClass) return result;

  handled = true;
  // Progress is shown, and later hidden, only when nobody else shows it already; otherwise this
  // call would close the progress of an outer task.
  const bool showProgress = !IsProgressActive();
  if (showProgress)
    ShowProgress(nullptr, Localized("langOpeningEditorForObject", "Opening %s editor...")
                              .replace(QStringLiteral("%s"), object->GetFullName(0, false)));
  // A window already open for this object is used again, so one object does not get two editors.
  TfmDBObject* editor = FindObjectEditor(metaObject);
  try {
    if (!editor) editor = NewChildWindow<TfmDBObject>(this, editorClass, "an object window");
    editor->SetObject(metaObject);
    ShowChildForm(editor);
  } catch (...) {
    if (showProgress) HideProgress();
    // The editor is still null when making the window failed. A window that failed later, in
    // SetObject or ShowChildForm, is brought to the front while the error travels on.
    if (editor) editor->activateWindow();
    throw;
  }
  if (showProgress) HideProgress();
  editor->activateWindow();
  // Still the answer of the base class or of EditSpecialObject; that a window was opened is told
  // by handled.
  return result;
}

// ---- help contexts ----

int TDBAFormManager::GetPropertiesHelpContext(TVGObject* object) {
  // A class derived from TMetaTable gets 20092 without a row of its own, provided that no row
  // above matches it first. A kind that fits no row gets 0.
  return LookUpHelp(object, {{C<TMetaDatabase>(), 10052},
                             {C<TMetaNameSpace>(), 20052},
                             {C<TMetaTable>(), 20092},
                             {C<TMetaIndex>(), 20107},
                             {C<TMetaForeignKey>(), 20110},
                             {C<TMetaCheck>(), 20130},
                             {C<TMetaTrigger>(), 20152},
                             {C<TMetaRule>(), 20172},
                             {C<TMetaView>(), 20212},
                             {C<TMetaFunction>(), 20242},
                             {C<TMetaProcedure>(), 20262},
                             {C<TMetaDomain>(), 20302},
                             {C<TMetaGenerator>(), 20482},
                             {C<TMetaUser>(), 20732},
                             {C<TMetaGroup>(), 20752},
                             {C<TMetaSystemTrigger>(), 20772},
                             {C<TMetaTableSpace>(), 30202},
                             {C<TMetaVariable>(), 30232}});
}

int TDBAFormManager::GetDataHelpContext(TVGObject* object) {
  // Just these four kinds and their subclasses have a topic for the data page; anything else gives
  // 0.
  return LookUpHelp(object, {{C<TMetaTable>(), 20093},
                             {C<TMetaView>(), 20217},
                             {C<TMetaFunction>(), 20244},
                             {C<TMetaProcedure>(), 20264}});
}

int TDBAFormManager::GetSubItemsHelpContext(TVGObject* object) {
  // For a table this is the same topic as its properties page, 20092, while a database and a
  // schema have one of their own here.
  return LookUpHelp(object, {{C<TMetaServer>(), 25001},
                             {C<TMetaDatabase>(), 10053},
                             {C<TMetaNameSpace>(), 20052},
                             {C<TMetaTable>(), 20092}});
}

int TDBAFormManager::GetOwnObjectsHelpContext(TVGObject* object) {
  return LookUpHelp(object, {{C<TMetaUser>(), 20733}});
}

int TDBAFormManager::GetCreateWizardHelpContext(TVGObject* object) {
  // Indexes, foreign keys and variables have no row, as they are created in the properties dialog
  // and not in a wizard.
  return LookUpHelp(object, {{C<TMetaDatabase>(), 10010},
                             {C<TMetaNameSpace>(), 20040},
                             {C<TMetaTable>(), 20060},
                             {C<TMetaCheck>(), 20120},
                             {C<TMetaTrigger>(), 20140},
                             {C<TMetaRule>(), 20160},
                             {C<TMetaView>(), 20200},
                             {C<TMetaFunction>(), 20230},
                             {C<TMetaProcedure>(), 20250},
                             {C<TMetaDomain>(), 20290},
                             {C<TMetaGenerator>(), 20470},
                             {C<TMetaUser>(), 20720},
                             {C<TMetaGroup>(), 20740},
                             {C<TMetaSystemTrigger>(), 20760},
                             {C<TMetaTableSpace>(), 30190}});
}

int TDBAFormManager::GetEditorHelpContext(TVGObject* object) {
  // Checks and variables repeat the topics of their properties page, 20130 and 30232. A table
  // differs: 20090 here and 20092 there.
  return LookUpHelp(object, {{C<TMetaServer>(), 25001},
                             {C<TMetaDatabase>(), 10050},
                             {C<TMetaNameSpace>(), 20050},
                             {C<TMetaTable>(), 20090},
                             {C<TMetaCheck>(), 20130},
                             {C<TMetaTrigger>(), 20150},
                             {C<TMetaRule>(), 20170},
                             {C<TMetaView>(), 20210},
                             {C<TMetaFunction>(), 20240},
                             {C<TMetaProcedure>(), 20260},
                             {C<TMetaDomain>(), 20300},
                             {C<TMetaGenerator>(), 20480},
                             {C<TMetaUser>(), 20730},
                             {C<TMetaGroup>(), 20750},
                             {C<TMetaSystemTrigger>(), 20770},
                             {C<TMetaTableSpace>(), 30200},
                             {C<TMetaVariable>(), 30232}});
}

int TDBAFormManager::GetTabSheetHelpContext(TVGObject* object, const QString& tabSheetName) {
  // Sheet names are compared exactly, case included, so a sheet that is renamed in a window falls
  // through to 0 until its name is changed here too.
  if (tabSheetName == QLatin1String("tsProperties")) return GetPropertiesHelpContext(object);
  if (tabSheetName == QLatin1String("tsSubItems")) return GetSubItemsHelpContext(object);
  if (tabSheetName == QLatin1String("tsOwnObjects")) return GetOwnObjectsHelpContext(object);
  if (tabSheetName == QLatin1String("tsData") || tabSheetName == QLatin1String("tsResults"))
    return GetDataHelpContext(object);
  return 0;
}

// ---- generated scripts ----

bool TDBAFormManager::ExecuteGeneratedScript(const QString& script, int outputMode, TMetaDatabase* database) {
  // False means that the user backed out, in the file dialog or at the question before a run.
  // Errors of writing or executing leave as exceptions, so a caller can tell the two apart.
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
      // Only a run insists on a database; the two editor modes pass a null one on.
      VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the script is not assigned");
      if (!ConfirmScriptExecution(script, database)) return false;
      THost* host = database->GetHost();
      // The host is asked about the transaction because servers differ in whether schema changes
      // can be rolled back.
      host->ExecBatchText(script, host->CanUseDDLTransaction());
      return true;
    }
    case soSQLEditor:
      OpenSQLEditor(database, script);
      return true;
    case soSQLScript:
      OpenSQLScriptWithText(database, script, true);
      return true;
    default:
      // An unknown mode raises an error, since false would look like a cancel by the user.
      throw EInvalidArgument(QStringLiteral("Unknown output mode %1 of a generated script").arg(outputMode));
  }
}

void TDBAFormManager::SaveScriptFile(const QString& fileName, const QString& script, int codePage) {
  // Both tests come before the file is touched, so a refused code page or script leaves an
  // existing file as it was.
  if (!IsCodePageSupported(codePage))
    throw EFileError(
        QStringLiteral("Cannot write file %1: code page %2 is not available").arg(fileName).arg(codePage));
  // A script with letters the code page lacks would run differently from the one generated.
  if (!IsUnicodeCodePage(codePage) && !CanEncodeText(script, codePage))
    throw EFileError(
        QStringLiteral("Cannot write file %1: the script holds characters that code page %2 cannot store")
            .arg(fileName)
            .arg(codePage));
  // The mark goes in front of the encoded text; OpenSQLScriptFromStream strips the same mark when
  // it reads such bytes back.
  SaveTextFile(fileName, ByteOrderMarkOf(codePage) + EncodeWithCodePage(script, codePage));
}

bool TDBAFormManager::ChooseScriptFile(TMetaDatabase*, QString& fileName, int& codePage) {
  QFileDialog dialog(nullptr, Localized("langSaveScript", "Save script"));
  // The encoding box below is added to the dialog's own layout, which a native system dialog does
  // not have.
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
  // The code page number travels as the entry's data, so the label can change without touching the
  // code that reads the choice.
  for (const auto& [name, page] : choices) encodings->addItem(QString::fromLatin1(name), page);
  if (auto* layout = qobject_cast<QGridLayout*>(dialog.layout())) {
    // The row count is the index of the first free row, so the encoding line lands below
    // everything Qt has put there.
    const int row = layout->rowCount();
    layout->addWidget(new QLabel(Localized("langEncoding", "Encoding:"), &dialog), row, 0);
    layout->addWidget(encodings, row, 1);
  }
  // The two output values are written only after this point, so a cancelled dialog leaves the
  // caller's variables unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().first();
  codePage = encodings->currentData().toInt();
  return true;
}

bool TDBAFormManager::ConfirmScriptExecution(const QString& script, TMetaDatabase* database) {
  // No is the default: a run without windows, or a stray Enter, leaves the database untouched.
  TTaskDialog dialog;
  dialog.SetTitle(Localized("langExecuteScript", "Execute script"));
  dialog.SetIcon(TTaskDialogIcon::Question);
  dialog.SetInstruction(Localized("langExecuteScriptOn", "Execute the generated script on %s?")
                            .replace(QStringLiteral("%s"), database->GetFullName(0, false)));
  // The whole script is shown, so the user decides on the very text that will run.
  dialog.SetContent(script);
  dialog.SetCommonButtons(tcbYes | tcbNo);
  dialog.SetDefaultButton(tdrNo);
  dialog.SetAllowCancel(true);
  // Anything but Yes counts as a refusal, closing the dialog included.
  return dialog.Execute() == tdrYes;
}

// ---- parameters of ad-hoc SQL ----

QStringList TDBAFormManager::ParseParamNames(const QString& sql) {
  // Assumes the dialect in which only strings of the form E'...' know backslash escapes.
  // CheckParams asks the current class manager for its dialect instead.
  return ParseSQLParamNames(sql, TBackslashEscapes::EscapeStrings);
}

// The rule belongs to the data container of the server module, so one is made just to be asked and
// is freed on return. Without a class manager the E'...' rule applies.
TBackslashEscapes BackslashEscapesOf(const TDBACoreClassManager* manager) {
  if (!manager) return TBackslashEscapes::EscapeStrings;
  const std::unique_ptr<TDataContainerImp> container(
      manager->ClassMethods()->GetDataContainerImpClass(nullptr).Create(nullptr));
  return container->GetBackslashEscapes();
}

// Makes one pass in which each branch moves i behind a whole token, so a colon within a comment or
// a quoted text is not taken for a parameter. For the text SELECT :a, ':b', x::int, :A the result
// is just a: the second stands in quotes, the third is a cast, and the last repeats the first in
// another case.
QStringList ParseSQLParamNames(const QString& sql, TBackslashEscapes escapes) {
  QStringList names;
  const qsizetype n = sql.size();
  // Serves two purposes: it tells how far a name reaches, and whether the character before a token
  // makes that token part of a longer word.
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
  // Skips a quoted run that began at i; a doubled quote stands for itself, and where the dialect
  // says so a backslash takes the next character.
  auto skipQuoted = [&](qsizetype i, QChar quote) {
    // Backticks enclose identifiers, in which a backslash is an ordinary character.
    const bool backslashes = escapes == TBackslashEscapes::AllStrings && quote != u'`';
    for (++i; i < n; ++i) {
      if (backslashes && sql[i] == u'\\') {
        // Together with the step of the loop this passes over the backslash and the character
        // behind it, so in 'it\'s' the middle quote does not end the string.
        ++i;
        continue;
      }
      if (sql[i] != quote) continue;
      if (i + 1 < n && sql[i + 1] == quote) {
        // Passes the second quote of a pair, so 'a''b' is read as one string and not as two.
        ++i;
        continue;
      }
      return i + 1;
    }
    // A quote that is never closed takes the rest of the text with it, and no parameter is found
    // there.
    return n;
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = sql[i];
    // At the end of the text this is the null character, which matches none of the marks tested
    // below, so the branches need no length check of their own.
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if (c == u'-' && next == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'#') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (escapes == TBackslashEscapes::EscapeStrings && (c == u'E' || c == u'e') && next == u'\'' &&
               (i == 0 || !isNameChar(sql[i - 1]))) {
      // An escape string: a backslash takes the next character, a quote among them.
      i = EscapeStringEnd(sql, i);
    } else if (c == u'$' && (i == 0 || !isNameChar(sql[i - 1])) && !next.isDigit()) {
      // A dollar-quoted text runs to the same tag ("$$" or "$tag$"); "$1" is a positional marker.
      qsizetype end = i + 1;
      while (end < n && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
      if (end < n && sql[end] == u'$') {
        // For $fn$ at index 0, end is 3 and the tag is the 4 characters $fn$. The plain form $$
        // gives end 1 and a tag of 2 characters.
        const QString tag = sql.mid(i, end - i + 1);
        const qsizetype close = sql.indexOf(tag, end + 1);
        // Without a closing tag the whole rest counts as quoted text; otherwise reading goes on
        // right behind that tag.
        i = close < 0 ? n : close + tag.size();
      } else {
        // No second dollar sign follows, so this is no quoted text. As end is at least i + 1, the
        // loop still moves forward.
        i = end;
      }
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      i = skipQuoted(i, c);
    } else if (c == u':' && next == u':') {
      i += 2;  // a cast, not a parameter
    } else if (c == u':' && (next == u'"' || isNameChar(next))) {
      QString name;
      if (next == u'"') {
        const qsizetype end = skipQuoted(i + 1, u'"');
        // For :"my col" at index 0 the quoted run ends at 9, so the name starts at 2 and has 9 - 0
        // - 3 = 6 characters: the colon and two quotes are taken off. Doubled quotes inside then
        // become single ones.
        name = sql.mid(i + 2, end - i - 3).replace(QLatin1String("\"\""), QLatin1String("\""));
        i = end;
      } else {
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql[end])) ++end;
        // For :id at index 0, end is 3 and the name has 3 - 0 - 1 = 2 characters.
        name = sql.mid(i + 1, end - i - 1);
        i = end;
      }
      // A time literal such as 12:30 is no parameter.
      const bool afterName = i - name.size() - 2 >= 0 && isNameChar(sql[i - name.size() - 2]);
      // In 12:30 the colon is at index 2, i has reached 5 and the name 30 has 2 characters. Index
      // 5 - 2 - 2 = 1 holds the last digit of 12, so the name is dropped. Of names that differ
      // only in case the first spelling is kept.
      if (!name.isEmpty() && !afterName && !names.contains(name, Qt::CaseInsensitive)) names << name;
    } else {
      ++i;
    }
  }
  return names;
}

// Fills params from the names in the statement, takes over type and value where a name is already
// known, and stores the answers in knownParams so that the next run starts from them. The result
// is false only when the user cancels the input.
bool TDBAFormManager::CheckParams(const QString& sql, TParams* params, TParams* knownParams) {
  VG_ASSERT(params != nullptr, "TDBAFormManager: the parameter list is not assigned");
  VG_ASSERT(knownParams != nullptr, "TDBAFormManager: the known parameter list is not assigned");
  bool result = true;
  params->Clear();
  // The list has already been cleared, so with parameters switched off the caller gets none
  // instead of those of an earlier statement.
  if (!GetAllowParams()) return result;
  try {
    bool asks = false;
    for (const QString& name : ParseSQLParamNames(sql, BackslashEscapesOf(GetDBAClassManager()))) {
      TParam* param = params->CreateParam(name, ptUnknown);
      if (TParam* known = knownParams->FindParam(name)) {
        param->SetDataType(known->DataType());
        param->SetValue(known->Value());
      }
      // A parameter that is only an output needs no value from the user. A statement without
      // parameters leaves this false, and no dialog appears.
      asks = asks || param->ParamType() == ptUnknown || param->ParamType() == ptInput ||
             param->ParamType() == ptInputOutput;
    }
    // Leaves before anything is copied back, so a cancelled dialog does not change the remembered
    // values.
    if (asks && !ExecuteInputParams(params)) return false;
    for (int i = 0; i < params->Count(); ++i) {
      TParam* param = params->Items(i);
      TParam* known = knownParams->FindParam(param->Name());
      // A name met for the first time is added to the known ones, so its value is offered again
      // next time.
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
  // A registered window takes precedence; the simple form below is the substitute where no module
  // brings one.
  if (IsWindowRegistered(QStringLiteral("TfmInputParams")))
    return WindowMaker<TInputParamsMaker>(QStringLiteral("TfmInputParams"),
                                          Localized("langInputParams", "Input parameters"))(nullptr, params);
  QDialog dialog;
  dialog.setWindowTitle(Localized("langInputParams", "Input parameters"));
  auto* layout = new QFormLayout(&dialog);
  std::vector<QLineEdit*> edits;
  for (int i = 0; i < params->Count(); ++i) {
    auto* edit = new QLineEdit(params->Items(i)->Value().toString(), &dialog);
    layout->addRow(params->Items(i)->Name(), edit);
    // The edits stand in the order of the parameters. The loop after the dialog pairs them by
    // index, so the list must not change while the dialog is open.
    edits.push_back(edit);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Values are written only after OK, each as the text of its line, so Cancel leaves the
  // parameters as they were.
  for (int i = 0; i < params->Count(); ++i) params->Items(i)->SetValue(edits[size_t(i)]->text());
  return true;
}

// ---- factory: class names ----

std::unique_ptr<TVGObjectCreator> TDBAObjectPropertiesFactory::GetObjectCreator(TVGObjectClass) {
  // The standard factory has no creator for further kinds. CreateObject takes the null as a sign
  // that the kind cannot be created and raises an error.
  return nullptr;
}

std::unique_ptr<TVGObjectCreator> TDBAObjectPropertiesFactory::GetObjectCreator(TVGObjectClass objectClass,
                                                                             TDBAFormManager*) {
  return GetObjectCreator(objectClass);
}

std::unique_ptr<TMetaFieldCreator> TDBAObjectPropertiesFactory::GetFieldCreator(TDBAFormManager* formManager) {
  return std::make_unique<TMetaFieldCreator>(formManager);
}

TObjectPropertiesFactory::TFrameClass TDBAObjectPropertiesFactory::GetPropertiesFrameClass(TVGObject* object) {
  // A frame class that the base factory knows wins; the names below are looked up only when it has
  // none.
  if (TFrameClass frameClass = TObjectPropertiesFactory::GetPropertiesFrameClass(object)) return frameClass;
  const QString name = GetPropertiesFrameClassName(object);
  // An empty result tells the caller that there is no frame, whereas a maker for an unregistered
  // name would fail only when called.
  if (name.isEmpty() || !IsWindowRegistered(name)) return {};
  // The name is captured by value because the maker is called after this method has returned.
  return [name](QWidget* owner) { return WindowMaker<TDBAFormManager::TFrameMaker>(name, name)(owner); };
}

QString TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  if (dynamic_cast<TDBAFormatterOptionsWrapper*>(object))
    return QStringLiteral("TfrmFormatterOptionsProperties");
  if (dynamic_cast<TMetaDataType*>(object)) return GetDataTypeEditorClassName(object);
  if (dynamic_cast<TMetaField*>(object)) return GetFieldPropertiesFrameClassName();
  if (dynamic_cast<TMetaIndex*>(object)) return GetIndexPropertiesFrameClassName(object);
  if (dynamic_cast<TMetaForeignKey*>(object)) return GetForeignKeyPropertiesFrameClassName();
  if (dynamic_cast<TMetaCheck*>(object)) return GetCheckPropertiesFrameClassName();
  if (dynamic_cast<TMetaDomain*>(object)) return GetDomainPropertiesFrameClassName();
  if (dynamic_cast<TMetaProcess*>(object)) return GetProcessPropertiesFrameClassName();
  // The general test has to stay behind the special ones: a field is a metadata object too and
  // would otherwise get the general frame.
  if (dynamic_cast<TMetaObject*>(object)) return QStringLiteral("TfrmObjectProperties");
  return QString();
}

TObjectPropertiesFactory::TDualListFrameClass TDBAObjectPropertiesFactory::GetDualListFrameClass(
    TVGObjectList* list, TVGObjectList* sourceList) {
  // The arguments change places here: the name method takes the source list first and the item
  // list second.
  const QString name = GetDualListFrameClassName(sourceList, list);
  if (name.isEmpty() || !IsWindowRegistered(name))
    return TObjectPropertiesFactory::GetDualListFrameClass(list, sourceList);
  // The registry knows frames only by name, so whether this one really is a dual list can be
  // tested only after it has been made. A wrong one gives null.
  return [name](QWidget* owner) -> TfrmDualList* {
    QWidget* frame = WindowMaker<TDBAFormManager::TFrameMaker>(name, name)(owner);
    auto* dualList = qobject_cast<TfrmDualList*>(frame);
    // A registration that makes something else is a programming error; nothing is left behind.
    if (!dualList) delete frame;
    return dualList;
  };
}

QString TDBAObjectPropertiesFactory::GetDualListFrameClassName(TVGObjectList* sourceList,
                                                               TVGObjectList* itemList) {
  // The names below fit only a choice among fields. Any other source gives no name, and
  // GetDualListFrameClass then uses the frame of the base factory.
  if (!dynamic_cast<TMetaFields*>(sourceList)) return QString();
  if (dynamic_cast<TMetaIndexParts*>(itemList)) return QStringLiteral("TfrmIndexColumns");
  if (dynamic_cast<TMetaIncludedIndexColumns*>(itemList)) return QStringLiteral("TfrmIndexNonKeyColumns");
  if (dynamic_cast<TMetaForeignKeyParts*>(itemList))
    return GetForeignKeyColumnsFrameClassName(sourceList, itemList);
  return QString();
}

QString TDBAObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject*, TVGObjectClass itemClass) {
  // User-defined functions are functions too: they are looked at first.
  static const std::pair<const TClass* (*)(), const char*> kinds[] = {
      {&C<TMetaField>, "TMetaFieldsController"},
      {&C<TMetaCheck>, "TMetaChecksController"},
      {&C<TMetaDomain>, "TMetaDomainsController"},
      {&C<TMetaView>, "TMetaViewsController"},
      {&C<TMetaForeignKey>, "TMetaForeignKeysController"},
      {&C<TMetaForeignKeyReference>, "TMetaForeignKeyReferencesController"},
      {&C<TMetaGenerator>, "TMetaGeneratorsController"},
      {&C<TMetaIndex>, "TMetaIndexesController"},
      {&C<TMetaUDF>, "TMetaUDFsController"},
      {&C<TMetaFunction>, "TMetaFunctionsController"},
      {&C<TMetaProcedure>, "TMetaProceduresController"},
      {&C<TMetaRule>, "TMetaRulesController"},
      {&C<TMetaTable>, "TMetaTablesController"},
      {&C<TMetaTrigger>, "TMetaTriggersController"},
      {&C<TMetaVariable>, "TMetaVariablesController"},
      {&C<TMetaDatabase>, "TMetaDatabasesController"},
      {&C<TMetaParameter>, "TMetaParametersController"},
      {&C<TCustomMember>, "TCustomMemberListController"},
      {&C<TMetaPermission>, "TMetaPermissionsController"},
      {&C<TMetaProcess>, "TMetaProcessesController"},
      {&C<TMetaTableSpace>, "TMetaTableSpacesController"},
      {&C<TMetaCustomSynonym>, "TMetaCustomSynonymsController"},
      {&C<TMetaAggregate>, "TMetaAggregatesController"},
      {&C<TMetaOperator>, "TMetaOperatorsController"},
      {&C<TMetaType>, "TMetaTypesController"},
      {&C<TMetaException>, "TMetaExceptionsController"},
  };
  // The first match wins, so a class further down is reached only when none above fits. The class
  // functions are called here and not when the table is set up.
  for (const auto& [cls, name] : kinds)
    if (itemClass.InheritsFrom(cls())) return QString::fromLatin1(name);
  return QStringLiteral("TMetaObjectListController");
}

TObjectPropertiesFactory::TListControllerClass TDBAObjectPropertiesFactory::GetListControllerClass(
    TVGObjectList* list) {
  // Metadata lists and unions of them.
  if (!list || !list->GetItemClass().InheritsFrom(TMetaObject::StaticClass()))
    return TObjectPropertiesFactory::GetListControllerClass(list);
  // A list of owned objects is recognised by the type of the list; the other lists are told apart
  // by the class of their items.
  const QString name = dynamic_cast<TOwnObjectList*>(list)
                           ? QStringLiteral("TOwnObjectsListController")
                           : GetMetaListControllerClassName(list->GetParent(), list->GetItemClass());
  // A controller that no module has registered is replaced by the general metadata controller, not
  // by the one of the base factory.
  if (TListControllerMaker maker = FindListControllerMaker(name)) return maker;
  return FindListControllerMaker(QStringLiteral("TMetaObjectListController"));
}

// ---- behaviour ----

TBehaviourManager* TDBAFormManager::GetBehaviourManager(TVGObject* object) {
  // Metadata objects get the manager that is kept for them; other objects and null take the way of
  // the base class.
  if (dynamic_cast<TMetaObject*>(object)) return GetObjectBehaviourManager();
  return TCommonFormManager::GetBehaviourManager(object);
}

// ---- special objects ----

bool TDBAFormManager::EditSpecialObject(TMetaObject* object, bool& handled) {
  if (auto* wrapper = dynamic_cast<TCustomObjectWrapper*>(object)) {
    // Set before the wrapped object is looked at: a wrapper around nothing then ends with false
    // and does not get an editor window of its own.
    handled = true;
    TMetaObject* wrapped = wrapper->GetWrappedObject();
    return wrapped && EditObject(wrapped, false);
  }
  if (auto* field = dynamic_cast<TMetaField*>(object)) {
    handled = true;
    BeforeEditField(field);
    const QString dialog = GetDBAPropertiesFactory()->GetAddFieldDialogClassName(nullptr);
    // The 1 stands for an existing item; TMetaFieldCreator calls the same dialog with 0 for a new
    // one.
    const bool result =
        WindowMaker<TAddItemDialogMaker>(dialog, Localized("langFieldDialog", "The column dialog"))(field, 1);
    // Runs for an accepted and for a cancelled dialog alike, so it pairs with BeforeEditField
    // whatever the user answered.
    AfterEditField(field);
    return result;
  }
  if (auto* parameter = dynamic_cast<TMetaParameter*>(object)) {
    handled = true;
    const QString dialog =
        GetDBAPropertiesFactory()->GetAddParameterDialogClassName(parameter->GetObjectClass());
    return WindowMaker<TAddItemDialogMaker>(dialog, Localized("langParameterDialog", "The parameter dialog"))(
        parameter, 1);
  }
  // With handled untouched, OpenObjectEditor goes on to the properties dialog or the editor
  // window.
  return false;
}

// ---- creating objects ----

QString TDBAFormManager::GetCreateWizardClassName(TVGObjectClass objectClass) {
  if (objectClass.InheritsFrom(C<TMetaView>())) return QStringLiteral("TfmCreateViewWiz");
  // The kinds with a source body (IBodyContainer).
  if (objectClass.InheritsFrom(C<TMetaCustomProcedure>())) return QStringLiteral("TfmCreateBodyObjectWizard");
  return QStringLiteral("TfmCreateMetaObjectWizard");
}

// Chooses what fills in a new object: the field dialog, the properties dialog, the parameter
// dialog or a creator from the factory. A null result means that the kind cannot be created this
// way.
std::unique_ptr<TVGObjectCreator> TDBAFormManager::GetObjectCreator(TVGObjectClass objectClass) {
  if (objectClass.InheritsFrom(C<TMetaField>())) return GetDBAPropertiesFactory()->GetFieldCreator(this);
  if (IsCreatedByDialog(objectClass)) return std::make_unique<TVGObjectCreator>(this);
  if (objectClass.InheritsFrom(C<TMetaParameter>())) return std::make_unique<TMetaParameterCreator>(this);
  return GetDBAPropertiesFactory()->GetObjectCreator(objectClass, this);
}

// A kind with a wizard is handed over completely. For the others the object is added to its list
// first, then named and edited, and afterwards kept or deleted by the user's answer. The result is
// null after a cancel, and also when the object disappeared along the way.
TVGObject* TDBAFormManager::CreateObject(TVGObject* parent, TVGObjectClass itemClass, IObjectAction* action,
                                         bool& openEditor) {
  if (!itemClass.InheritsFrom(C<TMetaObject>()))
    return TCommonFormManager::CreateObject(parent, itemClass, action, openEditor);

  const bool isField = itemClass.InheritsFrom(C<TMetaField>());
  const bool isParameter = itemClass.InheritsFrom(C<TMetaParameter>());
  TDBAObjectPropertiesFactory* factory = GetDBAPropertiesFactory();
  // Fields, parameters and the dialog kinds stay out of the wizard even though CreatesInEditor
  // answers true for them in the standard factory.
  if (!isField && !isParameter && !IsCreatedByDialog(itemClass) && factory->CreatesInEditor(itemClass)) {
    const QString wizard = GetCreateWizardClassName(itemClass);
    TMetaObject* made = WindowMaker<TCreateWizardMaker>(
        wizard, Localized("langCreateWizard", "The creation wizard"))(this, itemClass, parent, openEditor);
    // Lets waiting events, such as repaints of the windows the wizard covered, run before the
    // caller continues.
    QCoreApplication::processEvents();
    return made;
  }

  std::unique_ptr<TVGObjectCreator> creator = GetObjectCreator(itemClass);
  if (!creator)
    throw EWindowNotAvailable(
        Localized("langCannotCreateKind", "%s objects cannot be created in this program.")
            .replace(QStringLiteral("%s"), itemClass.ClassName()));
  TVGObjectList* list = nullptr;
  // Fields and parameters come from the container's own list, so the parent must be a container of
  // that sort; other kinds are found by item class among its child lists.
  if (isField) {
    if (auto* container = dynamic_cast<TMetaFieldContainer*>(parent)) list = container->GetFields();
  } else if (isParameter) {
    if (auto* container = dynamic_cast<IParameterContainer*>(parent)) list = container->GetParameters();
  } else if (parent) {
    list = parent->FindChildListByItemClass(itemClass, false);
  }
  // A null parent, or one without a fitting list, ends here before any object has been made.
  if (!list)
    throw EInvalidArgument(
        QStringLiteral("%1 holds no list of %2 objects")
            .arg(parent ? parent->GetFullName(0, false) : QStringLiteral("nothing"), itemClass.ClassName()));
  // The creator sees the list while the new object is not yet in it.
  creator->Prepare(list);
  auto* object = static_cast<TMetaObject*>(list->AddNew());
  // The dialogs and the action below may run code that deletes the object. The link then gives
  // null, so from here on the code asks it before touching the object again.
  TVGObjectLink link(object);
  // The lock lasts while the object is being edited. It is released both in the handler and after
  // a normal end, in each case only if the object still exists.
  GetClassManager()->LockObject(object);
  bool accepted = false;
  try {
    object->AssignDefaultName();
    // The action sees the object with its default name already set, and what it changes is there
    // when the dialog opens.
    if (action) action->Execute();
    accepted = creator->Execute(object);
  } catch (...) {
    if (TVGObject* left = link.GetObject()) {
      GetClassManager()->UnlockObject(left);
      // An error must not leave a half-made object in the list; it is unlocked first and then
      // deleted.
      delete left;
    }
    throw;
  }
  if (TVGObject* left = link.GetObject()) GetClassManager()->UnlockObject(left);
  if (!accepted) {
    // A cancelled object is taken away again. If it is gone already the link gives null, and
    // deleting null does nothing.
    delete link.GetObject();
    QCoreApplication::processEvents();
    return nullptr;
  }
  // Runs only for an accepted object that still exists.
  if (link.GetObject()) creator->AfterCreate(object);
  QCoreApplication::processEvents();
  // Asked once more, as AfterCreate and the events just processed may have removed the object.
  return link.GetObject();
}

// ---- creators ----

TVGObjectCreator::TVGObjectCreator(TDBAFormManager* formManager) : FFormManager(formManager) {
  VG_ASSERT(formManager != nullptr, "TVGObjectCreator: the form manager is not assigned");
}

TVGObjectCreator::~TVGObjectCreator() = default;

bool TVGObjectCreator::Execute(TMetaObject* object) {
  // The answer of the properties dialog decides in CreateObject whether the new object stays.
  return FFormManager->EditObjectProperties(object);
}

bool TMetaFieldCreator::Execute(TMetaObject* object) {
  const QString dialog = GetPropertiesFactory()->GetAddFieldDialogClassName(object);
  // The 0 marks a new item, as opposed to the 1 that EditSpecialObject passes for an existing one.
  return WindowMaker<TDBAFormManager::TAddItemDialogMaker>(
      dialog, Localized("langFieldDialog", "The column dialog"))(object, 0);
}

bool TMetaParameterCreator::Execute(TMetaObject* object) {
  const QString dialog = GetPropertiesFactory()->GetAddParameterDialogClassName(object->GetObjectClass());
  return WindowMaker<TDBAFormManager::TAddItemDialogMaker>(
      dialog, Localized("langParameterDialog", "The parameter dialog"))(object, 0);
}

TMetaObject* GetCommandMetaObject(TVGObjectCommand* command) {
  TVGObject* object = command ? command->GetFirstObject() : nullptr;
  if (!object) return nullptr;
  auto* meta = dynamic_cast<TMetaObject*>(object);
  // The error is raised only for an object of another kind; a command without an object has
  // already left with null.
  if (!meta)
    throw EInvalidCast(QStringLiteral("The command's object %1 is not a metadata object")
                           .arg(object->GetFullName(0, false)));
  return meta;
}

// ---- database windows ----

namespace {

// The schema new objects go to: the default one, or the implicit one of a server without schemas.
TMetaObject* DefaultSchemaOf(TMetaDatabase* database) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  // May still be null when the database has neither schema, so callers test the result before
  // using it.
  return schema ? schema : database->GetCurrentNameSpace();
}

// The lists of the classes in every schema of the database (listed first where they were not yet),
// or in its implicit schema, or at the database itself.
std::vector<TVGObjectList*> SchemaListsOf(TMetaDatabase* database,
                                          const std::vector<TVGObjectClass>& classes) {
  std::vector<TVGObject*> containers;
  // The flag alone is not enough: the list of schemas is read right below and must exist.
  if (database->HasNameSpaces() && database->GetNameSpaces()) {
    TMetaObjectList* nameSpaces = database->GetNameSpaces();
    if (!nameSpaces->IsRefreshed()) nameSpaces->Refresh(rfList, TMetadataFilter());
    for (TVGObject* nameSpace : *nameSpaces) containers.push_back(nameSpace);
  } else {
    containers = {DefaultSchemaOf(database), database};
  }
  std::vector<TVGObjectList*> lists;
  // The classes form the outer loop, so the result is grouped by class in the order the caller
  // gave, and within a class by schema.
  for (const TVGObjectClass& cls : classes)
    for (TVGObject* container : containers)
      if (TVGObjectList* list = container ? container->FindChildListByItemClass(cls, false) : nullptr) {
        lists.push_back(list);
        // Without schemas the implicit schema is tried before the database, and the first list
        // found ends the search, so one kind is not offered twice. With schemas the loop goes on,
        // since each one has its own list.
        if (!database->HasNameSpaces()) break;
      }
  return lists;
}

QString DefaultCaptionOf(const QMetaObject* windowClass) {
  // The caption is read from the class information, so the progress text can name the window
  // before one exists. A class without that entry is shown by its class name.
  const int index = windowClass->indexOfClassInfo("DefaultCaption");
  return index < 0 ? QString::fromLatin1(windowClass->className())
                   : QString::fromUtf8(windowClass->classInfo(index).value());
}

ISQLWindow* SQLWindowOf(TfmDBNavChild* window) {
  // The interface stands beside the window class and not below it, so only a dynamic cast can find
  // it.
  auto* sqlWindow = dynamic_cast<ISQLWindow*>(window);
  if (!sqlWindow)
    throw EInvalidCast(QStringLiteral("The window %1 is not a SQL window")
                           .arg(QString::fromLatin1(window->metaObject()->className())));
  return sqlWindow;
}

}  // namespace

// Finds or makes the window for a database, binds it and shows it. The SQL editor, script and
// query builder methods go through here and differ in the class they pass and in when they ask for
// a new instance.
TfmDBNavChild* TDBAFormManager::OpenDatabaseWindow(TMetaDatabase* database, const QMetaObject* windowClass,
                                                   bool showProgress, bool newInstance) {
  VG_ASSERT(windowClass != nullptr, "TDBAFormManager: the window class is not assigned");
  const bool progress = showProgress && !IsProgressActive();
  if (progress)
    ShowProgress(nullptr, Localized("langOpeningSomething", "Opening %s...")
                              .replace(QStringLiteral("%s"), DefaultCaptionOf(windowClass)));
  // The guard hides the progress on every way out, exceptions included, but only if this call has
  // shown it.
  struct THide {
    TDBAFormManager* Manager;
    bool Active;
    ~THide() {
      if (Active) Manager->HideProgress();
    }
  } hide{this, progress};

  TfmDBNavChild* window = nullptr;
  if (!newInstance) {
    // Matches by window class and by the very same database object, so the same class opened on
    // another database is not taken.
    TSameDatabaseAcceptFormPolicy policy(windowClass, database);
    window = static_cast<TfmDBNavChild*>(FindChildForm(&policy));
  }
  if (!window) window = NewChildWindow<TfmDBNavChild>(this, windowClass, "a database window");
  // Done for a window that was found as well as for a new one, which NewChildWindow leaves without
  // a database.
  window->SetDatabaseObject(database);
  ShowChildForm(window);
  return window;
}

TfmDBNavChild* TDBAFormManager::OpenSQLEditor(TMetaDatabase* database, const QString& text) {
  const QMetaObject* windowClass =
      WindowClass(QStringLiteral("TfmSQLEditor"), Localized("langSQLEditor", "The SQL editor"));
  // The setting for several editors skips the search for an open one, so each call then gives a
  // fresh window.
  TfmDBNavChild* window =
      OpenDatabaseWindow(database, windowClass, false, GetFormManagerOptions().SQLEditorMultipleInstances);
  if (!window) return nullptr;
  ISQLWindow* editor = SQLWindowOf(window);
  // Set on each opening, so an editor that was already open also follows the current settings.
  editor->SetEditorFeatures(AreSnippetsEnabled(), IsCodeFoldingAllowed());
  if (text.isEmpty()) return window;
  // Text already in the editor is kept: the new statement goes to a page of its own.
  if (editor->HasText()) editor->AddPage();
  QString terminator;
  if (database) database->GetStatementTerminator(terminator);
  QString statement = text;
  // The end is compared without trailing blanks, so a statement ending in a terminator and a line
  // break gets no second one. With the terminator ; the text SELECT 1 becomes SELECT 1; and one
  // that has it already stays as it is. Case is ignored because a terminator may be a word.
  if (!terminator.isEmpty() && !statement.trimmed().endsWith(terminator, Qt::CaseInsensitive))
    statement += terminator;
  editor->SetText(statement, false);
  return window;
}

TfmDBNavChild* TDBAFormManager::OpenSQLScript(TMetaDatabase* database, bool newInstance) {
  const QMetaObject* windowClass =
      WindowClass(QStringLiteral("TfmSQLScript"), Localized("langSQLScript", "The SQL script window"));
  // Either the caller's wish or the setting is enough for a new window; only when both say no is
  // an open one used again.
  TfmDBNavChild* window = OpenDatabaseWindow(database, windowClass, false,
                                             newInstance || GetFormManagerOptions().ScriptMultipleInstances);
  SQLWindowOf(window)->SetEditorFeatures(AreSnippetsEnabled(), IsCodeFoldingAllowed());
  return window;
}

TfmDBNavChild* TDBAFormManager::OpenSQLScriptWithText(TMetaDatabase* database, const QString& text,
                                                      bool flag) {
  // Asks for no new window by itself, so whether an open script window receives the text depends
  // on the setting.
  TfmDBNavChild* window = OpenSQLScript(database, false);
  SQLWindowOf(window)->SetText(text, flag);
  return window;
}

TfmDBNavChild* TDBAFormManager::OpenSQLScriptFromStream(TMetaDatabase* database, QIODevice* stream, bool flag,
                                                        int codePage) {
  QByteArray bytes = stream->readAll();
  const QByteArray mark = ByteOrderMarkOf(codePage);
  // Only the mark of the given code page is removed. Left in place it would be decoded as an
  // invisible first character of the script.
  if (!mark.isEmpty() && bytes.startsWith(mark)) bytes.remove(0, mark.size());
  return OpenSQLScriptWithText(database, DecodeWithCodePage(bytes, codePage), flag);
}

TfmDBNavChild* TDBAFormManager::OpenQueryBuilder(TMetaDatabase* database) {
  const QMetaObject* windowClass =
      WindowClass(QStringLiteral("TfmSQLBuilder"), Localized("langQueryBuilder", "The query builder"));
  TfmDBNavChild* window =
      OpenDatabaseWindow(database, windowClass, false, GetFormManagerOptions().QueryBuilderMultipleInstances);
  SQLWindowOf(window)->SetEditorFeatures(AreSnippetsEnabled(), IsCodeFoldingAllowed());
  return window;
}

bool TDBAFormManager::UseSharedConnection(THost* host) {
  VG_ASSERT(host != nullptr, "TDBAFormManager: the host is not assigned");
  // A host that uses no secondary connection has nothing else to offer, so the answer is yes
  // whatever the setting says.
  return GetGridsUseSharedConnection() || !host->UsesSecondaryConnection();
}

void TDBAFormManager::PrepareAppOptionsPage(TPropertySuite* suite) {
  VG_ASSERT(suite != nullptr, "TDBAFormManager: the property suite is not assigned");
  // The page learns by this name whether the current server module supports explicit transactions,
  // so it does not have to know the server itself.
  suite->SetBool(QStringLiteral("AllowExplicitTransactions"),
                 GetDBAClassManager()->ClassMethods()->SupportsExplicitTransactions());
}

// ---- dialogs and wizards of other modules ----

bool TDBAFormManager::ExecuteQueryBuilder(QString& sql, TMetaDatabase* database) {
  VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the query builder is not assigned");
  return WindowMaker<TQueryBuilderMaker>(QStringLiteral("TfmModalSQLBuilder"),
                                         Localized("langQueryBuilder", "The query builder"))(sql, database);
}

bool TDBAFormManager::ExecuteCreateViewFromSQL(const QString& sql, TMetaDatabase* database) {
  VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the view is not assigned");
  // Looked up before the view is made, so a failure here leaves no unfinished view behind.
  const auto frame = WindowMaker<TViewFromSQLMaker>(
      QStringLiteral("TfrmGenerateViewFromSQL"), Localized("langCreateViewFromSQL", "Create view from SQL"));
  TMetaObject* schema = DefaultSchemaOf(database);
  TMetaObjectList* views = schema ? schema->FindChildMetaList(TMetaView::ClassRef()) : nullptr;
  // Reached both when there is no schema and when the schema has no list of views.
  if (!views)
    throw EInvalidArgument(
        QStringLiteral("The database %1 holds no views").arg(database->GetFullName(0, false)));
  // This view serves only to produce the script. It is freed on every way out, and the real one
  // appears in the list through the refresh at the end.
  TOwned<TMetaObject> view(static_cast<TMetaObject*>(views->AddNew()));
  // The query is put in before the frame opens, so the user sees it there.
  if (auto* body = dynamic_cast<IBodyContainer*>(view.get())) body->SetQueryText(sql);
  view->AssignDefaultName();
  // The mode chosen at first; the frame receives it by reference and may change it.
  int outputMode = soSQLEditor;
  if (!frame(view.get(), outputMode)) return false;
  QString script;
  // Taken after the frame has closed, so the script contains what the user entered there.
  view->GetApplyScript(script);
  // The frame may have moved the view into another schema: that schema's list is the one to read.
  if (auto* list = dynamic_cast<TMetaObjectList*>(view->GetOwnerList())) views = list;
  // The script is now held as plain text, so the temporary view can go before the list is read
  // again.
  view.reset();
  // A blank script leaves nothing to run or to refresh.
  if (script.trimmed().isEmpty()) return false;
  const bool result = ExecuteGeneratedScript(script, outputMode, database);
  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(TMetaView::ClassRef());
  // The list is read again whatever the output mode was, and also when the user refused the run.
  // Without metadata methods the plain list flag is used.
  views->Refresh(methods ? methods->GetFullRefreshFlags() : rfList, TMetadataFilter());
  return result;
}

QString TDBAFormManager::GenerateUpdatableViewScript(TMetaFieldContainer* table, const TUpdatableViewOptions& options) {
  VG_ASSERT(table != nullptr, "TDBAFormManager: the table of the updatable view is not assigned");
  std::unique_ptr<TUpdatableViewXSLTBuilder> builder = GetDBAClassManager()->ClassMethods()->CreateUpdatableViewXSLTBuilder();
  // A server module that makes no builder has no templates for such views, so the request ends
  // with an error instead of an empty script.
  if (!builder)
    throw EOperationNotImplemented(QStringLiteral("Updatable views cannot be generated for %1")
                                       .arg(table->GetFullName(0, false)));
  TXSLTQuoting quoting;
  if (TMetaDatabase* database = table->GetDatabase()) {
    QString open, close;
    database->GetOpenQuote(open);
    database->GetCloseQuote(close);
    // Each side is taken over only when the server's quote is a single character; otherwise the
    // default in quoting stays for that side.
    if (open.size() == 1) quoting.Left = open.at(0);
    if (close.size() == 1) quoting.Right = close.at(0);
  }
  // The procedure-body quotes of the templates may not appear in a name: such a name could end a
  // body early.
  return ::GenerateUpdatableViewScript(*builder, options, DescribeTableForXSLT(table), quoting,
                                       {PgProcedureBodyTag, MyProcedureDelimiter});
}

bool TDBAFormManager::ExecuteCreateUpdatableView(TMetaFieldContainer* table, int outputMode) {
  VG_ASSERT(table != nullptr, "TDBAFormManager: the table of the updatable view is not assigned");
  const QString caption = Localized("langCreateUpdatableView", "Create updatable view");
  // The frame has no parent and is owned here, since its options are read after the dialog has
  // closed.
  std::unique_ptr<QWidget> made(
      WindowMaker<TFrameMaker>(GetUpdatableViewOptionsFrameClassName(), caption)(nullptr));
  auto* frame = qobject_cast<TfrmUpdatableViewGenerationOptions*>(made.get());
  if (!frame)
    throw EInvalidCast(QStringLiteral("The window %1 is no updatable-view options frame")
                           .arg(GetUpdatableViewOptionsFrameClassName()));
  TMetaDatabase* database = table->GetDatabase();
  // Without a database the question about upper case counts as no.
  frame->SetDefaults(database && database->UpperCaseNewNames());
  // Updates and deletes the view routes to the table find their row by its primary key: without
  // one they start unchecked (generating them would be refused).
  const TXSLTTableInfo info = DescribeTableForXSLT(table);
  // One field marked as part of the primary key is enough.
  const bool keyed = std::any_of(info.Fields.begin(), info.Fields.end(),
                                 [](const TXSLTFieldInfo& field) { return field.Primary; });
  if (std::unique_ptr<TUpdatableViewXSLTBuilder> builder =
          keyed ? nullptr : GetDBAClassManager()->ClassMethods()->CreateUpdatableViewXSLTBuilder()) {
    // Only an ability with a trigger template is unchecked; with an empty template the box keeps
    // what SetDefaults gave it. The same holds for deletes in the next line.
    if (!builder->GetUpdateAbility()->GetTriggerTemplate().isEmpty()) frame->SetUpdateAbility(false);
    if (!builder->GetDeleteAbility()->GetTriggerTemplate().isEmpty()) frame->SetDeleteAbility(false);
  }
  // Nothing has been generated up to here, so a cancel has no effect on the clipboard, a file or
  // the database.
  if (!ExecuteFrameDialog(frame, caption, 4, false, true, false, 0)) return false;
  const QString script = GenerateUpdatableViewScript(table, frame->GetOptions());
  return ExecuteGeneratedScript(script, outputMode, database);
}

bool TDBAFormManager::SelectObjects(TMetaDatabase* database, const std::vector<TVGObjectClass>& classes,
                                    IRefresher* refresher, TVGObjectList* target, int flags,
                                    int lastClassIndex, IObjectAccepterPtr accepter) {
  VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the selection is not assigned");
  VG_ASSERT(lastClassIndex >= 0, "TDBAFormManager: the class index of the selection is negative");
  const auto frame = WindowMaker<TSelectObjectsMaker>(QStringLiteral("TfrmSelectVGObjects"),
                                                      Localized("langSelectObjects", "Select objects"));
  // These are pointers to the model's own lists, gathered before the refresh, so what the
  // refresher loads into them is offered below. A refresher must therefore leave the lists
  // themselves alive.
  const std::vector<TVGObjectList*> lists = SchemaListsOf(database, classes);
  if (refresher) {
    ShowProgressForm(Localized("langRefreshingMetadata", "Refreshing Metadata..."));
    // The guard ends with this block, so the progress is gone before the selection frame opens,
    // and also when the refresh raises an error.
    struct THide {
      TDBAFormManager* Manager;
      ~THide() { Manager->HideProgressForm(); }
    } hide{this};
    refresher->Refresh();
  }
  // The union is a temporary view over the lists; it exists only for the time the frame is open.
  TOwned<TVGUnion> candidates(new TVGUnion());
  candidates->SetListClass(TVGObjectList::ClassRef());
  for (TVGObjectList* list : lists) candidates->AddMember(list);
  // The fourth argument is false for index 0 and true from 1 on.
  return frame(candidates.get(), database->HasNameSpaces(), flags, lastClassIndex > 0, target,
               std::move(accepter));
}

bool TDBAFormManager::SelectSchemaObjects(TMetaDatabase* database, const std::vector<TVGObjectClass>& classes,
                                          TVGObjectList* target, int flags, int lastClassIndex,
                                          IObjectAccepterPtr accepter) {
  VG_ASSERT(database != nullptr, "TDBAFormManager: the database of the selection is not assigned");
  // The very lists offered are refreshed: a server without schemas keeps them in its implicit one.
  class TListsRefresher : public IRefresher {
   public:
    explicit TListsRefresher(std::vector<TVGObjectList*> lists) : FLists(std::move(lists)) {}
    void Refresh() override {
      // Only metadata lists can be refreshed this way; a list of another type is passed over but
      // still offered.
      for (TVGObjectList* list : FLists)
        if (auto* metaList = dynamic_cast<TMetaObjectList*>(list))
          metaList->Refresh(rfList, TMetadataFilter());
    }

   private:
    std::vector<TVGObjectList*> FLists;
  } refresher(SchemaListsOf(database, classes));
  // SelectObjects gathers the lists again from the same classes. The refresher lives in this
  // method and is used only until the call returns.
  return SelectObjects(database, classes, &refresher, target, flags, lastClassIndex, std::move(accepter));
}

bool TDBAFormManager::ExecuteSetParamValues(QWidget* owner, TParams* params, const QString& text) {
  return WindowMaker<TSetParamValuesMaker>(QStringLiteral("TfmSetParamValues"),
                                           Localized("langSetParamValues", "The parameter values dialog"))(
      owner, params, text);
}

bool TDBAFormManager::ExecuteDataInputForm(QWidget* owner, TDataSet* dataset, const QStringList& columns,
                                           TColumnInfoList* columnInfos) {
  return WindowMaker<TDataInputFormMaker>(QStringLiteral("TfmcxDataInputForm"),
                                          Localized("langDataInputForm", "The data input form"))(
      owner, dataset, columns, columnInfos);
}

bool TDBAFormManager::ExecuteBlobEditor(QWidget* owner, TDataSet* dataset, const QString& fieldName) {
  return WindowMaker<TBlobEditorMaker>(QStringLiteral("TfmBlobEdit"),
                                       Localized("langBlobEditor", "The BLOB editor"))(owner, dataset,
                                                                                       fieldName);
}

bool TDBAFormManager::ExecuteDataExport(TDataSet* dataset, const QStringList& columns) {
  return WindowMaker<TDataExportMaker>(QStringLiteral("TfmDataExport"),
                                       Localized("langDataExport", "The data export wizard"))(
      dataset, columns, GetFormManagerOptions().SettingsKey);
}

QString TDBAFormManager::ImportWizardSettingsKey(TMetaDatabase* database, const QString& objectName) {
  const QString alias = database ? database->GetAlias() : QString();
  // With the alias shop and the object orders the key ends in \shop\ImportWizard\orders, so the
  // import settings are kept apart by database and object. Both names are escaped because they
  // become single parts of the path.
  return GetFormManagerOptions().ChildrenWindowsKey + u'\\' + EscapeStorageKeyName(alias) +
         QStringLiteral("\\ImportWizard\\") + EscapeStorageKeyName(objectName);
}

bool TDBAFormManager::ExecuteImportWizard(QWidget* owner, TMetaDatabase* database, const QString& tableName,
                                          const QString& objectName, TMetaObject* target) {
  VG_ASSERT(target != nullptr, "TDBAFormManager: the import target is not assigned");
  return WindowMaker<TImportWizardMaker>(QStringLiteral("TfmDataImport"),
                                         Localized("langDataImport", "The data import wizard"))(
      owner, database, tableName, objectName, target, GetFormManagerOptions().EmptyValuesAsNull,
      ImportWizardSettingsKey(database, objectName));
}

bool TDBAFormManager::ExecuteDumpWizard(TMetaObject* object, TDataSet* dataset) {
  TSQLDumpSource source;
  // Without an object the source keeps its default database and table name.
  if (object) {
    source.Database = object->GetDatabase();
    // One identifier, though it holds a dot: the wizard reads its table name as a qualified name.
    source.TableName =
        source.Database ? source.Database->QuoteIdentifier(object->GetObjectName()) : object->GetObjectName();
  }
  // The count is taken only from an open dataset; otherwise the default of the source stays.
  if (dataset && dataset->Active()) source.RecordCount = dataset->RecordCount();
  // Profiles keep no dump folder yet: the wizard starts in its own.
  return WindowMaker<TDumpWizardMaker>(QStringLiteral("TfmGetDump"),
                                       Localized("langDumpWizard", "The SQL dump wizard"))(
      object, dataset, source, QString(), GetFormManagerOptions().SettingsKey);
}

bool TDBAFormManager::ExecuteDumpWizard(const TSQLDumpSource& source, TDataSet* dataset) {
  // The caller has described the source already, so no object is passed and nothing is derived
  // from one.
  return WindowMaker<TDumpWizardMaker>(QStringLiteral("TfmGetDump"),
                                       Localized("langDumpWizard", "The SQL dump wizard"))(
      nullptr, dataset, source, QString(), GetFormManagerOptions().SettingsKey);
}

bool TDBAFormManager::ExecuteRunScriptFromFile(QWidget* scriptWindow, const QString& fileName,
                                               const QString& text, int codePage) {
  return WindowMaker<TRunScriptFromFileMaker>(QStringLiteral("TfmRunScriptFromFile"),
                                              Localized("langRunScriptFromFile", "Run script from file"))(
      scriptWindow, fileName, text, codePage);
}

bool TDBAFormManager::ExecuteDuplicate(TMetaObject* object) {
  // Without an object there is nothing to duplicate, and the answer is the same as after a cancel.
  if (!object) return false;
  return WindowMaker<TObjectDialogMaker>(
      QStringLiteral("TfmDuplicateSelected"),
      Localized("langDuplicateObject", "The duplicate object dialog"))(object);
}

bool TDBAFormManager::ExecuteReportWizard(TMetaObject* object) {
  // A null object is passed on to the wizard, unlike in ExecuteDuplicate.
  return WindowMaker<TObjectDialogMaker>(QStringLiteral("TfmDatabaseReportWiz"),
                                         Localized("langReportWizard", "The report wizard"))(object);
}

TCommonFormManager::TOptionsDialogClass TDBAFormManager::GetOptionsDialogClass() {
  return [](QWidget* owner, bool showExport) -> TfmCommonOptions* { return new TfmDBAOptions(owner, showExport); };
}

TCommonFormManager::TFrameClass TDBAFormManager::GetAppOptionsFrameClass() {
  return [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmGUIAppOptions>(owner); };
}

bool TDBAFormManager::ExecuteExportSettings() {
  return WindowMaker<TExportSettingsMaker>(QStringLiteral("TfmExportSettings"),
                                           Localized("langExportSettings", "The settings export wizard"))();
}

// ---- comments and passwords ----

bool TDBAFormManager::EditComment(TVGObject* object) {
  // Wrappers are followed down to the object they stand for, through several layers if need be. A
  // wrapper around nothing gives null, which ends in false just as an object without comments
  // does.
  auto* meta = dynamic_cast<TMetaObject*>(object);
  while (auto* wrapper = dynamic_cast<TCustomObjectWrapper*>(meta)) meta = wrapper->GetWrappedObject();
  if (!meta || !meta->SupportsComments()) return false;
  QString text = meta->GetComment();
  QString caption = meta->GetActionCaption(akDescribe);
  // The caption is that of a menu command, where this character marks the shortcut letter; in a
  // window title it would be out of place.
  caption.remove(u'&');
  if (!EditCommentText(text, caption)) return false;
  meta->SetComment(text);
  // A new object, or one in the middle of an update, only keeps the text: saving it is left to
  // whoever finishes that work.
  if (meta->IsNew() || meta->IsUpdating()) return true;
  try {
    // Goes through the behaviour manager and does not save directly, so the rule for applying
    // changes stays in one place.
    GetDBABehaviourManager()->ObjectChanged(meta);
  } catch (const std::exception& e) {
    // A failure to save is reported here and becomes false, so the caller needs no handler for it.
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TDBAFormManager::EditCommentText(QString& text, const QString& caption) {
  return ExecuteTextEditor(text, false, caption, 10, 20002);
}

bool TDBAFormManager::ChangePassword(TMetaPassword* password) {
  VG_ASSERT(password != nullptr, "TDBAFormManager: the password is not assigned");
  VG_ASSERT(password->GetOwnerObject() != nullptr, "TDBAFormManager: the password belongs to no object");
  // One answer serves twice: it makes the dialog ask for the old password, and it decides below
  // whether that password is handed on.
  const bool change = RequiresOldPassword(password);
  QString oldPassword, newPassword;
  // A cancel leaves the password object untouched.
  if (!AskPassword(password->AllowsEmptyPassword(), change, oldPassword, newPassword)) return false;
  password->SetPassword(newPassword);
  if (change) password->SetSecondText(oldPassword);
  return true;
}

bool TDBAFormManager::AskPassword(bool allowEmpty, bool change, QString& oldPassword, QString& newPassword) {
  return ExecutePasswordDialog(allowEmpty, change, oldPassword, newPassword);
}

// ---- server version ----

bool TDBAFormManager::CheckServerVersion(TMetaDatabase* database) {
  VG_ASSERT(database != nullptr && database->GetConnected(),
            "TDBAFormManager: the database is not connected");
  TEngConnection* connection = database->GetHost()->GetConnection();
  VG_ASSERT(connection != nullptr && connection->GetConnected(),
            "TDBAFormManager: the connection is not connected");
  // A supported version passes without a question; the server name and the version text are needed
  // only for the warning.
  if (connection->IsServerVersionSupported()) return true;
  QString serverName, maxVersion;
  GetDBAClassManager()->ClassMethods()->GetServerDisplayName(serverName);
  connection->GetMaxSupportedVersionText(maxVersion);
  const QString address = GetProgramDownloadAddress();
  // The four values are inserted by one call, so a percent mark inside the program or server name
  // is not taken for another placeholder.
  const QString text =
      Localized(
          "langCompatibilityNotification",
          "This version of %1 has only been tested with %2 version %3 and below and may not function "
          "correctly with this server. \r\nIt is strongly recommended to download <a href=\"%4\">the latest "
          "version</a> of the program. \r\nDo you really want to proceed?")
          .arg(GetApplicationTitle(), serverName, maxVersion, address);
  // Only a web address opens, in the desktop's browser.
  return ShowMessageDlg(text, mtConfirmation, mbYesNo, [](const QString& link) { OpenWebLink(link); }) ==
         mrYes;
}

QString TDBAFormManager::ChooseDatabaseFileName(const QString& initialFileName) {
  const TDBACoreClassManagerMeta* server = GetDBAClassManager()->ClassMethods();
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = Localized("langChooseDatabaseFileName", "Choose the database file name");
  request.Filter = server->GetDatabaseFileFilter();
  // A filter consists of a label and a pattern divided by a bar, and pairs are joined by a bar as
  // well. It is added only when the module has a filter of its own, so the text never starts with
  // one.
  if (!request.Filter.isEmpty()) request.Filter += u'|';
  request.Filter += QStringLiteral("All files (*.*)|*.*");
  request.DefaultExtension = server->GetDatabaseFileExtension();
  request.FileName = initialFileName;
  // An empty string tells the caller that the user cancelled.
  return GetPromptService()->ExecuteFileDialog(request) ? request.FileName : QString();
}

// ---- frames of other modules ----

QWidget* TDBAFormManager::CreateRegisteredFrame(const QString& className, const QString& caption,
                                                QWidget* owner, QWidget* parent) {
  // All the frame methods below come through here. The owner goes to the maker, while the parent,
  // where one is given, takes the frame over afterwards.
  QWidget* frame = WindowMaker<TFrameMaker>(className, caption)(owner);
  VG_ASSERT(frame != nullptr, "TDBAFormManager: the frame maker made nothing");
  // Two frames of one class under the same owner would otherwise share a name that their maker
  // gave them.
  frame->setObjectName(QString());
  // In Qt a change of parent also hides the widget, and from then on the frame is deleted together
  // with its new parent.
  if (parent) frame->setParent(parent);
  return frame;
}

QWidget* TDBAFormManager::CreateConnectionOptionsFrame(QWidget* owner, QWidget* parent) {
  return CreateRegisteredFrame(GetConnectionOptionsFrameClassName(),
                               Localized("langConnectionOptions", "The connection options"), owner, parent);
}

QWidget* TDBAFormManager::CreateProfilePropertiesFrame(QWidget* owner, QWidget* parent) {
  QWidget* frame =
      CreateRegisteredFrame(GetProfilePropertiesFrameClassName(),
                            Localized("langProfileProperties", "The profile properties"), owner, parent);
  frame->setWindowTitle(Localized("langProfile", "Profile"));
  return frame;
}

QWidget* TDBAFormManager::CreateSQLEditorFrame(QWidget* owner, QWidget* parent) {
  return CreateRegisteredFrame(GetDBAPropertiesFactory()->GetSQLEditorFrameClassName(),
                               Localized("langSQLEditor", "The SQL editor"), owner, parent);
}

QWidget* TDBAFormManager::CreateSQLResultFrame(QWidget* owner, QWidget* parent, TVGObjectClass objectClass) {
  return CreateRegisteredFrame(GetDBAPropertiesFactory()->GetSQLResultFrameClassName(objectClass),
                               Localized("langSQLResult", "The SQL result"), owner, parent);
}

QWidget* TDBAFormManager::CreateObjectSQLResultFrame(QWidget* owner, QWidget* parent) {
  // The empty class stands for no particular kind of object, so the factory gives its general
  // result frame.
  return CreateSQLResultFrame(owner, parent, TVGObjectClass());
}

QWidget* TDBAFormManager::CreateDataFrame(QWidget* owner, QWidget* parent) {
  return CreateRegisteredFrame(GetDBAPropertiesFactory()->GetDataFrameClassName(),
                               Localized("langData", "The data view"), owner, parent);
}

QWidget* TDBAFormManager::CreateSQLEditFrame(QWidget* owner) {
  return CreateRegisteredFrame(QStringLiteral("TfrmEdit"), Localized("langSQLText", "The SQL text editor"),
                               owner, nullptr);
}

QWidget* TDBAFormManager::CreateSQLFrame(QWidget* editor, QWidget* tabSheet) {
  return CreateRegisteredFrame(QStringLiteral("TfrmSQL"), Localized("langSQL", "The SQL page"), editor,
                               tabSheet);
}

QWidget* TDBAFormManager::CreateTypeTreeList(QWidget* owner, QWidget* propertiesFrame) {
  return CreateRegisteredFrame(GetDBAPropertiesFactory()->GetTypeTreeListClassName(),
                               Localized("langDataTypes", "The data type list"), owner, propertiesFrame);
}

QWidget* TDBAFormManager::CreateForeignKeyColumnsFrame(TVGObjectList* sourceList, TVGObjectList* itemList,
                                                       QWidget* parent, QWidget* ownerFrame) {
  const QString className =
      GetDBAPropertiesFactory()->GetForeignKeyColumnsFrameClassName(sourceList, itemList);
  // Null means that the factory names no frame for these lists, so callers have to test the
  // result.
  if (className.isEmpty()) return nullptr;
  // Owner and parent stand in the opposite order in this method's own parameters.
  return CreateRegisteredFrame(className, Localized("langForeignKeyColumns", "The foreign key columns"),
                               ownerFrame, parent);
}

namespace {

// An object list frame works through the form manager that made it; it shows the list when one
// is given.
QWidget* BindToList(TDBAFormManager* manager, QWidget* frame, TVGObjectList* list) {
  if (auto* items = dynamic_cast<TfrmItems*>(frame)) {
    // Set before the list, so the frame already has its form manager when it starts to show
    // objects. A frame of another class is returned as it is.
    items->SetFormManager(manager);
    if (list) items->SetObjectList(list);
  }
  return frame;
}

}  // namespace

QWidget* TDBAFormManager::CreateItemsFrame(QWidget* owner, QWidget* parent, const QString& frameClassName,
                                           TVGObjectList* list) {
  return BindToList(
      this, CreateRegisteredFrame(frameClassName, Localized("langObjectList", "The object list"), owner, parent),
      list);
}

QWidget* TDBAFormManager::CreateGridPresentation(QWidget* owner, QWidget* parent, TVGObjectList* list) {
  return BindToList(this,
                    CreateRegisteredFrame(QStringLiteral("TfrmGridPresentation"),
                                          Localized("langGridPresentation", "The grid view of the list"), owner,
                                          parent),
                    list);
}

void TDBAFormManager::AddGridActionHandler(QWidget* grid) {
  if (!grid) return;
  // The entries turn null when their grid is destroyed; they are swept out here so that the list
  // does not grow with dead ones.
  FGridActionHandlers.removeAll(nullptr);
  // A grid is kept once however often it is added, so one removal is enough.
  if (!FGridActionHandlers.contains(grid)) FGridActionHandlers.append(grid);
}

void TDBAFormManager::RemoveGridActionHandler(QWidget* grid) {
  FGridActionHandlers.removeAll(grid);
  FGridActionHandlers.removeAll(nullptr);
}

QWidget* TDBAFormManager::GetFocusedGrid() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  // The focus is often in a widget inside the grid, such as a cell editor, so ancestors count too.
  // The first registered grid that fits wins.
  for (const QPointer<QWidget>& grid : FGridActionHandlers)
    if (grid && (grid == focus || grid->isAncestorOf(focus))) return grid;
  return nullptr;
}

QList<QActionGroup*> TDBAFormManager::GetFocusedGridActions() const {
  QList<QActionGroup*> lists;
  // Without a focused grid the cast gives null and the result is an empty list, so callers need no
  // test of their own.
  if (auto* provider = dynamic_cast<IActionListProvider*>(GetFocusedGrid())) provider->GetActionLists(lists);
  return lists;
}

bool TDBAFormManager::ExecuteGridAction(const QString& actionName) {
  for (QActionGroup* list : GetFocusedGridActions())
    for (QAction* action : list->actions())
      if (action->objectName() == actionName) {
        // The grid's update handlers decide first, as for the menus.
        if (auto* actions = qobject_cast<TActionList*>(list)) actions->UpdateActions();
        // A disabled action ends the search with false; one of the same name in a later group is
        // not tried.
        if (!action->isEnabled()) return false;
        action->trigger();
        return true;
      }
  return false;
}

QWidget* TDBAFormManager::CreateGrantsFrame(QWidget* editor, QWidget* tabSheet) {
  return CreateRegisteredFrame(GetGrantsFrameClassName(), Localized("langGrants", "The grants"), editor,
                               tabSheet);
}

QWidget* TDBAFormManager::CreateActiveGrantsFrame(QWidget* editor, QWidget* tabSheet) {
  return CreateRegisteredFrame(GetActiveGrantsFrameClassName(),
                               Localized("langActiveGrants", "The grants held"), editor, tabSheet);
}

namespace {

// The frame fills the tab sheet.
void FillSheet(QWidget* frame, QWidget* tabSheet) {
  if (!tabSheet) return;
  QLayout* layout = tabSheet->layout();
  // A layout that the sheet already has is kept and used; only a new one gets its margins set to
  // zero.
  if (!layout) {
    layout = new QVBoxLayout(tabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // Adding the frame to the layout also makes it a child of the sheet.
  layout->addWidget(frame);
}

}  // namespace

QWidget* TDBAFormManager::CreateGrantsFrame(TMetaObject* object, QWidget* editor, QWidget* tabSheet) {
  QWidget* frame = CreateGrantsFrame(editor, tabSheet);
  FillSheet(frame, tabSheet);
  // A registered frame of another type is still shown, only without an object bound to it.
  if (auto* grants = qobject_cast<TfrmCustomGrants*>(frame)) grants->SetObject(object);
  frame->update();
  return frame;
}

QWidget* TDBAFormManager::CreateActiveGrantsFrame(TMetaObject* grantee, TMetaDatabase* database,
                                                  QWidget* tabSheet, QWidget* editor) {
  QWidget* frame = CreateActiveGrantsFrame(editor, tabSheet);
  FillSheet(frame, tabSheet);
  if (auto* grants = qobject_cast<TfrmCustomGrants*>(frame)) {
    // The database is set before the grantee, so it is already known when the frame receives the
    // object whose grants it shows.
    if (database) grants->SetDatabase(database);
    grants->SetObject(grantee);
  }
  frame->update();
  return frame;
}

std::unique_ptr<TfmObjectProperties> TDBAFormManager::NewPropertiesDialog(TVGObject* object, bool restoreOnCancel,
                                                                          TfrmCustomObjectProperties* frame) {
  // Only metadata objects get the dialog made for them; others keep the one of the base class.
  if (!dynamic_cast<TMetaObject*>(object)) return TCommonFormManager::NewPropertiesDialog(object, restoreOnCancel, frame);
  // The dialog has no parent, so the returned pointer alone owns it.
  return std::make_unique<TfmMetaObjectProperties>(nullptr, restoreOnCancel, object, frame);
}

void TDBAFormManager::StartDebugger(TMetaObject* object) {
  if (!object) return;
  // The window the properties factory names, else the one the module that brings the kind's
  // debugger window registered under the class name of the kind's debugger factory. Where none is
  // registered, or the window takes no such object, the user is told that the debugger is not
  // available: the command never just does nothing.
  QString windowClass = GetDBAPropertiesFactory()->GetDebuggerWindowClassName();
  TDBACoreClassManager* manager = GetDBAClassManager();
  TDebuggerFactory* factory = manager ? manager->GetDebuggerFactory() : nullptr;
  // The debugger factory is asked only when the properties factory has named no window, and it
  // counts only for a class it can debug.
  if (windowClass.isEmpty() && factory && factory->IsDebuggableClass(object->GetObjectClass()))
    windowClass = factory->ClassName();
  // A window that answers false does not end the method: it goes on to the message, as if none had
  // been registered.
  if (!windowClass.isEmpty() && IsWindowRegistered(windowClass) &&
      WindowMaker<TObjectDialogMaker>(windowClass, QStringLiteral("Debugger"))(object))
    return;
  QString text;
  // The call is qualified with the class name, so it gives the text of TDBACoreDictionary even
  // where a derived dictionary overrides the method.
  if (TDBACoreDictionary* dictionary = manager ? manager->GetDictionary() : nullptr)
    dictionary->TDBACoreDictionary::GetDebuggerNotAvailableMessage(text);
  else
    text = Localized("langDebuggerIsNotAvailable", "Debugger is not available.");
  ShowInformation(text);
}
