/*
 * Drives WindowImplBase through TestFrame, a subclass that picks the skin source, skin file and
 * ZIPRES id and counts OnControlsReady calls. SampleFrame builds, shows and lays out the sample
 * skin from its zip resource. It then finds controls and sends hit tests in client coordinates.
 * The tests cover building from each skin source, sharing the skin archive, the skin's size and
 * rounded region, hit testing, max/restore button swaps, modal close, tree queries from another
 * thread, control lifetimes, and skin load failures checked in a child process. Skin location is
 * process-wide, so each frame is preceded by ForgetSkinLocation, and main doubles as that child's
 * entry point.
 */
#include "control/ControlUI.h"
#include "window/TreeQuery.h"
#include "window/WindowImplBase.h"
#include "SkinLoadBox.h"
#include "WaitingMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace DirectUI;

namespace {

// ZIPRES resources of this executable (FrameResources.rc).
enum { kSampleZip = 1, kEmptyZip = 3, kDamagedZip = 4, kMissingZip = 99 };

// A frame over a skin of the given source; counts OnControlsReady.
class TestFrame : public WindowImplBase
{
public:
    // The resource id defaults to the sample zip; only the box skin test and the child process
    // pass another.
    TestFrame(UINT source, LPCWSTR file, UINT resource = kSampleZip)
        : ready(0), m_source(source), m_file(file), m_resource(resource)
    {
    }
    // A count of one after Create shows that OnCreate reached the end of a successful build
    // exactly once.
    void OnControlsReady() override { ++ready; }
    int ready;

protected:
    LPCWSTR GetWindowClassName() const override { return L"OrbelaTestFrame"; }
    // The file source reads the skin straight from the sample subfolder; every other source is
    // given the parent skins folder.
    CUIString GetSkinFolder() override { return m_source == SkinSourceFile ? L"..\\skins\\sample\\" : L"..\\skins\\"; }
    CUIString GetSkinFile() override { return m_file; }
    UINT GetSkinSource() override { return m_source; }
    CUIString GetSkinZipName() override { return L"sample.zip"; }
    // MAKEINTRESOURCEW turns the numeric id into the pointer form that FindResourceW takes.
    LPCWSTR GetSkinResourceId() override { return MAKEINTRESOURCEW(m_resource); }

private:
    UINT m_source;
    CUIString m_file;
    UINT m_resource;
};

// Skin location is process-wide: each frame starts from none.
void ForgetSkinLocation()
{
    // Emptying both makes the next OnCreate derive the skin path from GetSkinFolder again, since
    // it only sets the path while it is empty.
    CWindowUIManager::SetSkinZip(L"");
    CWindowUIManager::SetSkinPath(L"");
}

// The sample skin from its ZIPRES, shown and laid out.
struct SampleFrame
{
    SampleFrame() : frame(SkinSourceZipResource, L"main.xml")
    {
        ForgetSkinLocation();
        frame.Create(NULL, L"frame", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
        ::ShowWindow(frame.GetHWND(), SW_SHOWNORMAL);
        ::UpdateWindow(frame.GetHWND());
        // Runs the show and paint messages so layout has given controls their positions before a
        // test reads them.
        DispatchWaitingMessages();
    }
    ~SampleFrame()
    {
        // Some tests have already destroyed the window by closing it; IsWindow keeps the
        // destructor from destroying it twice.
        if (::IsWindow(frame.GetHWND())) ::DestroyWindow(frame.GetHWND());
    }
    CControlUI* Find(LPCWSTR name) { return frame.GetManager()->FindControl(name); }
    POINT CentreOf(LPCWSTR name)
    {
        const RECT& rc = Find(name)->GetPos();
        // Integer centre of the laid-out rectangle, e.g. left 500 and right 531 give x 515.
        POINT pt = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
        return pt;
    }
    LRESULT HitTest(int x, int y)
    {
        POINT pt = { x, y };
        // WM_NCHITTEST takes screen coordinates, so the client point is converted first;
        // OnNcHitTest sign-extends each 16-bit half back.
        ClientToScreen(frame.GetHWND(), &pt);
        return ::SendMessageW(frame.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    TestFrame frame;
};

struct SourceRow
{
    const char* what;
    UINT source;
    LPCWSTR file;
};

TEST(WindowImplBase, BuildsFromEachSkinSource)
{
    // For the resource row the file is the numeric id of an xml resource, which OnCreate reads
    // with _wtoi.
    const SourceRow rows[] = {
        { "a file in the skin folder", SkinSourceFile, L"main.xml" },
        { "an entry of a zip in the skin folder", SkinSourceZip, L"main.xml" },
        { "an xml resource", SkinSourceResource, L"7" },
        { "an entry of the ZIPRES resource", SkinSourceZipResource, L"main.xml" },
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        // Each row resolves its own skin folder and zip, so the previous row's location must not
        // carry over.
        ForgetSkinLocation();
        TestFrame frame(rows[i].source, rows[i].file);
        frame.Create(NULL, L"frame", WS_POPUP | WS_CAPTION, 0);
        ASSERT_TRUE(frame.GetHWND() != NULL) << rows[i].what;
        EXPECT_EQ(1, frame.ready) << rows[i].what;
        ASSERT_TRUE(frame.GetManager()->GetRoot() != NULL) << rows[i].what;
        // Every source builds the same skin, whose root control is named root.
        EXPECT_EQ(L"root", std::wstring(frame.GetManager()->GetRoot()->GetName())) << rows[i].what;
        // The frame lost the caption and border it was created with: it is
        // all client area.
        EXPECT_EQ(0, ::GetWindowLongW(frame.GetHWND(), GWL_STYLE) & WS_CAPTION) << rows[i].what;
        RECT window, client;
        ::GetWindowRect(frame.GetHWND(), &window);
        ::GetClientRect(frame.GetHWND(), &client);
        // Equal window and client sizes mean no border was left around the client area after
        // OnCreate dropped WS_CAPTION.
        EXPECT_EQ(window.right - window.left, client.right) << rows[i].what;
        EXPECT_EQ(window.bottom - window.top, client.bottom) << rows[i].what;
        ::DestroyWindow(frame.GetHWND());
    }
    // Leaves later tests no skin location from the last row.
    ForgetSkinLocation();
}

TEST(WindowImplBase, FramesOfOneProgramShareTheSkinArchive)
{
    SampleFrame first;
    // Both frames read the same ZIPRES resource, so OpenSkinZipResource hands the second frame the
    // stored copy instead of copying again.
    HZIP archive = CWindowUIManager::GetSkinZipHandle();
    ASSERT_TRUE(archive != NULL);
    TestFrame second(SkinSourceZipResource, L"main.xml");
    second.Create(NULL, L"second", WS_POPUP, 0);
    // The second frame is expected to find the archive handle the first frame opened.
    EXPECT_TRUE(CWindowUIManager::GetSkinZipHandle() == archive);
    EXPECT_EQ(1, second.ready);
    ::DestroyWindow(second.GetHWND());
}

TEST(WindowImplBase, SizeAndRoundRegionFromTheSkin)
{
    SampleFrame sample;
    RECT rc;
    GetWindowRect(sample.frame.GetHWND(), &rc);
    // The skin's window size, 550 by 330, is the size the frame takes.
    EXPECT_EQ(550, rc.right - rc.left);
    EXPECT_EQ(330, rc.bottom - rc.top);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(sample.frame.GetHWND(), region));
    // The rounded region made in OnSize leaves the extreme corners (0,0) and (549,329) out. A
    // point 3 px in, and the middles of the top and right edges, stay inside.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, 549, 329));
    EXPECT_TRUE(PtInRegion(region, 3, 3));
    EXPECT_TRUE(PtInRegion(region, 275, 0));
    EXPECT_TRUE(PtInRegion(region, 549, 165));
    DeleteObject(region);
}

// A client point with the expected hit test result while restored and while maximised.
struct HitRow
{
    int x, y;
    LRESULT normal;
    LRESULT maximised;
};

TEST(WindowImplBase, HitTestsBySizeBoxCaptionAndControl)
{
    SampleFrame sample;
    // Control centres come from layout, so the table needs no skin coordinates.
    POINT minbtn = sample.CentreOf(L"minbtn");
    POINT title = sample.CentreOf(L"title");
    // The rows sit 1 px inside each corner and edge. Restored, they hit the size box. Maximised,
    // no size box is tested, so the top row falls in the caption and the others in the client
    // area.
    const HitRow rows[] = {
        { 1, 1, HTTOPLEFT, HTCAPTION },
        { 548, 1, HTTOPRIGHT, HTCAPTION }, // the title bar's right inset
        { 275, 1, HTTOP, HTCAPTION },
        { 1, 328, HTBOTTOMLEFT, HTCLIENT },
        { 548, 328, HTBOTTOMRIGHT, HTCLIENT },
        { 275, 328, HTBOTTOM, HTCLIENT },
        { 1, 165, HTLEFT, HTCLIENT },
        { 548, 165, HTRIGHT, HTCLIENT },
        { title.x, title.y, HTCAPTION, HTCAPTION },      // a label in the caption drags
        { minbtn.x, minbtn.y, HTCLIENT, HTCLIENT },      // a button in the caption clicks
        { 275, 200, HTCLIENT, HTCLIENT },                // below the caption
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        EXPECT_EQ(rows[i].normal, sample.HitTest(rows[i].x, rows[i].y)) << "normal " << rows[i].x << "," << rows[i].y;
    ::SendMessageW(sample.frame.GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // Lets the maximise's resize and layout run before the points are tested again.
    DispatchWaitingMessages();
    ASSERT_TRUE(IsZoomed(sample.frame.GetHWND()));
    RECT client;
    GetClientRect(sample.frame.GetHWND(), &client);
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        // Maximised, the rows keep their distance from the nearer edge.
        int x = rows[i].x > 275 ? client.right - (550 - rows[i].x) : rows[i].x;
        int y = rows[i].y > 165 ? client.bottom - (330 - rows[i].y) : rows[i].y;
        // The title and button moved with the maximised layout, so their centres are read again.
        if (rows[i].x == minbtn.x || rows[i].x == title.x) {
            if (rows[i].x == minbtn.x) x = sample.CentreOf(L"minbtn").x;
            else x = sample.CentreOf(L"title").x;
        }
        // A row at the restored middle, x 275, goes to the middle of the wider client area.
        if (rows[i].x == 275) x = client.right / 2;
        EXPECT_EQ(rows[i].maximised, sample.HitTest(x, y)) << "maximised " << x << "," << y;
    }
}

TEST(WindowImplBase, MaximiseAndRestoreSwapTheButtons)
{
    SampleFrame sample;
    HWND hwnd = sample.frame.GetHWND();
    // The restored skin shows the maximise button and hides the restore button.
    EXPECT_TRUE(sample.Find(L"maxbtn")->IsVisible());
    EXPECT_FALSE(sample.Find(L"restorebtn")->IsVisible());
    // Through the buttons, as a user does.
    POINT pt = sample.CentreOf(L"maxbtn");
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // Runs what the click set off, so the maximise and the swap in OnSysCommand are done before
    // the checks.
    DispatchWaitingMessages();
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_FALSE(sample.Find(L"maxbtn")->IsVisible());
    EXPECT_TRUE(sample.Find(L"restorebtn")->IsVisible());
    ::UpdateWindow(hwnd);
    // The restore button gets its position from the layout that the UpdateWindow above forces.
    pt = sample.CentreOf(L"restorebtn");
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    DispatchWaitingMessages();
    EXPECT_FALSE(IsZoomed(hwnd));
    EXPECT_TRUE(sample.Find(L"maxbtn")->IsVisible());
    EXPECT_FALSE(sample.Find(L"restorebtn")->IsVisible());
}

// Resource 2 holds a skin whose box.xml has no maxbtn or restorebtn. OnSysCommand must skip the
// swap when either is missing.
TEST(WindowImplBase, SkinWithoutMaxAndRestoreButtonsSurvivesMaximising)
{
    ForgetSkinLocation();
    TestFrame frame(SkinSourceZipResource, L"box.xml", 2);
    // Without WS_MAXIMIZEBOX the system menu command may not maximise.
    frame.Create(NULL, L"box", WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX, 0);
    ASSERT_TRUE(frame.GetHWND() != NULL);
    ::ShowWindow(frame.GetHWND(), SW_SHOWNORMAL);
    ::SendMessageW(frame.GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(frame.GetHWND()));
    ::SendMessageW(frame.GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(frame.GetHWND()));
    DispatchWaitingMessages();
    ::DestroyWindow(frame.GetHWND());
}

TEST(WindowImplBase, EscapeDoesNotCloseAndCloseButtonEndsShowModalWithOne)
{
    SampleFrame sample;
    HWND hwnd = sample.frame.GetHWND();
    ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(hwnd, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    DispatchWaitingMessages();
    // HandleDefaultKey reports Escape as handled instead of closing, so the window is still there.
    EXPECT_TRUE(IsWindow(hwnd));
    // The click waits in the queue for the modal loop.
    POINT pt = sample.CentreOf(L"closebtn");
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // ShowModal's loop dispatches the posted click. The closebtn branch of OnClick calls Close(1),
    // which becomes ShowModal's result and destroys the window.
    EXPECT_EQ(1u, sample.frame.ShowModal());
    EXPECT_FALSE(IsWindow(hwnd));
    // Running the modal loop built no second tree.
    EXPECT_EQ(1, sample.frame.ready);
}

// A driver in another thread or process asks for the tree of a frame whose
// thread is busy: what it posted before the query (SC_MAXIMIZE, as the
// driver's maximize posts it) and the layout that asks for are in the answer,
// as is the first layout of a frame asked before it ever painted.
struct TreeAsker
{
    // The frame window the asking thread queries.
    HWND frame;
    // Whether the thread posts SC_MAXIMIZE ahead of the query.
    bool maximise;
    // Filled by QueryControlTree on the asking thread and read only after that thread has ended.
    bool answered;
    CUIString answer;
};

// Runs on the second thread. Posting the maximise from here puts it in the frame's queue ahead of
// the query.
DWORD WINAPI AskForTree(LPVOID data)
{
    TreeAsker* asker = static_cast<TreeAsker*>(data);
    if (asker->maximise) ::PostMessageW(asker->frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // QueryControlTree waits up to 20 s for the frame's answer.
    asker->answered = QueryControlTree(asker->frame, 20000, asker->answer);
    return 0;
}

// The dump's line of the named control.
std::wstring LineOf(const CUIString& dump, const wchar_t* name)
{
    std::wstring text(dump.GetData(), dump.GetLength());
    // A control's name appears in its dump line quoted, with a space on each side.
    size_t at = text.find(std::wstring(L" \"") + name + L"\" ");
    if (at == std::wstring::npos) return std::wstring();
    // Searching back from the match finds the line start. No newline before it means the first
    // line, so start is 0.
    size_t start = text.rfind(L'\n', at);
    start = start == std::wstring::npos ? 0 : start + 1;
    // On the last line find returns npos, and the huge count makes substr take the rest of the
    // text.
    return text.substr(start, text.find(L'\n', at) - start);
}

TEST(WindowImplBase, ATreeQueryAnswersAfterTheInputPostedBeforeIt)
{
    ::SetEnvironmentVariableW(L"ORBELA_WIZARD_QUERY", L"1");
    const struct {
        const char* what;
        bool paintedFirst;
        bool maximise;
        const wchar_t* shown;
        const wchar_t* hidden;
    } rows[] = {
        { "a frame not yet painted", false, false, L"maxbtn", L"restorebtn" },
        { "a maximise posted before the query", true, true, L"restorebtn", L"maxbtn" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ForgetSkinLocation();
        TestFrame frame(SkinSourceZipResource, L"main.xml");
        HWND hwnd = frame.Create(NULL, L"frame", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
        ASSERT_NE(hwnd, static_cast<HWND>(NULL));
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        // The unpainted row asks before any paint. The first layout then comes only from the
        // UpdateWindow in HandleMessage's query branch.
        if (row.paintedFirst) {
            ::UpdateWindow(hwnd);
            DispatchWaitingMessages();
        }
        TreeAsker asker = { hwnd, row.maximise, false, CUIString() };
        HANDLE thread = ::CreateThread(NULL, 0, AskForTree, &asker, 0, NULL);
        ASSERT_NE(thread, static_cast<HANDLE>(NULL));
        // This thread stays busy until the query waits for it, sent or posted.
        const UINT query = static_cast<UINT>(TreeQueryId());
        MSG waiting;
        DWORD start = ::GetTickCount();
        // Polls without pumping until the query is either posted in this window's queue or pending
        // as a sent message, for at most 20 s. The frame's thread stays busy the way a real busy
        // frame would.
        while ((HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0 &&
               !::PeekMessageW(&waiting, hwnd, query, query, PM_NOREMOVE) && ::GetTickCount() - start < 20000)
            ::Sleep(10);
        // Input already seen by the look above counts too.
        while (::MsgWaitForMultipleObjectsEx(1, &thread, 20000, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1)
            DispatchWaitingMessages();
        ::CloseHandle(thread);
        // The pump above ends when the asking thread exits, which happens only after an answer or
        // QueryControlTree's timeout.
        ASSERT_TRUE(asker.answered) << "no answer";
        std::wstring shown = LineOf(asker.answer, row.shown), hidden = LineOf(asker.answer, row.hidden);
        EXPECT_NE(shown.find(L" visible "), std::wstring::npos) << "the answer shows the state after the input";
        EXPECT_NE(hidden.find(L" hidden "), std::wstring::npos) << "the answer shows the state after the input";
        // A line with an all-zero rectangle would mean the control had not been laid out.
        EXPECT_EQ(shown.find(L" 0,0,0,0 "), std::wstring::npos) << "the answer's layout is done";
        // The maximise row must leave the window zoomed, and the other row must not.
        EXPECT_EQ(IsZoomed(hwnd) != FALSE, row.maximise);
        ::DestroyWindow(hwnd);
    }
}

// A frame's controls go when the frame object is deleted, however its window
// ended: destroyed from outside, or closed by its own button in a modal loop
// over an owner, as a message box is.
TEST(WindowImplBase, DeletedFramesLeaveNoControlAlive)
{
    struct Row
    {
        const char* name;
        bool modalOverOwner;
        int cycles;
    };
    // One row destroys the window from outside; the other ends a modal loop over an owner through
    // the close button.
    const Row rows[] = { { "frame destroyed, then deleted", false, 100 },
                         { "modal box closed by its button, then deleted", true, 10 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An owner only for the modal row. Its controls are counted in the baseline taken next,
        // and unique_ptr destroys it after the row.
        std::unique_ptr<SampleFrame> owner(row.modalOverOwner ? new SampleFrame : NULL);
        const LONG before = CControlUI::LiveCount();
        LONG tree = 0;
        for (int i = 0; i < row.cycles; ++i) {
            TestFrame* frame = new TestFrame(SkinSourceZipResource, L"main.xml");
            frame->Create(owner ? owner->frame.GetHWND() : NULL, L"cycle", WS_POPUP, 0);
            ASSERT_TRUE(frame->GetHWND() != NULL);
            // Controls added by this frame alone, measured while it is up.
            tree = CControlUI::LiveCount() - before;
            HWND hwnd = frame->GetHWND();
            ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            ::UpdateWindow(hwnd);
            if (row.modalOverOwner) {
                // The close button's position comes from the UpdateWindow layout above.
                const RECT& rc = frame->GetManager()->FindControl(L"closebtn")->GetPos();
                LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
                ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
                ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
                ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
                EXPECT_EQ(1u, frame->ShowModal());
            } else {
                ::DestroyWindow(hwnd);
            }
            // Drains messages left by the destroy before the frame object goes.
            DispatchWaitingMessages();
            EXPECT_FALSE(IsWindow(hwnd));
            delete frame;
            // After delete the count is back at the baseline. The tree was freed with the frame
            // even though OnNcDestroyed left it with the manager.
            ASSERT_EQ(before, CControlUI::LiveCount()) << "after cycle " << i + 1;
        }
        // The sample skin has more than 20 controls, which shows that counting saw the tree at
        // all.
        EXPECT_GT(tree, 20) << "the sample skin's tree";
        std::printf("%s: %ld controls alive before, %ld more while a frame was up, %ld after %d cycles\n", row.name,
                    before, tree, CControlUI::LiveCount(), row.cycles);
    }
}

// Runs this executable as a child that opens a frame over resource id; the
// child must show the skin-load box, which is dismissed here, and exit 1.
void ExpectSkinLoadFailure(UINT resource)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    // The executable path is quoted in case it contains spaces.
    std::wstring command = std::wstring(L"\"") + exe + L"\" --frame-child=" + std::to_wstring(resource);
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi;
    // CreateProcessW may write to the command line, so it gets the string's own buffer.
    ASSERT_TRUE(CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    bool boxSeen = false;
    std::wstring text;
    DWORD waited = 0;
    // Polls every 20 ms, for about 20 s in all, for the child's box.
    while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT && waited < 20000) {
        waited += 20;
        HWND box = FindSkinLoadBox(pi.dwProcessId);
        if (box == NULL) continue;
        text = SkinLoadBoxText(box);
        boxSeen = true;
        // Dismissing the box lets the child go on to ExitProcess(1) in FailSkinLoad.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // A child still running after the wait is ended with code 9. code already holds STILL_ACTIVE,
    // so the last expectation reports it.
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 9);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_TRUE(boxSeen) << "resource " << resource;
    // The exact text the skin-load box must show.
    EXPECT_EQ(std::wstring(L"加载资源文件失败"), text) << "resource " << resource;
    EXPECT_EQ(1u, code) << "resource " << resource;
}

TEST(WindowImplBase, MissingEmptyAndDamagedSkinsEndTheProcessWithOne)
{
    // The three resources take three different failure paths in OnCreate: no resource, no usable
    // bytes, and an archive that would not open.
    ExpectSkinLoadFailure(kMissingZip);
    ExpectSkinLoadFailure(kEmptyZip);
    ExpectSkinLoadFailure(kDamagedZip);
}

} // namespace

int main(int argc, char** argv)
{
    // Skins and resources are looked up from this module, so this is set before any frame is
    // created.
    CWindowUIManager::SetInstance(GetModuleHandleW(NULL));
    for (int i = 1; i < argc; ++i) {
        // 14 is the length of "--frame-child=", and the resource id follows it.
        if (strncmp(argv[i], "--frame-child=", 14) != 0) continue;
        // The child: a frame whose skin cannot load ends the process itself.
        TestFrame frame(SkinSourceZipResource, L"main.xml", atoi(argv[i] + 14));
        frame.Create(NULL, L"child", WS_POPUP, 0);
        // Reached only if the skin loaded; otherwise FailSkinLoad has already ended the process
        // with 1.
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
