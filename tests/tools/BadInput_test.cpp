#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TemporaryDirectory.h"
#include "tests/tools/SmallPPD.h"
#include "tests/tools/ToolRun.h"

namespace TkPPDUpdating::Testing {
namespace {

/// A PPD that gives no result, and what the one line on standard error ends with.
struct BadPPD {
    std::string testName;
    std::string bytes;
    std::string reason;
};

std::ostream& operator<<(std::ostream& stream, const BadPPD& bad) {
    return stream << bad.testName;
}

class BadPPDTest : public ::testing::TestWithParam<BadPPD> {};

TEST_P(BadPPDTest, EndsWithOneLineAndLeavesTheOutputAlone) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("bad.ppd", GetParam().bytes);
    const std::string output = directory.write("old.ppd", "old");
    const std::string deviceURI = "file://" + directory.write("printer.json", kDuplexerIn);
    const std::string line = "tkppdupdate: " + ppd + ": " + GetParam().reason + "\n";
    const std::vector<std::vector<std::string>> commands = {
        {"update", ppd, "--device-uri", deviceURI},
        {"update", ppd, "--device-uri", deviceURI, "--require-device"},
        {"update", ppd, "--device-uri", deviceURI, "--output", output},
        {"update", ppd, "--device-uri", deviceURI, "--in-place"},
        {"update", ppd, "--device-uri", deviceURI, "--diff"},
        {"values", "--ppd", ppd, "--device-uri", deviceURI},
        {"updaters", ppd}};
    for (const auto& command : commands) {
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.exitStatus, 1) << command[0];
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, line);
    }
    EXPECT_EQ(contentsOfFile(output), "old");
    EXPECT_EQ(contentsOfFile(ppd), GetParam().bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PPDs, BadPPDTest,
    ::testing::Values(BadPPD{"Empty", "", "is no PPD: it is empty"},
                      BadPPD{"Blank", "\n \n", "is no PPD: it is blank"},
                      BadPPD{"NotUTF8", "*PPD-Adobe: \"4.3\"\n*ModelName: \"M\xE9tro\"\n",
                             "is not valid UTF-8 at byte 32"},
                      BadPPD{"NoPPD", "\n<html></html>\n",
                             "is no PPD: line 2 does not begin with \"*PPD-Adobe\""},
                      BadPPD{"ByteOrderMark", "\xEF\xBB\xBF*PPD-Adobe: \"4.3\"\n",
                             "is no PPD: it begins with a byte order mark"},
                      BadPPD{"ValueThatNeverCloses", "*PPD-Adobe: \"4.3\"\n\n*Open: \"x\ny\n",
                             "has a quoted value that never closes, opened on line 3"},
                      BadPPD{"NULByte", std::string("*PPD-Adobe: \"4.3\"\n*A: \0\n", 24),
                             "has a NUL byte at byte 22"}),
    [](const auto& test) { return test.param.testName; });

TEST(BadInputTest, AFileThatDoesNotExistEndsWithOneLine) {
    const TemporaryDirectory directory;
    const std::string ppd = (directory.path() / "missing.ppd").string();
    const std::string output = directory.write("old.ppd", "old");
    const ToolRun run =
        runTool({"update", ppd, "--device-uri", "file:/nonexistent", "--output", output});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, "tkppdupdate: " + ppd + ": No such file or directory\n");
    EXPECT_EQ(contentsOfFile(output), "old");
}

TEST(BadInputTest, AnEmptyNameIsShownAsOne) {
    EXPECT_EQ(runTool({"update", "", "--device-uri", "file:x"}).errors,
              "tkppdupdate: \"\": No such file or directory\n");
    EXPECT_EQ(runTool({"updaters", ""}).errors, "tkppdupdate: \"\": No such file or directory\n");
    EXPECT_EQ(runTool({"values", "--queue", "", "--device-uri", "file:x"}).errors,
              "tkppdupdate: \"\": cannot be the name of a queue\n");
}

TEST(BadInputTest, ADirectoryEndsWithOneLine) {
    const TemporaryDirectory directory;
    const ToolRun run =
        runTool({"update", directory.path(), "--device-uri", "file:/nonexistent", "--in-place"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, "tkppdupdate: " + directory.path().string() + ": is a directory\n");
}

/// Writes `start` and a hundred megabytes of the letter x, without a line feed.
std::string writeHundredMegabytes(const TemporaryDirectory& directory, const std::string& start) {
    const std::string path = directory.write("large.ppd", start);
    std::ofstream file(path, std::ios::binary | std::ios::app);
    const std::string megabyte(1'000'000, 'x');
    for (int count = 0; count < 100; ++count) {
        file << megabyte;
    }
    return path;
}

TEST(BadInputTest, HundredMegabytesOfOneLineEndWithOneLineAndLeaveTheOutputAlone) {
    for (const std::string& start : {std::string(), std::string(kSmallPPD) + "*Long: "}) {
        const TemporaryDirectory directory;
        const std::string ppd = writeHundredMegabytes(directory, start);
        const std::string output = directory.write("old.ppd", "old");
        const ToolRun run =
            runTool({"update", ppd, "--device-uri", "file:/nonexistent", "--output", output});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.errors, "tkppdupdate: " + ppd + ": is larger than 67108864 bytes\n");
        EXPECT_EQ(std::filesystem::file_size(output), 3U);
    }
}

TEST(BadInputTest, AQueueNameWithAPathInItIsNoQueue) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("printer.ppd", kSmallPPD);
    const std::string output = directory.write("old.ppd", "old");
    directory.write("etc/secret.ppd", kSmallPPDWithDuplexer);
    const ToolSurroundings surroundings = {
        .environment = {{"CUPS_SERVERROOT", (directory.path() / "etc").string()}}};
    for (const std::string name : {"../secret", "..", ".", "a/b", "a b", "a#b", "a\nb"}) {
        const ToolRun run =
            runTool({"update", ppd, "--queue", name, "--output", output}, surroundings);
        EXPECT_EQ(run.exitStatus, 1) << name;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(lineCount(run.errors), 1U) << run.errors;
        EXPECT_TRUE(run.errors.ends_with(": cannot be the name of a queue\n")) << run.errors;
        const ToolRun values =
            runTool({"values", "--queue", name, "--device-uri", "file:x"}, surroundings);
        EXPECT_EQ(values.exitStatus, 1) << name;
        EXPECT_EQ(values.errors, run.errors);
    }
    EXPECT_EQ(contentsOfFile(output), "old");
}

TEST(BadInputTest, AQueueWithoutAPPDEndsWithOneLineThatNamesIt) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("printer.ppd", kSmallPPD);
    const ToolRun run = runTool({"update", ppd, "--queue", "nowhere"},
                                {.environment = {{"CUPS_SERVERROOT", directory.path()},
                                                 {"CUPS_SERVER", "/nonexistent/cups.sock"}}});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(lineCount(run.errors), 1U) << run.errors;
    EXPECT_TRUE(run.errors.starts_with("tkppdupdate: nowhere: ")) << run.errors;
    EXPECT_TRUE(run.errors.ends_with("/ppd/nowhere.ppd: No such file or directory\n"))
        << run.errors;
}

/// A recording that gives no status, and what the reason has in it: the place.
struct BadRecording {
    std::string testName;
    std::string JSON;
    std::string place;
};

std::ostream& operator<<(std::ostream& stream, const BadRecording& bad) {
    return stream << bad.testName;
}

class BadRecordingTest : public ::testing::TestWithParam<BadRecording> {};

TEST_P(BadRecordingTest, IsAWarningOrTheEndWhenTheDeviceIsRequired) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("printer.ppd", kSmallPPD);
    const std::string recording = directory.write("printer.json", GetParam().JSON);
    const ToolRun warned = runTool({"update", ppd, "--device-uri", "file://" + recording});
    EXPECT_EQ(warned.exitStatus, 0);
    EXPECT_EQ(warned.output, kSmallPPD);
    EXPECT_EQ(lineCount(warned.errors), 1U) << warned.errors;
    EXPECT_NE(warned.errors.find("warning: the device"), std::string::npos) << warned.errors;
    EXPECT_NE(warned.errors.find(GetParam().place), std::string::npos) << warned.errors;

    const std::string output = directory.write("old.ppd", "old");
    const ToolRun required = runTool({"update", ppd, "--device-uri", "file://" + recording,
                                      "--require-device", "--output", output});
    EXPECT_EQ(required.exitStatus, 3);
    EXPECT_EQ(lineCount(required.errors), 1U) << required.errors;
    EXPECT_NE(required.errors.find(GetParam().place), std::string::npos) << required.errors;
    EXPECT_EQ(contentsOfFile(output), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, BadRecordingTest,
    ::testing::Values(BadRecording{"NotJSON", "{\n\"DeviceAccessories\": [}", "line 2"},
                      BadRecording{"NoObject", "[]", "object"},
                      BadRecording{"WrongType", R"({"DeviceAccessories": [{"name": 7}]})", "name"},
                      BadRecording{"WrongTypeOfKey", R"({"LinTable": 7})", "LinTable"}),
    [](const auto& test) { return test.param.testName; });

TEST(BadInputTest, ADeviceURIOfAnUnknownSchemeGivesNoStatus) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("printer.ppd", kSmallPPD);
    const std::string reason =
        "the device \"gopher://printer/\" gave no status: no backend for the scheme \"gopher\"\n";
    const ToolRun warned = runTool({"update", ppd, "--device-uri", "gopher://printer/"});
    EXPECT_EQ(warned.exitStatus, 0);
    EXPECT_EQ(warned.output, kSmallPPD);
    EXPECT_EQ(warned.errors, "tkppdupdate: " + ppd + ": warning: " + reason);
    const ToolRun required =
        runTool({"update", ppd, "--device-uri", "gopher://printer/", "--require-device"});
    EXPECT_EQ(required.exitStatus, 3);
    EXPECT_EQ(required.errors, "tkppdupdate: " + ppd + ": " + reason);
}

TEST(BadInputTest, APasswordInADeviceURIIsNotShown) {
    const TemporaryDirectory directory;
    const std::string ppd = directory.write("printer.ppd", kSmallPPD);
    const ToolRun run = runTool({"update", ppd, "--device-uri", "gopher://user:secret@printer/"});
    EXPECT_EQ(run.errors.find("secret"), std::string::npos) << run.errors;
}

TEST(BadInputTest, AnAttributeWithoutAValueThatALookUpMeetsEndsWithOneLine) {
    const TemporaryDirectory directory;
    const std::string bytes =
        "*PPD-Adobe: \"4.3\"\n*cupsLanguages:\n*ZrMaxSupportedResolution: 600\n";
    const std::string ppd = directory.write("printer.ppd", bytes);
    const std::string deviceURI =
        "file://" + directory.write("printer.json", R"({"MaxSupportedResolution": 1200})");
    const ToolRun run = runTool({"update", ppd, "--device-uri", deviceURI, "--in-place"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors,
              "tkppdupdate: " + ppd +
                  ": an attribute that an updater looks up has nothing after its colon\n");
    EXPECT_EQ(contentsOfFile(ppd), bytes);
}

}  // namespace
}  // namespace TkPPDUpdating::Testing
