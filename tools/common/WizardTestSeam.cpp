/*
 * Reads the test seams' environment variables. At a chosen move count, or after the space check,
 * the worker creates a hold file and polls every 50 ms until a test deletes it; a variable can
 * also replace a wait limit.
 */
#include "WizardTestSeam.h"

#include <cwchar>
#include <string>

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[1024];
    DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // A value of 1024 or more characters returns its needed size rather than its text, so it reads
    // as empty, like an unset one.
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// Creates the hold file and waits while it exists.
void HoldOnFile()
{
    const std::wstring file = Variable(L"ORBELA_UPDATE_HOLD_FILE");
    if (file.empty())
        return;
    HANDLE marker = CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
    while (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        Sleep(50);
}

} // namespace

void HoldAfterMoveForTest(int moves)
{
    const std::wstring after = Variable(L"ORBELA_UPDATE_HOLD_AFTER_MOVE");
    if (!after.empty() && std::wcstol(after.c_str(), NULL, 10) == moves)
        HoldOnFile();
}

void HoldAfterSpaceCheckForTest()
{
    if (Variable(L"ORBELA_INSTALL_HOLD_AFTER_CHECK") == L"1")
        HoldOnFile();
}

DWORD WaitLimitForTest(const wchar_t* variable, DWORD limitMs)
{
    const std::wstring value = Variable(variable);
    // An unset variable keeps limitMs; a set one that is no number gives 0.
    return value.empty() ? limitMs : static_cast<DWORD>(std::wcstoul(value.c_str(), NULL, 10));
}
