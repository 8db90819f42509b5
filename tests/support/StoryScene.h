#pragma once
// The story scene "Main" as the game lays it out: the shared popups, the session objects and the
// story. Registered by the session and story tests that play against a game server.
namespace testsupport {

void RegisterShippedStoryScene();

}  // namespace testsupport
