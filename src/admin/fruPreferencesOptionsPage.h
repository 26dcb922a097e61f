#pragma once
// The preferences page of the application options: window style, toolbar style and ribbon colour
// scheme, splash screen, saved desktop, multiple instances and the welcome page's news. It edits
// the GUI application properties of the current settings (GUIOptions.h) when the dialog loads and
// saves; GUI thread only.
//
// The toolbar group shows only when the form manager offers the ribbon; its values are stored
// either way.

#include "fruOptionsPage.h"
#include "uColors.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TColorComboBox;

// The ribbon colour scheme of a name (the first entry equal ignoring case; Blue for none) and the
// name of a colour (the first entry with it; "Blue" for none).
TColor ColorSchemeToColor(const QString& name);
QString ColorToColorScheme(TColor color);

class TfrmPreferencesOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmPreferencesOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmPreferencesOptionsPage() override;

  void ReadOptions() override;
  void WriteOptions() override;

  // "Color scheme" is enabled only while "Ribbon" is checked.
  void ToolBarStyleClick();

  QGroupBox* gbUserInterface;
  QRadioButton* rbMDIStyle;
  QRadioButton* rbTabbedStyle;
  QGroupBox* gbToolBarStyle;
  QRadioButton* rbRibbonToolBarStyle;
  QRadioButton* rbClassicToolBarStyle;
  QLabel* laColorScheme;
  TColorComboBox* cbColorScheme;
  QWidget* pnlCheckboxes;
  QCheckBox* chDisableMultiInsts;
  QCheckBox* chSplash;
  QCheckBox* chSaveDesktop;
  QCheckBox* chShowCompanyNews;
};
