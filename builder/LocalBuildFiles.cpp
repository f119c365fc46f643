// SPDX-License-Identifier: MIT
// The files of a local build: where they may go, and how they replace the old ones safely.
#include "builder/LocalBuildFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vistela {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
int OpenExclusive(const fs::path& path) {
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}
bool SyncFile(int fd) {
    return ::_commit(fd) == 0;
}
bool CloseFile(int fd) {
    return ::_close(fd) == 0;
}
#else
int OpenExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}
bool CloseFile(int fd) {
    return ::close(fd) == 0;
}
#endif

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long n = WriteSome(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the whole of `in` into `fd`.
bool CopyStream(std::istream& in, int fd) {
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (!WriteAll(fd, buffer, static_cast<std::size_t>(in.gcount()))) return false;
    }
    return !in.bad();
}

}  // namespace

bool ResolvesInside(const fs::path& path, const fs::path& base) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return false;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) return false;
    const fs::path folder = fs::canonical(path.parent_path(), error);
    if (error) return false;
    const fs::path root = fs::canonical(base, error);
    if (error) return false;
    return std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first ==
           root.end();
}

bool IsReplaceable(const fs::path& path) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    return type == fs::file_type::not_found || type == fs::file_type::regular;
}

StagedFile::~StagedFile() {
    std::error_code ignored;
    if (!staged_.empty()) fs::remove(staged_, ignored);
}

bool StagedFile::CopyFrom(const fs::path& source) {
    return Create(&source);
}

bool StagedFile::CopyFromTarget() {
    std::error_code error;
    return Create(fs::exists(fs::symlink_status(target_, error)) ? &target_ : nullptr);
}

bool StagedFile::Create(const fs::path* source) {
    std::ifstream in;
    fs::perms mode = fs::perms::unknown;
    if (source != nullptr) {
        std::error_code error;
        mode = fs::status(*source, error).permissions();
        if (error || !fs::is_regular_file(*source, error)) return false;
        in.open(*source, std::ios::binary);
        if (!in) return false;
    }

    std::random_device seed;
    std::mt19937_64 random(seed());
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.new",
                      static_cast<unsigned long long>(random()));
        fs::path name(".");
        name += target_.filename().native();
        name += suffix;
        staged_ = target_.parent_path() / name;
        fd = OpenExclusive(staged_);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        staged_.clear();
        return false;
    }
    bool ok = source == nullptr || CopyStream(in, fd);
    ok = ok && SyncFile(fd);
    ok = CloseFile(fd) && ok;
    if (ok && mode != fs::perms::unknown) {
        std::error_code error;
        fs::permissions(staged_, mode, error);
        ok = !error;
    }
    return ok;  // a failed copy is removed with this object
}

bool StagedFile::Commit() {
    if (staged_.empty()) return false;
    std::error_code error;
    fs::rename(staged_, target_, error);
    if (error) return false;
    staged_.clear();
    return true;
}

}  // namespace vistela
