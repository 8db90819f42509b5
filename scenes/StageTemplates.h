#pragma once
// Effect and sound templates described by content files:
//   "Scenery/FX/<name>": {"effect": "particles" | "vignette", "deactivateOnFinished": false,
//     "debugLogs": false,
//     "particles": {"x": 0, "y": 0, "duration": 5, "loop": true, "lifetime": 2 | [min, max], "speed": 3 |
//     [min, max],
//                   "color": "#RRGGBBAA", "playOnAwake": true, "rate": 40, "max": 1000,
//                   "bursts": [{"time": 0, "count": 10}], "box": [w, h], "direction": [x, y],
//                   "spread": 0, "seed": 1, "layer": "BG_FX", "order": 0, "dot": 3}}
//   "Sounds/<name>": {"clip": "<clip name>", "length": <seconds>, "instance": true}
// The particle system sits on a child "Particles" at (x, y), so the effect's position
// parameter moves the whole effect from there. "instance": false leaves the sound template without its sound
// component.
#include <string>

namespace scenes {

// One template per file of "Scenery/FX" and "Sounds" (nothing for a missing folder), and the
// empty "empty" that stands in for a missing foreground.
void RegisterStageTemplates();

}  // namespace scenes
