/*
 * Tests the image manager. The first case checks its registry of named descriptors before any
 * application exists. The second collects every icon name used by the registry or by the actions'
 * descriptors, then decodes each built-in image and checks its sizes and its file format. The last
 * checks that a name asked for twice gives the same cached icon, and that an unknown name gives a
 * null icon. The later cases call ensureApp before making any icon.
 */
#include "tarnwick/Actions.h"
#include "tarnwick/ui/ImageManager.h"
#include "support/ui/UiTestEnv.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using tarnwick::ui::embeddedImage;
using tarnwick::ui::embeddedImageNames;
using tarnwick::ui::ImageManager;

TEST(ImageManager, DescriptorsBeforeTheApplication)
{
    auto& images = ImageManager::getInstance();
    // The count and the names at both ends pin the registration list, so adding or reordering an
    // entry means changing these values.
    EXPECT_EQ(images.registry().keys().size(), 20u);
    EXPECT_EQ(images.registry().keys().front(), "vantle32.ico");
    EXPECT_EQ(images.registry().keys().back(), "priorityHigh.gif");
    EXPECT_FALSE(images.getDescriptor("priorityHigh.gif").isNull());
    EXPECT_TRUE(images.getDescriptor("save16.png").isNull());
    // Action icons are built in but not registered.
    EXPECT_TRUE(images.getDescriptor("back16.png").isNull());
    EXPECT_FALSE(embeddedImage("back16.png").isNull());
    EXPECT_TRUE(embeddedImage("../icons.qrc").isNull());
}

TEST(ImageManager, EveryIconNameDecodesAtItsSize)
{
    tarnwick::test::ensureApp();
    auto& images = ImageManager::getInstance();

    // Every name the program uses: the registry's keys and the actions' icons.
    std::set<std::string> used(images.registry().keys().begin(), images.registry().keys().end());
    tarnwick::createActions();
    // The enabled and disabled descriptors of each action are both counted, by the part after the
    // last '/'; null descriptors are skipped.
    for (auto* action : tarnwick::allActions())
        for (const auto* d : {&action->getImageDescriptor(), &action->getDisabledImageDescriptor()})
            if (!d->isNull())
                used.insert(d->path().substr(d->path().rfind('/') + 1));
    // The set drops duplicates, so 40 is the count of distinct names.
    EXPECT_EQ(used.size(), 40u);

    std::vector<std::string> files = embeddedImageNames();
    for (const std::string& name : used) {
        // binary_search needs embeddedImageNames to return its names sorted.
        EXPECT_TRUE(std::binary_search(files.begin(), files.end(), name)) << name << " is not built in";
        QIcon icon = embeddedImage(name).createImage();
        ASSERT_FALSE(icon.isNull()) << name;
        QList<QSize> expected{QSize(16, 16)};
        // Only the two vantle images differ from a single 16x16 size: the .ico holds 16 and 32,
        // the .png only 32.
        if (name == "vantle32.ico")
            expected = {QSize(16, 16), QSize(32, 32)};
        else if (name == "vantle32.png")
            expected = {QSize(32, 32)};
        EXPECT_EQ(icon.availableSizes(), expected) << name;
        // The format is the one its name says.
        QByteArray format = QImageReader(QString::fromStdString(embeddedImage(name).path())).format();
        EXPECT_EQ(format.toStdString(), name.substr(name.rfind('.') + 1)) << name;
    }
    // Every used name was found among the built-in files, so equal counts mean no built-in file
    // goes unused.
    EXPECT_EQ(files.size(), used.size()) << "built-in icons that nothing uses";
}

TEST(ImageManager, TheSameImageTwiceAndNoneForUnknownNames)
{
    tarnwick::test::ensureApp();
    auto& images = ImageManager::getInstance();
    QIcon first = images.getImage("folder16.png");
    ASSERT_FALSE(first.isNull());
    // An equal cacheKey shows that the second call returned the same icon.
    EXPECT_EQ(images.getImage("folder16.png").cacheKey(), first.cacheKey());
    EXPECT_TRUE(images.getImage("nothing16.png").isNull());
}
