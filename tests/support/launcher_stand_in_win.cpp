// A stand-in for the launcher in the installer's test: a small Windows
// program the installer packs and installs in the launcher's place.
//
// Started with "--hold FILE" it claims the running launcher's named mutex,
// writes FILE and runs until FILE is removed (or a minute has passed), so the
// test can try to uninstall while "the launcher" runs. Otherwise it ends at
// once.
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 || std::wstring(argv[1]) != L"--hold") {
        return 0;
    }
    // The name the launcher claims at its start (launcher_main.cpp).
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"BrenmoorVantorLauncherMutex");
    if (mutex == nullptr) {
        return 1;
    }
    const HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(ready);
    for (int tick = 0; tick < 600 && GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES;
         ++tick) {
        Sleep(100);
    }
    CloseHandle(mutex);
    return 0;
}
