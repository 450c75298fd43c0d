#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FileContents.h"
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
    directory.write("bad.ppd", GetParam().bytes);
    const std::string ppd = "bad.ppd";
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
        const ToolRun run = runTool(command, {.directory = directory.path()});
        EXPECT_EQ(run.exitStatus, 1) << command[0];
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, line);
    }
    EXPECT_EQ(contentsOfFile(output), "old");
    EXPECT_EQ(contentsOfFile(directory.path() / ppd), GetParam().bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PPDs, BadPPDTest,
    ::testing::Values(
        BadPPD{"Empty", "", "is no PPD: it is empty; get it once more"},
        BadPPD{"Blank", "\n \n",
               "is no PPD: it is blank; name the PPD file of the printer's driver"},
        BadPPD{"NotUTF8", "*PPD-Adobe: \"4.3\"\n*ModelName: \"M\xE9tro\"\n",
               "is not valid UTF-8 at byte 32; if it is ISO-8859-1, \"iconv -f "
               "ISO-8859-1 -t UTF-8 bad.ppd | sed "
               "'s/^\\*LanguageEncoding:.*/*LanguageEncoding: UTF-8/' >NEW.ppd\" "
               "converts it"},
        BadPPD{"NoPPD", "\n<html></html>\n",
               "is no PPD: line 2 does not begin with \"*PPD-Adobe\"; it is a page of the "
               "web, save the file behind it"},
        BadPPD{"ByteOrderMark", "\xEF\xBB\xBF*PPD-Adobe: \"4.3\"\n",
               "is no PPD: it begins with a byte order mark; \"tail -c +4 bad.ppd "
               ">NEW.ppd\" takes it away"},
        BadPPD{"ValueThatNeverCloses", "*PPD-Adobe: \"4.3\"\n\n*Open: \"x\ny\n",
               "has a quoted value that never closes, opened on line 3"},
        BadPPD{"UTF16", std::string("\xFF\xFE*\0P\0P\0", 8),
               "is not valid UTF-8 at byte 0; it is UTF-16, \"iconv -f UTF-16 -t "
               "UTF-8 bad.ppd >NEW.ppd\" converts it"},
        BadPPD{"Compressed", "\x1F\x8B\x08",
               "is not valid UTF-8 at byte 1; it is compressed, \"zcat <bad.ppd "
               ">NEW.ppd\" unpacks it"},
        BadPPD{"InTheEncodingThatItNames",
               "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: WindowsANSI\n*A: \"\x80\"\n",
               "is not valid UTF-8 at byte 54; if it is WINDOWS-1252, \"iconv -f "
               "WINDOWS-1252 -t UTF-8 bad.ppd | sed "
               "'s/^\\*LanguageEncoding:.*/*LanguageEncoding: UTF-8/' >NEW.ppd\" "
               "converts it"},
        BadPPD{"BrokenOff", "*PPD-Adobe: \"4.3\"\n*OpenUI *Duplex/Two-Sided: PickOne\n*Default",
               "breaks off within the option Duplex, without a line end; it is not "
               "whole, get it once more"},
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
              "tkppdupdate: \"\": cannot be the name of a queue; \"lpstat -e\" lists the queues\n");
}

TEST(BadInputTest, ADirectoryEndsWithOneLine) {
    const TemporaryDirectory directory;
    const ToolRun run =
        runTool({"update", directory.path(), "--device-uri", "file:/nonexistent", "--in-place"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, "tkppdupdate: " + directory.path().string() +
                              ": is a directory; name a PPD file in it\n");
}

/// Writes `start` and a hundred megabytes of the letter x, without a line feed.
std::string writeHundredMegabytes(const TemporaryDirectory& directory, const std::string& start) {
    std::string path = directory.write("large.ppd", start);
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
        EXPECT_TRUE(run.errors.ends_with(
            ": cannot be the name of a queue; \"lpstat -e\" lists the queues\n"))
            << run.errors;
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
    EXPECT_TRUE(
        run.errors.ends_with("/ppd/nowhere.ppd: No such file or directory; \"lpstat -e\" "
                             "lists the queues\n"))
        << run.errors;
}

/// A device URI that is a mistake, and what its line ends with.
struct MistakenURI {
    std::string URI;
    std::string end;
};

std::vector<MistakenURI> mistakenURIs() {
    const std::string recording =
        "; write file: and the path of a recording, such as \"tkppdupdate status\" writes";
    const std::string any = "; write ipp://HOST/ipp/print, or file:PATH for a recorded status";
    return {
        {"printer.json", "the device URI has no scheme; write file:printer.json"},
        {"missing.json", "the device URI has no scheme; write file:missing.json"},
        {"/a b/x.json", "the device URI has no scheme; write file:///a%20b/x.json"},
        {"192.168.1.5", "the device URI has no scheme; write ipp://192.168.1.5/ipp/print"},
        {"", "the device URI has no scheme" + any},
        {"gopher://printer/", "no backend for the scheme \"gopher\"" + any},
        {"usb://Zr/Office", "no backend for the scheme \"usb\"" + any},
        {"socket://host:9100", "no backend for the scheme \"socket\"; write ipp://host/ipp/print"},
        {"http://host:631/ipp", "no backend for the scheme \"http\"; write ipp://host:631/ipp"},
        {"file://elsewhere/x.json",
         "the device URI names no file of this machine; write file:PATH or file:///PATH"},
        {"file:nofile.json", "nofile.json: No such file or directory" + recording},
        {"file:.", ".: is a directory" + recording},
        {"file:list.json",
         "list.json: the recording: expected an object, found an array" + recording},
        {"file:type.json",
         "type.json: DeviceAccessories[0].name: expected a string, found a number" + recording},
        {"file:told.json", "told.json: Told: expected an array, found a number" + recording},
#ifdef TKPPDUPDATING_WITH_CUPS
        {"ipp://host:port/ipp", "the URI names no IPP printer; write ipp://HOST/ipp/print"},
        {"ipp:///ipp/print", "the URI names no IPP printer; write ipp://HOST/ipp/print"},
#endif
    };
}

/// Every command that takes a device URI, up to the URI.
const std::vector<std::vector<std::string>> kCommandsWithURI = {
    {"update", "small.ppd", "--device-uri"},
    {"update", "plain.ppd", "--in-place", "--device-uri"},
    {"update", "small.ppd", "--output", "old.ppd", "--without-device", "--device-uri"},
    {"update", "small.ppd", "--require-device", "--diff", "--device-uri"},
    {"values", "--ppd", "plain.ppd", "--device-uri"},
    {"values", "--queue", "plain", "--device-uri"},
    {"status"}};

TEST(BadInputTest, AMistakenDeviceURIIsRefusedByEveryCommandWithWhatToWriteInstead) {
    const TemporaryDirectory directory;
    directory.write("small.ppd", kSmallPPD);
    directory.write("plain.ppd", kPlainPPD);
    directory.write("old.ppd", "old");
    directory.write("printer.json", kDuplexerIn);
    directory.write("list.json", "[]");
    directory.write("type.json", R"({"DeviceAccessories": [{"name": 7}]})");
    directory.write("told.json", R"({"Told": 7})");
    directory.write("etc/ppd/plain.ppd", kPlainPPD);
    const ToolSurroundings surroundings = {
        .environment = {{"CUPS_SERVERROOT", (directory.path() / "etc").string()},
                        {"CUPS_SERVER", "/nonexistent/cups.sock"}},
        .directory = directory.path()};
    for (const MistakenURI& mistake : mistakenURIs()) {
        const std::string line =
            "tkppdupdate: the device \"" + mistake.URI + "\": " + mistake.end + "\n";
        for (std::vector<std::string> command : kCommandsWithURI) {
            command.push_back(mistake.URI);
            const ToolRun run = runTool(command, surroundings);
            EXPECT_EQ(run.exitStatus, 1) << command[0] << " " << mistake.URI;
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, line);
        }
    }
    EXPECT_EQ(contentsOfFile((directory.path() / "old.ppd").string()), "old");
}

TEST(BadInputTest, ARecordingThatIsCutIsRefusedWithItsPlace) {
    const TemporaryDirectory directory;
    const std::string recording =
        "file://" + directory.write("bad.json", "{\n\"DeviceAccessories\": [}");
    const ToolRun run = runTool({"status", recording});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("is not JSON at line 2"), std::string::npos) << run.errors;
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
