// The file routes' validators: a strong ETag and a Last-Modified date,
// If-Range honoured (a range only for the same file, else the whole file),
// and the fault modifiers that replace a file, send no validators, send weak
// ones or refuse a range without Content-Range.

#include "StoreServerProcess.h"
#include "StoreTestClient.h"

#include <gtest/gtest.h>

namespace {

const char* const kPackage = "/download/games/small-game.zip";

class ValidatorTest : public SharedStoreServerTest<ValidatorTest> {
protected:
    // Asserted so each test starts with no fault left by an earlier one; TearDown clears again so
    // a test that fails midway leaves none behind.
    void SetUp() override { ASSERT_TRUE(server->clearFaults()); }
    void TearDown() override { server->clearFaults(); }

    // An empty range or ifRange leaves that header out, so get("", "") asks for the whole package.
    static httplib::Result get(const std::string& range, const std::string& ifRange)
    {
        httplib::Headers headers;
        if (!range.empty())
            headers.emplace("Range", range);
        if (!ifRange.empty())
            headers.emplace("If-Range", ifRange);
        return clientFor(*server)->Get(kPackage, headers);
    }
};

TEST_F(ValidatorTest, FileAnswersStateAStrongEtagAndLastModified)
{
    auto first = get("", "");
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    // Checking both ends as quotes also rules out a weak "W/" prefix, whose first character is W.
    EXPECT_EQ(etag.front(), '"');
    EXPECT_EQ(etag.back(), '"');
    EXPECT_NE(first->get_header_value("Last-Modified").find(" GMT"), std::string::npos);
    EXPECT_NE(first->get_header_value("Date").find(" GMT"), std::string::npos);
    // A partial answer must carry the same ETag as the whole one, or an If-Range built from either
    // would not match the other.
    auto again = get("bytes=10-", "");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_header_value("ETag"), etag);
}

TEST_F(ValidatorTest, IfRangeGivesTheRangeOnlyForTheSameFile)
{
    auto whole = get("", "");
    ASSERT_TRUE(whole);
    const std::string etag = whole->get_header_value("ETag");
    const std::string modified = whole->get_header_value("Last-Modified");
    struct Row {
        const char* name;
        std::string ifRange;
        int status;
    };
    // Only an exact strong match with the stated ETag or Last-Modified yields 206; a different
    // tag, the same tag made weak, or another date yields 200.
    const Row rows[] = {
        {"its ETag", etag, 206},
        {"its date", modified, 206},
        {"another ETag", "\"other\"", 200},
        {"its ETag made weak", "W/" + etag, 200},
        {"another date", "Thu, 01 Jan 1970 00:00:00 GMT", 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = get("bytes=100-", row.ifRange);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, row.status);
        // A 206 for "bytes=100-" holds the bytes from offset 100 to the end: a file of N bytes
        // gives N-100.
        EXPECT_EQ(result->body, row.status == 206 ? whole->body.substr(100) : whole->body);
    }
}

TEST_F(ValidatorTest, WeakValidatorsNeverGiveARange)
{
    auto strong = get("", "");
    ASSERT_TRUE(strong);
    const std::string etag = strong->get_header_value("ETag");
    const std::string modified = strong->get_header_value("Last-Modified");
    struct Row {
        const char* name;
        const char* fault;
        std::string etag; // stated
        bool dateIsModified; // Date in the Last-Modified's second
        std::string ifRange;
    };
    // The date fault sends no ETag, and a Date in the same second as Last-Modified, so that date
    // is not taken as a strong validator.
    const Row rows[] = {
        {"weak ETag", "weak-etag", "W/" + etag, false, "W/" + etag},
        {"weak ETag, its strong form asked", "weak-etag", "W/" + etag, false, etag},
        {"date in its second", "date-in-its-second", "", true, modified},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(server->setFault(kPackage, row.fault));
        auto whole = get("", "");
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->get_header_value("ETag"), row.etag);
        // An empty expected ETag means the header must be absent, not merely empty.
        EXPECT_EQ(whole->has_header("ETag"), !row.etag.empty());
        EXPECT_EQ(whole->get_header_value("Last-Modified"), modified);
        if (row.dateIsModified)
            EXPECT_EQ(whole->get_header_value("Date"), modified);
        // Without If-Range the range is given; with it, never.
        auto part = get("bytes=100-", "");
        ASSERT_TRUE(part);
        EXPECT_EQ(part->status, 206);
        auto asked = get("bytes=100-", row.ifRange);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->status, 200);
        EXPECT_EQ(asked->body, strong->body);
    }
}

TEST_F(ValidatorTest, ReplacedFileHasOtherContentAndValidators)
{
    auto original = get("", "");
    ASSERT_TRUE(original);
    struct Row {
        const char* mode;
        size_t extra;
    };
    // "replaced:same" keeps the length; "replaced:size" adds 64 * 1024 = 65536 bytes.
    for (const Row& row : {Row{"replaced:same", 0}, Row{"replaced:size", 64 * 1024}}) {
        SCOPED_TRACE(row.mode);
        ASSERT_TRUE(server->setFault(kPackage, row.mode));
        // The old ETag no longer matches, so the range is dropped and the whole new file comes
        // back.
        auto replaced = get("bytes=100-", original->get_header_value("ETag"));
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->status, 200);
        EXPECT_EQ(replaced->body.size(), original->body.size() + row.extra);
        // Only the first original-length bytes are compared, so the longer replacement is also
        // checked for changed content.
        EXPECT_NE(replaced->body.substr(0, original->body.size()), original->body);
        EXPECT_NE(replaced->get_header_value("ETag"), original->get_header_value("ETag"));
        // The new ETag matches the replacement, so the same range is now honoured.
        auto rest = get("bytes=100-", replaced->get_header_value("ETag"));
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->status, 206);
        EXPECT_EQ(rest->body, replaced->body.substr(100));
    }
}

TEST_F(ValidatorTest, NoValidatorsAndBareRangeRefusal)
{
    auto whole = get("", "");
    ASSERT_TRUE(whole);
    // Two modifiers joined with "+" apply together.
    ASSERT_TRUE(server->setFault(kPackage, "no-validators+bare-416"));
    auto bare = get("", "");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->has_header("ETag"));
    EXPECT_FALSE(bare->has_header("Last-Modified"));
    // Nothing to match an If-Range against: the whole file.
    auto unmatched = get("bytes=100-", whole->get_header_value("ETag"));
    ASSERT_TRUE(unmatched);
    EXPECT_EQ(unmatched->status, 200);
    // A range starting at the body's size asks for the first byte past the end: unsatisfiable,
    // hence 416.
    auto beyond = get("bytes=" + std::to_string(whole->body.size()) + "-", "");
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_FALSE(beyond->has_header("Content-Range"));
}

} // namespace
