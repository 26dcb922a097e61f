#pragma once
// The GUI controller of a list of name = value pairs (uNameValuePair.h): two editable text
// columns, "fn_Name" and "fn_Value", 255 characters each, under the captions given ("Name" and
// "Value" when a caption is empty). A row posted in the grid goes into its pair at once.
//
//   auto controller = CreateGuiController<TNameValuePairController>(&pairs, localizer, "Option", "Value");
//
// Contract: as TCoreGuiController; every object of the collection is a TNameValuePair (another
// object is an assertion failure). GUI thread only.

#include "uCoreGUIController.h"

class TNameValuePairController : public TCoreGuiController {
  VG_CLASS(TNameValuePairController, TCoreGuiController)
 public:
  TNameValuePairController(IObjectCollection* collection, ILocalizerPtr localizer, const QString& nameCaption,
                           const QString& valueCaption);

  TField* GetNameField() const { return FNameField; }
  TField* GetValueField() const { return FValueField; }
  QString GetNameCaption() const;
  QString GetValueCaption() const;

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  QString FNameCaption;
  QString FValueCaption;
  TField* FNameField = nullptr;
  TField* FValueField = nullptr;
};
