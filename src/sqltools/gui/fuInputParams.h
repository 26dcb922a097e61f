#pragma once
// The query parameter dialog: one parameter-editor frame per parameter that is not an output
// parameter, each bound to its parameter; OK writes every frame's value back, Cancel leaves the
// parameters untouched. A value typed for a parameter of a known type is converted to that type
// before it is kept (exact decimals stay text, so no digit is lost); a value that does not
// convert keeps the dialog open naming the parameter. GUI thread only.

#include "fuOKDialog.h"

#include <functional>
#include <vector>

class QScrollArea;
class TfrmParamControls;
class TParam;
class TParams;

// Makes one parameter-editor frame on the owner.
using TParamControlsFrameClass = std::function<TfrmParamControls*(QWidget* owner)>;

class TfmInputParams : public TfmOKDialog {
  Q_OBJECT
 public:
  // The frame class is required (assertion failure otherwise).
  TfmInputParams(QWidget* owner, TParamControlsFrameClass frameClass, TParams* params);
  ~TfmInputParams() override;

  // The frames in the order of the parameters they edit (made when the dialog is shown).
  const std::vector<TfrmParamControls*>& GetFrames() const { return FFrames; }
  // Makes the frames now (the dialog does it when shown; once).
  void CreateFrames();
  // The frames' values into their parameters; false (with the message shown) when a value does
  // not convert to its parameter's type.
  bool ApplyValues();

  QScrollArea* ScrollBox;

 protected:
  void DoCloseQuery(bool& canClose) override;
  void DoShow() override;

 private:
  TParamControlsFrameClass FFrameClass;
  TParams* FParams;
  std::vector<TfrmParamControls*> FFrames;
  bool FFramesMade = false;
};

// The typed value of a parameter typed as text: integers, floats, Booleans, dates and times are
// converted (EConvertError naming the parameter when the text is none), exact decimals and texts
// stay text; an empty text for a non-text type is NULL.
QVariant ParamValueFromText(const TParam* param, const QString& text);

// Registers the dialog with the form manager's parameter prompt.
void RegisterInputParamsWindow();
void UnregisterInputParamsWindow();
