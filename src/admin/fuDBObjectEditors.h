#pragma once
// The editor windows of the object kinds as the form manager opens them: the compile-object editor
// for every kind without an editor of its own, and the table, user, database and server editors.

#include "fuDBCompileObject.h"
#include "fuDBEditor.h"
#include "fuServerEditor.h"
#include "fuTableEditor.h"
#include "fuUserEditor.h"
