#pragma once
// The appearance of the program's windows: named schemes, each a set of options for toolbars
// and menus, edit controls, check boxes, tabs, trees and grids, buttons, group boxes, splitters
// and navigation bars, and the index of the active scheme.
//
// Five predefined schemes always come first (indexes 0 to 4); the user's own schemes follow.
// Only the user's schemes are stored: the GUI settings take the predefined ones out before a
// save and put them back in front after a load (GUIOptions).
//
// The option values keep the look-and-feel vocabulary of the original control suite (kinds,
// border and button styles, hot zones) as plain data; the visual scheme applier maps what Qt
// widgets can show of it (uVisualSchemeApplier).

#include "Persistent.h"
#include "uColors.h"

#include <QFlags>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The look-and-feel vocabulary, as stored values.
namespace AppearanceKinds {
Q_NAMESPACE

// Toolbars and menus.
enum TdxBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
Q_ENUM_NS(TdxBarManagerStyle)

enum TdxMenuAnimations { maNone, maRandom, maUnfold, maSlide, maFade };
Q_ENUM_NS(TdxMenuAnimations)

// The border of an edit control.
enum TcxEditBorderStyle { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
Q_ENUM_NS(TcxEditBorderStyle)

// The buttons inside an edit control (drop-down, ellipsis).
enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
Q_ENUM_NS(TcxEditButtonStyle)

enum TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
Q_ENUM_NS(TcxEditButtonTransparency)

// The edges of an edit control that carry a border.
enum TcxBorder { bLeft = 0x1, bTop = 0x2, bRight = 0x4, bBottom = 0x8 };
Q_DECLARE_FLAGS(TcxBorders, TcxBorder)
Q_FLAG_NS(TcxBorders)

enum TcxPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
Q_ENUM_NS(TcxPopupBorderStyle)

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
Q_ENUM_NS(TcxLookAndFeelKind)

// The grip of a splitter.
enum TAppearanceHotZone { hzXP, hzMedia8, hzMedia9, hzSimple, hzNone };
Q_ENUM_NS(TAppearanceHotZone)

}  // namespace AppearanceKinds

Q_DECLARE_OPERATORS_FOR_FLAGS(AppearanceKinds::TcxBorders)

using AppearanceKinds::TAppearanceHotZone;
using AppearanceKinds::TcxBorder;
using AppearanceKinds::TcxBorders;
using AppearanceKinds::TcxEditBorderStyle;
using AppearanceKinds::TcxEditButtonStyle;
using AppearanceKinds::TcxEditButtonTransparency;
using AppearanceKinds::TcxLookAndFeelKind;
using AppearanceKinds::TcxPopupBorderStyle;
using AppearanceKinds::TdxBarManagerStyle;
using AppearanceKinds::TdxMenuAnimations;
using enum AppearanceKinds::TAppearanceHotZone;
using enum AppearanceKinds::TcxBorder;
using enum AppearanceKinds::TcxEditBorderStyle;
using enum AppearanceKinds::TcxEditButtonStyle;
using enum AppearanceKinds::TcxEditButtonTransparency;
using enum AppearanceKinds::TcxLookAndFeelKind;
using enum AppearanceKinds::TcxPopupBorderStyle;
using enum AppearanceKinds::TdxBarManagerStyle;
using enum AppearanceKinds::TdxMenuAnimations;

// All four edges.
inline constexpr TcxBorders cxAllBorders = TcxBorders(bLeft | bTop | bRight | bBottom);

// ---------------------------------------------------------------------------------------------------
// Option groups of a scheme. Each copies itself from an object of its own class (Assign); any
// other source raises the usual EConvertError.

// Toolbars, menus and status bars.
class TAppearanceBarOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceBarOptions, TPersistent)
  Q_PROPERTY(AppearanceKinds::TdxBarManagerStyle BarStyle MEMBER BarStyle)
  Q_PROPERTY(AppearanceKinds::TdxMenuAnimations MenuAnimations MEMBER MenuAnimations)
  Q_PROPERTY(bool SunkenBorder MEMBER SunkenBorder)
  Q_PROPERTY(bool UseF10 MEMBER UseF10)
  Q_PROPERTY(bool ShowFullMenus MEMBER ShowFullMenus)
  Q_PROPERTY(bool FlatCloseButton MEMBER FlatCloseButton)
  Q_PROPERTY(bool FadedImages MEMBER FadedImages)
 public:
  Q_INVOKABLE explicit TAppearanceBarOptions(QObject* parent = nullptr);
  ~TAppearanceBarOptions() override;
  void Assign(const TPersistent* source) override;

  TdxBarManagerStyle BarStyle = bmsFlat;
  TdxMenuAnimations MenuAnimations = maNone;
  bool SunkenBorder = false;
  bool UseF10 = true;
  bool ShowFullMenus = true;
  bool FlatCloseButton = false;
  // Disabled images drawn in grey.
  bool FadedImages = true;
};

// Controls with a border: the base of edit controls; check boxes and radio buttons use it as
// it is (TAppearanceCheckBoxOptions).
class TAppearanceCtrlOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceCtrlOptions, TPersistent)
  Q_PROPERTY(uint BorderColor READ GetBorderColorValue WRITE SetBorderColorValue)
  Q_PROPERTY(AppearanceKinds::TcxEditBorderStyle BorderStyle MEMBER BorderStyle)
  Q_PROPERTY(bool HotTrack MEMBER HotTrack)
  Q_PROPERTY(bool NativeStyle MEMBER NativeStyle)
  Q_PROPERTY(bool Shadow MEMBER Shadow)
  Q_PROPERTY(bool TransparentBorder MEMBER TransparentBorder)
 public:
  Q_INVOKABLE explicit TAppearanceCtrlOptions(QObject* parent = nullptr);
  ~TAppearanceCtrlOptions() override;
  void Assign(const TPersistent* source) override;

  // The colour is stored as its TColor value.
  uint GetBorderColorValue() const { return BorderColor.Value(); }
  void SetBorderColorValue(uint value) { BorderColor = TColor::FromValue(value); }

  TColor BorderColor = clWindowFrame;
  TcxEditBorderStyle BorderStyle = ebsUltraFlat;
  bool HotTrack = true;
  bool NativeStyle = false;
  bool Shadow = false;
  bool TransparentBorder = true;
};

class TAppearanceCheckBoxOptions : public TAppearanceCtrlOptions {
  Q_OBJECT
  VG_CLASS(TAppearanceCheckBoxOptions, TAppearanceCtrlOptions)
 public:
  Q_INVOKABLE explicit TAppearanceCheckBoxOptions(QObject* parent = nullptr);
  ~TAppearanceCheckBoxOptions() override;
};

class TAppearanceEditCtrlOptions : public TAppearanceCtrlOptions {
  Q_OBJECT
  VG_CLASS(TAppearanceEditCtrlOptions, TAppearanceCtrlOptions)
  Q_PROPERTY(AppearanceKinds::TcxEditButtonStyle ButtonStyle MEMBER ButtonStyle)
  Q_PROPERTY(AppearanceKinds::TcxEditButtonTransparency ButtonTransparency MEMBER ButtonTransparency)
  Q_PROPERTY(AppearanceKinds::TcxBorders Edges MEMBER Edges)
  Q_PROPERTY(AppearanceKinds::TcxPopupBorderStyle PopupBorderStyle MEMBER PopupBorderStyle)
 public:
  Q_INVOKABLE explicit TAppearanceEditCtrlOptions(QObject* parent = nullptr);
  ~TAppearanceEditCtrlOptions() override;
  // The common control options from any control options; the four of its own from edit-control
  // options.
  void Assign(const TPersistent* source) override;

  TcxEditButtonStyle ButtonStyle = btsUltraFlat;
  TcxEditButtonTransparency ButtonTransparency = ebtNone;
  TcxBorders Edges = cxAllBorders;
  TcxPopupBorderStyle PopupBorderStyle = epbsFlat;
};

class TAppearanceTabCtrlOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceTabCtrlOptions, TPersistent)
  Q_PROPERTY(AppearanceKinds::TcxLookAndFeelKind Kind MEMBER Kind)
  Q_PROPERTY(bool Multiline MEMBER Multiline)
  Q_PROPERTY(bool HotTrack MEMBER HotTrack)
  Q_PROPERTY(bool NativeStyle MEMBER NativeStyle)
 public:
  Q_INVOKABLE explicit TAppearanceTabCtrlOptions(QObject* parent = nullptr);
  ~TAppearanceTabCtrlOptions() override;
  void Assign(const TPersistent* source) override;

  TcxLookAndFeelKind Kind = lfUltraFlat;
  bool Multiline = false;
  bool HotTrack = false;
  bool NativeStyle = false;
};

// Trees, tree lists, grids, vertical grids, pivot grids and scroll bars.
class TAppearanceTreeListOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceTreeListOptions, TPersistent)
  Q_PROPERTY(AppearanceKinds::TcxLookAndFeelKind Kind MEMBER Kind)
  Q_PROPERTY(bool NativeStyle MEMBER NativeStyle)
  Q_PROPERTY(bool HideSelection MEMBER HideSelection)
  Q_PROPERTY(bool HideFocus MEMBER HideFocus)
 public:
  Q_INVOKABLE explicit TAppearanceTreeListOptions(QObject* parent = nullptr);
  ~TAppearanceTreeListOptions() override;
  void Assign(const TPersistent* source) override;

  TcxLookAndFeelKind Kind = lfUltraFlat;
  bool NativeStyle = false;
  bool HideSelection = false;
  bool HideFocus = true;
};

// A look-and-feel kind with its native flag: buttons and group boxes.
class TAppearanceLookAndFeelOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceLookAndFeelOptions, TPersistent)
  Q_PROPERTY(AppearanceKinds::TcxLookAndFeelKind Kind MEMBER Kind)
  Q_PROPERTY(bool NativeStyle MEMBER NativeStyle)
 public:
  Q_INVOKABLE explicit TAppearanceLookAndFeelOptions(QObject* parent = nullptr);
  ~TAppearanceLookAndFeelOptions() override;
  // Copies from an object of the same class only.
  void Assign(const TPersistent* source) override;

  TcxLookAndFeelKind Kind = lfUltraFlat;
  bool NativeStyle = false;
};

class TAppearanceButtonOptions : public TAppearanceLookAndFeelOptions {
  Q_OBJECT
  VG_CLASS(TAppearanceButtonOptions, TAppearanceLookAndFeelOptions)
 public:
  Q_INVOKABLE explicit TAppearanceButtonOptions(QObject* parent = nullptr);
  ~TAppearanceButtonOptions() override;
};

class TAppearanceGroupBoxOptions : public TAppearanceLookAndFeelOptions {
  Q_OBJECT
  VG_CLASS(TAppearanceGroupBoxOptions, TAppearanceLookAndFeelOptions)
 public:
  Q_INVOKABLE explicit TAppearanceGroupBoxOptions(QObject* parent = nullptr);
  ~TAppearanceGroupBoxOptions() override;
};

class TAppearanceSplitterOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceSplitterOptions, TPersistent)
  Q_PROPERTY(AppearanceKinds::TAppearanceHotZone HotZone MEMBER HotZone)
  Q_PROPERTY(bool HotZoneDrag MEMBER HotZoneDrag)
 public:
  Q_INVOKABLE explicit TAppearanceSplitterOptions(QObject* parent = nullptr);
  ~TAppearanceSplitterOptions() override;
  void Assign(const TPersistent* source) override;

  TAppearanceHotZone HotZone = hzXP;
  bool HotZoneDrag = true;
};

class TAppearanceNavBarOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceNavBarOptions, TPersistent)
  Q_PROPERTY(bool Border MEMBER Border)
 public:
  Q_INVOKABLE explicit TAppearanceNavBarOptions(QObject* parent = nullptr);
  ~TAppearanceNavBarOptions() override;
  void Assign(const TPersistent* source) override;

  bool Border = false;
};

// ---------------------------------------------------------------------------------------------------
// Schemes

// One named scheme: nine option groups, owned; each setter copies the given group.
class TAppearanceScheme : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceScheme, TPersistent)
  Q_PROPERTY(TAppearanceBarOptions* BarOptions READ GetBarOptions WRITE SetBarOptions)
  Q_PROPERTY(TAppearanceTreeListOptions* TreeListOptions READ GetTreeListOptions WRITE SetTreeListOptions)
  Q_PROPERTY(TAppearanceEditCtrlOptions* EditCtrlOptions READ GetEditCtrlOptions WRITE SetEditCtrlOptions)
  Q_PROPERTY(TAppearanceCheckBoxOptions* CheckBoxOptions READ GetCheckBoxOptions WRITE SetCheckBoxOptions)
  Q_PROPERTY(TAppearanceTabCtrlOptions* TabCtrlOptions READ GetTabCtrlOptions WRITE SetTabCtrlOptions)
  Q_PROPERTY(TAppearanceButtonOptions* ButtonOptions READ GetButtonOptions WRITE SetButtonOptions)
  Q_PROPERTY(TAppearanceGroupBoxOptions* GroupBoxOptions READ GetGroupBoxOptions WRITE SetGroupBoxOptions)
  Q_PROPERTY(TAppearanceSplitterOptions* SplitterOptions READ GetSplitterOptions WRITE SetSplitterOptions)
  Q_PROPERTY(TAppearanceNavBarOptions* NavBarOptions READ GetNavBarOptions WRITE SetNavBarOptions)
  Q_PROPERTY(QString SchemeName READ GetSchemeName WRITE SetSchemeName)
 public:
  // The nine groups with their defaults and an empty name.
  Q_INVOKABLE explicit TAppearanceScheme(QObject* parent = nullptr);
  ~TAppearanceScheme() override;

  TAppearanceBarOptions* GetBarOptions() const { return FBarOptions.get(); }
  void SetBarOptions(TAppearanceBarOptions* value);
  TAppearanceTreeListOptions* GetTreeListOptions() const { return FTreeListOptions.get(); }
  void SetTreeListOptions(TAppearanceTreeListOptions* value);
  TAppearanceEditCtrlOptions* GetEditCtrlOptions() const { return FEditCtrlOptions.get(); }
  void SetEditCtrlOptions(TAppearanceEditCtrlOptions* value);
  TAppearanceCheckBoxOptions* GetCheckBoxOptions() const { return FCheckBoxOptions.get(); }
  void SetCheckBoxOptions(TAppearanceCheckBoxOptions* value);
  TAppearanceTabCtrlOptions* GetTabCtrlOptions() const { return FTabCtrlOptions.get(); }
  void SetTabCtrlOptions(TAppearanceTabCtrlOptions* value);
  TAppearanceButtonOptions* GetButtonOptions() const { return FButtonOptions.get(); }
  void SetButtonOptions(TAppearanceButtonOptions* value);
  TAppearanceGroupBoxOptions* GetGroupBoxOptions() const { return FGroupBoxOptions.get(); }
  void SetGroupBoxOptions(TAppearanceGroupBoxOptions* value);
  TAppearanceSplitterOptions* GetSplitterOptions() const { return FSplitterOptions.get(); }
  void SetSplitterOptions(TAppearanceSplitterOptions* value);
  TAppearanceNavBarOptions* GetNavBarOptions() const { return FNavBarOptions.get(); }
  void SetNavBarOptions(TAppearanceNavBarOptions* value);
  const QString& GetSchemeName() const { return FSchemeName; }
  void SetSchemeName(const QString& value) { FSchemeName = value; }
  // Marked for deletion by the appearance page; acted on when the options dialog saves, cleared
  // when it is cancelled. Neither stored nor copied.
  bool GetDeleted() const { return FDeleted; }
  void SetDeleted(bool value) { FDeleted = value; }

  // From another scheme: the name and all nine groups.
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TAppearanceBarOptions> FBarOptions;
  std::unique_ptr<TAppearanceTreeListOptions> FTreeListOptions;
  std::unique_ptr<TAppearanceEditCtrlOptions> FEditCtrlOptions;
  std::unique_ptr<TAppearanceCheckBoxOptions> FCheckBoxOptions;
  std::unique_ptr<TAppearanceTabCtrlOptions> FTabCtrlOptions;
  std::unique_ptr<TAppearanceButtonOptions> FButtonOptions;
  std::unique_ptr<TAppearanceGroupBoxOptions> FGroupBoxOptions;
  std::unique_ptr<TAppearanceSplitterOptions> FSplitterOptions;
  std::unique_ptr<TAppearanceNavBarOptions> FNavBarOptions;
  QString FSchemeName;
  bool FDeleted = false;
};

// The schemes in order. Stored item by item as numbered subkeys.
class TAppearanceSchemes : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceSchemes, TPersistent)
 public:
  Q_INVOKABLE explicit TAppearanceSchemes(QObject* parent = nullptr);
  ~TAppearanceSchemes() override;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // A new scheme with default values at the end.
  TAppearanceScheme* Add();
  // A new scheme with default values at the position (0 .. count); outside that range
  // EListError "List index out of bounds (%d)".
  TAppearanceScheme* Insert(int index);
  // EListError "List index out of bounds (%d)" outside the list.
  TAppearanceScheme* GetItem(int index) const;
  void Delete(int index);
  void Clear();
  // The index of the first scheme whose name equals the name (case-sensitive); -1 when none.
  int IndexOfScheme(const QString& name) const;

  // Nested begin/end brackets around a batch of changes; the list signals nothing itself, so
  // they only count.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int GetUpdateCount() const { return FUpdateCount; }

  // From other schemes: inside an update bracket, this list is emptied and receives a copy of
  // every source scheme in order.
  void Assign(const TPersistent* source) override;

 private:
  std::vector<std::unique_ptr<TAppearanceScheme>> FItems;
  int FUpdateCount = 0;
};

// The schemes and the index of the active one; part of the GUI options.
class TAppearanceOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppearanceOptions, TPersistent)
  Q_PROPERTY(TAppearanceSchemes* Schemes READ GetSchemes WRITE SetSchemes)
  Q_PROPERTY(int ActiveScheme READ GetActiveScheme WRITE SetActiveScheme)
 public:
  // The five predefined schemes, the first active.
  Q_INVOKABLE explicit TAppearanceOptions(QObject* parent = nullptr);
  ~TAppearanceOptions() override;

  TAppearanceSchemes* GetSchemes() const { return FSchemes.get(); }
  // Copies the given schemes.
  void SetSchemes(TAppearanceSchemes* value);
  int GetActiveScheme() const { return FActiveScheme; }
  void SetActiveScheme(int value) { FActiveScheme = value; }

  // Clears the schemes, adds the predefined ones, makes the first active.
  void ResetToDefaults();
  // Inserts the five predefined schemes at positions 0 to 4, before any user scheme.
  void AddPredefinedSchemes();
  // Deletes the first scheme five times, stopping early when the list becomes empty.
  void RemovePredefinedSchemes();
  // The index a stored index out of range falls back to: 0.
  virtual int GetDefaultActiveScheme() const;

  // From other appearance options: the active index and a copy of the schemes.
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TAppearanceSchemes> FSchemes;
  int FActiveScheme = 0;
};

// The number of predefined schemes.
inline constexpr int kPredefinedSchemeCount = 5;

// Writes the values of the predefined "Office 11 style" scheme into an existing scheme (its
// name included). Several values depend on whether visual themes are active; the one-argument
// form asks the running system (IsThemeActive). A missing scheme is an assertion failure.
void InitOffice11Scheme(TAppearanceScheme* scheme);
void InitOffice11Scheme(TAppearanceScheme* scheme, bool themed);
