/*
 * Builds icon descriptors from the Qt resource compiled into the program. ensureResource registers
 * that resource once, before any lookup, and embeddedImage turns a bare file name into a resource
 * path. The ImageManager singleton puts each kRegistered name into its registry at construction.
 * embeddedImageNames reads the resource folder itself, so it also lists files that are not
 * registered.
 */
#include "tarnwick/ui/ImageManager.h"

#include <QDir>
#include <QFile>

// Outside every namespace, as Q_INIT_RESOURCE requires. The resource lives in a static
// library, whose registration the linker would otherwise drop.
static void initIconResource() { Q_INIT_RESOURCE(icons); }

namespace tarnwick::ui {

namespace {

constexpr const char* kIconFolder = ":/tarnwick/icons/";

// Registration order; every name once.
constexpr const char* kRegistered[] = {
    "vantle32.ico",
    "vantle32.png",
    "save16.gif",
    "properties16.png",
    "editFindReplace16.png",
    "goUp16.png",
    "configuration16.png",
    "text-x-generic-template16.png",
    "checked16.gif",
    "unchecked16.gif",
    "face-smile16.png",
    "internet-web-browser16.png",
    "link16.gif",
    "textHtml16.png",
    "folder16.png",
    "folder2-16.png",
    "x-office-document16.png",
    "text-x-generic16.png",
    "go-home16.png",
    "priorityHigh.gif",
};

void ensureResource()
{
    // A static initialised by a call runs that call once, on first use, so later lookups skip the
    // registration.
    static const bool done = (initIconResource(), true);
    (void)done;
}

}  // namespace

ImageManager& ImageManager::getInstance()
{
    static ImageManager instance;
    return instance;
}

ImageManager::ImageManager()
{
    // A name with no file behind it is still put into the registry, with the null descriptor
    // embeddedImage answers for it.
    for (const char* name : kRegistered)
        registry_.put(name, embeddedImage(name));
}

QIcon ImageManager::getImage(const std::string& key) { return registry_.get(key); }

platform::toolkit::ImageDescriptor ImageManager::getDescriptor(const std::string& key)
{
    return registry_.getDescriptor(key);
}

platform::toolkit::ImageDescriptor embeddedImage(const std::string& fileName)
{
    ensureResource();
    std::string path = kIconFolder + fileName;
    // Names containing "/" are refused, so only files directly in the icon folder are reached;
    // "sub/x.png" answers a null descriptor.
    if (fileName.empty() || fileName.find('/') != std::string::npos || !QFile::exists(QString::fromStdString(path)))
        return {};
    return platform::toolkit::ImageDescriptor::createFromFile(path);
}

std::vector<std::string> embeddedImageNames()
{
    ensureResource();
    std::vector<std::string> names;
    for (const QString& name : QDir(kIconFolder).entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

}  // namespace tarnwick::ui
