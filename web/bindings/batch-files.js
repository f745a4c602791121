// The batch module's only files, in place of emscripten's file system (which
// the page does not need and which weighs more than the row code): kavrino-cli
// reads its list from descriptor 0 and writes rows to 1 and reports to 2, and
// a file it opens by name (--formats-file) is one the worker was handed. The
// worker (batch-worker.js) gives the module these four functions:
//   kavrinoRead(heapOffset, length) -> bytes put at heapOffset (0 at the end)
//   kavrinoWrite(fd, heapOffset, length)   fd 1: output, 2: reports
//   kavrinoFile(name) -> the file's bytes (Uint8Array), or undefined
// Linked with --js-library; not served.
mergeInto(LibraryManager.library, {
  $KavrinoOpenFiles: {},

  fd_read__deps: ["$KavrinoOpenFiles"],
  fd_read: function (fd, iov, iovcnt, pnum) {
    var open = KavrinoOpenFiles[fd];
    var num = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = HEAPU32[(iov >> 2) + 2 * i];
      var len = HEAPU32[(iov >> 2) + 2 * i + 1];
      var got;
      if (fd === 0) {
        got = Module["kavrinoRead"](ptr, len);
      } else if (open) {
        got = Math.min(len, open.bytes.length - open.at);
        HEAPU8.set(open.bytes.subarray(open.at, open.at + got), ptr);
        open.at += got;
      } else {
        return {{{ cDefine('EBADF') }}};
      }
      num += got;
      if (got < len) break;
    }
    HEAPU32[pnum >> 2] = num;
    return 0;
  },

  fd_write: function (fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) return {{{ cDefine('EBADF') }}};
    var num = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = HEAPU32[(iov >> 2) + 2 * i];
      var len = HEAPU32[(iov >> 2) + 2 * i + 1];
      if (len > 0) Module["kavrinoWrite"](fd, ptr, len);
      num += len;
    }
    HEAPU32[pnum >> 2] = num;
    return 0;
  },

  // A file handed to the worker, opened for reading; nothing else exists.
  __syscall_open__deps: ["$KavrinoOpenFiles"],
  __syscall_open: function (path, flags, varargs) {
    if ((flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}}) return -{{{ cDefine('EACCES') }}};
    var bytes = Module["kavrinoFile"](UTF8ToString(path));
    if (bytes === undefined) return -{{{ cDefine('ENOENT') }}};
    var fd = 3;
    while (KavrinoOpenFiles[fd]) fd++;
    KavrinoOpenFiles[fd] = { bytes: bytes, at: 0 };
    return fd;
  },

  fd_close__deps: ["$KavrinoOpenFiles"],
  fd_close: function (fd) {
    delete KavrinoOpenFiles[fd];
    return 0;
  },

  // The streams are pipes, not terminals, and cannot seek.
  fd_seek: function (fd, offset_low, offset_high, whence, newOffset) {
    return {{{ cDefine('ESPIPE') }}};
  },
  fd_fdstat_get: function (fd, pbuf) {
    return {{{ cDefine('EBADF') }}};
  },
  __syscall_fcntl64: function (fd, cmd, varargs) {
    return 0;
  },
  __syscall_ioctl: function (fd, op, varargs) {
    return -{{{ cDefine('ENOTTY') }}};
  },
  __syscall_stat64: function (path, buf) {
    return -{{{ cDefine('ENOENT') }}};
  },
});
