#pragma once
// A reward on the server's energy figure, answered with the energy poll before the reward alert's
// OK or after it: the game shows the reward once and never a figure above the server's.
#include <functional>
#include <vector>

class Energie;

namespace testsupport {

class RewardPollCheck {
public:
    // Records every energy figure shown from now on; `poll` runs one energy poll to its reply.
    RewardPollCheck(Energie& energy, std::function<void()> poll);
    RewardPollCheck(const RewardPollCheck&) = delete;
    RewardPollCheck& operator=(const RewardPollCheck&) = delete;

    // With the reward alert up and the server's figure at `serverEnergy`: polls before the OK or
    // after it, then checks what was shown.
    void AnswerAlert(bool pollFirst, int serverEnergy);

private:
    Energie& _energy;
    std::function<void()> _poll;
    std::vector<int> _shown;
};

}  // namespace testsupport
