// Stopping keeps the temporary data; a later start continues it with a byte
// range, and whatever the server answers to that range, the target ends up
// holding exactly the server's file.
#include "EngineUnderTest.h"
#include "StandInFile.h"

namespace {

// kContent is 4 * 1024 * 1024 + 77 = 4194381 bytes and kStallAt is 1048587, so a download that
// stalls there leaves a partial file holding about a quarter of the whole.
const std::string kContent = patternContent(4 * 1024 * 1024 + 77, 3);
// Where the stand-in holds a download that is to be stopped partway.
const int64_t kStallAt = 1024 * 1024 + 11;

// Every test gets its own server, a fresh temporary save folder and params that point one task at
// game.zip in that folder; each handle made through create() is deleted in TearDown.
class Resume : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine keeps its resume records in this folder, so clearing it first means the
        // record counts asserted later (1 after a stop, 0 after completion) count only this test's
        // records.
        EngineUnderTest::clearDownloadFolder();
        server.setContent(kContent);
        params = taskParams(server.url(), u"game.zip", save.path());
    }
    void TearDown() override
    {
        for (XlTaskHandle task : tasks)
            xl().XL_DeleteTask(task);
    }
    XlTaskHandle create()
    {
        XlTaskHandle task = xl().XL_CreateTask(&params);
        EXPECT_NE(task, nullptr);
        tasks.push_back(task);
        return task;
    }
    // Starts a download that the stand-in holds partway and stops it there;
    // returns the bytes kept. withValidators false: the answer states no ETag
    // or Last-Modified, so the resume sends no If-Range.
    int64_t stopPartway(bool withValidators = true)
    {
        // The fault text becomes "stall:1048587", or "stall:1048587+no-validators": the server
        // sends the headers and that many bytes, then stays silent, so the stop lands at a known
        // point.
        server.setFault("stall:" + std::to_string(kStallAt) + (withValidators ? "" : "+no-validators"));
        XlTaskHandle task = create();
        EXPECT_NE(xl().XL_StartTask(task), 0);
        EXPECT_TRUE(pollUntil(task, [](const XlTaskInfo &info) { return info.downloadedSize >= kStallAt; }));
        EXPECT_NE(xl().XL_StopTask(task), 0);
        const XlTaskInfo info = query(task);
        EXPECT_EQ(info.state, XL_STATE_PAUSED);
        // Faults are cleared before any resume so that the next request gets a plain answer, and
        // requestsBefore marks how many requests were already logged.
        server.clearFaults();
        requestsBefore = server.requests().size();
        stopped = task;
        return info.downloadedSize;
    }
    std::vector<StandInFile::Request> requestsSinceStop() const
    {
        const auto all = server.requests();
        // Slicing from requestsBefore works because the server's request log only grows, so the
        // entries past that index belong to the resume.
        return {all.begin() + std::ptrdiff_t(requestsBefore), all.end()};
    }
    void runToEnd(XlTaskHandle task)
    {
        // An ASSERT failing in this helper only returns from the helper, and the calling test then
        // goes on to its own checks.
        ASSERT_NE(xl().XL_StartTask(task), 0);
        ASSERT_TRUE(pollUntil(task, finished));
        ASSERT_EQ(query(task).state, XL_STATE_COMPLETE);
    }

    StandInFile server;
    TempFolder save;
    XlTaskParams params;
    std::vector<XlTaskHandle> tasks;
    XlTaskHandle stopped = nullptr;
    size_t requestsBefore = 0;
};

TEST_F(Resume, StopKeepsTemporaryDataAndResumeAsksForTheRest)
{
    // The client resumes with a new task; the stopped task may also be restarted.
    for (const bool sameHandle : {false, true}) {
        SCOPED_TRACE(sameHandle ? "same handle" : "new task");
        fs::remove(save.file("game.zip"));
        const int64_t kept = stopPartway();
        ASSERT_GT(kept, 0);
        ASSERT_LT(kept, int64_t(kContent.size()));
        // The partial data lives in game.zip.xltd with exactly the kept byte count, and game.zip
        // itself does not exist until the download completes.
        EXPECT_EQ(int64_t(fs::file_size(save.file("game.zip.xltd"))), kept);
        EXPECT_FALSE(fs::exists(save.file("game.zip")));
        EXPECT_EQ(countFiles(EngineUnderTest::downloadFolder()), 1u) << "the resume record";

        XlTaskHandle task = sameHandle ? stopped : create();
        ASSERT_NE(xl().XL_StartTask(task), 0);
        std::vector<XlTaskInfo> seen;
        ASSERT_TRUE(pollUntil(task, finished, &seen));
        ASSERT_EQ(seen.back().state, XL_STATE_COMPLETE);
        // Every DOWNLOADING report must already include the kept bytes, so progress never drops
        // back toward zero when the download resumes.
        for (const XlTaskInfo &info : seen) {
            if (info.state == XL_STATE_DOWNLOADING)
                EXPECT_GE(info.downloadedSize, kept) << "progress counts the bytes already there";
        }

        const auto requests = requestsSinceStop();
        ASSERT_EQ(requests.size(), 1u);
        // One request goes out and asks only for the rest; with kept = 1048587 its Range is
        // "bytes=1048587-".
        EXPECT_EQ(requests[0].range, "bytes=" + std::to_string(kept) + "-");
        EXPECT_EQ(md5Hex(readFile(save.file("game.zip"))), md5Hex(kContent));
        // On completion both the temporary file and the resume record are removed.
        EXPECT_FALSE(fs::exists(save.file("game.zip.xltd")));
        EXPECT_EQ(countFiles(EngineUnderTest::downloadFolder()), 0u);
    }
}

TEST_F(Resume, AnswerToTheRangeDecidesWhatIsKept)
{
    // Each case stops partway, changes what the server serves, resumes with a new task and then
    // compares the Range header of every request after the stop and the saved file against the
    // content the server now holds.
    struct Case {
        const char *what;
        // Whether the answers state validators (the resume then sends If-Range).
        bool validators;
        // Changes the server after the stop; returns the file it now serves.
        std::function<std::string(StandInFile &, int64_t kept)> change;
        // Range headers of the requests after the stop ("N" stands for the kept bytes).
        std::vector<std::string> ranges;
    };
    const std::vector<Case> cases = {
        {"server ignores the range: 200 restarts from zero", true,
         [](StandInFile &server, int64_t) {
             // The server answers 200 with the whole body, so the engine has to restart from zero
             // inside that one answer; only one request is expected.
             server.setFault("ignore-range");
             return kContent;
         },
         {"bytes=N-"}},
        {"file changed: the If-Range's 200 restarts from zero", true,
         [](StandInFile &server, int64_t) {
             // The new content has the same size and another pattern. The If-Range sent with the
             // resume does not match it, so the server's 200 carries the new file in one request.
             const std::string other = patternContent(kContent.size(), 98);
             server.setContent(other);
             return other;
         },
         {"bytes=N-"}},
        {"416 stating the kept size: already complete", false,
         [](StandInFile &server, int64_t kept) {
             // The server now holds exactly the kept prefix, so "bytes=N-" cannot be satisfied.
             // The 416 states a total equal to the kept size, so the partial already counts as the
             // whole file and no second request follows.
             const std::string shorter = kContent.substr(0, size_t(kept));
             server.setContent(shorter);
             server.setFault("no-validators");
             return shorter;
         },
         {"bytes=N-"}},
        {"416 stating another size: the file changed, start again", false,
         [](StandInFile &server, int64_t kept) {
             // The new content is half the kept size, so the 416 states another total and the
             // engine starts again; the second request, shown as "", carries no Range header.
             const std::string other = patternContent(size_t(kept / 2), 99);
             server.setContent(other);
             server.setFault("no-validators");
             return other;
         },
         {"bytes=N-", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.clearFaults();
        server.setContent(kContent);
        fs::remove(save.file("game.zip"));
        const int64_t kept = stopPartway(c.validators);
        const std::string expected = c.change(server, kept);
        runToEnd(create());
        std::vector<std::string> ranges;
        for (const auto &request : requestsSinceStop())
            ranges.push_back(request.range);
        std::vector<std::string> wanted;
        // "N" becomes the kept count, so "bytes=N-" turns into "bytes=1048587-" when kept is
        // 1048587; an empty entry stays empty and means no Range header was sent.
        for (std::string range : c.ranges) {
            const size_t n = range.find('N');
            if (n != std::string::npos)
                range.replace(n, 1, std::to_string(kept));
            wanted.push_back(range);
        }
        EXPECT_EQ(ranges, wanted);
        const std::string saved = readFile(save.file("game.zip"));
        // Checking the size separately makes a length mismatch readable before the digest
        // comparison.
        EXPECT_EQ(saved.size(), expected.size());
        EXPECT_EQ(md5Hex(saved), md5Hex(expected));
    }
}

TEST_F(Resume, DelTempFileMakesTheNextStartBeginAtZero)
{
    const int64_t kept = stopPartway();
    ASSERT_GT(kept, 0);
    // The client's default form: no URL, name and folder only.
    XlTaskParams defaults;
    std::memset(&defaults, 0, sizeof defaults);
    putText(defaults.fileName, u"game.zip");
    putText(defaults.saveFolder, utf16(save.path()));
    defaults.reserved18360 = 5;
    defaults.reserved18368 = 1;
    EXPECT_NE(xl().XL_DelTempFile(&defaults), 0);
    EXPECT_FALSE(fs::exists(save.file("game.zip.xltd")));
    EXPECT_EQ(countFiles(EngineUnderTest::downloadFolder()), 0u);
    // A second delete finds nothing left and must still return success.
    EXPECT_NE(xl().XL_DelTempFile(&defaults), 0) << "nothing left to delete is success";

    runToEnd(create());
    const auto requests = requestsSinceStop();
    ASSERT_EQ(requests.size(), 1u);
    // Once the temporary data is deleted, the next start sends no Range header and fetches the
    // whole file.
    EXPECT_EQ(requests[0].range, "");
    EXPECT_EQ(md5Hex(readFile(save.file("game.zip"))), md5Hex(kContent));
}

TEST_F(Resume, DelTempFileRefusesWhileTheTargetDownloads)
{
    server.setFault("stall:" + std::to_string(kStallAt));
    XlTaskHandle task = create();
    ASSERT_NE(xl().XL_StartTask(task), 0);
    ASSERT_TRUE(pollUntil(task, [](const XlTaskInfo &info) { return info.downloadedSize > 0; }));
    // While a task is downloading the same target, XL_DelTempFile returns 0 and the partial file
    // stays on disk.
    EXPECT_EQ(xl().XL_DelTempFile(&params), 0);
    EXPECT_TRUE(fs::exists(save.file("game.zip.xltd")));
    ASSERT_NE(xl().XL_StopTask(task), 0);
    server.clearFaults();
    // The same stopped task is resumed, which shows that the refused delete left its data usable.
    runToEnd(task);
    EXPECT_EQ(md5Hex(readFile(save.file("game.zip"))), md5Hex(kContent));
}

TEST_F(Resume, TemporaryFileWithoutRecordIsNotTrusted)
{
    // A .xltd file with no resume record beside it is not continued: the single request carries no
    // Range header and the result still matches the server's file.
    std::ofstream(save.file("game.zip.xltd"), std::ios::binary) << "garbage left by someone else";
    runToEnd(create());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].range, "");
    EXPECT_EQ(md5Hex(readFile(save.file("game.zip"))), md5Hex(kContent));
}

} // namespace
