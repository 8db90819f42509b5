#pragma once
// The loading screens of both scenes and the home logo panel.
#include <string>

class KorvUI;

namespace engine {
class Transform;
}

namespace scenes {

// The home title block's logo: the title label, a picture a logo sprite may take, a brief
// shine and a few idle animations after each show.
KorvUI* BuildLogo(const std::string& name, engine::Transform* parent);
// The window shown while the story scene loads, hidden until then.
KorvUI* BuildLoaderWindow(const std::string& name, engine::Transform* parent);
// The story scene's full-screen panel, up until the first story screen, and the small
// indicator shown while a story step is sent to the game server.
void BuildStoryLoaders();

}  // namespace scenes
