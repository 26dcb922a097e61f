#pragma once
// What the views of a window show of metadata objects and how they draw them: system, new and
// dropped objects may be hidden; dropped, system, invalid, new and changed objects each have their
// colour and style.

#include "VGMisc.h"
#include "uColors.h"

class TMetaDatabase;

// The administration options that colour system and invalid objects.
struct TMetaColorOptions {
  bool UseSystemColor = false;
  TColor SystemColor;
  bool UseInvalidColor = false;
  TColor InvalidColor;
};
// Those of the current application settings; all off without settings.
TMetaColorOptions GetMetaColorOptions();

class TMetaEnvironmentInfo : public TVGEnvironmentInfo {
  VG_CLASS(TMetaEnvironmentInfo, TVGEnvironmentInfo)
 public:
  TMetaEnvironmentInfo();

  void Reset() override;
  bool IsObjectShown(TVGObject* object) override;
  TColor GetObjectFontColor(TVGObject* object) override;
  TFontStyles GetObjectFontStyle(TVGObject* object) override;

  bool ShowSystemObjects = true;
  bool ShowNewObjects = false;
  bool ShowDeletedObjects = true;
  bool MarkNewObjects = true;

 protected:
  // The options in force; the current application settings' unless a caller supplies others.
  virtual TMetaColorOptions GetColorOptions() { return GetMetaColorOptions(); }
  // Whether the database lets its system objects be shown when ShowSystemObjects is on. Databases
  // keep no such setting of their own yet, so the switch alone decides.
  virtual bool DatabaseShowsSystemObjects(TMetaDatabase*) { return true; }
};
