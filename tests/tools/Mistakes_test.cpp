// What people type wrong, and what they are told: one line with the file, option or queue, the
// cause and the next step, and an exit status that is not 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "tests/support/FileContents.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/tools/SmallPPD.h"
#include "tests/tools/ToolRun.h"

namespace TkPPDUpdating::Testing {
namespace {

struct Mistake {
    std::string testName;
    std::vector<std::string> arguments;
    int exitStatus;
    /// Behind "tkppdupdate: ", without the line end.
    std::string told;

    friend void PrintTo(const Mistake& mistake, std::ostream* stream) {
        *stream << mistake.testName;
    }
};

class MistakeTest : public ::testing::TestWithParam<Mistake> {
  protected:
    MistakeTest() {
        directory_.write("office.ppd", kSmallPPD);
        directory_.write("office.json", kDuplexerIn);
        directory_.write("broken.json", "{\"DeviceAccessories\":\n");
        directory_.write("type.json", "{\"DeviceAccessories\": \"x\"}\n");
        directory_.write("typo.json", "{\"DeviceAcessories\": []}\n");
        directory_.write("short.json", "{\"Acessories\": []}\n");
        directory_.write("inner.json",
                         "{\"CustomMediaTypes\": [{\"name\": \"A\", \"mediaId\": \"1\"}]}\n");
        directory_.write("page.txt", "hello\n");
        directory_.write("page.html", "<html></html>\n");
        directory_.write("empty.ppd", "");
        directory_.write("u16.ppd", std::string("\xFF\xFE*\0P\0", 6));
        directory_.write("bom.ppd", "\xEF\xBB\xBF" + std::string(kSmallPPD));
        directory_.write("office.ppd.gz", "\x1F\x8B\x08");
        directory_.write("cut.ppd",
                         kSmallPPD.substr(0, kSmallPPD.find("ZrAutoDuplexerInstalled True")));
        directory_.write("with space.ppd", std::string(kSmallPPD) + "*A: \"\xE9\"\n");
        std::filesystem::create_directory(directory_.path() / "folder");
    }

    TemporaryDirectory directory_;
};

/// The option parser's own words, as its newer versions put them and as older ones do.
std::string withOlderWords(std::string errors) {
    const std::string newer = " is required but ";
    const std::size_t found = errors.find(newer);
    return found == std::string::npos ? errors
                                      : errors.replace(found, newer.size(), " is required and ");
}

TEST_P(MistakeTest, IsToldInOneLineWithTheNextStep) {
    const ToolRun run =
        runTool(GetParam().arguments,
                {.environment = {{"CUPS_SERVER", (directory_.path() / "no.sock").string()},
                                 {"CUPS_SERVERROOT", "none"}},
                 .directory = directory_.path()});
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    std::string told = GetParam().told;
    const std::size_t socket = told.find("SOCKET");
    if (socket != std::string::npos) {
        told.replace(socket, 6, (directory_.path() / "no.sock").string());
    }
    EXPECT_EQ(withOlderWords(run.errors), "tkppdupdate: " + told + "\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(contentsOfFile(directory_.path() / "office.ppd"), kSmallPPD);
}

const std::string kUpdateUsage = " (\"tkppdupdate update --help\" tells the usage)";
const std::string kSyncUsage = " (\"tkppdupdate sync --help\" tells the usage)";
const std::string kUsage = " (\"tkppdupdate --help\" tells the usage)";

INSTANTIATE_TEST_SUITE_P(
    Commands, MistakeTest,
    ::testing::Values(Mistake{"None", {}, 2, "A subcommand is required" + kUsage},
                      Mistake{"Mistyped",
                              {"upate", "office.ppd"},
                              2,
                              "there is no command \"upate\"; did you mean \"update\"?" + kUsage},
                      Mistake{"Unknown", {"print"}, 2, "there is no command \"print\"" + kUsage},
                      Mistake{"HelpWithoutHyphens",
                              {"help"},
                              2,
                              "there is no command \"help\"; did you mean \"--help\"?" + kUsage},
                      Mistake{
                          "VersionWithoutHyphens",
                          {"version"},
                          2,
                          "there is no command \"version\"; did you mean \"--version\"?" + kUsage}),
    [](const auto& test) { return test.param.testName; });

INSTANTIATE_TEST_SUITE_P(
    Options, MistakeTest,
    ::testing::Values(
        Mistake{
            "Mistyped",
            {"update", "office.ppd", "--deviceuri", "file:office.json"},
            2,
            "there is no option \"--deviceuri\"; did you mean \"--device-uri\"?" + kUpdateUsage},
        Mistake{
            "MistypedWithItsValue",
            {"update", "office.ppd", "--device_uri=file:office.json"},
            2,
            "there is no option \"--device_uri\"; did you mean \"--device-uri\"?" + kUpdateUsage},
        Mistake{"OfOneLetter",
                {"update", "office.ppd", "-d", "file:office.json"},
                2,
                "there is no option \"-d\"" + kUpdateUsage},
        Mistake{"BeforeTheCommand",
                {"--verbose", "update", "office.ppd", "--device-uri", "file:office.json"},
                2,
                "there is no option \"--verbose\"" + kUpdateUsage},
        Mistake{"UnknownClass",
                {"update", "office.ppd", "--device-uri", "file:office.json", "--only",
                 "DuplexerInstalled"},
                2,
                "--only: no updater class is named \"DuplexerInstalled\"; did you mean "
                "\"OrbPPDDuplexerInstalledUpdater\"?; \"tkppdupdate updaters\" lists them" +
                    kUpdateUsage},
        Mistake{"OnlyAndSkipOfOneClass",
                {"update", "office.ppd", "--device-uri", "file:office.json", "--only",
                 "OrbPPDDefaultPageSizeUpdater", "--skip", "OrbPPDDefaultPageSizeUpdater"},
                2,
                "--only and --skip both name OrbPPDDefaultPageSizeUpdater; leave one of them out"},
        Mistake{"NoFile", {"update"}, 2, "FILE is required" + kUpdateUsage},
        Mistake{"NeitherPrinterNorQueue",
                {"update", "office.ppd"},
                2,
                "Exactly 1 option from [--device-uri,--queue] is required" + kUpdateUsage},
        Mistake{"PrinterAndQueue",
                {"update", "office.ppd", "--queue", "q", "--device-uri", "file:office.json"},
                2,
                "Exactly 1 option from [--device-uri,--queue] is required and 2 were given" +
                    kUpdateUsage},
        Mistake{"OutputWithoutAFile",
                {"update", "office.ppd", "--device-uri", "file:office.json", "--output"},
                2,
                "--output: 1 required FILE missing" + kUpdateUsage},
        Mistake{"OutputAndInPlace",
                {"update", "--in-place", "--diff", "office.ppd", "--device-uri", "file:office.json",
                 "--output", "x"},
                2,
                "--output excludes --in-place" + kUpdateUsage},
        Mistake{"ValuesWithoutAPrinter",
                {"values", "--ppd", "office.ppd"},
                2,
                "--device-uri is required (\"tkppdupdate values --help\" tells the usage)"},
        Mistake{"StatusOfNothing",
                {"status"},
                2,
                "URI is required (\"tkppdupdate status --help\" tells the usage)"},
        Mistake{"TwoFiles",
                {"update", "office.ppd", "page.txt", "--device-uri", "file:office.json"},
                2,
                "The following argument was not expected: page.txt" + kUpdateUsage}),
    [](const auto& test) { return test.param.testName; });

INSTANTIATE_TEST_SUITE_P(
    Files, MistakeTest,
    ::testing::Values(
        Mistake{"Missing",
                {"update", "nothing.ppd", "--device-uri", "file:office.json"},
                1,
                "nothing.ppd: No such file or directory"},
        Mistake{"Mistyped",
                {"updaters", "ofice.ppd"},
                1,
                "ofice.ppd: No such file or directory; did you mean \"office.ppd\"?"},
        Mistake{"Folder",
                {"update", "folder", "--device-uri", "file:office.json"},
                1,
                "folder: is a directory; name a PPD file in it"},
        Mistake{"FolderInPlace",
                {"update", "folder", "--device-uri", "file:office.json", "--in-place"},
                1,
                "folder: is a directory; name a PPD file in it"},
        Mistake{"Empty",
                {"update", "empty.ppd", "--device-uri", "file:office.json"},
                1,
                "empty.ppd: is no PPD: it is empty; get it once more"},
        Mistake{"PageOfTheWeb",
                {"update", "page.html", "--device-uri", "file:office.json"},
                1,
                "page.html: is no PPD: line 1 does not begin with \"*PPD-Adobe\"; it is a page of "
                "the web, save the file behind it"},
        Mistake{"Recording",
                {"update", "office.json", "--device-uri", "file:office.json"},
                1,
                "office.json: is no PPD: line 1 does not begin with \"*PPD-Adobe\"; if it is a "
                "recorded status, write \"--device-uri file:office.json\" and the path of a PPD "
                "file"},
        Mistake{"UTF16",
                {"update", "u16.ppd", "--device-uri", "file:office.json"},
                1,
                "u16.ppd: is not valid UTF-8 at byte 0; it is UTF-16, \"iconv -f UTF-16 -t UTF-8 "
                "u16.ppd >NEW.ppd\" converts it"},
        Mistake{"ByteOrderMark",
                {"update", "bom.ppd", "--device-uri", "file:office.json"},
                1,
                "bom.ppd: is no PPD: it begins with a byte order mark; \"tail -c +4 bom.ppd "
                ">NEW.ppd\" takes it away"},
        Mistake{"Compressed",
                {"update", "office.ppd.gz", "--device-uri", "file:office.json"},
                1,
                "office.ppd.gz: is not valid UTF-8 at byte 1; it is compressed, \"zcat "
                "<office.ppd.gz >NEW.ppd\" unpacks it"},
        Mistake{"CutInTheMiddle",
                {"update", "cut.ppd", "--device-uri", "file:office.json", "--output", "x"},
                1,
                "cut.ppd: breaks off within the option ZrAutoDuplexerInstalled, without a line "
                "end; it is not whole, get it once more"},
        Mistake{
            "OutputIntoAMissingFolder",
            {"update", "office.ppd", "--device-uri", "file:office.json", "--output", "none/x.ppd"},
            1,
            "none/x.ppd: no new file can be made in its folder: No such file or directory; "
            "make the folder first"},
        Mistake{"OutputIsAFolder",
                {"update", "office.ppd", "--device-uri", "file:office.json", "--output", "folder"},
                1,
                "folder: cannot be written: Is a directory"},
        Mistake{
            "NoPPD",
            {"update", "page.txt", "--device-uri", "file:office.json"},
            1,
            "page.txt: is no PPD: line 1 does not begin with \"*PPD-Adobe\"; name the PPD file of "
            "the printer's driver"},
        Mistake{"Hyphen",
                {"update", "-", "--device-uri", "file:office.json"},
                1,
                "-: No such file or directory; write /dev/stdin for standard input"},
        Mistake{"DeviceURI",
                {"update", "ipp://me:secret@printer/ipp/print", "--device-uri", "office.ppd"},
                1,
                "ipp://me:secret@printer/ipp/print: No such file or directory; it is a device URI, "
                "write \"--device-uri ipp://printer/ipp/print\" and the path of a PPD file"},
        Mistake{
            "ShellWouldSplitItsName",
            {"updaters", "with space.ppd"},
            1,
            "with space.ppd: is not valid UTF-8 at byte " + std::to_string(kSmallPPD.size() + 5) +
                "; if it is ISO-8859-1, \"iconv -f ISO-8859-1 -t UTF-8 'with space.ppd' | sed "
                "'s/^\\*LanguageEncoding:.*/*LanguageEncoding: UTF-8/' >NEW.ppd\" converts it"}),
    [](const auto& test) { return test.param.testName; });

INSTANTIATE_TEST_SUITE_P(
    Printers, MistakeTest,
    ::testing::Values(
        Mistake{"PathWithoutScheme",
                {"update", "office.ppd", "--device-uri", "office.json"},
                1,
                "the device \"office.json\": the device URI has no scheme; write "
                "file:office.json"},
        Mistake{"Address",
                {"update", "office.ppd", "--device-uri", "192.168.1.5"},
                1,
                "the device \"192.168.1.5\": the device URI has no scheme; write "
                "ipp://192.168.1.5/ipp/print"},
        Mistake{"MissingRecording",
                {"update", "office.ppd", "--device-uri", "file:nothing.json"},
                1,
                "the device \"file:nothing.json\": nothing.json: No such file or directory; write "
                "file: and the path of a recording, such as \"tkppdupdate status\" writes"},
        Mistake{"WrongType",
                {"update", "office.ppd", "--device-uri", "file:type.json"},
                1,
                "the device \"file:type.json\": type.json: DeviceAccessories: expected an array, "
                "found a string; write file: and the path of a recording, such as \"tkppdupdate "
                "status\" writes"},
        Mistake{"MisspeltMember",
                {"update", "office.ppd", "--device-uri", "file:typo.json", "--in-place"},
                1,
                "the device \"file:typo.json\": typo.json: DeviceAcessories: is no member of a "
                "recording; did you mean \"DeviceAccessories\"?"},
        Mistake{"MisspeltEndOfAMember",
                {"values", "--ppd", "office.ppd", "--device-uri", "file:short.json"},
                1,
                "the device \"file:short.json\": short.json: Acessories: is no member of a "
                "recording; did you mean \"DeviceAccessories\"?"},
        Mistake{"MisspeltMemberWithinAnother",
                {"status", "file:inner.json"},
                1,
                "the device \"file:inner.json\": inner.json: CustomMediaTypes[0].mediaId: is no "
                "member of a recording; did you mean \"mediaID\"?"},
        Mistake{"BrokenRecording",
                {"update", "office.ppd", "--device-uri", "file:broken.json"},
                1,
                "the device \"file:broken.json\": broken.json: is not JSON at line 2, column 1: "
                "unexpected end of input; expected '[', '{', or a literal; write file: and the "
                "path of a recording, such as \"tkppdupdate status\" writes"},
        Mistake{"PPDAsRecording",
                {"status", "file:office.ppd"},
                1,
                "the device \"file:office.ppd\": office.ppd: is not JSON at line 1, column 1: "
                "invalid literal; write file: and the path of a recording, such as \"tkppdupdate "
                "status\" writes"},
        Mistake{"PathWithASpace",
                {"update", "office.ppd", "--device-uri", "file:my printer.json"},
                1,
                "the device \"file:my printer.json\": my printer.json: No such file or directory; "
                "write file: and the path of a recording, such as \"tkppdupdate status\" writes"},
        Mistake{"AbsolutePathWithoutScheme",
                {"update", "office.ppd", "--device-uri", "/home/me/x.json"},
                1,
                "the device \"/home/me/x.json\": the device URI has no scheme; write "
                "file:///home/me/x.json"},
        Mistake{"UnknownScheme",
                {"update", "office.ppd", "--device-uri", "usb://Zr/Office"},
                1,
                "the device \"usb://Zr/Office\": no backend for the scheme \"usb\"; write "
                "ipp://HOST/ipp/print, or file:PATH for a recorded status"},
        Mistake{"WebAddress",
                {"update", "office.ppd", "--device-uri", "http://localhost:631/ipp"},
                1,
                "the device \"http://localhost:631/ipp\": no backend for the scheme \"http\"; "
                "write ipp://localhost:631/ipp"},
        Mistake{"RawPort",
                {"update", "office.ppd", "--device-uri", "socket://localhost:9100"},
                1,
                "the device \"socket://localhost:9100\": no backend for the scheme \"socket\"; "
                "write ipp://localhost/ipp/print"},
        Mistake{"PPDAsPrinter",
                {"status", "office.ppd"},
                1,
                "the device \"office.ppd\": the device URI has no scheme; write "
                "file:office.ppd"}),
    [](const auto& test) { return test.param.testName; });

#ifdef TKPPDUPDATING_WITH_CUPS
// Nobody has port 1 of 127.0.0.1.
INSTANTIATE_TEST_SUITE_P(
    SilentPrinters, MistakeTest,
    ::testing::Values(
        Mistake{
            "IntoAFile",
            {"update", "office.ppd", "--device-uri", "ipp://127.0.0.1:1/ipp/print", "--in-place"},
            3,
            "office.ppd: the device \"ipp://127.0.0.1:1/ipp/print\" gave no status: it does "
            "not take a connection; check that the printer is on, and its address"},
        Mistake{"Status",
                {"status", "ipp://127.0.0.1:1"},
                3,
                "the device \"ipp://127.0.0.1:1\": gave no status: it does not take a connection; "
                "check that the printer is on, and its address"},
        Mistake{"NoPort",
                {"update", "office.ppd", "--device-uri", "ipp://localhost:notaport/ipp"},
                1,
                "the device \"ipp://localhost:notaport/ipp\": the URI names no IPP printer; write "
                "ipp://HOST/ipp/print"}),
    [](const auto& test) { return test.param.testName; });

INSTANTIATE_TEST_SUITE_P(
    Queues, MistakeTest,
    ::testing::Values(
        Mistake{"NoScheduler",
                {"sync", "--all"},
                1,
                "SOCKET: the scheduler cannot be reached: it does not take a connection; start it, "
                "or name another one with --server"},
        Mistake{"NoSchedulerAtThatPort",
                {"sync", "--all", "--server", "127.0.0.1:1"},
                1,
                "127.0.0.1:1: the scheduler cannot be reached: it does not take a connection; "
                "start it, or name another one with --server"},
        Mistake{"OfTheUpdateIsUnknown",
                {"update", "office.ppd", "--queue", "nosuchqueue"},
                1,
                "nosuchqueue: SOCKET: the scheduler cannot be reached: it does not take a "
                "connection; none/ppd/nosuchqueue.ppd: No such file or directory; \"lpstat -e\" "
                "lists the queues"},
        Mistake{"OfTheValuesIsUnknown",
                {"values", "--queue", "nosuch", "--device-uri", "file:office.json"},
                1,
                "nosuch: SOCKET: the scheduler cannot be reached: it does not take a connection; "
                "none/ppd/nosuch.ppd: No such file or directory; \"lpstat -e\" lists the queues"},
        Mistake{"NoNameOfAQueue",
                {"update", "office.ppd", "--queue", "a b"},
                1,
                "a b: cannot be the name of a queue; \"lpstat -e\" lists the queues"},
        Mistake{"EmptyServer",
                {"sync", "--all", "--server", ""},
                2,
                "--server: \"\" is no scheduler" + kSyncUsage},
        Mistake{"UnknownClass",
                {"sync", "office", "--only", "OrbPPDLowerTray", "--dry-run"},
                2,
                "--only: no updater class is named \"OrbPPDLowerTray\"; did you mean "
                "\"OrbPPDLowerTrayInstalledUpdater\"?; \"tkppdupdate updaters\" lists them" +
                    kSyncUsage},
        Mistake{"VerboseBeforeTheCommand",
                {"--verbose", "sync", "--all"},
                2,
                "there is no option \"--verbose\"" + kSyncUsage},
        Mistake{"NoQueue", {"sync"}, 2, "QUEUE or --all is required" + kSyncUsage},
        Mistake{"QueueAndAll", {"sync", "--all", "office"}, 2, "QUEUE excludes --all" + kSyncUsage},
        Mistake{"ServerIsAURI",
                {"sync", "--all", "--server", "http://127.0.0.1:631/"},
                2,
                "--server: \"http://127.0.0.1:631/\" is a URI; write 127.0.0.1:631 (\"tkppdupdate "
                "sync --help\" tells the usage)"},
        Mistake{
            "NoJobs",
            {"sync", "--all", "--jobs", "0"},
            2,
            "--jobs: \"0\" is not a whole number from 1 to 256 (\"tkppdupdate sync --help\" tells "
            "the usage)"},
        Mistake{"JobsInWords",
                {"sync", "--all", "--jobs", "four"},
                2,
                "--jobs: \"four\" is not a whole number from 1 to 256 (\"tkppdupdate sync --help\" "
                "tells the usage)"},
        Mistake{"NoTime",
                {"sync", "--all", "--time-limit=-5"},
                2,
                "--time-limit: \"-5\" is not a whole number from 1 to 604800 (\"tkppdupdate sync "
                "--help\" tells the usage)"},
        Mistake{"WaitsForEver",
                {"sync", "--all", "--wait", "99999999999999999999"},
                2,
                "--wait: \"99999999999999999999\" is not a whole number from 0 to 86400 "
                "(\"tkppdupdate sync --help\" tells the usage)"}),
    [](const auto& test) { return test.param.testName; });
#endif

// What is told beside a result.

class MistakeBesideAResult : public MistakeTest {};

TEST_F(MistakeBesideAResult, HelpOfACommandWithAValueIsItsHelp) {
    const ToolRun run = runTool({"update", "--help=all"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, runTool({"update", "--help"}).output);
}

#ifdef TKPPDUPDATING_WITH_CUPS
TEST_F(MistakeBesideAResult, ASilentPrinterIsAWarningWithTheNextStep) {
    const ToolRun run =
        runTool({"update", "office.ppd", "--device-uri", "ipp://127.0.0.1:1/ipp/print"},
                {.directory = directory_.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, kSmallPPD);
    EXPECT_EQ(
        run.errors,
        "tkppdupdate: office.ppd: warning: the device \"ipp://127.0.0.1:1/ipp/print\" gave no "
        "status: it does not take a connection; check that the printer is on, and its "
        "address\n");
}

TEST_F(MistakeBesideAResult, AQueueWithoutASchedulerFailsInTheResultOfSync) {
    const ToolRun run = runTool({"sync", "nosuch", "--server", "127.0.0.1:1", "--dry-run"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output,
              "nosuch: failed: the scheduler cannot be reached: it does not take a connection; "
              "start it, or name another one with --server\n1 queue: 1 failed\n");
}
#endif

}  // namespace
}  // namespace TkPPDUpdating::Testing
