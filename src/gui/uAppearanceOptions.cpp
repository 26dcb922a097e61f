/*
 * Implements the copying, list handling and predefined contents of the appearance schemes. The
 * options object owns one scheme list, the list owns its schemes, and a scheme owns its option
 * groups, so an Assign at the top works its way down by value and shares no object with the
 * source. Predefined schemes are built in two steps: shared values first, then the values of one
 * table column, with the first scheme computed from the theme state instead of read from the
 * constant table. Constructing a scheme list also registers the adapter through which the settings
 * storer reads and rebuilds it. Code that adds or removes the predefined schemes works by
 * position, so it relies on them standing at the front of the list.
 */
#include "uAppearanceOptions.h"

#include "GUIStandards.h"
#include "StoringClasses.h"
#include "uException.h"

#include <mutex>

namespace {

// The scheme list as the settings storer walks it: one numbered subkey per scheme.
class TSchemesStoringList : public IStoringList {
 public:
  explicit TSchemesStoringList(TAppearanceSchemes* schemes) : FSchemes(schemes) {}
  int GetCount() override { return FSchemes->GetCount(); }
  TPublishedObject GetItem(int index) override { return FSchemes->GetItem(index); }
  // An index equal to the count appends, so loading items in ascending order from an empty list
  // works; a larger index raises the list index error from Insert.
  TPublishedObject InsertNew(int index) override { return FSchemes->Insert(index); }
  void Clear() override { FSchemes->Clear(); }
  void BeginUpdate() override { FSchemes->BeginUpdate(); }
  void EndUpdate() override { FSchemes->EndUpdate(); }

 private:
  // Borrowed, not owned: the adapter must not outlive the list it walks.
  TAppearanceSchemes* FSchemes;
};

// Registers the adapter factory on the first call and does nothing on later ones. Every scheme
// list constructor calls this, so without the once flag each new list would add another identical
// handler; call_once also covers constructors running on several threads.
void RegisterSchemesStoring() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStoringListHandler([](const TPublishedObject& object) -> std::unique_ptr<IStoringList> {
      // The cast yields null for an object of any other class, and the handler then answers with
      // no adapter.
      if (auto* schemes = qobject_cast<TAppearanceSchemes*>(object.GetQObject()))
        return std::make_unique<TSchemesStoringList>(schemes);
      return nullptr;
    });
  });
}

// The values every predefined scheme shares; the table of each scheme sets the rest.
void InitPredefinedScheme(TAppearanceScheme* scheme, const QString& name) {
  // Assigning a freshly built scheme wipes whatever the target held before, which matters because
  // InitOffice11Scheme may be given a scheme already in use. It is also the only source of
  // BorderColor, which neither the lines below nor the table set.
  TAppearanceScheme defaults;
  defaults.SetSchemeName(name);
  scheme->Assign(&defaults);
  TAppearanceBarOptions* bar = scheme->GetBarOptions();
  // Most values from here on equal the class defaults. Setting them again keeps the predefined
  // schemes unchanged if a default in the header is edited.
  bar->MenuAnimations = maNone;
  bar->ShowFullMenus = true;
  bar->SunkenBorder = false;
  bar->UseF10 = true;
  bar->FadedImages = true;
  TAppearanceTabCtrlOptions* tabs = scheme->GetTabCtrlOptions();
  tabs->HotTrack = false;
  tabs->Multiline = false;
  TAppearanceTreeListOptions* trees = scheme->GetTreeListOptions();
  trees->HideSelection = false;
  trees->HideFocus = true;
  // The list type is spelled out because the two getters return different pointer types, from
  // which the compiler could not deduce a common one.
  for (TAppearanceCtrlOptions* ctrl : std::initializer_list<TAppearanceCtrlOptions*>{
           scheme->GetCheckBoxOptions(), scheme->GetEditCtrlOptions()}) {
    ctrl->Shadow = false;
    // This differs from the class default, which is true; a scheme made by a plain Add or Insert
    // therefore keeps transparent borders while the predefined ones do not.
    ctrl->TransparentBorder = false;
  }
  TAppearanceEditCtrlOptions* edits = scheme->GetEditCtrlOptions();
  edits->ButtonTransparency = ebtNone;
  edits->Edges = cxAllBorders;
  scheme->GetSplitterOptions()->HotZone = hzXP;
  scheme->GetSplitterOptions()->HotZoneDrag = true;
}

// One column of the predefined schemes' table beyond the shared values.
struct TSchemeColumn {
  // The rows fill these fields by position. Several neighbours share a type, such as HotTrack and
  // CtrlNative, so reordering fields without reordering every row can still compile and silently
  // swap values.
  const char* Name;
  TdxBarManagerStyle BarStyle;
  bool FlatCloseButton;
  TcxLookAndFeelKind TabKind;
  bool TabNative;
  TcxLookAndFeelKind TreeKind;
  bool TreeNative;
  TcxEditBorderStyle BorderStyle;  // check boxes and edits
  bool HotTrack;                   // check boxes and edits
  bool CtrlNative;                 // check boxes and edits
  TcxEditButtonStyle ButtonStyle;
  TcxPopupBorderStyle PopupBorderStyle;
  TcxLookAndFeelKind ButtonKind;  // buttons and group boxes
  bool ButtonNative;              // buttons and group boxes
  bool NavBarBorder;
};

// Turns one table column into a complete scheme. The shared values must be written first, because
// that step resets the whole scheme and would erase anything set from the column before it. For
// "Office XP style" the result is bmsFlat bars with a flat close button, lfUltraFlat tabs, lfFlat
// trees and buttons, and ebsFlat borders on both check boxes and edits.
void ApplyColumn(TAppearanceScheme* scheme, const TSchemeColumn& column) {
  InitPredefinedScheme(scheme, QString::fromLatin1(column.Name));
  scheme->GetBarOptions()->BarStyle = column.BarStyle;
  scheme->GetBarOptions()->FlatCloseButton = column.FlatCloseButton;
  scheme->GetTabCtrlOptions()->Kind = column.TabKind;
  scheme->GetTabCtrlOptions()->NativeStyle = column.TabNative;
  scheme->GetTreeListOptions()->Kind = column.TreeKind;
  scheme->GetTreeListOptions()->NativeStyle = column.TreeNative;
  for (TAppearanceCtrlOptions* ctrl : std::initializer_list<TAppearanceCtrlOptions*>{
           scheme->GetCheckBoxOptions(), scheme->GetEditCtrlOptions()}) {
    ctrl->BorderStyle = column.BorderStyle;
    // The column's hot tracking reaches check boxes and edits only; the tab control's own HotTrack
    // stays at the shared value, false.
    ctrl->HotTrack = column.HotTrack;
    ctrl->NativeStyle = column.CtrlNative;
  }
  scheme->GetEditCtrlOptions()->ButtonStyle = column.ButtonStyle;
  scheme->GetEditCtrlOptions()->PopupBorderStyle = column.PopupBorderStyle;
  for (TAppearanceLookAndFeelOptions* lookAndFeel : std::initializer_list<TAppearanceLookAndFeelOptions*>{
           scheme->GetButtonOptions(), scheme->GetGroupBoxOptions()}) {
    // Buttons and group boxes receive the same pair here, although they are separate groups that a
    // user scheme can set differently.
    lookAndFeel->Kind = column.ButtonKind;
    lookAndFeel->NativeStyle = column.ButtonNative;
  }
  scheme->GetNavBarOptions()->Border = column.NavBarBorder;
}

// The four predefined schemes after "Office 11 style", which do not depend on the machine.
constexpr TSchemeColumn kFixedSchemes[] = {
    {"Office XP style", bmsFlat, true, lfUltraFlat, false, lfFlat, false, ebsFlat, false, false, btsFlat,
     epbsSingle, lfFlat, false, false},
    {"Office 2000 style", bmsEnhanced, false, lfStandard, false, lfStandard, false, ebs3D, false, false,
     bts3D, epbsFrame3D, lfStandard, false, true},
    {"Windows XP native style", bmsXP, false, lfStandard, true, lfStandard, true, ebs3D, false, true, bts3D,
     epbsFrame3D, lfStandard, true, true},
    {"Classic style", bmsStandard, false, lfStandard, false, lfStandard, false, ebs3D, false, false, bts3D,
     epbsFrame3D, lfStandard, false, true},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Option groups

TAppearanceBarOptions::TAppearanceBarOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceBarOptions::~TAppearanceBarOptions() = default;

void TAppearanceBarOptions::Assign(const TPersistent* source) {
  if (const auto* bar = AssignSourceAs<TAppearanceBarOptions>(source)) {
    BarStyle = bar->BarStyle;
    MenuAnimations = bar->MenuAnimations;
    SunkenBorder = bar->SunkenBorder;
    UseF10 = bar->UseF10;
    ShowFullMenus = bar->ShowFullMenus;
    FlatCloseButton = bar->FlatCloseButton;
    FadedImages = bar->FadedImages;
    // Leaving here matters: the base call below is the rejection path for sources that do not fit,
    // and falling through would report an error after a successful copy. The other groups follow
    // the same pattern.
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceCtrlOptions::TAppearanceCtrlOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceCtrlOptions::~TAppearanceCtrlOptions() = default;

void TAppearanceCtrlOptions::Assign(const TPersistent* source) {
  if (const auto* ctrl = AssignSourceAs<TAppearanceCtrlOptions>(source)) {
    BorderColor = ctrl->BorderColor;
    BorderStyle = ctrl->BorderStyle;
    HotTrack = ctrl->HotTrack;
    NativeStyle = ctrl->NativeStyle;
    Shadow = ctrl->Shadow;
    TransparentBorder = ctrl->TransparentBorder;
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceCheckBoxOptions::TAppearanceCheckBoxOptions(QObject* parent) : TAppearanceCtrlOptions(parent) {}

TAppearanceCheckBoxOptions::~TAppearanceCheckBoxOptions() = default;

TAppearanceEditCtrlOptions::TAppearanceEditCtrlOptions(QObject* parent) : TAppearanceCtrlOptions(parent) {}

TAppearanceEditCtrlOptions::~TAppearanceEditCtrlOptions() = default;

void TAppearanceEditCtrlOptions::Assign(const TPersistent* source) {
  // The base copy runs first and rejects anything that is not control options, so no second
  // rejection is needed below. Given check box options, it copies the six common values and the
  // cast then fails, leaving ButtonStyle, ButtonTransparency, Edges and PopupBorderStyle as they
  // were.
  TAppearanceCtrlOptions::Assign(source);
  if (const auto* edit = AssignSourceAs<TAppearanceEditCtrlOptions>(source)) {
    ButtonStyle = edit->ButtonStyle;
    ButtonTransparency = edit->ButtonTransparency;
    Edges = edit->Edges;
    PopupBorderStyle = edit->PopupBorderStyle;
  }
}

TAppearanceTabCtrlOptions::TAppearanceTabCtrlOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceTabCtrlOptions::~TAppearanceTabCtrlOptions() = default;

void TAppearanceTabCtrlOptions::Assign(const TPersistent* source) {
  if (const auto* tabs = AssignSourceAs<TAppearanceTabCtrlOptions>(source)) {
    Kind = tabs->Kind;
    Multiline = tabs->Multiline;
    HotTrack = tabs->HotTrack;
    NativeStyle = tabs->NativeStyle;
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceTreeListOptions::TAppearanceTreeListOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceTreeListOptions::~TAppearanceTreeListOptions() = default;

void TAppearanceTreeListOptions::Assign(const TPersistent* source) {
  if (const auto* trees = AssignSourceAs<TAppearanceTreeListOptions>(source)) {
    Kind = trees->Kind;
    NativeStyle = trees->NativeStyle;
    HideSelection = trees->HideSelection;
    HideFocus = trees->HideFocus;
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceLookAndFeelOptions::TAppearanceLookAndFeelOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceLookAndFeelOptions::~TAppearanceLookAndFeelOptions() = default;

void TAppearanceLookAndFeelOptions::Assign(const TPersistent* source) {
  // Button options and group-box options share this shape but do not copy into each other.
  if (source && source->InheritsFrom(ClassType())) {
    // Casting to the shared base is enough, since both copied values are declared there and the
    // subclasses add none. A null source never gets this far; it goes to the base call below.
    const auto* lookAndFeel = static_cast<const TAppearanceLookAndFeelOptions*>(source);
    Kind = lookAndFeel->Kind;
    NativeStyle = lookAndFeel->NativeStyle;
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceButtonOptions::TAppearanceButtonOptions(QObject* parent) : TAppearanceLookAndFeelOptions(parent) {}

TAppearanceButtonOptions::~TAppearanceButtonOptions() = default;

TAppearanceGroupBoxOptions::TAppearanceGroupBoxOptions(QObject* parent)
    : TAppearanceLookAndFeelOptions(parent) {}

TAppearanceGroupBoxOptions::~TAppearanceGroupBoxOptions() = default;

TAppearanceSplitterOptions::TAppearanceSplitterOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceSplitterOptions::~TAppearanceSplitterOptions() = default;

void TAppearanceSplitterOptions::Assign(const TPersistent* source) {
  if (const auto* splitter = AssignSourceAs<TAppearanceSplitterOptions>(source)) {
    HotZone = splitter->HotZone;
    HotZoneDrag = splitter->HotZoneDrag;
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceNavBarOptions::TAppearanceNavBarOptions(QObject* parent) : TPersistent(parent) {}

TAppearanceNavBarOptions::~TAppearanceNavBarOptions() = default;

void TAppearanceNavBarOptions::Assign(const TPersistent* source) {
  if (const auto* navBar = AssignSourceAs<TAppearanceNavBarOptions>(source)) {
    Border = navBar->Border;
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Schemes

TAppearanceScheme::TAppearanceScheme(QObject* parent)
    : TPersistent(parent),
      FBarOptions(std::make_unique<TAppearanceBarOptions>()),
      FTreeListOptions(std::make_unique<TAppearanceTreeListOptions>()),
      FEditCtrlOptions(std::make_unique<TAppearanceEditCtrlOptions>()),
      FCheckBoxOptions(std::make_unique<TAppearanceCheckBoxOptions>()),
      FTabCtrlOptions(std::make_unique<TAppearanceTabCtrlOptions>()),
      FButtonOptions(std::make_unique<TAppearanceButtonOptions>()),
      FGroupBoxOptions(std::make_unique<TAppearanceGroupBoxOptions>()),
      FSplitterOptions(std::make_unique<TAppearanceSplitterOptions>()),
      FNavBarOptions(std::make_unique<TAppearanceNavBarOptions>()) {}

TAppearanceScheme::~TAppearanceScheme() = default;

// Like the setters after it, this copies into the existing group and never replaces the object, so
// pointers obtained from the getters stay valid as long as the scheme lives, and the caller keeps
// ownership of the value passed in.
void TAppearanceScheme::SetBarOptions(TAppearanceBarOptions* value) {
  FBarOptions->Assign(value);
}

void TAppearanceScheme::SetTreeListOptions(TAppearanceTreeListOptions* value) {
  FTreeListOptions->Assign(value);
}

void TAppearanceScheme::SetEditCtrlOptions(TAppearanceEditCtrlOptions* value) {
  FEditCtrlOptions->Assign(value);
}

void TAppearanceScheme::SetCheckBoxOptions(TAppearanceCheckBoxOptions* value) {
  FCheckBoxOptions->Assign(value);
}

void TAppearanceScheme::SetTabCtrlOptions(TAppearanceTabCtrlOptions* value) {
  FTabCtrlOptions->Assign(value);
}

void TAppearanceScheme::SetButtonOptions(TAppearanceButtonOptions* value) {
  FButtonOptions->Assign(value);
}

void TAppearanceScheme::SetGroupBoxOptions(TAppearanceGroupBoxOptions* value) {
  FGroupBoxOptions->Assign(value);
}

void TAppearanceScheme::SetSplitterOptions(TAppearanceSplitterOptions* value) {
  FSplitterOptions->Assign(value);
}

void TAppearanceScheme::SetNavBarOptions(TAppearanceNavBarOptions* value) {
  FNavBarOptions->Assign(value);
}

void TAppearanceScheme::Assign(const TPersistent* source) {
  if (const auto* scheme = AssignSourceAs<TAppearanceScheme>(source)) {
    // Copying a scheme onto itself would change nothing, so the nine group copies are skipped.
    if (scheme == this) return;
    FSchemeName = scheme->FSchemeName;
    FBarOptions->Assign(scheme->GetBarOptions());
    FTreeListOptions->Assign(scheme->GetTreeListOptions());
    FEditCtrlOptions->Assign(scheme->GetEditCtrlOptions());
    FCheckBoxOptions->Assign(scheme->GetCheckBoxOptions());
    FTabCtrlOptions->Assign(scheme->GetTabCtrlOptions());
    FButtonOptions->Assign(scheme->GetButtonOptions());
    FGroupBoxOptions->Assign(scheme->GetGroupBoxOptions());
    FSplitterOptions->Assign(scheme->GetSplitterOptions());
    FNavBarOptions->Assign(scheme->GetNavBarOptions());
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceSchemes::TAppearanceSchemes(QObject* parent) : TPersistent(parent) {
  // Registering here guarantees that the storing handler exists before any scheme list can be
  // handed to the storer.
  RegisterSchemesStoring();
}

TAppearanceSchemes::~TAppearanceSchemes() = default;

TAppearanceScheme* TAppearanceSchemes::Add() {
  return Insert(GetCount());
}

// The new scheme gets no QObject parent, so the vector is its sole owner. Later schemes move up
// one index, but pointers to them stay valid because only the owning pointers move. With five
// schemes, indexes 0 to 5 are accepted, while -1 and 6 raise.
TAppearanceScheme* TAppearanceSchemes::Insert(int index) {
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  auto position = FItems.insert(FItems.begin() + index, std::make_unique<TAppearanceScheme>());
  return position->get();
}

TAppearanceScheme* TAppearanceSchemes::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  // The pointer is lent to the caller; it dangles once the scheme is deleted or the list is
  // cleared.
  return FItems[static_cast<size_t>(index)].get();
}

// Destroys the scheme and moves the later ones down one index. An active index kept in
// TAppearanceOptions is not adjusted.
void TAppearanceSchemes::Delete(int index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
}

void TAppearanceSchemes::Clear() {
  FItems.clear();
}

// Names are not kept unique, so a second scheme with the same name cannot be found this way.
int TAppearanceSchemes::IndexOfScheme(const QString& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->GetSchemeName() == name) return i;
  return -1;
}

void TAppearanceSchemes::Assign(const TPersistent* source) {
  if (const auto* schemes = AssignSourceAs<TAppearanceSchemes>(source)) {
    // This check is essential: without it, Clear would destroy the very schemes that are about to
    // be copied.
    if (schemes == this) return;
    BeginUpdate();
    Clear();
    // Each source scheme is copied into a new object of this list, so later edits on one side do
    // not show on the other.
    for (const auto& scheme : schemes->FItems) Add()->Assign(scheme.get());
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

TAppearanceOptions::TAppearanceOptions(QObject* parent)
    : TPersistent(parent), FSchemes(std::make_unique<TAppearanceSchemes>()) {
  ResetToDefaults();
}

TAppearanceOptions::~TAppearanceOptions() = default;

void TAppearanceOptions::SetSchemes(TAppearanceSchemes* value) {
  FSchemes->Assign(value);
}

void TAppearanceOptions::ResetToDefaults() {
  // Removes the user's schemes too. It has to come before the insertion, which does not look for
  // predefined schemes already present and would leave two sets.
  FSchemes->Clear();
  AddPredefinedSchemes();
  FActiveScheme = 0;
}

// Inserts at the front in ascending order, so existing schemes are pushed back by five: two user
// schemes at 0 and 1 end up at 5 and 6. The active index is left alone.
void TAppearanceOptions::AddPredefinedSchemes() {
  InitOffice11Scheme(FSchemes->Insert(0));
  // The constant table starts at list position 1, because position 0 holds the scheme that depends
  // on the theme state; its four rows land at 1 to 4.
  for (int i = 0; i < static_cast<int>(std::size(kFixedSchemes)); ++i)
    ApplyColumn(FSchemes->Insert(i + 1), kFixedSchemes[i]);
}

void TAppearanceOptions::RemovePredefinedSchemes() {
  // Deleting at 0 each time works because the rest move down. Names are not checked, so the
  // predefined schemes must be at the front when this is called. From seven schemes, the former 5
  // and 6 remain as 0 and 1; an active index of 6 stays 6 and fits again once AddPredefinedSchemes
  // has run.
  for (int i = 0; i < kPredefinedSchemeCount && FSchemes->GetCount() > 0; ++i) FSchemes->Delete(0);
}

int TAppearanceOptions::GetDefaultActiveScheme() const {
  return 0;
}

void TAppearanceOptions::Assign(const TPersistent* source) {
  if (const auto* options = AssignSourceAs<TAppearanceOptions>(source)) {
    // The index is taken over without a range check.
    FActiveScheme = options->FActiveScheme;
    // Assigning the options to themselves is harmless, as the list's own self-check returns before
    // clearing.
    FSchemes->Assign(options->GetSchemes());
    return;
  }
  TPersistent::Assign(source);
}

void InitOffice11Scheme(TAppearanceScheme* scheme) {
  // The theme state is read at each call, so the same scheme can receive different values on
  // another machine or after the theme setting changes.
  InitOffice11Scheme(scheme, IsThemeActive());
}

void InitOffice11Scheme(TAppearanceScheme* scheme, bool themed) {
  VG_ASSERT(scheme, "No appearance scheme");
  // The theme state drives the kind, native flags, borders and hot tracking together. Themed gives
  // lfStandard, native drawing, ebs3D, bts3D, epbsFrame3D and no hot tracking; unthemed gives
  // lfUltraFlat, no native drawing, ebsUltraFlat, btsUltraFlat, epbsFlat and hot tracking. The bar
  // style, flat close button and missing navigation bar border are the same in both cases.
  const TcxLookAndFeelKind kind = themed ? lfStandard : lfUltraFlat;
  ApplyColumn(scheme, {"Office 11 style", bmsOffice11, true, kind, themed, kind, themed,
                       themed ? ebs3D : ebsUltraFlat, !themed, themed, themed ? bts3D : btsUltraFlat,
                       themed ? epbsFrame3D : epbsFlat, kind, themed, false});
}
