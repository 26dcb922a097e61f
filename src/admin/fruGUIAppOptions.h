#pragma once
// The application options frame of the GUI programs: the category tree of the "&Application"
// sheet with the two pages every such program offers, preferences and confirmations; a program's
// own frame derives from it and adds its pages after these (AddPages). The page classes come from
// two class slots so a descendant can replace either page. GUI thread only.

#include "frmOptions.h"

#include <functional>
#include <memory>

class TfrmOptionsPage;
class TPropertySuite;

class TfrmGUIAppOptions : public TfrmOptions {
  Q_OBJECT
 public:
  using TOptionsPageClass = std::function<TfrmOptionsPage*(QWidget* owner, int pageId, int helpContext)>;

  // Page ids and help contexts of the two standard pages.
  static constexpr int kPreferencesPageId = 1010;
  static constexpr int kPreferencesHelpContext = 1000;
  static constexpr int kConfirmationsPageId = 2010;
  static constexpr int kConfirmationsHelpContext = 2000;

  explicit TfrmGUIAppOptions(QWidget* owner);
  ~TfrmGUIAppOptions() override;

  virtual TOptionsPageClass GetPreferencesPageClass() const;
  virtual TOptionsPageClass GetConfirmationsPageClass() const;

  // The preferences and confirmations pages, then AddPages.
  void CreatePages() override;
  // A descendant's own pages; none here.
  virtual void AddPages() {}

  TPropertySuite* GetPropertySuite() const { return FPropertySuite.get(); }

 private:
  std::unique_ptr<TPropertySuite> FPropertySuite;
};
