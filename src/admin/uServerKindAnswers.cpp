/*
 * Collects what the settings need to know about the current server kind into a plain struct, by
 * asking the class manager's class-level methods.
 */
#include "uServerKindAnswers.h"

#include "DBACoreClassManager.h"

TServerKindAnswers GetCurrentServerKindAnswers() {
  TServerKindAnswers answers;
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return answers;
  const TDBACoreClassManagerMeta* methods = manager->ClassMethods();
  // Set only past the null check, so a caller can tell real answers from the defaults.
  answers.Present = true;
  methods->GetServerDisplayName(answers.DisplayName);
  methods->GetServerShortName(answers.ShortName);
  answers.ProductNameFirstInTitle = methods->IsProductNameFirstInTitle();
  answers.IncludePermissionsSQL = methods->DefaultIncludePermissionsSQL();
  answers.IncludeOwnershipSQL = methods->DefaultIncludeOwnershipSQL();
  answers.IncludeCommentSQL = methods->DefaultIncludeCommentSQL();
  methods->GetSampleSQL(answers.SampleSQL);
  return answers;
}
