#!/usr/bin/python3
# A folder shown again through FUSE, slowed down as a network share or a FUSE drive is: every
# call it serves waits a fixed delay first, as each call to sshfs, rclone or ntfs-3g waits for
# a round trip or for its daemon, and it counts the calls by operation. A disk for benchmarks
# in which the number of calls per moved file sets the pace.
#     latency_fs.py [--delay MS] BACKING MOUNTPOINT
# Runs in the foreground until the mount point is unmounted, or its parent process ends.
# --delay is in milliseconds, 1 by default; 0 counts without slowing down.
#
# Calls are served on many threads (libfuse's multi-threaded loop), each one sleeping its own
# delay, so calls that programs make side by side overlap, as on a client that sends requests
# before the answers to earlier ones are back; calls made one after another add up.
#
# libfuse 2 has no rename flags: a rename with RENAME_NOREPLACE or RENAME_EXCHANGE never reaches
# this file system, the kernel answers it with EINVAL (as on sshfs). The kernel's lookup and
# getattr requests both arrive as getattr (libfuse's high-level interface makes no difference),
# and are counted as one kind.
#
# Control: the file /.latency_fs at the mount's root (never listed; its own calls are neither
# slowed down nor counted). Reading it gives one line "<operation> <calls>" for each operation
# this file system serves, always the same lines of the same width, so that the kernel's cached
# size of the file stays true; writing "reset" to it sets every count to zero.
import argparse
import codecs
import ctypes
import errno
import os
import signal
import threading
import time

try:
    from fusepy import FUSE, FuseOSError, Operations  # Debian's python3-fusepy
except ImportError:
    from fuse import FUSE, FuseOSError, Operations

CONTROL = '/.latency_fs'

# Every operation that reaches the daemon, in the order the control file lists them.
OPERATIONS = (
    'getattr', 'access', 'readlink', 'opendir', 'readdir', 'releasedir', 'mknod', 'mkdir',
    'symlink', 'unlink', 'rmdir', 'rename', 'link', 'chmod', 'chown', 'truncate', 'utimens',
    'create', 'open', 'read', 'write', 'flush', 'release', 'fsync', 'fsyncdir', 'statfs')
COUNT_WIDTH = 12
LINE = '%-12s %' + str(COUNT_WIDTH) + 'd\n'


# Names are bytes on disk: those that are not UTF-8 pass through as surrogate escapes.
def _names_codec(name):
    if name != 'utf_8_names':
        return None
    return codecs.CodecInfo(
        name=name,
        encode=lambda text, errors='strict': codecs.utf_8_encode(text, 'surrogateescape'),
        decode=lambda data, errors='strict': codecs.utf_8_decode(data, 'surrogateescape', True))


codecs.register(_names_codec)


class LatencyFs(Operations):
    use_ns = True

    # Not offered, as sshfs offers none of them: the kernel is answered ENOSYS once and asks
    # no more.
    getxattr = None
    setxattr = None
    listxattr = None
    removexattr = None
    ioctl = None

    def __init__(self, root, delay):
        self.root = os.path.abspath(root)
        self.delay = delay
        self.lock = threading.Lock()
        self.counts = dict.fromkeys(OPERATIONS, 0)

    def __call__(self, op, *args):
        path = args[0] if args else None
        if path == CONTROL:
            if op not in ('getattr', 'open', 'read', 'write', 'truncate', 'flush', 'release'):
                raise FuseOSError(errno.EPERM)
        elif op in self.counts:
            with self.lock:
                self.counts[op] += 1
            if self.delay > 0:
                time.sleep(self.delay)  # lets the other threads run meanwhile
        try:
            return super().__call__(op, *args)
        except OSError as error:
            raise FuseOSError(error.errno or errno.EIO)

    def _full(self, path):
        return os.path.join(self.root, path.lstrip('/'))

    def _status(self):
        with self.lock:
            return ''.join(LINE % (op, self.counts[op]) for op in OPERATIONS).encode()

    def _status_size(self):
        return len(OPERATIONS) * len(LINE % ('', 0))

    def getattr(self, path, fh=None):
        if path == CONTROL:
            root = os.lstat(self.root)
            return {'st_mode': 0o100666, 'st_nlink': 1, 'st_size': self._status_size(),
                    'st_uid': root.st_uid, 'st_gid': root.st_gid, 'st_ino': 1}
        st = os.fstat(fh) if fh is not None else os.lstat(self._full(path))
        attrs = {key: getattr(st, key) for key in (
            'st_mode', 'st_ino', 'st_nlink', 'st_uid', 'st_gid', 'st_size', 'st_rdev',
            'st_blocks')}
        attrs.update(st_atime=st.st_atime_ns, st_mtime=st.st_mtime_ns, st_ctime=st.st_ctime_ns)
        return attrs

    # The control file.

    def _command(self, text):
        if text.split() != ['reset']:
            raise FuseOSError(errno.EINVAL)
        with self.lock:
            self.counts = dict.fromkeys(OPERATIONS, 0)

    def open(self, path, flags):
        if path == CONTROL:
            return 0
        return os.open(self._full(path), flags)

    def read(self, path, size, offset, fh):
        if path == CONTROL:
            return self._status()[offset:offset + size]
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        if path == CONTROL:
            self._command(data.decode())
            return len(data)
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        if path == CONTROL:
            return
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self._full(path), length)

    def flush(self, path, fh):
        pass

    def release(self, path, fh):
        if path != CONTROL:
            os.close(fh)

    # The rest passes through.

    def create(self, path, mode, fi=None):
        return os.open(self._full(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def fsync(self, path, datasync, fh):
        (os.fdatasync if datasync else os.fsync)(fh)

    def mkdir(self, path, mode):
        os.mkdir(self._full(path), mode)

    def mknod(self, path, mode, dev):
        os.mknod(self._full(path), mode, dev)

    def symlink(self, target, source):
        os.symlink(source, self._full(target))

    def link(self, target, source):
        os.link(self._full(source), self._full(target), follow_symlinks=False)

    def unlink(self, path):
        os.unlink(self._full(path))

    def rmdir(self, path):
        os.rmdir(self._full(path))

    def rename(self, old, new):
        os.rename(self._full(old), self._full(new))

    def readdir(self, path, fh):
        names = os.listdir(self._full(path))
        if path == '/':
            names = [name for name in names if '/' + name != CONTROL]
        return ['.', '..'] + names

    def readlink(self, path):
        return os.readlink(self._full(path))

    def access(self, path, mode):
        if not os.access(self._full(path), mode):
            raise FuseOSError(errno.EACCES)

    def chmod(self, path, mode):
        os.chmod(self._full(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._full(path), uid, gid, follow_symlinks=False)

    def utimens(self, path, times=None):
        os.utime(self._full(path), ns=times, follow_symlinks=False)

    def statfs(self, path):
        st = os.statvfs(self._full(path))
        return {key: getattr(st, key) for key in (
            'f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree',
            'f_files', 'f_flag', 'f_frsize', 'f_namemax')}


def main():
    parser = argparse.ArgumentParser(description='A passthrough FUSE file system that waits a '
                                     'fixed delay in every call and counts the calls.')
    parser.add_argument('--delay', type=float, default=1.0,
                        help='milliseconds each call waits (default 1)')
    parser.add_argument('backing')
    parser.add_argument('mount_point')
    options = parser.parse_args()
    # Unmounted (lazily) when the process that started it ends, however it ends: a benchmark
    # that is killed leaves no daemon behind.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    # The kernel's caches as sshfs leaves them, which keeps libfuse's defaults: a name looked
    # up and the attributes fetched are kept for one second, a name found missing is not kept
    # (so a look at a free target name goes to the daemon every time). sshfs also keeps a cache
    # of its own in the daemon (20 s by default) that answers some repeated looks without a
    # round trip; that is not copied here: every call that reaches the daemon pays its delay.
    # No default_permissions (sshfs leaves permissions to the server): access() reaches the
    # daemon. Every contender of a benchmark runs on the same mount, under the same options.
    FUSE(LatencyFs(options.backing, options.delay / 1000.0), options.mount_point,
         foreground=True, nothreads=False, use_ino=True, attr_timeout=1.0, entry_timeout=1.0,
         negative_timeout=0.0, encoding='utf_8_names', fsname='latency_fs')


if __name__ == '__main__':
    main()
