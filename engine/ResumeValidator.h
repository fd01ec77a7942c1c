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

// Whether a resume's answer, which stated etag and lastModified, names a file
// other than the kept validator does: the kind the validator is (an entity tag
// or a date) differs where the answer states it.
bool validatorChanged(const std::string &kept, const std::string &etag, const std::string &lastModified);

// Whether a 206 to a resume is a part of another file than the partial: its
// total is not the kept one (knownTotal, -1 unknown), or its validator changed.
bool partOfAnotherFile(const ContentRange &range, int64_t knownTotal, const std::string &keptValidator,
                       const std::string &etag, const std::string &lastModified);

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
