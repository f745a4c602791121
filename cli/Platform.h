#pragma once

// Where Linux and Windows differ for kavrino-cli: the command line's
// encoding and what the standard streams do to bytes. The rest is the same
// code on both; read() and write() on file descriptors are in mingw-w64's
// C library too (io.h), and move bytes unchanged once the streams are binary.

namespace kavrino::cli::platform {

// Call first in main. On Windows: standard output and errors (and input that
// is not typed at a console) carry bytes unchanged, with no LF -> CR LF and
// no Ctrl-Z as end of input; a console shows UTF-8 output; and argc/argv
// become the UTF-8 form of the UTF-16 command line. Elsewhere it does nothing.
void PrepareProcess(int& argc, char**& argv);

// What a shell reports for a program that a closed pipe ended (128 + SIGPIPE).
inline constexpr int ClosedPipeExitStatus = 141;

// Call right after a write to `fd` failed. When the failure is that the
// reader of a pipe has gone (`kavrino-cli ... | more`, then quitting more),
// the program ends here at once, quietly, with ClosedPipeExitStatus: on
// Windows, where the write just fails, as on Linux, where SIGPIPE has ended
// the program before the write returned. For any other failure it returns,
// errno untouched, and the caller reports it.
void EndOnClosedPipe(int fd);

}  // namespace kavrino::cli::platform
