#include "backends/schemes/NetworkPlace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TkPPDUpdating::Testing {
namespace {

TEST(NetworkPlace, OfWellFormedURIs) {
    struct Case {
        const char* URI;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"snmp://printer", "snmp", "printer", 0, ""},
        {"SNMP://Printer.example/", "snmp", "Printer.example", 0, "/"},
        {"socket://192.0.2.5:9100", "socket", "192.0.2.5", 9100, ""},
        {"lpd://host_1/queue/a", "lpd", "host_1", 0, "/queue/a"},
        {"lpd://me:secret@host/queue?reserve=any", "lpd", "host", 0, "/queue"},
        {"socket://host?waiteof=false", "socket", "host", 0, ""},
        {"ipp://[::1]:631/ipp/print", "ipp", "::1", 631, "/ipp/print"},
        {"ipp://[FE80::1%25eth0]/", "ipp", "FE80::1%eth0", 0, "/"},
        {"ipp://[v1.fe80::1+eth0]:631/", "ipp", "fe80::1%eth0", 631, "/"},
        {"ipp://[::ffff:192.0.2.5]", "ipp", "::ffff:192.0.2.5", 0, ""},
        {"a+b-c.1://h:65535#x", "a+b-c.1", "h", 65535, ""},
    };
    for (const Case& each : cases) {
        const auto place = NetworkPlace::placeOfURI(each.URI);
        ASSERT_TRUE(place) << each.URI;
        EXPECT_EQ(place->scheme, each.scheme) << each.URI;
        EXPECT_EQ(place->host, each.host) << each.URI;
        EXPECT_EQ(place->port.value_or(0), each.port) << each.URI;
        EXPECT_EQ(place->path, each.path) << each.URI;
    }
}

TEST(NetworkPlace, SaysWhetherThereIsAUserOrAQuery) {
    EXPECT_TRUE(NetworkPlace::placeOfURI("lpd://me@host/q")->hasUserInfo);
    EXPECT_FALSE(NetworkPlace::placeOfURI("lpd://host/q@me")->hasUserInfo);
    EXPECT_TRUE(NetworkPlace::placeOfURI("lpd://host/q?a")->hasQuery);
    EXPECT_FALSE(NetworkPlace::placeOfURI("lpd://host/q")->hasQuery);
}

TEST(NetworkPlace, OfOtherTextsIsNothing) {
    for (const std::string& URI : std::vector<std::string>{"",
                                                           "snmp",
                                                           "snmp:",
                                                           "snmp:/host",
                                                           "snmp:host",
                                                           "://host",
                                                           "1a://host",
                                                           "s p://host",
                                                           "snmp://",
                                                           "snmp:///path",
                                                           "snmp://:161",
                                                           "snmp://host:",
                                                           "snmp://host:0",
                                                           "snmp://host:65536",
                                                           "snmp://host:161x",
                                                           "snmp://host:-1",
                                                           "snmp://host:1:2",
                                                           "snmp://ho st",
                                                           "snmp://h%41",
                                                           "snmp://h\xC3\xB6st",
                                                           "snmp://host\n",
                                                           "snmp://::1",
                                                           "snmp://[::1",
                                                           "snmp://[]",
                                                           "snmp://[host]",
                                                           "snmp://[::1]161",
                                                           "snmp://[::1%eth0]",
                                                           "snmp://[::1%25]",
                                                           "snmp://[::1%25a/b]",
                                                           "snmp://[v1.::1+]",
                                                           "snmp://[v2.::1]",
                                                           "snmp://" + std::string(256, 'a')}) {
        EXPECT_FALSE(NetworkPlace::placeOfURI(URI)) << URI;
    }
    EXPECT_TRUE(NetworkPlace::placeOfURI("snmp://" + std::string(255, 'a')));
}

TEST(NetworkPlace, WritesItsHostForAnotherURI) {
    for (const char* host : {"printer", "192.0.2.5", "[::1]", "[fe80::1%25eth0]"}) {
        EXPECT_EQ(NetworkPlace::placeOfURI(std::string("snmp://") + host)->hostInURI(), host);
    }
    EXPECT_EQ(NetworkPlace::placeOfURI("snmp://[v1.fe80::1+eth0]")->hostInURI(),
              "[fe80::1%25eth0]");
}

}  // namespace
}  // namespace TkPPDUpdating::Testing
