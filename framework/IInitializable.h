#pragma once
// Components that become ready asynchronously: Init starts them, OnInitializedEvent is raised
// once with the component when it is ready.
#include "engine/Delegate.h"

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual bool IsInit() const = 0;
    virtual engine::Event<IInitializable*>& OnInitializedEvent() = 0;
    virtual void Init() = 0;
};
