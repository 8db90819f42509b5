#pragma once
// An HTTP request over libcurl's multi interface, for routines to `co_await`.
// Build one with Get or Post, set headers and time-out, then SendWebRequest(), which starts it
// and returns it: `co_await WebRequest::Post(url, form)->SendWebRequest();`.
// Nothing blocks: IsDone() drives every transfer in flight (PollAll), so the routine
// scheduler's once-a-frame poll is what moves the bytes. Redirects are followed.
// An unsent request is never done. Main thread only.
// Outcome: success; network error (no usable reply: connect failure, time-out, Abort) with
// curl's message in Error(); HTTP error (status >= 400) with the status line in Error() and
// the body still in Text().
// A POST goes out once, on a connection of its own: it is never resent, also when a connection
// dies before its reply (that is a network error). GETs may reuse kept-alive connections.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"

struct curl_slist;

namespace engine {

class WWWForm;

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
    struct Token {
        explicit Token() = default;  // keeps `{}` from naming it outside the class
    };

public:
    using Header = std::pair<std::string, std::string>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // Body is form.Encoded(), sent with a Content-Length and no Expect: 100-continue.
    static std::shared_ptr<WebRequest> Post(std::string url, const WWWForm& form);

    // Advances all requests in flight and finishes those curl reports complete.
    static void PollAll();

    // For benchmarks: while set, a request sent is answered at once with the body this returns
    // (status 200) and nothing goes on the wire. Empty to use the network again.
    using CannedReply = std::function<std::string(const WebRequest&)>;
    static void SetCannedReply(CannedReply reply);
    // Requests sent whose outcome has not come yet.
    static size_t InFlight();

    // Public only for make_shared; use Get or Post.
    WebRequest(Token, std::string method, std::string url, std::string body);
    // In flight, the transfer is cancelled and removed from the shared multi handle.
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before SendWebRequest; later calls are ignored with a warning. Same name replaces.
    void SetRequestHeader(std::string name, std::string value);
    // Whole-request limit in seconds, 0 for none; running out is a network error. Before sending.
    void SetTimeout(double seconds);
    std::shared_ptr<WebRequest> SendWebRequest();
    // Ends it at once as a network error "Request aborted"; no effect once done.
    void Abort();

    bool IsDone() override;
    bool IsNetworkError() const { return _networkError; }
    bool IsHttpError() const { return _httpError; }
    // HTTP status of the last response, 0 until done or when none came.
    long Status() const { return _status; }
    // Empty on success.
    const std::string& Error() const { return _error; }
    const std::string& Text() const { return _text; }
    // Case-insensitive; the first header of that name, empty if none.
    std::string ResponseHeader(std::string_view name) const;
    // Headers of the final response (not of redirects), in the order received.
    const std::vector<Header>& ResponseHeaders() const { return _responseHeaders; }
    const std::string& Url() const { return _url; }

private:
    enum class State { Unsent, Running, Done };
    struct Multi;
    static std::shared_ptr<Multi> SharedMulti();

    void Start();
    void Finish(int curlCode);
    void Fail(std::string error);
    void Release();
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    std::string _method;
    std::string _url;
    std::string _body;
    std::vector<Header> _requestHeaders;
    long _timeoutMs = 0;

    State _state = State::Unsent;
    std::shared_ptr<Multi> _multi;  // keeps the shared multi handle alive while attached
    void* _easy = nullptr;          // CURL*, kept opaque so users need not include curl
    curl_slist* _headerList = nullptr;
    std::string _curlError;

    bool _networkError = false;
    bool _httpError = false;
    long _status = 0;
    std::string _error;
    std::string _text;
    std::string _statusLine;
    std::vector<Header> _responseHeaders;
};

}  // namespace engine
