#pragma once
// One in-game badge entry (a pin on a menu entry, tab, tile or button), known by its name.
#include <string>

class Notification {
public:
    Notification() = default;
    // An empty name is "default".
    explicit Notification(std::string name);

    const std::string& Name() const { return _name; }

private:
    std::string _name = "default";
};
