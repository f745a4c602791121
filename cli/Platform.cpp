#include "Platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WideText.h"
#endif

namespace kavrino::cli::platform {

#ifdef _WIN32

namespace {

UINT consoleCodePageBefore = 0;

void RestoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageBefore); }

bool IsConsole(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void PrepareProcess(int& argc, char**& argv) {
    // Rows end in exactly the bytes written (CSV's CR LF, not CR CR LF), and
    // a 0x1A byte in a piped file is a byte like any other. Typed at a
    // console, Ctrl-Z still ends the input.
    if (!IsConsole(0)) _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);

    // Output is UTF-8 (card texts quoted back in reports may be any script);
    // the console's own code page is put back when the program ends, since
    // it outlives the program.
    if (IsConsole(1) || IsConsole(2)) {
        consoleCodePageBefore = GetConsoleOutputCP();
        if (consoleCodePageBefore != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0)
            std::atexit(RestoreConsoleCodePage);
    }

    // The narrow argv holds the arguments in the ANSI code page, which loses
    // every character outside it; the UTF-16 command line holds them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(kavrino::Utf8FromWide(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

void EndOnClosedPipe(int fd) {
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_PIPE) return;
    // The C library turns Windows' error into an errno that does not say it
    // (EINVAL); the error itself is in _doserrno. Windows says ERROR_NO_DATA
    // ("the pipe is being closed"), wine ERROR_PIPE_NOT_CONNECTED. A write
    // that went only part of the way, which on a blocking pipe happens only
    // when its reader goes meanwhile, fails with no error of Windows' (0).
    const unsigned long error = _doserrno;
    if (error == 0 || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
        _exit(ClosedPipeExitStatus);
}

#else

void PrepareProcess(int& /*argc*/, char**& /*argv*/) {}

void EndOnClosedPipe(int /*fd*/) {}

#endif

}  // namespace kavrino::cli::platform
