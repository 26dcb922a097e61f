#pragma once
// The image lists the export and import frames share: "FileTypes" (the pictures of the file
// formats, by export format code) and "MenuImages" (the pictures of their buttons and menus). One
// instance, made on first use once the GUI application runs, and freed with the image module.
#include "dmImages.h"

class TdmCoreImages {
 public:
  TdmCoreImages();
  TImageList FileTypes;
  TImageList MenuImages;
};

TdmCoreImages* GetCoreImages();
