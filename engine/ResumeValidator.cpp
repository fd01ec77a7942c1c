/*
 * Turns HTTP dates into Unix seconds and uses them, with ETags, to choose an If-Range validator
 * for a partial download and to judge whether a resumed answer still describes the same file.
 * Dates are compared as parsed instants, so two forms of one moment match. No state is kept
 * between calls.
 */
#include "ResumeValidator.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace xldl {

namespace {

// Exact, case-sensitive match: "Jan" gives 0 and "Dec" gives 11, the tm_mon range; anything else
// gives -1.
int monthOf(const char *name)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (std::strcmp(name, months[i]) == 0)
            return i;
    }
    return -1;
}

bool isEntityTag(const std::string &validator)
{
    // Quoted or W/-prefixed text is an ETag; anything else, such as a date, is taken as
    // Last-Modified.
    return !validator.empty() && (validator[0] == '"' || validator.compare(0, 2, "W/") == 0);
}

} // namespace

bool parseHttpDate(const std::string &text, int64_t &seconds)
{
    char weekday[16] = {}, month[4] = {}, zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    int consumed = 0;
    const char *s = text.c_str();
    bool read = false;
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (std::sscanf(s, "%15[A-Za-z], %2d %3s %4d %2d:%2d:%2d %3s%n", weekday, &day, month, &year, &hour,
                    &minute, &second, zone, &consumed) == 8 && std::strcmp(zone, "GMT") == 0)
        read = true;
    // "Sunday, 06-Nov-94 08:49:37 GMT"
    else if (std::sscanf(s, "%15[A-Za-z], %2d-%3s-%2d %2d:%2d:%2d %3s%n", weekday, &day, month, &year, &hour,
                         &minute, &second, zone, &consumed) == 8 && std::strcmp(zone, "GMT") == 0) {
        // Two-digit years: 94 becomes 1994, 05 becomes 2005.
        year += year < 70 ? 2000 : 1900;
        read = true;
    }
    // "Sun Nov  6 08:49:37 1994"
    else if (std::sscanf(s, "%3s %3s %2d %2d:%2d:%2d %4d%n", weekday, month, &day, &hour, &minute, &second,
                         &year, &consumed) == 7)
        read = true;
    // %n marks where the matched form ended; anything after it but spaces or tabs rejects the
    // text.
    if (!read || text.find_first_not_of(" \t", size_t(consumed)) != std::string::npos)
        return false;
    const int monthIndex = monthOf(month);
    // Second 60 passes for a leap second.
    if (monthIndex < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || year < 1970)
        return false;
    std::tm time = {};
    time.tm_year = year - 1900;
    time.tm_mon = monthIndex;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    seconds = int64_t(timegm(&time));
    return true;
}

std::string rangeValidator(const std::string &etag, const std::string &lastModified, const std::string &date)
{
    if (!etag.empty())
        return etag.compare(0, 2, "W/") == 0 ? std::string() : etag;
    int64_t modified = 0, sent = 0;
    // Last-Modified 08:49:37 with Date 08:49:37 sends nothing; with Date 08:49:38 Last-Modified
    // goes out.
    if (parseHttpDate(lastModified, modified) && parseHttpDate(date, sent) && sent >= modified + 1)
        return lastModified;
    return std::string();
}

FileValidators FileValidators::fromRangeValidator(const std::string &validator)
{
    FileValidators validators;
    if (isEntityTag(validator))
        validators.etag = validator;
    else
        validators.lastModified = validator;
    return validators;
}

bool sameEntityTagWeakly(const std::string &a, const std::string &b)
{
    const auto opaque = [](const std::string &tag) { return tag.compare(0, 2, "W/") == 0 ? tag.substr(2) : tag; };
    return opaque(a) == opaque(b);
}

bool validatorsChanged(const FileValidators &first, const std::string &ifRangeSent, const std::string &etag,
                       const std::string &lastModified)
{
    if (!first.etag.empty()) {
        // With no ETag in the new answer, only an exact string match of ifRangeSent with the first
        // ETag keeps it the same file.
        if (etag.empty() ? ifRangeSent != first.etag : !sameEntityTagWeakly(etag, first.etag))
            return true;
    }
    if (!first.lastModified.empty() && !lastModified.empty()) {
        int64_t firstDate = 0, date = 0;
        if (parseHttpDate(first.lastModified, firstDate) && parseHttpDate(lastModified, date))
            return date != firstDate;
        // If either date fails to parse, the raw strings must match exactly.
        return lastModified != first.lastModified;
    }
    return false;
}

bool partOfAnotherFile(const ContentRange &range, int64_t knownTotal, const FileValidators &first,
                       const std::string &ifRangeSent, const std::string &etag, const std::string &lastModified)
{
    // Totals are compared only when both are known; -1 on either side skips the check.
    return (knownTotal >= 0 && range.total >= 0 && range.total != knownTotal)
        || validatorsChanged(first, ifRangeSent, etag, lastModified);
}

bool rangeRefusalMeansComplete(bool rangeStated, bool rangeValid, const ContentRange &range, bool ifRangeSent,
                               int64_t knownTotal, int64_t partialSize)
{
    // A 416 to a request from offset zero never counts as complete.
    if (partialSize <= 0)
        return false;
    if (rangeStated)
        return rangeValid && range.total == partialSize;
    return ifRangeSent && knownTotal == partialSize;
}

} // namespace xldl
