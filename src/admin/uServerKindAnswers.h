#pragma once
// What the settings ask of the current server kind (its class manager), kept apart from the
// database layer's headers: the settings' storing classes and the engine share enumerator names.

#include <QString>

struct TServerKindAnswers {
  // False while no class manager is current; the other fields are then empty or True.
  bool Present = false;
  QString DisplayName;
  QString ShortName;
  bool ProductNameFirstInTitle = false;
  bool IncludePermissionsSQL = true;
  bool IncludeOwnershipSQL = true;
  bool IncludeCommentSQL = true;
  // The sample statement of the server kind's SQL (the editor options' colour page shows it).
  QString SampleSQL;
};

TServerKindAnswers GetCurrentServerKindAnswers();
