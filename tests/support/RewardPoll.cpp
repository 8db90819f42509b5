/*
 * Listens to the energy object's change event, keeps each figure it announces, and compares them
 * with the server's figure once the poll and the alert's OK have both run.
 */
#include "RewardPoll.h"

#include <gtest/gtest.h>

#include <utility>

#include "player/Energie.h"
#include "ui/toolkit/UI_Alert.h"

namespace testsupport {

RewardPollCheck::RewardPollCheck(Energie& energy, std::function<void()> poll)
    : _energy(energy), _poll(std::move(poll)) {
    // The energy object dies with the test's scene, before this check.
    _energy.OnEnergyValuesChangedEvent += [this] { _shown.push_back(_energy.CurrentEnergy()); };
}

void RewardPollCheck::AnswerAlert(bool pollFirst, int serverEnergy) {
    // Figures from before this answer would otherwise be judged too.
    _shown.clear();
    if (pollFirst) _poll();
    UI_Alert::Instance()->Yes();
    if (!pollFirst) _poll();
    EXPECT_EQ(_energy.CurrentEnergy(), serverEnergy);
    for (int value : _shown) EXPECT_LE(value, serverEnergy) << "never above the server's figure";
    // With nothing recorded, the loop above would pass without checking anything.
    EXPECT_FALSE(_shown.empty());
}

}  // namespace testsupport
