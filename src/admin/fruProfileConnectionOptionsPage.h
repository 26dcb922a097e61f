#pragma once
// The connection page of a database profile: the connection options frame of the current server
// kind over the profile property frame reduced to its "Database alias" editor. While the alias is
// empty or still the one generated from the connection values, leaving the host or database box
// replaces it with the alias generated from the new values, made unique among the other
// databases; an alias the user typed is never overwritten. GUI thread only.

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
  virtual int GetFrameUsage() { return 0; }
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

 private:
  TMetaDatabase* FDatabase;
  std::unique_ptr<TProfileConnectionOptionsPageHelper> FHelper;
  TfrmConnectionOptions* FConnectionFrame = nullptr;
  TfrmProfileProperties* FProfileFrame = nullptr;
  bool FFollow = false;
};
