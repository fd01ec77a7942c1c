/*
 * Lets a thread ask a frame window for a text dump of its control tree through a registered
 * message, with the answer coming back as WM_COPYDATA. QueryControlTree creates a message-only
 * window whose user data points at an AskingState on its stack. It posts the query with that
 * window as wParam, then pumps messages until AskingWindowProc stores the answer, the target is
 * gone or the timeout passes. On the frame's side, IsTreeQuery gates the query on the
 * ORBELA_WIZARD_QUERY variable, and AnswerTreeQuery sends the dump back synchronously.
 */
#include "window/TreeQuery.h"

#include "control/ControlTreeDump.h"

namespace DirectUI {

namespace {

bool QueriesEnabled()
{
    // -1 means the variable has not been read. The result is cached, so later changes to the
    // variable have no effect.
    static int enabled = -1;
    if (enabled < 0) {
        WCHAR value[8] = {0};
        DWORD length = ::GetEnvironmentVariableW(L"ORBELA_WIZARD_QUERY", value, 8);
        // Only the exact value "1" turns queries on. A value too long for the buffer makes the
        // call return the needed size, which is more than 1.
        enabled = (length == 1 && value[0] == L'1') ? 1 : 0;
    }
    return enabled == 1;
}

// The asking thread's answers arrive at its message window.
struct AskingState {
    CUIString answer;
    bool answered;
};

LRESULT CALLBACK AskingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        // The state pointer is set by QueryControlTree right after the window is created.
        AskingState* state = reinterpret_cast<AskingState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (state != NULL && data != NULL && data->dwData == TreeQueryId() && data->lpData != NULL) {
            const WCHAR* text = static_cast<const WCHAR*>(data->lpData);
            int length = static_cast<int>(data->cbData / sizeof(WCHAR));
            // The sender's size counts the terminator: 5 characters arrive as cbData 12, which
            // gives 6, trimmed back to 5.
            while (length > 0 && text[length - 1] == L'\0')
                --length;
            state->answer = CUIString(text, length);
            state->answered = true;
            return TRUE;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

ULONG_PTR TreeQueryId()
{
    // The id is registered once per process; the same name gives every process in the session the
    // same message number.
    static UINT id = ::RegisterWindowMessageW(L"OrbelaWizardTreeQuery");
    return id;
}

bool IsTreeQuery(UINT message)
{
    return message == TreeQueryId() && QueriesEnabled();
}

void AnswerTreeQuery(CControlUI* root, WPARAM asker, HWND self)
{
    HWND askingWindow = reinterpret_cast<HWND>(asker);
    // The asker may have timed out and destroyed its window.
    if (!::IsWindow(askingWindow)) return;
    CUIString lines = DumpControlTree(root);
    COPYDATASTRUCT answer;
    answer.dwData = TreeQueryId();
    // The size includes the terminator, which the receiving side trims.
    answer.cbData = static_cast<DWORD>((lines.GetLength() + 1) * sizeof(WCHAR));
    answer.lpData = const_cast<LPWSTR>(lines.GetData());
    ::SendMessageW(askingWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&answer));
}

bool QueryControlTree(HWND target, DWORD timeoutMs, CUIString& answer)
{
    static const WCHAR* const kClass = L"OrbelaTreeQueryAnswer";
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = AskingWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(NULL);
    windowClass.lpszClassName = kClass;
    ::RegisterClassW(&windowClass);  // fails harmlessly once registered
    // HWND_MESSAGE makes a message-only window, which receives WM_COPYDATA but is never shown.
    HWND asking = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, windowClass.hInstance, NULL);
    if (asking == NULL) return false;
    AskingState state;
    state.answered = false;
    ::SetWindowLongPtrW(asking, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    // Posted, the query waits behind the input posted before it (a sent one
    // would overtake that input).
    if (::PostMessageW(target, static_cast<UINT>(TreeQueryId()), reinterpret_cast<WPARAM>(asking), 0)) {
        DWORD start = ::GetTickCount();
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        while (!state.answered && ::IsWindow(target) && ::GetTickCount() - start < timeoutMs) {
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (::PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&message);
        }
    }
    ::DestroyWindow(asking);
    // On timeout the answer is the empty string the state started with.
    answer = state.answer;
    return state.answered;
}

} // namespace DirectUI
