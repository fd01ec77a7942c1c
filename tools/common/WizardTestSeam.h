#pragma once

#include <windows.h>

// Points where the wizards' test builds ("UpdateSeamed.exe",
// "InstallationSeamed.exe", built with ORBELA_WIZARD_TEST_SEAM) let a test
// step in; in the shipped wizards they are empty and read nothing.
//   ORBELA_UPDATE_HOLD_AFTER_MOVE=N, ORBELA_UPDATE_HOLD_FILE=PATH: after the
//     N-th rename of the swap (UpdateUnpacking.h) the worker creates PATH and
//     waits while it exists, so a test can end the wizard between two moves,
//     or hold a file open, before it goes on.
//   ORBELA_INSTALL_HOLD_AFTER_CHECK=1, with the same hold file: the
//     installer's worker holds once the folder's free space passed its check,
//     just before it unpacks, so a test can fill the disk meanwhile.
//   ORBELA_UPDATE_CLIENT_END_MS, ORBELA_UPDATE_EXTRACT_MS: the limit of the
//     wait for the client's end, of the extractor's run, in ms.

#ifdef ORBELA_WIZARD_TEST_SEAM
void HoldAfterMoveForTest(int moves);
void HoldAfterSpaceCheckForTest();
DWORD WaitLimitForTest(const wchar_t* variable, DWORD limitMs);
#else
inline void HoldAfterMoveForTest(int) {}
inline void HoldAfterSpaceCheckForTest() {}
inline DWORD WaitLimitForTest(const wchar_t*, DWORD limitMs) { return limitMs; }
#endif
