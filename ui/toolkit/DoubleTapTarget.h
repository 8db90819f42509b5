#pragma once
// A component that opens something on two quick taps of its object (an image's zoom), and on
// one tap alone does nothing: a reader that presses for a player gives it both taps at once.
class IDoubleTapTarget {
public:
    virtual ~IDoubleTapTarget() = default;
    virtual bool OpensOnDoubleTap() const = 0;
};
