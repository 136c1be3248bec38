// Store images written by hand, independent of the code under test: every value here is shorter
// than 255 bytes, so its length is one byte; longer forms are spelled out byte by byte in the
// tests that need them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string Short(const std::string& text) {
    EXPECT_LT(text.size(), 255u);
    return std::string(1, static_cast<char>(text.size())) + text;
}

struct HandStore {
    std::string tag = "VantrellWin10";
    std::string count = "0";
    std::string suspend = "No";
    // cells[row][col]; rows not listed are all "NoData".
    std::vector<std::vector<std::string>> rows =
        std::vector<std::vector<std::string>>(100, std::vector<std::string>(40, "NoData"));
    std::string separator = "\n";
    std::string logCount;  // empty: the number of log lines
    std::vector<std::string> log;
    std::vector<std::string> remembered = std::vector<std::string>(8, "");
    std::string wake = "1";

    std::string Bytes() const {
        std::string out = Short(tag) + Short(count) + Short(suspend);
        for (const auto& row : rows) {
            for (const auto& cell : row) out += Short(cell);
            out += Short(separator);
        }
        out += Short(logCount.empty() ? std::to_string(log.size()) : logCount);
        for (const auto& line : log) out += Short(line);
        for (const auto& value : remembered) out += Short(value);
        out += Short(wake);
        return out;
    }
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh directory per test, and a key file of its own so tests never touch the user's key.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrell-test-XXXXXX";
        m_dir = mkdtemp(pattern);
        setenv("VANTRELL_KEY_FILE", (m_dir + "/keys/store.key").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VANTRELL_KEY_FILE");
        std::filesystem::remove_all(m_dir);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
};
