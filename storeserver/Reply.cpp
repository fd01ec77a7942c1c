/*
 * Builds the Reply values routes return: text bodies with a content type or status, file replies
 * carrying the file's size and validators, redirects and 404s. Reply::file checks the path itself,
 * so routes can pass any path and get a 404 for missing files or directories.
 */
#include "Reply.h"

#include "JsonValue.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

Reply Reply::json(const JsonValue& value)
{
    Reply reply;
    reply.contentType = "application/json; charset=utf-8";
    reply.text = value.dump();
    return reply;
}

Reply Reply::html(std::string page)
{
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.text = std::move(page);
    return reply;
}

Reply Reply::plain(int status, std::string text)
{
    Reply reply;
    reply.status = status;
    reply.text = std::move(text);
    return reply;
}

Reply Reply::file(std::string path, std::string contentType)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return notFound();
    Reply reply;
    reply.filePath = std::move(path);
    reply.fileSize = static_cast<uint64_t>(info.st_size);
    reply.contentType = std::move(contentType);
    char etag[80];
    // The tag joins inode, size and modification time to the nanosecond in hex, so a different
    // file renamed onto the path, or a rewrite within the same second, still gets a new tag. Four
    // 16-digit numbers plus quotes, dash and dot fit in 80 bytes.
    std::snprintf(etag, sizeof etag, "\"%llx-%llx-%llx.%lx\"", static_cast<unsigned long long>(info.st_ino),
                  static_cast<unsigned long long>(info.st_size), static_cast<unsigned long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec));
    reply.etag = etag;
    reply.lastModified = httpDate(info.st_mtim.tv_sec);
    return reply;
}

Reply Reply::redirect(const std::string& location)
{
    // A 302 has a short text body naming the target, besides the Location header.
    Reply reply = plain(302, "redirected to " + location + "\n");
    reply.headers.emplace_back("Location", location);
    return reply;
}

Reply Reply::notFound()
{
    return plain(404, "not found\n");
}

std::string Reply::httpDate(int64_t secondsSince1970)
{
    const time_t time = static_cast<time_t>(secondsSince1970);
    std::tm parts{};
    // gmtime_r fills the local struct rather than shared static storage, which matters since
    // handlers run on many worker threads.
    gmtime_r(&time, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}
