/*
 * A background thread blocks in std::getline and queues each line, and the owner's thread takes
 * lines from the front or sleeps in WaitForLine. One mutex guards the queue, the end flag and the
 * arrival count.
 */
#include "app/LineReader.h"

namespace quendal {

// _thread is declared last in the class, so the mutex, condition and queue are built before Run
// first touches them.
LineReader::LineReader(std::istream& in) : _in(in), _thread([this] { Run(); }) {}

LineReader::~LineReader() {
    // std::getline cannot be interrupted; the thread ends with the process.
    if (_thread.joinable()) _thread.detach();
}

void LineReader::Run() {
    std::string line;
    while (std::getline(_in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Locked only after getline has returned, so Poll and Peek are not held up while input is
        // silent.
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
        ++_received;
        _arrived.notify_all();
    }
    std::lock_guard lock(_mutex);
    _ended = true;
    _arrived.notify_all();
}

bool LineReader::WaitForLine(std::chrono::milliseconds most) {
    std::unique_lock lock(_mutex);
    // The predicate is tested before sleeping, so a line already queued returns at once, as does
    // every call after input has ended.
    return _arrived.wait_for(lock, most, [this] { return _ended || !_lines.empty(); });
}

std::optional<std::string> LineReader::Poll() {
    std::lock_guard lock(_mutex);
    if (_lines.empty()) return std::nullopt;
    std::string line = std::move(_lines.front());
    _lines.pop_front();
    return line;
}

std::optional<std::string> LineReader::Peek() {
    std::lock_guard lock(_mutex);
    if (_lines.empty()) return std::nullopt;
    return _lines.front();
}

bool LineReader::Closed() {
    std::lock_guard lock(_mutex);
    return _ended;
}

uint64_t LineReader::Received() {
    std::lock_guard lock(_mutex);
    return _received;
}

bool LineReader::Ended() {
    std::lock_guard lock(_mutex);
    return _ended && _lines.empty();
}

}  // namespace quendal
