// What a partial file is a part of, judged alike by both download paths: the
// validator that may go out as If-Range, and whether an answer to a resume
// shows that the server's file is no longer the one the partial began.
#pragma once

#include "HeaderNumbers.h"

#include <cstdint>
#include <string>

namespace xldl {

// The validator to send as If-Range for a file an answer described: a strong
// ETag; its Last-Modified only where it had no ETag at all and its Date is at
// least a second later (a date that close to the answer may name two
// versions); otherwise none ("").
std::string rangeValidator(const std::string &etag, const std::string &lastModified, const std::string &date);

// What the answer that began a partial said of its file, kept with the
// partial as the server gave it, weak or strong, whether or not it may go out
// as If-Range: a resume's answer is compared with it.
struct FileValidators {
    std::string etag;         // "" where the answer had none
    std::string lastModified; // "" where the answer had none

    // What a partial kept only its If-Range validator for tells of its file.
    static FileValidators fromRangeValidator(const std::string &validator);
};

// Whether two entity tags are the same under weak comparison: their opaque
// tags are equal, whether either is weak or not.
bool sameEntityTagWeakly(const std::string &a, const std::string &b);

// Whether a resume's answer, which stated etag and lastModified, names a file
// other than the first answer did: its ETag differs by weak comparison, or it
// has none where the first had one (unless If-Range went out with that ETag,
// ifRangeSent, so the server vouched for it); or its Last-Modified is another
// date. A missing Last-Modified alone says nothing (a 206 need not carry it).
bool validatorsChanged(const FileValidators &first, const std::string &ifRangeSent, const std::string &etag,
                       const std::string &lastModified);

// Whether a 206 to a resume is a part of another file than the partial: its
// total is not the kept one (knownTotal, -1 unknown), or its validators changed.
bool partOfAnotherFile(const ContentRange &range, int64_t knownTotal, const FileValidators &first,
                       const std::string &ifRangeSent, const std::string &etag, const std::string &lastModified);

// Whether a 416 to a resume from partialSize says the partial is complete:
// with a Content-Range (rangeStated), when it reads and its total is the
// partial's size; without one, only when the request carried If-Range with
// the kept validator (ifRangeSent) and the kept total is the partial's size.
bool rangeRefusalMeansComplete(bool rangeStated, bool rangeValid, const ContentRange &range, bool ifRangeSent,
                               int64_t knownTotal, int64_t partialSize);

// An HTTP date (IMF-fixdate, RFC 850 or asctime form) as seconds since 1970;
// false when the text is none of these.
bool parseHttpDate(const std::string &text, int64_t &seconds);

} // namespace xldl
