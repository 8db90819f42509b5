/*
 * Collects taps as they arrive and matches them in Update, group by group, against a rhythm.
 */
#include "ui/screens/EasterEgg.h"

#include "engine/Time.h"
#include "ui/screens/ClickToZoom.h"

void EasterEgg::OnPointerClick(const engine::PointerEventData&) {
    ++nbClick;
}

void EasterEgg::Update() {
    KorvMono::Update();
    // The clock runs only while a group has taps, so the gap before the next group can be any
    // length.
    if (nbClick > 0) {
        ElapseTime += engine::Time::deltaTime;
        if (ElapseTime > pauseBeforeEnd) {  // NOLINT(bugprone-branch-clone): too slow, or too many taps
            ResetRhythm();
        } else if (ElapseTime > pauseBetweenSequence) {
            // With sequence {2, 3}, two taps pass once ElapseTime exceeds pauseBetweenSequence;
            // step becomes 1 and three taps are expected next.
            if (StepInside() && nbClick == sequence[static_cast<size_t>(step)]) {
                ElapseTime = 0;
                nbClick = 0;
                ++step;
            }
        } else if (StepInside() && nbClick > sequence[static_cast<size_t>(step)]) {
            ResetRhythm();
        }
    }
    if (static_cast<size_t>(step) >= sequence.size() && !already) {
        already = true;
        if (auto* zoom = GetComponent<ClickToZoom>()) zoom->Zoom();
    }
}
