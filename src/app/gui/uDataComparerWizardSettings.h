#pragma once
// The program settings the wizard reads and changes, reachable from units that include the database
// layers (whose token kinds clash with the storing classes' in one translation unit). Every call
// goes to the program's comparer settings, or to defaults the wizard keeps when the program has
// none (a tool, a test).
//
// Threads: the GUI thread.

#include "uDataComparerTypes.h"

#include <QString>
#include <QStringList>

#include <memory>

class TAutoMappingOptions;
class TCommonAppSettings;
class TDataComparerConfirmations;
class TDataComparisonOptions;

class TDataComparerWizardSettings {
 public:
  TDataComparerWizardSettings();
  ~TDataComparerWizardSettings();
  TDataComparerWizardSettings(const TDataComparerWizardSettings&) = delete;
  TDataComparerWizardSettings& operator=(const TDataComparerWizardSettings&) = delete;

  TAutoMappingOptions* GetAutoMappingOptions() const;
  TDataComparerConfirmations* GetConfirmations() const;
  TDataComparisonOptions* GetDataComparisonOptions() const;
  bool GetStoreComparisonResultOnDisk() const;
  // The comparer's row sets: different 4, source only 1, target only 2, identical 8.
  int GetOperationFlags() const;
  TBehaviourOnTransferError GetBehaviourOnTransferError() const;
  void SetBehaviourOnTransferError(TBehaviourOnTransferError value);
  bool GetConfirmOnTransferError() const;
  void SetConfirmOnTransferError(bool value);
  QStringList GetRecentProjects() const;
  void AddRecentProject(const QString& fileName);
  QString GetSourceServerName() const;
  void SetSourceServerName(const QString& value);
  QString GetProductTitleName() const;
  // The company news feed of the welcome page (an https address of the products' site) and its
  // cache file, "News/CompanyNews.xml" in the program's documents folder.
  QString GetNewsFeedAddress() const;
  QString GetNewsCacheFileName() const;
  // The language chosen for the next start: -1 the built-in one, else an index of the program's
  // language source.
  int GetActiveLanguage() const;
  void SetActiveLanguage(int index);

 private:
  std::unique_ptr<TCommonAppSettings> FOwn;
  class TDataComparerAppSettings* FSettings;
};
