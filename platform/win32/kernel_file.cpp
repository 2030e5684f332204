// Files, directories, file search, drives and the program's own path, over POSIX calls.
#include "platform/win32/kernel_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"

// ---- Open files and their share modes ----

// An open file. Within the process the share modes are checked against every other open of
// the same file (device and inode); across processes an advisory lock stands in for them:
// exclusive for share mode 0, shared otherwise.
class CFileObject : public CKernelObject {
public:
    // Owned by this object from the end of CreateFileA until Close. The advisory lock belongs to
    // this open descriptor, so closing it also gives up the lock.
    int m_fd = -1;
    // The access the caller asked for, kept as given. ReadFile and WriteFile test it, and so does
    // SharingAllows for later opens.
    DWORD m_access = 0;
    DWORD m_share = 0;
    // Device and inode identify the file itself, so two paths that lead to one file (a hard link,
    // say) still meet in the sharing checks.
    dev_t m_device = 0;
    ino_t m_inode = 0;

    BOOL Close() override;
};

static std::mutex s_openLock; // guards s_openFiles and the check-then-open of CreateFile
// Borrowed pointers to the open files of this process. CreateFileA adds an object once its open
// has fully succeeded, and Close takes it out before deleting it, so an entry never outlives its
// object.
static std::vector<CFileObject*> s_openFiles;

// Takes s_openLock itself. The mutex is not recursive, so a thread that already holds it must not
// close a file handle.
BOOL CFileObject::Close() {
    {
        // The object leaves the list before it is deleted, otherwise a later sharing check would
        // follow a dangling pointer. The lock's scope ends here, so other opens do not wait for
        // close().
        std::lock_guard<std::mutex> lock(s_openLock);
        s_openFiles.erase(std::remove(s_openFiles.begin(), s_openFiles.end(), this), s_openFiles.end());
    }
    // A failed close() can be the first news of a lost write, so it is reported. The descriptor is
    // not tried again and the object is deleted either way, so the handle's object is gone even
    // when the result is FALSE.
    BOOL ok = close(m_fd) == 0 ? TRUE : FALSE;
    if (!ok) SetLastError(ERROR_WRITE_FAULT);
    delete this;
    return ok;
}

// GENERIC_ALL counts as both reading and writing. An access of 0 is neither, which lets such an
// open pass the tests that look at its own access.
static bool WantsRead(DWORD access) {
    return (access & (GENERIC_READ | GENERIC_ALL)) != 0;
}
static bool WantsWrite(DWORD access) {
    return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
}

// Whether a new open with access and share mode can coexist with every open of the file.
// Caller holds s_openLock.
static bool SharingAllows(dev_t device, ino_t inode, DWORD access, DWORD share) {
    // The check runs both ways: the new access against what each earlier open shares, then each
    // earlier access against what the new open shares. Example: a reader that shares only
    // FILE_SHARE_READ is open; a new writer fails on the second test, and a new reader with share
    // mode 0 fails on the third.
    for (CFileObject* open : s_openFiles) {
        if (open->m_device != device || open->m_inode != inode) continue;
        if (WantsRead(access) && !(open->m_share & FILE_SHARE_READ)) return false;
        if (WantsWrite(access) && !(open->m_share & FILE_SHARE_WRITE)) return false;
        if (WantsRead(open->m_access) && !(share & FILE_SHARE_READ)) return false;
        if (WantsWrite(open->m_access) && !(share & FILE_SHARE_WRITE)) return false;
    }
    return true;
}

// Whether the file may be deleted or replaced while open. Caller holds s_openLock.
static bool DeleteAllowed(dev_t device, ino_t inode) {
    // One open without FILE_SHARE_DELETE is enough to refuse. With no open of the file in this
    // process the answer is true.
    for (CFileObject* open : s_openFiles)
        if (open->m_device == device && open->m_inode == inode && !(open->m_share & FILE_SHARE_DELETE))
            return false;
    return true;
}

// ---- Errors ----

static bool ParentExists(const std::string& hostPath) {
    // "/a/b.txt" asks about "/a", and "/b.txt" about "/". A bare name lies in the current
    // directory, which is taken to exist.
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return true;
    std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st;
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The Windows error for a failed call on hostPath.
static DWORD ErrorFromErrno(int error, const std::string& hostPath) {
    // Callers pass errno by value, so the stat inside ParentExists cannot disturb the code being
    // translated.
    switch (error) {
    // POSIX gives ENOENT for a missing file and for a missing folder on the way, while Windows
    // callers tell the two apart, so the parent is looked up to choose.
    case ENOENT: return ParentExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    // This is what flock reports with LOCK_NB when another open holds a conflicting lock.
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

// Only the owner's write bit decides: 0444 is read-only, 0644 is not, and 0464 is read-only
// although the group may write.
static bool IsReadOnlyMode(mode_t mode) {
    return !(mode & S_IWUSR);
}

// ---- CreateFile, ReadFile, WriteFile, SetFilePointer, GetFileSize ----

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    (void)security;
    (void)templateFile;
    std::string host;
    if (!MapPathToHost(fileName, &host)) return INVALID_HANDLE_VALUE;

    // Without O_CLOEXEC a started child program would inherit the descriptor and keep the file's
    // lock alive after this process closed it.
    int flags = O_CLOEXEC;
    // POSIX has no open without any access, so a request for neither reading nor writing becomes
    // O_RDONLY. The access test in ReadFile is what then keeps that handle from reading.
    if (WantsRead(desiredAccess) && WantsWrite(desiredAccess))
        flags |= O_RDWR;
    else if (WantsWrite(desiredAccess))
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
    // Truncation is put off instead of passing O_TRUNC, which would empty the file before the lock
    // shows whether another process has it open.
    bool truncate = false;
    switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT, truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        // Emptying a file needs a descriptor open for writing, so this disposition is refused
        // early without write access.
        if (!WantsWrite(desiredAccess)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        truncate = true;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }

    // Held to the end of the function, so that the checks, the open and the entry in s_openFiles
    // are one step for the other threads. If it were released in between, two opens that exclude
    // each other could both pass.
    std::lock_guard<std::mutex> lock(s_openLock);
    struct stat st;
    // Any stat failure counts as "not there". The open below then either creates the file or fails
    // with the real reason.
    bool existed = stat(host.c_str(), &st) == 0;
    if (existed) {
        // open() with O_RDONLY would succeed on a folder, so folders are refused here.
        if (S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (creationDisposition == CREATE_NEW) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        // A read-only file refuses writers even to the superuser, as on Windows.
        if ((WantsWrite(desiredAccess) || truncate) && IsReadOnlyMode(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // An open that conflicts within this process is found here before anything on disk is
        // touched; flock below covers other processes.
        if (!SharingAllows(st.st_dev, st.st_ino, desiredAccess, shareMode)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }
    // The mode matters only when open() creates the file, and the process umask still narrows it.
    // A new file made with 0444 can be written through this first descriptor, since the mode
    // applies to later opens.
    mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = open(host.c_str(), flags, createMode);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return INVALID_HANDLE_VALUE;
    }
    // The order matters: the lock comes first, so a refused open leaves the contents alone, then
    // the truncation, and fstat last. The fstat also supplies device and inode for a file that was
    // only just created. LOCK_NB makes a conflict fail at once instead of waiting with s_openLock
    // held.
    if (flock(fd, (shareMode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 ||
        (truncate && ftruncate(fd, 0) != 0) || fstat(fd, &st) != 0) {
        // The error is worked out before close(), which may overwrite errno.
        DWORD error = errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrorFromErrno(errno, host);
        close(fd);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    CFileObject* file = new CFileObject();
    file->m_fd = fd;
    file->m_access = desiredAccess;
    file->m_share = shareMode;
    file->m_device = st.st_dev;
    file->m_inode = st.st_ino;
    s_openFiles.push_back(file);
    // Success also sets the last error: with CREATE_ALWAYS or OPEN_ALWAYS the caller learns from
    // ERROR_ALREADY_EXISTS that the file was there before, and in the other cases an old error is
    // cleared.
    bool reportExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return RegisterKernelObject(file);
}

// The lookup is by type, so a handle of another kind of kernel object, such as a file search,
// gives ERROR_INVALID_HANDLE like an unknown one.
static CFileObject* LookupFile(HANDLE file) {
    CFileObject* object = LookupKernelObjectAs<CFileObject>(file);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // The count is cleared before any check, so a caller that ignores the result does not use an
    // old number.
    if (bytesRead) *bytesRead = 0;
    CFileObject* object = LookupFile(file);
    if (!object) return FALSE;
    // Overlapped requests are refused, because each transfer here is synchronous and moves the
    // descriptor's own file position.
    if (overlapped || (!buffer && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WantsRead(object->m_access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // One read() may return less than asked, so the loop goes on until the buffer is full or the
    // file ends. Asking for 16 bytes of a 10-byte file reads 10, then 0, and returns TRUE with a
    // count of 10; a further call returns TRUE with 0, which is how callers see the end.
    while (done < bytesToRead) {
        ssize_t got = read(object->m_fd, (char*)buffer + done, bytesToRead - done);
        // A signal that interrupts the call before any byte moved is no error; the same piece is
        // asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (bytesRead) *bytesRead = done;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (got == 0) break;
        done += (DWORD)got;
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    CFileObject* object = LookupFile(file);
    if (!object) return FALSE;
    if (overlapped || (!buffer && bytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WantsWrite(object->m_access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // Partial writes are continued from where they stopped. On failure bytesWritten tells how much
    // was accepted before the error, and the file position has moved by that much.
    while (done < bytesToWrite) {
        ssize_t put = write(object->m_fd, (const char*)buffer + done, bytesToWrite - done);
        if (put < 0 && errno == EINTR) continue;
        // A result of 0 counts as a failure, since bytes are still left and retrying could loop
        // forever. errno means something only for a negative result, so only then is it tested for
        // a full disk.
        if (put <= 0) {
            if (bytesWritten) *bytesWritten = done;
            SetLastError(put < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL
                                                                         : ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += (DWORD)put;
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

// Works out the absolute target first and seeks with SEEK_SET only when it is in range, so a
// refused move leaves the position as it was. A target beyond the end of the file is allowed.
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
    CFileObject* object = LookupFile(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    int whence;
    switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit value; with one, the two form 64 bits.
    int64_t distance =
        distanceToMoveHigh
            ? (int64_t)(((uint64_t)(uint32_t)*distanceToMoveHigh << 32) | (uint32_t)distanceToMove)
            : (int64_t)distanceToMove;
    off_t current = lseek(object->m_fd, 0, SEEK_CUR);
    // For FILE_END this value is only provisional and is replaced by the file's size below.
    off_t base = whence == SEEK_SET ? 0 : current;
    if (whence == SEEK_END) {
        struct stat st;
        if (fstat(object->m_fd, &st) != 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return INVALID_SET_FILE_POINTER;
        }
        base = st.st_size;
    }
    // Without a high part the result must fit in 32 bits and differ from 0xFFFFFFFF, which is the
    // failure value; 0xFFFFFFFE is therefore the last position allowed. With a high part only a
    // negative target is refused here.
    if (base + distance < 0 || (!distanceToMoveHigh && base + distance > (int64_t)0xFFFFFFFE)) {
        SetLastError(base + distance < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = lseek(object->m_fd, (off_t)(base + distance), SEEK_SET);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The high part is both input and output: a move to 4294967296 stores 1 here and returns 0.
    if (distanceToMoveHigh) *distanceToMoveHigh = (LONG)((uint64_t)position >> 32);
    // With a high part, a low half of 0xFFFFFFFF is a valid result that looks like
    // INVALID_SET_FILE_POINTER. Callers tell them apart by the last error, so it must be cleared.
    SetLastError(ERROR_SUCCESS);
    return (DWORD)(uint64_t)position;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    CFileObject* object = LookupFile(file);
    if (!object) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(object->m_fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = (uint64_t)st.st_size;
    // Without a place for the high half, a size of 0xFFFFFFFF or more is refused, because it would
    // be cut off or be taken for INVALID_FILE_SIZE. With one, the cleared last error tells a real
    // low half of 0xFFFFFFFF from a failure.
    if (fileSizeHigh)
        *fileSizeHigh = (DWORD)(size >> 32);
    else if (size > 0xFFFFFFFEu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    SetLastError(ERROR_SUCCESS);
    return (DWORD)size;
}

// ---- Files and directories by name ----

BOOL DeleteFileA(LPCSTR fileName) {
    std::string host;
    if (!MapPathToHost(fileName, &host)) return FALSE;
    std::lock_guard<std::mutex> lock(s_openLock);
    struct stat st;
    // lstat looks at a symbolic link itself, as unlink removes the link and not its target. For
    // the same reason the read-only test below applies to regular files only.
    if (lstat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    // unlink() asks for write permission on the folder, not on the file, so a read-only file would
    // be deleted without this test.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!DeleteAllowed(st.st_dev, st.st_ino)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

// Copies the data and the permissions (so a read-only file gives a read-only copy, as on
// Windows); the new file appears whole or not at all.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
    std::string source, target;
    if (!MapPathToHost(existingFileName, &source) || !MapPathToHost(newFileName, &target)) return FALSE;
    // Held for the whole copy, so no CreateFileA or DeleteFileA in this process can come between
    // the checks and the replacement.
    std::lock_guard<std::mutex> lock(s_openLock);
    struct stat from, to;
    if (stat(source.c_str(), &from) != 0) {
        SetLastError(ErrorFromErrno(errno, source));
        return FALSE;
    }
    if (S_ISDIR(from.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The copy counts as a reader that shares only reading: a source open for writing in this
    // process is refused, as is one whose opener does not share reading.
    if (!SharingAllows(from.st_dev, from.st_ino, GENERIC_READ, FILE_SHARE_READ)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (stat(target.c_str(), &to) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(to.st_mode) || IsReadOnlyMode(to.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The target is treated as a writer that shares nothing, so a reader or writer of it in
        // this process blocks the copy. DeleteAllowed is needed as well, because the old file is
        // replaced; it also catches opens with access 0, which the first test can let through.
        if (!SharingAllows(to.st_dev, to.st_ino, GENERIC_WRITE, 0) || !DeleteAllowed(to.st_dev, to.st_ino)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        // Source and target are one file, perhaps under two names, so there is nothing to copy.
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return TRUE;
        // The copy takes the source's permissions, not the old target's.
        chmod(target.c_str(), from.st_mode & 07777);
    } else if (!ParentExists(target)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string data;
    if (!ReadWholeFile(source, &data)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!WriteWholeFileAtomically(target, data, from.st_mode & 07777)) {
        SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
    (void)security;
    std::string host;
    if (!MapPathToHost(pathName, &host)) return FALSE;
    if (mkdir(host.c_str(), 0777) != 0) {
        // An existing name is ERROR_ALREADY_EXISTS here, not the ERROR_FILE_EXISTS of
        // ErrorFromErrno. ENOENT from mkdir can only concern the path leading to the new folder,
        // so it needs no look at the parent.
        SetLastError(errno == EEXIST
                         ? ERROR_ALREADY_EXISTS
                         : (errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, host)));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
    std::string host;
    if (!MapPathToHost(pathName, &host)) return FALSE;
    if (rmdir(host.c_str()) != 0) {
        // POSIX lets rmdir report a folder that is not empty as EEXIST or ENOTEMPTY; the first is
        // handled here and the second in ErrorFromErrno.
        SetLastError(errno == ENOTDIR
                         ? ERROR_DIRECTORY
                         : (errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno, host)));
        return FALSE;
    }
    return TRUE;
}

// The Unix dot-file rule stands in for the hidden attribute: ".profile" is hidden, while "." and
// ".." are not.
static bool IsHiddenName(const std::string& name) {
    return name.size() > 1 && name[0] == '.' && name != "..";
}

static std::string LastComponent(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A folder never gets READONLY, whatever its mode. NORMAL is returned only when no other attribute
// applies: a 0444 file named ".cfg" gives READONLY and HIDDEN, and a 0644 "a.txt" gives NORMAL.
static DWORD AttributesOf(const struct stat& st, const std::string& name) {
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (IsReadOnlyMode(st.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (IsHiddenName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
    std::string host;
    if (!MapPathToHost(fileName, &host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    // stat follows symbolic links, so a link shows the attributes of its target, and one whose
    // target is gone counts as not found.
    if (stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st, LastComponent(host));
}

// Only READONLY has a mode to change; it is kept for files (a read-only folder would refuse new
// files, which is not what the attribute means on Windows).
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes) {
    std::string host;
    if (!MapPathToHost(fileName, &host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Setting the attribute clears all three write bits (0664 becomes 0444), while clearing it
    // gives back only the owner's (0444 becomes 0644). Other attributes are ignored without an
    // error.
    if (fileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (IsReadOnlyMode(mode))
        mode |= S_IWUSR;
    // An unchanged mode skips chmod, which would fail for a user who does not own the file.
    if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

// ---- File search ----

class CFindObject : public CKernelObject {
public:
    // The whole result, read when the search starts. Files made or removed later do not change
    // what FindNextFileA returns.
    std::vector<WIN32_FIND_DATAA> m_entries;
    // Index of the entry FindNextFileA returns next; it is 1 once FindFirstFileA has handed out
    // entry 0.
    size_t m_next = 0;
};

static FILETIME ToFileTime(const struct timespec& t) {
    // 100-nanosecond intervals since 1601-01-01.
    uint64_t ticks = ((uint64_t)t.tv_sec + 11644473600ull) * 10000000ull + (uint64_t)t.tv_nsec / 100;
    // The count is split into two 32-bit halves. 1970-01-01 gives 116444736000000000, stored as
    // low 0xD53E8000 and high 0x019DB1DE.
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

static void FillFindData(const std::string& windowsName, const struct stat& st, const std::string& name,
                         WIN32_FIND_DATAA* data) {
    // Clearing the record also supplies the name's terminating zero, since the copy at the end
    // stops at MAX_PATH - 1 bytes.
    memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(st, name);
    data->ftCreationTime = ToFileTime(st.st_ctim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
        data->nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
        data->nFileSizeLow = (DWORD)(uint64_t)st.st_size;
    }
    memcpy(data->cFileName, windowsName.data(), std::min(windowsName.size(), (size_t)MAX_PATH - 1));
}

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (strlen(fileName) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    // The folder part ends at the last separator (or a bare drive "X:"); the rest is the pattern.
    std::string text = fileName;
    size_t cut = text.find_last_of("\\/");
    // "C:*.txt" has no separator, so the cut falls on the colon: the folder text is "C:" and the
    // pattern "*.txt". For "C:\docs\*.txt" they are "C:\docs\" and "*.txt".
    if (cut == std::string::npos && text.size() >= 2 && text[1] == ':') cut = 1;
    std::string folderText = cut == std::string::npos ? "" : text.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    // A path that ends in a separator names no entry to search for.
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder = ".";
    if (!folderText.empty() && !MapPathToHost(folderText.c_str(), &folder)) return INVALID_HANDLE_VALUE;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool root = folder == "/";
    struct Entry {
        std::string windowsName;
        std::string hostName;
    };
    std::vector<Entry> names;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // A drive's root on Windows has no "." and ".." entries; other folders list them.
        if (root && (name == "." || name == "..")) continue;
        bool lossy = false;
        std::string windowsName = Utf8ToCp1252(name, &lossy);
        // A name the code page cannot spell could never be opened again by that spelling.
        if (lossy || !MatchWildcard(pattern, windowsName)) continue;
        names.push_back({windowsName, name});
    }
    closedir(dir);
    // readdir gives no useful order, so names are sorted without regard to case. The second
    // comparison settles names that differ only in case, such as "A.txt" and "a.txt", which can
    // exist side by side here.
    std::sort(names.begin(), names.end(), [](const Entry& a, const Entry& b) {
        int order = CompareNoCase1252(a.windowsName, b.windowsName);
        return order != 0 ? order < 0 : a.windowsName < b.windowsName;
    });
    CFindObject* find = new CFindObject();
    for (const Entry& entry : names) {
        std::string path = folder == "/" ? "/" + entry.hostName : folder + "/" + entry.hostName;
        struct stat st;
        // lstat is the fallback for a link whose target is missing, so the link is still listed.
        // An entry that vanished since readdir fails both calls and is left out.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;
        WIN32_FIND_DATAA data;
        FillFindData(entry.windowsName, st, entry.hostName, &data);
        find->m_entries.push_back(data);
    }
    // Tested after the stat calls, since every matching name may have gone by then.
    if (find->m_entries.empty()) {
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = find->m_entries[0];
    find->m_next = 1;
    SetLastError(ERROR_SUCCESS);
    return RegisterKernelObject(find);
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
    CFindObject* find = LookupKernelObjectAs<CFindObject>(findFile);
    // The object is looked up before findData is judged, so a bad handle is the error reported
    // when both are wrong.
    if (!find || !findData) {
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->m_next >= find->m_entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = find->m_entries[find->m_next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    // Checks the type first, so that a file handle passed by mistake is refused and stays open.
    if (!LookupKernelObjectAs<CFindObject>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}

// ---- Current directory and drives ----

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string cwd(4096, '\0');
    // ERANGE means only that the buffer is too small, so it is doubled and the call repeated;
    // other errors end the function.
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(strlen(cwd.c_str()));
    std::string text = HostPathToWindows(cwd);
    if (text.size() == 2) text += '\\'; // the root is "C:\"
    // A short or null buffer is not an error: the result is the size needed, with the terminating
    // zero. On success the zero is not counted, so "C:\" asks for 4 but returns 3.
    if (!buffer || bufferLength < text.size() + 1) return (DWORD)text.size() + 1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return (DWORD)text.size();
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    std::string host;
    if (!MapPathToHost(pathName, &host)) return FALSE;
    // The current directory belongs to the whole process, so this changes how relative paths
    // resolve in every thread, including a FindFirstFileA pattern without a folder.
    if (chdir(host.c_str()) != 0) {
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

// Only the range is checked, 1 to 26 for A to Z; nothing is switched.
int _chdrive(int drive) {
    return drive >= 1 && drive <= 26 ? 0 : -1;
}

DWORD GetLogicalDrives() {
    // Bit 0 stands for A, so the single drive C is bit 2 and the result is 4.
    return 1u << ('C' - 'A');
}

// True for "C:", "C:\" and "C:/" (any case), and for a null root (the current drive).
static bool IsTheDrive(LPCSTR root) {
    if (!root) return true;
    // The tests run from left to right and stop at the first mismatch, so a short string is never
    // read past its terminating zero.
    if ((root[0] != 'C' && root[0] != 'c') || root[1] != ':') return false;
    return root[2] == '\0' || ((root[2] == '\\' || root[2] == '/') && root[3] == '\0');
}

UINT GetDriveTypeA(LPCSTR rootPathName) {
    return IsTheDrive(rootPathName) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

static bool CopyOut(const char* text, LPSTR buffer, DWORD size) {
    // A null buffer means the caller does not want this text, which counts as success. Otherwise
    // the text must fit with its terminating zero; it is never cut short.
    if (!buffer) return true;
    size_t length = strlen(text);
    if (length + 1 > size) return false;
    memcpy(buffer, text, length + 1);
    return true;
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize) {
    if (!IsTheDrive(rootPathName)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat st;
    // If the root cannot be examined the serial number becomes 0 and the call still goes on.
    if (stat("/", &st) != 0) st.st_dev = 0;
    if (!CopyOut("", volumeNameBuffer, volumeNameSize) ||
        !CopyOut("LINUX", fileSystemNameBuffer, fileSystemNameSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The device number of the root file system, cut to 32 bits, serves as the serial number.
    if (volumeSerialNumber) *volumeSerialNumber = (DWORD)st.st_dev;
    if (maximumComponentLength) *maximumComponentLength = 255;
    if (fileSystemFlags) *fileSystemFlags = 0x3; // case-sensitive search, case-preserved names
    return TRUE;
}

DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length) {
    (void)localName;
    (void)remoteName;
    (void)length;
    // Drive letters are never network connections here, so the answer is fixed and the output
    // arguments stay untouched.
    return ERROR_NOT_CONNECTED;
}

// ---- The program's own file ----

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    // Only the program itself, named by a null module, has a file name here.
    if (module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char target[4096];
    // readlink does not add a terminating zero, so the text is built from the returned length and
    // not read as a C string.
    ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::string text = HostPathToWindows(std::string(target, (size_t)length));
    // A path that does not fit is not cut short: the caller gets an empty string, 0 and
    // ERROR_INSUFFICIENT_BUFFER. The zero is written only when the buffer has room for it.
    if (!fileName || text.size() + 1 > size) {
        if (fileName && size > 0) fileName[0] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(fileName, text.c_str(), text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)text.size();
}
