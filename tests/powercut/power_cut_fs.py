#!/usr/bin/python3
# A folder shown again through FUSE that, on command, loses what a power cut would lose: a
# disk for the tests of what the program's files and names look like after the power is back.
#     power_cut_fs.py BACKING MOUNTPOINT
# Runs in the foreground until the mount point is unmounted, or its parent process ends.
#
# Data. The bytes written to a file (by write, truncate or a shared mapping's pages) are held
# in memory, by the file's inode, until that file is synced (fsync or fdatasync on it, or msync
# with MS_SYNC on a mapping of it); only then do they reach the backing file. Reads and sizes
# show the held bytes over the backing file's. The mount has no direct_io, so shared writable
# mappings work.
# Names. create, mkdir, symlink, link, rename, unlink and rmdir reach the backing folder at
# once and are counted and logged in order. A sync of any file or folder commits every name
# operation made before it, as a journalling file system's commit does.
# So the backing folder always holds the disk as a cut of the first kind would leave it now.
#
# Control: the file /.power_cut at the mount's root (never listed). Each write is one command:
#   mark      remember how many name operations have been made so far
#   cut 1     the power goes: every unsynced byte is lost; a file never synced is empty
#   cut 2     cut 1, and the name operations made after the mark (after the last commit when
#             there is no mark) are undone, newest first; committed ones never are
#   cut 2 N   the same, keeping the first N name operations made since the mount
# Reading it gives "operations N committed C mark M cut K" (M is -1 without a mark, K is 0
# before a cut). After a cut every call fails with EIO until the file system is unmounted;
# mounted again over the same backing folder, it shows the disk as the power came back.
#
# What cut 2 undoes: a rename is moved back, and a file, link or empty folder it replaced is
# put back; a create, mkdir, symlink or link is removed; an unlinked file comes back under its
# name (until the next commit its inode is kept in the hidden folder /.power_cut_attic of the
# backing folder, not counted in st_nlink); a removed folder is made again. It does not undo
# chmod, utimens or chown, and a folder made again (removed, or replaced by a rename) is a new
# inode with the old mode, not the old one.
#
# libfuse 2 has no rename flags: a rename with RENAME_NOREPLACE or RENAME_EXCHANGE never reaches
# this file system, the kernel answers it with EINVAL. fallocate is not offered either (the
# kernel answers EOPNOTSUPP).
import codecs
import ctypes
import errno
import os
import resource
import shutil
import signal
import sys

try:
    from fusepy import FUSE, FuseOSError, Operations  # Debian's python3-fusepy
except ImportError:
    from fuse import FUSE, FuseOSError, Operations

CONTROL = '/.power_cut'
ATTIC = '/.power_cut_attic'
PAGE = 4096


# Names are bytes on disk: those that are not UTF-8 pass through as surrogate escapes.
def _names_codec(name):
    if name != 'utf_8_names':
        return None
    return codecs.CodecInfo(
        name=name,
        encode=lambda text, errors='strict': codecs.utf_8_encode(text, 'surrogateescape'),
        decode=lambda data, errors='strict': codecs.utf_8_decode(data, 'surrogateescape', True))


codecs.register(_names_codec)


class Unsynced:
    """The bytes of one file not yet synced, by page, over the backing file's."""

    def __init__(self, fd):
        self.fd = fd       # the backing file, open for reading and writing
        self.size = os.fstat(fd).st_size  # the size the program sees
        self.floor = self.size  # backing bytes from here on were cut off since the last sync
        self.pages = {}    # page number -> bytearray(PAGE)

    def base_page(self, number):
        data = os.pread(self.fd, PAGE, number * PAGE)[:max(0, self.floor - number * PAGE)]
        return bytearray(data) + bytes(PAGE - len(data))

    def read(self, size, offset):
        out = bytearray()
        end = min(offset + size, self.size)
        while offset < end:
            number, start = divmod(offset, PAGE)
            take = min(end - offset, PAGE - start)
            page = self.pages.get(number) or self.base_page(number)
            out += page[start:start + take]
            offset += take
        return bytes(out)

    def write(self, data, offset):
        done = 0
        while done < len(data):
            number, start = divmod(offset + done, PAGE)
            take = min(len(data) - done, PAGE - start)
            page = self.pages.get(number)
            if page is None:
                page = self.pages[number] = self.base_page(number)
            page[start:start + take] = data[done:done + take]
            done += take
        self.size = max(self.size, offset + len(data))

    def truncate(self, length):
        if length < self.size:
            self.floor = min(self.floor, length)
            number, start = divmod(length, PAGE)
            for gone in [n for n in self.pages if n > number or (n == number and start == 0)]:
                del self.pages[gone]
            if number in self.pages:
                self.pages[number][start:] = bytes(PAGE - start)
        self.size = length

    def save(self):
        os.ftruncate(self.fd, min(self.floor, self.size))
        for number, page in self.pages.items():
            os.pwrite(self.fd, page[:max(0, self.size - number * PAGE)], number * PAGE)
        os.ftruncate(self.fd, self.size)


class PowerCutFs(Operations):
    use_ns = True
    flag_nullpath_ok = True  # calls on open files whose names are gone come without a path

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.attic = self.root + ATTIC
        shutil.rmtree(self.attic, ignore_errors=True)
        self.unsynced = {}    # inode -> Unsynced
        self.open_files = {}  # file handle -> inode
        self.operations = 0   # name operations since the mount
        self.committed = 0    # of which the first ones are committed
        self.mark = -1
        self.log = []         # (number, undo) of the uncommitted name operations
        self.kept = {}        # inode -> links to it in the attic
        self.cuts = 0

    def __call__(self, op, *args):
        if self.cuts and op not in ('destroy', 'release', 'releasedir'):
            raise FuseOSError(errno.EIO)
        path = args[0] if args else None
        if isinstance(path, str) and (path == ATTIC or path.startswith(ATTIC + '/')):
            raise FuseOSError(errno.ENOENT)
        if path == CONTROL and op not in ('getattr', 'open', 'read', 'write', 'truncate',
                                          'flush', 'release', 'access', 'utimens'):
            raise FuseOSError(errno.EPERM)
        try:
            return super().__call__(op, *args)
        except OSError as error:
            raise FuseOSError(error.errno or errno.EIO)

    def _full(self, path):
        return os.path.join(self.root, path.lstrip('/'))

    # The name log and the commits.

    def _logged(self, undo):
        self.operations += 1
        self.log.append((self.operations, undo))

    def _commit(self):
        self.committed = self.operations
        self.log.clear()
        self._empty_attic()

    def _empty_attic(self):
        shutil.rmtree(self.attic, ignore_errors=True)
        self.kept.clear()

    def _keep(self, full):
        """Keeps the item at `full` so that an undo can put it back; the undo."""
        st = os.lstat(full)
        if os.path.isdir(full) and not os.path.islink(full):
            return lambda: os.mkdir(full, st.st_mode & 0o7777)
        os.makedirs(self.attic, exist_ok=True)
        kept = os.path.join(self.attic, str(self.operations + 1))
        os.link(full, kept, follow_symlinks=False)
        self.kept[st.st_ino] = self.kept.get(st.st_ino, 0) + 1
        return lambda: os.link(kept, full, follow_symlinks=False)

    @staticmethod
    def _remover(full):
        return lambda: (os.rmdir if os.path.isdir(full) and not os.path.islink(full)
                        else os.unlink)(full)

    def _cut(self, mode, keep=None):
        self.cuts += 1
        self._drop_unsynced(save=False)
        if mode == 2:
            keep = max(self.committed, self.mark if keep is None else keep)
            for number, undo in reversed(self.log):
                if number > keep:
                    try:
                        undo()
                    except OSError as error:
                        print('power_cut_fs: an undo failed:', error, file=sys.stderr)
        self._empty_attic()

    def _status(self):
        return ('operations %d committed %d mark %d cut %d\n' % (
            self.operations, self.committed, self.mark, self.cuts)).encode()

    def _command(self, text):
        words = text.split()
        if words == ['mark']:
            self.mark = self.operations
        elif len(words) in (2, 3) and words[0] == 'cut' and words[1] in ('1', '2'):
            self._cut(int(words[1]), int(words[2]) if len(words) == 3 else None)
        else:
            raise FuseOSError(errno.EINVAL)

    # Files and their data.

    def getattr(self, path, fh=None):
        if path == CONTROL:
            root = os.lstat(self.root)
            return {'st_mode': 0o100666, 'st_nlink': 1, 'st_size': len(self._status()),
                    'st_uid': root.st_uid, 'st_gid': root.st_gid, 'st_ino': 1}
        st = os.fstat(fh) if fh is not None else os.lstat(self._full(path))
        attrs = {key: getattr(st, key) for key in (
            'st_mode', 'st_ino', 'st_nlink', 'st_uid', 'st_gid', 'st_size', 'st_rdev',
            'st_blocks')}
        attrs.update(st_atime=st.st_atime_ns, st_mtime=st.st_mtime_ns, st_ctime=st.st_ctime_ns)
        attrs['st_nlink'] -= self.kept.get(st.st_ino, 0)
        if st.st_ino in self.unsynced:
            attrs['st_size'] = self.unsynced[st.st_ino].size
        return attrs

    def _unsynced(self, inode, open_backing):
        if inode not in self.unsynced:
            self.unsynced[inode] = Unsynced(open_backing())
        return self.unsynced[inode]

    def _drop_unsynced(self, save):
        for unsynced in self.unsynced.values():
            if save:
                unsynced.save()
            os.close(unsynced.fd)
        self.unsynced.clear()

    def _opened(self, fd):
        self.open_files[fd] = os.fstat(fd).st_ino
        return fd

    def open(self, path, flags):
        if path == CONTROL:
            return 0
        # Read and write through one descriptor: a write fills its pages from the file, and a
        # sync writes them whatever the program's descriptor was opened for.
        flags &= ~(os.O_ACCMODE | os.O_APPEND | os.O_TRUNC | os.O_CREAT | os.O_EXCL)
        return self._opened(os.open(self._full(path), flags | os.O_RDWR))

    def create(self, path, mode, fi=None):
        full = self._full(path)
        fd = os.open(full, os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)
        self._logged(self._remover(full))
        return self._opened(fd)

    def read(self, path, size, offset, fh):
        if path == CONTROL:
            return self._status()[offset:offset + size]
        unsynced = self.unsynced.get(self.open_files[fh])
        return unsynced.read(size, offset) if unsynced else os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        if path == CONTROL:
            self._command(data.decode())
        else:
            self._unsynced(self.open_files[fh], lambda: os.dup(fh)).write(data, offset)
        return len(data)

    def truncate(self, path, length, fh=None):
        if path == CONTROL:
            return
        if fh is None:
            full = self._full(path)
            inode, open_backing = os.stat(full).st_ino, lambda: os.open(full, os.O_RDWR)
        else:
            inode, open_backing = self.open_files[fh], lambda: os.dup(fh)
        self._unsynced(inode, open_backing).truncate(length)

    def fsync(self, path, datasync, fh):
        unsynced = self.unsynced.pop(self.open_files[fh], None)
        if unsynced:
            unsynced.save()
            os.close(unsynced.fd)
        self._commit()

    def fsyncdir(self, path, datasync, fh):
        self._commit()

    def flush(self, path, fh):
        pass

    def release(self, path, fh):
        if path != CONTROL:
            del self.open_files[fh]
            os.close(fh)

    # Names: passed on at once, and logged.

    def mkdir(self, path, mode):
        full = self._full(path)
        os.mkdir(full, mode)
        self._logged(lambda: os.rmdir(full))

    def symlink(self, target, source):
        full = self._full(target)
        os.symlink(source, full)
        self._logged(lambda: os.unlink(full))

    def link(self, target, source):
        full = self._full(target)
        os.link(self._full(source), full, follow_symlinks=False)
        self._logged(lambda: os.unlink(full))

    def unlink(self, path):
        full = self._full(path)
        put_back = self._keep(full)
        os.unlink(full)
        self._logged(put_back)

    def rmdir(self, path):
        full = self._full(path)
        put_back = self._keep(full)
        os.rmdir(full)
        self._logged(put_back)

    def rename(self, old, new):
        old_full, new_full = self._full(old), self._full(new)
        put_back = self._keep(new_full) if os.path.lexists(new_full) else lambda: None
        os.rename(old_full, new_full)

        def undo():
            os.rename(new_full, old_full)
            put_back()
        self._logged(undo)

    # The rest passes through.

    def readdir(self, path, fh):
        names = os.listdir(self._full(path))
        if path == '/':
            names = [name for name in names if '/' + name not in (CONTROL, ATTIC)]
        return ['.', '..'] + names

    def readlink(self, path):
        return os.readlink(self._full(path))

    def access(self, path, mode):
        if path != CONTROL and not os.access(self._full(path), mode):
            raise FuseOSError(errno.EACCES)

    def chmod(self, path, mode):
        os.chmod(self._full(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._full(path), uid, gid, follow_symlinks=False)

    def utimens(self, path, times=None):
        if path != CONTROL:
            os.utime(self._full(path), ns=times, follow_symlinks=False)

    def statfs(self, path):
        st = os.statvfs(self._full(path))
        return {key: getattr(st, key) for key in (
            'f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree',
            'f_files', 'f_flag', 'f_frsize', 'f_namemax')}

    def destroy(self, path):
        # Unmounted without a cut, as a computer is shut down: what was written is kept.
        self._drop_unsynced(save=not self.cuts)
        self._empty_attic()


if __name__ == '__main__':
    backing, mount_point = sys.argv[1], sys.argv[2]
    # Unmounted (lazily) when the process that started it ends, however it ends: a test that
    # crashes leaves no mount behind.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    # A file written and not synced keeps a descriptor open until it is synced.
    resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],) * 2)
    FUSE(PowerCutFs(backing), mount_point, foreground=True, nothreads=True, use_ino=True,
         hard_remove=True, attr_timeout=0, entry_timeout=0, negative_timeout=0,
         encoding='utf_8_names', fsname='power_cut_fs')
