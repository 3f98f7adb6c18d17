// The program's icons. Every icon file is built into the program (the Qt resource icons.qrc,
// under ":/tarnwick/icons/<file name>") and found by its file name.
//
// ImageManager is the image registry of the window, the content tree, the preference-page tree,
// the table pages and the status line: one instance for the run (getInstance), made on first
// use, which registers a fixed list of file names and decodes each only when first asked for.
// It may be asked for descriptors before the QApplication exists; images need the QApplication
// and are cached until the display is disposed. Actions do not use the registry: they make
// their descriptors with embeddedImage. User-interface thread only.
#pragma once

#include "platform/toolkit/ImageDescriptor.h"
#include "platform/toolkit/ImageRegistry.h"

#include <QIcon>

#include <string>
#include <vector>

namespace tarnwick::ui {

class ImageManager {
public:
    static ImageManager& getInstance();

    virtual ~ImageManager() = default;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // The image of a registered file name, made on first request (the same image after that);
    // a null icon for a name that is not registered.
    virtual QIcon getImage(const std::string& key);
    // The descriptor of a registered file name; a null descriptor otherwise.
    virtual platform::toolkit::ImageDescriptor getDescriptor(const std::string& key);

    const platform::toolkit::ImageRegistry& registry() const { return registry_; }

protected:
    ImageManager();

private:
    platform::toolkit::ImageRegistry registry_;
};

// The descriptor of an icon file built into the program, registered or not; null when the
// program holds no file of that name.
platform::toolkit::ImageDescriptor embeddedImage(const std::string& fileName);

// The file names of every icon built into the program, sorted.
std::vector<std::string> embeddedImageNames();

}  // namespace tarnwick::ui
