#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/WWWForm.h"

namespace engine {

struct WebRequest::Multi {
    CURLM* handle = nullptr;
    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
    }
    ~Multi() {
        if (handle) curl_multi_cleanup(handle);
    }
};

// Requests in flight share it too, so one that outlives this static still detaches safely.
std::shared_ptr<WebRequest::Multi> WebRequest::SharedMulti() {
    static auto multi = std::make_shared<Multi>();
    return multi;
}

namespace {

// HTTP's optional white space and the line end; no other control character is trimmed.
std::string_view TrimHttp(std::string_view s) {
    return Trim(s, " \t\r\n");
}

bool ContainsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The outcome of a request to an address of a scheme it may not use.
struct RefusedCall : WebTransport::Call {
    std::optional<WebTransport::Reply> Poll(double) override {
        WebTransport::Reply reply;
        reply.networkError = "Unsupported protocol";
        return reply;
    }
};

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(Token{}, "GET", std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form) {
    return std::make_shared<WebRequest>(Token{}, "POST", std::move(url), form.Encoded());
}

std::shared_ptr<WebRequest> WebRequest::GetLocalFile(const std::string& path) {
    auto request = Get("file://" + path);
    request->_localFile = true;
    return request;
}

bool WebRequest::SchemeAllowed() const {
    const size_t colon = _url.find("://");
    if (colon == std::string::npos) return false;
    const std::string_view scheme = std::string_view(_url).substr(0, colon);
    if (_localFile) return EqualsIgnoreCase(scheme, "file");
    return EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https");
}

WebRequest::WebRequest(Token, std::string method, std::string url, std::string body)
    : _method(std::move(method)), _url(std::move(url)), _body(std::move(body)) {}

WebRequest::~WebRequest() {
    Release();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (_state != State::Unsent) {
        Debug::LogWarning("WebRequest: header " + name + " set after sending " + _url + "; ignored");
        return;
    }
    // A line break would let a value smuggle in extra headers.
    if (name.empty() || name.find_first_of(": \t") != std::string::npos || ContainsLineBreak(name) ||
        ContainsLineBreak(value)) {
        Debug::LogWarning("WebRequest: invalid header " + name + "; ignored");
        return;
    }
    for (auto& header : _requestHeaders) {
        if (EqualsIgnoreCase(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    _requestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(double seconds) {
    _timeoutMs = seconds > 0 ? std::max(1L, std::lround(seconds * 1000.0)) : 0;
}

namespace {
uint64_t g_replyLimit = WebRequest::DefaultReplyLimit;
size_t g_inFlight = 0;
size_t g_onNetwork = 0;  // of those, transfers on the shared multi handle

std::shared_ptr<WebTransport>& CurrentTransport() {
    static std::shared_ptr<WebTransport> transport;
    return transport;
}

// Requests waiting on a transport, in the order sent, so they are answered in that order.
std::vector<std::weak_ptr<WebRequest>>& OnTransport() {
    static auto* list = new std::vector<std::weak_ptr<WebRequest>>();  // never destroyed
    return *list;
}
}  // namespace

void WebRequest::SetTransport(std::shared_ptr<WebTransport> transport) {
    CurrentTransport() = std::move(transport);
    // Their calls may hold what the old transport owned; none must outlive it.
    const auto waiting = std::move(OnTransport());
    OnTransport().clear();
    for (const auto& weak : waiting)
        if (auto request = weak.lock(); request && request->_call) request->Fail("Connection closed");
}

void WebRequest::SetReplyLimit(uint64_t bytes) {
    g_replyLimit = bytes;
}

uint64_t WebRequest::ReplyLimit() {
    return g_replyLimit;
}

size_t WebRequest::InFlight() {
    return g_inFlight;
}

size_t WebRequest::InFlightOnNetwork() {
    return g_onNetwork;
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (_state != State::Unsent) {
        Debug::LogWarning("WebRequest: " + _url + " was already sent");
        return self;
    }
    // Refused before any transport or curl sees it: an address from a settings file or a reply
    // must not make the game read a local file or speak another protocol. It ends at the next
    // poll, as a refused connection does.
    const bool refused = !SchemeAllowed();
    _refused = refused;
    if (refused || CurrentTransport()) {
        _sentFrame = Time::frameCount;
        _sentAt = Time::unscaledTimeAsDouble;
        if (refused)
            _call = std::make_unique<RefusedCall>();
        else
            _call = CurrentTransport()->Open(*this);
        if (!_call) {
            Fail("Cannot open the request");
            return self;
        }
        _state = State::Running;
        ++g_inFlight;
        OnTransport().push_back(self);
        return self;
    }
    try {
        Start();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return self;
}

void WebRequest::Start() {
    _multi = SharedMulti();
    _easy = curl_easy_init();
    if (!_multi->handle || !_easy) return Fail("Cannot create a curl handle");

    _curlError.assign(CURL_ERROR_SIZE, '\0');
    CURL* easy = _easy;
    curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _curlError.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise SIGALRM in the game
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, _localFile ? "file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (_timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _timeoutMs);
    // A Content-Length past the limit ends the transfer before its body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(g_replyLimit));

    auto has = [this](std::string_view name) { return HasHeader(name); };
    std::vector<std::string> lines;
    for (const auto& [name, value] : _requestHeaders)
        lines.push_back(value.empty()
                            ? name + ";"
                            : std::string(name).append(": ").append(value));  // "Name;" sends it empty
    if (_method == "POST") {
        // The size makes curl send Content-Length, never chunked; the body lives in _body.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _body.c_str());
        // A kept-alive connection that dies before the reply makes curl send the request again
        // on a new one by itself; a POST may change state on the server, so it always takes a
        // connection of its own and goes out once.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        if (!has("Content-Type")) lines.push_back("Content-Type: application/x-www-form-urlencoded");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Waiting for 100-continue stalls servers that never send it.
    if (!has("Expect")) lines.push_back("Expect:");
    for (const auto& line : lines) {
        curl_slist* list = curl_slist_append(_headerList, line.c_str());
        if (!list) return Fail("Out of memory");
        _headerList = list;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headerList);

    if (CURLMcode rc = curl_multi_add_handle(_multi->handle, easy); rc != CURLM_OK)
        return Fail(curl_multi_strerror(rc));
    _state = State::Running;
    ++g_inFlight;
    ++g_onNetwork;
}

bool WebRequest::HasHeader(std::string_view name) const {
    return std::any_of(_requestHeaders.begin(), _requestHeaders.end(),
                       [&](const Header& h) { return EqualsIgnoreCase(h.first, name); });
}

std::vector<WebRequest::Header> WebRequest::RequestHeaders() const {
    std::vector<Header> headers = _requestHeaders;
    if (_method == "POST" && !HasHeader("Content-Type"))
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return headers;
}

void WebRequest::PollCall() {
    if (_state != State::Running || !_call) return;
    // Never in the frame it was sent; a refused address at the next poll, as curl would end it.
    if (Time::frameCount <= _sentFrame && !_refused) return;
    const double waited = Time::unscaledTimeAsDouble - _sentAt;
    const double limit = _timeoutMs / 1000.0;
    // A reply due by the limit still wins, however long the frame that passed it.
    if (auto reply = _call->Poll(_timeoutMs > 0 ? std::min(waited, limit) : waited))
        Answer(std::move(*reply));
    else if (_timeoutMs > 0 && waited + 1e-9 >= limit)  // the frame times are sums of steps
        Fail("Operation timed out after " + std::to_string(_timeoutMs) +
             " milliseconds with 0 bytes received");
}

void WebRequest::Answer(WebTransport::Reply reply) {
    if (reply.networkError.empty() && reply.body.size() > g_replyLimit) return FailTooLarge();
    Release();
    if (!reply.networkError.empty()) {
        _networkError = true;
        _error = std::move(reply.networkError);
    } else {
        _status = reply.status;
        _text = std::move(reply.body);
        _responseHeaders = std::move(reply.headers);
        if (_status >= 400) {
            _httpError = true;
            _error = reply.reason.empty() ? "HTTP " + std::to_string(_status)
                                          : "HTTP/1.1 " + std::to_string(_status) + " " + reply.reason;
        }
    }
    _state = State::Done;
}

void WebRequest::PollAll() {
    if (!OnTransport().empty()) {
        // A copy: finishing a request may drop its last reference; the list is pruned after.
        const auto waiting = OnTransport();
        for (const auto& weak : waiting)
            if (auto request = weak.lock()) request->PollCall();
        std::erase_if(OnTransport(), [](const std::weak_ptr<WebRequest>& weak) {
            auto request = weak.lock();
            return !request || request->_state != State::Running;
        });
    }
    if (g_onNetwork == 0) return;      // nothing to advance
    const auto multi = SharedMulti();  // held: finishing may drop a request's last reference
    if (!multi->handle) return;
    int running = 0;
    if (CURLMcode rc = curl_multi_perform(multi->handle, &running); rc != CURLM_OK)
        Debug::LogError(std::string("WebRequest: ") + curl_multi_strerror(rc));
    // Drain the whole queue: several transfers can complete in one perform.
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi->handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out: the message dies when its handle is removed.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        if (owner) reinterpret_cast<WebRequest*>(owner)->Finish(code);
    }
}

void WebRequest::Finish(int curlCode) {
    long status = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    if (_tooLarge || code == CURLE_FILESIZE_EXCEEDED) return FailTooLarge();
    if (code != CURLE_OK) {
        _networkError = true;
        const std::string_view detail = TrimHttp(_curlError.c_str());
        _error = detail.empty() ? curl_easy_strerror(code) : std::string(detail);
    } else if (status >= 400) {
        _httpError = true;
        // "HTTP/1.1 500 Internal Server Error"; HTTP/2 lines carry no reason phrase.
        const auto codeEnd = _statusLine.find(' ', _statusLine.find(' ') + 1);
        _error = codeEnd != std::string::npos ? _statusLine : "HTTP " + std::to_string(status);
    }
    _status = status;
    Release();
    _state = State::Done;
}

void WebRequest::Fail(std::string error) {
    Release();
    _networkError = true;
    _error = std::move(error);
    _state = State::Done;
}

void WebRequest::FailTooLarge() {
    _text.clear();
    _text.shrink_to_fit();
    _responseHeaders.clear();
    Fail("Reply larger than " + std::to_string(g_replyLimit) + " bytes");
}

void WebRequest::Abort() {
    if (_state == State::Done) return;
    Fail("Request aborted");
}

// Detaches from the multi handle while still Running, so set Done only after it.
void WebRequest::Release() {
    if (_state == State::Running) {
        --g_inFlight;
        if (_easy) --g_onNetwork;
    }
    _call.reset();
    if (_easy) {
        if (_state == State::Running && _multi) curl_multi_remove_handle(_multi->handle, _easy);
        curl_easy_cleanup(_easy);
        _easy = nullptr;
    }
    curl_slist_free_all(_headerList);
    _headerList = nullptr;
    _multi.reset();
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : _responseHeaders)
        if (EqualsIgnoreCase(key, name)) return value;
    return {};
}

size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    try {
        const size_t bytes = size * count;
        std::string& text = request->_text;
        if (text.size() + bytes > g_replyLimit) {  // a chunked or unannounced body past the limit
            request->_tooLarge = true;
            return 0;
        }
        // An announced size is taken at once, so the body is not copied as it grows.
        curl_off_t announced = -1;
        if (text.empty() &&
            curl_easy_getinfo(request->_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && static_cast<uint64_t>(announced) <= g_replyLimit)
            text.reserve(static_cast<size_t>(announced));
        text.append(data, bytes);
        return bytes;
    } catch (...) {  // never through curl's C frames; a short count fails the transfer
        return 0;
    }
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    try {
        const std::string_view line = TrimHttp(std::string_view(data, size * count));
        if (line.starts_with("HTTP/")) {
            // A new response (after a redirect): only the last one's headers count.
            request->_statusLine = line;
            request->_responseHeaders.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            request->_responseHeaders.emplace_back(line.substr(0, colon), TrimHttp(line.substr(colon + 1)));
        }
        return size * count;
    } catch (...) {
        return 0;
    }
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::WebRequest", engine::ResetStage::Transport, [] {
    engine::WebRequest::SetTransport(nullptr);
    engine::WebRequest::SetReplyLimit(engine::WebRequest::DefaultReplyLimit);
});
}  // namespace
