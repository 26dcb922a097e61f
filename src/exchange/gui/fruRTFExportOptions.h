#pragma once
// The RTF writer's styles (formats Word 97-2003 and RTF): the one-style editor with its sample,
// and the options frame with the four base styles, the strip styles, the page orientation and
// "Reset Item" / "Reset All". The options frame edits a private copy that LoadFrom fills and
// SaveTo hands back, so a cancelled dialog changes nothing. GUI thread only.
#include "fruBase.h"
#include "uExport4Engine.h"

class QPushButton;
class QRadioButton;
class QTabWidget;
class TImageList;
class TfrmExportStripStyles;
class TfrmRTFFontProperties;
class TfrmTreeListObject;

// Draws "Sample" in the style: the background when allowed, the font, colour and alignment.
void DrawRTFStyleSample(QPainter& painter, const QRect& rect, const TRTFStyle& style);

class TfrmRTFExportStyle : public TfrmBase {
  Q_OBJECT
 public:
  // The style is edited in place (not owned; may be null).
  TfrmRTFExportStyle(QWidget* owner, TRTFStyle* style);
  ~TfrmRTFExportStyle() override;
  // Shows the style; null leaves the editor empty and disabled.
  void SetStyle(TRTFStyle* style);
  TRTFStyle* GetStyle() const { return FStyle; }
  TfrmRTFFontProperties* GetFontFrame() const { return FFont; }
  QWidget* GetSample() const { return pbSample; }

 private:
  void FontChanged();

  TRTFStyle* FStyle = nullptr;
  TfrmRTFFontProperties* FFont;
  QWidget* pbSample;
};

class TfrmRTFExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmRTFExportOptions(QWidget* owner, int itemImageIndex, const TImageList* images);
  ~TfrmRTFExportOptions() override;

  void LoadFrom(const TRTFWriterOptions& options);
  void SaveTo(TRTFWriterOptions* options) const;

  // The style being edited: the focused base style, or on "Strip styles" the focused strip style,
  // else the first one, else none.
  TRTFStyle* CurrentStyle() const;
  void ResetItem();
  // Asks first; on "Base styles" resets the four base styles, on "Strip styles" every strip style.
  void ResetAll();
  // The strip list's file buttons.
  void LoadStyleClick();
  void SaveStyleClick();
  // Appends the file's strip styles; answers the keys that took their defaults.
  QStringList LoadStyleFile(const QString& fileName);
  void SaveStyleFile(const QString& fileName) const;

  const TRTFWriterOptions& GetOptions() const { return FOptions; }
  QTabWidget* GetPages() const { return pcStyles; }
  TfrmTreeListObject* GetBaseList() const { return FBaseList; }
  TfrmExportStripStyles* GetStripFrame() const { return FStrips; }
  TfrmRTFExportStyle* GetEditor() const { return FEditor; }

 private:
  void ShowCurrentStyle();

  TRTFWriterOptions FOptions;
  QTabWidget* pcStyles;
  TfrmTreeListObject* FBaseList;
  QRadioButton* rbPortrait;
  QRadioButton* rbLandscape;
  TfrmExportStripStyles* FStrips;
  TfrmRTFExportStyle* FEditor;
};
