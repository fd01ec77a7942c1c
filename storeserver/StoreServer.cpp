/*
 * Puts the fixture store server on cpp-httplib. The constructor installs control routes, store
 * routes, an error handler and a post-routing hook, and bind, run and stop drive the listening
 * socket. Every store route goes through serve and dispatch. dispatch calls the route, logs the
 * request with the route's verdict, looks up the fault for the path, and may swap the reply for an
 * answer file, the gzip bomb file or a replaced file before handing it to deliverReply. Control
 * routes under /__control change faults, the update offer and published versions at run time. The
 * kRouted header, set in dispatch and removed after routing, lets the error handler tell a route's
 * own 416 from the library's.
 */
#include "StoreServer.h"

#include "ApiReplies.h"
#include "FailureFixtures.h"
#include "FixtureCatalogue.h"
#include "JsonValue.h"
#include "LinkFixturePage.h"
#include "ReplacedFiles.h"
#include "ReplyDelivery.h"
#include "ServerOptions.h"
#include "StorePages.h"
#include "VersionPublishing.h"

#include <cstdio>
#include <utility>

namespace {

// Handlers that hold, delay or drip keep their worker busy for as long as the fault lasts, so the
// pool size bounds how many such connections can be open at once.
const size_t kWorkerThreads = 64;
// Marks an answer a route gave (and logged), so a 416 of its own is not taken
// for the library's refusal of a Range it cannot read; never sent.
const char kRouted[] = "X-Storeserver-Routed";

// The first suffix that matches wins. Matching is case-sensitive, so "GAME.ZIP" falls through to
// application/octet-stream.
std::string contentTypeOf(const std::string& path)
{
    struct Mapping {
        const char* suffix;
        const char* type;
    };
    static const Mapping mappings[] = {
        {".zip", "application/zip"},
        {".apk", "application/vnd.android.package-archive"},
        {".ipa", "application/octet-stream"},
        {".7z", "application/x-7z-compressed"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".json", "application/json"},
    };
    for (const auto& mapping : mappings) {
        std::string suffix = mapping.suffix;
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return mapping.type;
    }
    return "application/octet-stream";
}

// A download path must stay inside the download folder.
bool isSafeRelativePath(const std::string& path)
{
    // Absolute paths, backslashes and embedded NULs are refused before the path is split into
    // segments.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Using <= also checks the empty segment after a trailing '/'. So "a/", "a//b", "a/./b" and
    // "../x" are all refused, while "a/b.zip" passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// status is 1 for success and 0 for a refused control request, as used by the control routes.
JsonValue controlAnswer(int status, const std::string& msg)
{
    JsonValue json = JsonValue::object();
    json.set("status", status);
    json.set("msg", msg);
    return json;
}

void setJson(httplib::Response& response, int status, const JsonValue& json)
{
    response.status = status;
    response.set_content(json.dump(), "application/json; charset=utf-8");
}

} // namespace

StoreServer::StoreServer(const ServerOptions& options, FixtureCatalogue& catalogue) : catalogue_(catalogue)
{
    // context_ holds pointers to members of this server, so route lambdas capturing it must not
    // outlive the server.
    context_.catalogue = &catalogue_;
    context_.state = &state_;
    state_.setUpdateOffer(options.update);
    for (const auto& fault : options.faults)
        faults_.set(fault.first, fault.second);
    // A log that cannot be opened is only reported. log_ stays closed and append ignores every
    // request.
    if (!options.logPath.empty() && !log_.open(options.logPath))
        std::fprintf(stderr, "storeserver: cannot open the request log %s\n", options.logPath.c_str());
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // Control routes are registered before store routes so the catch-all ".*" handlers, registered
    // last, do not capture /__control paths. httplib tries the handlers of a method in
    // registration order.
    addControlRoutes();
    addStoreRoutes();
    // The library answers a Range header it cannot parse with 416 before any
    // route runs (without Content-Range); such requests still belong in the log.
    httplib::Server::HandlerWithResponse logRefusedRange = [this](const httplib::Request& request,
                                                                  httplib::Response& response) {
        // A 416 without Content-Range and without kRouted can only be the library's own refusal of
        // an unparsable Range. A route's 416 carries kRouted and was already logged in dispatch.
        if (response.status == 416 && !response.has_header("Content-Range") && !response.has_header(kRouted))
            log_.append(request);
        // Returning Unhandled leaves the library's answer as it is; this handler only logs.
        return httplib::Server::HandlerResponse::Unhandled;
    };
    server_.set_error_handler(logRefusedRange);
    // This runs for every answer, so kRouted is never sent. applyStatedLength swaps in a lying
    // Content-Length only after the library has set the real one.
    server_.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        response.headers.erase(kRouted);
        applyStatedLength(response);
    });
}

int StoreServer::bind(int port, std::string* error)
{
    int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return -1;
    }
    context_.listenAddress = "127.0.0.1:" + std::to_string(bound);
    return bound;
}

void StoreServer::run()
{
    // If stop came first, run returns at once instead of listening.
    if (!shutdown_.triggered())
        server_.listen_after_bind();
}

void StoreServer::stop()
{
    // Triggering first wakes handlers waiting on shutdown_ (holds, delays, drips) so they end
    // instead of waiting out their time.
    shutdown_.trigger();
    server_.stop();
}

void StoreServer::serve(const std::string& method, const std::string& pattern, Route route)
{
    auto handler = [this, route](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response, route);
    };
    // A method not listed here registers nothing, silently.
    if (method == "GET")
        server_.Get(pattern, handler);
    else if (method == "POST")
        server_.Post(pattern, handler);
    else if (method == "PUT")
        server_.Put(pattern, handler);
    else if (method == "DELETE")
        server_.Delete(pattern, handler);
    else if (method == "OPTIONS")
        server_.Options(pattern, handler);
    else if (method == "PATCH")
        server_.Patch(pattern, handler);
}

void StoreServer::dispatch(const httplib::Request& request, httplib::Response& response, const Route& route)
{
    // The request is logged with the route's verdict before any fault replaces the reply, so
    // faulted requests are logged just like normal ones.
    Reply reply = route(request);
    log_.append(request, reply.verdict);
    response.set_header(kRouted, "1");
    // Byte ranges are resolved by deliverReply, which also answers 416 with
    // "bytes */size" and can ignore the header on purpose; the library must not
    // apply them a second time. The request object is the server's own, not const.
    const_cast<httplib::Request&>(request).ranges.clear();
    Fault fault = faults_.lookup(request.path);
    // An answer fault names its file in text; other faults may carry one in answerFile.
    const std::string answerFile = fault.mode == FaultMode::Answer ? fault.text : fault.answerFile;
    if (!answerFile.empty()) {
        // A file a test wrote under the data folder stands for the answer.
        const std::string relative = answerFile.substr(1);
        reply = isSafeRelativePath(relative) ? Reply::file(catalogue_.dataDir() + "/" + relative, contentTypeOf(relative))
                                             : Reply::notFound();
    }
    // The bomb file replaces the body but keeps the route's content type.
    if (fault.mode == FaultMode::GzipBomb)
        reply = Reply::file(catalogue_.downloadDir() + "/" + kGzipBombFile, reply.contentType);
    // Replacement runs after the answer-file and gzip-bomb swaps, so it applies to those files as
    // well. Text replies are left alone.
    if (fault.replacement != Replacement::None && reply.isFile()) {
        const std::string replaced = replacedFile(reply.filePath, fault.replacement);
        // A variant that cannot be written turns into a 500 rather than serving the unchanged
        // file.
        reply = replaced.empty() ? Reply::plain(500, "cannot replace the file\n") : Reply::file(replaced, reply.contentType);
    }
    deliverReply(request, response, std::move(reply), fault, shutdown_);
}

Reply StoreServer::downloadReply(const std::string& relativePath) const
{
    // The captured path comes from the URL and is checked before being joined to the download
    // folder.
    if (!isSafeRelativePath(relativePath))
        return Reply::notFound();
    std::string path = catalogue_.downloadDir() + "/" + relativePath;
    return Reply::file(path, contentTypeOf(path));
}

void StoreServer::addStoreRoutes()
{
    const StoreContext& context = context_;
    // matches[1] is the letters after /client/api/, passed to apiReply as the method name.
    serve("GET", R"(/client/api/([A-Za-z]+))", [&context](const httplib::Request& request) {
        return apiReply(request.matches[1], request, context);
    });
    serve("GET", "/api/getUserResource", [&context](const httplib::Request& request) {
        return apiReply("getUserResource", request, context);
    });
    serve("POST", "/api/CurrentOnlineLength", [&context](const httplib::Request& request) {
        return onlineTimeReply(request, context);
    });
    serve("POST", "/hits", [](const httplib::Request& request) { return hitsReply(request); });
    // POST to passport.php answers only the login call; any other action or method is a 404.
    serve("POST", "/passport.php", [&context](const httplib::Request& request) {
        if (request.get_param_value("action") == "client" && request.get_param_value("method") == "ajaxUserLogin")
            return loginReply(request, context);
        return Reply::notFound();
    });
    serve("GET", "/passport.php", [&context](const httplib::Request& request) {
        std::string action = request.get_param_value("action");
        std::string method = request.get_param_value("method");
        if (action == "client" && method == "ajaxUserLogin")
            return storePage("web-login", request, context);
        if (action == "client" && method == "ajaxUserLogout")
            return storePage("web-logout", request, context);
        if (action == "client_third_login")
            return storePage("third-login", request, context);
        return Reply::notFound();
    });
    serve("GET", "/member.php", [&context](const httplib::Request& request) {
        std::string mod = request.get_param_value("mod");
        // Any other mod becomes an empty page name for storePage.
        return storePage(mod == "register" || mod == "lostpasswd" ? mod : std::string(), request, context);
    });
    serve("GET", R"(/client/(index|activity|exchange|task|user|version|recharge))",
          [&context](const httplib::Request& request) { return storePage(request.matches[1], request, context); });
    // Test pages: a store page with a bare link for each command, and the links of a fixture file.
    serve("GET", "/client/commands", [&context](const httplib::Request& request) {
        return storePage(request.get_param_value("page"), request, context, true);
    });
    serve("GET", "/client/links", [this](const httplib::Request&) {
        // The links file is read from the data folder on every request.
        return linkFixturePage(catalogue_.dataDir() + "/links.txt");
    });
    serve("GET", "/feedback/index/vr", [&context](const httplib::Request& request) {
        return storePage("feedback", request, context);
    });
    serve("GET", "/avatar", [&context](const httplib::Request& request) { return avatarReply(request, context); });
    serve("GET", "/download/(.+)", [this](const httplib::Request& request) {
        return downloadReply(request.matches[1]);
    });
    serve("GET", "/", [](const httplib::Request& request) { return publicIpReply(request); });
    // Everything else is logged too, then answered 404.
    for (const char* method : {"GET", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"})
        serve(method, ".*", [](const httplib::Request&) { return Reply::notFound(); });
}

void StoreServer::addControlRoutes()
{
    // Control routes are neither logged nor subject to faults.
    server_.Post("/__control/fault", [this](const httplib::Request& request, httplib::Response& response) {
        std::string route = request.get_param_value("route");
        Fault fault;
        std::string error;
        // A missing route and a bad mode both give 400 with status 0; the mode's message comes
        // from Fault::parse.
        if (route.empty() || !Fault::parse(request.get_param_value("mode"), fault, &error)) {
            setJson(response, 400, controlAnswer(0, route.empty() ? "route is missing" : error));
            return;
        }
        faults_.set(route, fault);
        setJson(response, 200, controlAnswer(1, route + "=" + fault.describe()));
    });
    server_.Post("/__control/fault/clear", [this](const httplib::Request& request, httplib::Response& response) {
        // With a route only that route's fault is cleared; without one every fault is cleared,
        // including those from the command line.
        if (request.has_param("route"))
            faults_.clear(request.get_param_value("route"));
        else
            faults_.clearAll();
        setJson(response, 200, controlAnswer(1, "cleared"));
    });
    server_.Post("/__control/update", [this](const httplib::Request& request, httplib::Response& response) {
        // Starting from the current offer means only the parameters sent are changed. A bad mode
        // refuses the request before anything is stored.
        UpdateOffer offer = state_.updateOffer();
        if (request.has_param("mode") && !UpdateOffer::parseMode(request.get_param_value("mode"), offer.mode)) {
            setJson(response, 400, controlAnswer(0, "mode is none, optional or forced"));
            return;
        }
        if (request.has_param("version"))
            offer.version = request.get_param_value("version");
        if (request.has_param("url"))
            offer.url = request.get_param_value("url");
        if (request.has_param("note"))
            offer.note = request.get_param_value("note");
        state_.setUpdateOffer(offer);
        setJson(response, 200, controlAnswer(1, UpdateOffer::modeName(offer.mode)));
    });
    server_.Post("/__control/publish", [this](const httplib::Request& request, httplib::Response& response) {
        JsonValue game;
        std::string error;
        // The base URL is taken from this request, so published download links point at the host
        // the client used.
        if (!publishVersionFromRequest(catalogue_, request, baseUrlOf(request, context_), &game, &error)) {
            setJson(response, 400, controlAnswer(0, error));
            return;
        }
        JsonValue json = controlAnswer(1, "published");
        json.set("game", game);
        setJson(response, 200, json);
    });
    server_.Get("/__control/catalogue", [this](const httplib::Request& request, httplib::Response& response) {
        setJson(response, 200, catalogue_.describe(baseUrlOf(request, context_)));
    });
}
