/*
 * Checks a registry that maps keys to image descriptors and makes a QIcon from one only when
 * asked. Descriptors can be put and read without a QApplication, but get() throws std::logic_error
 * while none exists, including after the application is destroyed. The first put for a key wins.
 * An icon is made once and then reused, and unknown keys or unreadable files give a null icon
 * rather than an error.
 */
#include "platform/toolkit/ImageRegistry.h"
#include "support/ui/UiTestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::toolkit::ImageDescriptor;
using platform::toolkit::ImageRegistry;

namespace {
// The build macro expands to a string literal, so this is literal concatenation, and paths end in
// the icon's file name.
const std::string kIcons = TARNWICK_SOURCE_DIR "/src/tarnwick/ui/icons/";
}

TEST(ImageRegistry, DescriptorsWithoutTheApplicationImagesOnlyWithIt)
{
    // Destroying any application left by an earlier test guarantees that get() below has no
    // display and must throw.
    tarnwick::test::destroyApp();  // an earlier case of the same process may have made one
    ImageRegistry registry;
    EXPECT_TRUE(registry.put("folder16.png", ImageDescriptor::createFromFile(kIcons + "folder16.png")));
    // A second put with the same key returns false and keeps the first descriptor, as the path
    // check on the next line shows.
    EXPECT_FALSE(registry.put("folder16.png", ImageDescriptor::createFromFile(kIcons + "table16.png")));
    EXPECT_EQ(registry.getDescriptor("folder16.png").path(), kIcons + "folder16.png");
    EXPECT_TRUE(registry.getDescriptor("none.png").isNull());
    EXPECT_THROW(registry.get("folder16.png"), std::logic_error);
}

TEST(ImageRegistry, AnImageIsMadeOnceAndUnknownOrBrokenFilesGiveNone)
{
    tarnwick::test::ensureApp();
    tarnwick::test::TempDir dir;
    tarnwick::test::writeFile(dir.path() / "broken.png", "not a picture");
    ImageRegistry registry;
    registry.put("folder16.png", ImageDescriptor::createFromFile(kIcons + "folder16.png"));
    registry.put("vantle32.ico", ImageDescriptor::createFromFile(kIcons + "vantle32.ico"));
    registry.put("broken.png", ImageDescriptor::createFromFile((dir.path() / "broken.png").string()));

    QIcon first = registry.get("folder16.png");
    ASSERT_FALSE(first.isNull());
    // An equal cacheKey means the second get() returned the cached icon rather than loading the
    // file again.
    EXPECT_EQ(registry.get("folder16.png").cacheKey(), first.cacheKey());
    EXPECT_EQ(registry.get("vantle32.ico").availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // A file that cannot be decoded and a key never put both give a null icon instead of throwing.
    EXPECT_TRUE(registry.get("broken.png").isNull());
    EXPECT_TRUE(registry.get("missing.png").isNull());
    // keys() lists the keys in insertion order, the broken entry included.
    EXPECT_EQ(registry.keys(), (std::vector<std::string>{"folder16.png", "vantle32.ico", "broken.png"}));
}

TEST(ImageRegistry, ImagesGoWithTheDisplay)
{
    tarnwick::test::ensureApp();
    ImageRegistry registry;
    registry.put("folder16.png", ImageDescriptor::createFromFile(kIcons + "folder16.png"));
    ASSERT_FALSE(registry.get("folder16.png").isNull());
    // The cached icon must be released while the display still exists (no crash, no leak).
    tarnwick::test::destroyApp();
    // Even with an icon already cached, get() throws once the application is gone.
    EXPECT_THROW(registry.get("folder16.png"), std::logic_error);
}
