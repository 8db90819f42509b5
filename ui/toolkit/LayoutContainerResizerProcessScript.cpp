/*
 * Both ways in, enabling and the end-of-frame routine begun by Start, lead to LaunchProcess, which
 * starts ResizeAfter. That routine waits, rebuilds the layout and only then measures it, because
 * the height it sets is read from the rebuilt group.
 */
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "framework/KorvCoroutine.h"

void LayoutContainerResizerProcessScript::Start() {
    KorvMono::Start();
    StartCoroutine(LaunchAtEndOfFrame());
}

void LayoutContainerResizerProcessScript::OnEnable() {
    LaunchProcess();
}

engine::Routine LayoutContainerResizerProcessScript::LaunchAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    LaunchProcess();
}

void LayoutContainerResizerProcessScript::LaunchProcess() {
    KorvCoroutine::Start(ResizeAfter(_numberFramesToWait));
}

engine::Routine LayoutContainerResizerProcessScript::ResizeAfter(int endsOfFrame) {
    // A count of 0 or less skips the loop, so the resize goes ahead without a wait here; 2 waits
    // for two ends of frame.
    for (int i = 0; i < endsOfFrame; ++i) co_await engine::WaitForEndOfFrame{};
    RefreshLayout();
    ResizeContainer();
}

void LayoutContainerResizerProcessScript::CheckForLayoutComponent() {
    if (!_layout) _layout = GetComponent<engine::LayoutGroup>();
}

void LayoutContainerResizerProcessScript::RefreshLayout() {
    CheckForLayoutComponent();
    if (!_layout) return;
    _layout->set_enabled(false);
    _layout->set_enabled(true);
    // Runs after the group is enabled again, and before ResizeContainer reads the preferred
    // height.
    _layout->LayoutNow();
}

void LayoutContainerResizerProcessScript::ResizeContainer() {
    CheckForLayoutComponent();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!_layout || !rect) return;
    // A preferred height of 300 with an offset of 20 gives 320; the width is not touched.
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                    _layout->preferredHeight() + _heightOffset);
    // Canvases here draw from the live layout values, so there is nothing pending to flush.
}
