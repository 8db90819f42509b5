#pragma once
// Object templates described by content files: each file of a content folder becomes the
// template "<folder>/<file name>", built on demand from its description:
//   {"sprite": "<name>", "children": [{"name": "<object name>", "sprite": "<name>"}, ...]}
// The object carries a sprite renderer when "sprite" is given, and so does each child; sprites
// are named entries of the engine. Files are read when a template is instantiated.
#include <string>

namespace scenes {

// Registers one template per file of the folder (no trailing '/'); nothing for a missing folder.
void RegisterSpriteTemplates(const std::string& folder);

}  // namespace scenes
