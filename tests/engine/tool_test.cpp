#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "StoreTestSupport.h"
#include "TaskTable.h"

namespace {

struct ToolRun {
    int exitCode;
    std::string output;  // standard output and standard error together
};

ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(VANTRELL_TOOL_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ToolTest : public TempDirTest {};

TEST_F(ToolTest, CopyReproducesAHandWrittenStoreAfterTheNoDataFill) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1] = std::vector<std::string>(40, "");
    hand.rows[1][TaskTitle] = "Copy photos";
    hand.rows[1][TaskType] = "Basic Archive";
    hand.rows[7][3] = "";
    hand.log = {"Mon, 03/22/1999, 02:05 PM :  Vantrell Started"};
    hand.remembered[6] = "smtp.example.org";
    WriteAll(Path("in.txt"), hand.Bytes());

    ToolRun run = RunTool(Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 2) << "a missing command name is a usage error";
    run = RunTool("copy " + Path("in.txt") + " " + Path("out.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    HandStore filled = hand;
    for (auto& row : filled.rows)
        for (auto& cell : row)
            if (cell.empty()) cell = "NoData";
    EXPECT_EQ(ReadAll(Path("out.txt")), filled.Bytes());
}

TEST_F(ToolTest, DamagedInputIsRefusedAndNothingIsWritten) {
    HandStore hand;
    std::string bytes = hand.Bytes();
    WriteAll(Path("in.txt"), bytes.substr(0, 3000));
    ToolRun run = RunTool("copy " + Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("offset"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));

    run = RunTool("check " + Path("in.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(Path("in.txt")), std::string::npos);

    WriteAll(Path("good.txt"), bytes);
    run = RunTool("check " + Path("good.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1);
}

TEST_F(ToolTest, DumpShowsEverythingButThePassword) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskTitle] = "Upload \"site\"";
    hand.rows[1][TaskType] = "FTP";
    hand.rows[1][Param8] = "hunter2";
    hand.log = {"first line"};
    hand.remembered[7] = "proxy.local";
    hand.wake = "5";
    WriteAll(Path("in.txt"), hand.Bytes());
    ToolRun run = RunTool("dump " + Path("in.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* expected :
         {"\"formatTag\": \"VantrellWin10\"", "\"TaskTitle\": \"Upload \\\"site\\\"\"",
          "\"Param8\": \"********\"", "\"first line\"", "\"m_strProxyServer\": \"proxy.local\"",
          "\"wakeDelay\": \"5\"", "\"suspendAll\": \"No\""}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("hunter2"), std::string::npos);
}

TEST_F(ToolTest, BadArgumentsGiveUsage) {
    for (const char* args : {"", "frobnicate x", "dump", "copy onlyone", "check a b"}) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("usage"), std::string::npos) << args;
    }
}

}  // namespace
