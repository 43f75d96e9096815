#include "imageio/futils.h"

#include <gtest/gtest.h>

namespace trelvan {
namespace {

TEST(FUtils, SetDefaultSuffix)
{
    const std::pair<const char *, const char *> cases[] = {
        {"frame", "frame.jpg"},       {"frame.bmp", "frame.bmp"}, {"a.b.c", "a.b.c"},
        {"x.", "x."},                 {".hidden", ".hidden.jpg"}, {".a.b", ".a.b.jpg"},
        {"", ".jpg"},                 {"dir.d/x", "dir.d/x"},
    };
    for (const auto &[name, result] : cases)
        EXPECT_EQ(FUtils::setDefaultSuffix(name, "jpg"), result) << name;
}

TEST(FUtils, DeleteStartSeparatorRemovesOneCharacter)
{
    EXPECT_EQ(FUtils::deleteStartSeparator("//tmp/a.avi"), "/tmp/a.avi");
    EXPECT_EQ(FUtils::deleteStartSeparator("/a"), "a");
    EXPECT_EQ(FUtils::deleteStartSeparator("a/b"), "a/b");
    EXPECT_EQ(FUtils::deleteStartSeparator(""), "");
}

} // namespace
} // namespace trelvan
