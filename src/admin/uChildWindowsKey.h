#pragma once
// Where the child windows of the current application settings keep their placements: the windows
// key + "\\Children"; empty without settings. Apart from the settings header, whose storing
// declarations clash with the SQL tokenizer's in units that need both.

#include <QString>

QString GetChildWindowsPlacementKey();
