/*
 * Gives option groups a common base whose default values are empty.
 */
#include "CommonClasses.h"

TSettingGroup::TSettingGroup(QObject* parent) : TPersistent(parent) {}

TSettingGroup::~TSettingGroup() = default;

void TSettingGroup::SetDefaults() {}
