#pragma once
// How views ask the model for the look of an object: the view-info interface and its null form.

#include "uColors.h"
#include "uObject.h"

class IVGViewInfo {
 public:
  virtual ~IVGViewInfo() = default;
  // Sets the colour and style with which a view draws the object; a null font is left alone.
  virtual void ConfigureFont(TObject* object, TFontInfo* font) = 0;
};

// The view info that changes nothing.
class TNullViewInfo : public TObject, public IVGViewInfo {
  VG_CLASS(TNullViewInfo, TObject)
 public:
  void ConfigureFont(TObject*, TFontInfo*) override {}
};

// The one shared null view info, made on the first request and kept to the end of the program.
IVGViewInfo* GetNullViewInfo();
