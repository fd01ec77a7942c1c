#pragma once

#include "core/UIString.h"

#include <windows.h>

namespace DirectUI {

class CControlUI;

// A diagnostic seam for driving windows from outside (the wizard tests): a
// frame window of a process started with ORBELA_WIZARD_QUERY=1 answers a
// posted message TreeQueryId() (wParam: the asking window) by sending the
// asking window its laid-out control tree as WM_COPYDATA with that id. Posted,
// the query waits behind the input posted before it, and the answer comes after
// the layout that input asked for, so it shows what the next input will meet.
// The answer is UTF-16 text: DumpControlTree's lines (skinprobe's --dump).
ULONG_PTR TreeQueryId();

// True when the message is the query and queries are on.
bool IsTreeQuery(UINT message);

// Sends the asking window the tree under root.
void AnswerTreeQuery(CControlUI* root, WPARAM asker, HWND self);

// Asks the window for its tree, from a thread that is not the window's: the
// answer's text, false when none came within timeoutMs or the window went.
bool QueryControlTree(HWND target, DWORD timeoutMs, CUIString& answer);

} // namespace DirectUI
