#pragma once
// Fits a list container's height to its content: lays the children out again and sets the
// container's height to the layout group's content height plus _heightOffset. Runs at the end
// of its first frame and on every enable (whatever _launchOnEnabled says), after
// _numberFramesToWait ends of frame, on the shared routine host.
#include "engine/LayoutGroup.h"
#include "ui/toolkit/UIProcessScript.h"

class LayoutContainerResizerProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::LayoutGroup> _layout;
    float _heightOffset = 0;
    int _numberFramesToWait = 0;

    void Start() override;
    void OnEnable() override;
    void LaunchProcess() override;
    void CheckForLayoutComponent();
    void RefreshLayout();
    void ResizeContainer();

private:
    engine::Routine LaunchAtEndOfFrame();
    engine::Routine ResizeAfter(int endsOfFrame);
};
