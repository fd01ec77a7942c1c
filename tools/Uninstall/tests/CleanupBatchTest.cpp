/*
 * Tests the uninstaller's cleanup in two stages. The first stage removes the client folder on a
 * thread, and the second is a self-deleting batch that takes the running uninstaller, the emptied
 * folder and its emptied root. Some tests check the batch text line by line: its escaping, its
 * order and its cmd command line. Others build install roots under a per-process temp folder and
 * run both the removal and the batch under cmd. Folders are named so that an unescaped `%` or `!`
 * would point cmd at a sentinel folder beside them. RunsFromFolder gives the one answer that the
 * removal, ClientFolderRemoved and the batch's arguments all follow.
 */
#include "FolderRemoval.h"
#include "SelfDelete.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// Appends CRLF to the searched line, so a match must end exactly where a batch line ends.
bool Has(const std::wstring& text, const std::wstring& line)
{
    return text.find(line + L"\r\n") != std::wstring::npos;
}

TEST(CleanupBatchTest, RunFromTheClientFolderRemovesItAndAnEmptyRoot)
{
    std::wstring text = CleanupBatchText(L"D:\\My Games\\Orbela\\Uninstall.exe", L"D:\\My Games\\orbela", L"D:\\My Games");
    // rfind from position 0 only matches at the start, so this checks that the batch begins with
    // `@echo off`.
    EXPECT_EQ(text.rfind(L"@echo off\r\n", 0), 0u);
    EXPECT_TRUE(Has(text, L"del /f /q \"D:\\My Games\\Orbela\\Uninstall.exe\" >nul 2>nul"));
    EXPECT_TRUE(Has(text, L"if not exist \"D:\\My Games\\Orbela\\Uninstall.exe\" goto removed"));
    // 30 is the default number of tries; the limits test passes 2 as a fourth argument to shorten
    // the loop.
    EXPECT_TRUE(Has(text, L"if %tries% geq 30 goto removed")) << "bounded by count";
    // Two echoes to the loopback address, with about a second between them.
    EXPECT_TRUE(Has(text, L"ping -n 2 -w 1000 127.0.0.1 >nul")) << "a pause of about a second";
    // The folder is taken as given ("orbela", not "Orbela"), and plain rd fails on a non-empty
    // folder.
    EXPECT_TRUE(Has(text, L"rd \"D:\\My Games\\orbela\" >nul 2>nul")) << "the folder, only when empty";
    EXPECT_TRUE(Has(text, L"rd \"D:\\My Games\" >nul 2>nul"));
    // No "/s" anywhere, so neither rd nor del can reach into a tree.
    EXPECT_EQ(text.find(L"/s"), std::wstring::npos) << "no removal of a tree";
    EXPECT_EQ(text.find(L"CD "), std::wstring::npos) << "the batch never changes its folder";
    // The last 12 characters are exactly `del "%~f0"` plus CRLF; `%~f0` is the batch's own full
    // path.
    EXPECT_EQ(text.substr(text.size() - 12), L"del \"%~f0\"\r\n");
    // Deleting comes before removing the folders, the client folder before
    // its root, removing before the batch goes.
    EXPECT_LT(text.find(L"del /f"), text.find(L"rd \"D:\\My Games\\orbela\""));
    // The search strings differ by the closing quote, so the root's `rd` line is not found inside
    // the client folder's line.
    EXPECT_LT(text.find(L"rd \"D:\\My Games\\orbela\""), text.find(L"rd \"D:\\My Games\""));
    EXPECT_LT(text.find(L"rd \"D:\\My Games\""), text.find(L"del \"%~f0\""));
}

TEST(CleanupBatchTest, ACopyElsewhereGoesAloneAndARootIsNeverRemoved)
{
    // The caller names no folder when the uninstaller does not run from it
    // (RunsFromFolder), nor one that is not a real folder.
    std::wstring copy = CleanupBatchText(L"C:\\Downloads\\Uninstall (1).exe", L"", L"");
    // With empty folder and root arguments, only the file deletion is written.
    EXPECT_TRUE(Has(copy, L"del /f /q \"C:\\Downloads\\Uninstall (1).exe\" >nul 2>nul"));
    // No `rd` line at all.
    EXPECT_EQ(copy.find(L"rd "), std::wstring::npos);

    std::wstring atRoot = CleanupBatchText(L"E:\\Orbela\\Uninstall.exe", L"E:\\Orbela", L"E:\\");
    EXPECT_TRUE(Has(atRoot, L"rd \"E:\\Orbela\" >nul 2>nul"));
    // Searches again past the first "rd "; npos means only the client folder is removed and "E:\"
    // never gets an `rd`.
    EXPECT_EQ(atRoot.find(L"rd ", atRoot.find(L"rd ") + 1), std::wstring::npos) << "E:\\ is a root";

    std::wstring percent = CleanupBatchText(L"C:\\100%\\Orbela\\Uninstall.exe", L"C:\\100%\\Orbela", L"C:\\100%");
    // Each `%` is doubled in every path the batch names: the file, the folder and the root.
    EXPECT_TRUE(Has(percent, L"rd \"C:\\100%%\\Orbela\" >nul 2>nul")) << "cmd reads %% as the one % of the path";
    EXPECT_TRUE(Has(percent, L"del /f /q \"C:\\100%%\\Orbela\\Uninstall.exe\" >nul 2>nul"));
    EXPECT_TRUE(Has(percent, L"rd \"C:\\100%%\" >nul 2>nul"));

    std::wstring folderOnly = CleanupBatchText(L"C:\\Linked\\Orbela\\Uninstall.exe", L"C:\\Linked\\Orbela", L"");
    EXPECT_TRUE(Has(folderOnly, L"rd \"C:\\Linked\\Orbela\" >nul 2>nul"));
    // An empty root argument writes no `rd` for the parent, even though one exists.
    EXPECT_EQ(folderOnly.find(L"rd \"C:\\Linked\""), std::wstring::npos) << "a root not named is never removed";
    // Every percent sign is doubled, a lone trailing one too: "a%PATH%b%" becomes "a%%PATH%%b%%".
    EXPECT_EQ(BatchLiteral(L"D:\\a%PATH%b%"), L"D:\\a%%PATH%%b%%");
}

TEST(CleanupBatchTest, CmdRunsWithoutTheMachinesAutoRunAndDelayedExpansion)
{
    // /d skips cmd's AutoRun commands and /v:off keeps `!` literal. cmd /c strips the outer pair
    // of quotes, so the batch path stays quoted inside them.
    EXPECT_EQ(CleanupBatchCommandLine(L"C:\\windows\\system32\\cmd.exe", L"C:\\t\\DeleteBat.bat"),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c \"\"C:\\t\\DeleteBat.bat\"\"");
}

// Runs the batch for real under cmd and the removals as the uninstaller runs
// them, on install roots whose names cmd would read as something else, with
// sentinels where a misread path would land.
std::wstring TempRoot()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps concurrent test runs apart, for example "percent-paths-1234" under the
    // temp folder.
    return std::wstring(temp) + L"percent-paths-" + std::to_wstring(GetCurrentProcessId());
}

void MakeFile(const std::wstring& path)
{
    // CREATE_ALWAYS rewrites an existing file, so MakeRoot can rebuild a root in place.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make the test file";
    DWORD written = 0;
    // Four bytes, so every made file is non-empty.
    WriteFile(file, "keep", 4, &written, NULL);
    CloseHandle(file);
}

std::wstring CharUpperCopy(std::wstring text)
{
    // Upper-cases in place, for the case-insensitive RunsFromFolder row.
    CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool Exists(const std::wstring& path)
{
    // True for files and folders alike.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An install root with its client folder ("Orbela" holding "Orbela.exe" and
// "Uninstall.exe") and a sentinel beside it under the misread name.
struct PercentRoot {
    // The install root, base\name.
    std::wstring root;
    // The client folder, root\Orbela.
    std::wstring client;
    // base\misread\Orbela\keep.txt, the file that must survive.
    std::wstring sentinel;
};

PercentRoot MakeRoot(const std::wstring& base, const std::wstring& name, const std::wstring& misread)
{
    // For example, base B with name "rd Games 100%" and misread "rd Games 100" gives the root
    // "B\rd Games 100%", the client "B\rd Games 100%\Orbela" and the sentinel "B\rd Games
    // 100\Orbela\keep.txt".
    PercentRoot made{ base + L"\\" + name, base + L"\\" + name + L"\\Orbela", base + L"\\" + misread + L"\\Orbela\\keep.txt" };
    // An existing folder makes CreateDirectoryW fail without harm, so a second call on the same
    // names refills it.
    CreateDirectoryW(made.root.c_str(), NULL);
    CreateDirectoryW(made.client.c_str(), NULL);
    MakeFile(made.client + L"\\Orbela.exe");
    MakeFile(made.client + L"\\Uninstall.exe");
    CreateDirectoryW((base + L"\\" + misread).c_str(), NULL);
    CreateDirectoryW((base + L"\\" + misread + L"\\Orbela").c_str(), NULL);
    MakeFile(made.sentinel);
    return made;
}

// Runs the batch under cmd from the folder; empty when it ran and deleted
// itself, else what went otherwise.
std::string RunBatch(const std::wstring& text, const std::wstring& folder)
{
    // The batch sits in base, outside every folder it removes.
    const std::wstring batch = folder + L"\\DeleteBat.bat";
    std::string bytes(text.begin(), text.end());  // the test's paths are ASCII
    HANDLE file = CreateFileW(batch.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "the batch could not be written (error " + std::to_string(GetLastError()) + ")";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(file);
    wchar_t system[MAX_PATH];
    // cmd is taken by full path from the system folder.
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = CleanupBatchCommandLine(cmd, batch);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the mutable buffer. cmd runs hidden,
    // with base as its current folder.
    if (!CreateProcessW(cmd.c_str(), &line[0], NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, folder.c_str(), &startup, &process))
        return "cmd did not start (error " + std::to_string(GetLastError()) + ")";
    DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0)
        return "cmd did not end within 60 s";
    // A batch still present means its final self-delete line never ran.
    if (Exists(batch))
        return "cmd ended with " + std::to_string(exitCode) + " and left the batch";
    // Success is the empty string, which callers compare against "".
    return std::string();
}

// The removal as the uninstaller runs it: on its thread, waited for.
void RemoveAsTheUninstaller(const std::wstring& client, const std::wstring& self)
{
    // The third argument comes from RunsFromFolder, as the uninstaller computes it.
    HANDLE thread = StartClientFolderRemoval(client, self, RunsFromFolder(client, self));
    // A NULL handle means no removal thread was started.
    ASSERT_NE(thread, static_cast<HANDLE>(NULL)) << "no removal thread";
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(CleanupBatchTest, TheRemovalAndTheBatchActOnPathsCmdCouldMisread)
{
    const std::wstring base = TempRoot();
    CreateDirectoryW(base.c_str(), NULL);
    // cmd inherits this process's environment, so an unescaped `%ORBELA_TEST_NAME%` or
    // `!ORBELA_TEST_NAME!` would become "Misread".
    SetEnvironmentVariableW(L"ORBELA_TEST_NAME", L"Misread");
    const struct {
        const wchar_t* name;
        // The folder name cmd would reach, where MakeRoot puts the sentinel.
        const wchar_t* misread;  // how cmd would read the name unescaped
    } rows[] = {
        { L"Games 100%", L"Games 100" },
        { L"Games %PATH%", L"Games PATH" },
        { L"a%ORBELA_TEST_NAME%b", L"aMisreadb" },
        // With delayed expansion the variable is read (Wine's cmd keeps the caret).
        { L"a!ORBELA_TEST_NAME!b^c&d", L"aMisreadb^c&d" },
    };
    for (const auto& row : rows) {
        // The names are ASCII, so narrowing each character keeps them readable in the trace.
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        // Run from elsewhere: the client folder goes whole, its root only when empty.
        PercentRoot removed = MakeRoot(base, std::wstring(L"rd ") + row.name, std::wstring(L"rd ") + row.misread);
        // A nested folder with a file shows that removal takes a whole tree.
        CreateDirectoryW((removed.client + L"\\VRGames").c_str(), NULL);
        MakeFile(removed.client + L"\\VRGames\\save.dat");
        // A foreign file keeps the root non-empty.
        MakeFile(removed.root + L"\\other.txt");
        // The uninstaller path lies outside the client folder, so RunsFromFolder is false and
        // everything in the folder goes.
        RemoveAsTheUninstaller(removed.client, base + L"\\Uninstall.exe");
        EXPECT_FALSE(Exists(removed.client)) << "the client folder is gone";
        // Passing false: a folder that is gone counts as removed.
        EXPECT_TRUE(ClientFolderRemoved(removed.client, base + L"\\Uninstall.exe", false));
        EXPECT_TRUE(Exists(removed.root + L"\\other.txt")) << "a root that holds more stays";
        // Second pass: with other.txt gone and the client rebuilt under the same names, the root
        // empties once the client goes.
        DeleteFileW((removed.root + L"\\other.txt").c_str());
        MakeRoot(base, std::wstring(L"rd ") + row.name, std::wstring(L"rd ") + row.misread);
        RemoveAsTheUninstaller(removed.client, base + L"\\Uninstall.exe");
        EXPECT_FALSE(Exists(removed.root)) << "the emptied root is gone";
        // The sentinel survives both passes.
        EXPECT_TRUE(Exists(removed.sentinel)) << "the misread folder lives";

        // Run from the client folder: all but the uninstaller goes; the batch
        // then takes it, the folder and the emptied root.
        PercentRoot batchRoot = MakeRoot(base, std::wstring(L"batch ") + row.name, std::wstring(L"batch ") + row.misread);
        // The uninstaller lies inside the client folder, so the removal must leave it.
        const std::wstring self = batchRoot.client + L"\\Uninstall.exe";
        CreateDirectoryW((batchRoot.client + L"\\Tools").c_str(), NULL);
        // The Tools tree must go in the first stage.
        MakeFile(batchRoot.client + L"\\Tools\\7z.exe");
        RemoveAsTheUninstaller(batchRoot.client, self);
        EXPECT_FALSE(Exists(batchRoot.client + L"\\Orbela.exe"));
        EXPECT_FALSE(Exists(batchRoot.client + L"\\Tools"));
        EXPECT_TRUE(Exists(self)) << "the running uninstaller is left to the batch";
        EXPECT_TRUE(Exists(batchRoot.root)) << "the root still holds the client folder";
        // Only the running uninstaller is left, which counts as removed.
        EXPECT_TRUE(ClientFolderRemoved(batchRoot.client, self, true));
        // The batch is run from base, with the real self, folder and root.
        ASSERT_EQ(RunBatch(CleanupBatchText(self, batchRoot.client, batchRoot.root), base), "")
            << "the batch ran and deleted itself";
        EXPECT_FALSE(Exists(self));
        EXPECT_FALSE(Exists(batchRoot.client)) << "the client folder is gone";
        EXPECT_FALSE(Exists(batchRoot.root)) << "the emptied install root is gone";
        EXPECT_TRUE(Exists(batchRoot.sentinel)) << "the misread folder lives";
    }
}

// The batch removes a folder only when it is empty: a held uninstaller, after
// its tries, and anything else beside it keep the folder and its root.
TEST(CleanupBatchTest, TheBatchNeverRemovesMoreThanAnEmptyFolder)
{
    // A separate base keeps these folders apart from the percent test.
    const std::wstring base = TempRoot() + L"-limits";
    CreateDirectoryW(base.c_str(), NULL);
    PercentRoot held = MakeRoot(base, L"held", L"held sentinel");
    const std::wstring exe = held.client + L"\\Uninstall.exe";
    // Open without delete sharing, as a running program's file is on Windows.
    HANDLE open = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // Only the held uninstaller is left, so its lock alone keeps the folder.
    DeleteFileW((held.client + L"\\Orbela.exe").c_str());
    // A limit of 2 tries ends the loop quickly. The batch must still reach its last line and
    // delete itself.
    EXPECT_EQ(RunBatch(CleanupBatchText(exe, held.client, held.root, 2), base), "")
        << "the batch gave up and deleted itself";
    EXPECT_TRUE(Exists(exe)) << "the held uninstaller stays, and its folder";
    // Closed only after the check, so the batch ran against a locked file.
    CloseHandle(open);

    PercentRoot more = MakeRoot(base, L"more", L"more sentinel");
    // The unlocked uninstaller goes, but Orbela.exe keeps the folder, and rd's error is silenced.
    EXPECT_EQ(RunBatch(CleanupBatchText(more.client + L"\\Uninstall.exe", more.client, more.root), base), "");
    EXPECT_FALSE(Exists(more.client + L"\\Uninstall.exe"));
    EXPECT_TRUE(Exists(more.client + L"\\Orbela.exe")) << "a file beside the uninstaller stays, and its folder";
    EXPECT_TRUE(Exists(held.sentinel));
    EXPECT_TRUE(Exists(more.sentinel));
}

TEST(CleanupBatchTest, AFolderCountsRemovedWhenGoneOrHoldingOnlyTheRunningUninstaller)
{
    const std::wstring base = TempRoot() + L"-removed";
    CreateDirectoryW(base.c_str(), NULL);
    PercentRoot both = MakeRoot(base, L"both", L"sentinel");  // Orbela.exe beside the uninstaller
    PercentRoot alone = MakeRoot(base, L"alone", L"sentinel");
    // Leaves "alone" holding Uninstall.exe only.
    DeleteFileW((alone.client + L"\\Orbela.exe").c_str());
    // Exists and stays empty; a folder still present is expected not to count as removed.
    const std::wstring empty = base + L"\\empty\\Orbela";
    CreateDirectoryW((base + L"\\empty").c_str(), NULL);
    CreateDirectoryW(empty.c_str(), NULL);
    const std::wstring self = alone.client + L"\\Uninstall.exe";
    wchar_t shortSelf[MAX_PATH] = { 0 };
    // A second spelling of the same path, expected to give the same answer.
    GetShortPathNameW(self.c_str(), shortSelf, MAX_PATH);
    // Another name of the running uninstaller's file, in a folder of its own.
    const std::wstring copy = base + L"\\Copy\\Uninstall.exe";
    CreateDirectoryW((base + L"\\Copy").c_str(), NULL);
    // A hard link is the same file under a name in another folder.
    ASSERT_TRUE(CreateHardLinkW(copy.c_str(), self.c_str(), NULL)) << "no hard link";
    // For each row, the expected ClientFolderRemoved result given RunsFromFolder for that folder
    // and uninstaller. "gone" is never created, and "a<b>" holds characters Windows rejects in
    // names.
    const struct {
        const wchar_t* what;
        std::wstring folder;
        std::wstring self;
        bool removed;
    } rows[] = {
        { L"only the running uninstaller is left", alone.client, self, true },
        { L"the same by the uninstaller's short name", alone.client, shortSelf, true },
        { L"a file beside the running uninstaller", both.client, both.client + L"\\Uninstall.exe", false },
        { L"an uninstaller run from elsewhere", alone.client, both.client + L"\\Uninstall.exe", false },
        { L"a second name of the uninstaller elsewhere", alone.client, copy, false },
        { L"an uninstaller of unknown path", alone.client, L"", false },
        { L"an empty folder that stayed", empty, self, false },
        { L"a folder that is gone", alone.root + L"\\gone", self, true },
        { L"a path that cannot be checked", alone.root + L"\\a<b>", self, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what, row.what + wcslen(row.what)));
        EXPECT_EQ(ClientFolderRemoved(row.folder, row.self, RunsFromFolder(row.folder, row.self)), row.removed);
    }
}

// "Runs from the client folder" is the uninstaller's own folder being that
// folder, by the names handles on both carry; the removal, the batch and the
// done page take that one answer.
TEST(CleanupBatchTest, RunningFromTheFolderIsTheUninstallersOwnFolder)
{
    const std::wstring base = TempRoot() + L"-identity";
    CreateDirectoryW(base.c_str(), NULL);
    PercentRoot install = MakeRoot(base, L"Long Folder Name", L"sentinel");
    PercentRoot other = MakeRoot(base, L"other", L"other sentinel");
    const std::wstring self = install.client + L"\\Uninstall.exe";
    wchar_t shortFolder[MAX_PATH] = { 0 };
    GetShortPathNameW(install.client.c_str(), shortFolder, MAX_PATH);
    // "Long Folder Name" has spaces and more than eight letters, so its 8.3 spelling must differ;
    // the test stops if none exists.
    ASSERT_NE(std::wstring(shortFolder), install.client) << "a short spelling of the folder";
    const std::wstring copy = base + L"\\Copy\\Uninstall.exe";
    CreateDirectoryW((base + L"\\Copy").c_str(), NULL);
    ASSERT_TRUE(CreateHardLinkW(copy.c_str(), self.c_str(), NULL)) << "no hard link";
    // The hard link answers true only for its own Copy folder, so the answer follows the path
    // given for the uninstaller, not the file behind it.
    const struct {
        const wchar_t* what;
        std::wstring folder;
        std::wstring self;
        bool runsFrom;
    } rows[] = {
        { L"the uninstaller in the folder", install.client, self, true },
        { L"the folder's short spelling", shortFolder, self, true },
        { L"another case", CharUpperCopy(install.client), self, true },
        { L"another folder with an uninstaller", other.client, self, false },
        { L"a second name of the uninstaller elsewhere", install.client, copy, false },
        { L"the second name's own folder", base + L"\\Copy", copy, true },
        { L"the install root", install.root, self, false },
        { L"no folder", L"", self, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what, row.what + wcslen(row.what)));
        EXPECT_EQ(RunsFromFolder(row.folder, row.self), row.runsFrom);
    }
}

TEST(CleanupBatchTest, PathsTheOemCodePageCannotHoldBecomeShortNames)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring plain = std::wstring(temp) + L"batch plain";
    // A name the code page holds comes back unchanged.
    EXPECT_EQ(PathForBatch(plain), plain);
    // OEM code page 936 can encode the Chinese name, so nothing would be shortened there.
    if (GetOEMCP() == 936)
        GTEST_SKIP() << "code page 936 holds the Chinese folder name";
    std::wstring chinese = std::wstring(temp) + L"卸载测试";
    CreateDirectoryW(chinese.c_str(), NULL);
    std::wstring shortName = PathForBatch(chinese);
    EXPECT_NE(shortName, chinese);
    // The short name holds none of the Chinese characters.
    EXPECT_EQ(shortName.find(L"卸载"), std::wstring::npos);
    // The short name still opens the same folder.
    EXPECT_NE(GetFileAttributesW(shortName.c_str()), INVALID_FILE_ATTRIBUTES) << "the short name names the folder";
    RemoveDirectoryW(chinese.c_str());
}

} // namespace
