#pragma once
// The connection page of a database profile: the connection options frame of the current server
// kind over the profile property frame reduced to its "Database alias" editor. While the alias is
// empty or still the one generated from the connection values, leaving the host or database box
// replaces it with the alias generated from the new values, made unique among the other
// databases; an alias the user typed is never overwritten. GUI thread only.
//
// A server module brings a page of its own (a subclass with further options under the alias) by
// registering a maker under the class name its object-properties factory answers
// (GetProfileConnectionPageClassName); CreateProfileConnectionOptionsPage makes the current server
// kind's page.

#include "fruConnectionOptions.h"
#include "fruOptionsPage.h"

#include <functional>
#include <memory>

class TConnectionOptions;
class TControlProxy;
class TMetaDatabase;
class TfrmProfileProperties;

class TProfileConnectionOptionsPageHelper {
 public:
  virtual ~TProfileConnectionOptionsPageHelper() = default;
  // The current class manager's alias builder with its default pattern.
  virtual void BuildAlias(TConnectionOptions* options, const QString& templ, QString& alias);
  virtual TConnectionOptionsFrameHelperClass GetFrameHelperClass() { return {}; }
};
using TProfileConnectionOptionsPageHelperClass = std::function<std::unique_ptr<TProfileConnectionOptionsPageHelper>()>;

class TfrmProfileConnectionOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database, int pageId, int helpContext,
                                   bool serverOptions);
  ~TfrmProfileConnectionOptionsPage() override;

  virtual bool IsValid();
  // The purpose the connection frame was made for (0 on the framework's page); server frames show
  // or hide panels of their own by it.
  int GetFrameUsage() const { return FUsage; }
  virtual void SetControlsEnabled(bool value);
  virtual void LoadFromOptions(TConnectionOptions* options);
  virtual void SaveToOptions(TConnectionOptions* options);
  void LoadOptions() override;
  void SaveOptions() override;

  void SetHelperClass(TProfileConnectionOptionsPageHelperClass helperClass);
  // The alias the current connection values give.
  QString GeneratedAlias();
  bool IsFollowingConnection() const { return FFollow; }

  void cbHostEnter(QObject* sender);
  void cbHostExit(QObject* sender);

  TfrmConnectionOptions* GetConnectionFrame() const { return FConnectionFrame; }
  TfrmProfileProperties* GetProfileFrame() const { return FProfileFrame; }

  QWidget* pnlProfileAlias;
  TControlProxy* prxProfileAlias;

 protected:
  // A server page: the connection frame is made for the purpose given.
  TfrmProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database, int pageId, int helpContext,
                                   bool serverOptions, int usage);
  // The panel takes the room left under the alias (the page stretches it, not the empty space).
  void PlaceUnderAlias(QWidget* panel);

 private:
  TMetaDatabase* FDatabase;
  int FUsage;
  std::unique_ptr<TProfileConnectionOptionsPageHelper> FHelper;
  TfrmConnectionOptions* FConnectionFrame = nullptr;
  TfrmProfileProperties* FProfileFrame = nullptr;
  bool FFollow = false;
};

// How a server module's page is made; registered under the class name its object-properties
// factory answers, or for its server kind (the class manager's server kind id, "sqlite") where the
// form manager's factory is not the kind's.
using TProfileConnectionOptionsPageMaker = TfrmProfileConnectionOptionsPage*(
    QWidget* owner, TMetaDatabase* database, int pageId, int helpContext, bool serverOptions);
void RegisterProfileConnectionOptionsPageClass(const QString& className,
                                               std::function<TProfileConnectionOptionsPageMaker> maker);
void RegisterProfileConnectionOptionsPageForKind(const QString& serverKindId,
                                                 std::function<TProfileConnectionOptionsPageMaker> maker);
// The current server kind's page (the form manager's, else the one registered for the kind, else
// the framework's), constructed and made ready.
TfrmProfileConnectionOptionsPage* CreateProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database,
                                                                     int pageId, int helpContext,
                                                                     bool serverOptions);
