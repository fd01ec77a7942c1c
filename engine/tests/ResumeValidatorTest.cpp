// What a partial file is a part of: the validator that goes out as If-Range,
// and the answers to a resume that show another file, judged alike by the
// engine and the client's own downloader.
#include "ResumeValidator.h"

#include <gtest/gtest.h>

namespace {

// This Last-Modified value is in the IMF-fixdate form; the answer Dates in the rows are placed
// relative to it.
const char kModified[] = "Sun, 06 Nov 1994 08:49:37 GMT";

// rangeValidator returns the value to send as If-Range. A strong ETag is used as it is. Without
// one, Last-Modified is used only when it and the answer's Date both parse as GMT dates and the
// Date is at least a second later. A weak ETag gives "" even when a usable date is present.
TEST(ResumeValidator, OnlyAStrongEtagOrADateSentLaterValidates)
{
    struct Row {
        const char *name;
        const char *etag;
        const char *lastModified;
        const char *date;
        const char *validator;
    };
    const Row rows[] = {
        {"strong ETag", "\"5f-1a\"", kModified, "Sun, 06 Nov 1994 08:49:39 GMT", "\"5f-1a\""},
        {"strong ETag, no date", "\"5f-1a\"", "", "", "\"5f-1a\""},
        {"weak ETag: no date in its place", "W/\"5f-1a\"", kModified, "Sun, 06 Nov 1994 08:49:39 GMT", ""},
        {"date a second before the answer", "", kModified, "Sun, 06 Nov 1994 08:49:38 GMT", kModified},
        {"date a day before, RFC 850 answer date", "", kModified, "Monday, 07-Nov-94 08:49:37 GMT", kModified},
        {"date a day before, asctime answer date", "", kModified, "Mon Nov  7 08:49:37 1994", kModified},
        {"date in the answer's second", "", kModified, kModified, ""},
        {"date after the answer", "", kModified, "Sun, 06 Nov 1994 08:49:30 GMT", ""},
        {"date without the answer's Date", "", kModified, "", ""},
        {"unreadable date", "", "yesterday", "Sun, 06 Nov 1994 08:49:39 GMT", ""},
        {"date not in GMT", "", "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 Nov 1994 08:49:39 GMT", ""},
        {"nothing", "", "", "", ""},
    };
    // The rows about the answer's Date show that all three HTTP date forms are read: the IMF form
    // one second later, and the RFC 850 and asctime forms one day later.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(xldl::rangeValidator(row.etag, row.lastModified, row.date), row.validator);
    }
}

// The resume's answer covers bytes 100 to 999 of a total of 1000, and each row decides whether
// that answer belongs to a file other than the one the partial came from.
TEST(ResumeValidator, APartOfAnotherFileIsSeenByItsTotalOrValidators)
{
    xldl::ContentRange range;
    range.first = 100;
    range.last = 999;
    range.total = 1000;
    const char kNextDay[] = "Mon, 07 Nov 1994 08:49:37 GMT";
    struct Row {
        const char *name;
        int64_t knownTotal;
        const char *firstEtag; // the first answer's, as given
        const char *firstModified;
        const char *ifRange; // what went out as If-Range
        const char *etag;    // the resume's answer
        const char *lastModified;
        bool another;
    };
    // A known total other than 1000 marks another file; -1 skips the total check. When the answer
    // has no ETag, If-Range sent with the ETag vouches for the file, but without If-Range it does
    // not. "W/\"a\"" and "\"a\"" count as the same tag. Dates are compared across forms, and a
    // missing date in the answer proves nothing.
    const Row rows[] = {
        {"same total and ETag", 1000, "\"a\"", "", "\"a\"", "\"a\"", "", false},
        {"another total", 2000, "\"a\"", "", "\"a\"", "\"a\"", "", true},
        {"another total, nothing kept", 2000, "", "", "", "", "", true},
        {"total not known", -1, "", "", "", "\"b\"", "", false},
        {"another ETag", 1000, "\"a\"", "", "\"a\"", "\"b\"", "", true},
        {"no ETag in the answer, after If-Range with it", 1000, "\"a\"", "", "\"a\"", "", kModified, false},
        {"no ETag in the answer, no If-Range", 1000, "\"a\"", kModified, "", "", kModified, true},
        {"same weak ETag", 1000, "W/\"a\"", kModified, "", "W/\"a\"", kModified, false},
        {"weak ETag changed, same date", 1000, "W/\"a\"", kModified, "", "W/\"b\"", kModified, true},
        {"weak ETag now strong, same tag", 1000, "W/\"a\"", "", "", "\"a\"", "", false},
        {"no weak ETag in the answer", 1000, "W/\"a\"", "", "", "", "", true},
        {"same date", 1000, "", kModified, kModified, "\"b\"", kModified, false},
        {"another date", 1000, "", kModified, kModified, "", kNextDay, true},
        {"date only, not sent, changed", 1000, "", kModified, "", "", kNextDay, true},
        {"same date in RFC 850 form", 1000, "", kModified, "", "", "Sunday, 06-Nov-94 08:49:37 GMT", false},
        {"no date in the answer", 1000, "", kModified, "", "", "", false},
        {"ETag and date, the date changed", 1000, "W/\"a\"", kModified, "", "W/\"a\"", kNextDay, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first answer's validators are built in the order etag, then lastModified.
        const xldl::FileValidators first{row.firstEtag, row.firstModified};
        EXPECT_EQ(xldl::partOfAnotherFile(range, row.knownTotal, first, row.ifRange, row.etag, row.lastModified),
                  row.another);
    }
}

// fromRangeValidator rebuilds the first answer's validators from a stored If-Range value alone: a
// quoted tag goes to etag, a date goes to lastModified, and "" leaves both empty.
TEST(ResumeValidator, APartialWithOnlyItsValidatorKnowsItsFileByIt)
{
    const xldl::FileValidators tag = xldl::FileValidators::fromRangeValidator("\"a\"");
    EXPECT_EQ(tag.etag, "\"a\"");
    EXPECT_EQ(tag.lastModified, "");
    const xldl::FileValidators date = xldl::FileValidators::fromRangeValidator(kModified);
    EXPECT_EQ(date.etag, "");
    EXPECT_EQ(date.lastModified, kModified);
    const xldl::FileValidators none = xldl::FileValidators::fromRangeValidator("");
    EXPECT_EQ(none.etag, "");
    EXPECT_EQ(none.lastModified, "");
}

// rangeRefusalMeansComplete decides whether a 416 means the partial is already whole. With a
// readable Content-Range, it is complete only when the stated total (500) equals the partial size;
// an unreadable one never counts. Without Content-Range, it is complete only after If-Range was
// sent, with the known total equal to a nonempty partial.
TEST(ResumeValidator, A416IsCompleteOnlyForTheSameWholeFile)
{
    xldl::ContentRange stated;
    stated.total = 500;
    struct Row {
        const char *name;
        bool rangeStated;
        bool rangeValid;
        bool ifRangeSent;
        int64_t knownTotal;
        int64_t partial;
        bool complete;
    };
    const Row rows[] = {
        {"Content-Range with the partial's size", true, true, false, -1, 500, true},
        {"Content-Range with another size", true, true, true, 500, 400, false},
        {"unreadable Content-Range", true, false, true, 500, 500, false},
        {"no Content-Range after If-Range, kept total reached", false, false, true, 500, 500, true},
        {"no Content-Range without If-Range", false, false, false, 500, 500, false},
        {"no Content-Range, kept total not reached", false, false, true, 600, 500, false},
        {"no Content-Range, total not known", false, false, true, -1, 500, false},
        {"empty partial", false, false, true, 0, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(xldl::rangeRefusalMeansComplete(row.rangeStated, row.rangeValid, stated, row.ifRangeSent,
                                                  row.knownTotal, row.partial),
                  row.complete);
    }
}

} // namespace
