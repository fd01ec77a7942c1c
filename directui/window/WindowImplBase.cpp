/*
 * Base for skinned frame windows. On WM_CREATE it strips the caption, loads the skin from the
 * source the subclass picks, builds the control tree into its paint manager and calls
 * OnControlsReady; any load failure shows a box and ends the process with 1. HandleMessage answers
 * tree queries first, then routes a fixed set of messages to virtual handlers, then to
 * HandleOtherMessage, the paint manager and the chained procedure. The non-client handlers make
 * the whole window client area: hit testing follows the skin's size box and caption, resizing sets
 * a rounded region, and maximising keeps to the monitor's work area.
 */
#include "window/WindowImplBase.h"

#include "control/ControlUI.h"
#include "window/TreeQuery.h"

#include <stdlib.h>
#include <string.h>

namespace DirectUI {

namespace {

// The process's copy of the "ZIPRES" resource behind the skin zip. Frames of
// one program share it (and the archive over it) instead of each copying.
struct ZipResourceCopy
{
    // Identifies which resource the stored bytes were copied from.
    HRSRC resource;
    BYTE* bytes;
    DWORD size;
};
// Empty until the first ZIPRES frame. The stored copy is replaced only when another resource is
// opened.
ZipResourceCopy g_zipResource = { NULL, NULL, 0 };

// Case-insensitive match of a control class against the controls that must keep their clicks.
bool IsClickableInCaption(LPCWSTR controlClass)
{
    // A wizard's caption covers its whole window: its folder field, licence
    // text and licence scroll bar must not start a window drag.
    static const LPCWSTR kClickable[] = { L"ButtonUI", L"OptionUI", L"TextUI", L"SliderUI",
                                          L"EditUI", L"RichEditUI", L"ScrollBarUI" };
    for (size_t i = 0; i < sizeof(kClickable) / sizeof(kClickable[0]); ++i)
        if (_wcsicmp(controlClass, kClickable[i]) == 0) return true;
    return false;
}

} // namespace

BEGIN_NOTIFY_MAP(WindowImplBase, CNotifyPump)
    NOTIFY_HANDLER(L"click", WindowImplBase::OnClickNotify)
END_NOTIFY_MAP()

WindowImplBase::WindowImplBase() {}

WindowImplBase::~WindowImplBase() {}

// Detaches this object from the manager so no filter or notifier call reaches it once the window
// is gone.
void WindowImplBase::OnNcDestroyed(HWND)
{
    m_PaintManager.RemovePreMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
    // The tree stays with the manager, whose destructor deletes it.
    m_PaintManager.ForgetControl(m_PaintManager.GetRoot());
}

void WindowImplBase::Notify(NotifyRecord& msg) { DispatchNotify(msg); }

CControlUI* WindowImplBase::CreateControl(LPCWSTR) { return NULL; }

// Only Return and Escape keydowns reach HandleDefaultKey, and its bool becomes the filter's
// result.
LRESULT WindowImplBase::FilterMessage(UINT msg, WPARAM wParam, LPARAM, bool&)
{
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return HandleDefaultKey((UINT)wParam);
    return 0;
}

// By default Escape counts as handled and Return does not.
bool WindowImplBase::HandleDefaultKey(UINT key) { return key == VK_ESCAPE; }

void WindowImplBase::OnClick(NotifyRecord& msg)
{
    if (msg.pSender == NULL) return;
    CUIString name = msg.pSender->GetName();
    // Close(1) is what makes ShowModal return 1.
    if (name == L"closebtn") Close(1);
    else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// Reports the current style without the caption bits that OnCreate strips.
LONG WindowImplBase::GetStyle()
{
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    return style & ~WS_CAPTION;
}

// Each handler made here clears handled, so HandleMessage passes the message on to
// HandleOtherMessage and beyond.
#define DIRECTUI_NOT_HANDLED(name)                                              \
    LRESULT WindowImplBase::name(UINT, WPARAM, LPARAM, bool& handled)          \
    {                                                                           \
        handled = false;                                                        \
        return 0;                                                               \
    }
DIRECTUI_NOT_HANDLED(OnClose)
DIRECTUI_NOT_HANDLED(OnDestroy)
DIRECTUI_NOT_HANDLED(OnMouseWheel)
DIRECTUI_NOT_HANDLED(OnMouseHover)
DIRECTUI_NOT_HANDLED(OnChar)
DIRECTUI_NOT_HANDLED(OnKeyDown)
DIRECTUI_NOT_HANDLED(OnKillFocus)
DIRECTUI_NOT_HANDLED(OnSetFocus)
DIRECTUI_NOT_HANDLED(OnLButtonDown)
DIRECTUI_NOT_HANDLED(OnLButtonUp)
DIRECTUI_NOT_HANDLED(OnMouseMove)
DIRECTUI_NOT_HANDLED(HandleOtherMessage)
#undef DIRECTUI_NOT_HANDLED

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled)
{
    // Minimised, the default procedure handles activation.
    if (::IsIconic(m_hWnd)) {
        handled = false;
        return 0;
    }
    // On deactivation TRUE lets it proceed. The message stays handled, so no default non-client
    // frame is drawn.
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, bool&)
{
    // Restored, returning 0 with the rectangle unchanged makes the whole window client area.
    if (!::IsZoomed(m_hWnd)) return 0;
    LPRECT proposed = reinterpret_cast<LPRECT>(lParam);
    MONITORINFO info = { sizeof(info) };
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) {
        // The maximised client area is cut to the work area's size from its proposed top-left,
        // e.g. a 1920 by 1040 work area gives right = left + 1920.
        proposed->right = proposed->left + (info.rcWork.right - info.rcWork.left);
        proposed->bottom = proposed->top + (info.rcWork.bottom - info.rcWork.top);
    }
    return WVR_HREDRAW | WVR_VREDRAW;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&)
{
    // The casts sign-extend, so points on monitors left of or above the primary one stay negative.
    POINT pt = { (short)LOWORD(lParam), (short)HIWORD(lParam) };
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);

    if (!::IsZoomed(m_hWnd)) {
        // Per-edge insets from the skin. Restored, points within them resize the window, and
        // corner tests come first.
        RECT box = m_PaintManager.GetSizeBox();
        // For example, with box.top 4, point (1,1) is in the top band; with box.left 4 as well, it
        // gives HTTOPLEFT.
        if (pt.y < client.top + box.top) {
            if (pt.x < client.left + box.left) return HTTOPLEFT;
            if (pt.x > client.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > client.bottom - box.bottom) {
            if (pt.x < client.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > client.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < client.left + box.left) return HTLEFT;
        if (pt.x > client.right - box.right) return HTRIGHT;
    }

    // Left and right are insets from the client edges, while top and bottom are measured from the
    // top. Zoomed, the size box is skipped, so the top band falls here.
    RECT caption = m_PaintManager.GetCaptionRect();
    if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right || pt.y < caption.top ||
        pt.y >= caption.bottom)
        return HTCLIENT;
    CControlUI* control = m_PaintManager.FindControl(pt);
    // Labels and plain areas drag the window; listed controls and points with no control stay
    // client.
    if (control != NULL && !IsClickableInCaption(control->GetControlClass())) return HTCAPTION;
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled)
{
    LPMINMAXINFO info = reinterpret_cast<LPMINMAXINFO>(lParam);
    MONITORINFO monitor = { sizeof(monitor) };
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // Maximised position is relative to the monitor's origin, so a taskbar on the left or top
        // is not covered.
        info->ptMaxPosition.x = monitor.rcWork.left - monitor.rcMonitor.left;
        info->ptMaxPosition.y = monitor.rcWork.top - monitor.rcMonitor.top;
        info->ptMaxTrackSize.x = monitor.rcWork.right - monitor.rcWork.left;
        info->ptMaxTrackSize.y = monitor.rcWork.bottom - monitor.rcWork.top;
    }
    SIZE minimum = m_PaintManager.GetMinInfo();
    info->ptMinTrackSize.x = minimum.cx;
    info->ptMinTrackSize.y = minimum.cy;
    // Left unhandled so the message still goes on down the chain.
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, bool& handled)
{
    if (wParam != SIZE_MINIMIZED && !::IsIconic(m_hWnd)) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        SIZE round = m_PaintManager.GetRoundCorner();
        // CreateRoundRectRgn leaves out the right and bottom edges, hence +1: a 550 by 330 window
        // gives a region to 551,331.
        HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, round.cx, round.cy);
        // The window owns the region from here on.
        if (region != NULL && !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
    }
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, bool&)
{
    // The low four bits of a system command are used by the system, so they are masked off.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Closing goes through WM_CLOSE, so OnClose sees it.
        SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // The zoom state before the command; the swap runs only if the command changed it.
    bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    // The chained procedure runs the command once; the message stays handled.
    LRESULT result = CWindowWnd::HandleMessage(msg, wParam, lParam);
    if ((::IsZoomed(m_hWnd) != FALSE) != zoomed) {
        // Skins without these buttons are fine: there is nothing to swap.
        CControlUI* maxButton = m_PaintManager.FindControl(L"maxbtn");
        CControlUI* restoreButton = m_PaintManager.FindControl(L"restorebtn");
        if (maxButton != NULL && restoreButton != NULL) {
            // zoomed is the old state. Maximising from restored hides maxbtn and shows restorebtn.
            maxButton->SetVisible(zoomed);
            restoreButton->SetVisible(!zoomed);
        }
    }
    return result;
}

void WindowImplBase::FailSkinLoad(const CUIString& why)
{
    // Kept before the box. ExitProcess does not return, so callers' following returns are not
    // reached.
    m_sSkinLoadError = why;
    ::MessageBoxW(NULL, SkinLoadFailedText(), SkinLoadFailedCaption(), MB_ICONERROR);
    ::ExitProcess(1);
}

bool WindowImplBase::OpenSkinZipResource()
{
    HINSTANCE module = CWindowUIManager::GetResourceModule();
    LPCWSTR id = GetSkinResourceId();
    HRSRC resource = ::FindResourceW(module, id, L"ZIPRES");
    // A missing resource and an empty one both fail the ZIPRES load in OnCreate.
    if (resource == NULL) return false;
    DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded != NULL ? ::LockResource(loaded) : NULL;
    if (bytes == NULL || size == 0) return false;
    // A different resource gets a fresh copy, while the same one hands the stored bytes to the
    // manager again.
    if (g_zipResource.resource != resource) {
        BYTE* copy = static_cast<BYTE*>(malloc(size));
        if (copy == NULL) return false;
        memcpy(copy, bytes, size);
        // The archive over an older copy closes when the new one opens.
        CWindowUIManager::SetSkinZipBuffer(copy, size);
        // The first time this frees NULL, which does nothing.
        free(g_zipResource.bytes);
        g_zipResource.resource = resource;
        g_zipResource.bytes = copy;
        g_zipResource.size = size;
    } else {
        CWindowUIManager::SetSkinZipBuffer(g_zipResource.bytes, g_zipResource.size);
    }
    return true;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::SetWindowPos(m_hWnd, NULL, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED);

    m_PaintManager.AttachWindow(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    // Only a frame that finds no skin path sets one, so frames in one process share the first
    // frame's folder.
    if (CWindowUIManager::GetSkinPath().IsEmpty())
        CWindowUIManager::SetSkinPath(CWindowUIManager::GetModuleFolder() + GetSkinFolder());

    CUIString skinFile = GetSkinFile();
    switch (GetSkinSource()) {
    case SkinSourceZip:
        CWindowUIManager::SetSkinZip(GetSkinZipName(), true);
        break;
    case SkinSourceZipResource:
        // FailSkinLoad ends the process, so the return after it is not reached.
        if (!OpenSkinZipResource()) {
            FailSkinLoad(L"ZIPRES resource: missing or empty");
            return 0;
        }
        break;
    default:
        break;
    }
    // An archive kept open that would not open is damaged.
    if (!CWindowUIManager::GetSkinZipName().IsEmpty() && CWindowUIManager::IsSkinZipKeptOpen() &&
        CWindowUIManager::GetSkinZipHandle() == NULL) {
        FailSkinLoad(L"skin zip: damaged zip archive");
        return 0;
    }

    CDialogBuilder builder;
    CControlUI* root = NULL;
    // For the resource source the skin file holds a numeric resource id, e.g. "7".
    if (GetSkinSource() == SkinSourceResource)
        root = builder.Build(MAKEINTRESOURCEW(_wtoi(skinFile)), L"xml", this, &m_PaintManager);
    else
        root = builder.Build(skinFile, NULL, this, &m_PaintManager);
    if (root == NULL) {
        FailSkinLoad(builder.GetError());
        return 0;
    }
    // The root and the notifier are attached before OnControlsReady, so the subclass can find
    // controls and receive their notifications there.
    m_PaintManager.AttachRoot(root);
    m_PaintManager.AddNotifier(this);
    OnControlsReady();
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Checked before the switch, so no handler a subclass overrides can swallow the query.
    if (IsTreeQuery(msg)) {
        // A layout the input before asked for happens at the next paint: the
        // answer waits for it.
        ::UpdateWindow(m_hWnd);
        AnswerTreeQuery(m_PaintManager.GetRoot(), wParam, m_hWnd);
        return 0;
    }
    LRESULT result = 0;
    // Handlers run with handled set and clear it to pass the message on.
    bool handled = true;
    switch (msg) {
    case WM_CREATE: result = OnCreate(msg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(msg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(msg, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(msg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(msg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(msg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(msg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(msg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(msg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(msg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(msg, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(msg, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(msg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(msg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(msg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(msg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(msg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(msg, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(msg, wParam, lParam, handled); break;
    default: handled = false; break;
    }
    if (handled) return result;
    // Reset because the switch's default branch and handlers may have left it in either state.
    handled = false;
    result = HandleOtherMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    // The paint manager gets what no handler took before the chained window procedure does.
    if (m_PaintManager.HandleWindowMessage(msg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

} // namespace DirectUI
