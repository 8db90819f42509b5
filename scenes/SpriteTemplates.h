#pragma once
// Object templates described by content files: each file of a content folder becomes the
// template "<folder>/<file name>", built on demand from its description:
//   {"sprite": "<image>", "ppu": 128, "layer": "BG", "order": 0, "scale": 1,
//    "children": [{"name": "<object name>", "sprite": "<image>", "order": 1, "active": false,
//                  "x": 0, "y": 0, "color": [r, g, b, a], "components": ["SpriteController"],
//                  "children": [...]}, ...]}
// An object carries a sprite renderer when "sprite" is given: the image "Sprites/<image>" of
// the content folder, whole, pivot at its centre, "ppu" pixels a unit (inherited by children,
// 100 unless set), on sorting layer "layer" (inherited, "Default" unless set) at "order".
// A missing or unreadable image leaves the renderer without a sprite, with one error line.
// Children nest to any depth and are made in file order. Named components ("CharacterInstance",
// "SpriteController") are added once the node's subtree exists, so their creation hooks run
// inside Prefab::Instantiate.
// Files are read when a template is instantiated.
#include <string>

namespace scenes {

// Registers one template per file of the folder (no trailing '/'); nothing for a missing folder.
void RegisterSpriteTemplates(const std::string& folder);

}  // namespace scenes
