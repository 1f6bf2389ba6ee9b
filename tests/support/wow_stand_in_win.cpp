// A stand-in for the game client in the Windows tests. Started as "Wow.exe",
// it reports how it was started into "stand-in-report.txt" in its working
// folder, then waits to be ended.
//
// The report: the working folder, the number of command-line arguments, the
// process id, and whether the handle value named in "probe-handle.txt" (an
// inheritable handle of the test's to "probe-target.txt") reached this process.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// Whether the handle value names, in this process, the test's probe file. A
// bare "is this value open" would mistake one of our own handles that happens
// to have the same value for an inherited one.
bool holds_probe_file(unsigned long long value) {
    wchar_t path[MAX_PATH * 4];
    const DWORD length =
        GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)), path,
                                  MAX_PATH * 4, FILE_NAME_NORMALIZED);
    const std::wstring name(path, length < MAX_PATH * 4 ? length : 0);
    return name.size() >= 16 && name.compare(name.size() - 16, 16, L"probe-target.txt") == 0;
}

} // namespace

int wmain(int argc, wchar_t**) {
    wchar_t folder[MAX_PATH * 4];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, folder);

    unsigned long long probe = 0;
    if (FILE* in = _wfopen(L"probe-handle.txt", L"r")) {
        if (std::fscanf(in, "%llu", &probe) != 1) {
            probe = 0;
        }
        std::fclose(in);
    }

    // Written under a temporary name and renamed, so the test never reads a
    // half-written report.
    if (FILE* out = _wfopen(L"stand-in-report.tmp", L"w, ccs=UTF-8")) {
        std::fwprintf(out, L"%.*ls\n%d\n%lu\n%d\n", static_cast<int>(length), folder, argc - 1,
                      GetCurrentProcessId(), probe != 0 && holds_probe_file(probe) ? 1 : 0);
        std::fclose(out);
        MoveFileExW(L"stand-in-report.tmp", L"stand-in-report.txt", MOVEFILE_REPLACE_EXISTING);
    }
    Sleep(60000); // long enough for any test; the test ends it much sooner
    return 0;
}
