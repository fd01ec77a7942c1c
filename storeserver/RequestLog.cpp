/*
 * Appends one JSON object per request to a log file. describe gathers the time, method, path,
 * query, chosen headers, raw body and parsed form fields. append serialises the object, writes it
 * under a mutex and flushes after each line. Fields that can hold arbitrary bytes go through
 * putText so the JSON stays valid UTF-8.
 */
#include "RequestLog.h"

#include "FormEncoding.h"
#include "JsonValue.h"

#include <httplib.h>

#include <chrono>

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not valid there.
size_t utf8SequenceLength(const std::string& text, size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte fixes the length: for example 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and
    // 0xF0 gives 4. A continuation byte (0x80 to 0xBF) or 0xF8 and above gives 0.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is treated as invalid.
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// JSON strings must be UTF-8; bytes that are not (the wizards send their
// machine texts in the OEM code page) become U+FFFD, and the raw bytes go into a
// "<name>_hex" member beside it.
void putText(JsonValue& object, const std::string& name, const std::string& bytes)
{
    std::string text;
    bool valid = true;
    for (size_t i = 0; i < bytes.size();) {
        size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            valid = false;
            ++i;
        } else {
            text.append(bytes, i, length);
            i += length;
        }
    }
    object.set(name, text);
    if (!valid) {
        // The hex holds the whole input, not just the bad bytes, so the exact original can be
        // rebuilt.
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : bytes) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        object.set(name + "_hex", hex);
    }
}

} // namespace

RequestLog::~RequestLog()
{
    if (file_)
        std::fclose(file_);
}

bool RequestLog::open(const std::string& path)
{
    // Append mode keeps entries from earlier runs. A failed open leaves file_ null, and append
    // then does nothing.
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

JsonValue RequestLog::describe(const httplib::Request& request, const std::string& verdict)
{
    JsonValue entry = JsonValue::object();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    entry.set("time_ms", static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    entry.set("method", request.method);
    putText(entry, "path", request.path);
    size_t question = request.target.find('?');
    putText(entry, "query", question == std::string::npos ? std::string() : request.target.substr(question + 1));
    entry.set("range", request.get_header_value("Range"));
    entry.set("if_range", request.get_header_value("If-Range"));
    entry.set("host", request.get_header_value("Host"));
    putText(entry, "user_agent", request.get_header_value("User-Agent"));
    putText(entry, "accept_encoding", request.get_header_value("Accept-Encoding"));
    entry.set("content_type", request.get_header_value("Content-Type"));
    putText(entry, "body", request.body);
    JsonValue form = JsonValue::object();
    // Matching at position 0 also accepts the type with parameters, such as
    // "application/x-www-form-urlencoded; charset=UTF-8".
    if (request.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
        for (const auto& field : parseFormFields(request.body))
            putText(form, field.first, field.second);
    }
    entry.set("form", form);
    if (!verdict.empty())
        entry.set("verdict", verdict);
    return entry;
}

void RequestLog::append(const httplib::Request& request, const std::string& verdict)
{
    if (!file_)
        return;
    // The line is built outside the lock. A single fwrite per line under the mutex keeps lines
    // from different worker threads from interleaving.
    std::string line = describe(request, verdict).dump() + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    // Each line is flushed so a test can read the log while the server is still running.
    std::fflush(file_);
}
