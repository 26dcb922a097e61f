/*
 * Answers two questions of an object view: whether an object is shown, and in which colour and
 * style it is drawn. GetFontColor and GetFontStyle deal with null and then ask the virtual
 * GetObjectFontColor and GetObjectFontStyle, which read the display properties and need an object.
 * ConfigureFont joins both results in one font.
 */
#include "VGMisc.h"

#include <algorithm>

TVGEnvironmentInfo::TVGEnvironmentInfo() {
  Reset();
}

void TVGEnvironmentInfo::Reset() {
  OnlySelected = false;
  HideFilteredOut = true;
  HideInvisible = true;
  ShowEmptyContainers = true;
}

TColor TVGEnvironmentInfo::GetObjectFontColor(TVGObject* object) {
  TVGDisplayProperties* properties = object->GetDisplayProperties();
  return properties ? properties->GetFontColor() : clWindowText;
}

TFontStyles TVGEnvironmentInfo::GetObjectFontStyle(TVGObject* object) {
  TVGDisplayProperties* properties = object->GetDisplayProperties();
  return properties ? properties->GetFontStyle() : TFontStyles();
}

bool TVGEnvironmentInfo::IsObjectShown(TVGObject* object) {
  if (!object) return false;
  if (HideInvisible && !object->IsVisible()) return false;
  if (HideFilteredOut && !object->GetPassesNameFilter()) return false;
  if (OnlySelected && !object->GetSelected()) return false;
  TVGDisplayProperties* properties = object->GetDisplayProperties();
  // With empty containers switched off, an object needs ShowWhenEmpty from its class or at least
  // one item in a child list; an object without child lists is then hidden.
  if ((properties && properties->ShowWhenEmpty()) || GetShowEmptyContainers()) return true;
  const auto& lists = object->GetChildLists();
  return std::any_of(lists.begin(), lists.end(), [](TVGObjectList* list) { return list->GetCount() > 0; });
}

TColor TVGEnvironmentInfo::GetFontColor(TVGObject* object) {
  if (!object) return clWindowText;
  if (OnGetFontColor) {
    TColor color = clWindowText;
    bool handled = false;
    OnGetFontColor(this, object, color, handled);
    // A colour set without handled is dropped in favour of the object's own.
    if (handled) return color;
  }
  return GetObjectFontColor(object);
}

TFontStyles TVGEnvironmentInfo::GetFontStyle(TVGObject* object) {
  return object ? GetObjectFontStyle(object) : TFontStyles();
}

void TVGEnvironmentInfo::ConfigureFont(TObject* object, TFontInfo* font) {
  auto* vgObject = dynamic_cast<TVGObject*>(object);
  if (!vgObject || vgObject->IsDestroying() || !font) return;
  font->Color = GetFontColor(vgObject);
  font->Style = GetFontStyle(vgObject);
}
