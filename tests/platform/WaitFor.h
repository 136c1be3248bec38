// Waiting for what another process does, with a limit generous enough for a loaded machine.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

inline bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline bool WaitForFile(const std::string& path, int seconds = 30) {
    return WaitFor([&] { return std::filesystem::exists(path); }, seconds);
}
