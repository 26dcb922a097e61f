#pragma once
// The commands of the administration layer that act on metadata objects: their options type (the
// server modules derive the options of their table and index commands from it) and their registry.

#include "VGCommands.h"

class TMetaObject;

// Options of a command that acts on one metadata object.
class TMetaObjectCommandOptions : public TVGCommandOptions {
  VG_OBJECT(TMetaObjectCommandOptions, TVGCommandOptions)
 public:
  using TVGCommandOptions::TVGCommandOptions;
};

// The registry of the metadata commands.
class TMetaCommandRegistry : public TVGCommandRegistry {
  VG_CLASS(TMetaCommandRegistry, TVGCommandRegistry)
 public:
  using TVGCommandRegistry::TVGCommandRegistry;
};

// The command's target object as a metadata object; EInvalidCast when it is another kind of object,
// null when the command has none.
TMetaObject* GetCommandMetaObject(TVGObjectCommand* command);
