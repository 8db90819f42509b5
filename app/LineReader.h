#pragma once
// Reads standard input line by line on its own thread, so the frame loop never blocks on a
// person (or a pipe) that has not answered yet.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <istream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quendal {

class LineReader {
public:
    explicit LineReader(std::istream& in);
    ~LineReader();

    // The next line if one has arrived; nullopt otherwise.
    std::optional<std::string> Poll();
    // The next line without taking it.
    std::optional<std::string> Peek();
    // True once input has ended and every line was taken.
    bool Ended();
    // True once input has ended, lines still waiting or not.
    bool Closed();
    // How many lines have arrived so far, taken or not.
    uint64_t Received();
    // Blocks until a line is waiting or input has ended, or at most `most`; true when either.
    bool WaitForLine(std::chrono::milliseconds most);

private:
    void Run();
    std::istream& _in;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<std::string> _lines;
    bool _ended = false;
    uint64_t _received = 0;
    std::thread _thread;
};

}  // namespace quendal
