#pragma once
// An HTTP request over libcurl's multi interface, for routines to `co_await`.
// Build one with Get or Post, set headers and time-out, then SendWebRequest(), which starts it
// and returns it: `co_await WebRequest::Post(url, form)->SendWebRequest();`.
// Nothing blocks: the engine polls every transfer in flight once a frame (PollAll, before the
// routines run) and IsDone() only reads the outcome. Redirects are followed.
// An unsent request is never done. Main thread only.
// Outcome: success; network error (no usable reply: connect failure, time-out, Abort) with
// curl's message in Error(); HTTP error (status >= 400) with the status line in Error() and
// the body still in Text().
// A reply body past the reply limit (SetReplyLimit) is read no further: the request ends as a
// network error, so a runaway or hostile reply costs at most the limit in memory.
// A POST goes out once, on a connection of its own: it is never resent, also when a connection
// dies before its reply (that is a network error). GETs may reuse kept-alive connections.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"

struct curl_slist;

namespace engine {

class WWWForm;
class WebRequest;

// Stands in for the network while installed (unit tests): a request sent then never reaches curl
// or a socket. It is opened as it is sent and polled from the next frame's PollAll on, so a
// request sent in frame N is answered at the earliest in frame N+1, as over the wire.
class WebTransport {
public:
    struct Reply {
        long status = 200;
        std::string reason;  // of the status line ("Forbidden"); empty: none
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string networkError;  // set: no usable reply came (refused connection, ...)
    };
    // One request on its way.
    class Call {
    public:
        virtual ~Call() = default;
        // The reply, or none while it is held (asked again at the next poll). `waited` is the
        // unscaled game time in seconds since the request was sent.
        virtual std::optional<Reply> Poll(double waited) = 0;
    };

    virtual ~WebTransport() = default;
    virtual std::unique_ptr<Call> Open(const WebRequest& request) = 0;
};

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
    struct Token {
        explicit Token() = default;  // keeps `{}` from naming it outside the class
    };

public:
    using Header = std::pair<std::string, std::string>;

    // Requests go to http:// and https:// addresses only (any letter case), redirects too: any
    // other address (file://, ftp://, none at all) fails at SendWebRequest as a network error.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // Body is form.Encoded(), sent with a Content-Length and no Expect: 100-continue.
    static std::shared_ptr<WebRequest> Post(std::string url, const WWWForm& form);
    // A GET of the local file at `path` ("file://" + path): the one way to read a file through
    // this road, kept apart so no address from outside can name one.
    static std::shared_ptr<WebRequest> GetLocalFile(const std::string& path);

    // Advances all requests in flight and finishes those that are complete: the engine calls it
    // once a frame.
    static void PollAll();

    // While set, requests sent go to it instead of the network; null to use the network again.
    // Requests still waiting on the transport replaced end as a network error.
    static void SetTransport(std::shared_ptr<WebTransport> transport);
    // The largest reply body any request keeps, in bytes; a bigger one fails the request as a
    // network error "Reply larger than N bytes". Far above any real reply by default.
    static constexpr uint64_t DefaultReplyLimit = uint64_t{64} << 20;
    static void SetReplyLimit(uint64_t bytes);
    static uint64_t ReplyLimit();
    // Requests sent whose outcome has not come yet.
    static size_t InFlight();
    // Those of them on the network (not on a transport): only these take wall time.
    static size_t InFlightOnNetwork();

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

    // A plain read: PollAll is what completes requests.
    bool IsDone() override { return _state == State::Done; }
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
    const std::string& Method() const { return _method; }
    const std::string& Body() const { return _body; }
    // The headers it goes out with: those set, then the form type a POST gets by default.
    std::vector<Header> RequestHeaders() const;

private:
    enum class State { Unsent, Running, Done };
    struct Multi;
    static std::shared_ptr<Multi> SharedMulti();

    void Start();
    void Finish(int curlCode);
    // Under a transport: asks its call, minding the time-out.
    void PollCall();
    void Answer(WebTransport::Reply reply);
    bool HasHeader(std::string_view name) const;
    // The address's scheme is one this request may use.
    bool SchemeAllowed() const;
    void Fail(std::string error);
    void FailTooLarge();
    void Release();
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    std::string _method;
    std::string _url;
    std::string _body;
    std::vector<Header> _requestHeaders;
    long _timeoutMs = 0;
    bool _localFile = false;  // GetLocalFile: file:// instead of http:// or https://
    bool _refused = false;    // its address's scheme is not one it may use

    State _state = State::Unsent;
    std::shared_ptr<Multi> _multi;  // keeps the shared multi handle alive while attached
    void* _easy = nullptr;          // CURL*, kept opaque so users need not include curl
    curl_slist* _headerList = nullptr;
    std::string _curlError;
    bool _tooLarge = false;                     // the body passed the reply limit
    std::unique_ptr<WebTransport::Call> _call;  // under a transport, instead of _easy
    int64_t _sentFrame = 0;
    double _sentAt = 0;

    bool _networkError = false;
    bool _httpError = false;
    long _status = 0;
    std::string _error;
    std::string _text;
    std::string _statusLine;
    std::vector<Header> _responseHeaders;
};

}  // namespace engine
