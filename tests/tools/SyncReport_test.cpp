#ifdef TKPPDUPDATING_WITH_CUPS
#include "tools/SyncReport.h"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "backends/recorded/RecordedDeviceStatus.h"
#include "sync/InstalledOptionAnswers.h"
#include "sync/QueueSyncCauses.h"
#include "tests/support/ListeningJournal.h"
#include "tests/support/TestDoubles.h"
#include "tests/tools/SmallPPD.h"

namespace TkPPDUpdating::Testing {
namespace {

using nlohmann::json;

class SyncReportTest : public ::testing::Test {
  protected:
    SyncReportTest() { speak("C"); }

    static void speak(const std::string& locale) {
        OrbCoreInterface::setEnvironment(std::make_shared<const FakeEnvironment>(
            std::map<std::string, std::string>{{"LC_ALL", locale}}));
        OrbCoreInterface::setClock(std::make_shared<const FakeClock>(252532800));
    }

    static QueueSyncOutcome updated(std::string_view before, std::string_view after) {
        QueueSyncOutcome outcome;
        outcome.queueName = "office";
        outcome.deviceURI = "ipp://user:secret@printer.example/ipp/print";
        outcome.result = QueueSyncResult::updated;
        outcome.before = makePPDText(std::string(before));
        outcome.after = makePPDText(std::string(after));
        return outcome;
    }

    static json JSONOf(const QueueSyncOutcome& outcome) {
        SyncReport::Options options;
        options.isJSON = true;
        options.server = "localhost:631";
        const std::string line = SyncReport(options, 1).JSONForOutcome(outcome);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        return json::parse(line);
    }

    CoreInterfaceScope scope_;
};

TEST_F(SyncReportTest, WhatChangedStandsBelowTheLineOfTheQueue) {
    EXPECT_EQ(SyncReport::lineForOutcome(updated(kSmallPPD, kSmallPPDWithDuplexer)),
              "office: updated\n  Duplexer: Not Installed -> Installed\n");
    QueueSyncOutcome dryRun = updated(kSmallPPD, kSmallPPDWithDuplexer);
    dryRun.result = QueueSyncResult::wouldUpdate;
    EXPECT_EQ(SyncReport::lineForOutcome(dryRun),
              "office: would be updated\n  Duplexer: Not Installed -> Installed\n");
}

TEST_F(SyncReportTest, WhatCameOfAskingAboutInstallableOptionsIsToldForEach) {
    const InstallableOption option{
        "Option1", "Tray\x1B[2J", {{"None", "Not Installed"}, {"Tray500", "500 Sheets"}}, "None"};
    QueueSyncOutcome outcome = updated(kSmallPPD, kSmallPPD);
    outcome.result = QueueSyncResult::unchanged;
    outcome.answers = {answeredOption(option, "PostScript", "Tray500"),
                       unansweredOption(option, "SNMP", "the printer has no such object")};
    EXPECT_EQ(
        SyncReport::lineForOutcome(outcome),
        "office: unchanged\n"
        "  Tray\\x1B[2J: asked over PostScript: Not Installed -> 500 Sheets\n"
        "  Tray\\x1B[2J: asked over SNMP, no answer: the printer has no such object; stays Not "
        "Installed\n");
    EXPECT_EQ(JSONOf(outcome)["answers"],
              json::parse(R"([{"option": "Option1", "from": "PostScript", "before": "None",
                               "answer": "Tray500"},
                              {"option": "Option1", "from": "SNMP", "before": "None",
                               "reason": "the printer has no such object"}])"));
    outcome.answers.clear();
    EXPECT_FALSE(JSONOf(outcome).contains("answers"));
}

TEST_F(SyncReportTest, TextsAreInTheUsersLanguageAndAllElseIsNot) {
    speak("de_DE.UTF-8");
    const std::string german =
        "*de.Translation ZrAutoDuplexerInstalled/Duplexeinheit: \"\"\n"
        "*de.ZrAutoDuplexerInstalled True/Installiert: \"\"\n";
    EXPECT_EQ(SyncReport::lineForOutcome(updated(std::string(kSmallPPD) + german,
                                                 std::string(kSmallPPDWithDuplexer) + german)),
              "office: updated\n  Duplexeinheit: Not Installed -> Installiert\n");
}

TEST_F(SyncReportTest, NoTextOfAPPDReachesTheTerminalAsItIs) {
    std::string before(kSmallPPD);
    std::string after(kSmallPPDWithDuplexer);
    for (std::string* text : {&before, &after}) {
        text->replace(text->find("Duplexer:"), 8, "D<1B>[2J<0A>office<3A> updated");
    }
    EXPECT_EQ(SyncReport::lineForOutcome(updated(before, after)),
              "office: updated\n"
              "  D\\x1B[2J\\x0Aoffice: updated: Not Installed -> Installed\n");
}

TEST_F(SyncReportTest, TextsThatWereNotInstalledAreNoChange) {
    QueueSyncOutcome failed = updated(kSmallPPD, kSmallPPDWithDuplexer);
    failed.result = QueueSyncResult::failed;
    failed.reason = "it was changed meanwhile";
    EXPECT_EQ(SyncReport::lineForOutcome(failed), "office: failed: it was changed meanwhile\n");
    EXPECT_EQ(JSONOf(failed)["changes"], json::array());
    EXPECT_EQ(JSONOf(failed)["changed"], json::array());
}

TEST_F(SyncReportTest, JSONHasEachChangeAndWhereAndWhen) {
    const json object = JSONOf(updated(kSmallPPD, kSmallPPDWithDuplexer));
    EXPECT_EQ(object["queue"], "office");
    EXPECT_EQ(object["result"], "updated");
    EXPECT_EQ(object["changed"], json({"DefaultZrAutoDuplexerInstalled"}));
    EXPECT_EQ(object["changes"], json::parse(R"([{"keyword": "DefaultZrAutoDuplexerInstalled",
        "optionKeyword": null, "before": "False", "after": "True"}])"));
    EXPECT_EQ(object["server"], "localhost:631");
    EXPECT_EQ(object["deviceURI"], "ipp://printer.example/ipp/print");
    EXPECT_EQ(object["time"], "2009-01-01T20:00:00Z");
    EXPECT_EQ(object["version"], TKPPDUPDATING_VERSION);
}

TEST_F(SyncReportTest, JSONHasTheLinesForPeopleAndWhatThePrinterAnswered) {
    QueueSyncOutcome outcome = updated(kSmallPPD, kSmallPPDWithDuplexer);
    EXPECT_FALSE(JSONOf(outcome).contains("status"));
    const json recording = json::parse(kDuplexerIn);
    std::string error;
    outcome.status = RecordedDeviceStatus::statusWithJSON(kDuplexerIn, error);
    EXPECT_EQ(JSONOf(outcome)["status"], recording) << error;
    EXPECT_EQ(JSONOf(outcome)["changedInWords"], json({"Duplexer: Not Installed -> Installed"}));
}

TEST_F(SyncReportTest, JSONHasTextsAndWhatIsNotThereIsNull) {
    const std::string first = "*PPD-Adobe: \"4.3\"\n";
    const json object = JSONOf(updated(first + "*Type a/A: \"1\"\n*Gone: x\n",
                                       first + "*Type a/<42>: \"1\"\n*Type b/B: \"\"\n"));
    EXPECT_EQ(object["changes"], json::parse(R"([
        {"keyword": "Type", "optionKeyword": "a", "before": "1", "after": "1",
         "textBefore": "A", "textAfter": "<42>"},
        {"keyword": "Gone", "optionKeyword": null, "before": "x", "after": null},
        {"keyword": "Type", "optionKeyword": "b", "before": null, "after": "",
         "textBefore": null, "textAfter": "B"}])"));
    EXPECT_EQ(object["changed"], json({"Gone", "Type"}));
}

TEST_F(SyncReportTest, SaysWhereTheAnswerCameFromWhenThatIsAnotherPlace) {
    QueueSyncOutcome outcome = updated(kSmallPPD, kSmallPPDWithDuplexer);
    outcome.statusURI = outcome.deviceURI;
    EXPECT_EQ(SyncReport::lineForOutcome(outcome),
              "office: updated\n  Duplexer: Not Installed -> Installed\n");
    EXPECT_EQ(JSONOf(outcome)["statusURI"], "ipp://printer.example/ipp/print");
    outcome.statusURI = "ipp://me:secret@box.example/2\x1B";
    outcome.keptEntries = {"LinTable"};
    EXPECT_EQ(SyncReport::lineForOutcome(outcome),
              "office: updated\n  Duplexer: Not Installed -> Installed\n"
              "  status from ipp://box.example/2\\x1B\n"
              "  kept: calibration, which the printer did not tell\n");
    EXPECT_EQ(JSONOf(outcome)["statusURI"], "ipp://box.example/2\x1B");
    outcome.result = QueueSyncResult::unsupported;
    outcome.reason = "at ipp://box.example/2 answers another one";
    EXPECT_EQ(SyncReport::lineForOutcome(outcome).find("status from"), std::string::npos);
    EXPECT_TRUE(JSONOf(outcome).contains("statusURI"));
    outcome.result = QueueSyncResult::updated;
    outcome.statusURI.clear();
    EXPECT_EQ(SyncReport::lineForOutcome(outcome).find("status from"), std::string::npos);
    EXPECT_FALSE(JSONOf(outcome).contains("statusURI"));
}

TEST_F(SyncReportTest, TheJournalGetsAnEntryForEachQueueWithItsNameResultAndCause) {
    const ListeningJournal listening;
    const Journal journal(listening.path());
    SyncReport::Options options;
    options.journal = &journal;
    options.isQuiet = true;
    const SyncReport report(options, 2);
    report.add(updated(kSmallPPD, kSmallPPDWithDuplexer));
    EXPECT_EQ(
        listening.datagram(),
        Journal::datagram({{"MESSAGE", "office: updated\n  Duplexer: Not Installed -> Installed"},
                           {"PRIORITY", "5"},
                           {"SYSLOG_IDENTIFIER", "tkppdupdate"},
                           {"TKPPDUPDATE_QUEUE", "office"},
                           {"TKPPDUPDATE_RESULT", "updated"}}));
    QueueSyncOutcome unreachable;
    unreachable.queueName = "lab";
    unreachable.result = QueueSyncResult::unreachable;
    unreachable.cause = &queueSyncCause("refused");
    unreachable.reason = "it does not take a connection";
    report.add(unreachable);
    EXPECT_EQ(listening.datagram(),
              Journal::datagram({{"MESSAGE", "lab: unreachable: it does not take a connection"},
                                 {"PRIORITY", "4"},
                                 {"SYSLOG_IDENTIFIER", "tkppdupdate"},
                                 {"TKPPDUPDATE_QUEUE", "lab"},
                                 {"TKPPDUPDATE_RESULT", "unreachable"},
                                 {"TKPPDUPDATE_CAUSE", "refused"}}));
    QueueSyncOutcome unchanged;
    unchanged.queueName = "hall";
    unchanged.result = QueueSyncResult::unchanged;
    report.add(unchanged);
    EXPECT_EQ(listening.datagram(), "");
}

TEST_F(SyncReportTest, WithoutAJournalThatListensTheLineGoesToStandardOutput) {
    const TemporaryDirectory folder;
    const Journal journal((folder.path() / "none").string());
    SyncReport::Options options;
    options.journal = &journal;
    testing::internal::CaptureStdout();
    SyncReport(options, 1).add(updated(kSmallPPD, kSmallPPDWithDuplexer));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "office: updated\n  Duplexer: Not Installed -> Installed\n");
}

TEST_F(SyncReportTest, AQueueThatWasNotFoundHasNoDeviceURI) {
    QueueSyncOutcome outcome;
    outcome.queueName = "nobody";
    outcome.reason = "there is no queue of that name";
    EXPECT_FALSE(JSONOf(outcome).contains("deviceURI"));
}

}  // namespace
}  // namespace TkPPDUpdating::Testing
#endif
