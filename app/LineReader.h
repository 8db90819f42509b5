#pragma once
// Reads standard input line by line on its own thread, so the frame loop never blocks on a
// person (or a pipe) that has not answered yet.
#include <condition_variable>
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

private:
    void Run();
    std::istream& _in;
    std::mutex _mutex;
    std::deque<std::string> _lines;
    bool _ended = false;
    std::thread _thread;
};

}  // namespace quendal
