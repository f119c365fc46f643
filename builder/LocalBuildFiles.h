// SPDX-License-Identifier: MIT
// The files of a local build: where they may go, and how they replace the old ones safely.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace vistela {

// True when `path` itself is not a link and its folder, with every link resolved, is `base`
// or lies inside it. The base folder may itself be reached through a link.
bool ResolvesInside(const std::filesystem::path& path, const std::filesystem::path& base);

// True when nothing is at `path` yet, or an ordinary file that a rename may replace (not a
// link, a folder or anything else).
bool IsReplaceable(const std::filesystem::path& path);

// A new file beside its final name, which replaces the old file only when it is committed.
// Until then the old file stays whole; a staged file that is never committed is removed.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path target) : target_(std::move(target)) {}
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the new file, exclusively, under a name of its own in the target's folder, with
    // the content of `source` and its permission bits. False on any failure.
    bool CopyFrom(const std::filesystem::path& source);
    // The same, from the target's current content (none when it does not exist yet).
    bool CopyFromTarget();
    // Renames the new file over the target; false when it cannot.
    bool Commit();

    // True between a successful copy and the commit.
    bool Staged() const { return !staged_.empty(); }
    const std::filesystem::path& Path() const { return staged_; }

private:
    bool Create(const std::filesystem::path* source);

    std::filesystem::path target_;
    std::filesystem::path staged_;  // empty until created, and again once committed
};

}  // namespace vistela
