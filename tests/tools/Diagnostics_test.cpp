#include "tools/Diagnostics.h"

#include <gtest/gtest.h>

namespace TkPPDUpdating::Testing {
namespace {

TEST(DiagnosticsTest, ShowsControlCharactersAndInvalidBytesAsNumbers) {
    EXPECT_EQ(Diagnostics::printable("a\nb\x1B[31m\x7F"), "a\\x0Ab\\x1B[31m\\x7F");
    EXPECT_EQ(Diagnostics::printable("M\xC3\xA9tro \xE9"), "M\xC3\xA9tro \\xE9");
    EXPECT_EQ(Diagnostics::printable("\xC2\x85\xE2\x80\xA8"), "\\xC2\\x85\\xE2\\x80\\xA8");
    EXPECT_EQ(Diagnostics::printable(""), "");
}

// NOLINTBEGIN(misc-misleading-bidirectional): what it is about.
TEST(DiagnosticsTest, ShowsCharactersThatChangeTheDirectionOfATextAsNumbers) {
    // U+202A, U+202E, U+2066, U+2069; their neighbours stay: U+2027, U+202F, U+2065 (not assigned).
    EXPECT_EQ(Diagnostics::printable("a\xE2\x80\xAA|\xE2\x80\xAE"),
              "a\\xE2\\x80\\xAA|\\xE2\\x80\\xAE");
    EXPECT_EQ(Diagnostics::printable("\xE2\x81\xA6|\xE2\x81\xA9"),
              "\\xE2\\x81\\xA6|\\xE2\\x81\\xA9");
    for (const char* neighbour : {"\xE2\x80\xA7", "\xE2\x80\xAF", "\xE2\x81\xA5"}) {
        EXPECT_EQ(Diagnostics::printable(neighbour), neighbour);
    }
}
// NOLINTEND(misc-misleading-bidirectional)

TEST(DiagnosticsTest, LeavesUserAndPasswordOutOfADeviceURI) {
    EXPECT_EQ(Diagnostics::withoutUserInfo("ipp://me:secret@printer/x"), "ipp://printer/x");
    EXPECT_EQ(Diagnostics::withoutUserInfo("ipp://a@b@printer"), "ipp://printer");
    EXPECT_EQ(Diagnostics::withoutUserInfo("ipp://printer/a@b"), "ipp://printer/a@b");
    EXPECT_EQ(Diagnostics::withoutUserInfo("file:a@b.json"), "file:a@b.json");
    EXPECT_EQ(Diagnostics::withoutUserInfo(""), "");
}

TEST(DiagnosticsUserInfo, IsHiddenAlsoInAURIThatCannotBeTakenApart) {
    const auto shown = [](const char* URI) { return Diagnostics::withoutUserInfo(URI); };
    EXPECT_EQ(shown("ipp://user:secret@host/p"), "ipp://host/p");
    EXPECT_EQ(shown("ipp:user:secret@host/p"), "ipp:host/p");
    EXPECT_EQ(shown("ipp://user:sec/ret@host/p"), "ipp://host/p");
    EXPECT_EQ(shown("ipp://user:se?c/r@et@host/p"), "ipp://host/p");
    EXPECT_EQ(shown("ipp:user:sec/ret@host/p"), "ipp:host/p");
    EXPECT_EQ(shown("lpd://host:515/printers/a@b"), "lpd://host:515/printers/a@b");
    EXPECT_EQ(shown("ipp://[::1]:631/a@b"), "ipp://[::1]:631/a@b");
    EXPECT_EQ(shown("ipp://[::1]/a@b"), "ipp://[::1]/a@b");
    EXPECT_EQ(shown("file:/a:b@c"), "file:/a:b@c");
    EXPECT_EQ(shown("printer"), "printer");
}

}  // namespace
}  // namespace TkPPDUpdating::Testing
