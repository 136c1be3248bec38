// A fresh directory per test that another user can enter (for the tests that drop root), and a
// key file of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StoreTestSupport.h"  // ReadAll, WriteAll

class PlatformDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrell-platform-XXXXXX";
        m_dir = mkdtemp(pattern);
        chmod(m_dir.c_str(), 0777);
        setenv("VANTRELL_KEY_FILE", (m_dir + "/keys/store.key").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VANTRELL_KEY_FILE");
        std::error_code ignored;
        std::filesystem::permissions(m_dir, std::filesystem::perms::all, ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

// Whether the preloaded fault library is asked to fail `call` (see fault_shim.c).
inline bool ShimFails(const char* call) {
    const char* list = std::getenv("VANTRELL_FAIL_CALLS");
    return list &&
           ("," + std::string(list) + ",").find("," + std::string(call) + ",") != std::string::npos;
}
