// Binding libtrelvan by name at the first call of each function.
#include "movie/nativelibrary.h"
#include "movie/trelvanlibrary.h"

#include <gtest/gtest.h>

namespace trelvan {
namespace {

const std::string kBuiltLibrary = TRELVAN_BINARY_DIR "/bin/libtrelvan.so";

TEST(NativeLibrary, MissingLibraryThrowsLinkErrorAtEveryCall)
{
    TrelvanLibrary library({"/nonexistent/libtrelvan.so"});
    EXPECT_FALSE(library.available());
    EXPECT_THROW(library.aviPre1("/tmp/x.avi"), LinkError);
    EXPECT_THROW(library.aviPost(), LinkError);
    EXPECT_THROW(library.copyImageToClipboard(std::vector<std::uint8_t>(40), {0}, {}), LinkError);
    // The optional helpers answer "nothing to say".
    EXPECT_EQ(library.lastError(), "");
    EXPECT_EQ(library.aviEncoder(), "");
    library.setClipboardWriter(nullptr, nullptr);
}

TEST(NativeLibrary, FirstCandidateThatOpensIsUsed)
{
    NativeLibrary library({"/nonexistent/libtrelvan.so", kBuiltLibrary});
    EXPECT_TRUE(library.available());
    EXPECT_NE(library.symbol("AVIPre1"), nullptr);
    EXPECT_THROW(library.symbol("NoSuchFunction"), LinkError);
    EXPECT_EQ(library.optionalSymbol("NoSuchFunction"), nullptr);
}

TEST(NativeLibrary, AMissingFunctionFailsOnlyItsOwnCall)
{
    // The C library opens, but exports none of libtrelvan's functions.
    TrelvanLibrary library({"libc.so.6"});
    EXPECT_TRUE(library.available());
    EXPECT_THROW(library.aviPre1("/tmp/x.avi"), LinkError);
    EXPECT_EQ(library.lastError(), "");
}

TEST(NativeLibrary, ProgramsLookBesideThemselvesThenInTheirLibraryFolderThenTheSystem)
{
    const std::vector<std::string> paths = TrelvanLibrary::defaultCandidates("/opt/t/bin");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/opt/t/bin/libtrelvan.so");
    EXPECT_EQ(paths[1].rfind("/opt/t/bin/", 0), 0u);
    EXPECT_NE(paths[1].find("lib"), std::string::npos);
    EXPECT_EQ(paths[2], "libtrelvan.so");
    // The test programs live beside the built library.
    EXPECT_TRUE(TrelvanLibrary::shared().available());
}

} // namespace
} // namespace trelvan
