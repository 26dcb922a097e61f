#pragma once
// Descriptions of the bands (column groups) of a data grid: the GUI controllers describe their
// bands with them and the grid frame turns each into a band of its view.

#include "uCoreObjectList.h"

#include <QString>

class TBandInfo : public TCoreObject {
  VG_CLASS(TBandInfo, TCoreObject)
 public:
  TBandInfo(const QString& caption, bool fixedLeft, bool visible)
      : FCaption(caption), FFixedLeft(fixedLeft), FVisible(visible) {}

  const QString& GetCaption() const { return FCaption; }
  void SetCaption(const QString& caption) { FCaption = caption; }
  // Kept at the left edge while the grid scrolls sideways.
  bool GetFixedLeft() const { return FFixedLeft; }
  void SetFixedLeft(bool value) { FFixedLeft = value; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }

 private:
  QString FCaption;
  bool FFixedLeft;
  bool FVisible;
};

class TBandInfoList : public TObject {
  VG_CLASS(TBandInfoList, TObject)
 public:
  TBandInfoList() : FItems(true) {}

  // A new description, owned by the list and appended to it.
  TBandInfo* Add(const QString& caption, bool fixedLeft, bool visible) {
    auto* band = new TBandInfo(caption, fixedLeft, visible);
    FItems.Add(band);
    return band;
  }
  int GetCount() const { return FItems.Count(); }
  // Raises EListError for an index out of range.
  TBandInfo* GetItem(int index) { return static_cast<TBandInfo*>(FItems.GetItem(index)); }
  int IndexOf(const TBandInfo* band) const { return FItems.IndexOf(band); }

 private:
  TCoreObjectList FItems;
};
