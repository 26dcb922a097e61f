#pragma once
// The settings of the graphical shell: fonts, window behaviour, the ribbon, grid appearance and
// filtering, confirmations, start-up preferences and the appearance schemes. Every group is a
// settings group whose published properties the storing framework writes under their property
// names (StoringClasses), so the property names are the stored keys.
//
// Other parts of the GUI read the options through the typed accessors of TGUIAppSettings; the
// option pages write them.

#include "CommonAppSettings.h"
#include "uAppearanceOptions.h"
#include "uColors.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

namespace WindowKinds {
Q_NAMESPACE
// The state child windows open in.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)
}  // namespace WindowKinds

using WindowKinds::TWindowState;
using enum WindowKinds::TWindowState;

// ---------------------------------------------------------------------------------------------------
// Option groups

// The program's font. Not stored: the group publishes nothing.
class TAppFonts : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TAppFonts, TSettingGroup)
 public:
  Q_INVOKABLE explicit TAppFonts(QObject* parent = nullptr);
  ~TAppFonts() override;

  const QFont& GetFont() const { return FFont; }
  void SetFont(const QFont& value) { FFont = value; }

  // "Tahoma" 8 pt.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 private:
  QFont FFont;
};

// Row numbers in the indicator column of data grids.
class TGUIGridRowNumbers : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TGUIGridRowNumbers, TSettingGroup)
  Q_PROPERTY(bool DisplayRowNumbers MEMBER DisplayRowNumbers)
  Q_PROPERTY(int MaxDigitCount MEMBER MaxDigitCount)
  Q_PROPERTY(bool DisplayLeadingZeros MEMBER DisplayLeadingZeros)
 public:
  Q_INVOKABLE explicit TGUIGridRowNumbers(QObject* parent = nullptr);
  ~TGUIGridRowNumbers() override;

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool DisplayRowNumbers = false;
  int MaxDigitCount = 0;
  bool DisplayLeadingZeros = false;
};

// Grid appearance, value formats and filtering. Colours are stored as their TColor values.
class TAppGrids : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TAppGrids, TSettingGroup)
  Q_PROPERTY(uint GridColor READ GetGridColorValue WRITE SetGridColorValue)
  Q_PROPERTY(uint RowColor READ GetRowColorValue WRITE SetRowColorValue)
  Q_PROPERTY(uint StripesColor READ GetStripesColorValue WRITE SetStripesColorValue)
  Q_PROPERTY(QString IntFormat MEMBER IntFormat)
  Q_PROPERTY(QString FloatFormat MEMBER FloatFormat)
  Q_PROPERTY(QString DateTimeFormat MEMBER DateTimeFormat)
  Q_PROPERTY(QString DateFormat MEMBER DateFormat)
  Q_PROPERTY(QString TimeFormat MEMBER TimeFormat)
  Q_PROPERTY(bool UseDefaultFormats MEMBER UseDefaultFormats)
  Q_PROPERTY(QString NullText MEMBER NullText)
  Q_PROPERTY(uint NullColor READ GetNullColorValue WRITE SetNullColorValue)
  Q_PROPERTY(bool AutoSearch MEMBER AutoSearch)
  Q_PROPERTY(bool AutofitColumns READ GetAutofitColumns WRITE SetAutofitColumns)
  Q_PROPERTY(int BestFitMaxWidth READ GetBestFitMaxWidth WRITE SetBestFitMaxWidth)
  Q_PROPERTY(bool ImmediateEditor MEMBER ImmediateEditor)
  Q_PROPERTY(bool MultiSelect MEMBER MultiSelect)
  Q_PROPERTY(bool StripedGrid MEMBER StripedGrid)
  Q_PROPERTY(bool SaveColumns READ GetSaveColumns WRITE SetSaveColumns)
  Q_PROPERTY(bool UseCtrlInc MEMBER UseCtrlInc)
  Q_PROPERTY(bool ShowGroupBox MEMBER ShowGroupBox)
  Q_PROPERTY(bool ShowFooter MEMBER ShowFooter)
  Q_PROPERTY(bool AlwaysShowColumnFilterButtons MEMBER AlwaysShowColumnFilterButtons)
  Q_PROPERTY(bool ShowCellHints MEMBER ShowCellHints)
  Q_PROPERTY(bool FilterRowVisible MEMBER FilterRowVisible)
  Q_PROPERTY(bool FilterRowApplyImmediate MEMBER FilterRowApplyImmediate)
  Q_PROPERTY(bool FilterBoxTopPosition MEMBER FilterBoxTopPosition)
  Q_PROPERTY(bool FilterColumnPopupApplyImmediate MEMBER FilterColumnPopupApplyImmediate)
  Q_PROPERTY(bool FilterRelativeDateTimeEnabled MEMBER FilterRelativeDateTimeEnabled)
  Q_PROPERTY(bool FilterRelativeDateTimeIgnoreTimePart MEMBER FilterRelativeDateTimeIgnoreTimePart)
  Q_PROPERTY(bool FilterCaseInsensitive MEMBER FilterCaseInsensitive)
  Q_PROPERTY(TGUIGridRowNumbers* RowNumbers READ GetRowNumbers WRITE SetRowNumbers)
 public:
  Q_INVOKABLE explicit TAppGrids(QObject* parent = nullptr);
  ~TAppGrids() override;

  uint GetGridColorValue() const { return GridColor.Value(); }
  void SetGridColorValue(uint value) { GridColor = TColor::FromValue(value); }
  uint GetRowColorValue() const { return RowColor.Value(); }
  void SetRowColorValue(uint value) { RowColor = TColor::FromValue(value); }
  uint GetStripesColorValue() const { return StripesColor.Value(); }
  void SetStripesColorValue(uint value) { StripesColor = TColor::FromValue(value); }
  uint GetNullColorValue() const { return NullColor.Value(); }
  void SetNullColorValue(uint value) { NullColor = TColor::FromValue(value); }

  // AutofitColumns and SaveColumns exclude each other: switching one on switches the other off;
  // switching one off leaves the other alone.
  bool GetAutofitColumns() const { return FAutofitColumns; }
  void SetAutofitColumns(bool value);
  bool GetSaveColumns() const { return FSaveColumns; }
  void SetSaveColumns(bool value);
  // A width of 0 or less becomes 500.
  int GetBestFitMaxWidth() const { return FBestFitMaxWidth; }
  void SetBestFitMaxWidth(int value);
  TGUIGridRowNumbers* GetRowNumbers() const { return FRowNumbers.get(); }
  // Copies the given group.
  void SetRowNumbers(TGUIGridRowNumbers* value);

  // FilterRelativeDateTimeIgnoreTimePart keeps its value.
  void SetDefaults() override;
  // Every property but UseDefaultFormats and FilterRelativeDateTimeIgnoreTimePart.
  void Assign(const TPersistent* source) override;

  TColor GridColor = clWindow;
  TColor RowColor = clHighlight;
  TColor StripesColor = clWindow;
  QString IntFormat;
  QString FloatFormat;
  QString DateTimeFormat;
  QString DateFormat;
  QString TimeFormat;
  bool UseDefaultFormats = false;
  QString NullText;
  TColor NullColor = clNavy;
  bool AutoSearch = false;
  bool ImmediateEditor = false;
  bool MultiSelect = false;
  bool StripedGrid = false;
  bool UseCtrlInc = false;
  bool ShowGroupBox = false;
  bool ShowFooter = false;
  bool AlwaysShowColumnFilterButtons = false;
  bool ShowCellHints = false;
  bool FilterRowVisible = false;
  bool FilterRowApplyImmediate = false;
  bool FilterBoxTopPosition = false;
  bool FilterColumnPopupApplyImmediate = false;
  bool FilterRelativeDateTimeEnabled = false;
  bool FilterRelativeDateTimeIgnoreTimePart = false;
  bool FilterCaseInsensitive = false;

 private:
  bool FAutofitColumns = false;
  bool FSaveColumns = false;
  int FBestFitMaxWidth = 500;
  std::unique_ptr<TGUIGridRowNumbers> FRowNumbers;
};

// The questions asked before something is dropped, closed or copied.
class TAppConfirmations : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TAppConfirmations, TSettingGroup)
  Q_PROPERTY(bool DropObject MEMBER DropObject)
  Q_PROPERTY(bool ExitWizard MEMBER ExitWizard)
  Q_PROPERTY(bool ExitEditor MEMBER ExitEditor)
  Q_PROPERTY(bool ExitApp MEMBER ExitApp)
  Q_PROPERTY(bool CopingGeneratedCodeToClipboard MEMBER CopingGeneratedCodeToClipboard)
 public:
  Q_INVOKABLE explicit TAppConfirmations(QObject* parent = nullptr);
  ~TAppConfirmations() override;

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool DropObject = false;
  bool ExitWizard = false;
  bool ExitEditor = false;
  bool ExitApp = false;
  bool CopingGeneratedCodeToClipboard = false;
};

// Start-up preferences.
class TGUIAppPreferences : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TGUIAppPreferences, TSettingGroup)
  Q_PROPERTY(bool SaveDesktop MEMBER SaveDesktop)
  Q_PROPERTY(bool DisplaySplash MEMBER DisplaySplash)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
 public:
  Q_INVOKABLE explicit TGUIAppPreferences(QObject* parent = nullptr);
  ~TGUIAppPreferences() override;

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool SaveDesktop = false;
  bool DisplaySplash = false;
  bool MultipleInstances = false;
};

// The application properties of the graphical shell. The owned groups are made on first use
// from the class slots below, so a descendant's choice holds from the start; each setter copies
// the given group into the owned one.
class TGUIAppProperties : public TCommonAppProperties {
  Q_OBJECT
  VG_CLASS(TGUIAppProperties, TCommonAppProperties)
  Q_PROPERTY(TAppFonts* Fonts READ GetFonts WRITE SetFonts)
  Q_PROPERTY(WindowKinds::TWindowState ChildrenState MEMBER ChildrenState)
  Q_PROPERTY(bool UseMDIInterface MEMBER UseMDIInterface)
  Q_PROPERTY(bool UseRibbon MEMBER UseRibbon)
  Q_PROPERTY(QString RibbonColorScheme MEMBER RibbonColorScheme)
  Q_PROPERTY(int TipIndex MEMBER TipIndex)
  Q_PROPERTY(TAppGrids* Grids READ GetGrids WRITE SetGrids)
  Q_PROPERTY(TAppConfirmations* Confirmations READ GetConfirmations WRITE SetConfirmations)
  Q_PROPERTY(TGUIAppPreferences* Preferences READ GetPreferences WRITE SetPreferences)
  Q_PROPERTY(bool ShowCompanyNews MEMBER ShowCompanyNews)
 public:
  Q_INVOKABLE explicit TGUIAppProperties(QObject* parent = nullptr);
  ~TGUIAppProperties() override;

  TAppFonts* GetFonts() const;
  void SetFonts(TAppFonts* value);
  TAppGrids* GetGrids() const;
  void SetGrids(TAppGrids* value);
  TAppConfirmations* GetConfirmations() const;
  void SetConfirmations(TAppConfirmations* value);
  TGUIAppPreferences* GetPreferences() const;
  void SetPreferences(TGUIAppPreferences* value);

  // RibbonColorScheme keeps its value.
  void SetDefaults() override;
  // The inherited properties, Fonts, TipIndex, UseMDIInterface, ChildrenState, Grids,
  // Confirmations, Preferences and ShowCompanyNews; not UseRibbon nor RibbonColorScheme.
  void Assign(const TPersistent* source) override;

  TWindowState ChildrenState = wsNormal;
  bool UseMDIInterface = false;
  bool UseRibbon = false;
  QString RibbonColorScheme;
  int TipIndex = 0;
  bool ShowCompanyNews = false;

 protected:
  virtual const QMetaObject* GetFontsClass() const;
  virtual const QMetaObject* GetGridsClass() const;
  virtual const QMetaObject* GetConfirmationsClass() const;
  virtual std::unique_ptr<TGUIAppPreferences> CreatePreferences() const;

 private:
  mutable std::unique_ptr<TAppFonts> FFonts;
  mutable std::unique_ptr<TAppGrids> FGrids;
  mutable std::unique_ptr<TAppConfirmations> FConfirmations;
  mutable std::unique_ptr<TGUIAppPreferences> FPreferences;
};

// The root options of the graphical shell: the appearance next to the application properties
// (which descendants publish under a name of their own).
class TGUIOptions : public TCommonOptions {
  Q_OBJECT
  VG_CLASS(TGUIOptions, TCommonOptions)
  Q_PROPERTY(TAppearanceOptions* Appearance READ GetAppearance WRITE SetAppearance)
 public:
  Q_INVOKABLE explicit TGUIOptions(QObject* parent = nullptr);
  ~TGUIOptions() override;

  TGUIAppProperties* GetProperties() const;
  TAppearanceOptions* GetAppearance() const { return FAppearance.get(); }
  // Copies the given options.
  void SetAppearance(TAppearanceOptions* value);

  // The inherited defaults and the appearance defaults (the predefined schemes).
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 protected:
  const QMetaObject* GetPropertiesClass() const override;

 private:
  std::unique_ptr<TAppearanceOptions> FAppearance;
};

// ---------------------------------------------------------------------------------------------------
// The settings

// The settings of a GUI program. Descendants name the product and part (and publish the
// properties group).
class TGUIAppSettings : public TCommonAppSettings {
  Q_OBJECT
  VG_CLASS(TGUIAppSettings, TCommonAppSettings)
 public:
  explicit TGUIAppSettings(QObject* parent = nullptr);
  ~TGUIAppSettings() override;

  const QMetaObject* GetOptionsClass() const override;
  TGUIOptions* GetGUIOptions();
  TGUIAppProperties* GetGUIProperties();
  TAppearanceOptions* GetAppearance();

  // Empties the scheme list, reads the stored settings, puts the predefined schemes in front,
  // replaces an active index that is not below the number of schemes by the default one,
  // applies the active scheme through the scheme handler (when one is installed) and sets the
  // application's display name from the product title. Answers the inherited result.
  bool Load() override;
  // Stores only the user's schemes: the predefined ones are taken out for the inherited save
  // and put back afterwards, also when the save raises.
  bool Save() override;
  // 130, 140, 50070, 50075 and 50077 have topics of their own; any other context gives
  // "00_00_00_welcome".
  QString GetHelpTopic(int topicId) const override;
  // The settings key path followed by "\Windows" / "\Tools".
  void GetWindowsKey(QString& key) const;
  void GetToolsKey(QString& key) const;

  // Appearance schemes.
  TAppearanceSchemes* GetSchemes();
  int GetActiveSchemeIndex();
  void SetActiveScheme(int index);
  // Null when the index is negative or not below the number of schemes.
  TAppearanceScheme* GetActiveScheme();

  // Grids.
  TAppGrids* GetGrids() { return GetGUIProperties()->GetGrids(); }
  TColor GetGridColor() { return GetGrids()->GridColor; }
  TColor GetRowColor() { return GetGrids()->RowColor; }
  TColor GetStripesColor() { return GetGrids()->StripesColor; }
  QString GetIntFormat() { return GetGrids()->IntFormat; }
  QString GetFloatFormat() { return GetGrids()->FloatFormat; }
  QString GetDateTimeFormat() { return GetGrids()->DateTimeFormat; }
  QString GetDateFormat() { return GetGrids()->DateFormat; }
  QString GetTimeFormat() { return GetGrids()->TimeFormat; }
  bool GetUseDefaultFormats() { return GetGrids()->UseDefaultFormats; }
  QString GetNullText() { return GetGrids()->NullText; }
  TColor GetNullColor() { return GetGrids()->NullColor; }
  bool GetAutoSearch() { return GetGrids()->AutoSearch; }
  bool GetAutofitColumns() { return GetGrids()->GetAutofitColumns(); }
  int GetBestFitMaxWidth() { return GetGrids()->GetBestFitMaxWidth(); }
  bool GetImmediateEditor() { return GetGrids()->ImmediateEditor; }
  bool GetMultiSelect() { return GetGrids()->MultiSelect; }
  bool GetStripedGrid() { return GetGrids()->StripedGrid; }
  bool GetSaveColumns() { return GetGrids()->GetSaveColumns(); }
  bool GetUseCtrlInc() { return GetGrids()->UseCtrlInc; }
  bool GetShowGroupBox() { return GetGrids()->ShowGroupBox; }
  bool GetShowFooter() { return GetGrids()->ShowFooter; }
  bool GetAlwaysShowColumnFilterButtons() { return GetGrids()->AlwaysShowColumnFilterButtons; }
  bool GetShowCellHints() { return GetGrids()->ShowCellHints; }
  bool GetFilterRowVisible() { return GetGrids()->FilterRowVisible; }
  bool GetFilterRowApplyImmediate() { return GetGrids()->FilterRowApplyImmediate; }
  bool GetFilterBoxTopPosition() { return GetGrids()->FilterBoxTopPosition; }
  bool GetFilterColumnPopupApplyImmediate() { return GetGrids()->FilterColumnPopupApplyImmediate; }
  bool GetFilterRelativeDateTimeEnabled() { return GetGrids()->FilterRelativeDateTimeEnabled; }
  bool GetFilterRelativeDateTimeIgnoreTimePart() { return GetGrids()->FilterRelativeDateTimeIgnoreTimePart; }
  bool GetFilterCaseInsensitive() { return GetGrids()->FilterCaseInsensitive; }
  TGUIGridRowNumbers* GetRowNumbers() { return GetGrids()->GetRowNumbers(); }

  // Confirmations.
  TAppConfirmations* GetConfirmations() { return GetGUIProperties()->GetConfirmations(); }
  bool GetDropObject() { return GetConfirmations()->DropObject; }
  bool GetExitWizard() { return GetConfirmations()->ExitWizard; }
  void SetExitWizard(bool value) { GetConfirmations()->ExitWizard = value; }
  bool GetExitEditor() { return GetConfirmations()->ExitEditor; }
  bool GetExitApp() { return GetConfirmations()->ExitApp; }
  void SetExitApp(bool value) { GetConfirmations()->ExitApp = value; }
  bool GetCopingGeneratedCodeToClipboard() { return GetConfirmations()->CopingGeneratedCodeToClipboard; }
  void SetCopingGeneratedCodeToClipboard(bool value) {
    GetConfirmations()->CopingGeneratedCodeToClipboard = value;
  }

  // Preferences.
  TGUIAppPreferences* GetPreferences() { return GetGUIProperties()->GetPreferences(); }
  bool GetSaveDesktop() { return GetPreferences()->SaveDesktop; }
  void SetSaveDesktop(bool value) { GetPreferences()->SaveDesktop = value; }
  bool GetDisplaySplash() { return GetPreferences()->DisplaySplash; }
  void SetDisplaySplash(bool value) { GetPreferences()->DisplaySplash = value; }
  bool GetMultipleInstances() { return GetPreferences()->MultipleInstances; }
  void SetMultipleInstances(bool value) { GetPreferences()->MultipleInstances = value; }

  // Windows and news.
  TWindowState GetChildrenState() { return GetGUIProperties()->ChildrenState; }
  void SetChildrenState(TWindowState value) { GetGUIProperties()->ChildrenState = value; }
  bool GetUseMDIInterface() { return GetGUIProperties()->UseMDIInterface; }
  void SetUseMDIInterface(bool value) { GetGUIProperties()->UseMDIInterface = value; }
  bool GetUseRibbon() { return GetGUIProperties()->UseRibbon; }
  void SetUseRibbon(bool value) { GetGUIProperties()->UseRibbon = value; }
  QString GetRibbonColorScheme() { return GetGUIProperties()->RibbonColorScheme; }
  void SetRibbonColorScheme(const QString& value) { GetGUIProperties()->RibbonColorScheme = value; }
  bool GetShowCompanyNews() { return GetGUIProperties()->ShowCompanyNews; }
  void SetShowCompanyNews(bool value) { GetGUIProperties()->ShowCompanyNews = value; }
};

// The program's settings as GUI settings; null when there are none or they are no GUI settings.
TGUIAppSettings* GetGUIAppSettings();

// What applies the active scheme after the settings are loaded: the GUI common data module
// installs its own at creation and removes it (an empty handler) when it goes.
using TAppearanceSchemeHandler = std::function<void(const TAppearanceScheme* scheme)>;
void SetAppearanceSchemeHandler(TAppearanceSchemeHandler handler);
