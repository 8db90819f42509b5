#pragma once
// A sound asset: its name (the resource it came from) and its length in seconds.
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;
};

}  // namespace engine
