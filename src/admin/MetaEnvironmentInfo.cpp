/*
 * Decides for a window's views whether a metadata object is shown and in which colour and font
 * style. Each answer runs a fixed chain of checks where the first match wins, and the base class
 * answers when none applies. Hiding and drawing are separate: the Show switches are read only for
 * visibility, while MarkNewObjects affects only drawing.
 */
#include "MetaEnvironmentInfo.h"

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaObject.h"

namespace {

// The object as a metadata object drawn with metadata display properties; null for anything else,
// which keeps the plain answers.
TMetaObject* AsMetaObject(TVGObject* object, TMetaObjectDisplayProperties*& properties) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  properties = meta ? dynamic_cast<TMetaObjectDisplayProperties*>(meta->GetDisplayProperties()) : nullptr;
  return properties ? meta : nullptr;
}

// The kind's own colour, or the option's where the kind has none.
TColor KindOrOption(TColor kind, TColor option) {
  return kind == clNone ? option : kind;
}

}  // namespace

TMetaEnvironmentInfo::TMetaEnvironmentInfo() {
  // During construction this call reaches this class's own Reset, not an override in a derived
  // class.
  Reset();
}

void TMetaEnvironmentInfo::Reset() {
  TVGEnvironmentInfo::Reset();
  ShowSystemObjects = true;
  ShowNewObjects = false;
  ShowDeletedObjects = true;
  MarkNewObjects = true;
}

// A refusal is final: a system object its properties always show is still hidden when it is new
// and ShowNewObjects is off.
bool TMetaEnvironmentInfo::IsObjectShown(TVGObject* object) {
  if (!TVGEnvironmentInfo::IsObjectShown(object)) return false;
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return true;
  if (meta->IsSystem()) {
    auto* properties = dynamic_cast<TMetaObjectDisplayProperties*>(meta->GetDisplayProperties());
    const bool always = properties && properties->AlwaysShowSystemObjects();
    if (!always && !(ShowSystemObjects && DatabaseShowsSystemObjects(meta->GetDatabase()))) return false;
  }
  if (meta->IsNew() && !ShowNewObjects) return false;
  if (meta->IsDeleted() && !ShowDeletedObjects) return false;
  return true;
}

// Order is priority: dropped, system, invalid, new, changed. A dropped system object gets the
// dropped colour, and a new object with changes of its own gets the new colour while
// MarkNewObjects is on.
TColor TMetaEnvironmentInfo::GetObjectFontColor(TVGObject* object) {
  TMetaObjectDisplayProperties* properties = nullptr;
  TMetaObject* meta = AsMetaObject(object, properties);
  if (!meta) return TVGEnvironmentInfo::GetObjectFontColor(object);
  if (meta->IsDeleted()) return properties->GetDroppedColor();
  const TMetaColorOptions options = GetColorOptions();
  if (meta->IsSystem() && options.UseSystemColor)
    return KindOrOption(properties->GetSystemColor(), options.SystemColor);
  if (!meta->IsValid() && options.UseInvalidColor)
    return KindOrOption(properties->GetInvalidColor(), options.InvalidColor);
  // Objects whose server keeps a status show when the server holds them invalid, option or not.
  if (dynamic_cast<TMetaObjectProperties*>(meta->GetServerProperties()) && !meta->IsValid())
    return properties->GetInvalidColor();
  if (MarkNewObjects && meta->IsNew()) return properties->GetNewObjectColor();
  if (meta->HasOwnChanges()) return properties->GetModifiedColor();
  return TVGEnvironmentInfo::GetObjectFontColor(object);
}

TFontStyles TMetaEnvironmentInfo::GetObjectFontStyle(TVGObject* object) {
  TMetaObjectDisplayProperties* properties = nullptr;
  TMetaObject* meta = AsMetaObject(object, properties);
  if (!meta) return TVGEnvironmentInfo::GetObjectFontStyle(object);
  if (meta->IsDeleted()) return properties->GetDroppedFontStyle();
  // With MarkNewObjects off, a new object keeps the base style even when it has changes of its
  // own.
  if (meta->HasOwnChanges() && (MarkNewObjects || !meta->IsNew())) return properties->GetModifiedFontStyle();
  return TVGEnvironmentInfo::GetObjectFontStyle(object);
}
