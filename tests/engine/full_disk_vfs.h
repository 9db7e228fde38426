// A disk that fills up, for the preference store's tests: a SQLite VFS over the system's own
// that lets `writesLeft` more writes through and then refuses every write with SQLITE_FULL,
// as a file system out of space does (ENOSPC), until it is given room again. Creating,
// opening, reading, renaming and deleting files work as usual. While it lives it is SQLite's
// default VFS, so the store under test writes through it without knowing: real SQLite, only
// the disk is faked (a full disk of our own needs root for a small mount).
#pragma once

#include <sqlite3.h>

#include <cstddef>

namespace engine::testing {

class FullDiskVfs {
 public:
  FullDiskVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "baize-full-disk";
    vfs_.pNext = nullptr;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &open;
    current_ = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDiskVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    current_ = nullptr;
  }
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

  void fill() { writesLeft = 0; }
  void makeRoom() { writesLeft = -1; }
  bool full() const { return writesLeft == 0; }

  int writesLeft = -1;  // writes still taken before the disk is full; -1: no end
  int refused = 0;      // writes refused so far

 private:
  // Our file record, with the real VFS's own right behind it.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    const int rc = current_->real_->xOpen(current_->real_, name, f->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
    return rc;
  }
  static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    FullDiskVfs& disk = *current_;
    if (disk.writesLeft == 0) {
      ++disk.refused;
      return SQLITE_FULL;
    }
    if (disk.writesLeft > 0) --disk.writesLeft;
    return realOf(f)->pMethods->xWrite(realOf(f), data, n, offset);
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); },
      [](sqlite3_file* f, void* data, int n, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, n, offset);
      },
      &write,
      [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
      [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
      [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
      [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
      [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
      [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
      [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
      },
      [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
      [](sqlite3_file* f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); },
      // No memory-mapped reads: every read goes through xRead.
      [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
      },
      [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
  };

  static inline FullDiskVfs* current_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace engine::testing
