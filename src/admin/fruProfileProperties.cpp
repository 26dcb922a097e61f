/*
 * Builds the profile settings grid plus a separate line edit for the alias, and copies the
 * settings to and from a connect item or a live database. The rows themselves hold the state:
 * getters and setters read and write them directly, and only the mode is kept beside them. The
 * mode decides which of the two alias editors is in use. Load and save leave the alias alone, so
 * callers move it with GetAlias and SetAlias. Upper and lower case are two flags over one combo
 * row, which makes the order of their setters matter.
 */
#include "fruProfileProperties.h"

#include "DBAConnectInfo.h"
#include "DBADatabaseOptions.h"
#include "MetaDatabase.h"
#include "uLocalizer.h"
#include "uProfileSettings.h"
#include "uUnicode.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeaderWidth = 200;
// Tags attached to the combo items. The case getters compare against them, so they must stay
// distinct, while the item texts can be translated freely.
constexpr int kKeepCase = 1;
constexpr int kUpperCase = 2;
constexpr int kLowerCase = 3;

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Carries a small number in the item's object pointer. It is a tag, not an address, and must not
// be dereferenced.
const void* Data(int value) {
  return reinterpret_cast<const void*>(quintptr(value));
}

}  // namespace

TfrmProfileProperties::TfrmProfileProperties(QWidget* owner) : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmProfileProperties"));
  vgProperties->SetRowHeaderWidth(kRowHeaderWidth);
  vrAlias = vgProperties->AddEditorRow(QStringLiteral("Alias"), TcxEditorKind::Text);
  vrLoginPrompt = vgProperties->AddEditorRow(QStringLiteral("Login prompt"), TcxEditorKind::Check);
  vrShowSystemObjects = vgProperties->AddEditorRow(QStringLiteral("Show system objects"), TcxEditorKind::Check);
  vrKeepAlive = vgProperties->AddEditorRow(QStringLiteral("Keep connection alive"), TcxEditorKind::Check);
  vrAutoConnect = vgProperties->AddEditorRow(QStringLiteral("Connect at startup"), TcxEditorKind::Check);
  vrNewObjectsNames = vgProperties->AddEditorRow(QStringLiteral("New objects' names"), TcxEditorKind::Combo);
  vrNewObjectsNames->Properties()->DropDownListStyle = true;
  vrRefreshWholeDatabase =
      vgProperties->AddEditorRow(QStringLiteral("Refresh whole database on connect"), TcxEditorKind::Check);
  vrProfileColor = vgProperties->AddEditorRow(QStringLiteral("Profile text color"), TcxEditorKind::ColorCombo);
  vrProfileColor->Properties()->DefaultDescription = QStringLiteral("Default");
  // The Windows colours of the stored profiles, as RGB values.
  vrProfileColor->Properties()->ColorItems = {
      {clNone, QStringLiteral("Default")},
      {clGreen, QStringLiteral("Green")},
      {clRed, QStringLiteral("Red")},
      {TColor::FromRgb(0x00, 0x66, 0xCC), QStringLiteral("Blue")},
      {TColor::FromRgb(0xA0, 0xA0, 0xA4), QStringLiteral("Gray")},
      {clPurple, QStringLiteral("Purple")},
      {clMaroon, QStringLiteral("Maroon")},
      {TColor::FromRgb(0xFF, 0x96, 0x00), QStringLiteral("Orange")},
  };
  vrProfileTabColor = vgProperties->AddEditorRow(QStringLiteral("Profile tab color"), TcxEditorKind::ColorCombo);
  vrProfileTabColor->Properties()->DefaultDescription = QStringLiteral("Default");
  // The default entry here is clProfileTabDefault, not clNone as in the text colour row.
  // GetProfileTabColor returns the same value for an empty row.
  vrProfileTabColor->Properties()->ColorItems = {
      {clProfileTabDefault, QStringLiteral("Default")},
      {TColor::FromRgb(0x7F, 0xFF, 0xD4), QStringLiteral("Aquamarine")},
      {TColor::FromRgb(0xFF, 0xC0, 0xCB), QStringLiteral("Pink")},
      {TColor::FromRgb(0x9A, 0xCE, 0xEB), QStringLiteral("Cornflower")},
      {TColor::FromRgb(0xAF, 0xEE, 0xEE), QStringLiteral("PaleTurquoise")},
      {TColor::FromRgb(0xFF, 0xBD, 0x88), QStringLiteral("Macaroni and Cheese")},
      {TColor::FromRgb(0xFF, 0xFF, 0x99), QStringLiteral("Canary")},
  };
  BindRowChanges();
  // The alias row gets a handler of its own, which posts the pending edit before the frame is
  // marked modified.
  vrAlias->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    PostEditor();
    SetModified(true);
  };

  pnlAlias = new QWidget(this);
  pnlAlias->setObjectName(QStringLiteral("pnlAlias"));
  edAlias = new QLineEdit(pnlAlias);
  edAlias->setObjectName(QStringLiteral("edAlias"));
  laAlias = new QLabel(QStringLiteral("Database alias"), pnlAlias);
  laAlias->setObjectName(QStringLiteral("laAlias"));
  laAlias->setBuddy(edAlias);
  auto* aliasLayout = new QVBoxLayout(pnlAlias);
  aliasLayout->setContentsMargins(0, 0, 0, 0);
  aliasLayout->setSpacing(2);
  aliasLayout->addWidget(laAlias);
  aliasLayout->addWidget(edAlias);
  // Above the grid, below the (hidden) title.
  static_cast<QBoxLayout*>(layout())->insertWidget(2, pnlAlias);
  // textChanged also fires for setText, so a SetAlias call that changes this editor's text marks
  // the frame modified as well.
  connect(edAlias, &QLineEdit::textChanged, this, [this] { SetModified(true); });

  // FMode already starts at 2, but the call is still needed: it is what hides the alias panel just
  // created.
  SetMode(2);
  SetTitleVisible(false);
  FillComboRow(
      vrNewObjectsNames, false,
      [](TWideStrings* items) {
        // Each item carries its tag as the attached object, so the choice is recognised by tag and
        // not by position or text.
        items->Clear();
        items->AddObject(Localized("langDontChangeCase", "Don't change case"),
                         static_cast<TObject*>(const_cast<void*>(Data(kKeepCase))));
        items->AddObject(Localized("langConvertToUpperCase", "Convert to upper case"),
                         static_cast<TObject*>(const_cast<void*>(Data(kUpperCase))));
        items->AddObject(Localized("langConvertToLowerCase", "Convert to lower case"),
                         static_cast<TObject*>(const_cast<void*>(Data(kLowerCase))));
      },
      QString(), QString(), false);
  SetUseLowerCase(false);
  SetUseUpperCase(false);
  // Comes last because the setup steps above can mark the frame modified, and a new frame should
  // start unmodified.
  SetModified(false);
}

TfrmProfileProperties::~TfrmProfileProperties() = default;

// The grid row and the line edit hold separate texts, and switching modes copies nothing between
// them. Choose the mode first, then set the alias.
void TfrmProfileProperties::SetMode(int mode) {
  FMode = mode;
  switch (mode) {
    case 0:
      pnlAlias->setVisible(true);
      vgProperties->setVisible(false);
      break;
    case 1:
      pnlAlias->setVisible(false);
      vgProperties->setVisible(true);
      // Mode 1 hides just this row, which is why mode 2 has to show it again explicitly.
      vrAlias->SetVisible(false);
      break;
    case 2:
      pnlAlias->setVisible(false);
      vgProperties->setVisible(true);
      vrAlias->SetVisible(true);
      break;
    default:
      break;
  }
}

// Modes 0 and 1 both read the line edit, even though mode 1 does not show it.
QString TfrmProfileProperties::GetAlias() const {
  return FMode == 2 ? GetRowText(vrAlias) : edAlias->text();
}

void TfrmProfileProperties::SetAlias(const QString& alias) {
  if (FMode == 2)
    SetRowText(vrAlias, alias);
  else
    edAlias->setText(alias);
}

// No alias can be entered in mode 1, so none is demanded. The text is not trimmed here: a single
// space counts as an alias.
bool TfrmProfileProperties::CanApply() {
  return FMode == 1 || !GetAlias().isEmpty();
}

bool TfrmProfileProperties::GetUseLowerCase() const {
  return GetRowItemData(vrNewObjectsNames) == kLowerCase;
}

// The comparison protects the other flag, since both share one row. Loading lower = true, upper =
// false first sets the row to 3. SetUseUpperCase(false) then finds upper already false and leaves
// the 3 alone; without the check it would reset the row to 1.
void TfrmProfileProperties::SetUseLowerCase(bool value) {
  if (value != GetUseLowerCase()) SetRowItemData(vrNewObjectsNames, value ? kLowerCase : kKeepCase);
}

bool TfrmProfileProperties::GetUseUpperCase() const {
  return GetRowItemData(vrNewObjectsNames) == kUpperCase;
}

// When both flags are loaded as true, this later call wins: the row goes from 3 to 2, and lower
// case then reads as false.
void TfrmProfileProperties::SetUseUpperCase(bool value) {
  if (value != GetUseUpperCase()) SetRowItemData(vrNewObjectsNames, value ? kUpperCase : kKeepCase);
}

// A row without a value reads as no colour, so callers need no null check.
TColor TfrmProfileProperties::GetProfileColor() const {
  const QVariant value = GetRowValue(vrProfileColor);
  return value.isNull() ? clNone : TColor::FromValue(value.toUInt());
}

void TfrmProfileProperties::SetProfileColor(TColor value) {
  SetRowValue(vrProfileColor, value.Value());
}

TColor TfrmProfileProperties::GetProfileTabColor() const {
  const QVariant value = GetRowValue(vrProfileTabColor);
  return value.isNull() ? clProfileTabDefault : TColor::FromValue(value.toUInt());
}

void TfrmProfileProperties::SetProfileTabColor(TColor value) {
  SetRowValue(vrProfileTabColor, value.Value());
}

// The item must not be null. RefreshOnDemand is the opposite of the check box shown: true clears
// "Refresh whole database on connect". SecondColor holds the tab colour.
void TfrmProfileProperties::LoadFromConnectItem(TConnectItem* item) {
  SetLoginPrompt(item->LoginPrompt);
  SetShowSystemObjects(item->ShowSystemObjects);
  SetKeepAlive(item->KeepAlive);
  SetAutoConnect(item->AutoConnect);
  // Lower case before upper case; the later setter decides if both are set.
  SetUseLowerCase(item->LowerCaseNewNames);
  SetUseUpperCase(item->UpperCaseNewNames);
  SetPartialRefresh(item->RefreshOnDemand);
  SetProfileColor(item->ProfileColor);
  SetProfileTabColor(item->SecondColor);
}

// Writes every field LoadFromConnectItem reads. At most one of the two case flags is saved as
// true, because they come from one combo row.
void TfrmProfileProperties::SaveToConnectItem(TConnectItem* item) {
  item->LoginPrompt = GetLoginPrompt();
  item->ShowSystemObjects = GetShowSystemObjects();
  item->KeepAlive = GetKeepAlive();
  item->AutoConnect = GetAutoConnect();
  item->LowerCaseNewNames = GetUseLowerCase();
  item->UpperCaseNewNames = GetUseUpperCase();
  item->RefreshOnDemand = GetPartialRefresh();
  item->ProfileColor = GetProfileColor();
  item->SecondColor = GetProfileTabColor();
}

// Takes most settings from the database object itself and does nothing for null.
void TfrmProfileProperties::LoadFromDatabase(TMetaDatabase* database) {
  if (!database) return;
  SetLoginPrompt(database->GetLoginPrompt());
  SetShowSystemObjects(database->GetShowSysObjects());
  SetKeepAlive(database->GetKeepConnectionAlive());
  SetUseLowerCase(database->UseLowerCase);
  SetUseUpperCase(database->UseUpperCase);
  SetPartialRefresh(database->UsePartialRefresh);
  // Auto-connect and the two colours live in separate profile options. When the database has none,
  // these rows keep their current values.
  if (TDatabaseProfileOptions* options = FindProfileOptions(database)) {
    SetAutoConnect(options->AutoConnect);
    SetProfileColor(options->ProfileColor);
    SetProfileTabColor(options->ProfileTabColor);
  }
}

void TfrmProfileProperties::SaveToDatabase(TMetaDatabase* database) {
  if (!database) return;
  database->SetLoginPrompt(GetLoginPrompt());
  // The setter is called only for a real change, so saving an unchanged setting does not trigger
  // it.
  if (GetShowSystemObjects() != database->GetShowSysObjects()) database->SetShowSysObjects(GetShowSystemObjects());
  database->SetKeepConnectionAlive(GetKeepAlive());
  database->UseLowerCase = GetUseLowerCase();
  database->UseUpperCase = GetUseUpperCase();
  // Stored inverted: a ticked "Refresh whole database on connect" saves false here.
  database->UsePartialRefresh = GetPartialRefresh();
  // Without profile options, auto-connect and the colours are not saved, while the settings above
  // still are.
  if (TDatabaseProfileOptions* options = FindProfileOptions(database)) {
    options->AutoConnect = GetAutoConnect();
    options->ProfileColor = GetProfileColor();
    options->ProfileTabColor = GetProfileTabColor();
  }
}
