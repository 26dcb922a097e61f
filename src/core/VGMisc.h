#pragma once
// The environment info of object views: which objects a tree or list shows and the colour and
// style it draws each one with.

#include "VGObjects.h"
#include "uViewInfo.h"

class TVGEnvironmentInfo;

// (sender, object, colour, handled): setting handled makes the colour set here the object's.
using TGetFontColorEvent = TMethod<TVGEnvironmentInfo*, TVGObject*, TColor&, bool&>;

class TVGEnvironmentInfo : public TObject, public IVGViewInfo {
  VG_CLASS(TVGEnvironmentInfo, TObject)
 public:
  TVGEnvironmentInfo();

  // The four switches back to their defaults.
  virtual void Reset();
  virtual bool GetShowEmptyContainers() { return ShowEmptyContainers; }
  virtual TColor GetObjectFontColor(TVGObject* object);
  virtual TFontStyles GetObjectFontStyle(TVGObject* object);
  // Whether a view shows the object: visible, passing the name filter, selected, as the switches
  // ask; an object whose class hides it when empty is shown only with items in a child list.
  virtual bool IsObjectShown(TVGObject* object);

  TColor GetFontColor(TVGObject* object);
  TFontStyles GetFontStyle(TVGObject* object);
  // For a TVGObject that is not being destroyed: the font takes its colour and style.
  void ConfigureFont(TObject* object, TFontInfo* font) override;

  bool OnlySelected = false;
  bool HideFilteredOut = true;
  bool HideInvisible = true;
  bool ShowEmptyContainers = true;
  TGetFontColorEvent OnGetFontColor;
};
