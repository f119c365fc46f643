// SPDX-License-Identifier: MIT
// The files of a local build: where they may go, and how they replace the old ones safely.
#include "builder/LocalBuildFiles.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "common/NewFile.h"
#include "common/Paths.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

// Copies the whole of `in` into `fd`.
bool CopyStream(std::istream& in, int fd) {
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read comes up short and sets the fail bit, yet its bytes still count: 150 KB
        // goes out as 64, 64 and 22 KB.
        if (!WriteAllTo(fd, buffer, static_cast<std::size_t>(in.gcount()))) return false;
    }
    // Reaching the end also sets the fail bit, so only the bad bit tells a read error from a
    // finished copy.
    return !in.bad();
}

}  // namespace

bool ResolvesInside(const fs::path& path, const fs::path& base) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return false;
    if (sys::IsLink(Utf8FromPath(path))) return false;
    std::error_code error;
    // Only the parent is resolved, since the target itself may not exist yet; the parent and the
    // base must exist.
    const fs::path folder = fs::canonical(path.parent_path(), error);
    if (error) return false;
    const fs::path root = fs::canonical(base, error);
    if (error) return false;
    // Compared component by component: base /a/b takes in /a/b and /a/b/c but not /a/bc, which a
    // plain text prefix would let through.
    return std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first ==
           root.end();
}

bool IsReplaceable(const fs::path& path) {
    if (sys::IsLink(Utf8FromPath(path))) return false;
    std::error_code error;
    // A failed lookup gives neither of these two types, so it counts as not replaceable.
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
    // A dangling link counts as there, so Create fails on it instead of starting an empty file.
    const bool there =
        fs::exists(fs::symlink_status(target_, error)) || sys::IsLink(Utf8FromPath(target_));
    return Create(there ? &target_ : nullptr);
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

    const int fd = CreateFileBeside(target_, ".new", 0666, staged_);
    if (fd < 0) return false;
    bool ok = source == nullptr || CopyStream(in, fd);
    // Closes first, so that the descriptor is released even when the copy failed.
    ok = SyncAndClose(fd) && ok;
    if (ok && mode != fs::perms::unknown) {
        std::error_code error;
        // The file was created without execute bits; a copied program gets them back from its
        // source here.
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
    // The destructor must no longer remove anything under the staged name.
    staged_.clear();
    return true;
}

}  // namespace vistela
