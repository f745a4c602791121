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

}  // namespace kavrino::cli::platform
