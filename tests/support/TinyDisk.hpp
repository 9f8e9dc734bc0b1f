#pragma once
// A small tmpfs mounted for one test, to run out of space or turn read-only for real. Mounting needs root
// (or a user namespace that allows it); where it cannot be had, available() is false and the test skips.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.hpp"

namespace testsupport {

class TinyDisk {
public:
    explicit TinyDisk(size_t bytes = 512 * 1024) {
        if (geteuid() != 0 || dir_.path().empty()) {
            why_ = "mounting a tmpfs needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~TinyDisk() {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool available() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    // Fills what is left with one file, to the last byte the file system gives.
    void Fill() {
        std::ofstream out(path() / "filler", std::ios::binary);
        const std::vector<char> block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        out.close();
        // Whatever a partial block left: single bytes until none fits.
        std::ofstream tail(path() / "filler-tail", std::ios::binary | std::ios::app);
        for (int i = 0; i < 4096 && tail.put('x').flush(); ++i) {
        }
    }
    void Free() {
        std::error_code ignored;
        std::filesystem::remove(path() / "filler", ignored);
        std::filesystem::remove(path() / "filler-tail", ignored);
    }
    bool SetReadOnly(bool readOnly) {
        return mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testsupport
